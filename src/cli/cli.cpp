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
#include "operations/programmingrun.h"
#include "ports/portdiagnosis.h"
#include "ports/portlisting.h"
#include "ports/portmap.h"
#include "ports/serialdevices.h"
#include "production/intelhexwriter.h"
#include "production/verifyreport.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

enum ExitCode { kSuccess = 0, kFailed = 1, kUsage = 2, kNoAnswer = 3, kInterrupted = 130 };

// Ends a command early with an exit status and one line for standard error.
struct Exit {
    int code;
    QString message;
};

volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void onInterrupt(int)
{
    g_interrupted = 1;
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
    writeOut(line.toUtf8() + '\n');
}

// The terminal side of the programmer commands: a progress bar on standard error and the
// no-response warning as one line.
class TerminalUi : public ProgrammerUi {
public:
    explicit TerminalUi(bool showBar)
        : m_showBar(showBar)
    {
    }

    void setProgress(int maximum, int position) override
    {
        if (!m_showBar || maximum <= 0)
            return;
        const int width = 40;
        const int filled = std::clamp(position + 1, 0, maximum) * width / maximum;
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
    void showPortStatus(Message message) override { m_portStatus = message; }
    void showOpenFailure(const PortOpenFailure& failure) override { m_openFailure = failure; }
    void showNoResponseWarning() override { }
    void refreshCaptions() override { }

    void step(const QString& name)
    {
        endBar();
        m_step = name.leftJustified(12).toUtf8();
        m_lastFilled = -1;
    }
    void endBar()
    {
        if (m_drawn)
            std::fputc('\n', stderr);
        m_drawn = false;
    }
    Message portStatus() const { return m_portStatus; }
    const std::optional<PortOpenFailure>& openFailure() const { return m_openFailure; }

private:
    bool m_showBar;
    bool m_drawn = false;
    QByteArray m_step;
    int m_lastFilled = -1;
    int m_lastMaximum = -1;
    Message m_portStatus = Message::PortConnected;
    std::optional<PortOpenFailure> m_openFailure;
};

// Where the simulated programmer keeps its chip between runs of the tool, so that a chip
// programmed by one command reads back in the next.
QString simulatedChipPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Zeq");
    return dir + QStringLiteral("/simulated-chip.bin");
}

constexpr qint64 kChipFileSize = SimulatedProgrammer::kFlashSize + 2; // flash, lock bits

void warn(const QString& text)
{
    std::fprintf(stderr, "%s\n", oneLine(text).toUtf8().constData());
}

// Reads only a regular file of the chip file's size: a pipe would block the tool, a link to an
// endless device would fill its memory. Anything else leaves the chip blank, with a warning.
void loadSimulatedChip(SimulatedProgrammer& box)
{
    const QString path = simulatedChipPath();
    const FileRead read = readRegularFile(NativePath::fromText(path), kChipFileSize);
    if (read.problem.missing)
        return; // no chip kept yet: a blank one
    QString reason;
    if (read.problem)
        reason = fileProblemText(read.problem);
    else if (read.bytes.size() != kChipFileSize)
        reason = QString::fromUtf8(wrongFileSizeText()).arg(read.size).arg(kChipFileSize);
    if (!reason.isEmpty()) {
        warn(QString::fromUtf8(simulatedChipUnusableText()).arg(path, reason));
        return;
    }
    std::copy(read.bytes.begin(), read.bytes.begin() + SimulatedProgrammer::kFlashSize,
        box.flash.begin());
    box.lockBit1 = read.bytes[SimulatedProgrammer::kFlashSize] != 0;
    box.lockBit2 = read.bytes[SimulatedProgrammer::kFlashSize + 1] != 0;
}

void storeSimulatedChip(const SimulatedProgrammer& box)
{
    const QString path = simulatedChipPath();
    QDir().mkpath(QFileInfo(path).path());
    QByteArray data(
        reinterpret_cast<const char*>(box.flash.data()), SimulatedProgrammer::kFlashSize);
    data.append(box.lockBit1 ? '\1' : '\0');
    data.append(box.lockBit2 ? '\1' : '\0');
    if (const FileProblem problem = saveFileAtomically(NativePath::fromText(path), data))
        warn(QString::fromUtf8(simulatedChipNotKeptText()).arg(path, fileProblemText(problem)));
}

struct Settings {
    QString device; // a device path, or "sim"
    QString portLabel; // what the user named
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
    std::fprintf(stderr, "at89c2051-cli: %s\n", text.toUtf8().constData());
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
    writeOut(formatPortListing(makePortListing(map, SystemSerialDevices().devices())).toUtf8());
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

