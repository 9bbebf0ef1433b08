/*
 * Reads, keeps and writes the [Ports] group that maps COM1 to the last port of the list onto
 * devices. fromSettings finds each port's key, classifies the stored value into an EntryProblem,
 * keeps a trimmed text entry only when the value is readable, and remembers the raw value;
 * device() and source() derive what a port opens from entry and problem. setEntry replaces an
 * entry and drops its raw value, and writeTo removes every key of a list port before writing raw
 * values or entries back under upper-case keys.
 */
#include "ports/portmap.h"

#include <QCoreApplication>
#include <QSettings>

namespace at89::ports {

namespace {

// allKeys() returns keys of the group as "Ports/COM3", so prefix tests and lookups all go through
// this.
const QString kPortsGroup = QStringLiteral("Ports/");

bool inList(int port)
{
    return port >= PortMap::kFirstPort && port <= PortMap::kLastPort;
}

// The key that maps a port: the one spelt in upper case, else the first other spelling.
QString mapKey(const QSettings& settings, const QStringList& keys, int port)
{
    // The upper-case spelling wins; otherwise the first case-insensitive match in allKeys order,
    // so with "com3" and "Com3" alone either may count. Empty means the port has no entry.
    const QString upper = kPortsGroup + PortMap::portName(port);
    if (settings.contains(upper))
        return upper;
    for (const QString& key : keys) {
        // The prefix must match in its own case, since startsWith is case-sensitive here; only the
        // port name may differ in case.
        if (key.startsWith(kPortsGroup) && key.compare(upper, Qt::CaseInsensitive) == 0)
            return key;
    }
    return QString();
}

// The arrays start at 0: COM1 is at 0, COM18 at 17.
int index(int port)
{
    return port - PortMap::kFirstPort;
}

EntryProblem problemOf(const QVariant& value)
{
    if (!value.isValid())
        return EntryProblem::Invalid;
    switch (value.typeId()) {
    case QMetaType::QString:
        // The NUL test comes first; the length is in UTF-8 bytes, so 4096 passes and 4097 is
        // TooLong, and 2048 two-byte characters reach exactly 4096.
        if (value.toString().contains(QChar(u'\0')))
            return EntryProblem::Nul;
        return value.toString().toUtf8().size() > kMaxEntryBytes ? EntryProblem::TooLong
                                                                 : EntryProblem::None;
    case QMetaType::QStringList:
        return EntryProblem::List;
    case QMetaType::QByteArray:
        return EntryProblem::Bytes;
    default:
        return EntryProblem::OtherType;
    }
}

} // namespace

QString entryProblemText(EntryProblem problem)
{
    switch (problem) {
    case EntryProblem::None:
        break;
    case EntryProblem::List:
        return QCoreApplication::translate("ports", "a list of values");
    case EntryProblem::Invalid:
        // Invalid and Bytes give the file's own spelling, untranslated; None falls through to an
        // empty string.
        return QStringLiteral("@Invalid()");
    case EntryProblem::Bytes:
        return QStringLiteral("bytes, @ByteArray(...)");
    case EntryProblem::OtherType:
        return QCoreApplication::translate("ports", "a value that is no text");
    case EntryProblem::TooLong:
        return QCoreApplication::translate("ports", "longer than %1 bytes").arg(kMaxEntryBytes);
    case EntryProblem::Nul:
        return QCoreApplication::translate("ports", "a name holding a NUL character");
    }
    return QString();
}

bool isSimulatedDevice(const QString& device)
{
    // Only "sim" itself; "sim:2" is false here though simulatedBoxNumber accepts it.
    return device.compare(QLatin1String(kSimulatedDeviceName), Qt::CaseInsensitive) == 0;
}

PortMap PortMap::fromSettings(const QSettings& settings)
{
    PortMap map;
    const QStringList keys = settings.allKeys();
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        const QString key = mapKey(settings, keys, port);
        if (key.isEmpty())
            continue;
        const QVariant value = settings.value(key);
        const auto i = std::size_t(index(port));
        map.m_problems[i] = problemOf(value);
        // An unreadable value leaves the entry empty; the problem alone marks the port.
        if (map.m_problems[i] == EntryProblem::None)
            map.m_entries[i] = value.toString().trimmed();
        // The raw value is kept even when readable, so writeTo puts back exactly what was read,
        // untrimmed.
        map.m_stored[i] = value;
    }
    return map;
}

