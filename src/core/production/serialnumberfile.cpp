#include "serialnumberfile.h"

#include "common/fileownership.h"
#include "common/nativefile.h"
#include "common/temporaryname.h"
#include "i18n/filetexts.h"
#include "i18n/messages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using at89::common::failure;
using at89::common::FileProblem;
using at89::common::FileStatus;
using at89::common::NativePath;
using at89::common::readRegularFile;
using at89::common::Result;
using at89::common::saveFileAtomically;
using at89::common::Status;
using at89::i18n::fileProblemText;
using at89::i18n::Message;
using at89::i18n::messageText;

namespace at89::production {

namespace {

// A serial-number file is a few numbers; anything this large is not one.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// Waits ms milliseconds, asking stopped every few of them; false when it said stop.
bool pause(qint64 ms, const std::function<bool()>& stopped)
{
    const QDeadlineTimer until(ms);
    for (;;) {
        if (stopped && stopped())
            return false;
        const qint64 left = until.remainingTime();
        if (left <= 0)
            return true;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 5)));
    }
}

// A lock file is a few short lines; anything larger is not one.
constexpr qint64 kMaxLockFileSize = 4096;
// How long a lock file that does not read as one is given to become one: its holder makes it
// empty and writes it a moment later.
constexpr qint64 kLockRecheckMs = 100;

// As QLockFile writes it: the holder's process number alone on the first line, then its name
// and host.
bool readsAsLock(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    if (end <= 0 || end > 18)
        return false;
    const QByteArray number = bytes.left(end);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return number.toLongLong() > 0;
}

enum class AtLockPath { Nothing, Lock, NotRegular, NotALock };

// Tells one state of a file from another: a new file in its place, or the file written since,
// stamps differently (within a millisecond). Empty when nothing is there.
QByteArray stampOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return (info.birthTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
        + info.metadataChangeTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ')
        + QString::number(info.size()))
        .toUtf8();
}

struct LockLook {
    AtLockPath what = AtLockPath::Nothing;
    QByteArray stamp;
};

// What stands at the lock path, looked at without blocking: a FIFO is never opened.
LockLook lookAtLockPath(const QString& lockPath)
{
    LockLook look { AtLockPath::Lock, stampOf(lockPath) };
    const auto read = readRegularFile(NativePath::fromText(lockPath), kMaxLockFileSize);
    if (!read
        && read.error().missing) // a link to nothing: QLockFile could neither make nor read it
        look.what = QFileInfo(lockPath).isSymLink() ? AtLockPath::NotALock : AtLockPath::Nothing;
    else if (!read && read.error().kind == FileProblem::NotRegular)
        look.what = AtLockPath::NotRegular;
    else if (!read)
        look.what = AtLockPath::Lock; // unreadable to us: QLockFile tells what it makes of it
    else if (read->bytes.size() > kMaxLockFileSize || !readsAsLock(read->bytes))
        look.what = AtLockPath::NotALock;
    // A lock file that changed while it was read is one being written.
    if (look.what == AtLockPath::NotALock && stampOf(lockPath) != look.stamp)
        look.what = AtLockPath::Lock;
    return look;
}

enum class Locking { Locked, Busy, NotRegular, Damaged, Stopped, Failed };

// QLockFile's own wait doubles its pause up to 5 s; runs that each hold the lock for a few
// milliseconds are better served by looking again every few milliseconds. What stands at the
// lock path is looked at first: QLockFile would block for ever on a FIFO, and would delete a
// damaged lock file once it is old enough, where the user should see it.
Locking acquire(
    QLockFile& lock, const QString& lockPath, int timeoutMs, const std::function<bool()>& stopped)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (stopped && stopped())
            return Locking::Stopped;
        LockLook look = lookAtLockPath(lockPath);
        if (look.what == AtLockPath::NotALock) {
            if (!pause(kLockRecheckMs, stopped))
                return Locking::Stopped;
            const LockLook again = lookAtLockPath(lockPath);
            // Damaged only when it is the same file as before, unchanged: runs that lock often
            // can show two new lock files, each empty for the moment, 100 ms apart.
            if (again.what == AtLockPath::NotALock && again.stamp == look.stamp)
                return Locking::Damaged;
            look = again;
        }
        if (look.what == AtLockPath::NotRegular)
            return Locking::NotRegular;
        if (lock.tryLock(0))
            return Locking::Locked;
        if (lock.error() != QLockFile::LockFailedError)
            return Locking::Failed;
        if (deadline.hasExpired())
            return Locking::Busy;
        if (!pause(5, stopped))
            return Locking::Stopped;
    }
}

