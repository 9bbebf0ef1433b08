/*
 * Gives a session a factory that sets up each port's link. Each link gets its clock and a line
 * factory that opens the port's own device. A simulated port also gets a fresh box, loaded from
 * the port's chip file and stored back when the link finishes.
 */
#include "sessionlines.h"

#include "lines/portlines.h"
#include "lines/simulatedchip.h"
#include "link/realclock.h"
#include "link/virtualclock.h"
#include "simulator/simprogrammer.h"

using at89::link::RealClock;
using at89::link::VirtualClock;
using at89::session::PortLink;
using at89::session::SessionPort;
using at89::session::SimulatorSwitches;
using at89::simulator::SimulatedProgrammer;

namespace at89::lines {

session::PortLinkFactory sessionLines()
{
    return [](const SessionPort& port, const SimulatorSwitches& switches,
               const std::function<void(const QString&)>& warn) {
        PortLink link;
        // A box number above zero marks a simulated port; only those can run on virtual time.
        const bool simulated = port.box > 0;
        link.virtualClock = simulated && switches.virtualTime;
        if (link.virtualClock)
            link.clock = std::make_shared<VirtualClock>();
        else
            link.clock = std::make_shared<RealClock>();
        std::shared_ptr<SimulatedProgrammer> box;
        if (simulated) {
            // Each simulated port gets a box of its own, unlike the single box of portLines'
            // settings factory.
            box = std::make_shared<SimulatedProgrammer>(link.clock);
            loadSimulatedChip(*box, port.chipFile, warn);
            // faultyBox 0 puts the faults on every simulated box; any other value, only on the box
            // with that number.
            if (switches.faultyBox == 0 || switches.faultyBox == port.box) {
                box->faults.dropLineAfter = switches.dropLineAfter;
                box->faults.readBackLimit = switches.readBackLimit;
            }
            // The box and path are captured, so the chip is written back to its file when the
            // session calls finished.
            link.finished
                = [box, path = port.chipFile, warn] { storeSimulatedChip(*box, path, warn); };
        }
        const QString device = port.device;
        // The name asked for is ignored: every line opens this port's device, and simulated lines
        // are named after it.
        link.lines
            = portLines([device](const QString&) { return device; }, box, link.clock, device);
        return link;
    };
}

} // namespace at89::lines
