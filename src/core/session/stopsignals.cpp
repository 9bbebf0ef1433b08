/*
 * Routes the stop signals to StopToken objects through one C handler. That handler trips the
 * process's token once catchStopSignalsFromStart has run, and also the token the innermost
 * InterruptScope published in g_signalled. Each scope swaps its token in and puts the outer one
 * back when it ends. Where the signals are not caught from the start, it also installs the
 * handlers and restores the previous ones.
 */
#include "stopsignals.h"

#include <atomic>

#ifndef Q_OS_WIN
#include <signal.h>
#endif

namespace at89::session {

namespace {

// The handler's own: a signal handler takes no argument, so it finds the token here.
std::atomic<StopToken*> g_signalled = nullptr;
// The handler loads this pointer, and a lock inside a signal handler could deadlock against the
// code it interrupted.
static_assert(std::atomic<StopToken*>::is_always_lock_free, "read by a signal handler");

std::atomic<bool> g_caughtFromStart = false;

extern "C" void onStopSignal(int signal)
{
    if (g_caughtFromStart)
        common::processStop().trip(signal);
    if (StopToken* token = g_signalled.load())
        token->trip(signal);
}

void catchSignals(std::array<void (*)(int), std::size(kStopSignals)>& previous)
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        previous[i] = std::signal(kStopSignals[i], onStopSignal);
        // std::signal hands back the old handler. An inherited SIG_IGN is put back, so a nohup run
        // keeps ignoring the signal after this short window.
        if (previous[i] == SIG_IGN)
            std::signal(kStopSignals[i], SIG_IGN);
    }
}

} // namespace

void catchStopSignalsFromStart()
{
    std::array<void (*)(int), std::size(kStopSignals)> previous {};
    // Set before the handlers go in, so a signal during installation already trips the process's
    // token.
    g_caughtFromStart = true;
    catchSignals(previous);
#ifndef Q_OS_WIN
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : kStopSignals)
        sigaddset(&stops, signal);
    // A signal that came while it was blocked at start is delivered here.
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
#endif
}

bool caughtFromStart()
{
    return g_caughtFromStart;
}

InterruptScope::InterruptScope(StopToken& token)
    : m_previousToken(g_signalled.exchange(&token))
{
    if (g_caughtFromStart) {
        // A stop that came before the scope, from the start, still counts.
        if (common::processStop().isTripped())
            token.trip(common::processStop().signal());
        return;
    }
    m_installed = true;
    catchSignals(m_previous);
}

InterruptScope::~InterruptScope()
{
    if (m_installed) {
        for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
            std::signal(kStopSignals[i], m_previous[i]);
    }
    // Restoring the outer scope's token lets scopes nest.
    g_signalled = m_previousToken;
}

} // namespace at89::session
