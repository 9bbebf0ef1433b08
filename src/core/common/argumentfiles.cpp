/*
 * Handles files named by command-line arguments whose bytes may not be UTF-8. On Unix each
 * argument is turned back into its exact bytes through NativePath::fromArgument and handed
 * straight to lstat or unlink; on Windows Qt's own file calls take the text. QtReachableName gives
 * Qt's file classes a name they can open: when Qt's encoding would change the bytes, it opens the
 * containing folder and names the file through /proc/self/fd, keeping that descriptor open until
 * it is destroyed.
 */
#include "argumentfiles.h"

#include "nativepath.h"

#include <QFile>

#include <algorithm>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace at89::common {

// The argument's name as the system takes it.
QByteArray nativeBytes(const QString& argument)
{
#ifndef Q_OS_WIN
    return NativePath::fromArgument(argument).bytes();
#else
    return QFile::encodeName(argument);
#endif
}

bool existsAt(const QString& argument)
{
#ifndef Q_OS_WIN
    struct stat info { };
    return ::lstat(nativeBytes(argument).constData(), &info) == 0;
#else
    return QFile::exists(argument);
#endif
}

bool removeAt(const QString& argument)
{
#ifndef Q_OS_WIN
    return ::unlink(nativeBytes(argument).constData()) == 0;
#else
    return QFile::remove(argument);
#endif
}

QtReachableName::QtReachableName(const QString& argument)
{
#ifndef Q_OS_WIN
    const QByteArray bytes = NativePath::fromArgument(argument).bytes();
    m_name = QFile::decodeName(bytes);
    // When Qt's encoding of the decoded name gives back the same bytes, Qt reaches the file by
    // that name and no descriptor is needed.
    if (QFile::encodeName(m_name) == bytes)
        return;
    const qsizetype slash = bytes.lastIndexOf('/');
    // With no slash the folder is the current one; a slash at index 0 keeps "/" as the folder,
    // since left(0) would be empty.
    const QByteArray folder
        = slash < 0 ? QByteArray(".") : bytes.left(std::max<qsizetype>(slash, 1));
    m_folder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // When the folder cannot be opened, m_name stays the decoded name and m_folder stays negative,
    // so the destructor closes nothing.
    if (m_folder >= 0)
        m_name = QStringLiteral("/proc/self/fd/%1/").arg(m_folder)
            + QFile::decodeName(bytes.mid(slash + 1));
#else
    m_name = argument;
#endif
}

QtReachableName::~QtReachableName()
{
#ifndef Q_OS_WIN
    if (m_folder >= 0)
        ::close(m_folder);
#endif
}

} // namespace at89::common
