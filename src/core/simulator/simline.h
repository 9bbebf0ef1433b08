#pragma once

#include "link/clock.h"
#include "link/serialline.h"
#include "simulator/simprogrammer.h"

#include <memory>

namespace at89::simulator {

// A serial line with the simulated programmer at its far end. Reads wait on the clock, so in
// virtual time a read costs no real time and still returns at the moment a real port would.
// When the box's line drops, the line behaves as one whose adapter was pulled out: the call
// that meets the drop loses the line, and it does not open again until the drop is undone.
class SimulatedLine : public link::SerialLine {
public:
    // device is the name the line gives its box ("sim", or "sim:2" for the second of several).
    SimulatedLine(std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<link::Clock> clock,
        QString device = QStringLiteral("sim"));
    ~SimulatedLine() override;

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
    QString device() const override;

private:
    // False, with the line lost, once the box's line has dropped.
    bool alive();

    std::shared_ptr<SimulatedProgrammer> m_box;
    std::shared_ptr<link::Clock> m_clock;
    QString m_device;
    bool m_open = false;
    bool m_lost = false;
    QString m_reason;
    QSerialPort::SerialPortError m_openError = QSerialPort::NoError;
};

// A factory that attaches every port name to the one box, whose lines name it device.
link::SerialLineFactory simulatedLines(std::shared_ptr<SimulatedProgrammer> box,
    std::shared_ptr<link::Clock> clock, const QString& device = QStringLiteral("sim"));

} // namespace at89::simulator
