/*
 * Carries out a job file's run and check commands. checkedJob refuses any option the job itself
 * decides, reads the job, and hands it with the station, the settings and the test switches to
 * run::prepareJobRun. It turns every refusal into an Exit worded with the job file and the key at
 * fault. runJob passes the prepared run to runSession with prefixes for the serial and log keys.
 * checkJob prints what a run would do, previewing the serial numbers and checking the log without
 * programming anything. Notes the core raises while preparing go to standard error through
 * printNote.
 */
#include "jobcommands.h"

#include "commands.h"
#include "common/linetext.h"
#include "databasecommands.h"
#include "image/chips.h"
#include "image/digests.h"
#include "image/imagefiles.h"
#include "image/imagefit.h"
#include "job/jobfile.h"
#include "options.h"
#include "production/productionlog.h"
#include "run/preparedrun.h"
#include "terminal.h"

#include <QCoreApplication>
#include <QSettings>

using at89::common::NativePath;
using at89::common::oneLine;
using at89::common::printable;
using at89::common::Result;
using at89::image::addressText;
using at89::image::chipAt;
using at89::image::hexWordDigits;
using at89::production::ByteOrder;
using at89::production::ProductionLog;
using at89::production::SerialNumber;
using at89::production::SerialPlacement;
using at89::run::RunRefusal;

