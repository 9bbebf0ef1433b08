/*
 * Makes the spool file safe to share between runs. append() and send() each work under a QLockFile
 * beside the spool, retried in 50 ms steps for up to ten seconds. A FIFO, device, socket or folder
 * at the spool's paths is refused without blocking. append() writes one compact JSON object and a
 * newline with O_APPEND. send() reads the whole file and asks the handler about each line. It then
 * appends refused and unreadable lines to the rejected file and replaces the spool in one save
 * with the lines kept. A line names its database by id, by a digest of the connection's fields,
 * or, in the older form, by a user@host:port/database text.
 */
#include "spool.h"

#include "common/nativefile.h"
#include "common/nativepath.h"
#include "common/stoptoken.h"
#include "common/userfolders.h"
#include "i18n/filetexts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QThread>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using at89::common::failure;
using at89::common::NativePath;
using at89::common::Status;

namespace at89::database {

namespace {

// The spool holds a few lines while the database is away; anything this large is not one.
constexpr qint64 kMaxSpoolSize = 64 * 1024 * 1024;
// How long a run waits for another's hold on the spool.
constexpr int kSpoolLockTimeoutMs = 10000;

// Refuses at once what stands at a path of the spool's and is no regular file (a FIFO would
// block the run that opens it).
Status refuseOddFile(const QString& path)
{
    // stat() follows a symbolic link, so a link to a FIFO is refused too. When stat fails, as for
    // a path that does not exist yet, nothing is refused here and the later open decides.
    struct stat facts;
    if (::stat(QFile::encodeName(path).constData(), &facts) == 0 && !S_ISREG(facts.st_mode))
        return failure(QCoreApplication::translate("database",
            "\"%1\" is no regular file (a FIFO, a device, a socket or a folder): it cannot be "
            "the log's spool file or its lock; move it away.")
                           .arg(QDir::toNativeSeparators(path)));
    return {};
}

// The spool's lock, or why it cannot be had; a stop signal ends the wait at once.
Status lockSpool(QLockFile& lock, const QString& path)
{
    const QString lockPath = path + QStringLiteral(".lock");
    if (const Status odd = refuseOddFile(lockPath); !odd)
        return odd;
    // Tried at least once, even after a stop: a line to spool is kept if it can be.
    if (QDir().mkpath(QFileInfo(path).absolutePath()))
        for (int waited = 0;; waited += 50) {
            // tryLock(0) makes a single attempt, and the loop does the waiting itself so that it
            // can look at the stop signal between attempts. The attempt comes before the checks,
            // so a stop already tripped still gets one try. Attempts fall at 0, 50, ... 10000 ms
            // of nominal waiting, 201 in all.
            if (lock.tryLock(0))
                return {};
            // Only LockFailedError, a lock held by someone else, is worth waiting for. Any other
            // error, such as a lock file that cannot be made, ends the loop at once.
            if (lock.error() != QLockFile::LockFailedError || waited >= kSpoolLockTimeoutMs
                || common::processStop().isTripped())
                break;
            QThread::msleep(50);
        }
    // Reached when the folder cannot be made, when the lock stays held past the timeout, when a
    // stop comes, or when the lock file cannot be made. The message is the same for each.
    return failure(QCoreApplication::translate(
        "database", "the spool file \"%1\" cannot be locked (lock file \"%1.lock\")")
                       .arg(QDir::toNativeSeparators(path)));
}

// Appends lines to a file that is regular or not there yet, without ever blocking on a FIFO.
Status appendLines(const QString& path, const QByteArray& bytes)
{
    // O_NONBLOCK makes an open of a FIFO with no reader fail at once instead of waiting. O_APPEND
    // puts every write at the end even while another process appends. 0600 applies only when the
    // file is made here.
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat facts;
    QString why;
    // After a successful open, fstat on the descriptor checks what was really opened. Something
    // put at the path after refuseOddFile is therefore still refused before any byte is written.
    if (fd < 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode))
        why = QCoreApplication::translate("database", "it is no regular file");
    else
        for (qsizetype done = 0; done < bytes.size();) {
            // write may take only part of the bytes, so the loop resumes at done until all are
            // out. An interrupted call is retried; a write of zero or a failure ends the loop with
            // errno's text.
            const ssize_t n
                = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                why = QString::fromLocal8Bit(std::strerror(errno));
                break;
            }
            done += n;
        }
    // The descriptor is closed on every path before the outcome is told. An empty why means every
    // byte went out.
    if (fd >= 0)
        ::close(fd);
    if (why.isEmpty())
        return {};
    return failure(QCoreApplication::translate("database", "the file \"%1\" cannot be written: %2")
                       .arg(QDir::toNativeSeparators(path), why));
}

