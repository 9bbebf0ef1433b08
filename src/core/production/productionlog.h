#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "image/imagebuffer.h"
#include "production/logrecord.h"
#include "production/logsink.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace at89::common {
class SharedAppendFile;
} // namespace at89::common

namespace at89::production {

// The sum and the SHA-256 (lower-case hex, as sha256sum prints it) of image bytes 0..size-1,
// the bytes a chip of that flash size is programmed with.
std::uint16_t programmedChecksum(const image::ImageBuffer& image, int size);
QByteArray programmedSha256(const image::ImageBuffer& image, int size);

// CSV as RFC 4180 has it: a field with a comma, a double quote, CR or LF is quoted and its
// quotes doubled; fields are UTF-8, lines end in CR LF. A field that begins with =, +, -, @, a
// tab or CR gets a ' in front and is quoted, so that a spreadsheet shows it rather than running
// it as a formula.
QByteArray csvField(const QString& field);
QByteArray csvLine(const QStringList& fields);
QStringList logFields(const LogRecord& record); // as the line shows them
QByteArray logHeader(); // the first line of a new log
// A log begun by an earlier version has a header of the first 16 columns only (before the job
// and the file's digests); it is appended to with lines of those 16 fields.
constexpr int kEarliestLogColumns = 16;
// A log begun before the result's key had a column ends at file_sha256: it is appended to with
// lines of those 19 fields, as its header names.
constexpr int kLogColumnsBeforeResultKey = 19;
QByteArray earlierLogHeader();
QByteArray logLine(const LogRecord& record);
// The names of the log's columns, in order, as the header gives them.
QStringList logColumnNames();

// A production log shared by the ports of a run (threads: share one object) and by runs in
// several processes. Each line goes out in one append (O_APPEND, one write of the whole line),
// so lines of different writers never mix. The first line written to an empty file carries the
// header with it, in the same write, decided under a lock on the file (flock), so that of two
// runs that find the file new only one writes the header.
class ProductionLog : public LogSink {
public:
    // Opens (and creates, empty) the log for appending. A path that is not a regular file (a
    // device, a pipe, a folder) is refused without being opened, and so is a file that is
    // neither empty nor begins with the header line (an image, a text of the user's, a log this
    // tool cannot read). Fails with the reason when the log cannot be opened: the command stops
    // there, before any chip is touched.
    static common::Result<std::unique_ptr<ProductionLog>> open(const common::NativePath& path);
    ~ProductionLog() override;
    ProductionLog(const ProductionLog&) = delete;
    ProductionLog& operator=(const ProductionLog&) = delete;

    // Appends the record's line, with the header when the file is empty (in a log begun by an
    // earlier version, the fields its header names), and after a line end
    // when the file's last line was cut short (by an earlier append that failed). A log deleted
    // since it was opened is made again first. Fails with why the line did not reach the file
    // whole.
    common::Status append(const LogRecord& record);
    common::Status write(const LogRecord& record, QString* notice) override;
    // What open() would find, without opening or making anything: whether the log is new (not
    // there yet). Fails with why open() would refuse it.
    static common::Result<bool> check(const common::NativePath& path);

    const common::NativePath& path() const { return m_path; }

private:
    explicit ProductionLog(const common::NativePath& path);
    common::Status appendFields(const QStringList& fields);

    common::NativePath m_path;
    std::unique_ptr<common::SharedAppendFile> m_file;
};

} // namespace at89::production
