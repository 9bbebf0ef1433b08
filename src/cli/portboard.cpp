/*
 * Keeps one progress line per port and redraws them in place on standard error with ANSI cursor
 * movements. Port threads call setStep, setProgress and setDone, which change their Line under the
 * mutex and bump a version counter. The main thread calls draw, which writes only when the version
 * moved since its last write, and erase to take the board off the terminal. The label width is
 * fixed in the constructor from the longest port name, capped so that a line fits the terminal's
 * columns. The free functions at the end tell whether the standard streams are terminals, whether
 * they take cursor movements and how wide they are.
 */
#include "portboard.h"

#include "common/linetext.h"

#include <QByteArray>
#include <QMutexLocker>

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

using at89::common::cutToWidth;
using at89::common::displayWidth;
using at89::common::padToWidth;

namespace at89::cli {

namespace {

// What follows the port's name at most: two blanks, the step, the bar and the percentage.
constexpr int kRestWidth = 2 + 12 + 2 + PortBoard::kBarWidth + 2 + 4;
// A label is never cut below 8 columns, even on a very narrow terminal; text() then cuts the whole
// line at its end instead.
constexpr int kLeastLabelWidth = 8;

} // namespace

PortBoard::PortBoard(const QStringList& ports, bool draw, int columns)
    : m_ports(ports)
    , m_draw(draw)
    , m_columns(columns)
    , m_lines(std::size_t(ports.size()))
{
    for (const QString& port : ports)
        m_labelWidth = std::max(m_labelWidth, int(port.size()));
    // kRestWidth is 2+12+2+40+2+4 = 62, and one column is kept free so the terminal never wraps:
    // with 80 columns labels get at most 80-1-62 = 17, with 60 columns max(8, -3) = 8.
    if (m_columns > 0)
        m_labelWidth
            = std::min(m_labelWidth, std::max(kLeastLabelWidth, m_columns - 1 - kRestWidth));
}

void PortBoard::setStep(int port, const QString& step)
{
    QMutexLocker lock(&m_mutex);
    Line& line = m_lines[std::size_t(port)];
    line.step = step;
    // A new step drops the previous step's bar (-1 means no bar) until setProgress reports again.
    line.filled = -1;
    ++m_version;
}

int PortBoard::filledOf(int maximum, int position)
{
    // position counts from 0, so the last step (maximum-1) gives the full bar; maximum 4, position
    // 1 gives 2*40/4 = 20 marks, and the clamp keeps stray positions within 0..kBarWidth.
    return std::clamp(position + 1, 0, maximum) * kBarWidth / maximum;
}

void PortBoard::setProgress(int port, int filled)
{
    QMutexLocker lock(&m_mutex);
    Line& line = m_lines[std::size_t(port)];
    // Progress that maps to the same number of marks leaves the version alone, so draw does not
    // rewrite the board for it.
    if (line.filled == filled)
        return;
    line.filled = filled;
    ++m_version;
}

void PortBoard::setDone(int port, const QString& result, qint64 durationMs)
{
    QMutexLocker lock(&m_mutex);
    Line& line = m_lines[std::size_t(port)];
    line.done = true;
    line.result = result;
    line.durationMs = durationMs;
    ++m_version;
}

QString PortBoard::text(const Line& line, const QString& port) const
{
    // A name too long for the board keeps its end, where names of one kind differ.
    const QString label = port.size() > m_labelWidth
        ? QStringLiteral("\u2026") + port.right(m_labelWidth - 1)
        : port.leftJustified(m_labelWidth);
    QString text = label + QStringLiteral("  ");
    if (line.done)
        text += line.result + QStringLiteral("  ") + durationText(line.durationMs);
    else {
        text += padToWidth(line.step, 12);
        // The percentage comes from the marks, not the steps: 20 marks give 20*100/40 = " 50%",
        // right-aligned in three places.
        if (line.filled >= 0)
            text += QStringLiteral(" [%1%2] %3%")
                        .arg(QString(line.filled, QLatin1Char('#')),
                            QString(kBarWidth - line.filled, QLatin1Char('.')))
                        .arg(line.filled * 100 / kBarWidth, 3);
    }
    // The final cut also covers a finished line, whose result text and duration have no fixed
    // width.
    if (m_columns > 0 && displayWidth(text) > m_columns - 1)
        text = cutToWidth(text, m_columns - 1);
    return text;
}

void PortBoard::draw()
{
    if (!m_draw)
        return;
    QByteArray out;
    {
        QMutexLocker lock(&m_mutex);
        // Comparing and recording the versions under the lock keeps an update that lands during
        // the build from being marked as drawn without being drawn.
        if (m_version == m_drawnVersion)
            return;
        // The first draw writes below the cursor; later ones first move up by the number of ports
        // (ESC [ n A), then each line starts at column 0 and ESC [ K clears what is left of the
        // old, longer line.
        const bool drawnBefore = m_drawnVersion >= 0;
        m_drawnVersion = m_version;
        // Back to the first line, then each line anew, the rest of the old one cleared.
        if (drawnBefore)
            out += QByteArray("\x1b[") + QByteArray::number(m_ports.size()) + 'A';
        for (qsizetype i = 0; i < m_ports.size(); ++i)
            out += '\r' + text(m_lines[std::size_t(i)], m_ports[i]).toUtf8() + "\x1b[K\n";
    }
    // The bytes are written after the lock is released, so port threads are not held while
    // standard error blocks.
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stderr);
    std::fflush(stderr);
}

void PortBoard::erase()
{
    QMutexLocker lock(&m_mutex);
    if (!m_draw || m_drawnVersion < 0)
        return;
    // Moves up over every board line and ESC [ J clears from there to the end of the screen;
    // nothing is written when the board was never drawn.
    const QByteArray out = QByteArray("\x1b[") + QByteArray::number(m_ports.size()) + "A\r\x1b[J";
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stderr);
    std::fflush(stderr);
}

bool stdoutIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

bool stderrIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

// On Windows this turns on virtual terminal processing when the console has it off, and is false
// when standard error is no console; elsewhere any TERM except "dumb", an unset one included,
// counts.
bool terminalTakesCursorMovements()
{
#ifdef Q_OS_WIN
    const HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode))
        return false;
    constexpr DWORD kVirtualTerminal = 0x0004; // ENABLE_VIRTUAL_TERMINAL_PROCESSING
    return (mode & kVirtualTerminal) || SetConsoleMode(console, mode | kVirtualTerminal);
#else
    return qgetenv("TERM") != "dumb";
#endif
}

// The width of the visible window rather than of the screen buffer; 0 when the query fails, which
// PortBoard takes as no limit.
int terminalColumns()
{
#ifdef Q_OS_WIN
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
#else
    winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
#endif
}

} // namespace at89::cli
