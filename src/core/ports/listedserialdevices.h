/*
 * A SerialDeviceSource whose devices() returns, by value, the list given at construction, the same
 * however often it is asked.
 */
#pragma once

#include "ports/serialdevices.h"
#include "ports/serialdevicesource.h"

#include <QList>

#include <utility>

namespace at89::ports {

// A fixed list of devices.
class ListedSerialDevices : public SerialDeviceSource {
public:
    explicit ListedSerialDevices(QList<SerialDevice> devices)
        : m_devices(std::move(devices))
    {
    }
    QList<SerialDevice> devices() const override { return m_devices; }

private:
    QList<SerialDevice> m_devices;
};

} // namespace at89::ports
