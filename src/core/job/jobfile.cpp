/*
 * Reads, checks and writes job files: JSON objects whose keys give the chip, the image and its
 * SHA-256, the steps, the ports, the serial numbers, the log and the alert. readJob reads a
 * regular file of bounded size and hands its bytes to parseJob. parseJob needs a JSON object, and
 * JobReader takes its keys one at a time in a fixed order, stopping at the first broken rule with
 * one line naming the file and the key. validate then checks the rules that span several keys.
 * read calls it as well, so a Job built elsewhere is held to the same rules. jobText writes the
 * keys in a fixed layout, and saveJob stores that text atomically.
 */
#include "jobfile.h"

#include "common/linetext.h"
#include "common/nativefile.h"
#include "i18n/filetexts.h"
#include "image/chips.h"
#include "image/imagefit.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <iterator>

using at89::common::failure;
using at89::common::FileProblem;
using at89::common::FileRead;
using at89::common::FileStatus;
using at89::common::NativePath;
using at89::common::oneLine;
using at89::common::printable;
using at89::common::Result;
using at89::common::Status;
using at89::i18n::fileProblemText;
using at89::i18n::openFailedText;
using at89::i18n::saveFailedText;
using at89::image::addressText;
using at89::image::chipAt;
using at89::image::chipByName;
using at89::image::ChipInfo;
using at89::image::parseAddressText;
using at89::operations::Step;
using at89::operations::stepLogName;
using at89::production::ByteOrder;
using at89::production::SerialPlacement;

namespace at89::job {

namespace {

// A job is a few hundred bytes; anything much larger is not one.
constexpr qint64 kMaxJobFileSize = 1024 * 1024;

// Each step becomes its log name, in the vector's own order.
QStringList stepNames(const std::vector<Step>& steps)
{
    QStringList names;
    for (const Step step : steps)
        names << QLatin1String(stepLogName(step));
    return names;
}

QString stepListText()
{
    // The log names of every step a job may hold, joined with ", ", for the messages that list the
    // allowed steps.
    return stepNames({ std::begin(kSteps), std::end(kSteps) }).join(QStringLiteral(", "));
}

// A value as the file writes it, for messages and for the keys kept from reading.
QString jsonText(const QJsonValue& value)
{
    // QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array and the brackets are cut off. Example: the string abc is serialized as ["abc"] and
    // comes back as "abc" with its quotes and JSON escapes.
    const QByteArray text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// Where a step stands in kSteps, -1 for a step no job holds.
int stepRank(Step step)
{
    const auto at = std::find(std::begin(kSteps), std::end(kSteps), step);
    // Example: the third entry of kSteps gives 2. A step not listed in kSteps gives -1.
    return at == std::end(kSteps) ? -1 : int(at - std::begin(kSteps));
}

std::optional<Step> stepByName(const QString& name)
{
    // Tries every Step value from 0 through Lock and compares log names exactly, so case matters.
    // A step that exists but is not in kSteps is still found here; the caller refuses it through
    // stepRank.
    for (int i = 0; i <= int(Step::Lock); ++i)
        if (name == QLatin1String(stepLogName(Step(i))))
            return Step(i);
    return std::nullopt;
}

// A whole number, not a fraction nor a number too large to be one.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    // JSON numbers are doubles, so a number written as a string, such as "1", is not a whole
    // number here.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Example: 2.0 gives 2, and 1.5 is refused. The 1e15 bound stays below the range where doubles
    // stop holding every integer exactly, and within qint64.
    if (std::floor(number) != number || std::abs(number) > 1e15)
        return std::nullopt;
    return qint64(number);
}

bool isSha256Text(const QString& text)
{
    // Upper-case digits are accepted too. The reader lowers them when it stores the digest.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    });
}

// Reads the keys one by one; the first rule broken ends the reading with a line that names the
// key.
class JobReader {
public:
    JobReader(const QJsonObject& object, const QString& shownFile)
        : m_object(object)
        , m_shownFile(shownFile)
    {
    }

