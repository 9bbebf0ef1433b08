#include "cli.h"

#include "common/apperror.h"
#include "common/linetext.h"
#include "common/nativefile.h"
#include "i18n/filetexts.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/imagefiles.h"
#include "link/portmap.h"
#include "operations/steps.h"
#include "portboard.h"
#include "ports/portlisting.h"
#include "ports/portmap.h"
#include "ports/serialdevices.h"
#include "production/portnames.h"
#include "production/serialnumbers.h"
#include "session/productionsession.h"
#include "session/simulatedchip.h"
#include "settings/settingsstore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

enum ExitCode { kSuccess = 0, kFailed = 1, kUsage = 2, kNoAnswer = 3 };

// Ports one run may use at once.
constexpr int kMaxPorts = 16;

// Ends a command early with an exit status and one line for standard error, and the result in
// a few words when it is more than that line.
struct Exit {
    int code;
    QString message;
    ResultText result = {};
};

// One line for standard error.
void printErr(const QString& line)
{
    std::fprintf(stderr, "%s\n", printable(line).toUtf8().constData());
}

QString msg(Message message)
{
    return messageText(message).trimmed();
}

// Writes to standard output at once. A write that fails (a full disk, a closed pipe) ends the
// command with status 2, whatever it did before: a script must not take a result it never got
// for success.
void writeOut(const QByteArray& bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
        const int error = errno;
        throw Exit { kUsage,
            QStringLiteral("Cannot write to standard output: %1.")
                .arg(QString::fromLocal8Bit(std::strerror(error))) };
    }
}

void printOut(const QString& line)
{
    writeOut(printable(line).toUtf8() + '\n');
}

// One port on the terminal: a progress bar on standard error, warnings there as they come.
class TerminalBar : public SessionObserver {
public:
    explicit TerminalBar(bool showBar)
        : m_showBar(showBar)
    {
    }

    void progress(int, int maximum, int position) override
    {
        if (!m_showBar || maximum <= 0)
            return;
        constexpr int width = PortBoard::kBarWidth;
        const int filled = PortBoard::filledOf(maximum, position);
        if (filled == m_lastFilled && maximum == m_lastMaximum)
            return;
        m_lastFilled = filled;
        m_lastMaximum = maximum;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", m_step.constData(),
            QByteArray(filled, '#').constData(), QByteArray(width - filled, '.').constData(),
            filled * 100 / width);
        std::fflush(stderr);
        m_drawn = true;
    }

    void stepBegan(int, Step step) override
    {
        progressEnded(0);
        m_step = QString::fromLatin1(stepDisplayName(step)).leftJustified(12).toUtf8();
        m_lastFilled = -1;
    }
    void progressEnded(int) override
    {
        if (m_drawn)
            std::fputc('\n', stderr);
        m_drawn = false;
    }
    void warning(int, const QString& text) override { printErr(oneLine(text)); }
    void outcome(int, const PortOutcome&) override { }

private:
    bool m_showBar;
    bool m_drawn = false;
    QByteArray m_step;
    int m_lastFilled = -1;
    int m_lastMaximum = -1;
};

// Several ports, each on its own thread: its line of the board, warnings kept for the end.
class BoardObserver : public SessionObserver {
public:
    BoardObserver(PortBoard& board, std::size_t ports)
        : m_board(board)
        , m_warnings(ports)
    {
    }

    void portStarted(int port) override { m_board.setStep(port, QStringLiteral("Starting")); }
    void progress(int port, int maximum, int position) override
    {
        if (maximum <= 0)
            return;
        m_board.setProgress(port, PortBoard::filledOf(maximum, position));
    }
    void stepBegan(int port, Step step) override
    {
        m_board.setStep(port, QString::fromLatin1(stepDisplayName(step)));
    }
    // Each port writes its own list only.
    void warning(int port, const QString& text) override
    {
        m_warnings[std::size_t(port)] << oneLine(text);
    }
    void outcome(int port, const PortOutcome& outcome) override
    {
        m_board.setDone(port, outcome.result.in(languageIndex()), outcome.durationMs);
    }

