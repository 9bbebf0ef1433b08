// Every programmer command against the simulated programmer in real time: the wall time it took,
// the least time the conversation allows (its pauses, reset phases, read waits and ticks, plus
// any line time at 9600 baud 8N2 that no pause covers), their ratio, and CPU time over wall time.
// --quick leaves out the long runs (programming the AT89C2051 and AT89C4051, and the automatic
// sequence of the AT89C4051).
#include "benchutil.h"
#include "image/chips.h"
#include "link/linetrace.h"
#include "link/programmer.h"
#include "link/realclock.h"
#include "link/wireformat.h"
#include "operations/autosequence.h"
#include "operations/programmingrun.h"
#include "progress.h"
#include "simulator/simline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using at89::i18n::Message;
using at89::image::ChipInfo;
using at89::image::ImageBuffer;
using at89::image::kChips;
using at89::link::CommandResult;
using at89::link::LineTrace;
using at89::link::PortTrace;
using at89::link::Programmer;
using at89::link::RealClock;
using at89::link::SerialLine;
using at89::link::tracedLines;
namespace wire = at89::link::wire;
using at89::operations::AutoSequence;
using at89::operations::AutoStart;
using at89::operations::AutoSteps;
using at89::operations::ProgrammingRun;
using at89::simulator::simulatedLines;
using at89::simulator::SimulatedProgrammer;

namespace {

// The conversation's fixed times, in milliseconds.
constexpr double kDtrPhase = wire::kDtrPhaseMs;
constexpr double kResetPulses = 4 * kDtrPhase;
constexpr double kFrameBytePause = wire::kFrameByteMs;
constexpr double kFrame = wire::kFrameLength * kFrameBytePause;
constexpr double kAfterFrame = wire::kFrameAnswerMs; // erase, blank check
constexpr double kAfterLockBitFrame = wire::kLockBitMs;
// A read asked for more than arrives runs to its limit.
constexpr double kReadLimit = SerialLine::kReadLimitMs;
constexpr double kTick = ProgrammingRun::kTickMs;
// One byte on the line: start bit, 8 data bits, 2 stop bits at 9600 baud.
constexpr double kByteMs = wire::kBitsPerByte * 1000.0 / wire::kBaudRate;

// The simulated box's own delay before it answers, in ms.
const double kIdentifyDelay = SimulatedProgrammer::Timing {}.identifyDelayUs / 1000.0;
const double kAnswerDelay = SimulatedProgrammer::Timing {}.answerDelayUs / 1000.0;

// Line time of a reply of `bytes` that starts `delay` ms after its cue and has `cover` ms of
// pauses after the cue before the read: the part of it that no pause hides.
double uncoveredLine(int bytes, double delay, double cover)
{
    return std::max(0.0, delay + bytes * kByteMs - cover);
}

// Sent bytes: a frame byte is followed by its own 10 ms pause and a packet's 17 bytes
// (19.5 ms) by the rest of the 120 ms tick, so their line time never adds to a command.
static_assert(kByteMs < kFrameBytePause);
static_assert(wire::kFrameLength * kByteMs < kTick);

double leastIdentify()
{
    // The 32-byte reply starts after the final drop and arrives inside its 200 ms phase.
    return kResetPulses + uncoveredLine(wire::kIdentificationLength, kIdentifyDelay, kDtrPhase);
}

double leastErase()
{
    return kFrame + kAfterFrame;
}

double leastBlankCheck()
{
    // The one-byte reply arrives inside the 100 ms pause; the read asks for 32 and so waits out
    // its limit.
    return kResetPulses + kFrame + kAfterFrame
        + uncoveredLine(1, kAnswerDelay, kFrameBytePause + kAfterFrame) + kReadLimit;
}

double leastRead(const ChipInfo& chip)
{
    const double wait = double(wire::kReadWaitSteps) * chip.readWaitStepMs;
    const double reply = uncoveredLine(chip.flashSize, kAnswerDelay, kFrameBytePause + wait);
    return leastIdentify() + kFrame + wait + reply
        + (chip.flashSize < wire::kReadBackLength ? kReadLimit : 0);
}

double leastLockBit()
{
    return kResetPulses + kFrame + kAfterLockBitFrame;
}

double leastProgramming(const ChipInfo& chip)
{
    return leastIdentify() + (chip.packets + 1) * kTick;
}

// A programming run ticked by a window timer of 120 ms, as the operation dialog does.
class TimerHost : public ProgrammingRun::Host {
public:
    TimerHost()
    {
        m_timer.setInterval(ProgrammingRun::kTickMs);
        m_timer.setTimerType(ProgrammingRun::kTickTimerType);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_run->tick(); });
    }
    void attach(ProgrammingRun& run) { m_run = &run; }
    void startTicks() override { m_timer.start(); }
    void stopTicks() override { m_timer.stop(); }
    void programmingFinished() override
    {
        if (m_onFinish)
            m_onFinish();
        m_loop.quit();
    }
    // Runs the event loop until the run has finished.
    void waitForFinish(std::function<void()> onFinish)
    {
        m_onFinish = std::move(onFinish);
        m_loop.exec();
    }