    Result<Job> read()
    {
        Job job;
        // The checks short-circuit in this order, so m_error holds the message of the first key
        // that broke a rule. The later keys are not looked at.
        if (!format() || !version() || !chip(job) || !image(job) || !steps(job) || !ports(job)
            || !serial(job) || !log(job) || !alert(job))
            return failure(m_error);
        // After each key reads on its own, validate catches what spans keys: repeated or
        // misordered steps, too many or repeated ports, and a serial placement that does not fit
        // the chip or has no program step.
        if (const Status valid = validate(job, m_shownFile); !valid)
            return failure(valid.error());
        // Keys outside kKnownKeys are kept as they are, so that jobText writes them back when the
        // job is saved.
        for (auto it = m_object.begin(); it != m_object.end(); ++it)
            if (!kKnownKeys.contains(it.key()))
                job.otherKeys.insert(it.key(), it.value());
        return job;
    }

private:
    static inline const QStringList kKnownKeys { "format", "version", "chip", "image",
        "image_sha256", "steps", "ports", "serial", "log", "alert" };

    bool refuse(const QString& key, const QString& why)
    {
        // The message has the form file: "key" followed by the reason, for example a file name,
        // then "chip", then " is 5: use …". It returns false so that callers can return the
        // refusal directly.
        m_error = printable(QStringLiteral("%1: \"%2\"%3").arg(m_shownFile, key, why));
        return false;
    }
    // The key's value; a key left out (or null) is refused unless it may be.
    std::optional<QJsonValue> value(const QString& key, bool optional = false)
    {
        const QJsonValue found = m_object.value(key);
        // A key given as null counts as left out, just like a key that is absent.
        if (!found.isUndefined() && !found.isNull())
            return found;
        if (!optional)
            refuse(key, QCoreApplication::translate("job", " is missing."));
        return std::nullopt;
    }
    // A string that is not empty, or the refusal.
    std::optional<QString> text(const QString& key, const QString& what)
    {
        const auto found = value(key);
        if (!found)
            return std::nullopt;
        // A number, an array or an empty string is refused, and the message shows the value as the
        // file wrote it.
        if (!found->isString() || found->toString().isEmpty()) {
            refuse(key,
                QCoreApplication::translate("job", " is %1: give %2.").arg(jsonText(*found), what));
            return std::nullopt;
        }
        return found->toString();
    }