    const QStringList& warnings(std::size_t port) const { return m_warnings[port]; }

private:
    PortBoard& m_board;
    std::vector<QStringList> m_warnings;
};

using PortTarget = SessionPort;

struct Settings {
    std::vector<PortTarget> ports;
    int chip = 1;
};

int chipByName(const QString& name)
{
    for (int i = 0; i < static_cast<int>(kChips.size()); ++i)
        if (name.compare(
                QLatin1String(kChips[static_cast<std::size_t>(i)].name), Qt::CaseInsensitive)
            == 0)
            return i;
    return -1;
}

void warnAboutSettings(const QString& text)
{
    printErr(QStringLiteral("at89c2051-cli: ") + text);
}

QString simulatedDeviceName(int box)
{
    return box == 1 ? QString::fromLatin1(kSimulatedDeviceName) : QStringLiteral("sim:%1").arg(box);
}

// "sim" given again is another box: the first "sim" is box 1, each further one the first box
// no other port names (sim:2, sim:3 ...). Ports that name a box (sim:2, or a port mapped to
// sim) keep it; two ports on one box are refused afterwards.
void numberSimulatedBoxes(std::vector<PortTarget>& ports)
{
    std::vector<int> taken;
    for (const PortTarget& port : ports)
        if (port.box > 0)
            taken.push_back(port.box);
    bool first = true;
    for (PortTarget& port : ports) {
        if (port.box == -1) {
            int box = 1;
            while (!first && std::find(taken.begin(), taken.end(), box) != taken.end())
                ++box;
            first = false;
            taken.push_back(box);
            port.box = box;
            if (box > 1)
                port.label = simulatedDeviceName(box);
        }
        if (port.box > 0) {
            port.device = simulatedDeviceName(port.box);
            port.chipFile = simulatedChipPath(port.box);
        }
    }
}

// Two ports on one device would talk over each other: refused before anything is sent, also
// when the names differ (a device and its /dev/serial/by-id link, COM3 mapped to it).
void refuseSameDeviceTwice(const std::vector<PortTarget>& ports)
{
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = i + 1; j < ports.size(); ++j)
            if (ports[i].unreadable.isEmpty() && ports[j].unreadable.isEmpty()
                && sameDevice(ports[i].device, ports[j].device))
                throw Exit { kUsage,
                    QStringLiteral("--port %1 and --port %2 lead to one device, %3: give each "
                                   "device once.")
                        .arg(ports[i].label, ports[j].label, ports[i].device) };
}

void warnAboutUnknownPortKeys(const QSettings& store)
{
    for (const QString& key : PortMap::unknownKeys(store))
        warnAboutSettings(QStringLiteral("The [Ports] entry \"%1\" in \"%2\" names no port "
                                         "COM1..COM18; it is ignored.")
                              .arg(key, QDir::toNativeSeparators(store.fileName())));
}

