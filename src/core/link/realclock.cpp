#include "link/realclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <optional>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace at89::link {

namespace {
// The event loop wakes on whole milliseconds and often a little late; it hands the last stretch
// of a pause to a plain sleep, which ends it within a fraction of a millisecond.
constexpr std::chrono::milliseconds kHandOver(2);

// Drops the user's input while a command waits. Merely postponing it would hand a click made
// during a long read to the window once the command is over, running it a second time.
class InputSwallower : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            event->ignore();
            return true;
        case QEvent::Close:
            // Only the user's request to close a window; the program's own close() goes through.
            if (event->spontaneous()) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Linux lets a sleep end up to 50 us late by default, so that wake-ups bunch; the last stretch of a
// pause paces the programmer, so this thread asks for the least slack, once.
void wakePrecisely()
{
#ifdef Q_OS_LINUX
    thread_local const bool asked = ::prctl(PR_SET_TIMERSLACK, 1UL) == 0;
    Q_UNUSED(asked);
#endif
}

// Waits nest (a timer may wait inside a wait): only the outermost one installs and removes the
// filter. Touched on the application's thread only.
int g_inputBlockDepth = 0;

class InputBlock {
public:
    explicit InputBlock(QCoreApplication* app)
        : m_app(app)
    {
        if (g_inputBlockDepth++ == 0)
            m_app->installEventFilter(&m_swallower);
    }
    ~InputBlock()
    {
        if (g_inputBlockDepth == 1) {
            // What arrived while the thread was busy between event loops still waits in the
            // queues: swallow it now rather than let it reach a window later.
            QCoreApplication::processEvents();
            m_app->removeEventFilter(&m_swallower);
        }
        --g_inputBlockDepth;
    }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

private:
    QCoreApplication* m_app;
    InputSwallower m_swallower;
};
} // namespace

RealClock::RealClock()
{
    m_timer.start();
}

void RealClock::sleep(int ms)
{
    if (ms > 0)
        waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

void RealClock::sleepUntil(std::int64_t us)
{
    const std::int64_t left = us - nowUs();
    if (left > 0)
        waitUntil(std::chrono::steady_clock::now() + std::chrono::microseconds(left));
}

void RealClock::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    using Steady = std::chrono::steady_clock;
    QCoreApplication* const app = QCoreApplication::instance();
    // A wait no longer than the hand-over (the last stretch before a programming tick, say) runs
    // no event loop, so it has no input to drop either.
    if (app && deadline - Steady::now() >= kHandOver + std::chrono::milliseconds(1)) {
        // Input goes to the application's thread only.
        std::optional<InputBlock> block;
        if (QThread::currentThread() == app->thread())
            block.emplace(app);
        // Once something else ends a loop (the application quitting), every new loop would return
        // at once and spin: the plain sleep below waits out the rest instead.
        while (!QCoreApplication::closingDown()) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now())
                - kHandOver;
            if (left.count() < 1)
                break;
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            timer.start(left);
            if (loop.exec() != 0 || timer.isActive())
                break;
        }
    }
    wakePrecisely();
    // sleep_until sleeps again after an early wake-up: never before the deadline.
    std::this_thread::sleep_until(deadline);
}

std::int64_t RealClock::nowUs() const
{
    return m_timer.nsecsElapsed() / 1000;
}

} // namespace at89::link