// The number of names (hard links) of the file behind the path; 1 where that cannot be told.
qulonglong namesOf(const NativePath& path)
{
#ifndef Q_OS_WIN
    struct stat info { };
    if (::stat(path.bytes().constData(), &info) == 0 && S_ISREG(info.st_mode))
        return qulonglong(info.st_nlink);
#else
    Q_UNUSED(path);
#endif
    return 1;
}

// What went wrong with a file, short, for the end of a sentence of ours.
QString reasonOf(const FileProblem& problem)
{
    switch (problem.kind) {
    case FileProblem::NotRegular:
        return QCoreApplication::translate("production", "it is not a regular file");
    case FileProblem::NoTemporaryFile:
        return QCoreApplication::translate(
            "production", "no temporary file can be made in \"%1\" (%2)")
            .arg(problem.folder, problem.detail);
    case FileProblem::System:
        break;
    }
    return problem.detail;
}

// A reason from the system, to go before a full stop of our own.
QString withoutStop(QString text)
{
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Puts a number handed out back in the pool: given back, or, the newest, the next new one again,
// so that the file stays short and the numbers handed out are the same.
void returnToPool(SerialNumbers& numbers, SerialNumber number)
{
    auto& back = numbers.givenBack;
    back.insert(std::lower_bound(back.begin(), back.end(), number), number);
    while (!back.empty() && back.back() + 1 == numbers.next) {
        back.pop_back();
        --numbers.next;
    }
}

} // namespace

SerialNumberFile::SerialNumberFile(const NativePath& path, int lockTimeoutMs)
    : m_path(path)
    , m_lockTimeoutMs(lockTimeoutMs)
{
}

QString SerialNumberFile::canonicalPath() const
{
    // After the links, so that two names of one file share one lock and one journal.
#ifndef Q_OS_WIN
    const QString name = QFile::decodeName(m_path.bytes());
#else
    const QString name = m_path.text();
#endif
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return canonical.isEmpty() ? name : canonical;
}

QString SerialNumberFile::lockPath() const
{
    return canonicalPath() + QStringLiteral(".lock");
}

QString SerialNumberFile::journalPath() const
{
    return canonicalPath() + QStringLiteral(".reserved");
}

QString SerialNumberFile::awaited() const
{
    return QCoreApplication::translate(
        "production", "the lock on the serial-number file \"%1\" (lock file \"%2\")")
        .arg(m_path.shown(), lockPath());
}

