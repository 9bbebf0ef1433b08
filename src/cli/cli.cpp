#include "cli.h"

#include "common/apperror.h"
#include "common/nativefile.h"
#include "i18n/filetexts.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/imagefiles.h"
#include "link/portmap.h"
#include "link/protocol.h"
#include "link/qserialline.h"
#include "link/realclock.h"
#include "link/virtualclock.h"
#include "operations/outcome.h"
#include "operations/programmingrun.h"
#include "operations/steps.h"
#include "portboard.h"
#include "ports/portdiagnosis.h"
#include "ports/portlisting.h"
#include "ports/portmap.h"
#include "ports/serialdevices.h"
#include "production/intelhexwriter.h"
#include "production/portnames.h"
#include "production/productionlog.h"
#include "production/serialnumbers.h"
#include "production/verifyreport.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <atomic>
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

// The signal that stops the command (Ctrl-C's SIGINT, SIGTERM, SIGHUP), 0 while none came: set
// by the handler, read by every port's thread. The first one counts.
std::atomic<int> g_interrupted = 0;
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
extern "C" void onInterrupt(int signal)
{
    int none = 0;
    g_interrupted.compare_exchange_strong(none, signal);
}

// A stopped command's status, as a shell shows a process that a signal ended: 128 + its number.
int interruptedStatus()
{
    return 128 + g_interrupted;
}

// The start of a stopped command's message: which signal stopped it, when it was not Ctrl-C.
QString interruptedBy()
{
    switch (g_interrupted) {
    case SIGTERM:
        return QStringLiteral("Interrupted by SIGTERM");
#ifdef SIGHUP
    case SIGHUP:
        return QStringLiteral("Interrupted by SIGHUP");
#endif
    default:
        return QStringLiteral("Interrupted");
    }
}

// A message of several lines as one line: each line break becomes a sentence break.
QString oneLine(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < parts.size(); ++i) {
        parts[i] = parts[i].trimmed();
        if (!parts[i].endsWith(QLatin1Char(':')) && !parts[i].endsWith(QLatin1Char('.')))
            parts[i] += QLatin1Char('.');
    }
    return parts.join(QLatin1Char(' ')).trimmed();
}

// A text from outside (a port's or a file's name) as the terminal gets it: each control
// character escaped (\n, \x1B, \u202E), so that it can neither end a line nor steer the
// terminal, and no line it makes up reads as one of the tool's own. The log keeps names as
// they are.
QString printable(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool format = u == 0x061C || u == 0x200E || u == 0x200F
            || (u >= 0x2028 && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069); // line breaks and text direction
        if (u == '\n')
            shown += QStringLiteral("\\n");
        else if (u == '\r')
            shown += QStringLiteral("\\r");
        else if (u == '\t')
            shown += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            shown
                += QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, u'0').toUpper();
        else if (format)
            shown += QStringLiteral("\\u") + QString::number(u, 16).toUpper();
        else
            shown += c;
    }
    return shown;
}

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

// What a port's command shows while it runs: its steps and progress, and warnings.
class PortUi : public ProgrammerUi {
public:
    void showPortStatus(Message message) override { m_portStatus = message; }
    void showOpenFailure(const PortOpenFailure& failure) override { m_openFailure = failure; }
    void showNoResponseWarning() override { }
    void refreshCaptions() override { }

    // A step of the command begins (the bar starts anew).
    virtual void step(Step step) = 0;
    virtual void endBar() { }
    // A warning that does not change the result (the simulated chip's file).
    virtual void warn(const QString& text) = 0;

    Message portStatus() const { return m_portStatus; }
    const std::optional<PortOpenFailure>& openFailure() const { return m_openFailure; }

private:
    Message m_portStatus = Message::PortConnected;
    std::optional<PortOpenFailure> m_openFailure;
};

// One port on the terminal: a progress bar on standard error, warnings there as they come.
class TerminalUi : public PortUi {
public:
    explicit TerminalUi(bool showBar)
        : m_showBar(showBar)
    {
    }