namespace at89::cli {

namespace {

using namespace job;

// The options a job leaves to the command line; the job decides everything else.
// The station's name belongs to the machine, not to the job.
const QStringList kOptionsWithJob { QStringLiteral("job"), QStringLiteral("quiet"),
    QStringLiteral("lang"), QStringLiteral("json"), QStringLiteral("station") };

// A job read and prepared as a run prepares it before it touches a chip.
struct CheckedJob {
    Job job;
    QString shownFile; // the job file, as messages and the log name it
    // Filled by prepareJobRun; runJob moves it into runSession.
    run::PreparedRun prepared;
};

// What the tool notes on the way, on standard error.
void printNote(const run::RunNote& note)
{
    // A damaged-image note is printed on one line as it stands. Every other note gets the tool's
    // name in front.
    if (note.kind == run::RunNote::ImageDamaged)
        printErr(oneLine(note.text));
    else
        printErr(QStringLiteral("at89c2051-cli: ") + note.text);
}

// For example, file "a.json" and key "log" give: a.json: "log": followed by the message.
QString keyPrefix(const QString& shownFile, const QString& key)
{
    return shownFile + QStringLiteral(": \"%1\": ").arg(key);
}

// The core's refusal as the tool words it: the job file and its key in front.
[[noreturn]] void refuse(const RunRefusal& refused, const Job& job, const QString& shownFile)
{
    // Only the refusals tied to a key use this prefix. ImageChanged, FileInTwoRoles and JobRule
    // word their own message.
    const QString prefix = keyPrefix(shownFile, refused.key);
    switch (refused.reason) {
    case RunRefusal::ImageChanged:
        // Both digests are printed so the reader can see the image on disk no longer matches the
        // one the job was saved with.
        throw Exit { refused.status,
            QCoreApplication::translate("cli",
                "%1: \"image_sha256\": the image \"%2\" changed since the job was "
                "saved: its SHA-256 is %3, the job's is %4. Nothing was sent; save the "
                "job again to program the new image.")
                .arg(shownFile, printable(refused.file), QString::fromLatin1(refused.foundSha256),
                    QString::fromLatin1(job.imageSha256)) };
    case RunRefusal::ImageUnloadable:
        throw Exit { refused.status, prefix + oneLine(refused.message) };
    case RunRefusal::DamagedImage:
        throw Exit { refused.status,
            prefix + oneLine(refused.message) + QLatin1Char(' ')
                + QCoreApplication::translate(
                    "cli", "Nothing was programmed; mend the file and save the job again.") };
    case RunRefusal::FileInTwoRoles:
        // The clash message names both roles and their file, with the job file in front instead of
        // a key.
        refuseClash(*refused.clash,
            shownFile + QStringLiteral(": ")
                + QCoreApplication::translate("cli", "%1 (\"%2\") and %3 (\"%4\") are one file"));
    case RunRefusal::JobRule:
        // A job rule's message is used as it stands, with no prefix.
        throw Exit { refused.status, refused.message };
    case RunRefusal::SerialOverFirmware:
        throw Exit { refused.status,
            prefix + refused.message + QLatin1Char(' ')
                + QCoreApplication::translate("cli",
                    "Nothing was programmed; set \"overwrite\": true in \"serial\" to write the "
                    "number over it.") };
    // These reasons, and any reason not listed, end at the prefixed message after the switch.
    case RunRefusal::Ports:
    case RunRefusal::ImageUnreadable:
    case RunRefusal::ImageDoesNotFit:
    case RunRefusal::Log:
    case RunRefusal::Serial:
        break;
    }
    throw Exit { refused.status, prefix + refused.message };
}

CheckedJob checkedJob(const Invocation& call)
{
    // Every option set on the command line must be in kOptionsWithJob. For example, --port given
    // with --job is refused with a message naming --port.
    for (const QString& option : call.parser.optionNames())
        if (!kOptionsWithJob.contains(option))
            throw Exit { kUsage,
                QCoreApplication::translate("cli",
                    "--%1 does not go with --job: the job decides the chip, the "
                    "image, the steps, the ports, the serial numbers and the log. "
                    "--job goes with --json, --quiet and --lang.")
                    .arg(option) };
    const QString jobArgument = call.parser.value(QStringLiteral("job"));
    const Result<Job> read = readJob(NativePath::fromArgument(jobArgument));
    if (!read)
        throw Exit { kUsage, read.error() };

    CheckedJob checked;
    checked.job = *read;
    // The printable form of the job file's path; every message and the log use this form.
    checked.shownFile = printable(NativePath::fromArgument(jobArgument).shown());
    run::JobRunContext context;
    context.jobFile = jobArgument;
    context.shownJob = checked.shownFile;
    context.settings = &call.settings;
    context.switches = call.switches;
    // The station comes from the command line, because it belongs to the machine rather than to
    // the job.
    context.station = call.parser.value(QStringLiteral("station"));
    context.note = printNote;
    auto prepared = run::prepareJobRun(checked.job, context);
    // refuse throws, so past this point the result holds a prepared run.
    if (!prepared)
        refuse(prepared.error(), checked.job, checked.shownFile);
    checked.prepared = std::move(prepared).value();
    return checked;
}

} // namespace

int runJob(const Invocation& call)
{
    // checkedJob throws on any problem, so a session starts only from a fully prepared run.
    CheckedJob checked = checkedJob(call);
    SessionWording wording;
    wording.alert = checked.job.alert;
    // A prefix is set only when the job has that key; otherwise it stays empty.
    if (checked.job.serial)
        wording.serialPrefix = keyPrefix(checked.shownFile, QStringLiteral("serial"));
    if (!checked.job.log.isEmpty())
        wording.logPrefix = keyPrefix(checked.shownFile, QStringLiteral("log"));
    return runSession(std::move(checked.prepared), wording, call.parser);
}

int checkJob(const Invocation& call)
{
    // A script's reader would take the text for JSON Lines that never came.
    if (call.parser.isSet(QStringLiteral("json")))
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "check says what a run would do in plain text: --json goes with run.") };
    // Uses the same preparation as run, so check refuses whatever run would refuse before it
    // prints anything.
    const CheckedJob checked = checkedJob(call);
    const Job& job = checked.job;
    const run::PreparedRun& prepared = checked.prepared;
    const run::RunFiles& files = prepared.files;
    QStringList lines;
    lines << QCoreApplication::translate(
        "cli", "Job \"%1\" reads; a run would do this (nothing was sent):")
                 .arg(checked.shownFile);
    lines << QCoreApplication::translate("cli", "Chip:   %1")
                 .arg(QLatin1String(chipAt(job.chip)->name));
    lines << QCoreApplication::translate(
        "cli", "Image:  %1, SHA-256 %2 as the job says, checksum %3")
                 .arg(printable(prepared.imageFile), QString::fromLatin1(prepared.imageSha256),
                     QString::fromLatin1(hexWordDigits(prepared.imageChecksum)));
    lines << QCoreApplication::translate("cli", "Steps:  %1").arg(stepsText(job.steps));
    QStringList ports;
    // An unreadable [Ports] entry is flagged as failing. A label equal to its device is shown
    // once; otherwise it is shown as "label (device)".
    for (const PortTarget& port : prepared.ports)
        ports << (!port.unreadable.isEmpty() ? QCoreApplication::translate(
                      "cli", "%1 (its [Ports] entry does not read: it would fail)")
                                                   .arg(port.label)
                : port.label == port.device
                ? port.label
                : QStringLiteral("%1 (%2)").arg(port.label, port.device));
    lines << QCoreApplication::translate("cli", "Ports:  %1")
                 .arg(printable(ports.join(QStringLiteral(", "))));
    if (job.serial) {
        // The numbers a run would take. Their refusal is worded the same way as a run's.
        const auto taken = run::previewSerialNumbers(prepared);
        if (!taken)
            refuse(taken.error(), job, checked.shownFile);
        QStringList numbers;
        for (const SerialNumber number : *taken)
            numbers << QString::number(number);
        const SerialPlacement& placement = job.serial->placement;
        // The source is the serial file's name when no serial database is set; otherwise it is the
        // series and its database.
        const QString source = files.serialDb.isEmpty()
            ? QStringLiteral("\"%1\"").arg(
                printable(NativePath::fromArgument(files.serialFile).shown()))
            : QCoreApplication::translate("cli", "the series \"%1\" in the %2")
                  .arg(printable(files.serialSeries), databaseUri(files.serialDb, {}).shown());
        // The byte order picks one of two whole sentences so each can be translated. The width
        // reads "1 byte" for one byte and, for example, "2 bytes" for two.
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
    const QString logPrefix = keyPrefix(checked.shownFile, QStringLiteral("log"));
    if (!files.logDb.isEmpty())
        lines << QCoreApplication::translate("cli", "Log:    the %1")
                     .arg(databaseUri(files.logDb, logPrefix).shown());
    else if (!files.log.isEmpty()) {
        const NativePath log = NativePath::fromArgument(files.log);
        // True means the log would be created, false that it would be appended to. An unusable log
        // file becomes a usage exit with the log key in front.
        const Result<bool> isNew = ProductionLog::check(log);
        if (!isNew)
            throw Exit { kUsage, logPrefix + isNew.error() };
        lines << (*isNew ? QCoreApplication::translate("cli", "Log:    \"%1\", a new log")
                         : QCoreApplication::translate("cli", "Log:    \"%1\", appended to"))
                     .arg(printable(log.shown()));
    } else
        lines << QCoreApplication::translate("cli", "Log:    none");
    lines << (job.alert ? QCoreApplication::translate(
                  "cli", "Alert:  on (the terminal's bell rings when a chip does not succeed)")
                        : QCoreApplication::translate("cli", "Alert:  off"));
    // The lines are printed only after every check above has passed, so a refusal never leaves a
    // partial report.
    for (const QString& line : lines)
        printOut(line);
    return kSuccess;
}

} // namespace at89::cli