// Every port of the list and where it leads, then the serial devices the system has.
int listPorts(const SettingsStore& settingsStore)
{
    QString problem;
    const auto store = settingsStore.open(&problem);
    if (!problem.isEmpty())
        warnAboutSettings(problem);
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

Settings resolveSettings(const QCommandLineParser& parser, const SettingsStore& settingsStore)
{
    Settings result;
    // A settings file that may not be read counts as one without values, as in the windows.
    QString problem;
    const auto store = settingsStore.open(&problem);
    if (!problem.isEmpty())
        warnAboutSettings(problem);
    auto stored = [&store](const char* name, int fallback) {
        return store ? readStoredInt(*store, name).value_or(fallback) : fallback;
    };
    int portIndex = stored("ComPortIndex", 0);
    if (portIndex < 0 || portIndex > 17)
        portIndex = -1; // no port of the list: no selection, as in the windows
    result.chip = stored("Device", 1);

    const QStringList ports = parser.isSet(QStringLiteral("port"))
        ? parser.values(QStringLiteral("port"))
        : QStringList { portNameAt(portIndex) };
    if (ports.size() > kMaxPorts)
        throw Exit { kUsage,
            QStringLiteral("At most %1 ports at once: --port was given %2 times.")
                .arg(kMaxPorts)
                .arg(ports.size()) };
    bool mapChecked = false;
    for (const QString& port : ports) {
        PortTarget target;
        target.label = port;
        if (isSimulatedDevice(port))
            target.box = -1; // numbered below
        else if (portNumber(port) >= 0) { // COM and a number: a port of the list or none
            if (PortMap::portNumber(port) < 0)
                throw Exit { kUsage,
                    parser.isSet(QStringLiteral("port"))
                        ? QStringLiteral(
                            "Unknown port \"%1\": use COM1..COM18, a device path or sim.")
                              .arg(port)
                        : QStringLiteral("No port is selected: give --port COM1..COM18, a device "
                                         "path or sim.") };
            if (store && !mapChecked)
                warnAboutUnknownPortKeys(*store);
            mapChecked = true;
            const PortMap map = store ? PortMap::fromSettings(*store) : PortMap();
            const int number = PortMap::portNumber(port);
            target.device = map.device(number);
            if (const EntryProblem problem = map.problem(number); problem != EntryProblem::None)
                target.unreadable
                    = QStringLiteral("%1: the [Ports] entry %2 in \"%3\" does not read as one "
                                     "device name (%4); nothing was opened. Give it one device "
                                     "path, or pick one in the port map window.")
                          .arg(msg(Message::PortCannotOpen), PortMap::portName(number),
                              QDir::toNativeSeparators(store->fileName()),
                              entryProblemText(problem));
        } else
            target.device = port; // a device path
        if (target.box == 0)
            target.box = simulatedBoxNumber(target.device).value_or(0);
        result.ports.push_back(target);
    }
    numberSimulatedBoxes(result.ports);
    refuseSameDeviceTwice(result.ports);

    if (parser.isSet(QStringLiteral("chip"))) {
        result.chip = chipByName(parser.value(QStringLiteral("chip")));
        if (result.chip < 0)
            throw Exit { kUsage,
                QStringLiteral("Unknown chip \"%1\": use AT89C1051, AT89C2051 or AT89C4051.")
                    .arg(parser.value(QStringLiteral("chip"))) };
    }
    if (!chipAt(result.chip))
        throw Exit { kUsage,
            QStringLiteral("No chip is selected: give --chip AT89C1051, AT89C2051 or AT89C4051.") };
    return result;
}

ImageKind kindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return (suffix == QLatin1String("hex") || suffix == QLatin1String("ihx")) ? ImageKind::IntelHex
                                                                              : ImageKind::Raw;
}

// Reads an image as the windows do, into a scratch image; a file that cannot be read stops the
// command.
LoadResult readImageArgument(const NativePath& path, const QString& argument, ImageBuffer& image)
{
    const LoadResult result = loadImageFile(path, kindOf(argument), image);
    if (!result.ok())
        throw Exit { kUsage,
            oneLine(
                QString::fromUtf8(openFailedText()).arg(printable(path.shown()), result.error)) };
    return result;
}

// A file with damaged records, or a HEX file without data, is loaded with a warning; when it is
// about to be programmed, the tool stops there unless the user accepts the damage, since a
// script has nobody to read the warning.
void warnAboutDamage(const LoadResult& result, const NativePath& path, bool refuseDamaged)
{
    const QString text = loadWarning(result, printable(path.shown()));
    if (text.isEmpty())
        return;
    const QString warning = oneLine(text);
    if (refuseDamaged)
        throw Exit { kUsage,
            warning
                + QStringLiteral(" Nothing was programmed; give --accept-damaged to program "
                                 "it all the same.") };
    printErr(warning);
}

