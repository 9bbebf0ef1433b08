#pragma once

#include "operations/programmingrun.h"
#include "operations/ticksource.h"

#include <functional>

namespace at89::operations {

// A programming run on a tick source, as the windows run it: the event loop goes on between the
// ticks. The run's end and its failure go to the handlers set here, which may raise errors: they
// reach the caller of tick() (or of the run's start()) as the run's own errors do.
class PacedRun : private ProgrammingRun::Host {
public:
    PacedRun(link::Programmer& programmer, const image::ImageBuffer& image, TickSource& ticks);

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

} // namespace at89::operations
