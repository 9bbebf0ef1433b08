#pragma once

// The options of the lock-bit and automatic dialog, kept between runs with the other settings.
// The first five choose the steps of the automatic sequence, the last two the lock bits that
// Write Lock Bit writes.
struct Options {
    bool blErase = true;
    bool blCheckBlank = true;
    bool blProgramming = true;
    bool blVerify = true;
    bool blWriteLockBit = true;
    bool blWriteLockBit1 = true;
    bool blWriteLockBit2 = true;

    bool operator==(const Options&) const = default;
};
