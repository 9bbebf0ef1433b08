#pragma once

#include <QByteArray>
#include <QString>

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

} // namespace at89::ports
