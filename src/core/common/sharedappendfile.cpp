/*
 * Implements SharedAppendFile twice, once with POSIX calls and once with the Windows API, chosen
 * by Q_OS_WIN. Both follow the same path. open() checks and opens the file through openAppendFile,
 * then wraps the descriptor or handle in a new object. append() takes the in-process mutex and
 * lets reopenWhenGone swap in a fresh descriptor when the name now points elsewhere. It then takes
 * the cross-process lock, gathers size, start and last byte into a Found, writes what compose
 * returns, cuts back a partial write and flushes. The stored path, start size and accept let a
 * reopen repeat the open's checks.
 */
#include "sharedappendfile.h"

#include <QMutexLocker>

#include <algorithm>

#ifdef Q_OS_WIN
#define NOMINMAX
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace at89::common {

// Stores only what a reopen needs; open() sets the descriptor or handle right after this, once
// openAppendFile has succeeded.
SharedAppendFile::SharedAppendFile(const NativePath& path, qsizetype startSize,
    std::function<bool(const QByteArray& start)> accept)
    : m_path(path)
    , m_startSize(startSize)
    , m_accept(std::move(accept))
{
}

#ifndef Q_OS_WIN

namespace {

using OpenFailure = SharedAppendFile::OpenFailure;

Failure<OpenFailure> openFailure(OpenFailure::Kind kind, const QString& detail = {})
{
    return failure(OpenFailure { kind, detail });
}

// Opens the file to append to: a regular file, empty or with a start accept takes. Returns the
// descriptor.
Result<int, OpenFailure> openAppendFile(const QByteArray& name, qsizetype startSize,
    const std::function<bool(const QByteArray& start)>& accept)
{
    // An empty name is reported with ENOENT's text as a System failure instead of reaching stat
    // and open.
    if (name.isEmpty())
        return openFailure(OpenFailure::System, qt_error_string(ENOENT));
    // Opening a device can act on it (a serial port raises DTR): look first.
    struct stat info { };
    // A failed stat, as for a file not there yet, falls through so that O_CREAT can make it; only
    // an existing entry that is not a regular file is refused before open touches it.
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return openFailure(OpenFailure::NotRegular);
    // Read access to check the start and whether the last line ended; a file we may only write
    // is used while it is empty.
    const int flags = O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    bool readable = true;
    // Read-write is tried first; only EACCES retries write-only, and any other errno is reported
    // below.
    int fd = ::open(name.constData(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::open(name.constData(), O_WRONLY | flags, 0666);
    }
    if (fd < 0)
        return openFailure(OpenFailure::System, qt_error_string(errno));
    // Every failure after a successful open goes through fail, so the descriptor is closed before
    // the Failure is returned.
    auto fail = [&](OpenFailure::Kind kind, const QString& detail = {}) {
        ::close(fd);
        return openFailure(kind, detail);
    };
    // Checked again on the descriptor itself, since the name may have come to name something else
    // between stat and open.
    if (::fstat(fd, &info) != 0)
        return fail(OpenFailure::System, qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        return fail(OpenFailure::NotRegular);
    // An empty file skips accept. A non-empty file opened write-only gets pread's -1 in place, so
    // it fails as Unreadable with EACCES's text.
    if (info.st_size > 0) {
        QByteArray first(startSize, '\0');
        // pread at offset 0 leaves the append position alone and may return fewer bytes. A 3-byte
        // file with startSize 16 hands accept those 3 bytes after the truncate.
        const ssize_t got = readable ? ::pread(fd, first.data(), std::size_t(first.size()), 0) : -1;
        if (got < 0)
            return fail(OpenFailure::Unreadable, qt_error_string(readable ? errno : EACCES));
        first.truncate(got);
        if (!accept(first))
            return fail(OpenFailure::Rejected);
    }
    return fd;
}

} // namespace

// On failure nothing stays open, because openAppendFile closes its own descriptor; on success the
// returned object owns it.
Result<std::unique_ptr<SharedAppendFile>, SharedAppendFile::OpenFailure> SharedAppendFile::open(
    const NativePath& path, qsizetype startSize,
    std::function<bool(const QByteArray& start)> accept)
{
    const Result<int, OpenFailure> fd = openAppendFile(path.bytes(), startSize, accept);
    if (!fd)
        return failure(fd.error());
    std::unique_ptr<SharedAppendFile> file(
        new SharedAppendFile(path, startSize, std::move(accept)));
    file->m_fd = *fd;
    return file;
}

SharedAppendFile::~SharedAppendFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Compares the open descriptor with what the path names now. The file counts as gone on a link
// count of 0, a path missing with ENOENT, or another device or inode. A failed fstat, or stat
// failing for another reason, keeps the old descriptor.
Result<void, SharedAppendFile::OpenFailure> SharedAppendFile::reopenWhenGone()
{
    struct stat open { };
    struct stat named { };
    if (::fstat(m_fd, &open) != 0)
        return {}; // the write tells what is wrong
    const bool found = ::stat(m_path.bytes().constData(), &named) == 0;
    const bool gone = open.st_nlink == 0 || (!found && errno == ENOENT)
        || (found && (named.st_dev != open.st_dev || named.st_ino != open.st_ino));
    if (!gone)
        return {};
    // The old descriptor is closed only after the new one opened, so a failed reopen leaves it in
    // place for the next append to try again.
    const Result<int, OpenFailure> fd = openAppendFile(m_path.bytes(), m_startSize, m_accept);
    if (!fd)
        return failure(fd.error());
    ::close(m_fd);
    m_fd = *fd;
    return {};
}

Result<void, SharedAppendFile::AppendFailure> SharedAppendFile::append(
    const std::function<QByteArray(const Found&)>& compose)
{
    // The mutex serialises this process's threads; flock below serialises processes.
    QMutexLocker threads(&m_mutex);
    if (const Result<void, OpenFailure> reopened = reopenWhenGone(); !reopened)
        return failure(AppendFailure { reopened.error(), {} });
    // Other processes that share the file wait here while this one looks at it; a file system
    // without such locks still gets whole appends.
    int locked = -1;
    // Retried only on EINTR. Any other failure leaves locked nonzero: the append goes on without
    // the lock and unlocks nothing at the end.
    do
        locked = ::flock(m_fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat info { };
    Found found;
    found.known = ::fstat(m_fd, &info) == 0;
    found.size = found.known ? qint64(info.st_size) : 0;
    // The start is still read when the size is unknown; a pread error of -1 is clamped to 0,
    // giving an empty start.
    if (!found.known || found.size != 0) {
        found.start = QByteArray(m_startSize, '\0');
        found.start.truncate(std::max<qsizetype>(
            ::pread(m_fd, found.start.data(), std::size_t(found.start.size()), 0), 0));
    }
    char last = '\n';
    // Reads the last byte: a 10-byte file ending in 'x' gives true. An unknown or empty size, or a
    // failed read, gives false.
    found.lastLineOpen = found.known && found.size > 0
        && ::pread(m_fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
    // compose runs while both locks are held, so what it saw in found still holds when its bytes
    // are written.
    const QByteArray bytes = compose(found);
    AppendFailure why;
    bool failed = false;
    qsizetype written = 0;
    // write may take fewer bytes than asked, so each pass continues from written; EINTR retries,
    // and a zero return is reported as EIO.
    while (written < bytes.size()) {
        const ssize_t got
            = ::write(m_fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = true;
            why.reason = qt_error_string(got < 0 ? errno : EIO);
            // written and total are filled only when some bytes reached the file; otherwise
            // written stays -1.
            if (written > 0) {
                why.written = written;
                why.total = bytes.size();
            }
            break;
        }
        written += got;
    }
    // Part of an append would read as a record of its own, garbled, once the next one follows
    // it: the file is cut back to its length before the append.
    if (failed && written > 0 && found.known) {
        // Back to the size seen under the lock: for a 100-byte file and a 40-byte append cut after
        // 15 bytes, the file returns to 100 bytes. Skipped when the size was unknown.
        int cut = -1;
        do
            cut = ::ftruncate(m_fd, info.st_size);
        while (cut != 0 && errno == EINTR);
    }
    // Synced only after a whole write; a failed sync leaves the bytes in the file but reports the
    // append as failed.
    if (!failed && ::fdatasync(m_fd) != 0) {
        failed = true;
        why.reason = qt_error_string(errno);
    }
    if (locked == 0)
        ::flock(m_fd, LOCK_UN);
    if (failed)
        return failure(why);
    return {};
}

#else

namespace {

using OpenFailure = SharedAppendFile::OpenFailure;

Failure<OpenFailure> openFailure(OpenFailure::Kind kind, const QString& detail = {})
{
    return failure(OpenFailure { kind, detail });
}

// The system's message without trailing dots, so that a caller's sentence can add its own ending.
QString systemText(DWORD error)
{
    QString text = qt_error_string(int(error)).trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// A byte far past any file's end: locking it takes turns on looking at the file without
// blocking the appends themselves.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

// Opens the file to append to: a regular file, empty or with a start accept takes. Returns the
// handle.
Result<HANDLE, OpenFailure> openAppendFile(const NativePath& path, qsizetype startSize,
    const std::function<bool(const QByteArray& start)>& accept)
{
    const auto name = reinterpret_cast<LPCWSTR>(path.text().utf16());
    const DWORD attributes = GetFileAttributesW(name);
    // Only a folder is refused before opening; a missing file falls through to OPEN_ALWAYS, and a
    // device is caught by GetFileType.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return openFailure(OpenFailure::NotRegular);
    // Append access without write access: the system puts every write at the end.
    const HANDLE handle = CreateFileW(name, GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return openFailure(OpenFailure::System, systemText(GetLastError()));
    auto fail = [&](OpenFailure::Kind kind, const QString& detail = {}) {
        CloseHandle(handle);
        return openFailure(kind, detail);
    };
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return fail(OpenFailure::NotRegular);
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(handle, &size))
        return fail(OpenFailure::System, systemText(GetLastError()));
    if (size.QuadPart > 0) {
        QByteArray first(startSize, '\0');
        OVERLAPPED at {};
        DWORD got = 0;
        // An OVERLAPPED of zeros reads from offset 0 whatever the handle's position.
        if (!ReadFile(handle, first.data(), DWORD(first.size()), &got, &at))
            return fail(OpenFailure::Unreadable, systemText(GetLastError()));
        first.truncate(qsizetype(got));
        if (!accept(first))
            return fail(OpenFailure::Rejected);
    }
    return handle;
}

} // namespace

Result<std::unique_ptr<SharedAppendFile>, SharedAppendFile::OpenFailure> SharedAppendFile::open(
    const NativePath& path, qsizetype startSize,
    std::function<bool(const QByteArray& start)> accept)
{
    const Result<HANDLE, OpenFailure> handle = openAppendFile(path, startSize, accept);
    if (!handle)
        return failure(handle.error());
    std::unique_ptr<SharedAppendFile> file(
        new SharedAppendFile(path, startSize, std::move(accept)));
    file->m_handle = *handle;
    return file;
}

SharedAppendFile::~SharedAppendFile()
{
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}

// A failed query, or a file still linked and not pending deletion, counts as present; otherwise a
// new handle replaces the old one once it has opened.
Result<void, SharedAppendFile::OpenFailure> SharedAppendFile::reopenWhenGone()
{
    FILE_STANDARD_INFO info {};
    if (!GetFileInformationByHandleEx(
            static_cast<HANDLE>(m_handle), FileStandardInfo, &info, sizeof info)
        || (!info.DeletePending && info.NumberOfLinks > 0))
        return {};
    const Result<HANDLE, OpenFailure> handle = openAppendFile(m_path, m_startSize, m_accept);
    if (!handle)
        return failure(handle.error());
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = *handle;
    return {};
}

Result<void, SharedAppendFile::AppendFailure> SharedAppendFile::append(
    const std::function<QByteArray(const Found&)>& compose)
{
    QMutexLocker threads(&m_mutex);
    if (const Result<void, OpenFailure> reopened = reopenWhenGone(); !reopened)
        return failure(AppendFailure { reopened.error(), {} });
    const HANDLE handle = static_cast<HANDLE>(m_handle);
    OVERLAPPED region {};
    region.Offset = 0;
    region.OffsetHigh = kLockOffsetHigh;
    // Without LOCKFILE_FAIL_IMMEDIATELY this waits for other holders; if it fails, the append goes
    // on unlocked.
    const bool locked = LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region) != 0;
    LARGE_INTEGER size {};
    Found found;
    found.known = GetFileSizeEx(handle, &size) != 0;
    found.size = found.known ? qint64(size.QuadPart) : 0;
    if (!found.known || found.size != 0) {
        found.start = QByteArray(m_startSize, '\0');
        OVERLAPPED start {};
        DWORD got = 0;
        // A failed read gives an empty start.
        found.start.truncate(
            ReadFile(handle, found.start.data(), DWORD(found.start.size()), &got, &start)
                ? qsizetype(got)
                : 0);
    }
    if (found.known && found.size > 0) {
        OVERLAPPED at {};
        // The last byte's 64-bit offset is split into the low and high halves that OVERLAPPED
        // takes.
        const LONGLONG lastByte = size.QuadPart - 1;
        at.Offset = DWORD(lastByte & 0xFFFFFFFF);
        at.OffsetHigh = DWORD(lastByte >> 32);
        char last = '\n';
        DWORD got = 0;
        found.lastLineOpen = ReadFile(handle, &last, 1, &got, &at) && got == 1 && last != '\n';
    }
    const QByteArray bytes = compose(found);
    AppendFailure why;
    // Starts as a failure and is cleared only in the branch where the write was whole and the
    // flush succeeded.
    bool failed = true;
    DWORD written = 0;
    // One WriteFile with no OVERLAPPED; append access puts the bytes at the end.
    if (!WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr)) {
        why.reason = systemText(GetLastError());
    } else if (qsizetype(written) != bytes.size()) {
        why.written = qsizetype(written);
        why.total = bytes.size();
        // Cut back to the length before the append, as on other systems.
        if (found.known && written > 0) {
            FILE_END_OF_FILE_INFO end {};
            // Sets the end back to the size read under the lock, as the POSIX path does with
            // ftruncate.
            end.EndOfFile = size;
            SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end);
        }
    } else if (!FlushFileBuffers(handle)) {
        why.reason = systemText(GetLastError());
    } else {
        failed = false;
    }
    if (locked)
        UnlockFileEx(handle, 0, 1, 0, &region);
    if (failed)
        return failure(why);
    return {};
}

#endif

} // namespace at89::common
