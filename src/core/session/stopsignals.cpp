#include "stopsignals.h"

#include <QCoreApplication>

#include <atomic>

namespace at89::session {

namespace {

std::atomic<int> g_interrupted = 0;
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
extern "C" void onInterrupt(int signal)
{
    int none = 0;
    g_interrupted.compare_exchange_strong(none, signal);
}

} // namespace

int stopSignal()
{
    return g_interrupted;
}

void requestStop()
{
    onInterrupt(SIGINT);
}

void clearStop()
{
    g_interrupted = 0;
}

int interruptedStatus()
{
    return 128 + g_interrupted;
}

QString interruptedBy()
{
    switch (g_interrupted) {
    case SIGTERM:
        return QCoreApplication::translate("session", "Interrupted by SIGTERM");
#ifdef SIGHUP
    case SIGHUP:
        return QCoreApplication::translate("session", "Interrupted by SIGHUP");
#endif
    default:
        return QCoreApplication::translate("session", "Interrupted");
    }
}

InterruptScope::InterruptScope()
{
    g_interrupted = 0;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        m_previous[i] = std::signal(kStopSignals[i], onInterrupt);
        if (m_previous[i] == SIG_IGN)
            std::signal(kStopSignals[i], SIG_IGN);
    }
}

InterruptScope::~InterruptScope()
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        std::signal(kStopSignals[i], m_previous[i]);
}

} // namespace at89::session
