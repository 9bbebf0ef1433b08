#pragma once

#include "common/linetext.h"
#include "portboard.h"
#include "session/productionsession.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// What the tool writes: standard output and error, a progress bar or the board, the summary of
// several ports. The statuses it ends with.
namespace cli {

enum ExitCode { kSuccess = 0, kFailed = 1, kUsage = 2, kNoAnswer = 3 };

// Ends a command early with an exit status and one line for standard error, and the result in
// a few words when it is more than that line.
struct Exit {
    int code;
    QString message;
    ResultText result = {};
};

// One line for standard error.
void printErr(const QString& line);
// A message of the table, without the blanks around it.
QString msg(Message message);
// Writes to standard output at once. A write that fails (a full disk, a closed pipe) ends the
// command with status 2, whatever it did before: a script must not take a result it never got
// for success.
void writeOut(const QByteArray& bytes);
void printOut(const QString& line);

// One port on the terminal: a progress bar on standard error, warnings there as they come.
class TerminalBar : public SessionObserver {
public:
    explicit TerminalBar(bool showBar)
        : m_showBar(showBar)
    {
    }

    void progress(int, int maximum, int position) override
    {
        if (!m_showBar || maximum <= 0)
            return;
        constexpr int width = PortBoard::kBarWidth;
        const int filled = PortBoard::filledOf(maximum, position);
        if (filled == m_lastFilled && maximum == m_lastMaximum)
            return;
        m_lastFilled = filled;
        m_lastMaximum = maximum;
        std::fprintf(stderr, "\r%s [%s%s] %3d%%", m_step.constData(),
            QByteArray(filled, '#').constData(), QByteArray(width - filled, '.').constData(),
            filled * 100 / width);
        std::fflush(stderr);
        m_drawn = true;
    }

    void stepBegan(int, Step step) override
    {
        progressEnded(0);
        m_step = QString::fromLatin1(stepDisplayName(step)).leftJustified(12).toUtf8();
        m_lastFilled = -1;
    }
    void progressEnded(int) override
    {
        if (m_drawn)
            std::fputc('\n', stderr);
        m_drawn = false;
    }
    void warning(int, const QString& text) override { printErr(oneLine(text)); }
    void outcome(int, const PortOutcome&) override { }

private:
    bool m_showBar;
    bool m_drawn = false;
    QByteArray m_step;
    int m_lastFilled = -1;
    int m_lastMaximum = -1;
};

// Several ports, each on its own thread: its line of the board, warnings kept for the end.
class BoardObserver : public SessionObserver {
public:
    BoardObserver(PortBoard& board, std::size_t ports)
        : m_board(board)
        , m_warnings(ports)
    {
    }

    void portStarted(int port) override { m_board.setStep(port, QStringLiteral("Starting")); }
    void progress(int port, int maximum, int position) override
    {
        if (maximum <= 0)
            return;
        m_board.setProgress(port, PortBoard::filledOf(maximum, position));
    }
    void stepBegan(int port, Step step) override
    {
        m_board.setStep(port, QString::fromLatin1(stepDisplayName(step)));
    }
    // Each port writes its own list only.
    void warning(int port, const QString& text) override
    {
        m_warnings[std::size_t(port)] << oneLine(text);
    }
    void outcome(int port, const PortOutcome& outcome) override
    {
        m_board.setDone(port, outcome.result.in(languageIndex()), outcome.durationMs);
    }

    const QStringList& warnings(std::size_t port) const { return m_warnings[port]; }

private:
    PortBoard& m_board;
    std::vector<QStringList> m_warnings;
};

// One port's final line: "COM3  AT89C2051  Auto Programming Success  24.7 s".
QString onePortResultLine(const SessionPort& port, int chip, const PortOutcome& outcome);

// Several ports: each port's lines, marked with its name, in the order the ports were given
// (but the result, which its final line tells); then one line per port with its result and
// time, and "7 passed, 1 failed: COM4". Returns the highest status of any port.
int reportPorts(const std::vector<SessionPort>& ports, const std::vector<PortOutcome>& outcomes,
    const BoardObserver& board);

} // namespace cli
