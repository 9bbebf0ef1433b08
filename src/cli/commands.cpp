/*
 * Carries out the tool's commands. runCommand finds the row of commands() whose name matches the
 * first positional argument, checks the argument count, a choice value and the --job rule, then
 * calls the row's function with an Invocation. Chip commands turn the options into a
 * SessionRequest and a run::PreparedRun and hand them to runSession. runSession opens the log and
 * serial sinks, prepares the ProductionSession and reports it as JSON Lines, as one port's lines,
 * or as a live board for several ports. Refusals are thrown as Exit with a status and a message.
 */
#include "commands.h"

#include "databasecommands.h"
#include "serialfilecommands.h"

#include "common/linetext.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/digests.h"
#include "image/imagebuffer.h"
#include "jobcommands.h"
#include "jsonreport.h"
#include "options.h"
#include "ports/portlisting.h"
#include "ports/portmap.h"
#include "ports/serialdevices.h"
#include "ports/systemserialdevices.h"
#include "settings/settingsstore.h"
#include "terminal.h"
#include "terminalbar.h"

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <memory>

using at89::common::NativePath;
using at89::common::printable;
using at89::i18n::Message;
using at89::image::chipAt;
using at89::image::ChipInfo;
using at89::image::digestLines;
using at89::image::Digests;
using at89::image::hexViewText;
using at89::image::hexWordDigits;
using at89::image::ImageBuffer;
using at89::image::imageChecksum;
using at89::image::imageDigests;
using at89::image::ImageKind;
using at89::operations::Operation;
using at89::operations::operationLogName;
using at89::operations::Step;
using at89::operations::stepLogName;
using at89::ports::DeviceLine;
using at89::ports::formatPortListing;
using at89::ports::makePortListing;
using at89::ports::PortLine;
using at89::ports::PortListing;
using at89::ports::PortMap;
using at89::ports::SerialDevice;
using at89::ports::SystemSerialDevices;
using at89::session::PortFailure;
using at89::session::PortOutcome;
using at89::session::ProductionSession;
using at89::session::SessionRequest;
using at89::session::setReadTargets;
using at89::settings::SettingsStore;

