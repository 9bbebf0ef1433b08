/*
 * Stores production log records as rows of at89_log, and keeps them in a spool file when the
 * database cannot take them, so a later call can send them. open() checks the spool, makes the
 * schema and checks the INSERT right, then sends what was waiting. write() turns a record into a
 * JSON row with a new UUID, inserts it, and spools it when that fails. A mutex serializes write(),
 * and insert() runs through Connection::run. Because of ON CONFLICT (id) DO NOTHING, a line sent
 * again with the same id adds no second row.
 */
#include "databaselog.h"

#include "production/productionlog.h"
#include "schema.h"
#include "spool.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QUuid>
#include <QVariant>

using at89::common::failure;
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
    // These columns get a NULLIF cast to bigint in insert(). All other fields are bound as text.
    return name == QLatin1String("exit_status") || name == QLatin1String("duration_ms")
        || name == QLatin1String("bytes_read_back") || name == QLatin1String("serial_number");
}

} // namespace

DatabaseLog::DatabaseLog(std::unique_ptr<Connection> connection, QString station, QString spoolPath)
    : m_connection(std::move(connection))
    , m_station(std::move(station))
    , m_spool(std::move(spoolPath))
{
}

QString DatabaseLog::defaultSpoolPath()
{
    return Spool::defaultPath();
}

QString DatabaseLog::rejectedPath(const QString& spoolPath)
{
    return Spool::rejectedPath(spoolPath);
}

QJsonObject DatabaseLog::row(const LogRecord& record, const QString& station, const QString& id)
{
    // fields.value(i) gives an empty string when the record has fewer fields than there are names.
    // The row keeps every column, even those insert() leaves out.
    QJsonObject row;
    const QStringList names = logColumnNames();
    const QStringList fields = logFields(record);
    for (qsizetype i = 0; i < names.size(); ++i)
        row.insert(names[i], fields.value(i));
    row.insert(QStringLiteral("station"), station);
    row.insert(QStringLiteral("id"), id);
    return row;
}

DbResult<std::unique_ptr<DatabaseLog>> DatabaseLog::open(
    const ConnectionUri& uri, const QString& station, const QString& spoolPath, QString* notice)
{
    // The spool is checked before any connection is made, and a problem with it fails open() as
    // Refused.
    if (const Status odd = Spool(spoolPath).check(); !odd)
        return failure(DatabaseError { DatabaseError::Refused, odd.error(), {} });
    auto connection = std::make_unique<Connection>(uri);
    const auto schema = ensureSchema(*connection);
    // Only Unreachable is tolerated: the log opens anyway and its lines go to the spool. Any other
    // schema error fails open().
    if (!schema && schema.error().kind != DatabaseError::Unreachable)
        return failure(schema.error());
    // The right is checked only when the server was actually reached.
    if (schema)
        if (const auto allowed = requireRights(*connection, { { "at89_log", "INSERT" } }); !allowed)
            return failure(allowed.error());
    std::unique_ptr<DatabaseLog> log(new DatabaseLog(std::move(connection), station, spoolPath));
    if (!schema) {
        if (notice)
            *notice = QCoreApplication::translate("database",
                "%1 The log lines go to the spool file \"%2\" until it can; the next run "
                "sends them.")
                          .arg(schema.error().message, QDir::toNativeSeparators(spoolPath));
        return log;
    }
    // With the database reachable, waiting lines are sent at once. A failure here fails open() as
    // Refused.
    if (const Status sent = log->sendSpool(notice); !sent)
        return failure(DatabaseError { DatabaseError::Refused, sent.error(), {} });
    return log;
}

DbResult<void> DatabaseLog::insert(const QJsonObject& row)
{
    Connection& c = *m_connection;
    return c.run([&](QSqlDatabase&) -> DbResult<void> {
        QStringList columns { QStringLiteral("id"), QStringLiteral("station") };
        // Every value is bound as a string, and the casts let the server convert it. Example:
        // duration_ms "" becomes NULL, and "250" becomes 250.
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
        // The statement text depends only on the column list, so it is the same on every call and
        // its prepared statement is reused.
        if (!c.execute(
                QStringLiteral("INSERT INTO at89_log (%1) VALUES (%2) ON CONFLICT (id) DO NOTHING")
                    .arg(columns.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))),
                values))
            return failure(c.error(QCoreApplication::translate("database", "a log line")));
        return {};
    });
}

Status DatabaseLog::write(const LogRecord& record, QString* notice)
{
    QMutexLocker lock(&m_mutex);
    // The id is made before the insert and travels with the line into the spool, so a resend
    // carries the same id.
    const QJsonObject line
        = row(record, m_station, QUuid::createUuid().toString(QUuid::WithoutBraces));
    // A log opened while the database was away learns its id (and makes its tables) first.
    const DbResult<QString> id = m_connection->databaseId().isEmpty()
        ? ensureSchema(*m_connection)
        : DbResult<QString>(m_connection->databaseId());
    // If the schema call failed, its error stands for the insert's error, and the line is spooled.
    const DbResult<void> stored = id ? insert(line) : DbResult<void>(failure(id.error()));
    if (stored) {
        // The database is back: what waited in the spool goes now.
        if (!m_spool.isEmpty())
            if (const Status sent = sendSpool(notice); !sent && notice)
                *notice = sent.error();
        return {};
    }
    // The line is spooled whether the server was away or refused it.
    if (const Status spooled = spool(line); !spooled)
        return failure(
            QCoreApplication::translate("database", "%1 The log line was not kept either: %2")
                .arg(stored.error().message, spooled.error()));
    // Refused, not away: the status says so, and the line waits for a person's mending.
    if (stored.error().kind != DatabaseError::Unreachable)
        return failure(QCoreApplication::translate(
            "database", "%1 The log line went to the spool file \"%2\".")
                           .arg(stored.error().message, QDir::toNativeSeparators(m_spool.path())));
    if (notice)
        *notice = QCoreApplication::translate(
            "database", "%1 The log line went to the spool file \"%2\"; the next run sends it.")
                      .arg(stored.error().message, QDir::toNativeSeparators(m_spool.path()));
    return {};
}

Status DatabaseLog::spool(const QJsonObject& row)
{
    QJsonObject line = row;
    // The database id and URI are stamped on the line, and sendSpool() compares them through
    // Spool::isFor().
    Spool::address(line, m_connection->databaseId(), m_connection->uri());
    return m_spool.append(line);
}

Status DatabaseLog::sendSpool(QString* notice)
{
    const QString id = m_connection->databaseId();
    return m_spool.send(
        [&](const QJsonObject& row) {
            // A serial number's mark is its series' business.
            if (row.contains(QLatin1String("mark")) || !Spool::isFor(row, id, m_connection->uri()))
                return Spool::Verdict::Kept;
            // A line without an id can never be inserted, because id is cast to uuid.
            if (row.value(QLatin1String("id")).toString().isEmpty())
                return Spool::Verdict::Rejected;
            const DbResult<void> sent = insert(row);
            if (sent)
                return Spool::Verdict::Sent;
            // Away again, or refused as a whole: this line and the rest wait.
            return sent.error().rejectsContent() ? Spool::Verdict::Rejected : Spool::Verdict::Stop;
        },
        m_connection->uri().shown(), notice);
}

} // namespace at89::database
