#pragma once

#include <cstdint>

namespace at89::session {

// Switches for tests and benchmarks; they act on the simulated programmer only (sim ports).
struct SimulatorSwitches {
    // Virtual time: pauses and the box's replies take no real time.
    bool virtualTime = false;
    // The box's line drops after this many bytes (SimulatedProgrammer::Faults::dropLineAfter).
    std::int64_t dropLineAfter = -1;
    // The box's read-back stops after this many bytes (Faults::readBackLimit).
    int readBackLimit = -1;
    // The faults above act on this box alone (2 for sim:2); 0 for every box.
    int faultyBox = 0;
};

// The switches as the environment sets them (AT89_SIMULATE_VIRTUAL_TIME=1,
// AT89_SIMULATE_DROP_LINE_AFTER, AT89_SIMULATE_READ_BACK_LIMIT, AT89_SIMULATE_FAULTY_BOX), read
// once where a program starts.
SimulatorSwitches simulatorSwitchesFromEnvironment();

} // namespace at89::session
