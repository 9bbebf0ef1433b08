/*
 * Builds the simulator switches from the AT89_SIMULATE_* environment variables, keeping each
 * field's default when its variable is absent.
 */
#include "simulatorswitches.h"

#include <QtGlobal>

namespace at89::session {

SimulatorSwitches simulatorSwitchesFromEnvironment()
{
    SimulatorSwitches switches;
    switches.virtualTime = qEnvironmentVariableIntValue("AT89_SIMULATE_VIRTUAL_TIME") == 1;
    bool given = false;
    // The given flag tells a variable set to 0, which drops the line at once, apart from an unset
    // or unreadable one, which keeps -1.
    const int dropAfter = qEnvironmentVariableIntValue("AT89_SIMULATE_DROP_LINE_AFTER", &given);
    if (given)
        switches.dropLineAfter = dropAfter;
    const int readBackLimit = qEnvironmentVariableIntValue("AT89_SIMULATE_READ_BACK_LIMIT", &given);
    if (given)
        switches.readBackLimit = readBackLimit;
    // Unset reads as 0, which leaves the faults on every box.
    switches.faultyBox = qEnvironmentVariableIntValue("AT89_SIMULATE_FAULTY_BOX");
    return switches;
}

} // namespace at89::session
