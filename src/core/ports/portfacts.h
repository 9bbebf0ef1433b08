#pragma once

#include <QList>
#include <QSerialPort>
#include <QString>

#include <optional>

namespace at89::ports {

// A process that holds a device's lock file.
struct LockHolder {
    QString lockFile; // "/var/lock/LCK..ttyUSB0"
    qint64 pid = 0;
    QString program; // its name ("minicom"); empty when the system does not tell
};

// What the system says about a serial device that did not open.
struct PortFacts {
    QString device; // the name that was opened (a by-id name, say)
    QString node; // the device node it leads to ("/dev/ttyUSB0"); device when it leads nowhere

    // What Qt said when the open failed.
    QSerialPort::SerialPortError qtError = QSerialPort::NoError;
    QString qtErrorText;

    // False where the system's facts below could not be gathered (Windows): then only Qt's
    // error counts.
    bool probed = false;

    bool exists = false;
    bool characterDevice = false;
    // The error number of our own open (read and write, no controlling terminal, not blocking)
    // and of the terminal check after it (ENOTTY); 0 when both went through.
    int openErrno = 0;
    QString openErrorText; // the system's words for openErrno

    uint ownerId = 0;
    QString ownerName;
    uint groupId = 0;
    QString groupName;
    uint mode = 0; // permission bits (0660)

    uint userId = 0;
    QString userName;
    // The groups of this process (getgroups() and the effective group): those the login had
    // when it started.
    QList<uint> processGroups;
    // The user is in the device's group according to /etc/group (or it is the user's primary
    // group), whatever this login's groups are.
    bool userListedInGroup = false;

    // The group that owns serial devices on this system ("dialout"; "uucp" on some), for a
    // udev rule, and its id when the system has it.
    QString serialGroupName = QStringLiteral("dialout");
    std::optional<uint> serialGroupId;
    QString vendorProduct; // "0403:6001" for a USB device, else empty

    // A live process named by a lock file of the device.
    std::optional<LockHolder> lockHolder;
};

} // namespace at89::ports
