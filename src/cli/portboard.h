#pragma once

#include "session/roundtally.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace at89::cli {

// The progress of several ports on a terminal: one line per port, drawn again in place. The
// ports' threads report into it; the main thread alone draws.
class PortBoard {
public:
    static constexpr int kBarWidth = 40;
    // The marks of the bar for step position (from 0) of maximum steps, maximum > 0.
    static int filledOf(int maximum, int position);

    // Nothing is drawn unless draw is true (standard error is a terminal that takes cursor
    // movements, and the user did not ask for quiet). Lines are kept narrower than columns (0:
    // no limit), since a line the terminal wraps would put the board out of step: a long port
    // name keeps its end.
    PortBoard(const QStringList& ports, bool draw, int columns = 0);

    // Thread-safe, from any port's thread.
    void setStep(int port, const QString& step);
    void setProgress(int port, int filled); // filled: 0..kBarWidth
    void setDone(int port, const QString& result, qint64 durationMs);

    // Draws what changed since the last call: the first time every line, afterwards the lines
    // again over the old ones.
    void draw();
    // Takes the lines drawn off the terminal again.
    void erase();

private:
    struct Line {
        QString step;
        int filled = -1; // no bar yet
        bool done = false;
        QString result;
        qint64 durationMs = 0;
    };
    QString text(const Line& line, const QString& port) const;

    const QStringList m_ports;
    const bool m_draw;
    const int m_columns;
    int m_labelWidth = 0;
    QMutex m_mutex;
    std::vector<Line> m_lines;
    int m_version = 0; // bumped by every change
    int m_drawnVersion = -1; // nothing drawn yet
};

using session::durationText;

bool stdoutIsTerminal();
bool stderrIsTerminal();
// Whether standard error takes the cursor movements of the board (on Windows they are switched
// on here, where the console knows them).
bool terminalTakesCursorMovements();
// The width of the terminal on standard error, 0 when it does not say.
int terminalColumns();

} // namespace at89::cli