    QString port = parser.isSet(QStringLiteral("port")) ? parser.value(QStringLiteral("port"))
                                                        : portNameAt(portIndex);
    result.portLabel = port;
    if (isSimulatedDevice(port))
        result.device = QString::fromLatin1(kSimulatedDeviceName);
    else if (portNumber(port.toUpper()) >= 0) {
        const int number = portNumber(port.toUpper());
        if (number < 1 || number > 18)
            throw Exit { kUsage,
                parser.isSet(QStringLiteral("port"))
                    ? QStringLiteral("Unknown port \"%1\": use COM1..COM18, a device path or sim.")
                          .arg(port)
                    : QStringLiteral("No port is selected: give --port COM1..COM18, a device path "
                                     "or sim.") };
        if (store)
            warnAboutUnknownPortKeys(*store);
        result.device = portDevice(port.toUpper(), store.get());
    } else
        result.device = port; // a device path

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

// Loads an image as the windows do. A file with damaged records, or a HEX file without data, is
// loaded with a warning; when it is about to be programmed, the tool stops there unless the user
// accepts the damage, since a script has nobody to read the warning.
void loadFile(const QString& argument, ImageBuffer& image, bool refuseDamaged = false)
{
    const NativePath path = NativePath::fromArgument(argument);
    ImageBuffer scratch {};
    const LoadResult result = loadImageFile(path, kindOf(argument), scratch);
    if (!result.ok())
        throw Exit { kUsage,
            oneLine(QString::fromUtf8(openFailedText()).arg(path.shown(), result.error)) };
    if (const QString text = loadWarning(result, path.shown()); !text.isEmpty()) {
        const QString warning = oneLine(text);
        if (refuseDamaged)
            throw Exit { kUsage,
                warning
                    + QStringLiteral(" Nothing was programmed; give --accept-damaged to program "
                                     "it all the same.") };
        std::fprintf(stderr, "%s\n", warning.toUtf8().constData());
    }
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
            oneLine(QString::fromUtf8(saveFailedText()).arg(path.shown(), error)) };
}

// A target that will be refused is refused before the chip is read.
void checkSaveTarget(const QString& argument)
{
    const NativePath path = NativePath::fromArgument(argument);
    if (const FileProblem problem = checkSaveTarget(path))
        throw Exit { kUsage,
            oneLine(
                QString::fromUtf8(saveFailedText()).arg(path.shown(), fileProblemText(problem))) };
}

// Ctrl-C sets the flag while it lives; the previous handler comes back however it ends.
class InterruptScope {
public:
    InterruptScope()
        : m_previous(std::signal(SIGINT, onInterrupt))
    {
        g_interrupted = 0;
    }
    ~InterruptScope() { std::signal(SIGINT, m_previous); }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    void (*m_previous)(int);
};

class Session : public ProgrammingRun::Host {
public:
    Session(const Settings& settings, bool showBar, const CliTestSwitches& switches)
        : m_settings(settings)
        , m_ui(showBar)
    {
        const bool simulated = isSimulatedDevice(settings.device);
        if (simulated && switches.virtualTime)
            m_clock = std::make_shared<VirtualClock>();
        else
            m_clock = std::make_shared<RealClock>();
        SerialLineFactory factory;
        if (simulated) {
            m_box = std::make_shared<SimulatedProgrammer>(m_clock);
            loadSimulatedChip(*m_box);
            m_box->faults.dropLineAfter = switches.dropLineAfter;
            m_box->faults.readBackLimit = switches.readBackLimit;
            factory = simulatedLines(m_box, m_clock);
        } else {
            const QString device = settings.device;
            factory = [device](const QString&) -> std::unique_ptr<SerialLine> {
                return std::make_unique<QSerialLine>(device);
            };
        }
        m_link = std::make_unique<Programmer>(
            *m_clock, m_ui, m_image, factory, [this] { return m_settings.chip; });
        m_run = std::make_unique<ProgrammingRun>(*m_link, *this);
    }
    ~Session() override
    {
        m_ui.endBar();
        if (m_box)
            storeSimulatedChip(*m_box);
    }

    ImageBuffer& image() { return m_image; }
    Programmer& link() { return *m_link; }
    ProgrammingRun& run() { return *m_run; }
    TerminalUi& ui() { return m_ui; }
    const ChipInfo* chip() const { return chipAt(m_settings.chip); }

