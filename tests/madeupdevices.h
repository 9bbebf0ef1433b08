#pragma once

#include "ports/serialdevices.h"

#include <QList>
#include <QString>
#include <QStringList>

// Serial devices as a system might report them, for the tests of discovery, the port map and
// its window.
inline const QString kFtdiById
    = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
inline const QString kFtdiByPath
    = QStringLiteral("/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0");
inline const QString kCh340ById
    = QStringLiteral("/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0");
inline const QString kTwinAByPath
    = QStringLiteral("/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0");
inline const QString kTwinBByPath
    = QStringLiteral("/dev/serial/by-path/pci-0000:00:14.0-usb-0:3:1.0-port0");

inline at89::ports::SerialDevice usbDevice(const QString& path, const QString& description,
    const QString& maker, const QString& serial, quint16 vendor, quint16 product, QStringList byId,
    QStringList byPath)
{
    at89::ports::SerialDevice d;
    d.path = path;
    d.description = description;
    d.manufacturer = maker;
    d.serialNumber = serial;
    d.vendorId = vendor;
    d.productId = product;
    d.byIdNames = std::move(byId);
    d.byPathNames = std::move(byPath);
    return d;
}

// A built-in port without any stable name, an adapter with a serial number and a by-id name of
// its own, and two identical adapters without one: udev gave the single by-id link to the first
// of the twins, so both are stored by the USB socket they sit in.
inline QList<at89::ports::SerialDevice> madeUpDevices()
{
    at89::ports::SerialDevice builtIn;
    builtIn.path = QStringLiteral("/dev/ttyS0");
    return {
        builtIn,
        usbDevice(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"),
            QStringLiteral("FTDI"), QStringLiteral("A50285BI"), 0x0403, 0x6001, { kFtdiById },
            { kFtdiByPath }),
        usbDevice(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("USB Serial"),
            QStringLiteral("1a86"), QString(), 0x1a86, 0x7523, { kCh340ById }, { kTwinAByPath }),
        usbDevice(QStringLiteral("/dev/ttyUSB2"), QStringLiteral("USB Serial"),
            QStringLiteral("1a86"), QString(), 0x1a86, 0x7523, {}, { kTwinBByPath }),
    };
}
