#include "services.h"

#include "link/portmap.h"
#include "link/qserialline.h"
#include "ports/portmap.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"

SerialLineFactory portLines(
    std::shared_ptr<Clock> clock, std::shared_ptr<const SettingsStore> settings, bool simulateAll)
{
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    if (simulateAll)
        return simulatedLines(box, clock);
    return [box, clock, settings](const QString& portName) -> std::unique_ptr<SerialLine> {
        // A settings file that may not be read maps nothing: the port opens its default device.
        const auto store = settings->open();
        const QString device = portDevice(portName, store.get());
        if (simulatedBoxNumber(device)) // sim, or sim:N of the tool: the one box here
            return std::make_unique<SimulatedLine>(box, clock);
        return std::make_unique<QSerialLine>(device);
    };
}