    void setProgress(int maximum, int position) override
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

    void step(Step step) override
    {
        endBar();
        m_step = QString::fromLatin1(stepDisplayName(step)).leftJustified(12).toUtf8();
        m_lastFilled = -1;
    }
    void endBar() override
    {
        if (m_drawn)
            std::fputc('\n', stderr);
        m_drawn = false;
    }
    void warn(const QString& text) override { printErr(oneLine(text)); }

private:
    bool m_showBar;
    bool m_drawn = false;
    QByteArray m_step;
    int m_lastFilled = -1;
    int m_lastMaximum = -1;
};

// One port of several, on its own thread: its line of the board, warnings kept for the end.
class BoardUi : public PortUi {
public:
    BoardUi(PortBoard& board, int port)
        : m_board(board)
        , m_port(port)
    {
    }

    void setProgress(int maximum, int position) override
    {
        if (maximum <= 0)
            return;
        m_board.setProgress(m_port, PortBoard::filledOf(maximum, position));
    }
    void step(Step step) override
    {
        m_board.setStep(m_port, QString::fromLatin1(stepDisplayName(step)));
    }
    void warn(const QString& text) override { m_warnings << oneLine(text); }

    QStringList takeWarnings() { return std::exchange(m_warnings, {}); }

private:
    PortBoard& m_board;
    int m_port;
    QStringList m_warnings;
};

// Where the simulated programmer keeps its chip between runs of the tool, so that a chip
// programmed by one command reads back in the next. Box 1 (sim) has simulated-chip.bin, box N
// (sim:N) simulated-chip-N.bin.
QString simulatedChipPath(int box)
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Zeq");
    if (box > 1)
        return dir + QStringLiteral("/simulated-chip-%1.bin").arg(box);
    return dir + QStringLiteral("/simulated-chip.bin");
}

constexpr qint64 kChipFileSize = SimulatedProgrammer::kFlashSize + 2; // flash, lock bits

// Reads only a regular file of the chip file's size: a pipe would block the tool, a link to an
// endless device would fill its memory. Anything else leaves the chip blank, with a warning.
void loadSimulatedChip(SimulatedProgrammer& box, const QString& path, PortUi& ui)
{
    const FileRead read = readRegularFile(NativePath::fromText(path), kChipFileSize);
    if (read.problem.missing)
        return; // no chip kept yet: a blank one
    QString reason;
    if (read.problem)
        reason = fileProblemText(read.problem);
    else if (read.bytes.size() != kChipFileSize)
        reason = QString::fromUtf8(wrongFileSizeText()).arg(read.size).arg(kChipFileSize);
    if (!reason.isEmpty()) {
        ui.warn(QString::fromUtf8(simulatedChipUnusableText()).arg(path, reason));
        return;
    }
    std::copy(read.bytes.begin(), read.bytes.begin() + SimulatedProgrammer::kFlashSize,
        box.flash.begin());
    box.lockBit1 = read.bytes[SimulatedProgrammer::kFlashSize] != 0;
    box.lockBit2 = read.bytes[SimulatedProgrammer::kFlashSize + 1] != 0;
}

void storeSimulatedChip(const SimulatedProgrammer& box, const QString& path, PortUi& ui)
{
    QDir().mkpath(QFileInfo(path).path());
    QByteArray data(
        reinterpret_cast<const char*>(box.flash.data()), SimulatedProgrammer::kFlashSize);
    data.append(box.lockBit1 ? '\1' : '\0');
    data.append(box.lockBit2 ? '\1' : '\0');
    if (const FileProblem problem = saveFileAtomically(NativePath::fromText(path), data))
        ui.warn(QString::fromUtf8(simulatedChipNotKeptText()).arg(path, fileProblemText(problem)));
}

