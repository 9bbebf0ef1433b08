#pragma once

#include "link/serialline.h"

#include <QSerialPort>

namespace at89::link {

// A serial line over Qt Serial Port: a COM port on Windows, a tty device elsewhere.
class QSerialLine : public SerialLine {
public:
    explicit QSerialLine(const QString& device);
    ~QSerialLine() override;

    bool open() override;
    void close() override;
    void setQueueSizes(int input, int output) override;
    void setDtr(bool raised) override;
    void purgeReceive() override;
    void writeByte(std::uint8_t byte) override;
    int read(std::uint8_t* buffer, int maxBytes) override;
    bool lost() const override { return m_lost; }
    QString failureReason() const override { return m_reason; }
    QSerialPort::SerialPortError openError() const override { return m_openError; }
    QString device() const override { return m_device; }

    static constexpr int kWriteLimitMs = 500;

    QSerialPort& port() { return m_port; }

private:
    bool failed();
    QString reason();
    void lose(const QString& reason);
    void takeArrived();

    QString m_device;
    QSerialPort m_port;
    // What arrived and was not read yet. Qt's own buffer is emptied into it at each wake-up:
    // left to fill, Qt's buffer takes a new 32 KB block for every few bytes that come in.
    QByteArray m_received;
    bool m_lost = false;
    QString m_reason;
    QSerialPort::SerialPortError m_openError = QSerialPort::NoError;
};

} // namespace at89::link
