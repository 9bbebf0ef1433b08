#pragma once

#include "link/clock.h"
#include "link/serialline.h"
#include "simulator/simprogrammer.h"

#include <QString>

#include <functional>
#include <memory>

// The lines behind the port names, for the windows and the production session alike: each port
// name opens the device deviceOf gives it, a serial port or, for sim and sim:N, the simulated
// box, whose lines name their device simulatedName.
SerialLineFactory portLines(std::function<QString(const QString& portName)> deviceOf,
    std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock,
    const QString& simulatedName = QStringLiteral("sim"));
