#include "productionlog.h"

#include "common/nativefile.h"
#include "common/sharedappendfile.h"
#include "image/digests.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

using at89::common::failure;
using at89::common::NativePath;
using at89::common::Result;
using at89::common::SharedAppendFile;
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

namespace {

// What the file's failure to open says in the log's words.
QString openFailureText(const SharedAppendFile::OpenFailure& why)
{
    switch (why.kind) {
    case SharedAppendFile::OpenFailure::NotRegular:
        return notRegularText();
    case SharedAppendFile::OpenFailure::Unreadable:
        return notReadText(why.detail);
    case SharedAppendFile::OpenFailure::Rejected:
        return notALogText();
    case SharedAppendFile::OpenFailure::System:
        break;
    }
    return why.detail;
}

} // namespace

Result<std::unique_ptr<ProductionLog>> ProductionLog::open(const NativePath& path)
{
    auto file = SharedAppendFile::open(path, logHeader().size(), startsWithHeader);
    if (!file)
        return failure(cannotOpen(path, openFailureText(file.error())));
    std::unique_ptr<ProductionLog> log(new ProductionLog(path));
    log->m_file = std::move(file).value();
    return log;
}

ProductionLog::~ProductionLog() = default;

Status ProductionLog::appendFields(const QStringList& fields)
{
    // The header goes with the first line of an empty file, decided under the file's lock, so
    // that of two runs that find the file new only one writes it.
    const auto appended = m_file->append([&fields](const SharedAppendFile::Found& found) {
        QByteArray bytes = found.known && found.size == 0 ? logHeader() + csvLine(fields)
                                                          : lineFor(fields, found.start);
        // A line cut short by an append that failed (a full disk) is ended first, so that this
        // line stays a record of its own.
        if (found.lastLineOpen)
            bytes.prepend("\r\n");
        return bytes;
    });
    if (appended)
        return {};
    const SharedAppendFile::AppendFailure& why = appended.error();
    QString text = why.reason;
    if (why.notMadeAgain) {
        // A log deleted (or moved away) since it was opened is made again at its name, with
        // its header, so that the run's lines are not written into a file nobody finds.
#ifndef Q_OS_WIN
        text = QCoreApplication::translate("production",
            "it was deleted or moved away during the run, and it "
            "cannot be made again: %1")
                   .arg(openFailureText(*why.notMadeAgain));
#else
        text = QCoreApplication::translate(
            "production", "it was deleted during the run, and it cannot be made again: %1")
                   .arg(openFailureText(*why.notMadeAgain));
#endif
    } else if (why.written >= 0 && !why.reason.isEmpty()) {
        text
            = QCoreApplication::translate("production", "only %1 of its %2 bytes were written (%3)")
                  .arg(why.written)
                  .arg(why.total)
                  .arg(why.reason);
    } else if (why.written >= 0) {
        text = QCoreApplication::translate("production", "only %1 of its %2 bytes were written")
                   .arg(why.written)
                   .arg(why.total);
    }
    return failure(notWritten(m_path, text));
}

} // namespace at89::production
