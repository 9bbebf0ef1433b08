#include "productionlog.h"

#include <QCryptographicHash>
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
    return QStringLiteral("The log \"%1\" cannot be opened: %2.").arg(path.shown(), why);
}

QString notWritten(const NativePath& path, const QString& why)
{
    return QStringLiteral("The log \"%1\" did not get its line: %2.").arg(path.shown(), why);
}

QString notRegularText()
{
    return QStringLiteral("it is not a regular file but a device, a pipe, a socket or a folder");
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
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(image.data()), coveredSize(size)),
        QCryptographicHash::Sha256)
        .toHex();
}

QByteArray csvField(const QString& field)
{
    QByteArray bytes = field.toUtf8();
    const bool quote = std::any_of(bytes.begin(), bytes.end(),
        [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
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
    };
}

QByteArray logHeader()
{
    return csvLine({ "time_utc", "host", "port", "device", "chip", "command", "image_file",
        "file_checksum", "programmed_checksum", "programmed_sha256", "steps", "result",
        "exit_status", "duration_ms", "bytes_read_back", "serial_number" });
}

QByteArray logLine(const LogRecord& record)
{
    return csvLine(logFields(record));
}

ProductionLog::ProductionLog(const NativePath& path)
    : m_path(path)
{
}

QString ProductionLog::append(const LogRecord& record)
{
    return appendBytes(logLine(record));
}

#ifndef Q_OS_WIN

namespace {

QString systemText(int error)
{
    return qt_error_string(error);
}

} // namespace

std::unique_ptr<ProductionLog> ProductionLog::open(const NativePath& path, QString* error)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<ProductionLog> {
        if (error)
            *error = cannotOpen(path, why);
        return nullptr;
    };
    const QByteArray& name = path.bytes();
    if (name.isEmpty())
        return fail(systemText(ENOENT));
    // Opening a device can act on it (a serial port raises DTR): look first.
    struct stat info { };
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return fail(notRegularText());
    // Read access only to see whether the last line ended; a log we may only write is used
    // without.
    const int flags = O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES)
        fd = ::open(name.constData(), O_WRONLY | flags, 0666);
    if (fd < 0)
        return fail(systemText(errno));
    if (::fstat(fd, &info) != 0) {
        const int why = errno;
        ::close(fd);
        return fail(systemText(why));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(notRegularText());
    }
    std::unique_ptr<ProductionLog> log(new ProductionLog(path));
    log->m_fd = fd;
    return log;
}

ProductionLog::~ProductionLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString ProductionLog::appendBytes(const QByteArray& line)
{
    QMutexLocker threads(&m_mutex);
    // Other runs that share the file wait here while this one decides on the header; a file
    // system without such locks still gets whole lines, at worst a second header.
    int locked = -1;
    do
        locked = ::flock(m_fd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    struct stat info { };
    const bool known = ::fstat(m_fd, &info) == 0;
    QByteArray bytes = line;
    if (known && info.st_size == 0)
        bytes.prepend(logHeader());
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
                               : QStringLiteral("only %1 of its %2 bytes were written (%3)")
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
    return why.isEmpty() ? QString() : notWritten(m_path, why);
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

} // namespace

std::unique_ptr<ProductionLog> ProductionLog::open(const NativePath& path, QString* error)
{
    auto fail = [&](const QString& why) -> std::unique_ptr<ProductionLog> {
        if (error)
            *error = cannotOpen(path, why);
        return nullptr;
    };
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.text().utf16()));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return fail(notRegularText());
    // Append access without write access: the system puts every write at the end.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(path.text().utf16()),
        GENERIC_READ | FILE_APPEND_DATA | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return fail(systemText(GetLastError()));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return fail(notRegularText());
    }
    std::unique_ptr<ProductionLog> log(new ProductionLog(path));
    log->m_handle = handle;
    return log;
}

ProductionLog::~ProductionLog()
{
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}

QString ProductionLog::appendBytes(const QByteArray& line)
{
    QMutexLocker threads(&m_mutex);
    const HANDLE handle = static_cast<HANDLE>(m_handle);
    OVERLAPPED region {};
    region.Offset = 0;
    region.OffsetHigh = kLockOffsetHigh;
    const bool locked = LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region) != 0;
    LARGE_INTEGER size {};
    const bool known = GetFileSizeEx(handle, &size) != 0;
    QByteArray bytes = line;
    if (known && size.QuadPart == 0)
        bytes.prepend(logHeader());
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
        why = QStringLiteral("only %1 of its %2 bytes were written").arg(written).arg(bytes.size());
    else if (!FlushFileBuffers(handle))
        why = systemText(GetLastError());
    if (locked)
        UnlockFileEx(handle, 0, 1, 0, &region);
    return why.isEmpty() ? QString() : notWritten(m_path, why);
}

#endif
