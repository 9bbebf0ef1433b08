#pragma once

#include "image/chips.h"
#include "image/imagebuffer.h"
#include "link/programmer.h"
#include "operations/steps.h"

#include <QtCore/qnamespace.h>

#include <functional>
#include <vector>

namespace at89::operations {

// Without a chip the packet total and the compare length are unknown, so programming and
// verifying are refused before anything is sent. Throws AppError when chip is null.
void requireChip(const image::ChipInfo* chip);

// The paced programming run: after one identification, one 16-byte packet of the image per tick
// of the owner's timer, and on the tick after the last packet the end of the run. The run keeps
// its packet count and place in the image and hands the programmer each packet's bytes; the
// owner (a window or the command-line tool) keeps the timer and shows the results.
class ProgrammingRun {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual void startTicks() = 0;
        virtual void stopTicks() = 0;
        // The run has sent all its packets; the timer is already stopped. Called from the last
        // tick, between the programmer's commands: what it runs (the automatic sequence's verify
        // and lock bits) goes out before the tick empties the line's input.
        virtual void programmingFinished() = 0;
        // The run's identification or one of its packets failed (the line was lost): the timer
        // is already stopped and the error goes on to the caller of start or tick.
        virtual void programmingFailed() { }
    };

    static constexpr int kTickMs = 120;
    // A coarse timer may stretch each tick by up to 5 %, and a run has hundreds of ticks.
    static constexpr Qt::TimerType kTickTimerType = Qt::PreciseTimer;

    // The packets are taken from image as each goes out; the chip from the programmer's
    // selection at each tick.
    ProgrammingRun(link::Programmer& programmer, const image::ImageBuffer& image, Host& host);
    ProgrammingRun(const ProgrammingRun&) = delete;
    ProgrammingRun& operator=(const ProgrammingRun&) = delete;

    link::Programmer& programmer() { return m_programmer; }
    const image::ImageBuffer& image() const { return m_image; }

    // Identifies the programmer (warning when it does not answer) and, when it answered, starts
    // the ticks from packet 0. False when the programmer is absent: nothing is sent then.
    // Throws AppError without a chip, before anything is sent.
    bool start(const image::ChipInfo* chip);
    // One timer tick. Skipped when the run is not running or a command is still busy, so ticks
    // delivered by a nested event loop never overlap. An error stops the run and goes on; a tick
    // that finds no chip selected raises AppError before anything is sent.
    void tick();
    // Stops the run before its next packet and reports nothing.
    void stop();
    bool isRunning() const { return m_running; }

    // The ticks counted since the start, the finishing one included; 0 again once stopped.
    std::uint16_t packetCounter() const { return m_packetCounter; }
    // Where the next packet's 16 bytes start in the image.
    std::int32_t packetPosition() const { return m_packetPosition; }

private:
    void sendNext(const image::ChipInfo& chip);
    void finish();

    link::Programmer& m_programmer;
    const image::ImageBuffer& m_image;
    Host& m_host;
    bool m_running = false;
    bool m_inTick = false;
    std::uint16_t m_packetCounter = 0;
    std::int32_t m_packetPosition = 0;
};

} // namespace at89::operations
