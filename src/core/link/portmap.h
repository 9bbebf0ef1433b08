#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The port name for a selection of the port list: n = index + 1 gives "COM1" .. "COM9" and then
// "COM10" and up; no selection (-1) gives "COM0", which opens nothing. Any index gives a name.
QString portNameAt(int listIndex);

// The number n of a port name "COMn", or -1 when the name has no number.
int portNumber(const QString& portName);

// What a port name opens on this platform. On Windows the name itself. Elsewhere the [Ports]
// group of the settings maps a name to a device path ("COM3=/dev/ttyUSB0") or to the simulated
// programmer ("COM3=sim"); names without an entry open /dev/ttyS{n-1}. Keys match in any case
// ("com3=" maps COM3); when several spellings of one port are there, the upper-case one wins.
QString portDevice(const QString& portName, const QSettings* settings);

// The keys of the [Ports] group that name no port of the list (COM1 .. COM18, in any case), and
// so map nothing.
QStringList unknownPortKeys(const QSettings& settings);

// The device value that attaches the simulated programmer.
inline constexpr const char* kSimulatedDevice = "sim";
