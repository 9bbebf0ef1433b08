#pragma once

#include <QString>

#include <atomic>
#include <csignal>

namespace at89::common {

// What stops one session: tripped by whoever owns the session (a window's Stop, the tool's
// signal handler), read by the session's ports on their own threads. The first trip counts.
class StopToken {
public:
    // signal: the signal that stopped it; a Stop button stops as Ctrl-C does.
    void trip(int signal = SIGINT) noexcept
    {
        int none = 0;
        m_signal.compare_exchange_strong(none, signal);
    }

    bool isTripped() const noexcept { return m_signal != 0; }
    // The signal that tripped it, 0 while none did.
    int signal() const noexcept { return m_signal; }

    // A stopped run's status, as a shell shows a process that a signal ended: 128 + its number.
    int stoppedStatus() const noexcept { return 128 + m_signal; }
    // The start of a stopped run's message: which signal stopped it, when it was not Ctrl-C.
    QString stoppedBy() const;

private:
    std::atomic<int> m_signal = 0;
    static_assert(std::atomic<int>::is_always_lock_free, "tripped from a signal handler");
};

// The process's own token, tripped by every stop signal once the program catches the signals
// from its start (the tool, see session::catchStopSignalsFromStart). A wait below the session on
// something outside (a database) ends when it is tripped.
StopToken& processStop();

} // namespace at89::common
