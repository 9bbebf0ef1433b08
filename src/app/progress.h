#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

// Paints a progress bar at most every kGapMs. Commands step the bar every 10 or 20 ms, faster
// than a screen shows, and each paint costs about half a millisecond of CPU.
class ProgressPaintGate : public QObject {
public:
    static constexpr int kGapMs = 40;

    explicit ProgressPaintGate(QProgressBar& bar)
        : QObject(&bar)
        , m_bar(bar)
    {
        setObjectName(QStringLiteral("progressPaintGate"));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ProgressPaintGate::open);
    }

    static ProgressPaintGate& of(QProgressBar& bar)
    {
        if (auto* gate = bar.findChild<QObject*>(
                QStringLiteral("progressPaintGate"), Qt::FindDirectChildrenOnly))
            return *static_cast<ProgressPaintGate*>(gate);
        return *new ProgressPaintGate(bar);
    }

    // Updates are off while the bar changes; they come back on (which schedules one paint for
    // the event loop) now, or once the gap since the last paint has passed.
    void changed()
    {
        if (m_timer.isActive())
            return;
        const qint64 since = m_last.isValid() ? m_last.elapsed() : kGapMs;
        if (since >= kGapMs)
            open();
        else
            m_timer.start(static_cast<int>(kGapMs - since));
    }

private:
    void open()
    {
        m_last.start();
        m_bar.setUpdatesEnabled(true);
    }

    QProgressBar& m_bar;
    QTimer m_timer;
    QElapsedTimer m_last;
};

// Sets a progress bar without the synchronous repaint QProgressBar::setValue does (that time
// would add to every paced step); the event loop, which runs during the next pause, paints it.
inline void ShowProgress(QProgressBar& bar, int maximum, int position)
{
    bar.setUpdatesEnabled(false);
    bar.setMaximum(maximum);
    bar.setValue(position);
    ProgressPaintGate::of(bar).changed();
}
