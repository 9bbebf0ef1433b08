/*
 * Sets the services' clock, serial line factory and programming ticks. Without the virtual-time
 * switch, every port runs on one real clock. With the switch, one switched clock is shared. Each
 * line the factory opens turns that clock virtual when its device maps to a simulated box, and
 * real otherwise. The ticks ask the clock on each use, so they follow the line opened last.
 */
#include "programlines.h"

#include "lines/portlines.h"
#include "link/realclock.h"
#include "link/switchedclock.h"
#include "operations/timerticks.h"
#include "ports/portmap.h"

using at89::link::RealClock;
using at89::link::SerialLine;
using at89::link::SwitchedClock;
using at89::operations::TimerTicks;
using at89::ports::simulatedBoxNumber;

namespace at89::gui {

void setProgramLines(Services& services, bool simulateAll)
{
    services.simulateAll = simulateAll;
    if (!services.switches.virtualTime) {
        services.clock = std::make_shared<RealClock>();
        services.lines = lines::portLines(services.clock, services.settings, simulateAll);
        services.ticks = std::make_shared<TimerTicks>(services.clock);
        return;
    }
    auto clock = std::make_shared<SwitchedClock>();
    services.clock = clock;
    // The clock follows the line a command is about to use.
    services.lines = [lines = lines::portLines(clock, services.settings, simulateAll), clock](
                         const QString& portName) -> std::unique_ptr<SerialLine> {
        std::unique_ptr<SerialLine> line = lines(portName);
        // A port whose line did not open leaves the clock on real time.
        clock->useVirtualTime(line && simulatedBoxNumber(line->device()).has_value());
        return line;
    };
    services.ticks = std::make_shared<TimerTicks>(clock, [clock] { return clock->isVirtual(); });
}

} // namespace at89::gui