QStringList PortMap::unknownKeys(const QSettings& settings)
{
    QStringList unknown;
    for (const QString& key : settings.allKeys()) {
        // Names like "COM19", "COM03" or "ttyUSB0" give -1 and are returned without the prefix.
        if (key.startsWith(kPortsGroup) && portNumber(key.mid(kPortsGroup.size())) < 0)
            unknown << key.mid(kPortsGroup.size());
    }
    return unknown;
}

bool PortMap::writeTo(QSettings& settings) const
{
    // Every spelling of a list port goes first, so a "com3" cannot survive beside the new "COM3";
    // keys naming no port give -1 and stay.
    for (const QString& key : settings.allKeys()) {
        if (key.startsWith(kPortsGroup) && portNumber(key.mid(kPortsGroup.size())) > 0)
            settings.remove(key);
    }
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        const auto i = std::size_t(index(port));
        // An untouched raw value is written back as read, even an unreadable one; a set entry is
        // written trimmed, and an empty one not at all, which leaves the port to its default
        // device.
        if (m_stored[i])
            settings.setValue(kPortsGroup + portName(port), *m_stored[i]);
        else if (!entry(port).isEmpty())
            settings.setValue(kPortsGroup + portName(port), entry(port));
    }
    settings.sync();
    // A format error only says that the file had lines Qt could not read (a note without '=' of
    // a hand edit); the file is written whole all the same.
    return settings.status() != QSettings::AccessError;
}

QString PortMap::entry(int port) const
{
    return inList(port) ? m_entries[std::size_t(index(port))] : QString();
}

EntryProblem PortMap::problem(int port) const
{
    return inList(port) ? m_problems[std::size_t(index(port))] : EntryProblem::None;
}

void PortMap::setEntry(int port, const QString& device)
{
    if (!inList(port))
        return;
    const auto i = std::size_t(index(port));
    m_entries[i] = device.trimmed();
    m_problems[i] = EntryProblem::None;
    m_stored[i].reset();
}

QString PortMap::device(int port) const
{
    if (problem(port) != EntryProblem::None)
        return QString();
    const QString stored = entry(port);
    return stored.isEmpty() ? defaultDevice(port) : stored;
}

bool PortMap::operator==(const PortMap& other) const
{
    // m_stored is not compared, so an entry read as "  /dev/ttyUSB0" equals one set as
    // "/dev/ttyUSB0".
    return m_entries == other.m_entries && m_problems == other.m_problems;
}

std::optional<int> simulatedBoxNumber(const QString& device)
{
    if (device.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0)
        return 1;
    if (!device.startsWith(QLatin1String("sim:"), Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = device.mid(4);
    // "sim:12" gives 12; "sim:", "sim:0", "sim:01" and "sim:12345" give nothing. At most four
    // digits keeps the number within 1..9999.
    if (digits.isEmpty() || digits.size() > 4 || digits.startsWith(QLatin1Char('0')))
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toInt();
}

PortSource PortMap::source(int port) const
{
    if (problem(port) != EntryProblem::None)
        return PortSource::Unreadable;
    const QString stored = entry(port);
    if (stored.isEmpty())
        return PortSource::Default;
    // Any box name, "sim:2" included, counts as Simulated; any other non-empty entry is Mapped.
    return simulatedBoxNumber(stored) ? PortSource::Simulated : PortSource::Mapped;
}

QString PortMap::defaultDevice(int port)
{
    if (!inList(port))
        return QString();
#ifdef Q_OS_WIN
    return portName(port);
#else
    // COM1 opens /dev/ttyS0 and COM18 /dev/ttyS17.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

QString PortMap::portName(int port)
{
    return QStringLiteral("COM%1").arg(port);
}

int PortMap::portNumber(const QString& name)
{
    // Each generated name is compared whole, so "com3" is 3 while "COM03" and " COM3" give -1.
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        if (name.compare(portName(port), Qt::CaseInsensitive) == 0)
            return port;
    }
    return -1;
}

} // namespace at89::ports
