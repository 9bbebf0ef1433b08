#pragma once

#include "production/serialnumbers.h"

#include <QString>

#include <optional>

namespace at89::session {

// One port of the session.
struct SessionPort {
    QString label; // what the user named ("COM3", "/dev/ttyUSB0"); sim:N for a second sim
    QString device; // what it opens: a device path, or "sim" / "sim:N"
    int box = 0; // the simulated box it attaches, 0 for a real port
    QString chipFile; // where that box keeps its chip
    QString readTarget; // read: the file it saves, {port} filled in
    QString unreadable; // why its [Ports] entry opens nothing, when it does not read
    std::optional<production::SerialNumber> serialNumber;
};

} // namespace at89::session
