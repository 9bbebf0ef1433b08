#pragma once

#include "link/clock.h"
#include "link/serialline.h"
#include "session/sessionport.h"
#include "session/simulatorswitches.h"

#include <QString>

#include <functional>
#include <memory>

namespace at89::session {

// What one port's run talks through: its clock, the line behind the port's name, and what is
// left to do once the run is over (a simulated box keeps its chip).
struct PortLink {
    std::shared_ptr<link::Clock> clock;
    link::SerialLineFactory lines;
    std::function<void()> finished;
    bool virtualClock = false; // the clock is a simulated box's virtual one
};

// Makes a port's link, on the port's own thread, as the session starts the port. warn hears of
// what does not change the port's result; it lives as long as the link.
using PortLinkFactory = std::function<PortLink(const SessionPort& port,
    const SimulatorSwitches& switches, const std::function<void(const QString&)>& warn)>;

} // namespace at89::session
