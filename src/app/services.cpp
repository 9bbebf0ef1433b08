#include "services.h"

#include "link/portmap.h"
#include "link/qserialline.h"
#include "link/virtualclock.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"

namespace {
// Until the program sets its own, every port leads to a simulated programmer in virtual time:
// a window made by a test never opens a real port and never waits for real.
AppServices defaultServices()
{
    auto clock = std::make_shared<VirtualClock>();
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    return AppServices { simulatedLines(box, clock), clock };
}

AppServices& services()
{
    static AppServices current = defaultServices();
    return current;
}
} // namespace

void SetAppServices(AppServices services_)
{
    services() = std::move(services_);
}

const AppServices& GetAppServices()
{
    return services();
}

SerialLineFactory portLines(std::shared_ptr<Clock> clock, bool simulateAll)
{
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    if (simulateAll)
        return simulatedLines(box, clock);
    return [box, clock](const QString& portName) -> std::unique_ptr<SerialLine> {
        // A settings file that may not be read maps nothing: the port opens its default device.
        const auto settings = openSettingsStore();
        const QString device = portDevice(portName, settings.get());
        if (device.compare(QLatin1String(kSimulatedDevice), Qt::CaseInsensitive) == 0)
            return std::make_unique<SimulatedLine>(box, clock);
        return std::make_unique<QSerialLine>(device);
    };
}
