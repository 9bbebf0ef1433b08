#include "services.h"

#include "ports/portnaming.h"
#include "session/portlines.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"

SerialLineFactory portLines(
    std::shared_ptr<Clock> clock, std::shared_ptr<const SettingsStore> settings, bool simulateAll)
{
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    if (simulateAll)
        return simulatedLines(box, clock);
    // sim, or sim:N of the tool, leads to the one box here.
    return ::portLines(
        [settings](const QString& portName) {
            // A settings file that may not be read maps nothing: the port opens its default
            // device.
            const auto store = settings->open().value_or(nullptr);
            return portDevice(portName, store.get());
        },
        box, clock);
}
