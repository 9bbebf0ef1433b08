#pragma once

#include <QString>

#include <array>
#include <csignal>
#include <iterator>

namespace at89::session {

// The signal that stops a production run (Ctrl-C's SIGINT, SIGTERM, SIGHUP), 0 while none
// came: set by the handler, read by every port's thread. The first one counts.
int stopSignal();

// Stops the run as Ctrl-C does, from a window's Stop; the first stop still counts.
void requestStop();
// Forgets a stop, before a run that catches no signals begins (a window's round).
void clearStop();

// A stopped run's status, as a shell shows a process that a signal ended: 128 + its number.
int interruptedStatus();

// The start of a stopped run's message: which signal stopped it, when it was not Ctrl-C.
QString interruptedBy();

// The signals that stop a run as Ctrl-C does: a closed terminal (SIGHUP), systemctl stop or
// kill (SIGTERM).
inline constexpr int kStopSignals[] = {
    SIGINT,
    SIGTERM,
#ifdef SIGHUP
    SIGHUP,
#endif
};

// For a program that stops only on these signals: from here on for the process's life, each
// stop signal sets the flag, and InterruptScope leaves the handlers and the flag alone. Called
// first thing in main, so that a stop in the first moments is reported like any other; the stop
// signals are unblocked, so that one sent while the program was starting arrives at once.
void catchStopSignalsFromStart();
// Whether catchStopSignalsFromStart was called: the signals are caught whatever runs.
bool caughtFromStart();

// Each stop signal sets the flag while it lives; the previous handlers come back however it
// ends. A signal the process was started to ignore (nohup, a background job) stays ignored.
class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    std::array<void (*)(int), std::size(kStopSignals)> m_previous {};
    bool m_active = false; // false when the signals are caught from the start
};

} // namespace at89::session
