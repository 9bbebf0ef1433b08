#pragma once

#include "common/stoptoken.h"

namespace at89::session {

// What stops one session: a session's own token (see common/stoptoken.h).
using common::StopToken;

} // namespace at89::session
