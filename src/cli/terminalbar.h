/*
 * Draws one port's progress on standard error as a bar that redraws itself in place after a
 * carriage return, and prints warnings there as single lines. stepBegan closes any bar still on
 * screen with a line break and sets the padded step name that labels the next bar. progress
 * redraws only when the number of filled cells or the maximum changes. m_drawn links progress to
 * progressEnded: a line break is written only after a bar was drawn.
 */
#pragma once

#include "common/linetext.h"
#include "session/sessionobserver.h"
#include "terminal.h"

#include <QByteArray>
#include <QString>

namespace at89::cli {

// One port on the terminal: a progress bar on standard error, warnings there as they come.
class TerminalBar : public session::SessionObserver {
public:
    explicit TerminalBar(bool showBar)
        : m_showBar(showBar)
    {
    }

    void progress(int, int maximum, int position) override
    {
        // Nothing is drawn when the bar is off, or when the maximum is zero or negative, since
        // there is then no fraction to show.
        if (!m_showBar || maximum <= 0)
            return;
        constexpr int width = PortBoard::kBarWidth;
        const int filled = PortBoard::filledOf(maximum, position);
        // Skipping an unchanged bar keeps a stream of reports that land on the same cell count
        // from redrawing the line again and again.
        if (filled == m_lastFilled && maximum == m_lastMaximum)
            return;
        m_lastFilled = filled;
        m_lastMaximum = maximum;
        // The percentage is worked out from cells, not from position: with 10 of 40 cells filled
        // it reads 25%, and it moves only when a cell does.
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", m_step.constData(),
            QByteArray(filled, '#').constData(), QByteArray(width - filled, '.').constData(),
            filled * 100 / width);
        std::fflush(stderr);
        m_drawn = true;
    }

    void stepBegan(int, operations::Step step) override
    {
        // Closes the previous step's bar first, so the new step's bar starts on a line of its own.
        progressEnded(0);
        m_step = common::padToWidth(operations::stepDisplayName(step), 12).toUtf8();
        // Set back to -1 so the first progress of the new step draws even when it fills as many
        // cells as the last bar did.
        m_lastFilled = -1;
    }
    void progressEnded(int) override
    {
        // The line break is written only when a bar is on the line, so two endings in a row, or an
        // ending with no bar, add no blank lines.
        if (m_drawn)
            std::fputc('\n', stderr);
        m_drawn = false;
    }
    void warning(int, const QString& text) override
    {
        printErr(QStringLiteral("at89c2051-cli: ") + common::oneLine(text));
    }
    void outcome(int, const session::PortOutcome&) override { }

private:
    bool m_showBar;
    bool m_drawn = false;
    QByteArray m_step;
    int m_lastFilled = -1;
    int m_lastMaximum = -1;
};

} // namespace at89::cli
