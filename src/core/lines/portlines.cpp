/*
 * Builds factories that turn a port name into a serial line. The first resolves the name to a
 * device and opens either the simulated box or a real serial port. The second feeds it device
 * names from the settings store and a single simulated programmer.
 */
#include "portlines.h"

#include "link/qserialline.h"
#include "ports/portmap.h"
#include "ports/portnaming.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"

using at89::link::Clock;
using at89::link::QSerialLine;
using at89::link::SerialLine;
using at89::link::SerialLineFactory;
using at89::ports::portDevice;
using at89::ports::simulatedBoxNumber;
using at89::settings::SettingsStore;
using at89::simulator::SimulatedLine;
using at89::simulator::simulatedLines;
using at89::simulator::SimulatedProgrammer;

namespace at89::lines {

SerialLineFactory portLines(std::function<QString(const QString& portName)> deviceOf,
    std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock,
    const QString& simulatedName)
{
    return [deviceOf = std::move(deviceOf), box, clock, simulatedName](
               const QString& portName) -> std::unique_ptr<SerialLine> {
        const QString device = deviceOf(portName);
        // Simulated only when a box was given and the device names a simulated box; without a box
        // even a simulated name opens as a serial port.
        if (box && simulatedBoxNumber(device))
            return std::make_unique<SimulatedLine>(box, clock, simulatedName);
        return std::make_unique<QSerialLine>(device);
    };
}

SerialLineFactory portLines(
    std::shared_ptr<Clock> clock, std::shared_ptr<const SettingsStore> settings, bool simulateAll)
{
    // One box per factory, shared by every line this factory opens.
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    if (simulateAll)
        return simulatedLines(box, clock);
    // sim, or sim:N of the tool, leads to the one box here.
    return portLines(
        [settings](const QString& portName) {
            // A settings file that may not be read maps nothing: the port opens its default
            // device.
            const auto store = settings->open().value_or(nullptr);
            return portDevice(portName, store.get());
        },
        box, clock);
}

} // namespace at89::lines
