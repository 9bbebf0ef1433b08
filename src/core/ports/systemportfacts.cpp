/*
 * Gathers what can be learned about a serial device after opening it failed: the stored name is
 * resolved to its node, the node is examined with stat and, when it is a character device, opened
 * once to capture the error number. Then the effective user and its groups, the group file's view
 * of the device's group, the system's serial group, the USB vendor:product and any live lock
 * holder are added. Places redirects the lock folders, group file and process folder, so tests can
 * supply their own. On other platforms gather fills in only device and node.
 */
#include "ports/systemportfacts.h"

#include "common/nativefile.h"
#include "ports/lockfilecontent.h"
#include "ports/serialdevices.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSet>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

using at89::common::NativePath;
using at89::common::readRegularFile;

namespace at89::ports {

namespace {

#ifdef Q_OS_UNIX

QString systemWords(int error)
{
    // The system's message for the error number, decoded from the local encoding, so it can be
    // shown beside the number.
    return QString::fromLocal8Bit(std::strerror(error));
}

// A small regular file, read without blocking whatever sits at the path.
std::optional<QByteArray> readSmallFile(const QString& path)
{
    // At most 4096 bytes are asked for; any read that fails gives nullopt, and callers treat that
    // as no file.
    const auto read = readRegularFile(NativePath::fromText(path), 4096);
    if (!read)
        return std::nullopt;
    return read->bytes;
}

bool processAlive(qint64 pid)
{
    // kill with a pid of zero or below addresses process groups, and a pid that does not fit pid_t
    // would be truncated into another process's number, so both count as dead.
    if (pid <= 0 || pid != static_cast<pid_t>(pid))
        return false;
    // Signal 0 only checks that the process exists; EPERM means it exists but belongs to another
    // user, so it is still alive.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The names lock files take for a device: Qt's (the path below /dev with '/' turned into '_',
// LCK..pts_3) and the plain node name other programs use (LCK..ttyUSB0).
QStringList lockNames(const QString& path)
{
    // For "/dev/pts/3" this gives "LCK..pts_3" and "LCK..3"; for "/dev/ttyUSB0" both names are
    // "LCK..ttyUSB0", and the caller removes the duplicate.
    QStringList names;
    QString name = path;
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    names << QStringLiteral("LCK..") + QString(name).replace(QLatin1Char('/'), QLatin1Char('_'));
    names << QStringLiteral("LCK..") + QFileInfo(path).fileName();
    return names;
}

std::optional<LockHolder> findLockHolder(
    const PortFacts& facts, const SystemPortFacts::Places& places)
{
    // Both the resolved node and the name as given are tried, so a lock taken under a by-id link's
    // name is found too.
    QStringList names = lockNames(facts.node);
    if (facts.device != facts.node)
        names << lockNames(facts.device);
    names.removeDuplicates();
    const QString host = QSysInfo::machineHostName();
    QSet<QString> seenFolders; // /var/lock is often a link to /run/lock
    for (const QString& folder : places.lockFolders) {
        // Compared by canonical path, so a folder reached through a link is searched once; a
        // missing folder has no canonical path and is skipped.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (real.isEmpty() || seenFolders.contains(real))
            continue;
        seenFolders.insert(real);
        for (const QString& name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            const std::optional<QByteArray> bytes = readSmallFile(path);
            if (!bytes)
                continue;
            const std::optional<LockFileContent> lock = parseLockFile(*bytes);
            // A lock written on another host (a shared folder) names a process of that host.
            if (!lock || (!lock->hostName.isEmpty() && lock->hostName != host))
                continue;
            if (!processAlive(lock->pid))
                continue; // stale: whoever opens next takes it over
            // The program named in the lock file is kept unless the process's comm file gives a
            // non-empty name, which is then preferred.
            LockHolder holder { path, lock->pid, lock->program };
            const std::optional<QByteArray> comm
                = readSmallFile(QStringLiteral("%1/%2/comm").arg(places.procFolder).arg(lock->pid));
            if (comm && !comm->trimmed().isEmpty())
                holder.program = QString::fromLocal8Bit(comm->trimmed());
            return holder;
        }
    }
    return std::nullopt;
}

// One line of a group file in the form name:password:id:member,member.
struct GroupLine {
    QString name;
    uint id = 0;
    QStringList members;
};

QList<GroupLine> readGroupFile(const QString& path)
{
    QList<GroupLine> groups;
    // A group file of more than 1 MiB is not read, and then no groups are known.
    const auto read = readRegularFile(NativePath::fromText(path), 1024 * 1024);
    if (!read)
        return groups;
    const QList<QByteArray> lines = read->bytes.split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(':');
        // Lines with fewer than four fields and lines beginning with '#' are skipped.
        if (fields.size() < 4 || line.startsWith('#'))
            continue;
        bool ok = false;
        GroupLine group;
        group.name = QString::fromLocal8Bit(fields[0]);
        group.id = fields[2].toUInt(&ok);
        // A line whose id is not a number is dropped entirely.
        if (!ok)
            continue;
        // Empty entries are skipped, so "dialout:x:20:" gives a group with no members.
        for (const QByteArray& member : fields[3].split(','))
            if (!member.trimmed().isEmpty())
                group.members << QString::fromLocal8Bit(member.trimmed());
        groups << group;
    }
    return groups;
}

// The USB identity of the port Qt lists at exactly this node; empty when no port matches or the
// port lacks either identifier. SerialDevice is used only to format the pair.
QString vendorProductOf(const QString& node)
{
    QList<SerialDevice> devices;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports) {
        if (port.systemLocation() != node || !port.hasVendorIdentifier()
            || !port.hasProductIdentifier())
            continue;
        SerialDevice device;
        device.vendorId = port.vendorIdentifier();
        device.productId = port.productIdentifier();
        return device.vendorProduct();
    }
    return QString();
}

#endif

} // namespace

