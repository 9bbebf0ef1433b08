#pragma once

#include "link/clock.h"
#include "operations/tickpace.h"
#include "operations/ticksource.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace at89::operations {

// Ticks from a single-shot timer, armed again after each tick for the next one's due moment on the
// clock. Qt's timers wake on whole milliseconds and up to one late, so the timer wakes a little
// early and the clock waits out the rest to the microsecond.
class TimerTicks : public TickSource {
public:
    // instant, when given and true at a tick, fires the next tick at once: the clock is virtual
    // and waits out the pace itself.
    explicit TimerTicks(
        std::shared_ptr<link::Clock> clock, std::function<bool()> instant = nullptr);
    void start() override;
    void stop() override;
    bool isTicking() const override { return m_ticking; }
    const QTimer& timer() const { return m_timer; }

private:
    void arm();
    void fire();

    std::shared_ptr<link::Clock> m_clock;
    TickPace m_pace;
    std::function<bool()> m_instant;
    QTimer m_timer;
    bool m_ticking = false;
};

} // namespace at89::operations
