#pragma once

namespace at89::settings {

// The options of the lock-bit and automatic dialog, kept between runs with the other settings.
// The first five choose the steps of the automatic sequence, the last two the lock bits that
// Write Lock Bit writes.
struct Options {
    bool autoErase = true;
    bool autoCheckBlank = true;
    bool autoProgram = true;
    bool autoVerify = true;
    bool autoLockBits = true;
    bool lockBit1 = true;
    bool lockBit2 = true;

    bool operator==(const Options&) const = default;
};

} // namespace at89::settings
