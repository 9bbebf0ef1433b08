#pragma once

#include "link/clock.h"
#include "operations/programmingrun.h"

#include <cstdint>
#include <functional>

namespace at89::operations {

// When the ticks of a programming run are due, for whatever delivers them (the windows' timer, the
// command-line tool's loop): each tick kTickMs after the previous one began, so the packets go
// out exactly kTickMs apart however long a tick takes. After a stall (a stopped process, a busy
// machine) the ticks go on from the late one rather than catching up, and a tick that outlasted
// the interval counts from its end, where its packet may only have gone out: two ticks never
// come closer than kTickMs, and nothing bursts.
class TickPace {
public:
    explicit TickPace(link::Clock& clock)
        : m_clock(clock)
    {
    }
    // The run starts (it stands for the tick before the first one), or a tick begins.
    void begin() { m_beganUs = m_clock.nowUs(); }
    // The tick that began last is over.
    void end();
    // The moment on the clock the next tick is due.
    std::int64_t dueUs() const { return m_beganUs + kIntervalUs; }
    // Waits until the next tick is due; returns at once when it is.
    void waitForNext() { m_clock.sleepUntil(dueUs()); }

private:
    static constexpr std::int64_t kIntervalUs = std::int64_t(ProgrammingRun::kTickMs) * 1000;

    link::Clock& m_clock;
    std::int64_t m_beganUs = 0;
};

// Drives a started run without an event loop (the command-line tool): one tick at a time at the
// ticks' pace until the run ends or stop() says so (asked before every tick).
void runTicks(link::Clock& clock, ProgrammingRun& run, const std::function<bool()>& stop);

} // namespace at89::operations
