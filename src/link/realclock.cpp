#include "link/realclock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {
// The event loop wakes on whole milliseconds and often a little late; it hands the last stretch
// of a pause to a plain sleep, which ends it within a fraction of a millisecond.
constexpr std::chrono::milliseconds kHandOver(2);
} // namespace

RealClock::RealClock()
{
    m_timer.start();
}

void RealClock::sleep(int ms)
{
    if (ms <= 0)
        return;
    using Steady = std::chrono::steady_clock;
    const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(ms);
    if (QCoreApplication::instance()) {
        // A loop that something else ends early (the application quitting) is entered again, so
        // the pause is never shorter than asked.
        for (;;) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now())
                - kHandOver;
            if (left.count() < 1)
                break;
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            timer.start(left);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // sleep_until sleeps again after an early wake-up: never before the deadline.
    std::this_thread::sleep_until(deadline);
}

std::int64_t RealClock::nowUs() const
{
    return m_timer.nsecsElapsed() / 1000;
}