// Runs change(numbers, reservations) on the file's numbers and its journal under the lock, and
// writes back what it changed; a refusal of change's is passed on. A reservation added goes to
// the journal before the number leaves the pool, and a number comes back to the pool before its
// reservation goes: whenever a run dies, a number taken is in the pool or in the journal.
template <typename Change>
Result<void, SerialNumberFile::Refusal> SerialNumberFile::update(
    Change change, const std::function<bool()>& stopped) const
{
    const QString shown = m_path.shown();
    // Each message is made in one pass of arg(), so that a name holding "%1" stays as it is.
    auto refused = [&](const QString& message, const QString& reason) {
        return failure(Refusal { message, withoutStop(reason), false });
    };
    auto cannotBeLocked = [&](const QString& reason, const QString& advice) {
        return refused(QCoreApplication::translate(
                           "production", "The serial-number file \"%1\" cannot be locked: %2.%3")
                           .arg(shown, reason, advice),
            reason);
    };
    QMutexLocker threads(&m_mutex);
    const QString lockName = lockPath();
    QLockFile lock(lockName);
    switch (acquire(lock, lockName, m_lockTimeoutMs, stopped)) {
    case Locking::Locked:
        break;
    case Locking::Stopped:
        return failure(Refusal { QCoreApplication::translate("production",
                                     "Stopped while waiting for the lock on the serial-number "
                                     "file \"%1\" (lock file \"%2\"); no number was taken.")
                                     .arg(shown, lockName),
            QCoreApplication::translate("production", "stopped while waiting for its lock"),
            true });
    case Locking::Busy: {
        const QString reason = QCoreApplication::translate(
            "production", "it stayed locked by another run for %1 s (lock file \"%2\")")
                                   .arg(QString::number(m_lockTimeoutMs / 1000.0), lockName);
        return refused(
            QCoreApplication::translate("production", "The serial-number file \"%1\" %2.")
                .arg(shown, reason),
            reason);
    }
    case Locking::NotRegular:
        return cannotBeLocked(QCoreApplication::translate("production",
                                  "its lock file \"%1\" is not a regular file but a "
                                  "device, a pipe, a socket or a folder")
                                  .arg(lockName),
            QCoreApplication::translate(
                "production", " Nothing was taken; remove it, or give another --serial-file."));
    case Locking::Damaged:
        return cannotBeLocked(QCoreApplication::translate("production",
                                  "its lock file \"%1\" is damaged (it does not read as a lock)")
                                  .arg(lockName),
            QCoreApplication::translate("production",
                " Nothing was taken; once no other run uses the serial-number file, "
                "remove the lock file."));
    case Locking::Failed:
        if (lock.error() == QLockFile::PermissionError)
            return cannotBeLocked(QCoreApplication::translate(
                                      "production", "no lock file \"%1\" may be made beside it")
                                      .arg(lockName),
                {});
        return cannotBeLocked(
            QCoreApplication::translate("production", "the lock file \"%1\" cannot be made")
                .arg(lockName),
            {});
    }
    if (const qulonglong names = namesOf(m_path); names > 1) {
        const QString reason
            = QCoreApplication::translate("production", "it has %1 names (hard links)").arg(names);
        return refused(QCoreApplication::translate("production",
                           "The serial-number file \"%1\" cannot be used: %2, and runs "
                           "through two names would hand out one number twice. Keep "
                           "one name; a symbolic link may give it another.")
                           .arg(shown, reason),
            reason);
    }
    const auto read = readRegularFile(m_path, kMaxFileSize);
    if (!read && read.error().missing)
        return refused(QCoreApplication::translate("production",
                           "The serial-number file \"%1\" cannot be read: %2. Make it "
                           "with the first serial number on its first line.")
                           .arg(shown, withoutStop(fileProblemText(read.error()))),
            reasonOf(read.error()));
    if (!read)
        return refused(QCoreApplication::translate(
                           "production", "The serial-number file \"%1\" cannot be read: %2.")
                           .arg(shown, withoutStop(fileProblemText(read.error()))),
            reasonOf(read.error()));
    if (read->bytes.size() > kMaxFileSize) {
        const QString reason
            = QCoreApplication::translate("production", "it is larger than %1 bytes")
                  .arg(kMaxFileSize);
        return refused(QCoreApplication::translate(
                           "production", "The serial-number file \"%1\" cannot be used: %2.")
                           .arg(shown, reason),
            reason);
    }
    Result<SerialNumbers> numbers = parseSerialNumbers(read->bytes);
    if (!numbers)
        return refused(QCoreApplication::translate(
                           "production", "The serial-number file \"%1\" cannot be used: %2")
                           .arg(shown, numbers.error()),
            QCoreApplication::translate("production", "it cannot be used: %1")
                .arg(numbers.error()));
    // A run that died while it saved left its temporary files: while the lock is held, no save
    // of ours is under way.
    if (!m_tidied) {
        m_tidied = true;
        common::removeLeftTemporaryFiles(QFile::encodeName(canonicalPath()));
        common::removeLeftTemporaryFiles(QFile::encodeName(journalPath()));
    }
    const NativePath journalFile = NativePath::fromText(journalPath());
    std::vector<Reservation> journal;
    if (const auto journalRead = readRegularFile(journalFile, kMaxFileSize); journalRead) {
        if (journalRead->bytes.size() > kMaxFileSize) {
            const QString reason
                = QCoreApplication::translate("production", "it is larger than %1 bytes")
                      .arg(kMaxFileSize);
            return refused(journalRefusal(reason), reason);
        }
        auto parsed = parseJournal(journalRead->bytes);
        if (!parsed)
            return refused(journalRefusal(parsed.error()), parsed.error());
        journal = standing(*parsed, *numbers);
    } else if (!journalRead.error().missing)
        return refused(journalRefusal(withoutStop(fileProblemText(journalRead.error()))),
            reasonOf(journalRead.error()));
    const SerialNumbers numbersBefore = *numbers;
    const std::vector<Reservation> journalBefore = journal;
    const Result<bool, Refusal> changed = change(*numbers, journal);
    if (!changed)
        return failure(changed.error());
    if (!*changed)
        return {};
    journal = standing(journal, *numbers);
    const bool journalAdds = std::any_of(journal.begin(), journal.end(), [&](const Reservation& r) {
        return std::find(journalBefore.begin(), journalBefore.end(), r) == journalBefore.end();
    });
    auto saveNumbers = [&]() -> Result<void, Refusal> {
        if (*numbers == numbersBefore)
            return {};
        if (const FileStatus saved = saveFileAtomically(m_path, serialNumbersText(*numbers));
            !saved)
            return refused(QCoreApplication::translate(
                               "production", "The serial-number file \"%1\" cannot be written: %2.")
                               .arg(shown, withoutStop(fileProblemText(saved.error()))),
                reasonOf(saved.error()));
        return {};
    };
    auto saveJournal = [&](const std::vector<Reservation>& wanted,
                           const std::vector<Reservation>& before) -> Result<void, Refusal> {
        if (wanted == before)
            return {};
        if (wanted.empty()) {
            // Nothing reserved: no journal beside the file.
            if (QFile::exists(journalPath()) && !QFile::remove(journalPath()))
                return refused(journalRefusal(QCoreApplication::translate(
                                   "production", "it cannot be removed")),
                    QCoreApplication::translate("production", "its journal cannot be removed"));
            return {};
        }
        const bool isNew = !QFile::exists(journalPath());
        if (const FileStatus saved = saveFileAtomically(journalFile, journalText(wanted)); !saved)
            return refused(journalRefusal(withoutStop(fileProblemText(saved.error()))),
                reasonOf(saved.error()));
        // Whoever may use the number file may use its journal.
        if (isNew)
            if (const auto ownership = common::fileOwnership(canonicalPath()))
                common::restoreFileOwnership(journalPath(), *ownership);
        return {};
    };
    if (journalAdds) {
        if (auto saved = saveJournal(journal, journalBefore); !saved)
            return saved;
        auto saved = saveNumbers();
        if (!saved) // the number stays in the pool: its entry would only be a leftover
            (void)saveJournal(journalBefore, journal);
        return saved;
    }
    const bool numbersChange = !(*numbers == numbersBefore);
    if (auto saved = saveNumbers(); !saved)
        return saved;
    // A number back in the pool makes its journal entry a leftover, dropped at the next write.
    if (auto saved = saveJournal(journal, journalBefore); !saved && !numbersChange)
        return saved;
    return {};
}

