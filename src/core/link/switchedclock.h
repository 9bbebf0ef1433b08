#pragma once

#include "link/clock.h"
#include "link/realclock.h"
#include "link/virtualclock.h"

namespace at89::link {

// Real time, or virtual time while the line in use leads to the simulated programmer: under the
// virtual-time test switch a window's commands on a simulated box take no real time, while a
// real port keeps the real pauses its box needs. Switched only when a line is made, between
// commands.
class SwitchedClock : public Clock {
public:
    void useVirtualTime(bool on) { m_virtual = on; }
    bool isVirtual() const { return m_virtual; }

    void sleep(int ms) override { current().sleep(ms); }
    void sleepUntil(std::int64_t us) override { current().sleepUntil(us); }
    std::int64_t nowUs() const override
    {
        return m_virtual ? m_virtualClock.nowUs() : m_realClock.nowUs();
    }

private:
    Clock& current()
    {
        return m_virtual ? static_cast<Clock&>(m_virtualClock) : static_cast<Clock&>(m_realClock);
    }

    RealClock m_realClock;
    VirtualClock m_virtualClock;
    bool m_virtual = false;
};

} // namespace at89::link