void loadFile(const QString& argument, ImageBuffer& image)
{
    const NativePath path = NativePath::fromArgument(argument);
    ImageBuffer scratch {};
    warnAboutDamage(readImageArgument(path, argument, scratch), path, false);
    image = scratch;
}

// The image a chip is programmed with or verified against. Data the chip cannot hold stops the
// command unless the user asked for the part that fits; a file with no byte for the chip at all
// stops it whatever was asked.
void loadFileForChip(const QString& argument, ImageBuffer& image, const ChipInfo& chip,
    bool truncateToChip, bool refuseDamaged)
{
    const NativePath path = NativePath::fromArgument(argument);
    ImageBuffer scratch {};
    const LoadResult result = readImageArgument(path, argument, scratch);
    switch (imageFit(result.extent, chip)) {
    case ImageFit::NothingInChip:
        throw Exit { kUsage,
            oneLine(QString::fromUtf8(noDataRecordsText()).arg(printable(path.shown()))) };
    case ImageFit::DataPastChip:
        if (!truncateToChip)
            throw Exit { kUsage, dataPastChipLine(printable(path.shown()), result.extent, chip) };
        break;
    case ImageFit::Fits:
        break;
    }
    warnAboutDamage(result, path, refuseDamaged);
    image = scratch;
}

// How read saves: --format when given, else by the name (.hex and .ihx are Intel HEX).
ImageKind saveFormat(const QCommandLineParser& parser, const QString& argument)
{
    if (!parser.isSet(QStringLiteral("format")))
        return kindOf(argument);
    const QString format = parser.value(QStringLiteral("format"));
    if (format == QLatin1String("bin"))
        return ImageKind::Raw;
    if (format == QLatin1String("hex"))
        return ImageKind::IntelHex;
    throw Exit { kUsage, QStringLiteral("Unknown format \"%1\": use bin or hex.").arg(format) };
}

// --serial-file FILE --serial-address ADDR [--serial-bytes N] [--serial-order little|big]: where
// each chip's number goes, checked against the chip. Nothing without them.
std::optional<SerialPlacement> serialPlacement(
    const QCommandLineParser& parser, const QString& command, int chip)
{
    const bool file = parser.isSet(QStringLiteral("serial-file"));
    const bool address = parser.isSet(QStringLiteral("serial-address"));
    const bool bytes = parser.isSet(QStringLiteral("serial-bytes"));
    const bool order = parser.isSet(QStringLiteral("serial-order"));
    if (!file && !address && !bytes && !order)
        return std::nullopt;
    if (command != QLatin1String("program") && command != QLatin1String("auto"))
        throw Exit { kUsage,
            QStringLiteral("Serial numbers go into the chips being programmed: --serial-file and "
                           "its options work with program and auto only.") };
    if (!file || !address)
        throw Exit { kUsage,
            QStringLiteral("Serial numbers need both --serial-file FILE and --serial-address "
                           "ADDR.") };

    SerialPlacement placement;
    // In hex, as the hex view shows addresses; 0x in front is allowed.
    const QString addressText = parser.value(QStringLiteral("serial-address"));
    QString digits = addressText;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    bool ok = !digits.isEmpty() && digits.size() <= 7
        && std::all_of(digits.begin(), digits.end(), [](QChar c) {
               const char16_t u = c.unicode();
               return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
           });
    placement.address = ok ? digits.toInt(&ok, 16) : 0;
    if (!ok)
        throw Exit { kUsage,
            QStringLiteral("Unknown --serial-address \"%1\": give the address in hex, as the hex "
                           "view shows it (07F0 or 0x7F0).")
                .arg(addressText) };
    if (bytes) {
        const QString text = parser.value(QStringLiteral("serial-bytes"));
        placement.bytes = QStringList { "1", "2", "3", "4" }.indexOf(text) + 1;
        if (placement.bytes == 0)
            throw Exit { kUsage,
                QStringLiteral("Unknown --serial-bytes \"%1\": use 1, 2, 3 or 4.").arg(text) };
    }
    if (order) {
        const QString text = parser.value(QStringLiteral("serial-order"));
        if (text == QLatin1String("little"))
            placement.order = ByteOrder::Little;
        else if (text == QLatin1String("big"))
            placement.order = ByteOrder::Big;
        else
            throw Exit { kUsage,
                QStringLiteral("Unknown --serial-order \"%1\": use little or big.").arg(text) };
    }
    if (const QString why = placement.check(*chipAt(chip)); !why.isEmpty())
        throw Exit { kUsage, why };
    return placement;
}

