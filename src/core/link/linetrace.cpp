/*
 * Records serial traffic as a text trace, one line per event: time, port, step, a direction mark
 * and the event. LineTrace owns the output and serialises writes under a mutex. PortTrace ties it
 * to one port and a clock. TracedLine wraps a SerialLine, stamping each call before it runs and
 * logging opens, closes, settings, bytes and the moment the line is lost. tracedLines wraps every
 * line a factory makes.
 */
#include "link/linetrace.h"

#include <QByteArray>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstring>

#ifdef Q_OS_WIN
#include <cwchar>
#endif

using at89::common::failure;
using at89::common::NativePath;
using at89::common::Result;

namespace at89::link {

namespace {

std::int64_t steadyNs()
{
    // The steady clock keeps trace times from going back when the system clock is changed.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A name from outside goes into the trace as one word of printable text.
QByteArray traceWord(const QString& text)
{
    QByteArray word = text.toUtf8();
    // Spaces, control characters and DEL become '_', so a name stays one field; an empty name is
    // written as "-".
    for (char& c : word)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            c = '_';
    return word.isEmpty() ? QByteArrayLiteral("-") : word;
}

// The system's words, kept on the one line.
std::string traceText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Control characters and DEL become spaces, keeping a message on one trace line; unlike
    // traceWord, spaces stay.
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f)
            c = ' ';
    return bytes.toStdString();
}

} // namespace

Result<std::shared_ptr<LineTrace>> LineTrace::open(const QString& argument)
{
    // Standard error is not owned: it is flushed at the end, never closed.
    if (argument == QLatin1String("-"))
        return std::make_shared<LineTrace>(stderr, false);
    // The system would take the name only up to a NUL: another file than the one named.
    if (argument.isEmpty() || argument.contains(QChar(0)))
        return failure(QString::fromLocal8Bit(std::strerror(EINVAL)));
    const NativePath path = NativePath::fromArgument(argument);
#ifdef Q_OS_WIN
    // On Windows the path goes to _wfopen as UTF-16; elsewhere its native bytes go to fopen.
    std::FILE* out = _wfopen(reinterpret_cast<const wchar_t*>(path.text().utf16()), L"wb");
#else
    std::FILE* out = std::fopen(path.bytes().constData(), "wb");
#endif
    if (!out)
        return failure(QString::fromLocal8Bit(std::strerror(errno)));
    return std::make_shared<LineTrace>(out, true);
}

LineTrace::LineTrace(std::FILE* out, bool owned)
    : m_out(out)
    , m_owned(owned)
    , m_startNs(steadyNs())
{
}

LineTrace::~LineTrace()
{
    if (m_owned)
        std::fclose(m_out);
    else
        std::fflush(m_out);
}

std::int64_t LineTrace::elapsedUs() const
{
    return (steadyNs() - m_startNs) / 1000;
}

void LineTrace::write(std::int64_t us, const QString& port, const QString& step, char direction,
    const std::string& event)
{
    char time[32];
    // Milliseconds with a three-digit fraction: us 1234567 prints "1234.567".
    std::snprintf(time, sizeof time, "%" PRId64 ".%03d", us / 1000, int(us % 1000));
    std::string line = time;
    line += ' ';
    line += traceWord(port).toStdString();
    line += ' ';
    line += traceWord(step).toStdString();
    line += ' ';
    line += direction;
    line += ' ';
    line += event;
    line += '\n';
    // The line is built before locking, so only the output is serialised and lines from several
    // ports never interleave.
    const std::lock_guard lock(m_mutex);
    // Flushed line by line, so that a trace of a box that hangs the command ends where it hung.
    if (std::fputs(line.c_str(), m_out) < 0 || std::fflush(m_out) != 0)
        m_healthy = false;
}

bool LineTrace::healthy() const
{
    const std::lock_guard lock(m_mutex);
    return m_healthy;
}

PortTrace::PortTrace(std::shared_ptr<LineTrace> trace, QString port)
    : m_trace(std::move(trace))
    , m_port(std::move(port))
{
}

void PortTrace::setClock(const Clock& clock, bool ownTime)
{
    m_clock = &clock;
    // With ownTime the port's times start at zero here. Otherwise the origin is shifted so that
    // clock time lines up with the trace: clock at 5000000 us and trace at 2000 us give origin
    // 4998000, so nowUs returns 2000 at this moment.
    m_originUs = ownTime ? clock.nowUs() : clock.nowUs() - m_trace->elapsedUs();
}

