#pragma once

#include "common/nativepath.h"
#include "ports/portmap.h" // simulatedBoxNumber

#include <QString>

#include <cstdint>
#include <optional>

namespace at89::production {

// File names per port: the placeholder a file name template holds.
inline constexpr char kPortPlaceholder[] = "{port}";

// The port's name made safe for a file name: its last path component (COM3, ttyUSB0, the
// by-id name of /dev/serial/by-id/...), every character but A-Z, a-z, 0-9, '.', '_' and '-'
// turned into '-' (sim:2 becomes sim-2), a leading '.' into '_' (no hidden file, no ".."), and
// "port" for a name that leaves nothing.
QString portFileLabel(const QString& port);
bool hasPortPlaceholder(const QString& fileTemplate);
// Every {port} of the template replaced by portFileLabel(port). Two ports may still give one
// name (sim:2 and sim-2): check that the names of a run differ.
QString expandPortTemplate(const QString& fileTemplate, const QString& port);

// What a device name leads to, to tell two names of one device apart from two devices.
struct DeviceKey {
    enum Kind {
        Simulated, // first: the box number
        CharacterDevice, // first: st_rdev, whatever node or link reached it
        File, // first: st_dev, second: st_ino
        Name, // a name that leads to nothing yet: the cleaned absolute name
    };
    Kind kind = Name;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    QString name;

    bool operator==(const DeviceKey&) const = default;
};

// Pass device names as the port map gives them (a device path, sim, sim:N), not COMn.
DeviceKey deviceKey(const QString& device);
// Whether the two names lead to the same device: the same simulated box, or the same device
// node, through symbolic links (/dev/serial/by-id/...) or another node of the same device.
bool sameDevice(const QString& a, const QString& b);

// Whether two file names lead to one file: the same file reached through symbolic links or
// another hard link of it; for a file not made yet, the same place after the links of its
// folders and of a dangling link that points there (where a write would make it).
bool sameFile(const common::NativePath& a, const common::NativePath& b);

} // namespace at89::production
