/*
 * Drives a TickSource from a single-shot QTimer that is armed again after each tick, while
 * TickPace decides each due moment.
 */
#include "timerticks.h"

#include <algorithm>

using at89::link::Clock;

namespace at89::operations {

TimerTicks::TimerTicks(std::shared_ptr<Clock> clock, std::function<bool()> instant)
    : m_clock(std::move(clock))
    , m_pace(*m_clock)
    , m_instant(std::move(instant))
{
    m_timer.setTimerType(ProgrammingRun::kTickTimerType);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
}

void TimerTicks::start()
{
    m_ticking = true;
    m_pace.begin();
    arm();
}

void TimerTicks::stop()
{
    m_ticking = false;
    m_timer.stop();
}

void TimerTicks::arm()
{
    if (m_instant && m_instant()) {
        m_timer.start(0);
        return;
    }
    // The timer wakes one millisecond before the tick is due and is never given a negative delay.
    // With 120 ms left it gets 119, and fire() waits out the rest on the clock.
    const std::int64_t leftMs = (m_pace.dueUs() - m_clock->nowUs()) / 1000;
    m_timer.start(static_cast<int>(std::max<std::int64_t>(0, leftMs - 1)));
}

void TimerTicks::fire()
{
    if (!m_ticking)
        return;
    m_pace.waitForNext();
    m_pace.begin();
    // Armed again however the tick ends, unless it ended the run.
    struct Rearm {
        TimerTicks* ticks;
        ~Rearm()
        {
            if (ticks->m_ticking) {
                ticks->m_pace.end();
                ticks->arm();
            }
        }
    } rearm { this };
    if (m_handler)
        m_handler();
}

} // namespace at89::operations