// One port of the run.
struct PortTarget {
    QString label; // what the user named ("COM3", "/dev/ttyUSB0"); sim:N for a second sim
    QString device; // what it opens: a device path, or "sim" / "sim:N"
    int box = 0; // the simulated box it attaches, 0 for a real port
    QString chipFile; // where that box keeps its chip
    QString readTarget; // read: the file it saves, {port} filled in
    QString unreadable; // why its [Ports] entry opens nothing, when it does not read
    std::optional<SerialNumber> serialNumber;
};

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

// Saves as the windows do, by the bytes of the name given: the raw image's 4096 bytes, or Intel
// HEX covering the chip's size.
void saveFile(const QString& argument, const ImageBuffer& image, ImageKind kind, int chipSize)
{
    const NativePath path = NativePath::fromArgument(argument);
    const QString error = kind == ImageKind::IntelHex ? saveIntelHexFile(path, image, chipSize)
                                                      : saveImageFile(path, image);
    if (!error.isEmpty())
        throw Exit { kUsage,
            oneLine(QString::fromUtf8(saveFailedText()).arg(printable(path.shown()), error)) };
}

// A target that will be refused is refused before the chip is read.
void checkSaveTarget(const QString& argument)
{
    const NativePath path = NativePath::fromArgument(argument);
    if (const FileProblem problem = checkSaveTarget(path))
        throw Exit { kUsage,
            oneLine(QString::fromUtf8(saveFailedText())
                        .arg(printable(path.shown()), fileProblemText(problem))) };
}

// The signals that stop a command as Ctrl-C does: a closed terminal (SIGHUP), systemctl stop or
// kill (SIGTERM).
constexpr int kStopSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

// Each stop signal sets the flag while it lives; the previous handlers come back however it
// ends. A signal the tool was started to ignore (nohup, a background job) stays ignored.
class InterruptScope {
public:
    InterruptScope()
    {
        g_interrupted = 0;
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
            m_previous[i] = std::signal(kStopSignals[i], onInterrupt);
            if (m_previous[i] == SIG_IGN)
                std::signal(kStopSignals[i], SIG_IGN);
        }
    }
    ~InterruptScope()
    {
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
            std::signal(kStopSignals[i], m_previous[i]);
    }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    std::array<void (*)(int), std::size(kStopSignals)> m_previous {};
};

class Session : public ProgrammingRun::Host {
public:
    // ownInterrupts: the stop signals are caught only while the programming run ticks (one
    // port, nothing to tidy up); otherwise the caller catches them for the whole command.
    Session(const PortTarget& port, int chip, PortUi& ui, const CliTestSwitches& switches,
        bool ownInterrupts)
        : m_port(port)
        , m_chip(chip)
        , m_ui(ui)
        , m_ownInterrupts(ownInterrupts)
    {
        const bool simulated = port.box > 0;
        if (simulated && switches.virtualTime)
            m_clock = std::make_shared<VirtualClock>();
        else
            m_clock = std::make_shared<RealClock>();
        SerialLineFactory factory;
        if (simulated) {
            m_box = std::make_shared<SimulatedProgrammer>(m_clock);
            loadSimulatedChip(*m_box, port.chipFile, m_ui);
            if (switches.faultyBox == 0 || switches.faultyBox == port.box) {
                m_box->faults.dropLineAfter = switches.dropLineAfter;
                m_box->faults.readBackLimit = switches.readBackLimit;
            }
            factory = simulatedLines(m_box, m_clock, port.device);
        } else {
            const QString device = port.device;
            factory = [device](const QString&) -> std::unique_ptr<SerialLine> {
                return std::make_unique<QSerialLine>(device);
            };
        }
        m_link = std::make_unique<Programmer>(
            *m_clock, m_ui, m_image, factory, [this] { return m_chip; });
        m_run = std::make_unique<ProgrammingRun>(*m_link, *this);
        m_startUs = m_clock->nowUs();
    }
    ~Session() override
    {
        m_ui.endBar();
        if (m_box)
            storeSimulatedChip(*m_box, m_port.chipFile, m_ui);
    }