namespace at89::cli {

namespace {

// Prints the hex view of a file, its digests and those of the image a chip would get, and the
// checksum last, so that `dump FILE | tail -n 1` gives it.
int runDump(const Invocation& call)
{
    ImageBuffer image {};
    const Digests file = loadFile(call.args[1], image);
    const ChipInfo* chip = chipAt(chosenChip(call.parser, call.settings));
    // The image digests are taken only when a chip is chosen, over that chip's flash size; with no
    // chip, only the file's own digests are reported.
    const std::optional<Digests> chipImage
        = chip ? std::optional(imageDigests(image, chip->flashSize)) : std::nullopt;
    const QString checksum = QString::fromLatin1(hexWordDigits(imageChecksum(image)));
    // With --json the whole dump is a single event line, and the chip is written as null when none
    // is chosen.
    if (call.parser.isSet(QStringLiteral("json"))) {
        JsonObject object = JsonObject::event("dump");
        object.addName("file", call.args[1])
            .add("file_checksum", checksum)
            .addDigests("file", file);
        if (chip)
            object.add("chip", chip->name);
        else
            object.addNull("chip");
        writeJsonLine(object.addDigests("image", chipImage));
        return kSuccess;
    }
    std::string view = hexViewText(image);
    // Every carriage return is removed, so that only line feeds break the view's lines on a
    // terminal or in a pipe.
    std::erase(view, '\r');
    writeOut(QByteArray::fromStdString(view));
    // An empty chip name goes along when no chip is chosen, matching the absent image digests.
    for (const QString& line : digestLines(file, chip ? chip->name : "", chipImage))
        printOut(line);
    printOut(msg(Message::CheckSum) + QLatin1Char(' ') + checksum);
    return kSuccess;
}

// Every port of the list and where it leads, then the serial devices the system has.
int runPorts(const Invocation& call)
{
    // The store is null when the settings cannot be opened; an empty PortMap is then listed with
    // the system's devices.
    const std::unique_ptr<QSettings> store = openSettings(call.settings);
    PortMap map;
    if (store) {
        warnAboutUnknownPortKeys(*store);
        map = PortMap::fromSettings(*store);
    }
    PortListing listing = makePortListing(map, SystemSerialDevices().devices());
    if (call.parser.isSet(QStringLiteral("json"))) {
        writeJsonLine(portsEvent(listing));
        return kSuccess;
    }
    // Only the text listing passes names, paths and descriptions through printable; the JSON event
    // carries them unchanged.
    for (PortLine& line : listing.ports)
        line.device = printable(line.device);
    for (DeviceLine& line : listing.devices) {
        SerialDevice& device = line.device;
        for (QString* text : { &device.path, &device.description, &device.manufacturer,
                 &device.serialNumber, &line.stableName })
            *text = printable(*text);
    }
    writeOut(formatPortListing(listing).toUtf8());
    return kSuccess;
}

// --json: the session's events as JSON Lines, the summary last.
int runWithJson(ProductionSession& session, const QString& imageArgument)
{
    JsonReport report(session.request(), session.ports());
    report.start(imageArgument);
    const std::vector<PortOutcome> outcomes = session.run(report);
    // The result starts from the status the stop left, and each port can only raise it. For
    // example, a stopped status of 0 with ports ending in 0 and 3 gives 3.
    int status = session.stoppedStatus();
    const bool several = session.ports().size() > 1;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        // Error lines name their port only when there are several ports.
        const QString label
            = several ? printable(session.ports()[i].label) + QStringLiteral(": ") : QString();
        for (const QString& error : outcomes[i].errors)
            printErr(QStringLiteral("at89c2051-cli: ") + label + error);
        status = std::max(status, outcomes[i].status);
    }
    // The summary line closes the output, and its return value is the command's status.
    return report.summary(outcomes, status);
}

// A chip command: its request checked whole, then the production session on its ports.
int runChipCommand(const Invocation& call)
{
    const QCommandLineParser& parser = call.parser;
    const QStringList& args = call.args;
    const Command& command = call.command;
    const SettingsStore& settingsStore = call.settings;
    const CliTestSwitches& switches = call.switches;
    if (parser.isSet(QStringLiteral("format")) && command.operation != Operation::Read)
        throw Exit { kUsage, QCoreApplication::translate("cli", "--format is for read only.") };
    // For read, saveFormat picks the output format from the options and the target file name; the
    // other operations carry Raw.
    const ImageKind readFormat
        = command.operation == Operation::Read ? saveFormat(parser, args[1]) : ImageKind::Raw;

    Settings settings = resolveSettings(parser, settingsStore);
    std::vector<PortTarget>& ports = settings.ports;

    SessionRequest job;
    job.operation = command.operation;
    // The choice maps as follows: "1" sets only lockBit1, "2" sets only lockBit2, and "all" sets
    // both. runCommand has already limited args[1] to these three values.
    if (command.operation == Operation::WriteLockBit) {
        job.lockBit1 = args[1] != QLatin1String("2");
        job.lockBit2 = args[1] != QLatin1String("1");
    }
    job.chip = settings.chip;
    job.noErase = parser.isSet(QStringLiteral("no-erase"));
    job.noBlankCheck = parser.isSet(QStringLiteral("no-blank-check"));
    job.noVerify = parser.isSet(QStringLiteral("no-verify"));
    job.noLock = parser.isSet(QStringLiteral("no-lock"));
    job.switches = switches;
    job.readFormat = readFormat;
    // Whether the operation writes the chip (program or auto) goes to serialPlacement along with
    // the chip.
    job.serial = serialPlacement(parser,
        command.operation == Operation::Programming || command.operation == Operation::Auto,
        settings.chip);

    // Files are read before the chip is touched, so a bad file costs nothing.
    if (command.needsImage) {
        // The second-to-last argument is true except for verify or when --accept-damaged is set;
        // the job's serial placement is passed on as well.
        job.fileDigests = loadFileForChip(args[1], job.image, *chipAt(settings.chip),
            parser.isSet(QStringLiteral("truncate-to-chip")),
            command.operation != Operation::Verify
                && !parser.isSet(QStringLiteral("accept-damaged")),
            job.serial);
        job.imageFile = NativePath::fromArgument(args[1]).shown();
    } else if (command.operation == Operation::Read)
        setReadTargets(args[1], ports);

    refuseOneFileInTwoRoles(parser, command.needsImage, args, ports);

    run::PreparedRun prepared;
    run::RunFiles& files = prepared.files;
    files.log = parser.value(QStringLiteral("log"));
    files.serialFile = parser.value(QStringLiteral("serial-file"));
    files.logDb = parser.value(QStringLiteral("log-db"));
    files.serialDb = parser.value(QStringLiteral("serial-db"));
    files.serialSeries = parser.value(QStringLiteral("serial-series"));
    files.station = parser.value(QStringLiteral("station"));
    // Both log options together are a usage error raised before any sink is opened.
    if (!files.log.isEmpty() && !files.logDb.isEmpty())
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "--log and --log-db are two places for the log: give one.") };
    // The serial start is parsed only when given, so leaving the option out keeps the default of
    // files.serialStart.
    if (parser.isSet(QStringLiteral("serial-start")))
        files.serialStart = serialStartOption(parser.value(QStringLiteral("serial-start")));
    prepared.request = std::move(job);
    prepared.ports = std::move(ports);
    if (command.needsImage)
        prepared.imageArgument = args[1];
    // Chip commands run with the default SessionWording.
    return runSession(std::move(prepared), {}, parser);
}

} // namespace

