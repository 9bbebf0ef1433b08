#pragma once

#include "session/productionsession.h"

#include <QStringList>

namespace at89::settings {
class SettingsStore;
} // namespace at89::settings

namespace at89::cli {

// Switches for tests and benchmarks, read where the tool starts; they act on the simulated
// programmer only (--port sim).
using CliTestSwitches = session::SimulatorSwitches;

// Runs the command-line tool on its arguments (program name first), as commandLineArguments
// gives them, with the settings store that holds the last port and chip and the port map;
// returns the exit status.
int runCli(const QStringList& arguments, const settings::SettingsStore& settings,
    const CliTestSwitches& switches = {});

} // namespace at89::cli
