#pragma once

#include "link/clock.h"
#include "link/serialline.h"
#include "simulator/simprogrammer.h"

#include <memory>

// A serial line with the simulated programmer at its far end. Reads wait on the clock, so in
// virtual time a read costs no real time and still returns at the moment a real port would.
class SimulatedLine : public SerialLine {
public:
    SimulatedLine(std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock);
    ~SimulatedLine() override;

    bool open() override;
    void close() override;
    void setQueueSizes(int input, int output) override;
    void setDtr(bool raised) override;
    void purgeReceive() override;
    void writeByte(std::uint8_t byte) override;
    int read(std::uint8_t* buffer, int maxBytes) override;

    static constexpr int kReadLimitMs = 40;

private:
    std::shared_ptr<SimulatedProgrammer> m_box;
    std::shared_ptr<Clock> m_clock;
    bool m_open = false;
};

// A factory that attaches every port name to the one box.
SerialLineFactory SimulatedLines(
    std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock);
