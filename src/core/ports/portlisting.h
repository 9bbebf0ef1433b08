#pragma once

#include "ports/portmap.h"
#include "ports/serialdevices.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace at89::ports {

// One port of the list and where it leads.
struct PortLine {
    int port = 0; // 1..18
    QString portName; // "COM3"
    QString device; // what it opens: the stored entry, the default device or "sim"; empty when
                    // the entry is unreadable
    PortSource source = PortSource::Default;
    EntryProblem problem = EntryProblem::None;
    // The found device it leads to (an index into PortListing::devices), or -1.
    qsizetype deviceIndex = -1;
};

// One serial device found on the system and the ports that lead to it.
struct DeviceLine {
    SerialDevice device;
    // The name a port map stores for it (see stableDeviceName()).
    QString stableName;
    QStringList ports; // "COM3", ...
};

// Every port of the list and every serial device found, tied together.
struct PortListing {
    QList<PortLine> ports;
    QList<DeviceLine> devices;
};

PortListing makePortListing(const PortMap& map, const QList<SerialDevice>& devices);

// The listing as text for a terminal, one line per port and then one per device, each ending
// in a newline:
//   COM1   /dev/ttyS0 (default)
//   COM3   /dev/serial/by-id/usb-...-port0 (mapped: /dev/ttyUSB0)
//   COM4   sim (simulated programmer)
//   COM5   - (unreadable: a list of values, not one device name)
//
//   Serial devices found:
//   Device        Ports  Description  Manufacturer  Serial number  USB ID     Stable name
//   /dev/ttyUSB0  COM3   FT232R ...   FTDI          A50285BI       0403:6001  /dev/serial/...
// A field the system does not know shows "-".
QString formatPortListing(const PortListing& listing);

} // namespace at89::ports