    ImageBuffer& image() { return m_image; }
    Programmer& link() { return *m_link; }
    ProgrammingRun& run() { return *m_run; }
    const ChipInfo* chip() const { return chipAt(m_chip); }
    // The port's time so far, on its own clock (virtual in tests).
    qint64 elapsedMs() const { return (m_clock->nowUs() - m_startUs) / 1000; }

    // Opens the port and makes sure the programmer answers.
    void connect()
    {
        if (!m_port.unreadable.isEmpty())
            throw Exit { kNoAnswer, m_port.unreadable, ResultText::of(Message::PortCannotOpen) };
        m_link->openPort(m_port.label);
        if (m_ui.portStatus() == Message::PortCannotOpen)
            throw Exit { kNoAnswer, whyPortDoesNotOpen(), ResultText::of(Message::PortCannotOpen) };
        m_ui.step(Step::Identify);
        m_link->identify();
        requirePresent();
    }
    // The port status and why the port does not open, with the fix where one is known.
    QString whyPortDoesNotOpen() const
    {
        const std::optional<PortOpenFailure>& failure = m_ui.openFailure();
        if (!failure)
            return QStringLiteral("%1: %2").arg(msg(Message::PortCannotOpen), m_port.device);
        const PortDiagnosis why = explainOpenFailure(
            SystemPortFacts(), failure->device, failure->error, failure->reason, languageIndex());
        QString text = msg(Message::PortCannotOpen) + QStringLiteral(":\n") + printable(why.reason);
        if (!why.fix.isEmpty())
            text += QLatin1Char('\n') + messageText(Message::PortFixLine).arg(printable(why.fix));
        return oneLine(text);
    }

    void requirePresent()
    {
        if (!m_link->isPresent())
            noProgrammer();
    }
    [[noreturn]] void noProgrammer() const
    {
        throw Exit { kNoAnswer,
            QStringLiteral("%1 on %2: check the port setting, the RS232 cable and the power.")
                .arg(msg(Message::DeviceNoResponse), m_port.device),
            ResultText::of(Message::DeviceNoResponse) };
    }

    // Runs the programming run's ticks, one every 120 ms, until it ends. Ctrl-C stops it
    // between two packets.
    void program()
    {
        m_ui.step(Step::Program);
        if (!m_run->start(chip()))
            requirePresent();
        runTicks();
    }

    // Runs the ticks of a started programming run until it ends.
    void runTicks()
    {
        m_ui.step(Step::Program);
        {
            std::optional<InterruptScope> interrupts;
            if (m_ownInterrupts)
                interrupts.emplace();
            ::runTicks(*m_clock, *m_run, [] { return g_interrupted != 0; });
        }
        if (!g_interrupted)
            return;
        // A stop in the run's last tick finds the chip programmed all the same.
        if (!m_run->isRunning())
            throw Exit { interruptedStatus(),
                QStringLiteral("%1: the programming run had sent all %2 packets; nothing after it "
                               "was done.")
                    .arg(interruptedBy())
                    .arg(chip()->packets),
                ResultText::plain(QStringLiteral("Interrupted")) };
        m_run->stop();
        throw Exit { interruptedStatus(),
            QStringLiteral("%1: the programming run stopped after %2 of %3 packets; the chip is "
                           "only partly programmed.")
                .arg(interruptedBy())
                .arg(m_link->packetPosition() / 16)
                .arg(chip()->packets),
            ResultText::plain(QStringLiteral("Interrupted")) };
    }

    void startTicks() override { }
    void stopTicks() override { }
    void programmingFinished() override { }

private:
    PortTarget m_port;
    int m_chip;
    PortUi& m_ui;
    bool m_ownInterrupts;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<SimulatedProgrammer> m_box;
    ImageBuffer m_image {};
    std::unique_ptr<Programmer> m_link;
    std::unique_ptr<ProgrammingRun> m_run;
    std::int64_t m_startUs = 0;
};