    // Opens the port and makes sure the programmer answers.
    void connect()
    {
        m_link->openPort(m_settings.portLabel);
        if (m_ui.portStatus() == Message::PortCannotOpen)
            throw Exit { kNoAnswer, whyPortDoesNotOpen() };
        m_ui.step(QStringLiteral("Identify"));
        m_link->identify();
        requirePresent();
    }
    // The port status and why the port does not open, with the fix where one is known.
    QString whyPortDoesNotOpen() const
    {
        const std::optional<PortOpenFailure>& failure = m_ui.openFailure();
        if (!failure)
            return QStringLiteral("%1: %2").arg(msg(Message::PortCannotOpen), m_settings.device);
        const PortDiagnosis why = explainOpenFailure(
            SystemPortFacts(), failure->device, failure->error, failure->reason, languageIndex());
        QString text = msg(Message::PortCannotOpen) + QStringLiteral(":\n") + why.reason;
        if (!why.fix.isEmpty())
            text += QLatin1Char('\n') + messageText(Message::PortFixLine).arg(why.fix);
        return oneLine(text);
    }

    void requirePresent()
    {
        if (!m_link->isPresent())
            throw Exit { kNoAnswer,
                QStringLiteral("%1 on %2: check the port setting, the RS232 cable and the power.")
                    .arg(msg(Message::DeviceNoResponse), m_settings.device) };
    }

    // Runs the programming run's ticks, one every 120 ms, until it ends. Ctrl-C stops it
    // between two packets.
    void program()
    {
        m_ui.step(QStringLiteral("Programming"));
        if (!m_run->start(chip()))
            requirePresent();
        runTicks();
    }

    // Runs the ticks of a started programming run until it ends.
    void runTicks()
    {
        m_ui.step(QStringLiteral("Programming"));
        {
            InterruptScope interrupts;
            ::runTicks(*m_clock, *m_run, [] { return g_interrupted != 0; });
        }
        if (g_interrupted) {
            m_run->stop();
            throw Exit { kInterrupted,
                QStringLiteral("Interrupted: the programming run stopped after %1 of %2 packets; "
                               "the chip is only partly programmed.")
                    .arg(m_link->packetPosition() / 16)
                    .arg(chip()->packets) };
        }
    }

    void startTicks() override { m_ticking = true; }
    void stopTicks() override { m_ticking = false; }
    void programmingFinished() override { }

private:
    Settings m_settings;
    TerminalUi m_ui;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<SimulatedProgrammer> m_box;
    ImageBuffer m_image {};
    std::unique_ptr<Programmer> m_link;
    std::unique_ptr<ProgrammingRun> m_run;
    bool m_ticking = false;
};

// How many of the chip's bytes a read-back brought, when that is fewer ("Read N of M bytes"), or
// that not one arrived.
QString shortReadBack(const Programmer& link)
{
    if (link.transferCount() == 0)
        return msg(Message::ReadNothing).arg(link.expectedCount());
    return msg(Message::ReadShort).arg(link.transferCount()).arg(link.expectedCount());
}

int reportResult(bool ok, Message success, Message failure)
{
    printOut(msg(ok ? success : failure));
    return ok ? kSuccess : kFailed;
}

