#pragma once

#include "ports/serialdevices.h"
#include "ports/serialdevicesource.h"

#include <QList>
#include <QString>

namespace at89::ports {

// The folders where udev keeps its stable names for serial devices.
inline constexpr const char* kSerialByIdFolder = "/dev/serial/by-id";
inline constexpr const char* kSerialByPathFolder = "/dev/serial/by-path";

// The devices Qt Serial Port finds, with their by-id and by-path names where the system keeps
// them (not on Windows, where COMn are the system's own names).
class SystemSerialDevices : public SerialDeviceSource {
public:
    explicit SystemSerialDevices(const QString& byIdFolder = QLatin1String(kSerialByIdFolder),
        const QString& byPathFolder = QLatin1String(kSerialByPathFolder));
    QList<SerialDevice> devices() const override;

private:
    QString m_byIdFolder;
    QString m_byPathFolder;
};

} // namespace at89::ports