// One file, one role: a log line appended to the image, a chip saved over the log, a serial
// number written into the image would each spoil both files. Refused before any file is opened
// for writing, however the two names reach the one file (a symbolic link, a second hard link,
// {port}).
void refuseOneFileInTwoRoles(const QCommandLineParser& parser, const QString& command,
    const QStringList& args, const std::vector<PortTarget>& ports)
{
    struct Role {
        QString name; // as the message names the role
        QString file; // the argument
    };
    std::vector<Role> written; // what the log and the serial-number file must not be
    if (command == QLatin1String("program") || command == QLatin1String("verify")
        || command == QLatin1String("auto"))
        written.push_back({ QStringLiteral("the image file"), args[1] });
    for (const PortTarget& port : ports)
        if (!port.readTarget.isEmpty())
            written.push_back({ ports.size() > 1
                    ? QStringLiteral("the file read saves for --port %1").arg(port.label)
                    : QStringLiteral("the file read saves"),
                port.readTarget });
    std::vector<Role> checked;
    if (parser.isSet(QStringLiteral("serial-file"))) {
        const QString serials = parser.value(QStringLiteral("serial-file"));
        checked.push_back({ QStringLiteral("--serial-file"), serials });
        written.push_back(checked.back());
        written.push_back({ QStringLiteral("the lock of --serial-file"),
            SerialNumberFile(NativePath::fromArgument(serials)).lockPath() });
    }
    if (parser.isSet(QStringLiteral("log")))
        checked.push_back({ QStringLiteral("--log"), parser.value(QStringLiteral("log")) });
    for (const Role& one : checked)
        for (const Role& other : written)
            if (one.name != other.name
                && sameFile(
                    NativePath::fromArgument(one.file), NativePath::fromArgument(other.file)))
                throw Exit { kUsage,
                    QStringLiteral("%1 \"%2\" and %3 \"%4\" are one file: give each its own "
                                   "file. Nothing was done.")
                        .arg(one.name, NativePath::fromArgument(one.file).shown(), other.name,
                            NativePath::fromArgument(other.file).shown()) };
}

// Several ports: each port's lines, marked with its name, in the order the ports were given
// (but the result, which its summary line tells); then one line per port with its result and
// time. Returns the highest status of any port.
int reportPorts(const std::vector<PortTarget>& ports, const std::vector<PortOutcome>& outcomes,
    const BoardObserver& board)
{
    int status = kSuccess;
    std::optional<QString> outputFailed;
    auto out = [&outputFailed](const QString& line) {
        if (outputFailed)
            return;
        try {
            printOut(line);
        } catch (const Exit& exit) {
            outputFailed = exit.message;
        }
    };
    int labelWidth = 0;
    int resultWidth = 0;
    QStringList results;
    QStringList labels;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const QString label = printable(ports[i].label);
        const PortOutcome& outcome = outcomes[i];
        for (qsizetype k = 0; k < outcome.out.size(); ++k)
            if (k != outcome.resultLine)
                out(label + QStringLiteral(": ") + outcome.out[k]);
        for (const QString& warning : board.warnings(i))
            printErr(label + QStringLiteral(": ") + warning);
        for (const QString& error : outcome.errors)
            printErr(QStringLiteral("at89c2051-cli: ") + label + QStringLiteral(": ") + error);
        status = std::max(status, outcome.status);
        labels << label;
        results << printable(outcome.result.in(languageIndex()));
        labelWidth = std::max(labelWidth, int(label.size()));
        resultWidth = std::max(resultWidth, int(results.last().size()));
    }
    for (std::size_t i = 0; i < ports.size(); ++i)
        out(labels[qsizetype(i)].leftJustified(labelWidth) + QStringLiteral("  ")
            + results[qsizetype(i)].leftJustified(resultWidth) + QStringLiteral("  ")
            + durationText(outcomes[i].durationMs));
    if (outputFailed) {
        printErr(QStringLiteral("at89c2051-cli: ") + *outputFailed);
        status = std::max(status, int(kUsage));
    }
    return status;
}

