/*
 * Explains why a serial port failed to open. On Unix, SystemPortFacts::gather collects facts about
 * the device: the node behind it, its owner, group and mode, a test open, the process's groups,
 * the group file, the serial group, the adapter's USB ids and any live lock file. diagnosePort
 * then turns those facts into a problem class, a reason and a fix in one language. Without those
 * facts, Qt's error is all it uses. explainOpenFailure chains the two, except that a simulated
 * programmer skips the gathering.
 */
#include "ports/portdiagnosis.h"

#include "common/nativefile.h"
#include "i18n/messages.h"
#include "ports/portmap.h"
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

namespace {

// The message table's texts in the language of the diagnosis, not in the language in force: the
// diagnosis stays a function of its arguments.
struct Texts {
    int language = kLanguageEnglish;
    QString operator()(Message message) const { return messageText(message, language); }
};

QString modeText(uint mode)
{
    // Keeps only the permission, set-id and sticky bits, as four octal digits: a st_mode of 020660
    // shows as "0660".
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

QString groupLabel(const PortFacts& facts)
{
    // Falls back to the numeric id when no name was found for the group.
    return facts.groupName.isEmpty() ? QString::number(facts.groupId) : facts.groupName;
}

// The device as the user named it, and the node behind it when that differs.
QString deviceLabel(const PortFacts& facts)
{
    // A device given by a link shows as "link (node)"; when the node is empty or the same path,
    // only the device is shown.
    if (facts.node.isEmpty() || facts.node == facts.device)
        return facts.device;
    return QStringLiteral("%1 (%2)").arg(facts.device, facts.node);
}

QString nodeLabel(const PortFacts& facts)
{
    // Falls back to the device as given when no node was resolved.
    return facts.node.isEmpty() ? facts.device : facts.node;
}

QString usermodFix(const Texts& tr, const QString& group, const QString& node)
{
    return tr(Message::PortUsermodFix).arg(group, node);
}

// A rules line that hands the device to the serial group: by vendor:product for a USB adapter
// (so that it holds wherever the adapter is plugged in), else by the node's name.
QString udevRule(const PortFacts& facts)
{
    QString match;
    const QStringList ids = facts.vendorProduct.split(QLatin1Char(':'));
    // Only a vendorProduct with exactly one colon, such as "1234:abcd", matches by ids. An empty
    // one splits into a single item and falls to the KERNEL match on the node's file name, such as
    // ttyUSB0.
    if (ids.size() == 2)
        match = QStringLiteral("SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"%1\", "
                               "ATTRS{idProduct}==\"%2\"")
                    .arg(ids[0], ids[1]);
    else
        match = QStringLiteral("KERNEL==\"%1\"").arg(QFileInfo(nodeLabel(facts)).fileName());
    // The rule gives the node to the serial group with mode 0660, which means read and write for
    // both owner and group.
    return QStringLiteral("%1, GROUP=\"%2\", MODE=\"0660\"").arg(match, facts.serialGroupName);
}

PortDiagnosis busy(const PortFacts& facts, const Texts& tr)
{
    // There are three levels of detail. Without a lock file there is the plain busy message; with
    // a holder but no program name, its pid and lock file are named; otherwise the program is
    // named as well.
    PortDiagnosis d { PortProblem::Busy, {}, {} };
    const QString device = deviceLabel(facts);
    if (!facts.lockHolder) {
        d.reason = tr(Message::PortBusy).arg(device);
        d.fix = tr(Message::PortBusyFix);
        return d;
    }
    const LockHolder& holder = *facts.lockHolder;
    const QString pid = QString::number(holder.pid);
    if (holder.program.isEmpty()) {
        d.reason = tr(Message::PortBusyProcess).arg(device, pid, holder.lockFile);
        d.fix = tr(Message::PortBusyProcessFix).arg(pid);
    } else {
        d.reason = tr(Message::PortBusyProgram).arg(device, holder.program, pid, holder.lockFile);
        d.fix = tr(Message::PortBusyProgramFix).arg(holder.program, pid);
    }
    return d;
}

PortDiagnosis denied(const PortFacts& facts, const Texts& tr)
{
    const QString device = deviceLabel(facts);
    const QString node = nodeLabel(facts);
    const QString group = groupLabel(facts);
    // The group gives nothing to its members, or it is root's own: no user should be put in
    // it, so the device needs a group of its own.
    if (facts.groupId == 0 || (facts.mode & 060) != 060) {
        PortDiagnosis d { PortProblem::NoGroupAccess, {}, {} };
        d.reason
            = tr(Message::PortNoGroupAccess)
                  .arg(device,
                      facts.ownerName.isEmpty() ? QString::number(facts.ownerId) : facts.ownerName,
                      group, modeText(facts.mode));
        d.fix = tr(Message::PortUdevRuleFix).arg(facts.serialGroupName, udevRule(facts));
        // serialGroupId is optional: when no dialout or uucp group was found, the process counts
        // as not in it, and the usermod step is appended.
        const bool inSerialGroup
            = facts.serialGroupId && facts.processGroups.contains(*facts.serialGroupId);
        if (!inSerialGroup)
            d.fix = tr(Message::PortFixAnd).arg(d.fix, usermodFix(tr, facts.serialGroupName, node));
        return d;
    }
    if (facts.processGroups.contains(facts.groupId)) {
        // In the group, and still refused: something beyond the mode (an access list, a
        // security module) decides. Say what the system said.
        return PortDiagnosis { PortProblem::Unknown,
            QStringLiteral("%1: %2").arg(device, facts.openErrorText), {} };
    }
    // The user is listed in the group file, or the group is the user's primary group, yet the
    // group is not among the process's groups. The membership reaches the process only after a new
    // login.
    if (facts.userListedInGroup) {
        PortDiagnosis d { PortProblem::LoginAgain, {}, {} };
        d.reason = tr(Message::PortLoginAgain).arg(node, group);
        d.fix = tr(Message::PortLoginAgainFix).arg(group);
        return d;
    }
    // The user is neither among the process's groups nor listed in the group, so the fix is to add
    // the user to it.
    PortDiagnosis d { PortProblem::Permission, {}, {} };
    d.reason = tr(Message::PortNotInGroup).arg(device, group);
    d.fix = usermodFix(tr, group, node);
    return d;
}

PortDiagnosis noDevice(const PortFacts& facts, const QString& why, const Texts& tr)
{
    PortDiagnosis d { PortProblem::NoDevice, {}, {} };
    // why, when it is not empty, holds the system's or Qt's words for the error, added to the
    // reason.
    d.reason = why.isEmpty() ? tr(Message::PortNoDevice).arg(deviceLabel(facts))
                             : tr(Message::PortNoDeviceWhy).arg(deviceLabel(facts), why);
    d.fix = tr(Message::PortNoDeviceFix);
    return d;
}

PortDiagnosis notSerial(const PortFacts& facts, const Texts& tr)
{
    PortDiagnosis d { PortProblem::NotSerial, {}, {} };
    d.reason = tr(Message::PortNotSerial).arg(deviceLabel(facts));
    d.fix = tr(Message::PortNotSerialFix);
    return d;
}

PortDiagnosis unknown(const PortFacts& facts, const Texts& tr)
{
    // Prefers the system's words when the test open set an errno, then Qt's words, then a generic
    // message; the reason reads "device: why".
    QString why = facts.openErrno != 0 ? facts.openErrorText : facts.qtErrorText;
    if (why.isEmpty())
        why = tr(Message::PortCannotBeOpened);
    return PortDiagnosis { PortProblem::Unknown,
        QStringLiteral("%1: %2").arg(deviceLabel(facts), why), {} };
}

// Without the system's facts (Windows), Qt's error is all there is. There a port is opened
// exclusively, and a refused open nearly always means another program has it.
PortDiagnosis fromQtError(const PortFacts& facts, const Texts& tr)
{
    switch (facts.qtError) {
    case QSerialPort::DeviceNotFoundError:
        return noDevice(facts, facts.qtErrorText, tr);
    case QSerialPort::PermissionError: {
        // A PermissionError is treated as busy, with Qt's words appended in brackets when there
        // are any.
        PortDiagnosis d = busy(facts, tr);
        if (!facts.qtErrorText.isEmpty())
            d.reason += QStringLiteral(" (%1)").arg(facts.qtErrorText);
        return d;
    }
    default:
        return unknown(facts, tr);
    }
}

#ifdef Q_OS_UNIX

QString systemWords(int error)
{
    // strerror's text is turned into a QString right away, before another strerror call can reuse
    // its buffer.
    return QString::fromLocal8Bit(std::strerror(error));
}

// A small regular file, read without blocking whatever sits at the path.
std::optional<QByteArray> readSmallFile(const QString& path)
{
    const auto read = readRegularFile(NativePath::fromText(path), 4096);
    // Gives nothing when readRegularFile gives nothing; the caller then treats the file as absent.
    if (!read)
        return std::nullopt;
    return read->bytes;
}

bool processAlive(qint64 pid)
{
    // Rejects ids that do not fit pid_t, so a huge id in a lock file cannot wrap around to some
    // other pid. Zero and negative ids are also refused, because kill would apply them to process
    // groups.
    if (pid <= 0 || pid != static_cast<pid_t>(pid))
        return false;
    // Signal 0 only checks whether the process exists. Success, or EPERM (the process exists but
    // belongs to another user), both mean it is alive.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The names lock files take for a device: Qt's (the path below /dev with '/' turned into '_',
// LCK..pts_3) and the plain node name other programs use (LCK..ttyUSB0).
QStringList lockNames(const QString& path)
{
    QStringList names;
    QString name = path;
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    // For example, /dev/pts/3 gives LCK..pts_3 and LCK..3, while /dev/ttyUSB0 gives LCK..ttyUSB0
    // twice; the caller removes the duplicate.
    names << QStringLiteral("LCK..") + QString(name).replace(QLatin1Char('/'), QLatin1Char('_'));
    names << QStringLiteral("LCK..") + QFileInfo(path).fileName();
    return names;
}

std::optional<LockHolder> findLockHolder(
    const PortFacts& facts, const SystemPortFacts::Places& places)
{
    // Both the resolved node's names and, when it differs, the names of the device as given are
    // searched, so a lock taken under either path is found.
    QStringList names = lockNames(facts.node);
    if (facts.device != facts.node)
        names << lockNames(facts.device);
    names.removeDuplicates();
    const QString host = QSysInfo::machineHostName();
    QSet<QString> seenFolders; // /var/lock is often a link to /run/lock
    for (const QString& folder : places.lockFolders) {
        // canonicalFilePath is empty for a folder that does not exist, so missing folders are
        // skipped, and a folder reached through two paths is searched only once.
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
            // The lock's own program line is kept unless /proc/<pid>/comm names the live process,
            // which is then preferred.
            LockHolder holder { path, lock->pid, lock->program };
            const std::optional<QByteArray> comm
                = readSmallFile(QStringLiteral("%1/%2/comm").arg(places.procFolder).arg(lock->pid));
            if (comm && !comm->trimmed().isEmpty())
                holder.program = QString::fromLocal8Bit(comm->trimmed());
            // The first live lock wins, with folders searched in the order of places.lockFolders
            // and names in the order of the list.
            return holder;
        }
    }
    return std::nullopt;
}

struct GroupLine {
    QString name;
    uint id = 0;
    QStringList members;
};

// Reads name:password:id:members lines, capped at 1 MiB. A line with fewer than four fields, a
// comment or a non-numeric id is skipped, and an unreadable file gives no groups.
QList<GroupLine> readGroupFile(const QString& path)
{
    QList<GroupLine> groups;
    const auto read = readRegularFile(NativePath::fromText(path), 1024 * 1024);
    if (!read)
        return groups;
    const QList<QByteArray> lines = read->bytes.split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.trimmed().split(':');
        if (fields.size() < 4 || line.startsWith('#'))
            continue;
        bool ok = false;
        GroupLine group;
        group.name = QString::fromLocal8Bit(fields[0]);
        group.id = fields[2].toUInt(&ok);
        if (!ok)
            continue;
        // Members are separated by commas; empty entries, such as those from an empty fourth
        // field, are dropped.
        for (const QByteArray& member : fields[3].split(','))
            if (!member.trimmed().isEmpty())
                group.members << QString::fromLocal8Bit(member.trimmed());
        groups << group;
    }
    return groups;
}

// Gives ids only for a port Qt lists at exactly this location with both USB ids known. Otherwise
// it returns an empty string, and udevRule then matches by node name.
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

// The first line must hold a positive process id; a missing second or third line leaves the
// program or host empty.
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

PortDiagnosis diagnosePort(const PortFacts& facts, int language)
{
    // An invalid language falls back to English rather than failing.
    const Texts tr { isValidLanguage(language) ? language : kLanguageEnglish };
    // Without the system probe, Qt's error alone decides the diagnosis.
    if (!facts.probed)
        return fromQtError(facts, tr);
    // Errors meaning that nothing is there come first, whether from the failed stat or from the
    // test open, ahead of the checks on existence and type.
    switch (facts.openErrno) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
    case EIO: // a serial node with no hardware behind it (/dev/ttyS1 on most computers)
        return noDevice(facts, facts.openErrorText, tr);
    default:
        break;
    }
    if (!facts.exists)
        return unknown(facts, tr); // the path cannot even be looked at (a folder on the way)
    // A node that is not a character device, or one that opened but refused tcgetattr with ENOTTY,
    // is not a serial port.
    if (!facts.characterDevice || facts.openErrno == ENOTTY)
        return notSerial(facts, tr);
    // Permission errors go to denied(), which weighs the node's group and mode against the
    // process's groups.
    if (facts.openErrno == EACCES || facts.openErrno == EPERM)
        return denied(facts, tr);
    // A live lock file counts as busy even when the test open succeeded, because lock files are
    // advisory and the test open ignores them.
    if (facts.openErrno == EBUSY || facts.lockHolder)
        return busy(facts, tr);
    return unknown(facts, tr);
}

