#include "link/qserialline.h"

#include "link/wireformat.h"
#include "ports/serialdevices.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <termios.h>
#endif

using at89::ports::resolveDevicePath;

namespace at89::link {

namespace {
// Errors that say the device is gone or no longer moves bytes. Others (a time-out of a wait, an
// operation the device does not support, such as DTR on a pseudo-terminal) leave it working.
bool deviceGone(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        return true;
    default:
        return false;
    }
}
} // namespace

QSerialLine::QSerialLine(const QString& device)
    : m_device(device)
{
    // Whatever the port hands over, during a command's pauses or its reads, moves on at once to
    // the line's own buffer, which keeps a whole read-back however long the command pauses.
    QObject::connect(
        &m_port, &QSerialPort::readyRead, &m_port, [this] { takeArrived(); }, Qt::DirectConnection);
}

QSerialLine::~QSerialLine()
{
    close();
}

bool QSerialLine::open()
{
    if (m_device.isEmpty())
        return false;
    // The node itself, not a link to it (a by-id name): Qt names its lock file after what it
    // opens, and other programs look for the node's name (LCK..ttyUSB0).
    m_port.setPortName(resolveDevicePath(m_device));
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_openError = m_port.error();
        m_reason = m_port.errorString();
        m_port.clearError();
        return false;
    }
    m_openError = QSerialPort::NoError;
    const bool applied = m_port.setBaudRate(wire::kBaudRate)
        && m_port.setDataBits(QSerialPort::Data8) && m_port.setParity(QSerialPort::NoParity)
        && m_port.setStopBits(QSerialPort::TwoStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!applied) {
        // A port that does not take the line settings is not opened at all: a command would
        // talk at the wrong speed, and a lost port would look as if it had come back.
        m_openError = m_port.error();
        m_reason = m_port.errorString();
        m_port.clearError();
        m_port.close();
        return false;
    }
    m_port.clearError();
    m_lost = false;
    m_reason.clear();
    m_received.clear();
    return true;
}

void QSerialLine::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_received.clear();
}

void QSerialLine::takeArrived()
{
    const qint64 count = m_port.bytesAvailable();
    if (count <= 0)
        return;
    const qsizetype at = m_received.size();
    m_received.resize(at + count);
    const qint64 got = m_port.read(m_received.data() + at, count);
    m_received.truncate(at + qMax<qint64>(got, 0));
}

// Looks at what the port last reported, also what the event loop met while a command paused
// (the device unplugged meanwhile); true when the line is lost.
bool QSerialLine::failed()
{
    if (deviceGone(m_port.error())) {
        lose(reason());
        return true;
    }
    m_port.clearError();
    return false;
}

QString QSerialLine::reason()
{
    QString text = m_port.errorString();
#ifdef Q_OS_UNIX
    // A tty that hung up (an adapter pulled out) ends reads with end-of-file, which Qt reports
    // with whatever errno an earlier call left behind. The device's answer to a plain request
    // tells the real reason.
    if (m_port.error() == QSerialPort::ReadError) {
        termios settings {};
        if (::tcgetattr(static_cast<int>(m_port.handle()), &settings) != 0)
            text = QString::fromLocal8Bit(std::strerror(errno));
    }
#endif
    return text;
}

void QSerialLine::lose(const QString& reason)
{
    m_lost = true;
    m_reason = reason.isEmpty() ? QCoreApplication::translate("link", "Unknown error") : reason;
    // Let go of the device at once: an adapter plugged in again gets its old name back only once
    // nobody holds the old one.
    m_port.clearError();
    m_port.close();
}

void QSerialLine::setQueueSizes(int, int)
{
    // The system sizes its own queues; the line's own buffer keeps what arrives.
}

void QSerialLine::setDtr(bool raised)
{
    if (!m_port.isOpen() || failed())
        return;
    m_port.setDataTerminalReady(raised);
    failed();
}

void QSerialLine::purgeReceive()
{
    if (!m_port.isOpen() || failed())
        return;
    m_port.clear(QSerialPort::Input);
    m_received.clear();
    failed();
}

void QSerialLine::writeByte(std::uint8_t byte)
{
    if (!m_port.isOpen() || failed())
        return;
    const char c = static_cast<char>(byte);
    if (m_port.write(&c, 1) != 1) {
        lose(reason());
        return;
    }
    if (!m_port.waitForBytesWritten(kWriteLimitMs) && m_port.bytesToWrite() > 0) {
        // Whatever stopped it (a time-out or the device gone), the byte is dropped: left in the
        // buffer it would leave later, in the middle of another frame.
        const QString why = reason();
        m_port.clear(QSerialPort::Output);
        lose(why);
        return;
    }
    failed();
}

int QSerialLine::read(std::uint8_t* buffer, int maxBytes)
{
    if (!m_port.isOpen() || maxBytes <= 0 || failed())
        return 0;
    const QDeadlineTimer deadline(kReadLimitMs, Qt::PreciseTimer);
    // Whatever already sits in the system's queue first, then wait out the limit for the rest.
    m_port.waitForReadyRead(0);
    takeArrived();
    while (m_received.size() < maxBytes && !deadline.hasExpired()) {
        if (!m_port.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        takeArrived();
    }
    const int n = static_cast<int>(qMin<qsizetype>(m_received.size(), maxBytes));
    std::memcpy(buffer, m_received.constData(), static_cast<std::size_t>(n));
    m_received.remove(0, n);
    failed();
    return n;
}

} // namespace at89::link
