/*
 * Reads a CSV production log as a stream into a BatchTally. RecordReader pulls the file in
 * megabyte chunks and hands out one record at a time as field views. readCsvLog maps the header's
 * column names to indices, parses each line's time, exit status, duration and serial number, and
 * applies the filter. Each line that passes adds its counts to the tally. A line that is not valid
 * CSV, or whose numbers do not read, is recorded as unreadable by its first line number, and the
 * read goes on. parseLogTime, parseMoment and BatchFilter::jobName are also here.
 */
#include "csvlogreader.h"

#include "common/nativefile.h"
#include "i18n/filetexts.h"
#include "resultcause.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <array>
#include <charconv>
#include <vector>

using at89::common::failure;
using at89::common::NativePath;
using at89::common::Status;

namespace at89::report {

namespace {

// Size of each read; the buffer holds only the unfinished record plus the newest chunk.
constexpr qint64 kChunk = 1 << 20;
// A line longer than any log line could be is damaged; it is skipped without being kept whole.
constexpr qint64 kLongestLine = 1 << 20;

// The whole text must be one decimal integer: 12 and -5 read, while 12a, a leading space, an empty
// text or an overflow give none.
std::optional<qint64> number(QByteArrayView text)
{
    qint64 value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.isEmpty() || error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Months are shifted so the year starts in March and a leap day falls at its end. The epoch's
    // first day gives 0.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// One record of the file: its fields (views into the buffer, or into own copies for quoted
// fields), and the number of its first line.
class RecordReader {
public:
    explicit RecordReader(QFile& file)
        : m_file(file)
    {
    }

    // False at the end of the file. A record that is not CSV (a stray quote, a line too long)
    // comes back damaged.
    bool next()
    {
        // Each call starts a fresh record: fields and damage are cleared, and its first line is
        // the line count where the last record ended.
        m_fields.clear();
        m_damaged = false;
        m_firstLine = m_nextLine;
        qsizetype scanned = 0; // of the record, from m_pos
        // Where the scan is, as RFC 4180 reads a record: a quote opens a quoted field only at a
        // field's start, so a stray quote inside a field spoils its own line and no other.
        enum { FieldStart, Unquoted, Quoted, QuoteInQuoted } state = FieldStart;
        bool ended = false;
        for (;;) {
            const char* data = m_buffer.constData();
            const qsizetype size = m_buffer.size();
            // scanned resumes where the previous pass stopped, and state carries over. After a
            // fill, the part of the record already seen is not scanned again.
            qsizetype i = m_pos + scanned;
            for (; i < size && !ended; ++i) {
                const char c = data[i];
                // Every newline counts, quoted ones too, so a record with a newline inside quotes
                // moves m_nextLine on by more than one.
                if (c == '\n')
                    ++m_nextLine;
                switch (state) {
                case FieldStart:
                case Unquoted:
                case QuoteInQuoted:
                    // Outside quotes, a newline ends the record. A quote at a field's start, or
                    // right after a closing quote, enters quoted text. A quote anywhere else
                    // leaves the field unquoted, for split to refuse.
                    if (c == '\n')
                        ended = true;
                    else if (c == ',')
                        state = FieldStart;
                    else if (c == '"')
                        state = state == FieldStart  ? Quoted
                            : state == QuoteInQuoted ? Quoted // a doubled quote
                                                     : Unquoted;
                    else
                        state = Unquoted;
                    break;
                case Quoted:
                    // Inside quotes only a quote matters; commas and newlines belong to the field.
                    if (c == '"')
                        state = QuoteInQuoted;
                    break;
                }
            }
            // scanned leaves out the ending newline, which the update of m_pos below passes over.
            scanned = i - m_pos - (ended ? 1 : 0);
            if (ended)
                break;
            // Past kLongestLine, the part seen so far is dropped and the record marked damaged.
            // State turns Unquoted, so the rest is skipped up to the next newline without the
            // whole line ever being buffered.
            if (scanned > kLongestLine) {
                // Too long for a log line: what was seen goes, up to its line's end.
                m_pos += scanned;
                scanned = 0;
                m_damaged = true;
                state = Unquoted;
            }
            // At the end of the file, a clean empty remainder means there are no more records.
            // Anything else, even damaged, comes back as a last record without a newline.
            if (!fill()) {
                if (scanned == 0 && !m_damaged)
                    return false;
                break;
            }
        }
        const QByteArrayView record(m_buffer.constData() + m_pos, scanned);
        // A trailing carriage return stays in the view; split chops it.
        m_pos += scanned + (ended ? 1 : 0);
        // A damaged record comes back with no fields.
        if (!m_damaged)
            split(record);
        return true;
    }

    const std::vector<QByteArrayView>& fields() const { return m_fields; }
    bool damaged() const { return m_damaged; }
    qint64 firstLine() const { return m_firstLine; }
    bool failed() const { return m_failed; }

private:
    bool fill()
    {
        // Once the end or an error has been seen, no more reads are tried.
        if (m_eof)
            return false;
        // Consumed bytes are dropped before each read, which moves the buffer's contents. Views
        // from fields() are therefore good only until the next call to next().
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + kChunk);
        const qint64 got = m_file.read(m_buffer.data() + had, kChunk);
        // A failed read (-1) adds nothing, and m_failed tells an error from a plain end.
        m_buffer.resize(had + std::max<qint64>(got, 0));
        if (got <= 0) {
            m_eof = true;
            m_failed = got < 0;
        }
        return got > 0;
    }

    // Fields of a record (without its line end), unquoted.
    void split(QByteArrayView record)
    {
        // Lines ending in CRLF read the same as lines ending in LF.
        if (record.endsWith('\r'))
            record.chop(1);
        m_copies.clear();
        // A quoted field needs two quotes, so at most half the quote count plus one copies are
        // made.
        m_copies.reserve(std::size_t(record.count('"') / 2 + 1));
        qsizetype i = 0;
        for (;;) {
            // A quoted field is unquoted into a copy, a doubled quote inside it reading as one
            // quote. It must close before the record ends, and a comma or the record's end must
            // follow it; otherwise the record is damaged.
            if (i < record.size() && record[i] == '"') {
                QByteArray field;
                ++i;
                for (;; ++i) {
                    if (i >= record.size()) {
                        m_damaged = true;
                        return;
                    }
                    if (record[i] == '"') {
                        if (i + 1 < record.size() && record[i + 1] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += record[i];
                }
                // The ' the log put in front of what a spreadsheet would run.
                if (field.size() >= 2 && field[0] == '\''
                    && QByteArrayView("=+-@\t\r").contains(field[1]))
                    field.remove(0, 1);
                // The field is copied because unquoting changes its bytes; its view points into
                // m_copies.
                m_copies.push_back(std::move(field));
                m_fields.push_back(m_copies.back());
                if (i < record.size() && record[i] != ',') {
                    m_damaged = true;
                    return;
                }
            } else {
                // An unquoted field runs to the next comma and stays a view into the buffer, with
                // no copy. A quote anywhere in it damages the record.
                const qsizetype comma = record.indexOf(',', i);
                const qsizetype end = comma < 0 ? record.size() : comma;
                const QByteArrayView field = record.sliced(i, end - i);
                if (field.contains('"')) {
                    m_damaged = true;
                    return;
                }
                m_fields.push_back(field);
                i = end;
            }
            if (i >= record.size())
                return;
            ++i; // the comma
            // A record ending in a comma has one more, empty field: a,b, gives three fields.
            if (i == record.size()) {
                m_fields.push_back({});
                return;
            }
        }
    }

    QFile& m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_failed = false;
    bool m_damaged = false;
    qint64 m_nextLine = 1;
    qint64 m_firstLine = 1;
    std::vector<QByteArrayView> m_fields;
    std::vector<QByteArray> m_copies;
};

} // namespace

std::optional<qint64> parseLogTime(QByteArrayView text)
{
    // The log's own form, read by hand: a million lines would spend seconds in a general parser.
    if (text.size() == 24 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':'
        && text[16] == ':' && text[19] == '.' && text[23] == 'Z') {
        // Fixed positions of YYYY-MM-DDTHH:MM:SS.mmmZ; each part must read as a whole number.
        const auto part
            = [&text](qsizetype at, qsizetype length) { return number(text.sliced(at, length)); };
        const auto y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2),
                   mi = part(14, 2), s = part(17, 2), ms = part(20, 3);
        // A time one day, one second and 500 ms after the epoch gives 1 × 24 × 60 × 60000 + 1000 +
        // 500 = 86401500.
        if (y && mo && d && h && mi && s && ms && *mo >= 1 && *mo <= 12 && *d >= 1 && *d <= 31
            && *h < 24 && *mi < 60 && *s < 60 && *ms >= 0)
            return ((daysFromCivil(*y, unsigned(*mo), unsigned(*d)) * 24 + *h) * 60 + *mi) * 60000
                + *s * 1000 + *ms;
        return std::nullopt;
    }
    // Any other ISO form goes to Qt. A time with neither offset nor Z is local and is refused, so
    // only times that carry their zone count.
    const QDateTime time
        = QDateTime::fromString(QString::fromLatin1(text.data(), text.size()), Qt::ISODateWithMs);
    if (!time.isValid() || time.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return time.toMSecsSinceEpoch();
}

QString BatchFilter::jobName(const QString& path)
{
    QString name = path;
    // Backslashes count as separators too, so C:\jobs\a.job and /jobs/a.job both give a.job. A
    // name with no separator comes back whole.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<qint64> parseMoment(const QString& text)
{
    // A text holding a NUL character is refused before any parsing.
    if (text.contains(QChar(0)))
        return std::nullopt;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        // A date with no time is taken as the start of that day in local time.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        time = date.startOfDay();
    }
    return time.toMSecsSinceEpoch();
}

namespace {

QString readFailed(const NativePath& path, QString why)
{
    // Trailing full stops are dropped, so the message ends with exactly one.
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QCoreApplication::translate("report", "The log \"%1\" cannot be read: %2.")
        .arg(path.shown(), why);
}

// The columns a record needs, by the header's names; the others may be missing from a log of an
// earlier version.
struct Columns {
    // The header's field count; a line with any other count is unreadable.
    qsizetype count = 0;
    int time = -1, host = -1, port = -1, chip = -1, imageFile = -1, result = -1, exitStatus = -1,
        duration = -1, serial = -1, job = -1, fileSha256 = -1, resultKey = -1;
};

std::optional<Columns> columnsOf(const std::vector<QByteArrayView>& header)
{
    Columns columns;
    columns.count = qsizetype(header.size());
    const std::array<std::pair<const char*, int*>, 12> wanted { {
        { "time_utc", &columns.time },
        { "host", &columns.host },
        { "port", &columns.port },
        { "chip", &columns.chip },
        { "image_file", &columns.imageFile },
        { "result", &columns.result },
        { "exit_status", &columns.exitStatus },
        { "duration_ms", &columns.duration },
        { "serial_number", &columns.serial },
        { "job", &columns.job },
        { "file_sha256", &columns.fileSha256 },
        { "result_key", &columns.resultKey },
    } };
    // Columns may come in any order, and a name repeated in the header maps to its last position.
    // Only time, host, port, result, exit status and duration are required; the others stay -1.
    for (std::size_t i = 0; i < header.size(); ++i)
        for (const auto& [name, index] : wanted)
            if (header[i] == QByteArrayView(name))
                *index = int(i);
    // What every version's log has.
    if (columns.time < 0 || columns.host < 0 || columns.port < 0 || columns.result < 0
        || columns.exitStatus < 0 || columns.duration < 0)
        return std::nullopt;
    return columns;
}

QByteArrayView field(const std::vector<QByteArrayView>& fields, int column)
{
    // A column the header lacks (-1) reads as empty. It is called only after numbersOf has matched
    // the field count to the header's, so the index is in range.
    return column >= 0 ? fields[std::size_t(column)] : QByteArrayView();
}

// The numbers of a line, which must all read for the line to count.
struct Numbers {
    qint64 time = 0;
    int status = 0;
    qint64 durationMs = 0;
    qint64 serial = -1; // none
};

std::optional<Numbers> numbersOf(const std::vector<QByteArrayView>& fields, const Columns& columns)
{
    if (qsizetype(fields.size()) != columns.count)
        return std::nullopt;
    Numbers numbers;
    const std::optional<qint64> time = parseLogTime(field(fields, columns.time));
    const std::optional<qint64> status = number(field(fields, columns.exitStatus));
    const std::optional<qint64> duration = number(field(fields, columns.duration));
    // The exit status must be 0 to 255. A negative duration is accepted here, and the tally counts
    // it as 0.
    if (!time || !status || !duration || *status < 0 || *status > 255)
        return std::nullopt;
    numbers.time = *time;
    numbers.status = int(*status);
    numbers.durationMs = *duration;
    // An empty serial means none (-1). A present one must be a non-negative number, or the whole
    // line is unreadable.
    if (const QByteArrayView serial = field(fields, columns.serial); !serial.isEmpty()) {
        const std::optional<qint64> value = number(serial);
        if (!value || *value < 0)
            return std::nullopt;
        numbers.serial = *value;
    }
    return numbers;
}

} // namespace

Status readCsvLog(const NativePath& path, const BatchFilter& filter, BatchTally& tally)
{
    QFile file;
    // A FIFO or a device would never end; a folder is no log.
    if (const common::FileStatus opened = common::openRegularFile(path, file); !opened)
        return failure(readFailed(path, i18n::fileProblemText(opened.error())));
    RecordReader reader(file);
    // An empty file, or a damaged first record, is no log.
    if (!reader.next() || reader.damaged())
        return failure(readFailed(
            path, QCoreApplication::translate("report", "it does not begin with a log's header")));
    // The header is copied into owned bytes because the reader's views die on its next call. Every
    // later line is still compared with it, to skip repeated headers.
    const std::vector<QByteArrayView> headerView = reader.fields();
    std::vector<QByteArray> header;
    for (const QByteArrayView name : headerView)
        header.push_back(name.toByteArray());
    std::vector<QByteArrayView> headerFields(header.begin(), header.end());
    const std::optional<Columns> columns = columnsOf(headerFields);
    if (!columns)
        return failure(readFailed(
            path, QCoreApplication::translate("report", "it does not begin with a log's header")));

    const QString source = path.shown();
    tally.addSource(source);
    // The filter's job name and station are prepared once, not per line; an empty one filters
    // nothing.
    const QString wantedJob = BatchFilter::jobName(filter.jobFile);
    const QByteArray wantedStation = filter.station.toUtf8();
    // Older lines' causes, told once for each result text.
    QHash<QByteArray, QString> causes;
    while (reader.next()) {
        const std::vector<QByteArrayView>& fields = reader.fields();
        if (!reader.damaged() && fields == headerFields)
            continue; // a second header, left by two runs that began the log at once
        const std::optional<Numbers> numbers
            = reader.damaged() ? std::nullopt : numbersOf(fields, *columns);
        // An unreadable line is noted by the number of its first line, and the read goes on.
        if (!numbers) {
            tally.addUnreadable(source, reader.firstLine());
            continue;
        }
        const qint64 time = numbers->time;
        const qint64 serial = numbers->serial;
        const QByteArrayView host = field(fields, columns->host);
        const QByteArrayView job = field(fields, columns->job);
        // Filters apply only after a line has read, so unreadable lines are reported whatever the
        // filter.
        if (!filter.takesTime(time) || (!wantedStation.isEmpty() && host != wantedStation)
            || (!wantedJob.isEmpty()
                && BatchFilter::jobName(QString::fromUtf8(job.data(), job.size())) != wantedJob))
            continue;
        const Verdict verdict = verdictOf(numbers->status);
        QString cause;
        // A logged result_key is the cause as it stands. For older lines, a chip that did not pass
        // gets its cause from causeOf, given the exit status and the result text. The status, a
        // space and the text form the cache key, so each distinct pair is worked out once.
        if (const QByteArrayView key = field(fields, columns->resultKey); !key.isEmpty()) {
            cause = QString::fromUtf8(key.data(), key.size());
        } else if (verdict != Verdict::Passed) {
            const QByteArray result = QByteArray::number(numbers->status) + ' '
                + field(fields, columns->result).toByteArray();
            auto known = causes.find(result);
            if (known == causes.end())
                known = causes.insert(result,
                    causeOf(
                        numbers->status, QString::fromUtf8(result.mid(result.indexOf(' ') + 1))));
            cause = *known;
        }
        tally.addLines(1);
        tally.addOutcome(host, field(fields, columns->port), verdict, cause, 1);
        tally.addHour(time, verdict, 1);
        tally.addSpan(time, time);
        tally.addFirmware(field(fields, columns->fileSha256), field(fields, columns->imageFile), 1);
        tally.addJob(job, 1);
        tally.addChip(field(fields, columns->chip), 1);
        tally.addCycleTime(numbers->durationMs, 1);
        // A passed chip's serial is used; any other chip's serial counts as given back, which
        // finish uses to label gaps.
        if (serial >= 0)
            verdict == Verdict::Passed ? tally.addUsedSerial(serial)
                                       : tally.addGivenBackSerial(serial);
    }
    // A read error fails the whole read, even after some lines were tallied; the tally keeps what
    // was already added.
    if (reader.failed())
        return failure(readFailed(path, file.errorString()));
    return {};
}

} // namespace at89::report
