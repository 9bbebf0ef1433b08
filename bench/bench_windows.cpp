// The windows program with the simulated programmer behind every port, in real time: how long
// it takes from its start to the main window's first paint beyond the identification, timed from
// outside (the program runs as a child process and reports its first paint), and the peak
// resident memory after start-up and after a full automatic sequence driven through the real
// dialogs in this process, and the mean gap between the packets of an AT89C1051 programming run
// through the operation dialog. --quick runs the automatic sequence on the AT89C1051 instead of the
// AT89C4051. The settings live in a temporary folder, never the user's.
#include "application.h"
#include "benchutil.h"
#include "link/realclock.h"
#include "lockandautodialog.h"
#include "mainwindow.h"
#include "operationdialog.h"
#include "operations/programmingrun.h"
#include "services.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"
#include "simulator/simprogrammer.h"
#include "windowservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using at89::gui::Application;
using at89::gui::MainWindow;
using at89::gui::Services;
using at89::image::ChipInfo;
using at89::image::kChips;
using at89::link::RealClock;
using at89::operations::Operation;
using at89::settings::iniSettingsFile;
using at89::settings::SettingsStore;
using at89::simulator::simulatedLines;
using at89::simulator::SimulatedProgrammer;

namespace {

// Starts the program as a child process (--simulate, offscreen, settings in a scratch folder)
// and returns the milliseconds from its start to its report of the first paint, or -1.
double programStartUpMs()
{
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("AT89_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer sinceStart;
    sinceStart.start();
    program.start(QStringLiteral(AT89_PROGRAM_PATH), { QStringLiteral("--simulate") });
    double ms = -1;
    while (program.waitForReadyRead(30000)) {
        if (program.readAll().contains("first paint\n")) {
            ms = double(sinceStart.nsecsElapsed()) / 1e6;
            break;
        }
    }
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
    program.waitForFinished(5000);
    return ms;
}

// A line of /proc/self/status in MB ("VmHWM" is the peak resident size, "VmRSS" the current).
double statusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble()
                / 1024.0;
    return -1;
}

// Opens the dialog with its button on the main window, has prepare() set its boxes, clicks RUN
// and closes the dialog once RUN is enabled again beside a result. Returns the result and the
// milliseconds from the click on RUN to the close.
std::pair<QString, double> runThroughDialog(
    QDialog& dialog, QPushButton& opener, const std::function<void()>& prepare = {})
{
    auto* runButton = dialog.findChild<QPushButton*>(QStringLiteral("runButton"));
    auto* resultLabel = dialog.findChild<QLabel*>(QStringLiteral("resultLabel"));
    QElapsedTimer run;
    QString result;
    QTimer::singleShot(0, [&] {
        if (prepare)
            prepare();
        run.start();
        runButton->click();
    });
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (run.isValid() && runButton->isEnabled() && !resultLabel->isHidden()
            && !resultLabel->text().isEmpty()) {
            result = resultLabel->text();
            poll.stop();
            dialog.close();
        }
    });
    poll.start();
    opener.click(); // the modal dialog; returns when the poll has closed it
    return { result, double(run.nsecsElapsed()) / 1e6 };
}

