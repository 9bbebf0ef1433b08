#pragma once

#include <cstdint>

namespace at89::link {

// Time as the protocol sees it. The program uses a real clock; tests use a virtual one under
// which a pause takes no real time and the simulated programmer answers at the right moment.
class Clock {
public:
    virtual ~Clock() = default;
    // Blocks the caller for at least ms milliseconds. In the windows the wait keeps them
    // painting but lets no user input through and re-enters nothing.
    virtual void sleep(int ms) = 0;
    // Blocks the caller, as sleep() does, until nowUs() has reached us; returns at once when it
    // has. For waits that must end on the microsecond rather than the millisecond.
    virtual void sleepUntil(std::int64_t us) = 0;
    // Microseconds since an arbitrary origin; never goes backwards.
    virtual std::int64_t nowUs() const = 0;
};

} // namespace at89::link
