#pragma once

#include "ports/portfacts.h"
#include "ports/portfactssource.h"

#include <QSerialPort>
#include <QString>

namespace at89::ports {

// Why a serial device did not open, told from the system's own facts. Qt reports a device held
// by another program with the same PermissionError as a real permission denial, so the reason
// is decided from what the system says: the error number of an open of our own, the device's
// owner, group and mode, the groups of this process and of the user, and the lock files.

enum class PortProblem {
    Busy, // another program holds the device
    Permission, // the device's group may open it, and the user is not in that group
    LoginAgain, // the user was added to the group after this login started
    NoGroupAccess, // no group of users may open the device: a udev rule must give it one
    NoDevice, // nothing is there (unplugged, or no hardware behind the node)
    NotSerial, // something that is no serial device
    Unknown, // none of these: the system's (or Qt's) words alone
};

struct PortDiagnosis {
    PortProblem problem = PortProblem::Unknown;
    QString reason; // what is wrong, with the system's reason
    QString fix; // what the user can do; empty when nothing specific is known
};

// Decides from the facts; texts in the language given (an index of i18n::kLanguageCodes; any
// other value gives English).
PortDiagnosis diagnosePort(const PortFacts& facts, int language);

// The facts of a device that Qt failed to open, with Qt's error. The simulated programmer ("sim")
// has nothing to gather: its line's error is all there is.
PortFacts factsOfOpenFailure(const PortFactsSource& source, const QString& device,
    QSerialPort::SerialPortError qtError, const QString& qtErrorText);

// Gathers the facts of a device that Qt failed to open and tells why, in the language given.
PortDiagnosis explainOpenFailure(const PortFactsSource& source, const QString& device,
    QSerialPort::SerialPortError qtError, const QString& qtErrorText, int language);

} // namespace at89::ports