    bool format()
    {
        const auto found = value(QStringLiteral("format"));
        if (!found)
            return refuse(QStringLiteral("format"),
                QCoreApplication::translate(
                    "job", " is missing: this is no job file (a job says \"format\": \"%1\").")
                    .arg(QLatin1String(kFormat)));
        // A value that is not a string converts to an empty string, so a numeric "format" is
        // refused here too.
        if (found->toString() != QLatin1String(kFormat))
            return refuse(QStringLiteral("format"),
                QCoreApplication::translate(
                    "job", " is %1, not \"%2\": this is no job file of this tool.")
                    .arg(jsonText(*found), QLatin1String(kFormat)));
        return true;
    }
    bool version()
    {
        const auto found = value(QStringLiteral("version"));
        if (!found)
            return false;
        const std::optional<qint64> number = wholeNumber(*found);
        // Zero, negative values, fractions and non-numbers are refused as not being a version. Any
        // version from 1 through kVersion reads, and a higher one is refused as coming from a
        // newer tool.
        if (!number || *number < 1)
            return refuse(QStringLiteral("version"),
                QCoreApplication::translate(
                    "job", " is %1: give a whole number, %2 for this tool's jobs.")
                    .arg(jsonText(*found))
                    .arg(kVersion));
        if (*number > kVersion)
            return refuse(QStringLiteral("version"),
                QCoreApplication::translate("job",
                    " is %1: the job was saved by a newer tool, and this one reads "
                    "version %2 only.")
                    .arg(*number)
                    .arg(kVersion));
        return true;
    }
    bool chip(Job& job)
    {
        const auto found = value(QStringLiteral("chip"));
        if (!found)
            return false;
        // Only a name is accepted, in any case. A number such as a chip-list index gives -1 and is
        // refused.
        job.chip = found->isString() ? chipByName(found->toString()) : -1;
        if (job.chip < 0)
            return refuse(QStringLiteral("chip"),
                QCoreApplication::translate("job", " is %1: use AT89C1051, AT89C2051 or AT89C4051.")
                    .arg(jsonText(*found)));
        return true;
    }
    bool image(Job& job)
    {
        const auto file = text(
            QStringLiteral("image"), QCoreApplication::translate("job", "the image file's name"));
        if (!file)
            return false;
        job.image = *file;
        const auto digest = value(QStringLiteral("image_sha256"));
        if (!digest)
            return false;
        // A value that is not a string converts to an empty text, which fails the 64-digit check.
        if (!isSha256Text(digest->toString()))
            return refuse(QStringLiteral("image_sha256"),
                QCoreApplication::translate("job",
                    " is %1: give the image file's SHA-256, 64 hex digits as "
                    "sha256sum prints them.")
                    .arg(jsonText(*digest)));
        // Stored in lower case whatever case the file used, as the Job field describes.
        job.imageSha256 = digest->toString().toLower().toLatin1();
        return true;
    }
    bool steps(Job& job)
    {
        const QString key = QStringLiteral("steps");
        const auto found = value(key);
        if (!found)
            return false;
        if (!found->isArray() || found->toArray().isEmpty())
            return refuse(key,
                QCoreApplication::translate("job", " is %1: list the steps, one or more of %2.")
                    .arg(jsonText(*found), stepListText()));
        for (const QJsonValue& item : found->toArray()) {
            // An item that is not a string converts to an empty name and matches no step. Repeats
            // and order are left to validate.
            const std::optional<Step> step = stepByName(item.toString());
            if (!step || stepRank(*step) < 0)
                return refuse(key,
                    QCoreApplication::translate(
                        "job", ": %1 is no step of a job, which programs chips: use %2.")
                        .arg(jsonText(item), stepListText()));
            job.steps.push_back(*step);
        }
        return true;
    }
    bool ports(Job& job)
    {
        const QString key = QStringLiteral("ports");
        const auto found = value(key);
        if (!found)
            return false;
        // toArray of anything other than an array is empty. The isArray test below still names the
        // actual value in the message. Too many ports and repeated ports are left to validate.
        const QJsonArray list = found->toArray();
        if (!found->isArray() || list.isEmpty())
            return refuse(key,
                QCoreApplication::translate("job", " is %1: list the ports, 1 to %2 of them.")
                    .arg(jsonText(*found))
                    .arg(kMaxPorts));
        for (const QJsonValue& item : list) {
            if (!item.isString() || item.toString().isEmpty())
                return refuse(key,
                    QCoreApplication::translate("job",
                        ": %1 is no port name: use COM1..COM18, a device path or "
                        "sim.")
                        .arg(jsonText(item)));
            job.ports << item.toString();
        }
        return true;
    }
    bool serial(Job& job)
    {
        const QString key = QStringLiteral("serial");
        const auto found = value(key, true);
        if (!found)
            return true;
        if (!found->isObject())
            return refuse(key,
                QCoreApplication::translate(
                    "job", " is %1: give an object with \"file\" and \"address\".")
                    .arg(jsonText(*found)));
        const QJsonObject serial = found->toObject();
        // part gives an undefined value for a sub-key that is absent. refusePart names the sub-key
        // inside the "serial" message, along with its value.
        auto part = [&](const char* name) { return serial.value(QLatin1String(name)); };
        auto refusePart = [&](const char* name, const QString& why) {
            return refuse(key,
                QStringLiteral(": \"%1\" is %2: %3")
                    .arg(QLatin1String(name), jsonText(part(name)), why));
        };
        JobSerial result;
        result.file = part("file").toString();
        result.database = part("database").toString();
        result.series = part("series").toString();
        // Any "database" sub-key, even null, takes this path. A null or non-string value converts
        // to an empty text and is refused as no URL.
        if (!part("database").isUndefined()) {
            if (!isDatabaseUrl(result.database))
                return refusePart("database",
                    QCoreApplication::translate(
                        "job", "give a PostgreSQL URL (postgresql://user@host/database)."));
            // The mere presence of "file" is refused here, even when it is empty, because the two
            // sources exclude each other.
            if (!part("file").isUndefined())
                return refusePart("file",
                    QCoreApplication::translate(
                        "job", "the numbers come from \"file\" or from \"database\", not both."));
            if (result.series.isEmpty())
                return refusePart("series",
                    QCoreApplication::translate("job", "give the name of the database's series."));
            // start may be left out or null. Given, it must be a whole number of 0 or more.
            if (!part("start").isUndefined() && !part("start").isNull()) {
                result.start = wholeNumber(part("start"));
                if (!result.start || *result.start < 0)
                    return refusePart("start",
                        QCoreApplication::translate(
                            "job", "give the series' first number, a whole number from 0."));
            }
        } else if (result.file.isEmpty())
            return refusePart(
                "file", QCoreApplication::translate("job", "give the serial-number file's name."));
        // The address must be a string, so a JSON number such as 2046 is refused. parseAddressText
        // also accepts a leading 0x, as in "0x7FE".
        const std::optional<int> address = part("address").isString()
            ? parseAddressText(part("address").toString())
            : std::nullopt;
        if (!address)
            return refusePart("address",
                QCoreApplication::translate(
                    "job", "give the address in hex, as the hex view shows it (07FE)."));
        result.placement.address = *address;
        // When bytes, order or overwrite are left out or null, the placement keeps its own
        // default.
        if (!part("bytes").isUndefined() && !part("bytes").isNull()) {
            const std::optional<qint64> bytes = wholeNumber(part("bytes"));
            if (!bytes || *bytes < 1 || *bytes > 4)
                return refusePart("bytes", QCoreApplication::translate("job", "use 1, 2, 3 or 4."));
            result.placement.bytes = int(*bytes);
        }
        if (!part("order").isUndefined() && !part("order").isNull()) {
            // Comparison is exact: "Big" or a non-string value is refused.
            const QString order = part("order").toString();
            if (order != QLatin1String("little") && order != QLatin1String("big"))
                return refusePart(
                    "order", QCoreApplication::translate("job", "use little or big."));
            result.placement.order
                = order == QLatin1String("big") ? ByteOrder::Big : ByteOrder::Little;
        }
        if (!part("overwrite").isUndefined() && !part("overwrite").isNull()) {
            if (!part("overwrite").isBool())
                return refusePart(
                    "overwrite", QCoreApplication::translate("job", "use true or false."));
            result.placement.overwrite = part("overwrite").toBool();
        }
        // Whether the placement fits the chip is checked afterwards, by validate.
        job.serial = result;
        return true;
    }
    bool log(Job& job)
    {
        const QString key = QStringLiteral("log");
        const auto found = value(key, true);
        if (!found)
            return true;
        // When present, the log must be a non-empty string. An empty log would mean no log, and
        // that is expressed by leaving the key out.
        if (!found->isString() || found->toString().isEmpty())
            return refuse(key,
                QCoreApplication::translate(
                    "job", " is %1: give the log file's name, or leave the key out.")
                    .arg(jsonText(*found)));
        job.log = found->toString();
        return true;
    }
    bool alert(Job& job)
    {
        const QString key = QStringLiteral("alert");
        const auto found = value(key, true);
        if (!found)
            return true;
        if (!found->isBool())
            return refuse(key,
                QCoreApplication::translate("job", " is %1: use true or false.")
                    .arg(jsonText(*found)));
        job.alert = found->toBool();
        return true;
    }

