#pragma once

#include "link/clock.h"
#include "link/serialline.h"

#include <memory>

// What the windows talk to: the serial lines behind the port names and the clock that paces
// the commands. The program sets the real ones (or the simulated programmer with --simulate);
// tests set the simulator and a virtual clock before they create the windows. Until anything is
// set, every port leads to a simulated programmer in virtual time.
struct AppServices {
    SerialLineFactory lines;
    std::shared_ptr<Clock> clock;
};

void SetAppServices(AppServices services);
const AppServices& GetAppServices();

// The program's lines: each port name opens the device the settings map it to (or the simulated
// programmer for "sim"); with simulateAll every port leads to the simulated programmer.
SerialLineFactory portLines(std::shared_ptr<Clock> clock, bool simulateAll);
