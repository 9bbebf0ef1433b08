#pragma once

#include "link/clock.h"

#include <cstdint>

namespace at89::link {

// Time that moves only when someone waits: an 800 ms identification takes no real time, and the
// simulated programmer's replies arrive at the virtual moment the line's byte rate gives them.
class VirtualClock : public Clock {
public:
    void sleep(int ms) override
    {
        if (ms > 0)
            m_nowUs += static_cast<std::int64_t>(ms) * 1000;
    }
    void sleepUntil(std::int64_t us) override
    {
        if (us > m_nowUs)
            m_nowUs = us;
    }
    std::int64_t nowUs() const override { return m_nowUs; }

private:
    std::int64_t m_nowUs = 0;
};

} // namespace at89::link
