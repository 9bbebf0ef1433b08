#include "link/portmap.h"

#include <QSettings>

namespace {

const QString kPortsGroup = QStringLiteral("Ports/");
constexpr int kListedPorts = 18;

// The [Ports] key that maps portName: the one spelt in upper case, else the first other spelling.
QString mapKey(const QSettings& settings, const QString& portName)
{
    const QString upper = kPortsGroup + portName.toUpper();
    if (settings.contains(upper))
        return upper;
    for (const QString& key : settings.allKeys()) {
        if (key.startsWith(kPortsGroup) && key.compare(upper, Qt::CaseInsensitive) == 0)
            return key;
    }
    return QString();
}

} // namespace

QString portNameAt(int listIndex)
{
    // One or two digits for the list's ports, more for indexes no list holds; counted in 64 bits,
    // so that any stored index, the largest int included, gives a name.
    return QStringLiteral("COM") + QString::number(qint64(listIndex) + 1);
}

int portNumber(const QString& portName)
{
    if (!portName.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int n = portName.mid(3).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

QString portDevice(const QString& portName, const QSettings* settings)
{
    if (settings) {
        const QString key = mapKey(*settings, portName);
        const QString mapped
            = key.isEmpty() ? QString() : settings->value(key).toString().trimmed();
        if (!mapped.isEmpty())
            return mapped;
    }
#ifdef Q_OS_WIN
    return portName;
#else
    const int n = portNumber(portName);
    if (n < 1)
        return QString(); // COM0 and malformed names open nothing
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

QStringList unknownPortKeys(const QSettings& settings)
{
    QStringList unknown;
    for (const QString& key : settings.allKeys()) {
        if (!key.startsWith(kPortsGroup))
            continue;
        const QString name = key.mid(kPortsGroup.size());
        bool listed = false;
        for (int i = 0; i < kListedPorts && !listed; ++i)
            listed = name.compare(portNameAt(i), Qt::CaseInsensitive) == 0;
        if (!listed)
            unknown << name;
    }
    return unknown;
}
