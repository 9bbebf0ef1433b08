#pragma once

#include "link/clock.h"
#include "link/serialline.h"

#include <memory>

// What the windows talk to: the serial lines behind the port names and the clock that paces
// the commands. The program sets the real ones (or the simulated programmer with --simulate);
// tests set the simulator and a virtual clock before they create the windows.
struct AppServices {
    SerialLineFactory lines;
    std::shared_ptr<Clock> clock;
};

void SetAppServices(AppServices services);
const AppServices& GetAppServices();
