#include "jobcommands.h"

#include "commands.h"
#include "common/linetext.h"
#include "databasecommands.h"
#include "image/chips.h"
#include "image/digests.h"
#include "image/imagefiles.h"
#include "image/imagefit.h"
#include "job/jobfile.h"
#include "job/jobimage.h"
#include "job/jobsession.h"
#include "options.h"
#include "production/productionlog.h"
#include "production/serialnumberfile.h"
#include "terminal.h"

#include <QCoreApplication>
#include <QSettings>

using at89::common::NativePath;
using at89::common::oneLine;
using at89::common::printable;
using at89::common::Result;
using at89::common::Status;
using at89::image::addressText;
using at89::image::chipAt;
using at89::image::hexWordDigits;
using at89::image::ImageBuffer;
using at89::image::LoadedImage;
using at89::operations::Step;
using at89::production::ByteOrder;
using at89::production::ProductionLog;
using at89::production::SerialNumber;
using at89::production::SerialNumberFile;
using at89::production::SerialNumbers;
using at89::production::SerialPlacement;
using at89::session::SessionRequest;

namespace at89::cli {

namespace {

using namespace job;

// The options a job leaves to the command line; the job decides everything else.
// The station's name belongs to the machine, not to the job.
const QStringList kOptionsWithJob { QStringLiteral("job"), QStringLiteral("quiet"),
    QStringLiteral("lang"), QStringLiteral("json"), QStringLiteral("station"),
    QStringLiteral("trace") };

// A job read and checked as far as a run checks it before it touches a chip.
struct CheckedJob {
    Job job;
    QString shownFile; // the job file, as messages and the log name it
    SessionRequest request;
    std::vector<PortTarget> ports;
    SessionFiles files;
    QString imageFile; // as messages show it
    QString imageArgument; // as the tool takes a file's name
    QByteArray imageSha256;
    std::uint16_t imageChecksum = 0;
};

// Runs what, with the job file and its key in front of the line of an Exit it throws.
template <typename What> auto underKey(const QString& prefix, What what)
{
    try {
        return what();
    } catch (Exit& exit) {
        exit.message.prepend(prefix);
        throw;
    }
}

// The image the job names, read once: the bytes loaded are the bytes whose digest matched.
void loadImage(CheckedJob& checked, const QString& argument)
{
    const QString prefix = checked.shownFile + QStringLiteral(": \"image\": ");
    const NativePath path = NativePath::fromArgument(argument);
    const Result<ImageFileBytes> read = readImageFileBytes(path);
    if (!read)
        throw Exit { kUsage, prefix + read.error() };
    const QByteArray& expected = checked.job.imageSha256;
    if (read->digests.sha256 != expected)
        throw Exit { kUsage,
            QCoreApplication::translate("cli",
                "%1: \"image_sha256\": the image \"%2\" changed since the job was "
                "saved: its SHA-256 is %3, the job's is %4. Nothing was sent; save the "
                "job again to program the new image.")
                .arg(checked.shownFile, printable(path.shown()), read->digests.sha256Text(),
                    QString::fromLatin1(expected)) };
    ImageBuffer image {};
    const Result<LoadedImage> loaded = imageFromBytes(read->bytes, kindOf(argument), image);
    if (!loaded)
        throw Exit { kUsage, prefix + oneLine(loaded.error()) };
    const LoadedImage& result = *loaded;
    // Data past the chip is refused outright: a job programs the file its digest names, whole.
    const QString damagedRefusal = checked.job.has(Step::Program)
        ? QCoreApplication::translate(
            "cli", "Nothing was programmed; mend the file and save the job again.")
        : QString();
    underKey(prefix,
        [&] { checkImageForChip(result, path, *chipAt(checked.job.chip), false, damagedRefusal); });
    checked.request.image = image;
    checked.request.fileDigests = read->digests;
    checked.imageArgument = argument;
    checked.imageFile = path.shown();
    checked.imageSha256 = read->digests.sha256;
    checked.imageChecksum = image::imageChecksum(image);
}

CheckedJob checkedJob(const Invocation& call)
{
    for (const QString& option : call.parser.optionNames())
        if (!kOptionsWithJob.contains(option))
            throw Exit { kUsage,
                QCoreApplication::translate("cli",
                    "--%1 does not go with --job: the job decides the chip, the "
                    "image, the steps, the ports, the serial numbers and the log. "
                    "--job goes with --json, --quiet, --trace and --lang.")
                    .arg(option) };
    const QString jobArgument = call.parser.value(QStringLiteral("job"));
    const Result<Job> read = readJob(NativePath::fromArgument(jobArgument));
    if (!read)
        throw Exit { kUsage, read.error() };

    CheckedJob checked;
    checked.job = *read;
    const Job& job = checked.job;
    checked.shownFile = printable(NativePath::fromArgument(jobArgument).shown());
    const QString prefix = checked.shownFile + QStringLiteral(": ");
    auto keyPrefix
        = [&prefix](const char* key) { return prefix + QStringLiteral("\"%1\": ").arg(key); };

    const auto store = openSettings(call.settings);
    checked.ports = underKey(
        keyPrefix("ports"), [&] { return resolvePorts(job.ports, true, store.get(), true); });

    SessionRequest& request = checked.request;
    setSessionOperation(job, request);
    request.chip = job.chip;
    request.switches = call.switches;
    request.job = NativePath::fromArgument(jobArgument).shown();
    const QString image = jobFilePath(jobArgument, job.image);
    loadImage(checked, image);
    const bool usesImage = job.has(Step::Program) || job.has(Step::Verify);
    if (usesImage)
        request.imageFile = checked.imageFile;

    checked.files.station = call.parser.value(QStringLiteral("station"));
    if (job.serial) {
        request.serial = job.serial->placement;
        checked.files.serialPrefix = keyPrefix("serial");
        if (!job.serial->database.isEmpty()) {
            checked.files.serialDb = job.serial->database;
            checked.files.serialSeries = job.serial->series;
            if (job.serial->start)
                checked.files.serialStart = QString::number(*job.serial->start);
        } else {
            checked.files.serialFile = jobFilePath(jobArgument, job.serial->file);
        }
    }
    if (isDatabaseUrl(job.log)) {
        checked.files.logDb = job.log;
        checked.files.logPrefix = keyPrefix("log");
    } else if (!job.log.isEmpty()) {
        checked.files.log = jobFilePath(jobArgument, job.log);
        checked.files.logPrefix = keyPrefix("log");
    }
    // --trace, given to debug a box, wins over the job's own.
    if (call.parser.isSet(QStringLiteral("trace")))
        checked.files.trace = call.parser.value(QStringLiteral("trace"));
    else if (!job.trace.isEmpty()) {
        checked.files.trace
            = job.trace == QLatin1String("-") ? job.trace : jobFilePath(jobArgument, job.trace);
        checked.files.tracePrefix = keyPrefix("trace");
    }
    production::FileRoles roles = jobFileRoles(job, jobArgument);
    if (call.parser.isSet(QStringLiteral("trace")) && checked.files.trace != QLatin1String("-"))
        roles.addTrace(QStringLiteral("--trace"), checked.files.trace);
    refuseOneFileInTwo(roles,
        prefix + QCoreApplication::translate("cli", "%1 (\"%2\") and %3 (\"%4\") are one file"));
    checked.files.alert = job.alert;
    return checked;
}

// The serial numbers a run would take, one a port, as the file stands: the numbers given back
// first, smallest first, then new ones. Throws Exit as the run would stop.
QList<SerialNumber> nextSerialNumbers(const CheckedJob& checked)
{
    const QString& prefix = checked.files.serialPrefix;
    const Result<SerialNumbers> numbers = checked.files.serialDb.isEmpty()
        ? SerialNumberFile(NativePath::fromArgument(checked.files.serialFile)).read()
        : Result<SerialNumbers>(seriesNumbers(checked.files));
    if (!numbers)
        throw Exit { kUsage, prefix + numbers.error() };
    QList<SerialNumber> taken;
    SerialNumber next = numbers->next;
    for (std::size_t i = 0; i < checked.ports.size(); ++i) {
        const SerialNumber number = i < numbers->givenBack.size() ? numbers->givenBack[i] : next++;
        if (const Status fits = checked.request.serial->checkNumber(number); !fits)
            throw Exit { kUsage, prefix + fits.error() };
        taken << number;
    }
    return taken;
}

} // namespace

int runJob(const Invocation& call)
{
    CheckedJob checked = checkedJob(call);
    return runSession(std::move(checked.request), std::move(checked.ports), checked.files,
        call.parser, checked.imageArgument);
}

int checkJob(const Invocation& call)
{
    // A script's reader would take the text for JSON Lines that never came.
    if (call.parser.isSet(QStringLiteral("json")))
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "check says what a run would do in plain text: --json goes with run.") };
    const CheckedJob checked = checkedJob(call);
    const Job& job = checked.job;
    QStringList lines;
    lines << QCoreApplication::translate(
        "cli", "Job \"%1\" reads; a run would do this (nothing was sent):")
                 .arg(checked.shownFile);
    lines << QCoreApplication::translate("cli", "Chip:   %1")
                 .arg(QLatin1String(chipAt(job.chip)->name));
    lines << QCoreApplication::translate(
        "cli", "Image:  %1, SHA-256 %2 as the job says, checksum %3")
                 .arg(printable(checked.imageFile), QString::fromLatin1(checked.imageSha256),
                     QString::fromLatin1(hexWordDigits(checked.imageChecksum)));
    lines << QCoreApplication::translate("cli", "Steps:  %1").arg(stepsText(job.steps));
    QStringList ports;
    for (const PortTarget& port : checked.ports)
        ports << (!port.unreadable.isEmpty() ? QCoreApplication::translate(
                      "cli", "%1 (its [Ports] entry does not read: it would fail)")
                                                   .arg(port.label)
                : port.label == port.device
                ? port.label
                : QStringLiteral("%1 (%2)").arg(port.label, port.device));
    lines << QCoreApplication::translate("cli", "Ports:  %1")
                 .arg(printable(ports.join(QStringLiteral(", "))));
    if (job.serial) {
        QStringList numbers;
        for (const SerialNumber number : nextSerialNumbers(checked))
            numbers << QString::number(number);
        const SerialPlacement& placement = job.serial->placement;
        const QString source = checked.files.serialDb.isEmpty()
            ? QStringLiteral("\"%1\"").arg(
                printable(NativePath::fromArgument(checked.files.serialFile).shown()))
            : QCoreApplication::translate("cli", "the series \"%1\" in the %2")
                  .arg(printable(checked.files.serialSeries),
                      databaseUri(checked.files.serialDb, {}).shown());
        lines << (placement.order == ByteOrder::Big
                ? QCoreApplication::translate(
                    "cli", "Serial: %1 from %2, %3 at %4, most significant first")
                : QCoreApplication::translate(
                    "cli", "Serial: %1 from %2, %3 at %4, least significant first"))
                     .arg(numbers.join(QStringLiteral(", ")), source,
                         placement.bytes == 1
                             ? QCoreApplication::translate("cli", "1 byte")
                             : QCoreApplication::translate("cli", "%1 bytes").arg(placement.bytes),
                         addressText(std::uint64_t(placement.address)));
    } else
        lines << QCoreApplication::translate("cli", "Serial: none");
    if (!checked.files.logDb.isEmpty())
        lines << QCoreApplication::translate("cli", "Log:    the %1")
                     .arg(databaseUri(checked.files.logDb, checked.files.logPrefix).shown());
    else if (!checked.files.log.isEmpty()) {
        const NativePath log = NativePath::fromArgument(checked.files.log);
        const Result<bool> isNew = ProductionLog::check(log);
        if (!isNew)
            throw Exit { kUsage, checked.files.logPrefix + isNew.error() };
        lines << (*isNew ? QCoreApplication::translate("cli", "Log:    \"%1\", a new log")
                         : QCoreApplication::translate("cli", "Log:    \"%1\", appended to"))
                     .arg(printable(log.shown()));
    } else
        lines << QCoreApplication::translate("cli", "Log:    none");
    lines << (job.alert ? QCoreApplication::translate(
                  "cli", "Alert:  on (the terminal's bell rings when a chip does not succeed)")
                        : QCoreApplication::translate("cli", "Alert:  off"));
    for (const QString& line : lines)
        printOut(line);
    return kSuccess;
}

} // namespace at89::cli
