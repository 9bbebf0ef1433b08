/*
 * Writes, reads and judges the journal of reserved serial numbers. journalText and parseJournal
 * are the two directions of one format: tab-separated fields, the station percent-encoded, the
 * time in UTC with milliseconds. parseJournal sorts by number, as journalText's callers expect.
 * holderState decides whether a reservation's run lives: by host name first, then by process
 * number, then, on Linux, by the process's start time against the reservation's. standing keeps
 * only the entries whose numbers the number file counts as handed out.
 */
#include "serialjournal.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

using at89::common::failure;
using at89::common::Result;

namespace at89::production {

namespace {

// It begins with '#', so parseJournal skips it like any comment line.
constexpr char kHeading[] = "# number\tstation\tprocess\tsince";

#ifdef Q_OS_LINUX
// When the process started, from /proc; invalid where that cannot be told.
QDateTime processStart(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile system(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return {};
    // The fields after the program's name, which may hold blanks and brackets itself.
    const QByteArray line = stat.readAll();
    // The last ')' is used because the program's name may itself hold one; mid(end + 2) skips the
    // ") " after it, so fields[0] is the state field.
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return {};
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    // starttime is the 22nd field of the line, the 20th after the name.
    if (fields.size() < 20)
        return {};
    bool ok = false;
    const qulonglong ticks = fields[19].toULongLong(&ok);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ok || perSecond <= 0)
        return {};
    for (const QByteArray& systemLine : system.readAll().split('\n'))
        if (systemLine.startsWith("btime ")) {
            const qint64 boot = systemLine.mid(6).trimmed().toLongLong(&ok);
            if (!ok)
                return {};
            // btime is in seconds since the epoch and starttime in clock ticks since boot. With
            // btime 1000, 250 ticks and 100 ticks a second, the result is 1,000,000 + 2,500 ms.
            return QDateTime::fromMSecsSinceEpoch(
                boot * 1000 + qint64(ticks) * 1000 / perSecond, Qt::UTC);
        }
    return {};
}
#endif

bool processExists(qint64 pid)
{
#ifdef Q_OS_UNIX
    // Signal 0 delivers nothing and only checks the process. EPERM means the process exists but
    // belongs to another user. pid > 0 keeps kill from addressing a process group.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    return true; // cannot be told: taken as running, so nothing is released by itself
#endif
}

} // namespace

HolderState holderState(const Reservation& reservation)
{
    // The host is compared first: a process number from another computer says nothing here.
    if (reservation.station != QSysInfo::machineHostName())
        return HolderState::Elsewhere;
    if (reservation.pid == QCoreApplication::applicationPid())
        return HolderState::Running;
    if (!processExists(reservation.pid))
        return HolderState::Gone;
#ifdef Q_OS_LINUX
    // A process of that number that started after the number was taken is another one: the
    // holder died and its number came round again. A few seconds allow for the clock's steps.
    const QDateTime started = processStart(reservation.pid);
    if (started.isValid() && reservation.since.isValid() && started > reservation.since.addSecs(5))
        return HolderState::Gone;
#endif
    return HolderState::Running;
}

Reservation ownReservation(SerialNumber number)
{
    return { number, QSysInfo::machineHostName(), QCoreApplication::applicationPid(),
        QDateTime::currentDateTimeUtc() };
}

QByteArray journalText(const std::vector<Reservation>& reservations)
{
    QByteArray text = QByteArray(kHeading) + '\n';
    // Percent-encoding keeps tabs and line ends in a host name from breaking the line's fields.
    for (const Reservation& r : reservations)
        text += QByteArray::number(r.number) + '\t' + QUrl::toPercentEncoding(r.station) + '\t'
            + QByteArray::number(r.pid) + '\t'
            + r.since.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    return text;
}

Result<std::vector<Reservation>> parseJournal(const QByteArray& text)
{
    std::vector<Reservation> reservations;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QByteArray line = lines[k];
        // Dropping the CR lets a journal saved with CR LF line ends read the same.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        bool numberOk = false;
        bool pidOk = false;
        Reservation r;
        // With any other field count, numberOk stays false, and the line fails below.
        if (fields.size() == 4) {
            r.number = fields[0].toULongLong(&numberOk);
            r.station = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1]));
            r.pid = fields[2].toLongLong(&pidOk);
            r.since = QDateTime::fromString(QString::fromLatin1(fields[3]), Qt::ISODateWithMs);
        }
        // k + 1 counts lines from one, including the heading and blank lines, so the message
        // matches an editor's line numbers.
        if (!numberOk || !pidOk || r.number > kLargestSerialNumber || !r.since.isValid())
            return failure(QCoreApplication::translate(
                "production", "line %1 does not read as a number, a station, a process and a time")
                               .arg(k + 1));
        reservations.push_back(r);
    }
    // Duplicate numbers are kept; only their order changes.
    std::sort(reservations.begin(), reservations.end(),
        [](const Reservation& a, const Reservation& b) { return a.number < b.number; });
    return reservations;
}

std::vector<Reservation> standing(
    const std::vector<Reservation>& reservations, const SerialNumbers& numbers)
{
    std::vector<Reservation> result;
    for (const Reservation& r : reservations)
        if (r.number < numbers.next
            && !std::binary_search(numbers.givenBack.begin(), numbers.givenBack.end(), r.number))
            result.push_back(r);
    return result;
}

} // namespace at89::production