// The connection's parameters alone: the URL holds no password (it is refused).
QString connectionDigest(const ConnectionUri& uri)
{
    // An absent port counts as 0, and the options are joined by newlines. NUL separates the fields
    // so that user "ab" with database "c" and user "a" with database "bc" do not run together into
    // the same text.
    const QStringList parts { uri.host, QString::number(uri.port.value_or(0)), uri.user,
        uri.database, uri.options.join(QLatin1Char('\n')) };
    // The line carries the SHA-256 of the fields as 64 hex digits, not the fields themselves.
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QChar(0)).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

// How the first versions named a line's database, read still so that their lines are sent.
QString oldTarget(const ConnectionUri& uri)
{
    // Unlike the digest, an absent port reads as 5432 here. User op, host db1, no port and
    // database serials give op@db1:5432/serials.
    return QStringLiteral("%1@%2:%3/%4")
        .arg(uri.user, uri.host, QString::number(uri.port.value_or(5432)), uri.database);
}

} // namespace

void Spool::address(QJsonObject& line, const QString& databaseId, const ConnectionUri& uri)
{
    // A known database id wins. Only a run that never learnt the id falls back to the digest of
    // its connection.
    if (!databaseId.isEmpty())
        line.insert(QStringLiteral("database"), databaseId);
    else
        line.insert(QStringLiteral("connection"), connectionDigest(uri));
}

bool Spool::isFor(const QJsonObject& line, const QString& databaseId, const ConnectionUri& uri)
{
    // toString() gives an empty text for a missing or non-text field, so such a line is matched by
    // its connection digest alone.
    const QString database = line.value(QLatin1String("database")).toString();
    if (database.isEmpty())
        return line.value(QLatin1String("connection")).toString() == connectionDigest(uri);
    // A field that parses as a UUID is a database id and must equal this database's. Anything else
    // is the older user@host:port/database form, compared with how this uri is written in that
    // form.
    if (!QUuid::fromString(database).isNull())
        return database == databaseId;
    return database == oldTarget(uri);
}

Spool::Spool(QString path)
    : m_path(std::move(path))
{
}

QString Spool::defaultPath()
{
    // Without a config folder the result is an empty path, not a path at the root of the file
    // system.
    const QString config = common::userConfigFolder().path;
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/Zeq/AT89C2051Programmer-log-spool.jsonl");
}

