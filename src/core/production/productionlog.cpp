#include "productionlog.h"

#include "common/nativefile.h"
#include "image/digests.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>
#include <iterator>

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

using at89::common::failure;
using at89::common::NativePath;
using at89::common::Result;
using at89::common::Status;
using at89::image::hexWordDigits;
using at89::image::ImageBuffer;
using at89::image::imageDigests;
using at89::image::kImageSize;

namespace at89::production {

namespace {

int coveredSize(int size)
{
    return std::clamp(size, 0, int(kImageSize));
}

QString optionalNumber(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QString();
}

QString optionalChecksum(const std::optional<std::uint16_t>& value)
{
    return value ? QString::fromLatin1(hexWordDigits(*value)) : QString();
}

QString cannotOpen(const NativePath& path, const QString& why)
{
    return QCoreApplication::translate("production", "The log \"%1\" cannot be opened: %2.")
        .arg(path.shown(), why);
}

QString notWritten(const NativePath& path, const QString& why)
{
    return QCoreApplication::translate("production", "The log \"%1\" did not get its line: %2.")
        .arg(path.shown(), why);
}

QString notRegularText()
{
    return QCoreApplication::translate(
        "production", "it is not a regular file but a device, a pipe, a socket or a folder");
}

QString notALogText()
{
    return QCoreApplication::translate("production",
        "it is not empty and its first line is not the log's header, so it is no log of this "
        "tool; give a new file or a log this tool began");
}

QString notReadText(const QString& why)
{
    return QCoreApplication::translate("production",
        "it is not empty, and it cannot be read to see that it is a log of this "
        "tool (%1)")
        .arg(why);
}

// The log's columns, in order. New columns go at the end, so that a log begun by an earlier
// version names the first few of them and takes lines of that many fields.
const char* const kColumnNames[] = { "time_utc", "host", "port", "device", "chip", "command",
    "image_file", "file_checksum", "programmed_checksum", "programmed_sha256", "steps", "result",
    "exit_status", "duration_ms", "bytes_read_back", "serial_number", "job", "file_crc32",
    "file_sha256", "result_key" };
constexpr int kAllColumns = int(std::size(kColumnNames));
// The widths of the headers earlier versions began logs with, newest first.
constexpr int kEarlierColumns[] = { kLogColumnsBeforeResultKey, kEarliestLogColumns };

QByteArray headerOf(int columns)
{
    return csvLine(logColumnNames().mid(0, columns));
}

// The first bytes of a file that is not empty: how many columns the header line they begin with
// names (its line end CR LF, or LF after an editor's save), or 0 when they begin with no header
// of this tool's.
int headerColumns(const QByteArray& first)
{
    const auto matches = [&first](int columns) {
        const QByteArray header = headerOf(columns);
        return first.startsWith(header) || first.startsWith(header.chopped(2) + '\n');
    };
    if (matches(kAllColumns))
        return kAllColumns;
    for (const int columns : kEarlierColumns) {
        if (matches(columns))
            return columns;
    }
    return 0;
}

bool startsWithHeader(const QByteArray& first)
{
    return headerColumns(first) > 0;
}

// The record's line for a log that begins with `first`: as many fields as its header names.
QByteArray lineFor(const QStringList& fields, const QByteArray& first)
{
    const int columns = headerColumns(first);
    return csvLine(columns > 0 ? fields.mid(0, columns) : fields);
}

} // namespace

std::uint16_t programmedChecksum(const ImageBuffer& image, int size)
{
    unsigned sum = 0;
    for (int i = 0; i < coveredSize(size); ++i)
        sum += image[std::size_t(i)];
    return static_cast<std::uint16_t>(sum);
}

QByteArray programmedSha256(const ImageBuffer& image, int size)
{
    return imageDigests(image, size).sha256;
}

QByteArray csvField(const QString& field)
{
    QByteArray bytes = field.toUtf8();
    // A spreadsheet takes such a field for a formula and runs it; with the ' in front it shows
    // the text.
    const bool formula = !bytes.isEmpty() && QByteArrayView("=+-@\t\r").contains(bytes.front());
    if (formula)
        bytes.prepend('\'');
    const bool quote = formula || std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return c == ',' || c == '"' || c == '\r' || c == '\n';
    });
    if (!quote)
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

QByteArray csvLine(const QStringList& fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += csvField(fields[i]);
    }
    return line + "\r\n";
}

QStringList logFields(const LogRecord& record)
{
    return {
        record.time.toUTC().toString(Qt::ISODateWithMs),
        record.host,
        record.port,
        record.device,
        record.chip,
        record.command,
        record.imageFile,
        optionalChecksum(record.fileChecksum),
        optionalChecksum(record.programmedChecksum),
        QString::fromLatin1(record.programmedSha256),
        record.steps.join(QLatin1Char(' ')),
        record.result,
        QString::number(record.exitStatus),
        QString::number(record.durationMs),
        optionalNumber(record.bytesReadBack),
        record.serialNumber ? QString::number(*record.serialNumber) : QString(),
        record.job,
        record.fileDigests ? record.fileDigests->crc32Text() : QString(),
        record.fileDigests ? record.fileDigests->sha256Text() : QString(),
        record.resultKey,
    };
}

