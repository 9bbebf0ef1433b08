/*
 * Reads and saves files by their native name and refuses anything that is not a regular file. On
 * Unix, openRegularFile checks the path with stat, opens it non-blocking and checks the descriptor
 * again before QFile takes it over. saveFileAtomically resolves symbolic links to the real target,
 * writes a private temporary file beside it, gives that file the old owner, group and mode,
 * flushes it, renames it over the target and flushes the folder. On Windows the same functions use
 * QFileInfo and QSaveFile. readRegularFile builds on openRegularFile and stops one byte past the
 * limit.
 */
#include "nativefile.h"

#include "fileownership.h"
#include "temporaryname.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_WIN
#include <QFileInfo>
#include <QSaveFile>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace at89::common {

namespace {

#ifndef Q_OS_WIN

FileProblem systemProblem(int error)
{
    FileProblem problem;
    problem.kind = FileProblem::System;
    problem.detail = qt_error_string(error);
    // missing lets callers tell a file that is not there from the other system errors.
    problem.missing = error == ENOENT;
    return problem;
}

Failure<FileProblem> systemFailure(int error)
{
    return failure(systemProblem(error));
}

Failure<FileProblem> notRegular()
{
    FileProblem problem;
    problem.kind = FileProblem::NotRegular;
    return failure(problem);
}

QByteArray folderOf(const QByteArray& path)
{
    const auto slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    // A name directly under the root keeps "/" as its folder, and a name without a slash gets the
    // current folder.
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Follows symbolic links to the name that holds the file (which need not exist: a dangling link
// names the file a save makes). Fails on a loop.
Result<QByteArray, FileProblem> resolveLinks(const QByteArray& path)
{
    QByteArray current = path;
    for (int depth = 0;; ++depth) {
        struct stat info { };
        // A failing lstat also ends the walk and returns the name as it is, so a dangling link
        // yields the name a save would create.
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        // Forty links in a row are taken as a loop and fail with ELOOP.
        if (depth == 40)
            return systemFailure(ELOOP);
        // readlink fills at most the buffer without saying whether it cut the name, so the buffer
        // is one byte larger than the expected length; a read that fills it is retried with twice
        // the room.
        QByteArray target(qMax<qsizetype>(qsizetype(info.st_size), 255) + 1, '\0');
        ssize_t got = 0;
        for (;;) {
            got = ::readlink(current.constData(), target.data(), std::size_t(target.size()));
            if (got < 0)
                return systemFailure(errno);
            if (got < target.size())
                break;
            target.resize(target.size() * 2);
        }
        target.truncate(got);
        // A relative target is read against the link's own folder, not the working directory: a
        // link a/b pointing to c gives a/c.
        current = target.startsWith('/') ? target : folderOf(current) + '/' + target;
    }
}

// Gives the open file that owner, group and mode, as far as the process may. The mode
// comes last: a change of owner clears the set-user-ID and set-group-ID bits.
void keepOwnership(int fd, uid_t owner, gid_t group, mode_t mode)
{
    struct stat now { };
    if (::fstat(fd, &now) != 0)
        return;
    if (now.st_uid != owner || now.st_gid != group) {
        // Not root: the group alone, when it is one of ours; else the file stays ours.
        const bool given = ::fchown(fd, owner, group) == 0 || ::fchown(fd, uid_t(-1), group) == 0;
        Q_UNUSED(given);
    }
    ::fchmod(fd, mode & 07777); // as far as we may; the content matters more
}

FileStatus writeAll(int fd, const QByteArray& bytes)
{
    // QFile wraps the descriptor without taking it over, so the caller still closes it and can
    // check that close; Unbuffered sends each write straight to the system.
    QFile file;
    FileProblem problem;
    if (!file.open(
            fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        problem.detail = file.errorString();
        return failure(problem);
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 got = file.write(bytes.constData() + written, bytes.size() - written);
        // A write that makes no progress counts as a failure; when Qt gives no message, EIO's text
        // is used.
        if (got <= 0) {
            problem.detail = file.errorString();
            if (problem.detail.isEmpty())
                problem.detail = qt_error_string(EIO);
            return failure(problem);
        }
        written += got;
    }
    return {};
}

#endif

} // namespace

#ifndef Q_OS_WIN

FileStatus openRegularFile(const NativePath& path, QFile& file, bool unbuffered)
{
    const QByteArray& name = path.bytes();
    struct stat info { };
    // stat follows links, so a link to a regular file is accepted here.
    if (::stat(name.constData(), &info) != 0)
        return systemFailure(errno);
    if (!S_ISREG(info.st_mode))
        return notRegular();
    // Non-blocking, and checked again once open, in case a pipe took the file's place meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        // The mode decides which failure is reported: a mode that is not regular means the file
        // changed kind after the first check, while a regular one means fstat itself failed and
        // its errno is given.
        return S_ISREG(info.st_mode) ? systemFailure(error) : notRegular();
    }
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (unbuffered)
        mode |= QIODevice::Unbuffered;
    // After a successful open QFile owns the descriptor and closes it; after a failed open it is
    // closed here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        FileProblem problem;
        problem.detail = file.errorString();
        return failure(problem);
    }
    return {};
}

FileStatus checkSaveTarget(const NativePath& path)
{
    // Links are resolved first, so a link to a folder or device is refused, while a missing target
    // passes because a save would create it.
    const auto target = resolveLinks(path.bytes());
    if (!target)
        return failure(target.error());
    struct stat info { };
    if (::stat(target->constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return notRegular();
    return {};
}

FileStatus saveFileAtomically(const NativePath& path, const QByteArray& bytes)
{
    // An empty name is reported as a missing file.
    if (path.bytes().isEmpty())
        return systemFailure(ENOENT);
    const auto resolved = resolveLinks(path.bytes());
    if (!resolved)
        return failure(resolved.error());
    const QByteArray& target = *resolved;
    struct stat info { };
    const bool exists = ::stat(target.constData(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode))
        return notRegular();
    // The rename would replace a file we may not write; a read-only file is meant to stay.
    if (exists && ::access(target.constData(), W_OK) != 0)
        return systemFailure(errno);

    // A new file gets the usual permissions (0666 less the umask); a replaced file keeps its
    // own, and its copy is private until it has them.
    QByteArray temporary;
    // O_EXCL makes a name that already exists fail with EEXIST, and only that error leads to
    // another name, for at most 100 tries.
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryNameFor(target);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
            exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    // When every try is taken or another error occurs, NoTemporaryFile names the folder, and
    // missing is cleared because the error concerns the folder and not the target.
    if (fd < 0) {
        FileProblem problem = systemProblem(errno);
        problem.kind = FileProblem::NoTemporaryFile;
        problem.folder = QFile::decodeName(folderOf(target));
        problem.missing = false;
        return failure(problem);
    }
    // Every failure after the temporary file exists closes it if it is still open and unlinks it,
    // so no copy is left beside the target.
    auto fail = [&](FileProblem why) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return failure(std::move(why));
    };
    // Done before any byte is written, while the copy is still 0600.
    if (exists)
        keepOwnership(fd, info.st_uid, info.st_gid, info.st_mode);
    if (const FileStatus written = writeAll(fd, bytes); !written)
        return fail(written.error());
    // The data reaches the disk before the rename, so after a crash the target holds either the
    // old content or all of the new.
    if (::fsync(fd) != 0)
        return fail(systemProblem(errno));
    // The result of close is checked as the last report of a failed write; fd is cleared so that
    // fail does not close it again.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(systemProblem(errno));
    // rename replaces the target in one step; on failure the target is untouched and the temporary
    // file is removed.
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(systemProblem(errno));
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

std::optional<FileOwnership> fileOwnership(const QString& path)
{
    struct stat info { };
    // stat follows links, so the owner and mode of the link's target are returned; anything that
    // is not a regular file gives nothing.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileOwnership { unsigned(info.st_uid), unsigned(info.st_gid), unsigned(info.st_mode) };
}

void restoreFileOwnership(const QString& path, const FileOwnership& ownership)
{
    // Opened read-only and non-blocking so that a pipe or device put at the path cannot block, and
    // checked with fstat to be regular before anything is changed.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info { };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        keepOwnership(fd, uid_t(ownership.owner), gid_t(ownership.group), mode_t(ownership.mode));
    ::close(fd);
}

#else

std::optional<FileOwnership> fileOwnership(const QString&)
{
    return std::nullopt;
}

void restoreFileOwnership(const QString&, const FileOwnership&) { }

// A missing file passes the first check, so the open's own error is reported, with missing set.
FileStatus openRegularFile(const NativePath& path, QFile& file, bool unbuffered)
{
    FileProblem problem;
    const QFileInfo info(path.text());
    if (info.exists() && !info.isFile()) {
        problem.kind = FileProblem::NotRegular;
        return failure(problem);
    }
    file.setFileName(path.text());
    QIODevice::OpenMode mode = QIODevice::ReadOnly;
    if (unbuffered)
        mode |= QIODevice::Unbuffered;
    if (!file.open(mode)) {
        problem.detail = file.errorString();
        problem.missing = !info.exists();
        return failure(problem);
    }
    return {};
}

FileStatus checkSaveTarget(const NativePath& path)
{
    const QFileInfo info(path.text());
    // canonicalFilePath follows links, so a link to a folder is refused as well.
    if (info.exists() && !QFileInfo(info.canonicalFilePath()).isFile()) {
        FileProblem problem;
        problem.kind = FileProblem::NotRegular;
        return failure(problem);
    }
    return {};
}

FileStatus saveFileAtomically(const NativePath& path, const QByteArray& bytes)
{
    // QSaveFile writes a temporary file and renames it only on commit; a failed write cancels it,
    // so the old file stays as it was.
    if (FileStatus target = checkSaveTarget(path); !target)
        return target;
    FileProblem problem;
    // QSaveFile follows links and, without a direct-write fallback, refuses a folder where it
    // cannot make its temporary file.
    QSaveFile file(path.text());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        problem.detail = file.errorString();
        return failure(problem);
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 got = file.write(bytes.constData() + written, bytes.size() - written);
        if (got <= 0) {
            problem.detail = file.errorString();
            file.cancelWriting();
            if (problem.detail.isEmpty())
                problem.detail = QCoreApplication::translate("common", "Write error");
            return failure(problem);
        }
        written += got;
    }
    if (!file.commit()) {
        problem.detail = file.errorString();
        return failure(problem);
    }
    return {};
}

#endif

Result<FileRead, FileProblem> readRegularFile(const NativePath& path, qint64 maxSize)
{
    QFile file;
    if (FileStatus opened = openRegularFile(path, file); !opened)
        return failure(opened.error());
    FileRead result;
    result.size = file.size();
    // Each read asks only for what is left up to maxSize + 1 bytes: with maxSize 2048, a 5000-byte
    // file yields 2049 bytes and size 5000.
    while (result.bytes.size() <= maxSize) {
        const QByteArray more = file.read(maxSize + 1 - result.bytes.size());
        // An empty read means either the end of the file or an error, and only error() tells them
        // apart.
        if (more.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                FileProblem problem;
                problem.detail = file.errorString();
                return failure(problem);
            }
            break;
        }
        result.bytes += more;
    }
    return result;
}

} // namespace at89::common
