/*
 * Counts a round's outcomes into passed and failed, with the indices of the failed ports, adds
 * rounds together, and formats a duration in seconds.
 */
#include "roundtally.h"

namespace at89::session {

RoundTally RoundTally::of(const std::vector<PortOutcome>& outcomes)
{
    RoundTally tally;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].status == kRunSucceeded)
            ++tally.passed;
        else {
            ++tally.failed;
            tally.failedPorts.push_back(int(i));
        }
    }
    return tally;
}

RoundTally& RoundTally::operator+=(const RoundTally& round)
{
    passed += round.passed;
    failed += round.failed;
    failedPorts = round.failedPorts;
    return *this;
}

QString durationText(qint64 ms)
{
    // Shows one decimal of seconds: 12300 ms gives "12.3 s", and 0 gives "0.0 s".
    return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1);
}

} // namespace at89::session
