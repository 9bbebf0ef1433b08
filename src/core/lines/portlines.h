#pragma once

#include "link/clock.h"
#include "link/serialline.h"
#include "simulator/simprogrammer.h"

#include <QString>

#include <functional>
#include <memory>

namespace at89::settings {
class SettingsStore;
} // namespace at89::settings

namespace at89::lines {

// The lines behind the port names, for the windows and the production session alike: each port
// name opens the device deviceOf gives it, a serial port or, for sim and sim:N, the simulated
// box, whose lines name their device simulatedName.
link::SerialLineFactory portLines(std::function<QString(const QString& portName)> deviceOf,
    std::shared_ptr<simulator::SimulatedProgrammer> box, std::shared_ptr<link::Clock> clock,
    const QString& simulatedName = QStringLiteral("sim"));

// The program's lines: each port name opens the device the settings map it to when it opens (or
// the simulated programmer for "sim"); with simulateAll every port leads to the simulated
// programmer.
link::SerialLineFactory portLines(std::shared_ptr<link::Clock> clock,
    std::shared_ptr<const settings::SettingsStore> settings, bool simulateAll);

} // namespace at89::lines
