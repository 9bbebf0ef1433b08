#pragma once

#include "common/result.h"
#include "session/sessionport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QSettings;

namespace at89::session {

// Ports one session may use at once.
inline constexpr int kMaxSessionPorts = 16;

// Where simulated box number box keeps its chip between runs of the tool: box 1 (sim) in
// simulated-chip.bin, box N (sim:N) in simulated-chip-N.bin. Empty when the user has no cache
// folder (simulatedChipPlaceMissing says why).
QString simulatedChipPath(int box);
QString simulatedChipPlaceMissing();

// The device name of simulated box number box: "sim" for the first, "sim:N" for the others.
QString simulatedDeviceName(int box);

// The warnings for [Ports] entries of store that name no port of the list.
QStringList unknownPortKeyWarnings(const QSettings& store);

// The ports a session runs on, each through the port map of store (nullptr: the default map);
// sim given again is a further box. given: the user named the ports (else the stored port
// stands in for them). Two names of one device are refused, named as options (--port) or,
// fromJob, as the job's ports. warn hears of [Ports] entries that name no port, once, before a
// refusal that follows. Fails with why, before anything is opened.
common::Result<std::vector<SessionPort>> resolvePorts(const QStringList& ports, bool given,
    const QSettings* store, bool fromJob, const std::function<void(const QString&)>& warn);

// Every port that leads to no simulated box gets one of its own, the first box from 2 that no
// other port uses (box 1, "sim", stays with whoever names it): the windows' --simulate, where
// every port leads to the simulated programmer.
void simulateEveryPort(std::vector<SessionPort>& ports);

} // namespace at89::session
