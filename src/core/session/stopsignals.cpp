#include "stopsignals.h"

#include <QCoreApplication>

#include <atomic>

#ifndef Q_OS_WIN
#include <signal.h>
#endif

namespace at89::session {

namespace {

std::atomic<int> g_interrupted = 0;
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
extern "C" void onInterrupt(int signal)
{
    int none = 0;
    g_interrupted.compare_exchange_strong(none, signal);
}

std::atomic<bool> g_caughtFromStart = false;

void catchSignals(std::array<void (*)(int), std::size(kStopSignals)>& previous)
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        previous[i] = std::signal(kStopSignals[i], onInterrupt);
        if (previous[i] == SIG_IGN)
            std::signal(kStopSignals[i], SIG_IGN);
    }
}

} // namespace

void catchStopSignalsFromStart()
{
    std::array<void (*)(int), std::size(kStopSignals)> previous {};
    catchSignals(previous);
    g_caughtFromStart = true;
#ifndef Q_OS_WIN
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : kStopSignals)
        sigaddset(&stops, signal);
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
#endif
}

bool caughtFromStart()
{
    return g_caughtFromStart;
}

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
    // A stop that came before the scope, from the start, still counts.
    if (g_caughtFromStart)
        return;
    m_active = true;
    g_interrupted = 0;
    catchSignals(m_previous);
}

InterruptScope::~InterruptScope()
{
    if (!m_active)
        return;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        std::signal(kStopSignals[i], m_previous[i]);
}

} // namespace at89::session