    const QJsonObject& m_object;
    QString m_shownFile;
    QString m_error;
};

} // namespace

// Repeats the reader's rules for fields a caller may have set directly, such as the chip index, an
// empty image, or an upper-case digest, and adds the rules that span keys. It returns an empty
// status when every rule holds.
Status validate(const Job& job, const QString& shownFile)
{
    auto refuse = [&shownFile](const char* key, const QString& why) -> Status {
        return failure(
            printable(QStringLiteral("%1: \"%2\"%3").arg(shownFile, QLatin1String(key), why)));
    };
    // An index that chipAt does not know is refused, and the message shows the index itself.
    const ChipInfo* chip = chipAt(job.chip);
    if (!chip)
        return refuse("chip",
            QCoreApplication::translate("job", " is %1: use AT89C1051, AT89C2051 or AT89C4051.")
                .arg(job.chip));
    if (job.image.isEmpty())
        return refuse("image",
            QCoreApplication::translate("job", " is %1: give %2.")
                .arg(jsonText(QJsonValue(job.image)),
                    QCoreApplication::translate("job", "the image file's name")));
    if (!isSha256Text(QString::fromLatin1(job.imageSha256)))
        return refuse("image_sha256",
            QCoreApplication::translate("job",
                " is %1: give the image file's SHA-256, 64 hex digits as "
                "sha256sum prints them.")
                .arg(jsonText(QJsonValue(QString::fromLatin1(job.imageSha256)))));
    if (job.steps.empty())
        return refuse("steps",
            QCoreApplication::translate("job", " is %1: list the steps, one or more of %2.")
                .arg(QStringLiteral("[]"), stepListText()));
    for (std::size_t i = 0; i < job.steps.size(); ++i) {
        const Step step = job.steps[i];
        const QString name = jsonText(QJsonValue(QLatin1String(stepLogName(step))));
        if (stepRank(step) < 0)
            return refuse("steps",
                QCoreApplication::translate(
                    "job", ": %1 is no step of a job, which programs chips: use %2.")
                    .arg(name, stepListText()));
        // Looks for the same step among those before it. Example: erase, erase is refused at the
        // second erase.
        if (std::find(job.steps.begin(), job.steps.begin() + qsizetype(i), step)
            != job.steps.begin() + qsizetype(i))
            return refuse("steps",
                QCoreApplication::translate("job", ": %1 is given twice; give each step once.")
                    .arg(name));
        // Each step must rank no lower than the one before it. Together with the repeat check, the
        // list then follows kSteps strictly. Example: verify then program is refused at program.
        if (i > 0 && stepRank(job.steps[i - 1]) > stepRank(step))
            return refuse("steps",
                QCoreApplication::translate(
                    "job", ": %1 comes after \"%2\"; steps go in the order %3.")
                    .arg(name, QLatin1String(stepLogName(job.steps[i - 1])), stepListText()));
    }
    // Several steps run as the automatic sequence, which is built around programming; a step
    // alone runs as its own command.
    if (job.steps.size() > 1 && !job.has(Step::Program))
        return refuse("steps",
            QCoreApplication::translate("job",
                " holds %1 but not program: several steps run around program. "
                "Add program, or give one step alone.")
                .arg(stepsText(job.steps)));
    if (job.ports.isEmpty())
        return refuse("ports",
            QCoreApplication::translate("job", " is %1: list the ports, 1 to %2 of them.")
                .arg(QStringLiteral("[]"))
                .arg(kMaxPorts));
    // At most kMaxPorts entries are allowed; example: 17 ports are refused.
    if (job.ports.size() > kMaxPorts)
        return refuse("ports",
            QCoreApplication::translate("job", " holds %1 ports: a job runs at most %2 at once.")
                .arg(job.ports.size())
                .arg(kMaxPorts));
    for (qsizetype i = 0; i < job.ports.size(); ++i) {
        const QString name = jsonText(QJsonValue(job.ports[i]));
        if (job.ports[i].isEmpty())
            return refuse("ports",
                QCoreApplication::translate("job",
                    ": %1 is no port name: use COM1..COM18, a device path or "
                    "sim.")
                    .arg(name));
        // indexOf finds the first occurrence, so an earlier index means a repeat. The comparison
        // is exact, so "COM1" and "com1" count as two ports.
        if (job.ports.indexOf(job.ports[i]) < i)
            return refuse("ports",
                QCoreApplication::translate("job", ": %1 is given twice; give each port once.")
                    .arg(name));
    }
    if (job.serial) {
        // The placement's own check against the chip's size supplies the reason, which is appended
        // after the key.
        if (const Status fits = job.serial->placement.check(*chip); !fits)
            return refuse("serial", QStringLiteral(": ") + fits.error());
        // Serial numbers are written only while programming, so a serial section needs the program
        // step.
        if (!job.has(Step::Program))
            return refuse("serial",
                QCoreApplication::translate("job",
                    ": serial numbers go into the chips being programmed, and "
                    "\"steps\" holds no program."));
    }
    return {};
}

Result<Job> readJob(const NativePath& path)
{
    const QString shown = printable(path.shown());
    const Result<FileRead, FileProblem> read = readRegularFile(path, kMaxJobFileSize);
    if (!read)
        return failure(oneLine(openFailedText().arg(shown, fileProblemText(read.error()))));
    // Bytes beyond the limit mean this is no job. The message reports the size that the read gave.
    if (read->bytes.size() > kMaxJobFileSize)
        return failure(QCoreApplication::translate(
            "job", "%1: %2 bytes are too many for a job file; this is no job.")
                           .arg(shown)
                           .arg(read->size));
    return parseJob(read->bytes, shown);
}

Result<Job> parseJob(const QByteArray& text, const QString& shownFile)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // The offset in the message is counted in bytes of the raw text.
    if (error.error != QJsonParseError::NoError)
        return failure(QCoreApplication::translate(
            "job", "%1: this is no job file: its JSON does not read (%2 at byte %3).")
                           .arg(shownFile, error.errorString())
                           .arg(error.offset));
    // Valid JSON whose top level is an array or a scalar is refused.
    if (!document.isObject())
        return failure(QCoreApplication::translate(
            "job", "%1: this is no job file: its JSON is not an object of keys.")
                           .arg(shownFile));
    const QJsonObject object = document.object();
    return JobReader(object, shownFile).read();
}

