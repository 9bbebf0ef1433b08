#pragma once

#include "session/stoptoken.h"

#include <array>
#include <csignal>
#include <iterator>

namespace at89::session {

// The signals that stop a run as Ctrl-C does: a closed terminal (SIGHUP), systemctl stop or
// kill (SIGTERM).
inline constexpr int kStopSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

// While it lives, each stop signal trips token: the token of the session the program owns.
// The previous handlers, and the token they tripped, come back however it ends. A signal the
// process was started to ignore (nohup, a background job) stays ignored.
class InterruptScope {
public:
    explicit InterruptScope(StopToken& token);
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    std::array<void (*)(int), std::size(kStopSignals)> m_previous {};
    StopToken* m_previousToken = nullptr;
};

} // namespace at89::session
