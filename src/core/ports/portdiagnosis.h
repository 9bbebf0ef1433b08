#pragma once

#include <QByteArray>
#include <QList>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <optional>

// Why a serial device did not open, told from the system's own facts. Qt reports a device held
// by another program with the same PermissionError as a real permission denial, so the reason
// is decided from what the system says: the error number of an open of our own, the device's
// owner, group and mode, the groups of this process and of the user, and the lock files.

// A process that holds a device's lock file.
struct LockHolder {
    QString lockFile; // "/var/lock/LCK..ttyUSB0"
    qint64 pid = 0;
    QString program; // its name ("minicom"); empty when the system does not tell
};

// What a lock file holds: a process id in ASCII on the first line (the UUCP format), and in
// QLockFile's format also the program's name and the host name on the next two lines.
struct LockFileContent {
    qint64 pid = 0;
    QString program;
    QString hostName;
};

// The content of a lock file, or nothing when its first line holds no process id.
std::optional<LockFileContent> parseLockFile(const QByteArray& content);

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

// Decides from the facts; texts in the language given (0 English, 1 Chinese; any other value
// gives English).
PortDiagnosis diagnosePort(const PortFacts& facts, int language);

// Where the facts come from: the system, or a record made up for a test.
class PortFactsSource {
public:
    virtual ~PortFactsSource() = default;
    // The facts about device (a stored name: a path or a link), gathered right after Qt failed
    // to open it.
    virtual PortFacts gather(const QString& device) const = 0;
};

// The folders where programs keep serial lock files (LCK..ttyUSB0).
QStringList defaultLockFolders();

// The facts of this system. The folders and files it reads can be pointed elsewhere for tests.
class SystemPortFacts : public PortFactsSource {
public:
    struct Places {
        QStringList lockFolders = defaultLockFolders();
        QString groupFile = QStringLiteral("/etc/group");
        QString procFolder = QStringLiteral("/proc"); // for /proc/PID/comm
    };

    SystemPortFacts();
    explicit SystemPortFacts(Places places);
    // Opens the device itself to learn the error number: opening a serial device raises its
    // modem lines for a moment, so call it only after an open has failed.
    PortFacts gather(const QString& device) const override;

private:
    Places m_places;
};

// The facts of a device that Qt failed to open, with Qt's error. The simulated programmer ("sim")
// has nothing to gather: its line's error is all there is.
PortFacts factsOfOpenFailure(const PortFactsSource& source, const QString& device,
    QSerialPort::SerialPortError qtError, const QString& qtErrorText);

// Gathers the facts of a device that Qt failed to open and tells why, in the language given.
PortDiagnosis explainOpenFailure(const PortFactsSource& source, const QString& device,
    QSerialPort::SerialPortError qtError, const QString& qtErrorText, int language);
