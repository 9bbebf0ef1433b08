#pragma once

#include <QSerialPort>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace at89::link {

// Everything the protocol asks of a serial port. Every call on a line that failed to open is
// harmless and silent. Once open, a line reports when it is lost: a write that fails or does not
// go out within its limit, a read that fails, or the port reporting that the device is gone (an
// adapter unplugged). Refusals that leave the line working, such as a pseudo-terminal's lack of
// a DTR line, are not reported.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // How long a read waits in total for what it asked.
    static constexpr int kReadLimitMs = 40;
    // Opens the device exclusively and applies 9600 baud, 8 data bits, no parity, 2 stop bits,
    // no flow control, reads limited to kReadLimitMs in total and writes to 500 ms. True when the
    // port opened and took the line settings. A line that opens is no longer lost.
    virtual bool open() = 0;
    virtual void close() = 0;
    // Input and output queue sizes; may be ignored where the platform sizes its own buffers, but
    // up to 4096 received bytes must be kept until read.
    virtual void setQueueSizes(int input, int output) = 0;
    virtual void setDtr(bool raised) = 0;
    // Discards every received byte not yet read.
    virtual void purgeReceive() = 0;
    // Writes one byte; gives up after 500 ms, and the line is lost then.
    virtual void writeByte(std::uint8_t byte) = 0;
    // Returns within 40 ms with what has arrived, at most maxBytes; the count read. Bytes that
    // arrived before the line was lost are still handed over.
    virtual int read(std::uint8_t* buffer, int maxBytes) = 0;

    // True from the call that found the line failing until it opens again; every call meanwhile
    // does nothing (reads return 0).
    virtual bool lost() const = 0;
    // The system's words for the loss, or for the latest failed open ("Input/output error").
    virtual QString failureReason() const = 0;
    // Qt's error of the latest failed open, which with failureReason() starts the search for why
    // the port does not open; NoError when the latest open went through or no open was tried.
    virtual QSerialPort::SerialPortError openError() const { return QSerialPort::NoError; }
    // The device behind the port name, as the user finds it ("/dev/ttyUSB0", "COM3", "sim").
    virtual QString device() const = 0;
};

// Makes the line for a port name of the list ("COM1" .. "COM18", or "COM0" with no selection).
using SerialLineFactory = std::function<std::unique_ptr<SerialLine>(const QString& portName)>;

} // namespace at89::link
