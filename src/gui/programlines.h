#pragma once

#include "services.h"

namespace at89::gui {

// The program's clock, lines and programming ticks, from the services' settings and switches:
// every port leads to the simulated programmer with simulateAll (--simulate), a port mapped to
// sim to it too, any other to its serial device. Under the virtual-time switch a command on a
// simulated box takes no real time in the main window as in the production window; a real port
// keeps real time.
void setProgramLines(Services& services, bool simulateAll);

} // namespace at89::gui
