/*
 * Joins the serial line interface to a simulated programmer. Each call is forwarded to the shared
 * box only while the line is open. Reads sleep on the shared clock until the bytes asked for have
 * arrived or the read limit passes.
 */
#include "simulator/simline.h"

SimulatedLine::SimulatedLine(std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock)
    : m_box(std::move(box))
    , m_clock(std::move(clock))
{
}

SimulatedLine::~SimulatedLine()
{
    close();
}

bool SimulatedLine::open()
{
    m_open = true;
    m_box->lineOpened();
    return true;
}

void SimulatedLine::close()
{
    // The early return makes a second close, including the one from the destructor, call
    // lineClosed at most once.
    if (!m_open)
        return;
    m_open = false;
    m_box->lineClosed();
}

void SimulatedLine::setQueueSizes(int input, int output)
{
    if (m_open)
        m_box->queueRequested(input, output);
}

void SimulatedLine::setDtr(bool raised)
{
    if (m_open)
        m_box->setDtr(raised);
}

void SimulatedLine::purgeReceive()
{
    if (m_open)
        m_box->purge();
}

void SimulatedLine::writeByte(std::uint8_t byte)
{
    if (m_open)
        m_box->receive(byte);
}

int SimulatedLine::read(std::uint8_t* buffer, int maxBytes)
{
    if (!m_open || maxBytes <= 0)
        return 0;
    const std::int64_t start = m_clock->nowUs();
    const std::int64_t deadline = start + kReadLimitMs * 1000;
    // Returns as soon as maxBytes are in, or at the read limit with what has come.
    std::int64_t until = m_box->arrivalOf(maxBytes);
    // A negative arrival, or one past the limit, waits out the full limit. With start at 0 the
    // deadline is 40000 µs, and a wanted byte due at 1500 µs gives a 2 ms sleep, rounded up so the
    // clock ends at or past the arrival.
    if (until < 0 || until > deadline)
        until = deadline;
    if (until > start)
        m_clock->sleep(static_cast<int>((until - start + 999) / 1000));
    // The time passed to take never exceeds the deadline, even if the clock overshot it while
    // sleeping.
    return m_box->take(buffer, maxBytes, std::min(m_clock->nowUs(), deadline), start);
}

SerialLineFactory SimulatedLines(
    std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock)
{
    return [box, clock](const QString&) -> std::unique_ptr<SerialLine> {
        return std::make_unique<SimulatedLine>(box, clock);
    };
}
