#pragma once

#include "ports/serialdevices.h"

#include <QList>

namespace at89::ports {

// Where the serial devices come from: the system, or a list made up for a test.
class SerialDeviceSource {
public:
    virtual ~SerialDeviceSource() = default;
    // The devices in the order a user expects them (/dev/ttyS2 before /dev/ttyS10).
    virtual QList<SerialDevice> devices() const = 0;
};

} // namespace at89::ports
