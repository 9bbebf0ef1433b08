/*
 * Paces ticks on a clock. end() moves the base to a late tick's end, and runTicks drives a run
 * through the cycle of wait, begin, tick and end.
 */
#include "tickpace.h"

using at89::link::Clock;

namespace at89::operations {

void TickPace::end()
{
    const std::int64_t now = m_clock.nowUs();
    if (now > dueUs())
        m_beganUs = now;
}

void runTicks(Clock& clock, ProgrammingRun& run, const std::function<bool()>& stop)
{
    TickPace pace(clock);
    pace.begin();
    while (run.isRunning() && !stop()) {
        pace.waitForNext();
        if (stop())
            break;
        pace.begin();
        run.tick();
        pace.end();
    }
}

} // namespace at89::operations
