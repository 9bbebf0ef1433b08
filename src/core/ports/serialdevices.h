#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace at89::ports {

// A serial device found on the system, as a user would recognise it.
struct SerialDevice {
    // The device node ("/dev/ttyUSB0"; "COM3" on Windows).
    QString path;
    QString description;
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    // The links under /dev/serial/by-id and /dev/serial/by-path that lead to the device, in full
    // ("/dev/serial/by-id/usb-..."), sorted. Empty where the system keeps none.
    QStringList byIdNames;
    QStringList byPathNames;

    // "0403:6001" (four lower-case hex digits each, as lsusb prints them); empty when the
    // device is no USB device.
    QString vendorProduct() const;

    bool operator==(const SerialDevice&) const = default;
};

// Adds to each device the links of byIdFolder and byPathFolder that resolve to its node. A
// folder that is not there adds nothing.
void attachStableNames(
    QList<SerialDevice>& devices, const QString& byIdFolder, const QString& byPathFolder);

// Sorts devices by path, numbers in the names by their value (ttyS2 before ttyS10).
void sortDevices(QList<SerialDevice>& devices);

// The name a port map stores for devices[index], so that the mapping still finds the device
// after it is plugged in again, in another socket, or next to a second adapter: its by-id name
// when that is its own; when an identical adapter (same vendor:product and serial number) is
// there too, udev keeps a single by-id link for both, so the by-path name (the USB socket)
// instead; the device path when the system keeps neither.
QString stableDeviceName(const QList<SerialDevice>& devices, qsizetype index);

// The device a name stored in a port map leads to: the index in devices, or -1. The name may be
// a by-id or by-path name, a device path, or any other link that resolves to the same node.
qsizetype findStoredDevice(const QList<SerialDevice>& devices, const QString& storedName);

// The name of the node a stored name leads to ("ttyUSB0" for a by-id name), to show beside it:
// through the devices found first, else through the file system. Empty when the stored name is
// the node itself, or leads to no node.
QString shortDeviceName(const QList<SerialDevice>& devices, const QString& storedName);

// The device node a stored name leads to on this system ("/dev/ttyUSB0" for a by-id name);
// the name itself when it leads nowhere (or is not a path). Opening the node rather than the
// link keeps the lock file under the name other programs use (LCK..ttyUSB0).
QString resolveDevicePath(const QString& storedName);

} // namespace at89::ports
