#pragma once

#include "link/clock.h"

#include <QElapsedTimer>

#include <chrono>

namespace at89::link {

// Wall-clock time. With an application object a wait runs a local event loop that keeps the
// windows painting and the serial port's receive buffer draining, but drops the user's input
// (on the application's thread, until the outermost wait ends); without one it simply blocks
// the thread.
class RealClock : public Clock {
public:
    RealClock();
    void sleep(int ms) override;
    void sleepUntil(std::int64_t us) override;
    std::int64_t nowUs() const override;

private:
    void waitUntil(std::chrono::steady_clock::time_point deadline);

    QElapsedTimer m_timer;
};

} // namespace at89::link
