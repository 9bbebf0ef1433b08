#include "databaselog.h"

#include "common/nativefile.h"
#include "common/nativepath.h"
#include "i18n/filetexts.h"
#include "production/productionlog.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

using at89::common::failure;
using at89::common::NativePath;
using at89::common::Result;
using at89::common::Status;
using at89::production::kLogColumnsBeforeResultKey;
using at89::production::logColumnNames;
using at89::production::logFields;
using at89::production::LogRecord;

namespace at89::database {

namespace {

// Columns that hold numbers in the table; an empty field is NULL there.
bool numericColumn(const QString& name)
{
    return name == QLatin1String("exit_status") || name == QLatin1String("duration_ms")
        || name == QLatin1String("bytes_read_back") || name == QLatin1String("serial_number");
}

// The spool holds a few lines while the database is away; anything this large is not one.
constexpr qint64 kMaxSpoolSize = 64 * 1024 * 1024;

} // namespace

DatabaseLog::DatabaseLog(std::unique_ptr<Connection> connection, QString station, QString spoolPath)
    : m_connection(std::move(connection))
    , m_station(std::move(station))
    , m_spoolPath(std::move(spoolPath))
{
}

QString DatabaseLog::defaultSpoolPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Zeq/AT89C2051Programmer-log-spool.jsonl");
}

QJsonObject DatabaseLog::row(const LogRecord& record, const QString& station, const QString& id)
{
    QJsonObject row;
    const QStringList names = logColumnNames();
    const QStringList fields = logFields(record);
    for (qsizetype i = 0; i < names.size(); ++i)
        row.insert(names[i], fields.value(i));
    row.insert(QStringLiteral("station"), station);
    row.insert(QStringLiteral("id"), id);
    return row;
}

QString DatabaseLog::target() const
{
    const ConnectionUri& uri = m_connection->uri();
    return QStringLiteral("%1@%2:%3/%4")
        .arg(uri.user, uri.host, QString::number(uri.port.value_or(5432)), uri.database);
}

DbResult<std::unique_ptr<DatabaseLog>> DatabaseLog::open(
    const ConnectionUri& uri, const QString& station, const QString& spoolPath, QString* notice)
{
    auto connection = std::make_unique<Connection>(uri);
    const auto schema = ensureSchema(*connection);
    if (!schema && schema.error().kind == DatabaseError::Refused)
        return failure(schema.error());
    std::unique_ptr<DatabaseLog> log(new DatabaseLog(std::move(connection), station, spoolPath));
    if (!schema) {
        if (notice)
            *notice = QCoreApplication::translate("database",
                "%1 The log lines go to the spool file \"%2\" until it can; the next run "
                "sends them.")
                          .arg(schema.error().message, QDir::toNativeSeparators(spoolPath));
        return log;
    }
    if (const Status sent = log->sendSpool(); !sent)
        return failure(DatabaseError { DatabaseError::Refused, sent.error() });
    return log;
}

DbResult<void> DatabaseLog::insert(const QJsonObject& row)
{
    Connection& c = *m_connection;
    return c.run([&](QSqlDatabase& db) -> DbResult<void> {
        QStringList columns { QStringLiteral("id"), QStringLiteral("station") };
        QStringList places { QStringLiteral("?::uuid"), QStringLiteral("?") };
        QVariantList values { row.value(QLatin1String("id")).toString(),
            row.value(QLatin1String("station")).toString() };
        // The table has the columns of the log before the result's key: that key is told
        // from the result and the status again where it is needed.
        for (const QString& name : logColumnNames().mid(0, kLogColumnsBeforeResultKey)) {
            columns << name;
            const QString value = row.value(name).toString();
            if (numericColumn(name)) {
                places << QStringLiteral("NULLIF(?, '')::bigint");
            } else if (name == QLatin1String("time_utc"))
                places << QStringLiteral("?::timestamptz");
            else
                places << QStringLiteral("?");
            values << value;
        }
        QSqlQuery query(db);
        if (!execute(query,
                QStringLiteral("INSERT INTO at89_log (%1) VALUES (%2) ON CONFLICT (id) DO NOTHING")
                    .arg(columns.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))),
                values))
            return failure(DatabaseError { DatabaseError::Refused,
                c.failed(query, QCoreApplication::translate("database", "a log line")) });
        return {};
    });
}

Status DatabaseLog::write(const LogRecord& record, QString* notice)
{
    QMutexLocker lock(&m_mutex);
    const QJsonObject line
        = row(record, m_station, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const DbResult<void> stored = insert(line);
    if (stored) {
        // The database is back: what waited in the spool goes now.
        if (QFileInfo(m_spoolPath).size() > 0)
            if (const Status sent = sendSpool(); !sent && notice)
                *notice = sent.error();
        return {};
    }
    if (const Status spooled = spool(line); !spooled)
        return failure(
            QCoreApplication::translate("database", "%1 The log line was not kept either: %2")
                .arg(stored.error().message, spooled.error()));
    if (notice)
        *notice = QCoreApplication::translate(
            "database", "%1 The log line went to the spool file \"%2\"; the next run sends it.")
                      .arg(stored.error().message, QDir::toNativeSeparators(m_spoolPath));
    return {};
}

namespace {

// The spool's lock, or why it cannot be had.
Status lockSpool(QLockFile& lock, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !lock.tryLock(10000))
        return failure(QCoreApplication::translate(
            "database", "the spool file \"%1\" cannot be locked (lock file \"%1.lock\")")
                           .arg(QDir::toNativeSeparators(path)));
    return {};
}

} // namespace

Status DatabaseLog::spool(const QJsonObject& row)
{
    QLockFile lock(m_spoolPath + QStringLiteral(".lock"));
    if (const Status locked = lockSpool(lock, m_spoolPath); !locked)
        return locked;
    QJsonObject line = row;
    line.insert(QStringLiteral("database"), target());
    QFile file(m_spoolPath);
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        return failure(
            QCoreApplication::translate("database", "the spool file \"%1\" cannot be written: %2")
                .arg(QDir::toNativeSeparators(m_spoolPath), file.errorString()));
    return {};
}

Status DatabaseLog::sendSpool()
{
    QLockFile lock(m_spoolPath + QStringLiteral(".lock"));
    if (const Status locked = lockSpool(lock, m_spoolPath); !locked)
        return locked;
    const NativePath path = NativePath::fromText(m_spoolPath);
    const auto read = common::readRegularFile(path, kMaxSpoolSize);
    if (!read && read.error().missing)
        return {};
    if (!read)
        return failure(
            QCoreApplication::translate("database", "The spool file \"%1\" cannot be read: %2")
                .arg(QDir::toNativeSeparators(m_spoolPath), i18n::fileProblemText(read.error())));
    QByteArray kept;
    bool sending = true;
    for (const QByteArray& line : read->bytes.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject row = QJsonDocument::fromJson(line).object();
        const bool ours = row.value(QLatin1String("database")).toString() == target();
        // A line that does not read is kept for a person to look at.
        if (sending && ours && !row.value(QLatin1String("id")).toString().isEmpty()) {
            if (insert(row))
                continue;
            sending = false;
        }
        kept += line + '\n';
    }
    if (kept == read->bytes)
        return {};
    if (const auto saved = common::saveFileAtomically(path, kept); !saved)
        return failure(
            QCoreApplication::translate("database", "The spool file \"%1\" cannot be written: %2")
                .arg(QDir::toNativeSeparators(m_spoolPath), i18n::fileProblemText(saved.error())));
    return {};
}

} // namespace at89::database
