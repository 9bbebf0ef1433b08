#include "ports/portnaming.h"

#include "ports/portmap.h"

#include <QSettings>

namespace at89::ports {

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
    const int port = PortMap::portNumber(portName);
    if (port < 0)
        return QString(); // COM0 and malformed names open nothing
    return (settings ? PortMap::fromSettings(*settings) : PortMap()).device(port);
}

} // namespace at89::ports
