#include "commands.h"

#include "common/linetext.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/imagebuffer.h"
#include "options.h"
#include "ports/portlisting.h"
#include "ports/portmap.h"
#include "ports/serialdevices.h"
#include "settings/settingsstore.h"
#include "terminal.h"

#include <QSettings>
#include <QSysInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

// Prints the hex view and the checksum of a file.
int runDump(const Invocation& call)
{
    ImageBuffer image {};
    loadFile(call.args[1], image);
    std::string view = hexViewText(image);
    std::erase(view, '\r');
    writeOut(QByteArray::fromStdString(view));
    printOut(msg(Message::CheckSum) + QLatin1Char(' ')
        + QString::fromLatin1(hexWordDigits(imageChecksum(image))));
    return kSuccess;
}

// Every port of the list and where it leads, then the serial devices the system has.
int runPorts(const Invocation& call)
{
    auto opened = call.settings.open();
    if (!opened)
        warnAboutSettings(opened.error());
    const std::unique_ptr<QSettings> store = std::move(opened).value_or(nullptr);
    PortMap map;
    if (store) {
        warnAboutUnknownPortKeys(*store);
        map = PortMap::fromSettings(*store);
    }
    PortListing listing = makePortListing(map, SystemSerialDevices().devices());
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

// A chip command: its request checked whole, then the production session on its ports.
int runChipCommand(const Invocation& call)
{
    const QCommandLineParser& parser = call.parser;
    const QStringList& args = call.args;
    const Command& command = call.command;
    const SettingsStore& settingsStore = call.settings;
    const CliTestSwitches& switches = call.switches;
    if (parser.isSet(QStringLiteral("format")) && command.operation != Operation::Read)
        throw Exit { kUsage, QStringLiteral("--format is for read only.") };
    const ImageKind readFormat
        = command.operation == Operation::Read ? saveFormat(parser, args[1]) : ImageKind::Raw;

    Settings settings = resolveSettings(parser, settingsStore);
    std::vector<PortTarget>& ports = settings.ports;
#ifdef Q_OS_WIN
    const bool stderrIsTerminal = _isatty(_fileno(stderr)) != 0;
#else
    const bool stderrIsTerminal = isatty(STDERR_FILENO) != 0;
#endif
    const bool showBar = !parser.isSet(QStringLiteral("quiet")) && stderrIsTerminal;

    SessionRequest job;
    job.operation = command.operation;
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
    job.serial = serialPlacement(parser,
        command.operation == Operation::Programming || command.operation == Operation::Auto,
        settings.chip);

    // Files are read before the chip is touched, so a bad file costs nothing.
    if (command.needsImage) {
        loadFileForChip(args[1], job.image, *chipAt(settings.chip),
            parser.isSet(QStringLiteral("truncate-to-chip")),
            command.operation != Operation::Verify
                && !parser.isSet(QStringLiteral("accept-damaged")));
        job.imageFile = NativePath::fromArgument(args[1]).shown();
    } else if (command.operation == Operation::Read)
        setReadTargets(args[1], ports);

    refuseOneFileInTwoRoles(parser, command.needsImage, args, ports);

    // The log and the serial numbers last: a log that cannot be opened, or a number that cannot
    // be had, stops the command before any chip is touched.
    std::unique_ptr<ProductionLog> log;
    if (parser.isSet(QStringLiteral("log"))) {
        auto opened
            = ProductionLog::open(NativePath::fromArgument(parser.value(QStringLiteral("log"))));
        if (!opened)
            throw Exit { kUsage, opened.error() };
        log = std::move(opened).value();
        job.log = log.get();
        job.host = QSysInfo::machineHostName();
    }
    // A stop signal (Ctrl-C, SIGTERM, SIGHUP) must still be tidied up with several ports, a log
    // or serial numbers.
    job.catchInterrupts = ports.size() > 1 || job.log || job.serial;
    std::optional<SerialNumberFile> serialFile;
    if (job.serial) {
        serialFile.emplace(NativePath::fromArgument(parser.value(QStringLiteral("serial-file"))));
        job.serialFile = &*serialFile;
    }
    ProductionSession session(std::move(job), std::move(ports));
    session.prepare();

    if (session.ports().size() == 1) {
        TerminalBar bar(showBar);
        PortOutcome outcome = std::move(session.run(bar).front());
        int status = outcome.status;
        try {
            for (const QString& line : outcome.out)
                printOut(line);
        } catch (const Exit& exit) {
            outcome.errors << exit.message;
            status = std::max(status, exit.code);
        }
        for (const QString& error : outcome.errors)
            printErr(QStringLiteral("at89c2051-cli: ") + error);
        return std::max(status, session.stoppedStatus());
    }

    QStringList labels;
    for (const PortTarget& port : session.ports())
        labels << printable(port.label);
    PortBoard board(labels, showBar && terminalTakesCursorMovements(), terminalColumns());
    BoardObserver observer(board, session.ports().size());
    const std::vector<PortOutcome> outcomes = session.run(observer, [&] { board.draw(); });
    return std::max(reportPorts(session.ports(), outcomes, observer), session.stoppedStatus());
}

} // namespace

const std::vector<Command>& commands()
{
    auto chipCommand = [](Operation operation, const char* arguments, bool needsImage) {
        return Command { QLatin1String(operationLogName(operation)), QLatin1String(arguments),
            needsImage, operation, runChipCommand };
    };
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
    };
    return table;
}

int runCommand(const QCommandLineParser& parser, const QStringList& args,
    const SettingsStore& settings, const CliTestSwitches& switches)
{
    const QString name = args.value(0);
    const auto& table = commands();
    const auto command = std::find_if(
        table.begin(), table.end(), [&name](const Command& row) { return row.name == name; });
    if (command == table.end())
        throw Exit { kUsage,
            name.isEmpty() ? QStringLiteral("No command given; see --help.")
                           : QStringLiteral("Unknown command \"%1\"; see --help.").arg(name) };
    // One argument where the row names one; a choice (1|2|all) must be one of its values.
    const QString usage = command->arguments.isEmpty()
        ? command->name
        : command->name + QLatin1Char(' ') + command->arguments;
    const int count = command->arguments.isEmpty() ? 0 : 1;
    const bool choice = command->arguments.contains(QLatin1Char('|'));
    if (args.size() != count + 1
        || (choice && !command->arguments.split(QLatin1Char('|')).contains(args[1])))
        throw Exit { kUsage, QStringLiteral("Usage: at89c2051-cli [OPTIONS] %1").arg(usage) };
    return command->run({ parser, args, settings, switches, *command });
}

} // namespace cli
