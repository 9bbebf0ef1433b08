#pragma once

#include "image/chips.h"
#include "image/imagebuffer.h"
#include "link/programmer.h"
#include "operations/steps.h"

#include <QtCore/qnamespace.h>

#include <functional>
#include <vector>

// Without a chip the packet total and the compare length are unknown, so programming and
// verifying are refused before anything is sent. Throws AppError when chip is null.
void requireChip(const ChipInfo* chip);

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
    ProgrammingRun(Programmer& programmer, const ImageBuffer& image, Host& host);
    ProgrammingRun(const ProgrammingRun&) = delete;
    ProgrammingRun& operator=(const ProgrammingRun&) = delete;

    Programmer& programmer() { return m_programmer; }
    const ImageBuffer& image() const { return m_image; }

    // Identifies the programmer (warning when it does not answer) and, when it answered, starts
    // the ticks from packet 0. False when the programmer is absent: nothing is sent then.
    // Throws AppError without a chip, before anything is sent.
    bool start(const ChipInfo* chip);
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
    void sendNext(const ChipInfo& chip);
    void finish();

    Programmer& m_programmer;
    const ImageBuffer& m_image;
    Host& m_host;
    bool m_running = false;
    bool m_inTick = false;
    std::uint16_t m_packetCounter = 0;
    std::int32_t m_packetPosition = 0;
};

// When the ticks of a programming run are due, for whatever delivers them (the windows' timer, the
// command-line tool's loop): each tick kTickMs after the previous one began, so the packets go
// out exactly kTickMs apart however long a tick takes. After a stall (a stopped process, a busy
// machine) the ticks go on from the late one rather than catching up, and a tick that outlasted
// the interval counts from its end, where its packet may only have gone out: two ticks never
// come closer than kTickMs, and nothing bursts.
class TickPace {
public:
    explicit TickPace(Clock& clock)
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

    Clock& m_clock;
    std::int64_t m_beganUs = 0;
};

// Drives a started run without an event loop (the command-line tool): one tick at a time at the
// ticks' pace until the run ends or stop() says so (asked before every tick).
void runTicks(Clock& clock, ProgrammingRun& run, const std::function<bool()>& stop);

// The steps of the automatic sequence taken when RUN is clicked.
struct AutoSteps {
    bool erase = false;
    bool checkBlank = false;
    bool programming = false;
};

// How the part of the automatic sequence inside the RUN click ended.
enum class AutoStart {
    CheckBlankFailed, // "Check Blank failed " shown, RUN enabled again
    NoProgramming, // RUN enabled again, no result text
    NoProgrammer, // warning shown; RUN stays disabled, no result text
    Programming, // the run is ticking; finish() follows on its last tick
};

// Erase, blank check and programming, then on the run's last tick verify and lock bits.
class AutoSequence {
public:
    explicit AutoSequence(ProgrammingRun& run);

    // Called as each step begins, before it sends anything: a record of the steps run (a log),
    // or a place to stop the sequence, by throwing, before the step (an interrupted tool).
    void setStepObserver(std::function<void(Step)> observer) { m_observer = std::move(observer); }

    // Throws AppError, before anything is sent, when programming is asked for without a chip.
    AutoStart start(const AutoSteps& steps, const ChipInfo* chip);
    // The end of the sequence after the programming run, with the verify and lock-bit choices
    // as they stand now, the verify against the run's image. Returns the result: VerifyFailed,
    // DeviceNoResponse (the port came back without the programmer before the lock bits) or
    // AutoProgrammingSuccess. readBack receives what the verify read back, as
    // Programmer::verifyChip gives it.
    Message finish(bool verify, bool writeLockBits, std::vector<std::uint8_t>* readBack = nullptr);

private:
    void begin(Step step)
    {
        if (m_observer)
            m_observer(step);
    }

    ProgrammingRun& m_run;
    std::function<void(Step)> m_observer;
};
