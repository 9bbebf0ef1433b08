/*
 * Builds the line factory behind port names: each name is mapped to a device, then opened as a
 * serial line or on the one shared simulated box.
 */
#include "portlines.h"

#include "link/qserialline.h"
#include "ports/portmap.h"
#include "simulator/simline.h"

SerialLineFactory portLines(std::function<QString(const QString& portName)> deviceOf,
    std::shared_ptr<SimulatedProgrammer> box, std::shared_ptr<Clock> clock,
    const QString& simulatedName)
{
    return [deviceOf = std::move(deviceOf), box, clock, simulatedName](
               const QString& portName) -> std::unique_ptr<SerialLine> {
        const QString device = deviceOf(portName);
        // With no box given, even a simulated device name is opened as a serial port.
        if (box && simulatedBoxNumber(device))
            return std::make_unique<SimulatedLine>(box, clock, simulatedName);
        return std::make_unique<QSerialLine>(device);
    };
}
