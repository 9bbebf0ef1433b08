#pragma once

#include "session/portoutcome.h"

#include <QString>

#include <vector>

namespace at89::session {

// How a round of ports came out: each port that did not succeed failed.
struct RoundTally {
    int passed = 0;
    int failed = 0;
    std::vector<int> failedPorts; // their indices, in the ports' order

    int total() const { return passed + failed; }

    static RoundTally of(const std::vector<PortOutcome>& outcomes);
    // Adds another round's counts (the failed ports are the last round's alone).
    RoundTally& operator+=(const RoundTally& round);
};

// A port's time as the tool's lines and the tiles show it ("12.3 s").
QString durationText(qint64 ms);

} // namespace at89::session