// What every port of the command shares, set up before any chip is touched and only read
// while the ports run.
struct Job {
    QString command;
    QStringList args;
    int chip = 1;
    ImageBuffer image {}; // program, verify, auto: the file's image
    QString imageFile; // as messages show it
    ImageKind readFormat = ImageKind::Raw; // read: how the files are saved
    bool noErase = false;
    bool noBlankCheck = false;
    bool noVerify = false;
    bool noLock = false;
    CliTestSwitches switches;
    // The stop signals are caught for the whole command, and a port also stops before its next
    // step: with several ports, a log or serial numbers, where a stop must still be tidied up.
    bool catchInterrupts = false;
    std::optional<SerialPlacement> serial;
    SerialNumberFile* serialFile = nullptr;
    ProductionLog* log = nullptr;
    QString host;
};

// What one port's command came to.
struct PortOutcome {
    int status = kSuccess;
    QStringList out; // lines for standard output
    int resultLine = -1; // the line of out that tells the result, if one does
    QStringList errors; // one-line messages for standard error
    QStringList warnings; // several ports: what the port's warnings said, kept for the end
    ResultText result;
    std::vector<Step> steps; // in the order they began
    std::optional<qint64> bytesReadBack;
    std::optional<std::uint16_t> fileChecksum;
    // Of the image the chip was programmed with, once a programming step began.
    std::optional<std::uint16_t> programmedChecksum;
    QByteArray programmedSha256;
    qint64 durationMs = 0;
};

// A stop signal that came while the ports ran makes the whole command's status 128 + the signal,
// even where a port was in its last step and finished it: the shell and scripts are told the run
// was stopped, as they are when the signal ends the tool, and each port's result stays as it was.
int stoppedStatus(const Job& job)
{
    return job.catchInterrupts && g_interrupted ? interruptedStatus() : 0;
}