QPushButton& mainButton(MainWindow& window, const char* name)
{
    return *window.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The moments, in us, at which the box received the first byte of each frame written since
// `from` (every write of a programming run is a packet: its identification writes nothing).
std::vector<std::int64_t> frameTimes(const SimulatedProgrammer& box, std::size_t from)
{
    std::vector<std::int64_t> times;
    int inFrame = 0;
    const auto& record = box.record();
    for (std::size_t i = from; i < record.size(); ++i) {
        if (record[i].kind != SimulatedProgrammer::Event::Write)
            continue;
        if (inFrame == 0)
            times.push_back(record[i].us);
        inFrame = (inFrame + 1) % 17;
    }
    return times;
}

// Notes the main window's first paint.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }
    double atMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && atMs < 0)
            atMs = double(m_clock.nsecsElapsed()) / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool quick = false;
    for (int i = 1; i < argc; ++i)
        quick = quick || std::strcmp(argv[i], "--quick") == 0;

    QTemporaryDir settingsDir;
    const QString settingsFile = settingsDir.filePath(QStringLiteral("settings.ini"));
    Application app(argc, argv);
    auto clock = std::make_shared<RealClock>();
    const SettingsStore::Places places = [settingsFile] { return iniSettingsFile(settingsFile); };
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    Services services = benchServices(places, clock, simulatedLines(box, clock));
    FirstPaint paint(sinceMain);
    QElapsedTimer identification;
    identification.start();
    MainWindow window(services); // identifies the programmer: four 200 ms reset phases
    const double formsMs = double(sinceMain.nsecsElapsed()) / 1e6;
    window.installEventFilter(&paint);
    window.show();
    while (paint.atMs < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const double identifyLeast = 800;
    std::printf("Windows program, offscreen, simulated programmer, real time\n");
    std::printf("main() to windows created:        %8.1f ms (identification included)\n", formsMs);
    std::printf("main() to first paint:            %8.1f ms\n", paint.atMs);
    std::printf("programmer present: %s\n", window.programmer().isPresent() ? "yes" : "no");
    std::printf("peak resident after start-up:     %8.1f MB (now %.1f MB; target < 80)\n",
        statusMb("VmHWM:"), statusMb("VmRSS:"));
    // The program itself, started as a child process and timed from outside until it reports its
    // first paint; the first start may find colder caches than the others.
    const int starts = 5;
    std::vector<double> startUps;
    for (int i = 0; i < starts; ++i) {
        const double ms = programStartUpMs();
        if (ms < 0) {
            std::printf("the program did not report its first paint\n");
            return 1;
        }
        startUps.push_back(ms);
    }
    std::printf("program start to first paint:     ");
    for (double ms : startUps)
        std::printf(" %.1f", ms);
    std::printf(" ms (%d starts as a child process)\n", starts);
    std::sort(startUps.begin(), startUps.end());
    const double median = startUps[starts / 2];
    std::printf("start-up beyond the 800 ms identification: %.1f ms from the program's start "
                "(median), %.1f ms from main() in this process (target < 250)\n",
        median - identifyLeast, paint.atMs - identifyLeast);
    std::fflush(stdout);

    // A programming run of the AT89C1051 through the operation dialog: the gaps between the
    // packets as the box received them.
    window.findChild<QComboBox*>(QStringLiteral("chipList"))->setCurrentIndex(0);
    const std::size_t beforeRun = box->record().size();
    runThroughDialog(window.operationDialog(), mainButton(window, "programButton"));
    const std::vector<std::int64_t> packets = frameTimes(*box, beforeRun);
    std::vector<std::int64_t> gaps;
    for (std::size_t k = 1; k < packets.size(); ++k)
        gaps.push_back(packets[k] - packets[k - 1]);
    std::sort(gaps.begin(), gaps.end());
    const bool wholeRun = packets.size() == std::size_t(kChips[0].packets);
    const double meanTickMs
        = wholeRun ? double(packets.back() - packets.front()) / 1000.0 / double(gaps.size()) : -1;
    std::printf("programming AT89C1051 through the window: %zu packets, mean gap %.3f ms "
                "(target 120.0 +- 0.2), least %.3f, median %.3f, most %.3f ms\n",
        packets.size(), meanTickMs, wholeRun ? double(gaps.front()) / 1000.0 : -1,
        wholeRun ? double(gaps[gaps.size() / 2]) / 1000.0 : -1,
        wholeRun ? double(gaps.back()) / 1000.0 : -1);
    std::fflush(stdout);

    // A full automatic sequence through the real dialogs: erase, blank check, programming,
    // verify and both lock bits.
    const int chip = quick ? 0 : 2;
    window.findChild<QComboBox*>(QStringLiteral("chipList"))->setCurrentIndex(chip);
    QDialog& dialog = window.lockAndAutoDialog();
    double cpuAtStart = 0;
    const auto [result, autoMs] = runThroughDialog(dialog, mainButton(window, "autoButton"), [&] {
        for (const char* name :
            { "eraseBox", "checkBlankBox", "programBox", "sharedBox1", "sharedBox2" })
            dialog.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(true);
        cpuAtStart = (cpuSeconds() * 1e3);
    });
    const double autoCpu = (cpuSeconds() * 1e3) - cpuAtStart;
    // Erase, blank check (with its 40 ms read limit), identification and P + 1 ticks, verify
    // (identification, frame, 100 wait steps, and the read limit when the chip is under 4096
    // bytes), two lock bits.
    const ChipInfo& info = kChips[static_cast<std::size_t>(chip)];
    const double least = 270 + 1110 + 800 + (info.packets + 1) * 120.0
        + (800 + 170 + 100.0 * info.readWaitStepMs + (info.flashSize < 4096 ? 40 : 0)) + 2 * 1120;
    std::printf("automatic sequence %s through the windows: %.1f ms, least %.1f ms, ratio %.4f "
                "(target 1.02), cpu/wall %.2f %%, result \"%s\"\n",
        info.name, autoMs, least, autoMs / least, 100.0 * autoCpu / autoMs,
        result.toUtf8().constData());
    std::printf("peak resident after the sequence: %8.1f MB (now %.1f MB; target < 80)\n",
        statusMb("VmHWM:"), statusMb("VmRSS:"));
    return 0;
}
