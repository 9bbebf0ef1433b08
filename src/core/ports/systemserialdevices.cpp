/*
 * Builds the device list from Qt's port enumeration, copying each port's location, descriptions
 * and USB identifiers. On Unix the udev link names from both folders are then attached, and the
 * list is sorted by path, with numbers in names compared by value.
 */
#include "ports/systemserialdevices.h"

#include <QSerialPortInfo>

namespace at89::ports {

SystemSerialDevices::SystemSerialDevices(const QString& byIdFolder, const QString& byPathFolder)
    : m_byIdFolder(byIdFolder)
    , m_byPathFolder(byPathFolder)
{
}

QList<SerialDevice> SystemSerialDevices::devices() const
{
    QList<SerialDevice> found;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports) {
        SerialDevice device;
        device.path = port.systemLocation();
        device.description = port.description();
        device.manufacturer = port.manufacturer();
        device.serialNumber = port.serialNumber();
        // Absent identifiers stay empty optionals, so vendorProduct() gives an empty string for
        // such a device.
        if (port.hasVendorIdentifier())
            device.vendorId = port.vendorIdentifier();
        if (port.hasProductIdentifier())
            device.productId = port.productIdentifier();
        found << device;
    }
#ifdef Q_OS_UNIX
    attachStableNames(found, m_byIdFolder, m_byPathFolder);
#else
    Q_UNUSED(m_byIdFolder);
    Q_UNUSED(m_byPathFolder);
#endif
    sortDevices(found);
    return found;
}

} // namespace at89::ports
