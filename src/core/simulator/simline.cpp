/*
 * Presents a SimulatedProgrammer box as a serial line, forwarding each call to the box while the
 * line is alive. Reads are timed by a Clock that can be virtual. The factory gives every open a
 * new line over the same shared box and clock, so the chip's state outlives any one line.
 */
#include "simulator/simline.h"

using at89::link::Clock;
using at89::link::SerialLine;
using at89::link::SerialLineFactory;

namespace at89::simulator {

SimulatedLine::SimulatedLine(
    std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock, QString device)
    : m_box(std::move(box))
    , m_clock(std::move(clock))
    , m_device(std::move(device))
{
}

SimulatedLine::~SimulatedLine()
{
    close();
}

bool SimulatedLine::open()
{
    if (!m_box->lineAlive()) {
        // The device node of an unplugged adapter is gone.
        m_reason = QStringLiteral("No such file or directory");
        m_openError = QSerialPort::DeviceNotFoundError;
        return false;
    }
    m_openError = QSerialPort::NoError;
    m_open = true;
    m_lost = false;
    m_reason.clear();
    m_box->lineOpened();
    return true;
}

QString SimulatedLine::device() const
{
    return m_device;
}

// The box is asked on every call. Once its line dropped, this line turns closed and lost until
// open succeeds again.
bool SimulatedLine::alive()
{
    if (!m_open)
        return false;
    if (m_box->lineAlive())
        return true;
    // Cleared here so that close() does not report a second lineClosed for a line the box already
    // dropped.
    m_open = false;
    m_lost = true;
    m_reason = QStringLiteral("Input/output error");
    return false;
}

void SimulatedLine::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_box->lineClosed();
}

void SimulatedLine::setQueueSizes(int input, int output)
{
    if (alive())
        m_box->queueRequested(input, output);
}

void SimulatedLine::setDtr(bool raised)
{
    if (alive())
        m_box->setDtr(raised);
}

void SimulatedLine::purgeReceive()
{
    if (alive())
        m_box->purge();
}

void SimulatedLine::writeByte(std::uint8_t byte)
{
    if (alive())
        m_box->receive(byte);
}

int SimulatedLine::read(std::uint8_t* buffer, int maxBytes)
{
    if (maxBytes <= 0 || !alive())
        return 0;
    const std::int64_t start = m_clock->nowUs();
    const std::int64_t deadline = start + kReadLimitMs * 1000;
    // Returns as soon as maxBytes are in, or at the read limit with what has come.
    std::int64_t until = m_box->arrivalOf(maxBytes);
    // A negative arrival, or one past the limit, waits only until the deadline.
    if (until < 0 || until > deadline)
        until = deadline;
    // Rounds up to whole milliseconds: 1500 µs sleeps 2 ms, so the bytes have surely arrived.
    if (until > start)
        m_clock->sleep(static_cast<int>((until - start + 999) / 1000));
    // Capped at the deadline, so a sleep that overran does not hand over bytes that came after the
    // limit.
    const int n = m_box->take(buffer, maxBytes, std::min(m_clock->nowUs(), deadline), start);
    alive(); // a drop in the middle of the reply loses the line after handing over its bytes
    return n;
}

SerialLineFactory simulatedLines(
    std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock, const QString& device)
{
    // The port name asked for is ignored, and every line reports the factory's device name.
    return [box, clock, device](const QString&) -> std::unique_ptr<SerialLine> {
        return std::make_unique<SimulatedLine>(box, clock, device);
    };
}

} // namespace at89::simulator
