/*
 * Converts a zero-based port list index to a COMn name and back, and resolves a name to the device
 * to open: a mapping in the settings' Ports group comes first, and then a platform default.
 */
#include "link/portmap.h"

#include <QSettings>

QString PortName(int listIndex)
{
    // List entries start at COM1: index 0 gives n = 1, "COM1"; index 11 gives n = 12, "COM12".
    const int n = listIndex + 1;
    QString name = QStringLiteral("COM");
    if (n >= 0 && n < 10) {
        name += QChar(u'0' + n);
    } else if (n >= 10 && n < 100) {
        name += QChar(u'0' + n / 10);
        name += QChar(u'0' + n % 10);
    } else {
        // No list entry lies here; the plain number at least names no real port by accident.
        name += QString::number(n);
    }
    return name;
}

int PortNumber(const QString& portName)
{
    if (!portName.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
        return -1;
    bool ok = false;
    const int n = portName.mid(3).toInt(&ok);
    // "COM" fails toInt and "COM-2" gives -2, so both return -1.
    return ok && n >= 0 ? n : -1;
}

QString PortDevice(const QString& portName, QSettings* settings)
{
    if (settings) {
        settings->beginGroup(QStringLiteral("Ports"));
        const QString mapped = settings->value(portName).toString().trimmed();
        settings->endGroup();
        if (!mapped.isEmpty())
            return mapped;
    }
#ifdef Q_OS_WIN
    return portName;
#else
    const int n = PortNumber(portName);
    if (n < 1)
        return QString(); // COM0 and malformed names open nothing
    // COM1 opens /dev/ttyS0 and COM4 opens /dev/ttyS3.
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}