// Runs the command on one port, on the thread that calls it: everything of the port (its line,
// clock, programmer and image copy) lives here.
PortOutcome runPort(const Job& job, const PortTarget& port, PortUi& ui)
{
    PortOutcome outcome;
    const QString& command = job.command;
    const QStringList& args = job.args;
    std::unique_ptr<Session> session;
    // A step begins: the command stops before it when a stop signal came, else the log and
    // the progress line name it.
    auto begin = [&](Step step) {
        if (job.catchInterrupts && g_interrupted)
            throw Exit { interruptedStatus(),
                QStringLiteral("%1: the command stopped before its %2 step.")
                    .arg(interruptedBy(), QLatin1String(stepLogName(step))),
                ResultText::plain(QStringLiteral("Interrupted")) };
        outcome.steps.push_back(step);
    };
    auto lastStepWas
        = [&](Step step) { return !outcome.steps.empty() && outcome.steps.back() == step; };
    auto programming = [&] {
        const int size = session->chip()->flashSize;
        outcome.programmedChecksum = programmedChecksum(session->image(), size);
        outcome.programmedSha256 = programmedSha256(session->image(), size);
    };
    // The result line, and whether the operation succeeded (else the status is 1).
    auto report = [&](Message result, bool ok) {
        outcome.resultLine = int(outcome.out.size());
        outcome.out << msg(result);
        outcome.result = ResultText::of(result);
        outcome.status = ok ? kSuccess : kFailed;
    };
    // A failed verify that read the chip: its result line ("Verify Failed", or how few bytes
    // came back), how many bytes differ and where, then the first of them, one a line.
    auto verifyFailed = [&](const OperationOutcome& verified) {
        outcome.result = verified.headline();
        outcome.resultLine = int(outcome.out.size());
        outcome.out << outcome.result.in(languageIndex());
        outcome.out << verified.verifyLines(languageIndex());
        outcome.status = kFailed;
    };
    auto run = [&] {
        session = std::make_unique<Session>(port, job.chip, ui, job.switches, !job.catchInterrupts);
        if (command == QLatin1String("program") || command == QLatin1String("verify")
            || command == QLatin1String("auto")) {
            session->image() = job.image;
            outcome.fileChecksum = imageChecksum(job.image);
            // Each chip its own number, in its own copy of the image.
            if (port.serialNumber)
                job.serial->write(session->image(), *port.serialNumber);
        }
        begin(Step::Identify);
        session->connect();
        Programmer& link = session->link();

        if (command == QLatin1String("identify")) {
            ui.endBar();
            outcome.out << QStringLiteral("Programmer present on %1").arg(port.device);
            outcome.result = ResultText::plain(QStringLiteral("Programmer present"));
        } else if (command == QLatin1String("erase")) {
            begin(Step::Erase);
            ui.step(Step::Erase);
            if (!link.eraseChip())
                session->noProgrammer();
            ui.endBar();
            report(Message::EraseSuccess, true);
        } else if (command == QLatin1String("blank-check")) {
            begin(Step::BlankCheck);
            ui.step(Step::BlankCheck);
            const bool blank = link.checkBlankChip();
            ui.endBar();
            report(blank ? Message::CheckBlankOk : Message::CheckBlankFailed, blank);
        } else if (command == QLatin1String("program")) {
            requireChip(session->chip());
            begin(Step::Program);
            programming();
            session->program();
            ui.endBar();
            report(*programmingOutcome(true).result.message, true);
        } else if (command == QLatin1String("read")) {
            begin(Step::Read);
            ui.step(Step::Read);
            fillImage(session->image(), 0x00);
            link.readChip(session->image().data());
            ui.endBar();
            session->requirePresent();
            const OperationOutcome read = readOutcome(link);
            outcome.bytesReadBack = read.bytesReadBack;
            // A short read-back is not the chip: nothing is saved.
            if (!read.ok)
                throw Exit { kFailed, read.result.in(languageIndex()), read.result };
            saveFile(port.readTarget, session->image(), job.readFormat, session->chip()->flashSize);
            outcome.fileChecksum = imageChecksum(session->image());
            const auto last = static_cast<std::uint16_t>(read.lastAddress);
            outcome.out << msg(Message::StopAddress) + QLatin1Char(' ')
                    + QString::fromLatin1(hexWordDigits(last));
            outcome.out << msg(Message::CheckSum) + QLatin1Char(' ')
                    + QString::fromLatin1(hexWordDigits(imageChecksum(session->image())));
            report(*read.result.message, true);
        } else if (command == QLatin1String("verify")) {
            requireChip(session->chip());
            begin(Step::Verify);
            ui.step(Step::Verify);
            std::vector<std::uint8_t> readBack;
            const bool same = link.verifyChip(&readBack);
            ui.endBar();
            session->requirePresent();
            const OperationOutcome verified
                = verifyOutcome(link, same, session->image(), readBack, session->chip());
            outcome.bytesReadBack = verified.bytesReadBack;
            if (!verified.ok)
                verifyFailed(verified);
            else
                report(*verified.result.message, true);
        } else if (command == QLatin1String("lock")) {
            begin(Step::Lock);
            ui.step(Step::Lock);
            if (!link.writeLockBits(args[1] != QLatin1String("2"), args[1] != QLatin1String("1")))
                session->noProgrammer();
            ui.endBar();
            report(Message::WriteLockBitSuccess, true);
        } else { // auto
            AutoSteps steps;
            steps.erase = !job.noErase;
            steps.checkBlank = !job.noBlankCheck;
            steps.programming = true;
            AutoSequence sequence(session->run());
            sequence.setStepObserver([&](Step step) {
                if (step == Step::Lock && lastStepWas(Step::Verify))
                    outcome.bytesReadBack = link.transferCount(); // of the verify just done
                begin(step);
                if (step == Step::Program)
                    programming();
                ui.step(step);
            });
            switch (sequence.start(steps, session->chip())) {
            case AutoStart::CheckBlankFailed:
                ui.endBar();
                report(Message::CheckBlankFailed, false);
                return;
            case AutoStart::NoProgrammer:
                session->noProgrammer();
            case AutoStart::NoProgramming:
            case AutoStart::Programming:
                break;
            }
            session->runTicks();
            std::vector<std::uint8_t> readBack;
            const Message result = sequence.finish(!job.noVerify, !job.noLock, &readBack);
            ui.endBar();
            if (lastStepWas(Step::Verify))
                outcome.bytesReadBack = link.transferCount();
            const OperationOutcome finished
                = autoOutcome(result, link, session->image(), readBack, session->chip());
            if (result == Message::VerifyFailed) {
                session->requirePresent();
                verifyFailed(finished);
                return;
            }
            if (result == Message::DeviceNoResponse)
                session->noProgrammer();
            report(*finished.result.message, true);
        }
    };
    try {
        run();
    } catch (const Exit& exit) {
        outcome.status = exit.code;
        outcome.errors << exit.message;
        outcome.result = exit.result.isEmpty() ? ResultText::plain(exit.message) : exit.result;
    } catch (const LineLost& lost) {
        outcome.status = kNoAnswer;
        outcome.errors << QString::fromUtf8(lost.what());
        outcome.result = ResultText::of(Message::PortLost);
    } catch (const AppError& error) {
        outcome.status = kUsage;
        outcome.errors << QString::fromUtf8(error.what());
        outcome.result = ResultText::plain(outcome.errors.last());
    }
    if (session)
        outcome.durationMs = session->elapsedMs();
    return outcome;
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

// read FILE: each port's own file, {port} filled in with the port's name. With several ports
// the name must hold {port}, and the names it gives must differ.
void setReadTargets(const QString& file, std::vector<PortTarget>& ports)
{
    if (ports.size() > 1 && !hasPortPlaceholder(file))
        throw Exit { kUsage,
            QStringLiteral("With several ports, read needs {port} in the file name (read "
                           "chip-{port}.bin), so that each port saves its own file.") };
    for (PortTarget& port : ports)
        port.readTarget = expandPortTemplate(file, port.label);
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = i + 1; j < ports.size(); ++j)
            if (ports[i].readTarget == ports[j].readTarget)
                throw Exit { kUsage,
                    QStringLiteral("--port %1 and --port %2 would both save to \"%3\" ({port} is "
                                   "the last part of a port's name, made fit for a file name).")
                        .arg(ports[i].label, ports[j].label,
                            NativePath::fromArgument(ports[i].readTarget).shown()) };
    for (const PortTarget& port : ports)
        checkSaveTarget(port.readTarget);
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

// One number for each port, before any chip is touched. When one cannot be had, the numbers
// taken go back (the newest first, so the next new number goes back down) and the command
// stops; a stop signal while it waits for the file's lock stops it at once.
void takeSerialNumbers(
    SerialNumberFile& file, const SerialPlacement& placement, std::vector<PortTarget>& ports)
{
    std::vector<SerialNumber> taken;
    for (PortTarget& port : ports) {
        const SerialNumberFile::Taken number
            = file.take(placement.largest(), [] { return g_interrupted != 0; });
        if (!number.ok()) {
            const bool interrupted = number.outcome == SerialNumberFile::Taken::Interrupted;
            QString message = interrupted
                ? QStringLiteral("%1: the command stopped while waiting for the lock on the "
                                 "serial-number file \"%2\" (lock file \"%3\"); no chip was "
                                 "touched.")
                      .arg(interruptedBy(), file.path().shown(), file.lockPath())
                : number.error;
            // Each number that stays out on a line of its own, as after a chip.
            for (auto it = taken.rbegin(); it != taken.rend(); ++it)
                if (const QString why = file.giveBack(*it); !why.isEmpty())
                    message += QStringLiteral("\nat89c2051-cli: ") + why;
            throw Exit { interrupted ? interruptedStatus() : int(kUsage), message };
        }
        taken.push_back(number.number);
        port.serialNumber = number.number;
    }
}

// After the chip: its number goes back unless the command succeeded, and the log gets the
// port's line. Either failing is told with the chip's own result and makes the status at
// least 2; a number that stays out is named in the log line too.
void finishPort(const Job& job, const PortTarget& port, PortOutcome& outcome)
{
    const int chipStatus = outcome.status;
    auto failed = [&outcome](const QString& why) {
        outcome.errors << why;
        outcome.status = std::max(outcome.status, int(kUsage));
    };
    QString notGivenBack;
    if (port.serialNumber && chipStatus != kSuccess) {
        notGivenBack = job.serialFile->giveBack(*port.serialNumber);
        if (!notGivenBack.isEmpty())
            failed(notGivenBack);
    }
    if (!job.log)
        return;
    LogRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.host = job.host;
    record.port = port.label;
    record.device = port.device;
    record.chip = QString::fromLatin1(chipAt(job.chip)->name);
    record.command = job.command;
    record.imageFile = job.command == QLatin1String("read")
        ? NativePath::fromArgument(port.readTarget).shown()
        : job.imageFile;
    record.fileChecksum = outcome.fileChecksum;
    record.programmedChecksum = outcome.programmedChecksum;
    record.programmedSha256 = outcome.programmedSha256;
    for (const Step step : outcome.steps)
        record.steps << QLatin1String(stepLogName(step));
    record.result = outcome.result.in(kLanguageEnglish);
    if (!notGivenBack.isEmpty())
        record.result += QStringLiteral("; ") + notGivenBack;
    record.exitStatus = chipStatus;
    record.durationMs = outcome.durationMs;
    record.bytesReadBack = outcome.bytesReadBack;
    record.serialNumber = port.serialNumber;
    if (const QString why = job.log->append(record); !why.isEmpty())
        failed(why);
}

// Several ports: each port's lines, marked with its name, in the order the ports were given
// (but the result, which its summary line tells); then one line per port with its result and
// time. Returns the highest status of any port.
int reportPorts(const std::vector<PortTarget>& ports, const std::vector<PortOutcome>& outcomes)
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
        for (const QString& warning : outcome.warnings)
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

    Job job;
    job.command = command;
    job.args = args;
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
    // From here on a stop signal (Ctrl-C, SIGTERM, SIGHUP) only marks the command as stopped
    // (each port stops before its next step and still gives its serial number back), so that
    // no number taken is lost with it.
    job.catchInterrupts = ports.size() > 1 || job.log || job.serial;
    std::optional<InterruptScope> interrupts;
    if (job.catchInterrupts)
        interrupts.emplace();
    std::optional<SerialNumberFile> serialFile;
    if (job.serial) {
        serialFile.emplace(NativePath::fromArgument(parser.value(QStringLiteral("serial-file"))));
        job.serialFile = &*serialFile;
        takeSerialNumbers(*serialFile, *job.serial, ports);
    }

    if (ports.size() == 1) {
        TerminalUi ui(showBar);
        PortOutcome outcome = runPort(job, ports[0], ui);
        finishPort(job, ports[0], outcome);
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
        return std::max(status, stoppedStatus(job));
    }

    QStringList labels;
    for (const PortTarget& port : ports)
        labels << printable(port.label);
    PortBoard board(labels, showBar && terminalTakesCursorMovements(), terminalColumns());
    std::vector<PortOutcome> outcomes(ports.size());
    runOnThreads(
        int(ports.size()),
        [&](int i) {
            const auto at = std::size_t(i);
            BoardUi ui(board, i);
            board.setStep(i, QStringLiteral("Starting"));
            PortOutcome outcome = runPort(job, ports[at], ui);
            outcome.warnings = ui.takeWarnings();
            finishPort(job, ports[at], outcome);
            board.setDone(i, outcome.result.in(languageIndex()), outcome.durationMs);
            outcomes[at] = std::move(outcome);
        },
        [&] { board.draw(); });
    return std::max(reportPorts(ports, outcomes), stoppedStatus(job));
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
    } catch (const LineLost& lost) {
        return fail(kNoAnswer, QString::fromUtf8(lost.what()));
    } catch (const AppError& error) {
        return fail(kUsage, QString::fromUtf8(error.what()));
    }
}
