#pragma once

#include "operations/programmingrun.h"

#include <QTimer>

#include <functional>
#include <memory>

// What paces a programming run on the event loop: between start() and stop() it calls its
// handler at the pace TickPace sets. The program uses TimerTicks; tests tick by hand.
class TickSource {
public:
    virtual ~TickSource() = default;
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    virtual void start() = 0;
    virtual void stop() = 0;
    // True from start() to stop(), the handler's own calls included.
    virtual bool isTicking() const = 0;

protected:
    std::function<void()> m_handler;
};

// Ticks from a single-shot timer, armed again after each tick for the next one's due moment on the
// clock. Qt's timers wake on whole milliseconds and up to one late, so the timer wakes a little
// early and the clock waits out the rest to the microsecond.
class TimerTicks : public TickSource {
public:
    explicit TimerTicks(std::shared_ptr<Clock> clock);
    void start() override;
    void stop() override;
    bool isTicking() const override { return m_ticking; }
    const QTimer& timer() const { return m_timer; }

private:
    void arm();
    void fire();

    std::shared_ptr<Clock> m_clock;
    TickPace m_pace;
    QTimer m_timer;
    bool m_ticking = false;
};

// A programming run on a tick source, as the windows run it: the event loop goes on between the
// ticks. The run's end and its failure go to the handlers set here, which may raise errors: they
// reach the caller of tick() (or of the run's start()) as the run's own errors do.
class PacedRun : private ProgrammingRun::Host {
public:
    PacedRun(Programmer& programmer, const ImageBuffer& image, TickSource& ticks);

    ProgrammingRun& run() { return m_run; }
    bool isTicking() const { return m_ticks.isTicking(); }
    // One tick of the run; nothing while the ticks are off (a tick that was due when the run
    // stopped). Errors go on to the caller.
    void tick();
    // Stops the run before its next packet, and the ticks.
    void stop();

    void setFinishedHandler(std::function<void()> handler) { m_finished = std::move(handler); }
    void setFailedHandler(std::function<void()> handler) { m_failed = std::move(handler); }

private:
    void startTicks() override { m_ticks.start(); }
    void stopTicks() override { m_ticks.stop(); }
    void programmingFinished() override;
    void programmingFailed() override;

    TickSource& m_ticks;
    ProgrammingRun m_run;
    std::function<void()> m_finished;
    std::function<void()> m_failed;
};