int runSession(
    run::PreparedRun prepared, const SessionWording& wording, const QCommandLineParser& parser)
{
    // The progress bar is drawn only without --quiet and only when standard error is a terminal.
    const bool showBar = !parser.isSet(QStringLiteral("quiet")) && stderrIsTerminal();
    // The log and the serial numbers last: a log that cannot be opened, or a number that cannot
    // be had, stops the command before any chip is touched.
    const auto opened = run::openSinks(prepared,
        [](const run::RunNote& note) { printErr(QStringLiteral("at89c2051-cli: ") + note.text); });
    // A refusal becomes an Exit with the refusal's own status, its message prefixed by the log or
    // the serial wording according to its reason.
    if (!opened) {
        const run::RunRefusal& refused = opened.error();
        throw Exit { refused.status,
            (refused.reason == run::RunRefusal::Log ? wording.logPrefix : wording.serialPrefix)
                + refused.message };
    }
    SessionRequest job = prepared.request;
    // A stop signal (Ctrl-C, SIGTERM, SIGHUP) must still be tidied up with several ports, a log
    // or serial numbers.
    job.catchInterrupts = prepared.ports.size() > 1 || job.log || job.serial;
    ProductionSession session(std::move(job), prepared.ports);
    try {
        // A preparation failure gets the serial prefix and is rethrown as the same object.
        session.prepare();
    } catch (PortFailure& failure) {
        failure.message.prepend(wording.serialPrefix);
        throw;
    }

    // The status is returned unchanged; the bell is only a side effect.
    const auto statusWithAlert = [&](int status) {
        // The bench hears of a chip that failed; a bell in a file or a pipe would only spoil it.
        if (wording.alert && status != kSuccess && stderrIsTerminal()) {
            std::fputc('\a', stderr);
            std::fflush(stderr);
        }
        return status;
    };
    if (parser.isSet(QStringLiteral("json")))
        return statusWithAlert(runWithJson(session, prepared.imageArgument));

    if (session.ports().size() == 1) {
        TerminalBar bar(showBar);
        // A single port yields one outcome, which is moved out of the returned vector.
        PortOutcome outcome = std::move(session.run(bar).front());
        int status = outcome.status;
        try {
            // The result last, with the port, the chip and the time.
            for (qsizetype k = 0; k < outcome.out.size(); ++k)
                if (k != outcome.resultLine)
                    printOut(outcome.out[k]);
            printOut(onePortResultLine(session.ports().front(), session.request().chip, outcome));
        } catch (const Exit& exit) {
            outcome.errors << exit.message;
            status = std::max(status, exit.code);
        }
        for (const QString& error : outcome.errors)
            printErr(QStringLiteral("at89c2051-cli: ") + error);
        // The stop's status can still raise the result above that of the port.
        return statusWithAlert(std::max(status, session.stoppedStatus()));
    }

    QStringList labels;
    for (const PortTarget& port : session.ports())
        labels << printable(port.label);
    // The board redraws in place only when the bar is shown and the terminal takes cursor
    // movements; its width is the terminal's column count.
    PortBoard board(labels, showBar && terminalTakesCursorMovements(), terminalColumns());
    BoardObserver observer(board, session.ports().size());
    // board.draw is handed to the session so that it redraws while the ports run.
    const std::vector<PortOutcome> outcomes = session.run(observer, [&] { board.draw(); });
    // Standard output on the same terminal tells each port's final line again: once is enough.
    if (stdoutIsTerminal())
        board.erase();
    // reportPorts prints each port's result and gives their combined status, which the stop status
    // can still raise.
    return statusWithAlert(
        std::max(reportPorts(session.ports(), outcomes, observer), session.stoppedStatus()));
}

