#pragma once

#include <QString>

class QSettings;

namespace at89::ports {

// The port name for a selection of the port list: n = index + 1 gives "COM1" .. "COM9" and then
// "COM10" and up; no selection (-1) gives "COM0", which opens nothing. Any index gives a name.
QString portNameAt(int listIndex);

// The number n of a port name "COMn" (any number, in any case), or -1 when the name has no
// number. Whether COMn is a port of the list is PortMap::portNumber's to say.
int portNumber(const QString& portName);

// What a port name opens on this platform, as the [Ports] group of the settings maps it (see
// PortMap): on Windows the name itself, elsewhere /dev/ttyS{n-1}, unless an entry maps it to a
// device path ("COM3=/dev/ttyUSB0") or to the simulated programmer ("COM3=sim"). Without settings
// nothing is mapped; a name that is no port of the list (COM0, COM19) opens nothing.
QString portDevice(const QString& portName, const QSettings* settings);

} // namespace at89::ports