// A failed verify that read the chip: its result line ("Verify Failed", or how few bytes came
// back), how many bytes differ and where, then the first of them, one a line.
int reportVerifyFailed(const Programmer& link, const ImageBuffer& image,
    const std::vector<std::uint8_t>& readBack, const ChipInfo& chip)
{
    if (link.transferCount() < link.expectedCount())
        printOut(msg(Message::VerifyShort).arg(link.transferCount()).arg(link.expectedCount()));
    else
        printOut(msg(Message::VerifyFailed));
    const VerifyReport report
        = compareReadBack(image, readBack, int(link.transferCount()), chip.flashSize);
    printOut(report.summary(languageIndex()));
    for (const QString& line : report.lines)
        printOut(line);
    return kFailed;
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

    static const QStringList known { "identify", "erase", "blank-check", "program", "read",
        "verify", "lock", "auto" };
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

    const Settings settings = resolveSettings(parser, settingsStore);
#ifdef Q_OS_WIN
    const bool stderrIsTerminal = _isatty(_fileno(stderr)) != 0;
#else
    const bool stderrIsTerminal = isatty(STDERR_FILENO) != 0;
#endif
    const bool showBar = !parser.isSet(QStringLiteral("quiet")) && stderrIsTerminal;
    Session session(settings, showBar, switches);

    // Files are read before the chip is touched, so a bad file costs nothing.
    if (command == QLatin1String("program") || command == QLatin1String("verify")
        || command == QLatin1String("auto"))
        loadFile(args[1], session.image(),
            command != QLatin1String("verify") && !parser.isSet(QStringLiteral("accept-damaged")));
    else if (command == QLatin1String("read"))
        checkSaveTarget(args[1]);

    session.connect();
    Programmer& link = session.link();
    TerminalUi& ui = session.ui();

    if (command == QLatin1String("identify")) {
        ui.endBar();
        printOut(QStringLiteral("Programmer present on %1").arg(settings.device));
        return kSuccess;
    }
    if (command == QLatin1String("erase")) {
        ui.step(QStringLiteral("Erase"));
        link.eraseChip();
        ui.endBar();
        printOut(msg(Message::EraseSuccess));
        return kSuccess;
    }
    if (command == QLatin1String("blank-check")) {
        ui.step(QStringLiteral("Check blank"));
        const bool blank = link.checkBlankChip();
        ui.endBar();
        return reportResult(blank, Message::CheckBlankOk, Message::CheckBlankFailed);
    }
    if (command == QLatin1String("program")) {
        session.program();
        ui.endBar();
        printOut(msg(Message::ProgrammingSuccess));
        return kSuccess;
    }
    if (command == QLatin1String("read")) {
        ui.step(QStringLiteral("Read"));
        fillImage(session.image(), 0x00);
        link.readChip(session.image().data());
        ui.endBar();
        session.requirePresent();
        // A short read-back is not the chip: nothing is saved.
        if (link.transferCount() < link.expectedCount())
            throw Exit { kFailed, shortReadBack(link) };
        saveFile(args[1], session.image(), readFormat, session.chip()->flashSize);
        const auto last = static_cast<std::uint16_t>(link.transferCount() - 1);
        printOut(msg(Message::StopAddress) + QLatin1Char(' ')
            + QString::fromLatin1(hexWordDigits(last)));
        printOut(msg(Message::CheckSum) + QLatin1Char(' ')
            + QString::fromLatin1(hexWordDigits(imageChecksum(session.image()))));
        printOut(msg(Message::ReadSuccess));
        return kSuccess;
    }
    if (command == QLatin1String("verify")) {
        requireChip(session.chip());
        ui.step(QStringLiteral("Verify"));
        std::vector<std::uint8_t> readBack;
        const bool same = link.verifyChip(&readBack);
        ui.endBar();
        session.requirePresent();
        if (!same)
            return reportVerifyFailed(link, session.image(), readBack, *session.chip());
        printOut(msg(Message::VerifySuccess));
        return kSuccess;
    }
    if (command == QLatin1String("lock")) {
        ui.step(QStringLiteral("Lock bits"));
        writeLockBits(link, args[1] != QLatin1String("2"), args[1] != QLatin1String("1"));
        ui.endBar();
        printOut(msg(Message::WriteLockBitSuccess));
        return kSuccess;
    }

    // auto
    AutoSteps steps;
    steps.erase = !parser.isSet(QStringLiteral("no-erase"));
    steps.checkBlank = !parser.isSet(QStringLiteral("no-blank-check"));
    steps.programming = true;
    ui.step(QStringLiteral("Auto"));
    AutoSequence sequence(session.run());
    switch (sequence.start(steps, session.chip())) {
    case AutoStart::CheckBlankFailed:
        ui.endBar();
        printOut(msg(Message::CheckBlankFailed));
        return kFailed;
    case AutoStart::NoProgrammer:
        session.requirePresent();
        break;
    case AutoStart::NoProgramming:
    case AutoStart::Programming:
        break;
    }
    session.runTicks();
    ui.step(QStringLiteral("Verify"));
    std::vector<std::uint8_t> readBack;
    const Message result = sequence.finish(!parser.isSet(QStringLiteral("no-verify")),
        !parser.isSet(QStringLiteral("no-lock")), &readBack);
    ui.endBar();
    if (result == Message::VerifyFailed) {
        session.requirePresent();
        return reportVerifyFailed(link, session.image(), readBack, *session.chip());
    }
    printOut(msg(result));
    return result == Message::AutoProgrammingSuccess ? kSuccess : kFailed;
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
        "Exit status: 0 success, 1 the operation failed (not blank, verify failed, a short\n"
        "read-back), 2 bad usage or a file that cannot be read or written, 3 the programmer does\n"
        "not answer or its line stopped working, 130 a programming run stopped by Ctrl-C."));
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do (above)."),
        QStringLiteral("COMMAND [ARGS]"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({ QStringLiteral("port"),
        QStringLiteral("COM1..COM18 (through the port map of the settings file), a device path "
                       "such as /dev/ttyUSB0 or /dev/serial/by-id/..., or sim for the simulated "
                       "programmer: any name that ports shows. Default: the port the program "
                       "last used."),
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

    auto fail = [](int code, const QString& message) {
        std::fprintf(stderr, "at89c2051-cli: %s\n", message.toUtf8().constData());
        return code;
    };
    auto printed = [&](const QString& text) {
        try {
            printOut(text);
            return int(kSuccess);
        } catch (const Exit& exit) {
            return fail(exit.code, exit.message);
        }
    };

    if (!parser.parse(arguments))
        return fail(kUsage, parser.errorText() + QStringLiteral("; see --help."));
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
