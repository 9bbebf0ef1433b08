#pragma once

#include "session/portlink.h"

namespace at89::lines {

// The program's links for a session's ports: a serial port on a real clock, or for sim and
// sim:N a simulated box of the port's own, its chip kept in the port's chip file, on a virtual
// clock when the switches ask for one and with the switches' faults.
session::PortLinkFactory sessionLines();

} // namespace at89::lines
