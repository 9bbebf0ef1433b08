#include "pacedrun.h"

TimerTicks::TimerTicks()
{
    m_timer.setInterval(ProgrammingRun::kTickMs);
    m_timer.setTimerType(ProgrammingRun::kTickTimerType);
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
}

void TimerTicks::start()
{
    m_ticking = true;
    m_timer.start();
}

void TimerTicks::stop()
{
    m_ticking = false;
    m_timer.stop();
}

void TimerTicks::fire()
{
    if (!m_ticking)
        return;
    // Armed again however the tick ends, unless it ended the run.
    struct Rearm {
        TimerTicks* ticks;
        ~Rearm()
        {
            if (ticks->m_ticking)
                ticks->m_timer.start();
        }
    } rearm { this };
    if (m_handler)
        m_handler();
}

PacedRun::PacedRun(Programmer& programmer, TickSource& ticks)
    : m_ticks(ticks)
    , m_run(programmer, *this)
{
}

void PacedRun::tick()
{
    if (!m_ticks.isTicking())
        return;
    m_run.tick();
}

void PacedRun::stop()
{
    m_run.stop();
    m_ticks.stop();
}

void PacedRun::programmingFinished()
{
    if (m_finished)
        m_finished();
}

void PacedRun::programmingFailed()
{
    if (m_failed)
        m_failed();
}
