#pragma once

#include "session/portlink.h"
#include "session/productionsession.h"

namespace at89::session {

// Runs the request's command on one port, on the thread that calls it: everything of the port
// (its line, clock, programmer and image copy) lives there. Tells the observer its steps,
// progress and warnings as port index; the outcome is the caller's to tell. stop is the
// session's: the port stops when it is tripped. lines makes the port's link.
PortOutcome runPort(const SessionRequest& job, const SessionPort& port, SessionObserver& observer,
    int index, StopToken& stop, const PortLinkFactory& lines);

} // namespace at89::session
