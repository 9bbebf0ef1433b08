// CPU time against wall time while the windows' real clock waits through an identification
// and a read-back from the simulated programmer.
#include "benchutil.h"
#include "link/programmer.h"
#include "link/realclock.h"
#include "progress.h"
#include "simulator/simline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

using at89::link::Programmer;
using at89::link::RealClock;
namespace wire = at89::link::wire;
using at89::simulator::simulatedLines;
using at89::simulator::SimulatedProgrammer;

namespace {
// Runs run once and prints its wall and CPU time in seconds, then CPU over wall as a percentage:
// 0.01 s of CPU over 2 s of wall prints 0.50 %.
template <typename F> void measure(const char* what, F&& run)
{
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    run();
    const double w = double(wall.nsecsElapsed()) / 1e9;
    const double c = cpuSeconds() - cpu0;
    std::printf(
        "%-34s wall %7.3f s   cpu %7.4f s   cpu/wall %5.2f %%\n", what, w, c, 100.0 * c / w);
}
} // namespace

int main(int argc, char** argv)
{
    // With no display and no platform chosen, the offscreen platform still lets the progress bar
    // be shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto clock = std::make_shared<RealClock>();
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    BarUi ui;
    ui.bar.show();
    // The link reads the chip index through the lambda on each command: 2 for the first read, then
    // 0, as the labels name.
    int chip = 2;
    Programmer link(*clock, ui, simulatedLines(box, clock), [&] { return chip; });
    (void)link.openPort(QStringLiteral("COM1"));

    measure("identification", [&] { link.identify(); });
    std::printf("  programmer present: %s\n", link.isPresent() ? "yes" : "no");
    std::vector<std::uint8_t> target(wire::kReadBackLength);
    measure("read AT89C4051 (identify + 5 s)", [&] { link.readChip(target.data()); });
    std::printf("  bytes read back: %u\n", link.transferCount());
    chip = 0;
    measure("read AT89C1051 (identify + 2 s)", [&] { link.readChip(target.data()); });
    // With the box silenced, the last identification measures the wait when no answer comes.
    box->faults.silent = true;
    measure("identification, nothing answers", [&] { link.identify(); });
    return 0;
}
