/*
 * Builds the list of ports and found serial devices and its terminal text. makePortListing first
 * makes one line per found device, with its stable name, then one per port of the map with its
 * device, source and problem; for a default or mapped port it looks the device up among the found
 * ones and adds the port's name to that device's line, so each side knows the other.
 * formatPortListing turns the listing into a port table and a device table, padded by display
 * width.
 */
#include "ports/portlisting.h"

#include "common/linetext.h"

#include <QCoreApplication>

#include <algorithm>

namespace at89::ports {

namespace {

// An empty field prints as "-", so no cell of a table is blank.
QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Simulated, default and unreadable ports are told by their source alone; a mapped port falls
// through to say whether its device was found and, when the found node differs from the stored
// name, which node it is.
QString portState(const PortLine& line, const PortListing& listing)
{
    switch (line.source) {
    case PortSource::Simulated:
        return QCoreApplication::translate("ports", "simulated programmer");
    case PortSource::Default:
        return QCoreApplication::translate("ports", "default");
    case PortSource::Unreadable:
        return QCoreApplication::translate("ports", "unreadable: %1, not one device name")
            .arg(entryProblemText(line.problem));
    case PortSource::Mapped:
        break;
    }
    // -1 means findStoredDevice matched none of the found devices.
    if (line.deviceIndex < 0)
        return QCoreApplication::translate("ports", "mapped; no such device found");
    // A stored "/dev/serial/by-id/usb-...-port0" found as /dev/ttyUSB0 gives "mapped:
    // /dev/ttyUSB0"; a stored "/dev/ttyUSB0" gives plain "mapped".
    const QString node = listing.devices[line.deviceIndex].device.path;
    return node == line.device ? QCoreApplication::translate("ports", "mapped")
                               : QCoreApplication::translate("ports", "mapped: %1").arg(node);
}

// Columns padded to their widest cell, two blanks apart; the last cell is not padded.
QString table(const QList<QStringList>& rows)
{
    // Widths grow as longer rows come, so rows may differ in length; each column is as wide as its
    // widest cell measured by displayWidth, not by character count.
    QList<qsizetype> widths;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            widths[i] = std::max(widths[i], qsizetype(common::displayWidth(row[i])));
        }
    }
    QString text;
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? common::padToWidth(row[i], int(widths[i]) + 2) : row[i];
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace

PortListing makePortListing(const PortMap& map, const QList<SerialDevice>& devices)
{
    PortListing listing;
    // Devices come first and keep the indices of devices, so that the port loop below can append
    // port names at the index findStoredDevice returns.
    for (qsizetype i = 0; i < devices.size(); ++i)
        listing.devices << DeviceLine { devices[i], stableDeviceName(devices, i), {} };
    for (int port = PortMap::kFirstPort; port <= PortMap::kLastPort; ++port) {
        PortLine line;
        line.port = port;
        line.portName = PortMap::portName(port);
        line.device = map.device(port);
        line.source = map.source(port);
        line.problem = map.problem(port);
        // Only default and mapped ports name a real device; simulated and unreadable ports keep -1
        // and appear under no device.
        if (line.source == PortSource::Default || line.source == PortSource::Mapped)
            line.deviceIndex = findStoredDevice(devices, line.device);
        // A device reached by several ports lists each in port order, e.g. "COM1,COM3".
        if (line.deviceIndex >= 0)
            listing.devices[line.deviceIndex].ports << line.portName;
        listing.ports << line;
    }
    return listing;
}

QString formatPortListing(const PortListing& listing)
{
    QList<QStringList> portRows;
    for (const PortLine& line : listing.ports)
        portRows << QStringList { line.portName,
            orDash(line.device) + QStringLiteral(" (") + portState(line, listing)
                + QLatin1Char(')') };
    QString text = table(portRows) + QLatin1Char('\n');

    // With no devices found the device table and its header are left out and one sentence stands
    // in their place.
    if (listing.devices.isEmpty())
        return text + QCoreApplication::translate("ports", "No serial devices found.\n");
    QList<QStringList> deviceRows;
    deviceRows << QStringList { QCoreApplication::translate("ports", "Device"),
        QCoreApplication::translate("ports", "Ports"),
        QCoreApplication::translate("ports", "Description"),
        QCoreApplication::translate("ports", "Manufacturer"),
        QCoreApplication::translate("ports", "Serial number"),
        QCoreApplication::translate("ports", "USB ID"),
        QCoreApplication::translate("ports", "Stable name") };
    for (const DeviceLine& line : listing.devices) {
        const SerialDevice& device = line.device;
        deviceRows << QStringList { device.path, orDash(line.ports.join(QLatin1Char(','))),
            orDash(device.description), orDash(device.manufacturer), orDash(device.serialNumber),
            orDash(device.vendorProduct()),
            line.stableName == device.path ? QStringLiteral("-") : line.stableName };
    }
    return text + QCoreApplication::translate("ports", "Serial devices found:\n")
        + table(deviceRows);
}

} // namespace at89::ports
