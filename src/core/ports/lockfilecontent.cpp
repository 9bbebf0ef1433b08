/*
 * Splits a lock file on newlines. A positive process id on the first line is required; a missing
 * second or third line leaves the program or host empty.
 */
#include "ports/lockfilecontent.h"

#include <QList>

namespace at89::ports {

std::optional<LockFileContent> parseLockFile(const QByteArray& content)
{
    const QList<QByteArray> lines = content.split('\n');
    bool ok = false;
    LockFileContent lock;
    lock.pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || lock.pid <= 0)
        return std::nullopt;
    lock.program = QString::fromUtf8(lines.value(1).trimmed());
    lock.hostName = QString::fromUtf8(lines.value(2).trimmed());
    return lock;
}

} // namespace at89::ports
