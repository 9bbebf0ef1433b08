#pragma once

#include <functional>

namespace at89::operations {

// What paces a programming run on the event loop: between start() and stop() it calls its
// handler at the pace TickPace sets. The program uses TimerTicks; tests tick by hand.
class TickSource {
public:
    virtual ~TickSource() = default;
    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    virtual void start() = 0;
    virtual void stop() = 0;
    // True from start() to stop(), the handler's own calls included.
    virtual bool isTicking() const = 0;

protected:
    std::function<void()> m_handler;
};

} // namespace at89::operations