private:
    QTimer m_timer;
    QEventLoop m_loop;
    ProgrammingRun* m_run = nullptr;
    std::function<void()> m_onFinish;
};

struct Row {
    std::string name;
    double wallMs;
    double leastMs;
    double target;
    double cpuPercent;
};
std::vector<Row> g_rows;

void measure(
    const std::string& name, double leastMs, double target, const std::function<void()>& run)
{
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    run();
    const double w = double(wall.nsecsElapsed()) / 1e6;
    const double c = (cpuSeconds() - cpu0) * 1e3;
    const Row row { name, w, leastMs, target, 100.0 * c / w };
    std::printf("%-30s %10.1f %10.1f %8.4f %6.2f %s %8.2f %%\n", row.name.c_str(), row.wallMs,
        row.leastMs, row.wallMs / row.leastMs, row.target,
        row.wallMs / row.leastMs <= row.target ? "met " : "MISS", row.cpuPercent);
    std::fflush(stdout);
    g_rows.push_back(row);
}

// How far RealClock's pauses overshoot, for the explanation of any miss.
void pauseOvershoot(RealClock& clock, int ms, int times)
{
    QElapsedTimer t;
    double worst = 0;
    double sum = 0;
    for (int i = 0; i < times; ++i) {
        t.start();
        clock.sleep(ms);
        const double over = double(t.nsecsElapsed()) / 1e6 - ms;
        sum += over;
        worst = std::max(worst, over);
    }
    std::printf("pause %3d ms x %3d: mean overshoot %.3f ms, worst %.3f ms\n", ms, times,
        sum / times, worst);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = QCoreApplication::arguments().contains(QStringLiteral("--quick"));

    auto clock = std::make_shared<RealClock>();
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    BarUi ui;
    ui.bar.show();
    ImageBuffer image {};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    int chipIndex = 0;
    Programmer link(*clock, ui, simulatedLines(box, clock), [&] { return chipIndex; });
    TimerHost host;
    ProgrammingRun run(link, image, host);
    host.attach(run);
    (void)link.openPort(QStringLiteral("COM1"));

    std::printf("Commands against the simulated programmer, real time%s\n",
        quick ? " (--quick: long runs left out)" : "");
    std::printf("%-30s %10s %10s %8s %6s %4s %10s\n", "command", "wall ms", "least ms", "ratio",
        "target", "", "cpu/wall");

    bool ok = true;
    auto check = [&](bool good, const char* what) {
        if (!good) {
            std::printf("  ** %s\n", what);
            ok = false;
        }
    };

    measure("identify", leastIdentify(), 1.02, [&] { link.identify(); });
    check(link.isPresent(), "the simulated programmer did not answer");

    std::vector<std::uint8_t> target(4096);
    for (int c = 0; c < 3; ++c) {
        const ChipInfo& chip = kChips[static_cast<std::size_t>(c)];
        chipIndex = c;
        const std::string name = chip.name;
        measure(name + " erase", leastErase(), 1.02, [&] { link.eraseChip(); });
        bool blank = false;
        measure(name + " blank check", leastBlankCheck(), 1.02,
            [&] { blank = link.checkBlankChip() == CommandResult::Done; });
        check(blank, "blank check after erase said not blank");
        if (!quick || c == 0) {
            measure(name + " programming run", leastProgramming(chip), 1.01, [&] {
                if (run.start(&chip))
                    host.waitForFinish({});
            });
        }
        measure(name + " read", leastRead(chip), 1.02, [&] { link.readChip(target.data()); });
        check(link.transferCount() == static_cast<std::uint32_t>(chip.flashSize),
            "read-back incomplete");
        bool same = false;
        measure(name + " verify", leastRead(chip), 1.02,
            [&] { same = link.verifyChip(image) == CommandResult::Done; });
        if (!quick || c == 0)
            check(same, "verify after programming failed");
    }

    if (!quick) {
        chipIndex = 2;
        const ChipInfo& chip = kChips[2];
        AutoSequence sequence(run);
        Message result = Message::VerifyFailed;
        const double least = leastErase() + leastBlankCheck() + leastProgramming(chip)
            + leastRead(chip) + 2 * leastLockBit();
        measure("AT89C4051 automatic sequence", least, 1.02, [&] {
            if (sequence.start(AutoSteps { true, true, true }, &chip) == AutoStart::Programming)
                host.waitForFinish([&] { result = sequence.finish(true, true); });
        });
        check(result == Message::AutoProgrammingSuccess, "automatic sequence did not succeed");
        check(box->lockBit1 && box->lockBit2, "lock bits not written");
    }

    // The same commands with every event of the line written to a trace file: the ratios to
    // their floors, beside those above, show what the trace costs the pacing.
    {
        QTemporaryDir dir;
        auto opened = LineTrace::open(dir.filePath(QStringLiteral("bench.trace")));
        check(opened.ok(), "the trace file could not be made");
        if (opened.ok()) {
            auto trace = std::make_shared<PortTrace>(*opened, QStringLiteral("COM1"));
            trace->setClock(*clock, false);
            Programmer traced(*clock, ui, tracedLines(simulatedLines(box, clock), trace),
                [&] { return chipIndex; });
            TimerHost tracedHost;
            ProgrammingRun tracedRun(traced, image, tracedHost);
            tracedHost.attach(tracedRun);
            (void)traced.openPort(QStringLiteral("COM1"));
            chipIndex = 0;
            const ChipInfo& chip = kChips[0];
            measure("identify, traced", leastIdentify(), 1.02, [&] { traced.identify(); });
            measure("AT89C1051 erase, traced", leastErase(), 1.02, [&] { traced.eraseChip(); });
            measure("AT89C1051 programming, traced", leastProgramming(chip), 1.01, [&] {
                if (tracedRun.start(&chip))
                    tracedHost.waitForFinish({});
            });
            measure("AT89C1051 read, traced", leastRead(chip), 1.02,
                [&] { traced.readChip(target.data()); });
            check(traced.transferCount() == static_cast<std::uint32_t>(chip.flashSize),
                "traced read-back incomplete");
            check((*opened)->healthy(), "the trace was not written whole");
        }
    }

    double worst = 0;
    double worstCpu = 0;
    for (const Row& r : g_rows) {
        worst = std::max(worst, r.wallMs / r.leastMs);
        worstCpu = std::max(worstCpu, r.cpuPercent);
    }
    std::printf("worst ratio %.4f, worst cpu/wall %.2f %%\n", worst, worstCpu);

    pauseOvershoot(*clock, 10, 100);
    pauseOvershoot(*clock, 200, 5);
    return ok ? 0 : 1;
}
