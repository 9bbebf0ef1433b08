#include "portnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

QString portFileLabel(const QString& port)
{
    QString label = port;
    const qsizetype slash
        = std::max(label.lastIndexOf(QLatin1Char('/')), label.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        label = label.mid(slash + 1);
    for (QChar& c : label) {
        const char16_t u = c.unicode();
        const bool safe = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
            || u == '.' || u == '_' || u == '-';
        if (!safe)
            c = QLatin1Char('-');
    }
    if (label.startsWith(QLatin1Char('.')))
        label[0] = QLatin1Char('_');
    return label.isEmpty() ? QStringLiteral("port") : label;
}

bool hasPortPlaceholder(const QString& fileTemplate)
{
    return fileTemplate.contains(QLatin1String(kPortPlaceholder));
}

QString expandPortTemplate(const QString& fileTemplate, const QString& port)
{
    QString name = fileTemplate;
    return name.replace(QLatin1String(kPortPlaceholder), portFileLabel(port));
}

DeviceKey deviceKey(const QString& device)
{
    DeviceKey key;
    if (const std::optional<int> box = simulatedBoxNumber(device)) {
        key.kind = DeviceKey::Simulated;
        key.first = std::uint64_t(*box);
        return key;
    }
#ifndef Q_OS_WIN
    struct stat info { };
    if (::stat(QFile::encodeName(device).constData(), &info) == 0) {
        if (S_ISCHR(info.st_mode)) {
            key.kind = DeviceKey::CharacterDevice;
            key.first = std::uint64_t(info.st_rdev);
        } else {
            key.kind = DeviceKey::File;
            key.first = std::uint64_t(info.st_dev);
            key.second = std::uint64_t(info.st_ino);
        }
        return key;
    }
    key.name = QDir::cleanPath(QFileInfo(device).absoluteFilePath());
#else
    // COM3, \\.\COM3 and com3 open one port.
    QString name = device;
    if (name.startsWith(QLatin1String("\\\\.\\")))
        name = name.mid(4);
    key.name = name.toUpper();
#endif
    key.kind = DeviceKey::Name;
    return key;
}

bool sameDevice(const QString& a, const QString& b)
{
    return deviceKey(a) == deviceKey(b);
}
