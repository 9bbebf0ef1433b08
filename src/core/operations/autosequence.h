#pragma once

#include "i18n/messages.h"
#include "image/chips.h"
#include "operations/programmingrun.h"
#include "operations/steps.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace at89::operations {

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
    AutoStart start(const AutoSteps& steps, const image::ChipInfo* chip);
    // The end of the sequence after the programming run, with the verify and lock-bit choices
    // as they stand now, the verify against the run's image. Returns the result: VerifyFailed,
    // DeviceNoResponse (the port came back without the programmer before the lock bits) or
    // AutoProgrammingSuccess. readBack receives what the verify read back, as
    // Programmer::verifyChip gives it.
    i18n::Message finish(
        bool verify, bool writeLockBits, std::vector<std::uint8_t>* readBack = nullptr);

private:
    void begin(Step step)
    {
        if (m_observer)
            m_observer(step);
    }

    ProgrammingRun& m_run;
    std::function<void(Step)> m_observer;
};

} // namespace at89::operations
