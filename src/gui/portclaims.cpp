/*
 * Records the device the main window holds and the devices a running round uses, and emits changed
 * when either record is set.
 */
#include "portclaims.h"

#include "production/portnames.h"

#include <algorithm>

using at89::production::sameDevice;

namespace at89::gui {

void PortClaims::setMainWindowDevice(const QString& device)
{
    // An unchanged device emits nothing, while setRoundDevices signals on every call.
    if (device == m_mainWindowDevice)
        return;
    m_mainWindowDevice = device;
    emit changed();
}

bool PortClaims::isHeldByMainWindow(const QString& device) const
{
    // An empty name is never held, so an empty device never matches an empty device.
    return !m_mainWindowDevice.isEmpty() && !device.isEmpty()
        && sameDevice(m_mainWindowDevice, device);
}

void PortClaims::setRoundDevices(const QStringList& devices)
{
    m_roundDevices = devices;
    emit changed();
}

bool PortClaims::isUsedByRound(const QString& device) const
{
    return !device.isEmpty()
        && std::any_of(m_roundDevices.begin(), m_roundDevices.end(),
            [&device](const QString& used) { return sameDevice(used, device); });
}

} // namespace at89::gui
