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

// For a program that stops only on these signals (the tool): from here on for the process's
// life, each stop signal trips the process's own token (processStop()) and the token of the
// InterruptScope that lives at the time. Called first thing in main, so that a stop in the
// first moments is reported like any other; the stop signals are unblocked, so that one sent
// while the program was starting arrives at once.
void catchStopSignalsFromStart();
// Whether catchStopSignalsFromStart was called: the signals are caught whatever runs.
bool caughtFromStart();
// The process's own token (common::processStop()) is tripped by every stop signal once
// catchStopSignalsFromStart ran: the tool reads it before and after its command.

// While it lives, each stop signal trips token: the token of the session the program owns.
// The previous handlers, and the token they tripped, come back however it ends. A signal the
// process was started to ignore (nohup, a background job) stays ignored. Where the signals are
// caught from the start, the handlers stay, and a stop that came before the scope trips token
// at once.
class InterruptScope {
public:
    explicit InterruptScope(StopToken& token);
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    std::array<void (*)(int), std::size(kStopSignals)> m_previous {};
    StopToken* m_previousToken = nullptr;
    bool m_installed = false; // false when the signals are caught from the start
};

} // namespace at89::session
