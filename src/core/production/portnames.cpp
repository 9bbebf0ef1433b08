/*
 * Turns port names into labels fit for file names and decides when two device names, or two file
 * names, are one. A device key is the simulated box number, a character device's device number, a
 * file's device and inode, or the cleaned name. A file key is the existing file's device and
 * inode, or the place where a write would create it.
 */
#include "portnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifndef Q_OS_WIN
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

using at89::common::NativePath;
using at89::ports::simulatedBoxNumber;

namespace at89::production {

QString portFileLabel(const QString& port)
{
    QString label = port;
    const qsizetype slash
        = std::max(label.lastIndexOf(QLatin1Char('/')), label.lastIndexOf(QLatin1Char('\\')));
    // Only the last path component is kept, so "/dev/ttyUSB0" gives "ttyUSB0"; any other character
    // is turned into '-', so "COM 3" gives "COM-3".
    if (slash >= 0)
        label = label.mid(slash + 1);
    for (QChar& c : label) {
        const char16_t u = c.unicode();
        const bool safe = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
            || u == '.' || u == '_' || u == '-';
        if (!safe)
            c = QLatin1Char('-');
    }
    // A leading dot would make a hidden file, or ".." a folder step, so ".x" becomes "_x"; "/dev/"
    // leaves nothing and gives "port".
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
    // Every occurrence of the placeholder is replaced.
    return name.replace(QLatin1String(kPortPlaceholder), portFileLabel(port));
}

DeviceKey deviceKey(const QString& device)
{
    DeviceKey key;
    // Simulated names are recognised first and compared by box number, without touching the file
    // system.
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
            // By device number, so a link and the node it leads to are the same port.
            key.first = std::uint64_t(info.st_rdev);
        } else {
            key.kind = DeviceKey::File;
            key.first = std::uint64_t(info.st_dev);
            key.second = std::uint64_t(info.st_ino);
        }
        return key;
    }
    // A name that does not exist is compared by its cleaned absolute form, so "./x" and "x" match.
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

namespace {

// What a file name leads to: the file itself when it is there, else the place it would be made.
struct FileKey {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    QByteArray place;

    bool operator==(const FileKey&) const = default;
};

#ifndef Q_OS_WIN
FileKey fileKey(QByteArray name)
{
    FileKey key;
    // A dangling link is followed by hand: a write through it makes its target.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info { };
        if (::stat(name.constData(), &info) == 0) {
            key.exists = true;
            key.device = std::uint64_t(info.st_dev);
            key.inode = std::uint64_t(info.st_ino);
            return key;
        }
        char target[PATH_MAX];
        const ssize_t size = ::readlink(name.constData(), target, sizeof target);
        // Not a link, or unreadable: this name is taken as the place where a write would create
        // the file.
        if (size <= 0)
            break;
        const QByteArray to(target, size);
        const qsizetype slash = name.lastIndexOf('/');
        // A relative target is read from the link's folder: "/a/link" leading to "b" gives "/a/b".
        name = to.startsWith('/') || slash < 0 ? to : name.left(slash + 1) + to;
    }
    const qsizetype slash = name.lastIndexOf('/');
    // "x" gives ".", "/x" gives "/", and "/a/b" gives "/a".
    const QByteArray folder = slash < 0 ? QByteArray(".")
        : slash == 0                    ? QByteArray("/")
                                        : name.left(slash);
    char* real = ::realpath(folder.constData(), nullptr);
    // The resolved folder lets different spellings of one folder match; when the folder cannot be
    // resolved, the name is kept as it is.
    key.place = real ? QByteArray(real) + '/' + name.mid(slash + 1) : name;
    std::free(real);
    return key;
}
#else
FileKey fileKey(const QString& name)
{
    const QFileInfo info(name);
    const QString place
        = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    FileKey key;
    key.place = place.toLower().toUtf8(); // names differ in case only: one file
    return key;
}
#endif

} // namespace

bool sameFile(const NativePath& a, const NativePath& b)
{
#ifndef Q_OS_WIN
    return fileKey(a.bytes()) == fileKey(b.bytes());
#else
    return fileKey(a.text()) == fileKey(b.text());
#endif
}

} // namespace at89::production
