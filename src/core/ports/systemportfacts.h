#pragma once

#include "ports/portfacts.h"
#include "ports/portfactssource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace at89::ports {

// What a lock file holds: a process id in ASCII on the first line (the UUCP format), and in
// QLockFile's format also the program's name and the host name on the next two lines.
struct LockFileContent {
    qint64 pid = 0;
    QString program;
    QString hostName;
};

// The content of a lock file, or nothing when its first line holds no process id.
std::optional<LockFileContent> parseLockFile(const QByteArray& content);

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

} // namespace at89::ports
