#pragma once

#include "i18n/messages.h"
#include "link/programmerevents.h"

namespace at89::operations {

// The port status label's message for what the programmer found of the port.
i18n::Message portStatusMessage(link::PortStatus status);

} // namespace at89::operations