QString SerialNumberFile::journalRefusal(const QString& reason) const
{
    return QCoreApplication::translate(
        "production", "The journal \"%1\" of the serial-number file \"%2\" cannot be used: %3.")
        .arg(journalPath(), m_path.shown(), reason);
}

SerialNumberFile::Taken SerialNumberFile::take(
    SerialNumber largest, const std::function<bool()>& stopped)
{
    Taken taken;
    auto refused = [](const QString& why) { return failure(Refusal { why, {}, false }); };
    const auto updated = update(
        [&](SerialNumbers& numbers, std::vector<Reservation>& journal) -> Result<bool, Refusal> {
            const HandedOut next = nextToHandOut(numbers);
            const bool fromGivenBack = next.givenBack;
            const SerialNumber number = next.number;
            if (number > largest) {
                taken.outcome = Taken::TooLarge;
                taken.number = number;
                return refused(QCoreApplication::translate("production",
                    "The next serial number in \"%1\", %2, is larger than %3, "
                    "the largest the serial number's bytes hold.")
                                   .arg(m_path.shown())
                                   .arg(number)
                                   .arg(largest));
            }
            if (!fromGivenBack && number >= kLargestSerialNumber)
                return refused(QCoreApplication::translate(
                    "production", "The serial-number file \"%1\" has no number left after %2.")
                                   .arg(m_path.shown())
                                   .arg(number));
            taken.number = handOut(numbers).number;
            journal.push_back(ownReservation(taken.number));
            return true;
        },
        stopped);
    if (updated) {
        taken.outcome = Taken::Ok;
        return taken;
    }
    if (updated.error().interrupted)
        taken.outcome = Taken::Interrupted;
    else if (taken.outcome != Taken::TooLarge)
        taken.outcome = Taken::Failed;
    taken.error = updated.error().message;
    return taken;
}

