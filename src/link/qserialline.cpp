#include "link/qserialline.h"

#include <QDeadlineTimer>

QSerialLine::QSerialLine(const QString& device)
    : m_device(device)
{
    // No limit on Qt's own receive buffer: a whole read-back waits there, however long the
    // command pauses before reading it.
    m_port.setReadBufferSize(0);
}

QSerialLine::~QSerialLine()
{
    close();
}

bool QSerialLine::open()
{
    if (m_device.isEmpty())
        return false;
    m_port.setPortName(m_device);
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    const bool applied = m_port.setBaudRate(QSerialPort::Baud9600)
        && m_port.setDataBits(QSerialPort::Data8) && m_port.setParity(QSerialPort::NoParity)
        && m_port.setStopBits(QSerialPort::TwoStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.clearError();
    return applied;
}

void QSerialLine::close()
{
    if (m_port.isOpen())
        m_port.close();
}

void QSerialLine::setQueueSizes(int, int)
{
    // The system sizes its own queues; the unlimited buffer above keeps what arrives.
}

void QSerialLine::setDtr(bool raised)
{
    if (!m_port.isOpen())
        return;
    // A pseudo-terminal has no DTR line; like every platform result here, a failure is ignored.
    m_port.setDataTerminalReady(raised);
    m_port.clearError();
}

void QSerialLine::purgeReceive()
{
    if (!m_port.isOpen())
        return;
    m_port.clear(QSerialPort::Input);
    m_port.clearError();
}

void QSerialLine::writeByte(std::uint8_t byte)
{
    if (!m_port.isOpen())
        return;
    const char c = static_cast<char>(byte);
    // A byte that could not go out in time is dropped: left in the buffer it would leave later,
    // in the middle of another frame.
    if (m_port.write(&c, 1) == 1 && !m_port.waitForBytesWritten(kWriteLimitMs)
        && m_port.bytesToWrite() > 0)
        m_port.clear(QSerialPort::Output);
    m_port.clearError();
}

int QSerialLine::read(std::uint8_t* buffer, int maxBytes)
{
    if (!m_port.isOpen() || maxBytes <= 0)
        return 0;
    const QDeadlineTimer deadline(kReadLimitMs, Qt::PreciseTimer);
    // Whatever already sits in the system's queue first, then wait out the limit for the rest.
    m_port.waitForReadyRead(0);
    while (m_port.bytesAvailable() < maxBytes && !deadline.hasExpired()) {
        if (!m_port.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
    }
    const qint64 n = m_port.read(reinterpret_cast<char*>(buffer), maxBytes);
    m_port.clearError();
    return n > 0 ? static_cast<int>(n) : 0;
}