QStringList defaultLockFolders()
{
    // Searched in this order; the first live lock found ends the search.
    return { QStringLiteral("/var/lock"), QStringLiteral("/run/lock"),
        QStringLiteral("/var/lock/lockdev"), QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"), QStringLiteral("/etc/locks"), QStringLiteral("/tmp"),
        QStringLiteral("/var/tmp") };
}

SystemPortFacts::SystemPortFacts()
    : SystemPortFacts(Places {})
{
}

SystemPortFacts::SystemPortFacts(Places places)
    : m_places(std::move(places))
{
}

PortFacts SystemPortFacts::gather(const QString& device) const
{
    PortFacts facts;
    facts.device = device;
    // The resolved node is what stat and open examine; device keeps the name the user gave.
    facts.node = resolveDevicePath(device);
#ifdef Q_OS_UNIX
    facts.probed = true;
    const QByteArray node = QFile::encodeName(facts.node);
    struct stat status { };
    // When stat fails, only the error is recorded and exists is left unset.
    if (::stat(node.constData(), &status) != 0) {
        facts.openErrno = errno;
        facts.openErrorText = systemWords(facts.openErrno);
        return facts;
    }
    facts.exists = true;
    facts.characterDevice = S_ISCHR(status.st_mode);
    facts.ownerId = status.st_uid;
    facts.groupId = status.st_gid;
    // The permission bits together with setuid, setgid and sticky.
    facts.mode = status.st_mode & 07777;
    if (const passwd* owner = ::getpwuid(status.st_uid))
        facts.ownerName = QString::fromLocal8Bit(owner->pw_name);
    if (const group* owning = ::getgrgid(status.st_gid))
        facts.groupName = QString::fromLocal8Bit(owning->gr_name);

    if (facts.characterDevice) {
        // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
        // becoming the controlling terminal.
        const int fd = ::open(node.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            facts.openErrno = errno;
        else {
            termios settings {};
            // A character device that is no terminal opens but fails here, so its error number is
            // recorded too.
            if (::tcgetattr(fd, &settings) != 0)
                facts.openErrno = errno;
            ::close(fd);
        }
        if (facts.openErrno != 0)
            facts.openErrorText = systemWords(facts.openErrno);
    }

    // The effective user, since that is whom the kernel checks on open.
    facts.userId = ::geteuid();
    const passwd* user = ::getpwuid(facts.userId);
    if (user)
        facts.userName = QString::fromLocal8Bit(user->pw_name);
    // The first call only counts the groups; the loop uses what the second call returns, which is
    // nothing when that call fails.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> ids(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, ids.data());
        for (int i = 0; i < got; ++i)
            facts.processGroups << ids[static_cast<std::size_t>(i)];
    }
    // The effective group need not appear among the supplementary groups.
    if (!facts.processGroups.contains(::getegid()))
        facts.processGroups << ::getegid();

    const QList<GroupLine> groups = readGroupFile(m_places.groupFile);
    for (const GroupLine& line : groups) {
        // The user counts as in the device's group when the group file lists them, or, below, when
        // it is their primary group in passwd.
        if (line.id == facts.groupId && !facts.userName.isEmpty()
            && line.members.contains(facts.userName))
            facts.userListedInGroup = true;
        // The group file supplies the name when getgrgid found none.
        if (line.id == facts.groupId && facts.groupName.isEmpty())
            facts.groupName = line.name;
    }
    if (user && user->pw_gid == facts.groupId)
        facts.userListedInGroup = true;
    // dialout is preferred; uucp is used only when there is no dialout group.
    for (const char* name : { "dialout", "uucp" }) {
        const auto it = std::find_if(groups.begin(), groups.end(),
            [name](const GroupLine& line) { return line.name == QLatin1String(name); });
        if (it != groups.end()) {
            facts.serialGroupName = it->name;
            facts.serialGroupId = it->id;
            break;
        }
    }

    facts.vendorProduct = vendorProductOf(facts.node);
    facts.lockHolder = findLockHolder(facts, m_places);
#else
    Q_UNUSED(m_places);
#endif
    return facts;
}

} // namespace at89::ports