const std::vector<Command>& commands()
{
    // A chip command's name is the operation's log name, so the command line and the log use one
    // word.
    auto chipCommand = [](Operation operation, const char* arguments, bool needsImage) {
        return Command { QLatin1String(operationLogName(operation)), QLatin1String(arguments),
            needsImage, operation, runChipCommand };
    };
    // The table is built once, on the first call. runCommand matches against it in this order. The
    // trailing true on the last two rows marks commands that check their own arguments.
    static const std::vector<Command> table {
        { QStringLiteral("dump"), QStringLiteral("FILE"), false, std::nullopt, runDump },
        { QStringLiteral("ports"), {}, false, std::nullopt, runPorts },
        { QLatin1String(stepLogName(Step::Identify)), {}, false, std::nullopt, runChipCommand },
        chipCommand(Operation::Erase, "", false),
        chipCommand(Operation::CheckBlank, "", false),
        chipCommand(Operation::Programming, "FILE", true),
        chipCommand(Operation::Read, "FILE", false),
        chipCommand(Operation::Verify, "FILE", true),
        chipCommand(Operation::WriteLockBit, "1|2|all", false),
        chipCommand(Operation::Auto, "FILE", true),
        { QStringLiteral("run"), {}, false, std::nullopt, runJob },
        { QStringLiteral("check"), {}, false, std::nullopt, checkJob },
        { QStringLiteral("series"), QStringLiteral("list|release URL NAME [NUMBER]"), false,
            std::nullopt, runSeries, true },
        { QStringLiteral("serials"), QStringLiteral("list|release FILE [NUMBER]"), false,
            std::nullopt, runSerials, true },
    };
    return table;
}

int runCommand(const QCommandLineParser& parser, const QStringList& args,
    const SettingsStore& settings, const CliTestSwitches& switches)
{
    // value(0) gives an empty name when there are no positional arguments, which leads to the "No
    // command given" message.
    const QString name = args.value(0);
    const auto& table = commands();
    const auto command = std::find_if(
        table.begin(), table.end(), [&name](const Command& row) { return row.name == name; });
    if (command == table.end())
        throw Exit { kUsage,
            name.isEmpty()
                ? QCoreApplication::translate("cli", "No command given; see --help.")
                : QCoreApplication::translate("cli", "Unknown command \"%1\"; see --help.")
                      .arg(name) };
    // One argument where the row names one; a choice (1|2|all) must be one of its values.
    const QString usage = command->arguments.isEmpty()
        ? command->name
        : command->name + QLatin1Char(' ') + command->arguments;
    // A row names at most one argument. For example, "program FILE" needs exactly two positional
    // arguments, and "erase" needs exactly one.
    const int count = command->arguments.isEmpty() ? 0 : 1;
    // Under this rule, "1|2|all" accepts only 1, 2 or all as args[1]. The series and serials rows
    // also contain '|', but they check their own arguments and skip this test.
    const bool choice = command->arguments.contains(QLatin1Char('|'));
    if (!command->ownArguments
        && (args.size() != count + 1
            || (choice && !command->arguments.split(QLatin1Char('|')).contains(args[1]))))
        throw Exit { kUsage,
            QCoreApplication::translate("cli", "Usage: at89c2051-cli [OPTIONS] %1").arg(usage) };
    // A job's commands and the others do not mix.
    const bool jobCommand = command->run == runJob || command->run == checkJob;
    if (jobCommand && !parser.isSet(QStringLiteral("job")))
        throw Exit { kUsage,
            QCoreApplication::translate("cli", "%1 needs a job: at89c2051-cli --job FILE %1")
                .arg(command->name) };
    if (!jobCommand && parser.isSet(QStringLiteral("job")))
        throw Exit { kUsage,
            QCoreApplication::translate("cli", "--job goes with run or check, not with %1.")
                .arg(command->name) };
    // The Invocation carries the matched row, so its function can read the operation and the
    // needsImage flag.
    return command->run({ parser, args, settings, switches, *command });
}

} // namespace at89::cli