QStringList defaultLockFolders()
{
    // findLockHolder searches these folders in this order; folders that are links to one another,
    // such as /var/lock and /run/lock, are visited only once.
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
    // The checks below go against the node, while messages name both the device and the node.
    facts.node = resolveDevicePath(device);
#ifdef Q_OS_UNIX
    facts.probed = true;
    const QByteArray node = QFile::encodeName(facts.node);
    struct stat status { };
    // A failed stat returns before exists is set, and its errno (ENOENT, say) is what diagnosePort
    // then sorts.
    if (::stat(node.constData(), &status) != 0) {
        facts.openErrno = errno;
        facts.openErrorText = systemWords(facts.openErrno);
        return facts;
    }
    facts.exists = true;
    facts.characterDevice = S_ISCHR(status.st_mode);
    facts.ownerId = status.st_uid;
    facts.groupId = status.st_gid;
    // Only the permission bits are kept; groupId and mode feed denied()'s test of whether the
    // group may read and write.
    facts.mode = status.st_mode & 07777;
    if (const passwd* owner = ::getpwuid(status.st_uid))
        facts.ownerName = QString::fromLocal8Bit(owner->pw_name);
    if (const group* owning = ::getgrgid(status.st_gid))
        facts.groupName = QString::fromLocal8Bit(owning->gr_name);

    if (facts.characterDevice) {
        // The test open is non-blocking, so a line without carrier cannot hang it, and uses
        // O_NOCTTY, so the port does not become the controlling terminal.
        const int fd = ::open(node.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            facts.openErrno = errno;
        else {
            termios settings {};
            // tcgetattr succeeds only on a terminal, so ENOTTY here marks a character device that
            // is not a serial port.
            if (::tcgetattr(fd, &settings) != 0)
                facts.openErrno = errno;
            ::close(fd);
        }
        if (facts.openErrno != 0)
            facts.openErrorText = systemWords(facts.openErrno);
    }

    // Access is checked against the effective user, so that is the user recorded.
    facts.userId = ::geteuid();
    const passwd* user = ::getpwuid(facts.userId);
    if (user)
        facts.userName = QString::fromLocal8Bit(user->pw_name);
    // A count of 0 asks only for the number of groups. The second call may return fewer groups, or
    // -1, so only the got entries are taken.
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> ids(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, ids.data());
        for (int i = 0; i < got; ++i)
            facts.processGroups << ids[static_cast<std::size_t>(i)];
    }
    // The effective group counts for access but may be missing from the supplementary list, so it
    // is added.
    if (!facts.processGroups.contains(::getegid()))
        facts.processGroups << ::getegid();

    const QList<GroupLine> groups = readGroupFile(m_places.groupFile);
    for (const GroupLine& line : groups) {
        // Listing in the group file counts only for the node's own group, and only when the user's
        // name is known.
        if (line.id == facts.groupId && !facts.userName.isEmpty()
            && line.members.contains(facts.userName))
            facts.userListedInGroup = true;
        // The group file fills in a name that getgrgid could not give.
        if (line.id == facts.groupId && facts.groupName.isEmpty())
            facts.groupName = line.name;
    }
    // A primary group need not be listed among the members in the group file, so the passwd
    // entry's group counts as listed too.
    if (user && user->pw_gid == facts.groupId)
        facts.userListedInGroup = true;
    // dialout is tried before uucp. The first one found is the group that the udev rule and the
    // usermod fix will name.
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
    // The lock search runs last and uses both the node's names and the device's names.
    facts.lockHolder = findLockHolder(facts, m_places);
#else
    Q_UNUSED(m_places);
#endif
    return facts;
}

PortFacts factsOfOpenFailure(const PortFactsSource& source, const QString& device,
    QSerialPort::SerialPortError qtError, const QString& qtErrorText)
{
    PortFacts facts;
    if (simulatedBoxNumber(device)) {
        // The simulated programmer has no node to look at: what its line said is all there is.
        facts.device = facts.node = device;
    } else
        facts = source.gather(device);
    // Qt's error is stored in every case: diagnosePort falls back on it without system facts, and
    // unknown() uses its words when no errno was set.
    facts.qtError = qtError;
    facts.qtErrorText = qtErrorText;
    return facts;
}

PortDiagnosis explainOpenFailure(const PortFactsSource& source, const QString& device,
    QSerialPort::SerialPortError qtError, const QString& qtErrorText, int language)
{
    // Gathers and diagnoses in one call; the language chooses only the texts, not the problem
    // found.
    return diagnosePort(factsOfOpenFailure(source, device, qtError, qtErrorText), language);
}
