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
};

} // namespace at89::session