QByteArray jobText(const Job& job)
{
    // Quoting goes through jsonText, so names holding quotes or backslashes are escaped as JSON
    // escapes them.
    auto quoted = [](const QString& text) { return jsonText(QJsonValue(text)); };
    auto list = [&](const QStringList& items) {
        QStringList texts;
        for (const QString& item : items)
            texts << quoted(item);
        return QStringLiteral("[") + texts.join(QStringLiteral(", ")) + QStringLiteral("]");
    };
    const QStringList steps = stepNames(job.steps);
    // Keys come in a fixed order, one per line. chipAt(job.chip) is dereferenced without a check,
    // so the chip index must be one that validate accepts.
    QStringList lines {
        QStringLiteral("\"format\": ") + quoted(QLatin1String(kFormat)),
        QStringLiteral("\"version\": %1").arg(kVersion),
        QStringLiteral("\"chip\": ") + quoted(QLatin1String(chipAt(job.chip)->name)),
        QStringLiteral("\"image\": ") + quoted(job.image),
        QStringLiteral("\"image_sha256\": ") + quoted(QString::fromLatin1(job.imageSha256)),
        QStringLiteral("\"steps\": ") + list(steps),
        QStringLiteral("\"ports\": ") + list(job.ports),
    };
    if (job.serial) {
        const SerialPlacement& placement = job.serial->placement;
        // A non-empty database takes the place of the file, so the file name is not written.
        QString source = QStringLiteral("\"file\": ") + quoted(job.serial->file);
        if (!job.serial->database.isEmpty()) {
            source = QStringLiteral("\"database\": %1, \"series\": %2")
                         .arg(quoted(job.serial->database), quoted(job.serial->series));
            // start is written only when it is set. It matters only to a series that is new.
            if (job.serial->start)
                source += QStringLiteral(", \"start\": %1").arg(*job.serial->start);
        }
        // The address goes through addressText, so it reads back through parseAddressText.
        // Example: 0x7FE is written as "07FE".
        lines << QStringLiteral("\"serial\": {%1, \"address\": %2, \"bytes\": %3, "
                                "\"order\": %4}")
                     .arg(source, quoted(addressText(std::uint64_t(placement.address))))
                     .arg(placement.bytes)
                     .arg(quoted(placement.order == ByteOrder::Big ? QStringLiteral("big")
                                                                   : QStringLiteral("little")));
        // Only when asked for: a job that never wrote over firmware stays as it was.
        if (placement.overwrite)
            lines.back().insert(lines.back().size() - 1, QStringLiteral(", \"overwrite\": true"));
    }
    // An empty log is left out, which the reader takes to mean no log.
    if (!job.log.isEmpty())
        lines << QStringLiteral("\"log\": ") + quoted(job.log);
    lines << QStringLiteral("\"alert\": ") + QLatin1String(job.alert ? "true" : "false");
    // Keys kept from reading follow the known keys, in the object's own iteration order. Each
    // value is written in its compact JSON form.
    for (auto it = job.otherKeys.begin(); it != job.otherKeys.end(); ++it)
        lines << quoted(it.key()) + QStringLiteral(": ") + jsonText(it.value());
    // Four-space indentation and a final newline, encoded as UTF-8.
    return (
        QStringLiteral("{\n    ") + lines.join(QStringLiteral(",\n    ")) + QStringLiteral("\n}\n"))
        .toUtf8();
}

Status saveJob(const NativePath& path, const Job& job)
{
    // The message names the target as shown to the user, with the reason for the failure.
    if (const FileStatus saved = saveFileAtomically(path, jobText(job)); !saved)
        return failure(oneLine(saveFailedText().arg(path.shown(), fileProblemText(saved.error()))));
    return {};
}

QString jobFilePath(const QString& jobFile, const QString& path)
{
    // An absolute path is used exactly as given.
    if (QDir::isAbsolutePath(path))
        return path;
    // A relative path is joined to the job file's folder, the text up to its last separator.
    // Example: "/w/a.at89job" and "img.hex" give "/w/img.hex". With no separator, slash is -1,
    // left(0) is empty, and the path is returned unchanged.
    qsizetype slash = jobFile.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    // On Windows a backslash also ends a folder name, and whichever separator comes last counts.
    slash = std::max(slash, jobFile.lastIndexOf(QLatin1Char('\\')));
#endif
    return jobFile.left(slash + 1) + path;
}

QString stepsText(const std::vector<Step>& steps)
{
    // Steps joined with spaces, for the message that names a step list lacking program.
    return stepNames(steps).join(QLatin1Char(' '));
}

} // namespace at89::job