std::int64_t PortTrace::nowUs() const
{
    // Until a clock is set, the trace's own elapsed time is used.
    return m_clock ? m_clock->nowUs() - m_originUs : m_trace->elapsedUs();
}

void PortTrace::write(std::int64_t us, char direction, const std::string& event)
{
    m_trace->write(us, m_port, m_step, direction, event);
}

// Hex then printable text: bytes 0x41 0x0a give "41 0a |A.|".
std::string traceBytes(const std::uint8_t* bytes, int count)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    std::string shown;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
        hex += ' ';
        shown += byte >= 0x20 && byte < 0x7f ? char(byte) : '.';
    }
    return hex + '|' + shown + '|';
}

TracedLine::TracedLine(std::unique_ptr<SerialLine> line, std::shared_ptr<PortTrace> trace)
    : m_line(std::move(line))
    , m_trace(std::move(trace))
{
}

TracedLine::~TracedLine()
{
    // A line already lost is not closed again and logs no close.
    if (m_open && !m_line->lost())
        close();
}

void TracedLine::noteLoss(std::int64_t us, bool wasLost)
{
    // Logs the loss only on the call during which the line became lost, so later calls do not
    // repeat it.
    if (!wasLost && m_line->lost())
        m_trace->write(us, '=', "lost " + traceText(m_line->failureReason()));
}

bool TracedLine::open()
{
    // Time is taken before the call, so each event is stamped with when it began.
    const std::int64_t us = m_trace->nowUs();
    const bool opened = m_line->open();
    m_open = opened;
    m_trace->write(us, '=',
        "open " + traceWord(m_line->device()).toStdString()
            + (opened ? std::string(" ok") : " failed " + traceText(m_line->failureReason())));
    return opened;
}

void TracedLine::close()
{
    const std::int64_t us = m_trace->nowUs();
    m_line->close();
    m_open = false;
    m_trace->write(us, '=', "close");
}

void TracedLine::setQueueSizes(int input, int output)
{
    const std::int64_t us = m_trace->nowUs();
    const bool wasLost = m_line->lost();
    m_line->setQueueSizes(input, output);
    m_trace->write(us, '=', "queue " + std::to_string(input) + ' ' + std::to_string(output));
    noteLoss(us, wasLost);
}

void TracedLine::setDtr(bool raised)
{
    const std::int64_t us = m_trace->nowUs();
    const bool wasLost = m_line->lost();
    m_line->setDtr(raised);
    m_trace->write(us, '=', raised ? "dtr 1" : "dtr 0");
    noteLoss(us, wasLost);
}

void TracedLine::purgeReceive()
{
    const std::int64_t us = m_trace->nowUs();
    const bool wasLost = m_line->lost();
    m_line->purgeReceive();
    m_trace->write(us, '=', "purge");
    noteLoss(us, wasLost);
}

void TracedLine::writeByte(std::uint8_t byte)
{
    const std::int64_t us = m_trace->nowUs();
    const bool wasLost = m_line->lost();
    m_line->writeByte(byte);
    m_trace->write(us, '>', "write " + traceBytes(&byte, 1));
    noteLoss(us, wasLost);
}

int TracedLine::read(std::uint8_t* buffer, int maxBytes)
{
    const std::int64_t us = m_trace->nowUs();
    const bool wasLost = m_line->lost();
    const int count = m_line->read(buffer, maxBytes);
    // Two bytes read of 16 asked give "read 2/16 41 42 |AB|"; an empty read shows only "read
    // 0/16".
    std::string event = "read " + std::to_string(count) + '/' + std::to_string(maxBytes);
    if (count > 0)
        event += ' ' + traceBytes(buffer, count);
    m_trace->write(us, '<', event);
    noteLoss(us, wasLost);
    return count;
}

SerialLineFactory tracedLines(SerialLineFactory factory, std::shared_ptr<PortTrace> trace)
{
    return [factory = std::move(factory), trace](
               const QString& portName) -> std::unique_ptr<SerialLine> {
        // All lines of the factory share one PortTrace, and with it its port name, step and clock.
        return std::make_unique<TracedLine>(factory(portName), trace);
    };
}

} // namespace at89::link
