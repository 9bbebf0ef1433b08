#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace at89::gui {

// Shows command progress on a bar without costing the command time. QProgressBar::setValue
// repaints on the spot, which would add to every paced step, so the value is set with updates
// off and turning them back on schedules the paint for the event loop, which runs during the
// command's next pause. Steps come every 10 ms, faster than anyone reads a bar, so in between
// the bar takes a new value at most every kGapMs. A new count (a new maximum, or a position
// below the one shown) and the last step of a count show at once, so the bar starts and ends
// where the command puts it.
class ProgressThrottle : public QObject {
public:
    static constexpr int kGapMs = 40;

    static ProgressThrottle& of(QProgressBar& bar)
    {
        if (auto* throttle = bar.findChild<ProgressThrottle*>(
                QStringLiteral("progressThrottle"), Qt::FindDirectChildrenOnly))
            return *throttle;
        return *new ProgressThrottle(bar);
    }

    void show(int maximum, int position)
    {
        m_maximum = maximum;
        m_position = position;
        const bool now = maximum != m_bar.maximum() || position < m_bar.value()
            || position >= maximum - 1 || !m_lastShown.isValid() || m_lastShown.elapsed() >= kGapMs;
        if (now)
            apply();
        else if (!m_timer.isActive())
            m_timer.start(static_cast<int>(kGapMs - m_lastShown.elapsed()));
    }

private:
    explicit ProgressThrottle(QProgressBar& bar)
        : QObject(&bar)
        , m_bar(bar)
    {
        setObjectName(QStringLiteral("progressThrottle"));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ProgressThrottle::apply);
    }

    void apply()
    {
        m_timer.stop();
        m_lastShown.start();
        m_bar.setUpdatesEnabled(false);
        m_bar.setMaximum(m_maximum);
        m_bar.setValue(m_position);
        m_bar.setUpdatesEnabled(true);
    }

    QProgressBar& m_bar;
    QTimer m_timer;
    QElapsedTimer m_lastShown;
    int m_maximum = 100;
    int m_position = 0;
};

inline void showProgress(QProgressBar& bar, int maximum, int position)
{
    ProgressThrottle::of(bar).show(maximum, position);
}

} // namespace at89::gui