QStringList logColumnNames()
{
    QStringList names;
    for (const char* name : kColumnNames)
        names << QString::fromLatin1(name);
    return names;
}

QByteArray logHeader()
{
    return headerOf(kAllColumns);
}

QByteArray earlierLogHeader()
{
    return headerOf(kEarliestLogColumns);
}

QByteArray logLine(const LogRecord& record)
{
    return csvLine(logFields(record));
}

ProductionLog::ProductionLog(const NativePath& path)
    : m_path(path)
{
}

Status ProductionLog::append(const LogRecord& record)
{
    return appendFields(logFields(record));
}

Status ProductionLog::write(const LogRecord& record, QString* notice)
{
    (void)notice;
    return append(record);
}

common::Result<bool> ProductionLog::check(const NativePath& path)
{
    const common::Result<common::FileRead, common::FileProblem> read
        = common::readRegularFile(path, logHeader().size());
    if (!read && read.error().missing)
        return true;
    if (!read)
        return failure(cannotOpen(path,
            read.error().kind == common::FileProblem::NotRegular
                ? notRegularText()
                : notReadText(read.error().detail)));
    if (!read->bytes.isEmpty() && !startsWithHeader(read->bytes))
        return failure(cannotOpen(path, notALogText()));
    return false;
}

#ifndef Q_OS_WIN

namespace {

QString systemText(int error)
{
    return qt_error_string(error);
}

// Opens the log's file to append to it: a regular file, empty or a log of this tool. Returns the
// descriptor.
Result<int> openLogFile(const QByteArray& name)
{
    if (name.isEmpty())
        return failure(systemText(ENOENT));
    // Opening a device can act on it (a serial port raises DTR): look first.
    struct stat info { };
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return failure(notRegularText());
    // Read access to check the header and whether the last line ended; a log we may only write
    // is used while it is empty.
    const int flags = O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    bool readable = true;
    int fd = ::open(name.constData(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::open(name.constData(), O_WRONLY | flags, 0666);
    }
    if (fd < 0)
        return failure(systemText(errno));
    auto fail = [&](const QString& reason) {
        ::close(fd);
        return failure(reason);
    };
    if (::fstat(fd, &info) != 0)
        return fail(systemText(errno));
    if (!S_ISREG(info.st_mode))
        return fail(notRegularText());
    if (info.st_size > 0) {
        QByteArray first(logHeader().size(), '\0');
        const ssize_t got = readable ? ::pread(fd, first.data(), std::size_t(first.size()), 0) : -1;
        if (got < 0)
            return fail(notReadText(systemText(readable ? errno : EACCES)));
        first.truncate(got);
        if (!startsWithHeader(first))
            return fail(notALogText());
    }
    return fd;
}

} // namespace

Result<std::unique_ptr<ProductionLog>> ProductionLog::open(const NativePath& path)
{
    const Result<int> fd = openLogFile(path.bytes());
    if (!fd)
        return failure(cannotOpen(path, fd.error()));
    std::unique_ptr<ProductionLog> log(new ProductionLog(path));
    log->m_fd = *fd;
    return log;
}

ProductionLog::~ProductionLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// A log deleted (or moved away) since it was opened is made again at its name, with its header,
// so that the run's lines are not written into a file nobody finds.
Status ProductionLog::reopenWhenGone()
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
    const Result<int> fd = openLogFile(m_path.bytes());
    if (!fd)
        return failure(QCoreApplication::translate("production",
            "it was deleted or moved away during the run, and it "
            "cannot be made again: %1")
                           .arg(fd.error()));
    ::close(m_fd);
    m_fd = *fd;
    return {};
}

