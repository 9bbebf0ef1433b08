#pragma once

#include "link/clock.h"

#include <QElapsedTimer>

// Wall-clock time. With an application object a wait runs a local event loop that keeps the
// windows painting and the serial port's receive buffer draining, but drops the user's input
// (on the application's thread, until the outermost wait ends); without one it simply blocks
// the thread.
class RealClock : public Clock {
public:
    RealClock();
    void sleep(int ms) override;
    std::int64_t nowUs() const override;

private:
    QElapsedTimer m_timer;
};
