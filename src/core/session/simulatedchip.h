#pragma once

#include "simulator/simprogrammer.h"

#include <QString>

#include <functional>

namespace at89::session {

// Where the simulated programmer keeps its chip between runs of the tool, so that a chip
// programmed by one command reads back in the next. Box 1 (sim) has simulated-chip.bin, box N
// (sim:N) simulated-chip-N.bin.
// Empty when the user has no cache folder (simulatedChipPlaceMissing says why).
QString simulatedChipPath(int box);
QString simulatedChipPlaceMissing();

// Reads only a regular file of the chip file's size: a pipe would block the tool, a link to an
// endless device would fill its memory. Anything else leaves the chip blank, with a warning.
void loadSimulatedChip(simulator::SimulatedProgrammer& box, const QString& path,
    const std::function<void(const QString&)>& warn);
// Keeps the box's chip in its file; a file that cannot be written is a warning.
void storeSimulatedChip(const simulator::SimulatedProgrammer& box, const QString& path,
    const std::function<void(const QString&)>& warn);

} // namespace at89::session
