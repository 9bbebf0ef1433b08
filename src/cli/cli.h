#pragma once

#include <QStringList>

#include <cstdint>

class SettingsStore;

// Switches for tests and benchmarks, read where the tool starts; they act on the simulated
// programmer only (--port sim).
struct CliTestSwitches {
    // Virtual time: pauses and the box's replies take no real time.
    bool virtualTime = false;
    // The box's line drops after this many bytes (SimulatedProgrammer::Faults::dropLineAfter).
    std::int64_t dropLineAfter = -1;
    // The box's read-back stops after this many bytes (Faults::readBackLimit).
    int readBackLimit = -1;
    // The faults above act on this box alone (2 for sim:2); 0 for every box.
    int faultyBox = 0;
};

// Runs the command-line tool on its arguments (program name first), as commandLineArguments
// gives them, with the settings store that holds the last port and chip and the port map;
// returns the exit status.
int runCli(const QStringList& arguments, const SettingsStore& settings,
    const CliTestSwitches& switches = {});