Status SerialNumberFile::giveBack(SerialNumber number)
{
    const auto updated = update([&](SerialNumbers& numbers,
                                    std::vector<Reservation>& journal) -> Result<bool, Refusal> {
        // The reason alone: the message below names the number and the file.
        auto refused = [](const QString& reason) {
            return failure(Refusal { reason, withoutStop(reason), false });
        };
        if (number >= numbers.next)
            return refused(QCoreApplication::translate(
                "production", "it was never handed out (the next number there is %1)")
                               .arg(numbers.next));
        auto& back = numbers.givenBack;
        const auto at = std::lower_bound(back.begin(), back.end(), number);
        if (at != back.end() && *at == number)
            return refused(QCoreApplication::translate("production", "it is given back already"));
        returnToPool(numbers, number);
        std::erase_if(journal, [&](const Reservation& r) { return r.number == number; });
        return true;
    });
    if (updated)
        return {};
    return failure(
        QCoreApplication::translate("production", "number %1 was not given back to %2: %3")
            .arg(number)
            .arg(m_path.shown(), updated.error().reason));
}

Result<SerialNumbers> SerialNumberFile::read() const
{
    const Result<Reserved> state = reserved();
    if (!state)
        return failure(state.error());
    return state->numbers;
}

Result<SerialNumberFile::Reserved> SerialNumberFile::reserved() const
{
    std::optional<Reserved> result;
    const auto updated = update(
        [&](SerialNumbers& numbers, std::vector<Reservation>& journal) -> Result<bool, Refusal> {
            result = Reserved { numbers, journal };
            return false; // nothing to write
        });
    if (result)
        return *result;
    return failure(updated.error().message);
}

Status SerialNumberFile::markUsed(SerialNumber number)
{
    const auto updated = update([&](SerialNumbers&,
                                    std::vector<Reservation>& journal) -> Result<bool, Refusal> {
        return std::erase_if(journal, [&](const Reservation& r) { return r.number == number; }) > 0;
    });
    if (updated)
        return {};
    return failure(QCoreApplication::translate(
        "production", "number %1 is the chip's, but stays listed as reserved in %2: %3")
                       .arg(number)
                       .arg(journalPath(), updated.error().reason));
}

Status SerialNumberFile::release(SerialNumber number, bool force)
{
    const QString source = messageText(Message::SerialFileSource).arg(m_path.shown());
    const auto updated = update([&](SerialNumbers& numbers,
                                    std::vector<Reservation>& journal) -> Result<bool, Refusal> {
        const auto held = std::find_if(journal.begin(), journal.end(),
            [&](const Reservation& r) { return r.number == number; });
        auto refused = [&](const QString& message) {
            return failure(Refusal { message, {}, false });
        };
        if (held == journal.end())
            return refused(messageText(Message::NotReserved).arg(number).arg(source));
        const HolderState state = holderState(*held);
        const QString stateText = messageText(state == HolderState::Running ? Message::HolderRunning
                : state == HolderState::Gone                                ? Message::HolderGone
                                             : Message::HolderElsewhere);
        if (state == HolderState::Running)
            return refused(messageText(Message::ReleaseRefusedRunning)
                               .arg(QString::number(number), source, held->station,
                                   QString::number(held->pid), stateText));
        if (!force)
            return refused(messageText(Message::ReleaseNeedsForce)
                               .arg(QString::number(number), source, held->station,
                                   QString::number(held->pid), stateText));
        journal.erase(held);
        returnToPool(numbers, number);
        return true;
    });
    if (!updated)
        return failure(updated.error().message);
    return {};
}

} // namespace at89::production