int runCommand(const QCommandLineParser& parser, const QStringList& args,
    const SettingsStore& settingsStore, const CliTestSwitches& switches)
{
    const QString command = args.value(0);
    auto needArgs = [&](int count, const char* usage) {
        if (args.size() != count + 1)
            throw Exit { kUsage,
                QStringLiteral("Usage: at89c2051-cli [OPTIONS] %1").arg(QLatin1String(usage)) };
    };

    if (command == QLatin1String("dump")) {
        needArgs(1, "dump FILE");
        ImageBuffer image {};
        loadFile(args[1], image);
        std::string view = hexViewText(image);
        std::erase(view, '\r');
        writeOut(QByteArray::fromStdString(view));
        printOut(msg(Message::CheckSum) + QLatin1Char(' ')
            + QString::fromLatin1(hexWordDigits(imageChecksum(image))));
        return kSuccess;
    }

    if (command == QLatin1String("ports")) {
        needArgs(0, "ports");
        return listPorts(settingsStore);
    }

    QStringList known { QLatin1String(stepLogName(Step::Identify)) };
    for (const Operation operation : kOperations)
        known << QLatin1String(operationLogName(operation));
    if (!known.contains(command))
        throw Exit { kUsage,
            command.isEmpty()
                ? QStringLiteral("No command given; see --help.")
                : QStringLiteral("Unknown command \"%1\"; see --help.").arg(command) };

    if (command == QLatin1String("identify") || command == QLatin1String("erase")
        || command == QLatin1String("blank-check"))
        needArgs(0, qPrintable(command));
    else if (command == QLatin1String("lock")) {
        needArgs(1, "lock 1|2|all");
        if (!QStringList { "1", "2", "all" }.contains(args[1]))
            throw Exit { kUsage, QStringLiteral("Usage: at89c2051-cli [OPTIONS] lock 1|2|all") };
    } else
        needArgs(1, qPrintable(command + QStringLiteral(" FILE")));
    if (parser.isSet(QStringLiteral("format")) && command != QLatin1String("read"))
        throw Exit { kUsage, QStringLiteral("--format is for read only.") };
    const ImageKind readFormat
        = command == QLatin1String("read") ? saveFormat(parser, args[1]) : ImageKind::Raw;

    Settings settings = resolveSettings(parser, settingsStore);
    std::vector<PortTarget>& ports = settings.ports;
#ifdef Q_OS_WIN
    const bool stderrIsTerminal = _isatty(_fileno(stderr)) != 0;
#else
    const bool stderrIsTerminal = isatty(STDERR_FILENO) != 0;
#endif
    const bool showBar = !parser.isSet(QStringLiteral("quiet")) && stderrIsTerminal;

    SessionRequest job;
    if (command != QLatin1String("identify"))
        for (const Operation operation : kOperations)
            if (command == QLatin1String(operationLogName(operation)))
                job.operation = operation;
    if (command == QLatin1String("lock")) {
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
    job.serial = serialPlacement(parser, command, settings.chip);

    // Files are read before the chip is touched, so a bad file costs nothing.
    if (command == QLatin1String("program") || command == QLatin1String("verify")
        || command == QLatin1String("auto")) {
        loadFileForChip(args[1], job.image, *chipAt(settings.chip),
            parser.isSet(QStringLiteral("truncate-to-chip")),
            command != QLatin1String("verify") && !parser.isSet(QStringLiteral("accept-damaged")));
        job.imageFile = NativePath::fromArgument(args[1]).shown();
    } else if (command == QLatin1String("read"))
        setReadTargets(args[1], ports);

    refuseOneFileInTwoRoles(parser, command, args, ports);

    // The log and the serial numbers last: a log that cannot be opened, or a number that cannot
    // be had, stops the command before any chip is touched.
    std::unique_ptr<ProductionLog> log;
    if (parser.isSet(QStringLiteral("log"))) {
        QString why;
        log = ProductionLog::open(
            NativePath::fromArgument(parser.value(QStringLiteral("log"))), &why);
        if (!log)
            throw Exit { kUsage, why };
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

int runCli(
    const QStringList& arguments, const SettingsStore& settings, const CliTestSwitches& switches)
{
#ifdef SIGPIPE
    // A closed pipe then shows as a failed write, reported like any other, rather than as a
    // signal that ends the tool without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Drives the AT89C1051/2051/4051 serial programmer from the command line.\n\n"
        "Commands:\n"
        "  dump FILE         print the hex view and checksum of a .bin, .tsk or .hex file\n"
        "  ports             list COM1..COM18 with the device each opens, and the serial\n"
        "                    devices found\n"
        "  identify          reset and identify the programmer\n"
        "  erase             erase the chip\n"
        "  blank-check       check that the chip is blank\n"
        "  program FILE      program the chip with FILE\n"
        "  read FILE         read the chip and save it to FILE: its 4096-byte image, or\n"
        "                    Intel HEX covering the chip for .hex and .ihx (see --format)\n"
        "  verify FILE       compare the chip with FILE; when they differ, how many bytes\n"
        "                    and the first 16 of them\n"
        "  lock 1|2|all      write lock bit 1, 2 or both\n"
        "  auto FILE         erase, check blank, program, verify and lock\n\n"
        "Several --port options run the command on all the ports at once (read then needs\n"
        "{port} in FILE); at the end one line per port says its result and time.\n\n"
        "Exit status: 0 success, 1 the operation failed (not blank, verify failed, a short\n"
        "read-back), 2 bad usage or a file that cannot be read or written, 3 the programmer does\n"
        "not answer or its line stopped working, 128 + the signal's number: a command stopped\n"
        "by Ctrl-C (130), SIGTERM (143) or SIGHUP (129).\n"
        "With several ports: 0 when every port succeeded, else the highest status of any port."));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (above)."),
        QStringLiteral("COMMAND [ARGS]"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({ QStringLiteral("port"),
        QStringLiteral("COM1..COM18 (through the port map of the settings file), a device path "
                       "such as /dev/ttyUSB0 or /dev/serial/by-id/..., or sim for the simulated "
                       "programmer: any name that ports shows. Default: the port the program "
                       "last used. Up to 16 times for several ports at once; "
                       "sim given again is another simulated programmer (sim:2, sim:3 ...)."),
        QStringLiteral("NAME") });
    parser.addOption({ QStringLiteral("chip"),
        QStringLiteral(
            "AT89C1051, AT89C2051 or AT89C4051. Default: the chip the program last used."),
        QStringLiteral("CHIP") });
    parser.addOption({ QStringLiteral("lang"), QStringLiteral("Messages in en (default) or zh."),
        QStringLiteral("LANG"), QStringLiteral("en") });
    parser.addOption({ QStringLiteral("quiet"), QStringLiteral("No progress bar.") });
    parser.addOption({ QStringLiteral("accept-damaged"),
        QStringLiteral("program, auto: program a HEX file that has damaged records (they are left "
                       "out) instead of stopping.") });
    parser.addOption({ QStringLiteral("truncate-to-chip"),
        QStringLiteral("program, verify, auto: use the part of FILE that fits the chip, 0000 to "
                       "its last address, when FILE holds data past it (otherwise the command "
                       "stops with status 2 before anything is sent).") });
    parser.addOption({ QStringLiteral("format"),
        QStringLiteral("read: save as bin (the raw 4096-byte image) or hex (Intel HEX), whatever "
                       "the file's name."),
        QStringLiteral("bin|hex") });
    parser.addOption({ QStringLiteral("no-erase"), QStringLiteral("auto: do not erase first.") });
    parser.addOption(
        { QStringLiteral("no-blank-check"), QStringLiteral("auto: do not check blank.") });
    parser.addOption({ QStringLiteral("no-verify"), QStringLiteral("auto: do not verify.") });
    parser.addOption(
        { QStringLiteral("no-lock"), QStringLiteral("auto: do not write lock bits.") });
    parser.addOption({ QStringLiteral("log"),
        QStringLiteral("Append one CSV line per port and chip command to FILE (made, with a "
                       "header line, when it is new). A file that is not such a log, or that is "
                       "also the image, the serial-number file or a file read saves, is "
                       "refused."),
        QStringLiteral("FILE") });
    parser.addOption({ QStringLiteral("serial-file"),
        QStringLiteral("program, auto: take each chip's serial number from FILE (one number a "
                       "line, the first the next new one); a chip that does not succeed gives "
                       "its number back."),
        QStringLiteral("FILE") });
    parser.addOption({ QStringLiteral("serial-address"),
        QStringLiteral("Where the serial number goes in the image, in hex (07F0)."),
        QStringLiteral("ADDR") });
    parser.addOption({ QStringLiteral("serial-bytes"),
        QStringLiteral("The serial number's size: 1, 2 (default), 3 or 4 bytes."),
        QStringLiteral("N") });
    parser.addOption({ QStringLiteral("serial-order"),
        QStringLiteral("little (default: least significant byte first) or big."),
        QStringLiteral("ORDER") });

    auto fail = [](int code, const QString& message) {
        printErr(QStringLiteral("at89c2051-cli: ") + message);
        return code;
    };
    auto printed = [&](const QString& text) {
        try {
            writeOut(text.toUtf8() + '\n');
            return int(kSuccess);
        } catch (const Exit& exit) {
            return fail(exit.code, exit.message);
        }
    };

    if (!parser.parse(arguments))
        return fail(kUsage, parser.errorText() + QStringLiteral("; see --help."));
    // An option that takes one value, given twice, is a mistake in the script: which of the two
    // was meant is not for the tool to guess.
    for (const char* name : { "log", "chip", "lang", "format", "serial-file", "serial-address",
             "serial-bytes", "serial-order" })
        if (const qsizetype count = parser.values(QLatin1String(name)).size(); count > 1)
            return fail(kUsage,
                QStringLiteral("--%1 was given %2 times; give it once.")
                    .arg(QLatin1String(name))
                    .arg(count));
    if (parser.isSet(QStringLiteral("help")))
        return printed(parser.helpText());
    if (parser.isSet(QStringLiteral("version")))
        return printed(QStringLiteral("at89c2051-cli ") + QCoreApplication::applicationVersion());
    const QString lang = parser.value(QStringLiteral("lang"));
    if (lang == QLatin1String("zh"))
        setLanguageIndex(kLanguageChinese);
    else if (lang == QLatin1String("en"))
        setLanguageIndex(kLanguageEnglish);
    else
        return fail(kUsage, QStringLiteral("Unknown language \"%1\": use en or zh.").arg(lang));

    try {
        return runCommand(parser, parser.positionalArguments(), settings, switches);
    } catch (const Exit& exit) {
        return fail(exit.code, exit.message);
    } catch (const PortFailure& failure) {
        return fail(failure.status, failure.message);
    } catch (const LineLost& lost) {
        return fail(kNoAnswer, QString::fromUtf8(lost.what()));
    } catch (const AppError& error) {
        return fail(kUsage, QString::fromUtf8(error.what()));
    }
}