Status ProductionLog::appendFields(const QStringList& fields)
{
    QMutexLocker threads(&m_mutex);
    if (const Status reopened = reopenWhenGone(); !reopened)
        return failure(notWritten(m_path, reopened.error()));
    // Other runs that share the file wait here while this one decides on the header; a file
    // system without such locks still gets whole lines, at worst a second header.
    int locked = -1;
    do
        locked = ::flock(m_fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat info { };
    const bool known = ::fstat(m_fd, &info) == 0;
    QByteArray bytes;
    if (known && info.st_size == 0) {
        bytes = logHeader() + csvLine(fields);
    } else {
        QByteArray first(logHeader().size(), '\0');
        first.truncate(
            std::max<qsizetype>(::pread(m_fd, first.data(), std::size_t(first.size()), 0), 0));
        bytes = lineFor(fields, first);
    }
    // A line cut short by an append that failed (a full disk) is ended first, so that this
    // line stays a record of its own.
    char last = '\n';
    if (known && info.st_size > 0 && ::pread(m_fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
        bytes.prepend("\r\n");
    QString why;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t got
            = ::write(m_fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            const int error = got < 0 ? errno : EIO;
            why = written == 0 ? systemText(error)
                               : QCoreApplication::translate(
                                   "production", "only %1 of its %2 bytes were written (%3)")
                                     .arg(written)
                                     .arg(bytes.size())
                                     .arg(systemText(error));
            break;
        }
        written += got;
    }
    if (why.isEmpty() && ::fdatasync(m_fd) != 0)
        why = systemText(errno);
    if (locked == 0)
        ::flock(m_fd, LOCK_UN);
    if (!why.isEmpty())
        return failure(notWritten(m_path, why));
    return {};
}

#else

namespace {

QString systemText(DWORD error)
{
    QString text = qt_error_string(int(error)).trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// A byte far past any log's end: locking it takes turns on the header without blocking the
// appends themselves.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

// Opens the log's file to append to it: a regular file, empty or a log of this tool. Returns the
// handle.
Result<HANDLE> openLogFile(const NativePath& path)
{
    const auto name = reinterpret_cast<LPCWSTR>(path.text().utf16());
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return failure(notRegularText());
    // Append access without write access: the system puts every write at the end.
    const HANDLE handle = CreateFileW(name, GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failure(systemText(GetLastError()));
    auto fail = [&](const QString& reason) {
        CloseHandle(handle);
        return failure(reason);
    };
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return fail(notRegularText());
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(handle, &size))
        return fail(systemText(GetLastError()));
    if (size.QuadPart > 0) {
        QByteArray first(logHeader().size(), '\0');
        OVERLAPPED at {};
        DWORD got = 0;
        if (!ReadFile(handle, first.data(), DWORD(first.size()), &got, &at))
            return fail(notReadText(systemText(GetLastError())));
        first.truncate(qsizetype(got));
        if (!startsWithHeader(first))
            return fail(notALogText());
    }
    return handle;
}

} // namespace

Result<std::unique_ptr<ProductionLog>> ProductionLog::open(const NativePath& path)
{
    const Result<HANDLE> handle = openLogFile(path);
    if (!handle)
        return failure(cannotOpen(path, handle.error()));
    std::unique_ptr<ProductionLog> log(new ProductionLog(path));
    log->m_handle = *handle;
    return log;
}

ProductionLog::~ProductionLog()
{
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}

// A log deleted since it was opened is made again at its name, with its header, so that the
// run's lines are not written into a file nobody finds.
Status ProductionLog::reopenWhenGone()
{
    FILE_STANDARD_INFO info {};
    if (!GetFileInformationByHandleEx(
            static_cast<HANDLE>(m_handle), FileStandardInfo, &info, sizeof info)
        || (!info.DeletePending && info.NumberOfLinks > 0))
        return {};
    const Result<HANDLE> handle = openLogFile(m_path);
    if (!handle)
        return failure(QCoreApplication::translate(
            "production", "it was deleted during the run, and it cannot be made again: %1")
                           .arg(handle.error()));
    CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = *handle;
    return {};
}

Status ProductionLog::appendFields(const QStringList& fields)
{
    QMutexLocker threads(&m_mutex);
    if (const Status reopened = reopenWhenGone(); !reopened)
        return failure(notWritten(m_path, reopened.error()));
    const HANDLE handle = static_cast<HANDLE>(m_handle);
    OVERLAPPED region {};
    region.Offset = 0;
    region.OffsetHigh = kLockOffsetHigh;
    const bool locked = LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region) != 0;
    LARGE_INTEGER size {};
    const bool known = GetFileSizeEx(handle, &size) != 0;
    QByteArray bytes;
    if (known && size.QuadPart == 0) {
        bytes = logHeader() + csvLine(fields);
    } else {
        QByteArray first(logHeader().size(), '\0');
        OVERLAPPED start {};
        DWORD got = 0;
        first.truncate(
            ReadFile(handle, first.data(), DWORD(first.size()), &got, &start) ? qsizetype(got) : 0);
        bytes = lineFor(fields, first);
    }
    // A line cut short by an append that failed (a full disk) is ended first, so that this
    // line stays a record of its own.
    if (known && size.QuadPart > 0) {
        OVERLAPPED at {};
        const LONGLONG lastByte = size.QuadPart - 1;
        at.Offset = DWORD(lastByte & 0xFFFFFFFF);
        at.OffsetHigh = DWORD(lastByte >> 32);
        char last = '\n';
        DWORD got = 0;
        if (ReadFile(handle, &last, 1, &got, &at) && got == 1 && last != '\n')
            bytes.prepend("\r\n");
    }
    QString why;
    DWORD written = 0;
    if (!WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr))
        why = systemText(GetLastError());
    else if (qsizetype(written) != bytes.size())
        why = QCoreApplication::translate("production", "only %1 of its %2 bytes were written")
                  .arg(written)
                  .arg(bytes.size());
    else if (!FlushFileBuffers(handle))
        why = systemText(GetLastError());
    if (locked)
        UnlockFileEx(handle, 0, 1, 0, &region);
    if (!why.isEmpty())
        return failure(notWritten(m_path, why));
    return {};
}

#endif

} // namespace at89::production
