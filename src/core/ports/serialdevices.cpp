#include "ports/serialdevices.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace at89::ports {

namespace {

// Numbers inside the names count by value, so that ttyS2 comes before ttyS10.
bool naturalLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Compare the digit runs without leading zeros, first by length, then digit by
            // digit: no number is too long for this.
            QStringView numberA = QStringView(a).sliced(i, endA - i);
            QStringView numberB = QStringView(b).sliced(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0'))
                numberA = numberA.sliced(1);
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0'))
                numberB = numberB.sliced(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            const int order = numberA.compare(numberB);
            if (order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b;
}

// The node a path leads to, links followed; empty when it leads nowhere.
QString canonicalPath(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return QString();
    return QFileInfo(path).canonicalFilePath();
}

void attachLinks(
    QList<SerialDevice>& devices, const QString& folder, QStringList SerialDevice::*names)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    QList<QString> nodes;
    for (const SerialDevice& device : devices) {
        const QString node = canonicalPath(device.path);
        nodes << (node.isEmpty() ? device.path : node);
    }
    const QStringList entries
        = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QString link = dir.absoluteFilePath(entry);
        const QString target = canonicalPath(link);
        if (target.isEmpty())
            continue; // a link to a device that has gone
        for (qsizetype i = 0; i < devices.size(); ++i) {
            if (nodes[i] == target)
                (devices[i].*names) << link;
        }
    }
    for (SerialDevice& device : devices)
        (device.*names).sort();
}

// Two adapters udev cannot tell apart: it builds the by-id name from the vendor, the product
// and the serial number, so such twins get one link between them.
bool sameIdentity(const SerialDevice& a, const SerialDevice& b)
{
    return a.vendorId && a.productId && a.vendorId == b.vendorId && a.productId == b.productId
        && a.serialNumber == b.serialNumber;
}

bool ownsByIdName(const QList<SerialDevice>& devices, qsizetype index)
{
    const SerialDevice& device = devices[index];
    if (device.byIdNames.isEmpty())
        return false;
    for (qsizetype j = 0; j < devices.size(); ++j) {
        if (j == index)
            continue;
        const SerialDevice& other = devices[j];
        for (const QString& name : device.byIdNames) {
            if (other.byIdNames.contains(name))
                return false;
        }
        // The twin that lost the link: the one link may lead to either of them next time.
        if (other.byIdNames.isEmpty() && sameIdentity(device, other))
            return false;
    }
    return true;
}

} // namespace

QString SerialDevice::vendorProduct() const
{
    if (!vendorId || !productId)
        return QString();
    return QStringLiteral("%1:%2")
        .arg(*vendorId, 4, 16, QLatin1Char('0'))
        .arg(*productId, 4, 16, QLatin1Char('0'));
}

void attachStableNames(
    QList<SerialDevice>& devices, const QString& byIdFolder, const QString& byPathFolder)
{
    attachLinks(devices, byIdFolder, &SerialDevice::byIdNames);
    attachLinks(devices, byPathFolder, &SerialDevice::byPathNames);
}

void sortDevices(QList<SerialDevice>& devices)
{
    std::stable_sort(devices.begin(), devices.end(),
        [](const SerialDevice& a, const SerialDevice& b) { return naturalLess(a.path, b.path); });
}

QString stableDeviceName(const QList<SerialDevice>& devices, qsizetype index)
{
    if (index < 0 || index >= devices.size())
        return QString();
    const SerialDevice& device = devices[index];
    if (ownsByIdName(devices, index))
        return device.byIdNames.front();
    if (!device.byPathNames.isEmpty())
        return device.byPathNames.front();
    return device.path;
}

qsizetype findStoredDevice(const QList<SerialDevice>& devices, const QString& storedName)
{
    const QString name = storedName.trimmed();
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const SerialDevice& device = devices[i];
        if (device.path == name || device.byIdNames.contains(name)
            || device.byPathNames.contains(name))
            return i;
    }
    // Any other way to the same node: a link of the user's own, or a path with ".." in it.
    const QString target = canonicalPath(name);
    if (target.isEmpty())
        return -1;
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (canonicalPath(devices[i].path) == target)
            return i;
    }
    return -1;
}

QString shortDeviceName(const QList<SerialDevice>& devices, const QString& storedName)
{
    const QString name = storedName.trimmed();
    const qsizetype index = findStoredDevice(devices, name);
    const QString node = index >= 0 ? devices[index].path : canonicalPath(name);
    if (node.isEmpty() || node == name)
        return QString();
    // "COM3" on Windows has no folder to strip.
    return QFileInfo(node).fileName();
}

QString resolveDevicePath(const QString& storedName)
{
    const QString name = storedName.trimmed();
    const QString node = canonicalPath(name);
    return node.isEmpty() ? name : node;
}

} // namespace at89::ports