std::optional<QJsonObject> Spool::lineObject(const QByteArray& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    // Malformed JSON gives nothing, and so does valid JSON that is an array or a bare value.
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

QString Spool::rejectedPath(const QString& path)
{
    QString rejected = path;
    // "log.jsonl" becomes "log-rejected.jsonl". A path without that ending is kept whole, so
    // "log.txt" becomes "log.txt-rejected.jsonl".
    if (rejected.endsWith(QLatin1String(".jsonl")))
        rejected.chop(6);
    return rejected + QStringLiteral("-rejected.jsonl");
}

bool Spool::isEmpty() const
{
    // A file that is not there has size 0 here, so a missing spool counts as empty.
    return QFileInfo(m_path).size() == 0;
}

Status Spool::check() const
{
    // Covers all three files the spool may touch: the spool itself, the rejected file and the lock
    // file.
    for (const QString& path : { m_path, rejectedPath(m_path), m_path + QStringLiteral(".lock") })
        if (const Status odd = refuseOddFile(path); !odd)
            return odd;
    return {};
}

Status Spool::append(const QJsonObject& line)
{
    // The lock is released when lock goes out of scope at return, after the line is written.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (const Status locked = lockSpool(lock, m_path); !locked)
        return locked;
    // Compact JSON escapes line breaks inside strings, so the object and its added newline make
    // exactly one line.
    return appendLines(m_path, QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

Status Spool::send(const std::function<Verdict(const QJsonObject&)>& handle,
    const QString& database, QString* notice)
{
    // The lock is held through the read, the handling and the rewrite. An append from another run
    // therefore cannot land between the read and the replace and be lost.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (const Status locked = lockSpool(lock, m_path); !locked)
        return locked;
    const NativePath path = NativePath::fromText(m_path);
    const auto read = common::readRegularFile(path, kMaxSpoolSize);
    // A spool that is not there holds nothing to send, and that counts as success.
    if (!read && read.error().missing)
        return {};
    if (!read)
        return failure(
            QCoreApplication::translate("database", "The spool file \"%1\" cannot be read: %2")
                .arg(QDir::toNativeSeparators(m_path), i18n::fileProblemText(read.error())));
    QByteArray kept;
    QByteArray rejected;
    // Once the handler answers Stop, sending turns false. Every later line is then kept, in its
    // order, without being handed over.
    bool sending = true;
    // Blank lines are dropped and not written back. Take lines A, garbled B, C and D, where A is
    // Sent and C gets Stop: they leave kept = "C\nD\n" and rejected = "B\n", and the handler never
    // sees B or D.
    for (const QByteArray& line : read->bytes.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<QJsonObject> object = lineObject(line);
        if (!object) {
            rejected += line + '\n'; // no database can take it
            continue;
        }
        const Verdict verdict = sending ? handle(*object) : Verdict::Kept;
        if (verdict == Verdict::Sent)
            continue;
        if (verdict == Verdict::Rejected) {
            rejected += line + '\n';
            continue;
        }
        if (verdict == Verdict::Stop)
            sending = false;
        kept += line + '\n';
    }
    // Refused lines are appended to the rejected file before the spool is rewritten. When that
    // append fails, the function returns with the spool as it was, so no refused line is dropped.
    if (!rejected.isEmpty()) {
        const QString aside = rejectedPath(m_path);
        if (const Status moved = appendLines(aside, rejected); !moved)
            return failure(QCoreApplication::translate("database",
                "Lines of the spool file \"%1\" that the %2 refused could not be moved aside: %3")
                               .arg(QDir::toNativeSeparators(m_path), database, moved.error()));
        // Each rejected line ends in a newline, so counting newlines counts lines. A count of one
        // takes the singular text.
        const qsizetype lines = rejected.count('\n');
        if (notice && lines == 1)
            *notice = QCoreApplication::translate("database",
                "A line of the spool file that the %1 refused for its content (or that does not "
                "read) went to \"%2\": look at it there.")
                          .arg(database, QDir::toNativeSeparators(aside));
        else if (notice)
            *notice = QCoreApplication::translate("database",
                "%1 lines of the spool file that the %2 refused for their content (or that do not "
                "read) went to \"%3\": look at them there.")
                          .arg(QString::number(lines), database, QDir::toNativeSeparators(aside));
    }
    // When nothing left the spool, the file is not written at all. This is the case when every
    // line was Kept and there were no blank lines.
    if (kept == read->bytes)
        return {};
    // The kept lines are written to a temporary file and then replace the spool, so a failed save
    // leaves the old spool in place.
    if (const auto saved = common::saveFileAtomically(path, kept); !saved)
        return failure(
            QCoreApplication::translate("database", "The spool file \"%1\" cannot be written: %2")
                .arg(QDir::toNativeSeparators(m_path), i18n::fileProblemText(saved.error())));
    return {};
}

} // namespace at89::database
