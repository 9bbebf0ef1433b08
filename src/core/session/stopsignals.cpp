#include "stopsignals.h"

#include <atomic>

namespace at89::session {

namespace {

// The handler's own: a signal handler takes no argument, so it finds the token here.
std::atomic<StopToken*> g_signalled = nullptr;
static_assert(std::atomic<StopToken*>::is_always_lock_free, "read by a signal handler");

extern "C" void onStopSignal(int signal)
{
    if (StopToken* token = g_signalled.load())
        token->trip(signal);
}

} // namespace

InterruptScope::InterruptScope(StopToken& token)
    : m_previousToken(g_signalled.exchange(&token))
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        m_previous[i] = std::signal(kStopSignals[i], onStopSignal);
        if (m_previous[i] == SIG_IGN)
            std::signal(kStopSignals[i], SIG_IGN);
    }
}

InterruptScope::~InterruptScope()
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        std::signal(kStopSignals[i], m_previous[i]);
    g_signalled = m_previousToken;
}

} // namespace at89::session
