#include "databasereport.h"

#include "report/resultcause.h"
#include "schema.h"

#include <QCoreApplication>
#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QVariant>

using at89::common::failure;
using at89::report::BatchFilter;
using at89::report::BatchTally;
using at89::report::Verdict;
using at89::report::verdictOf;

namespace at89::database {

namespace {

// The filter as a WHERE clause and its values, in order.
struct Where {
    QString clause;
    QVariantList values;
};

Where whereOf(const BatchFilter& filter)
{
    Where where { QStringLiteral("TRUE"), {} };
    if (!filter.station.isEmpty()) {
        where.clause += QStringLiteral(" AND station = ?");
        where.values << filter.station;
    }
    if (!filter.jobFile.isEmpty()) {
        // The job's file name, whatever folder it was run from.
        where.clause += QStringLiteral(" AND regexp_replace(job, '^.*[/\\\\]', '') = ?");
        where.values << BatchFilter::jobName(filter.jobFile);
    }
    if (filter.sinceMs) {
        where.clause += QStringLiteral(" AND time_utc >= to_timestamp(?::double precision / 1000)");
        where.values << QVariant::fromValue(*filter.sinceMs);
    }
    if (filter.untilMs) {
        where.clause += QStringLiteral(" AND time_utc < to_timestamp(?::double precision / 1000)");
        where.values << QVariant::fromValue(*filter.untilMs);
    }
    return where;
}

QByteArray bytes(const QSqlQuery& query, int column)
{
    return query.value(column).toString().toUtf8();
}

} // namespace

DbResult<void> tallyDatabaseLog(
    Connection& connection, const BatchFilter& filter, BatchTally& tally)
{
    if (const auto schema = ensureSchema(connection, false); !schema)
        return failure(schema.error());
    const Where where = whereOf(filter);
    return connection.run([&](QSqlDatabase& db) -> DbResult<void> {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        auto select = [&](const QString& statement) {
            return execute(query, statement.arg(where.clause), where.values);
        };
        auto refused = [&] {
            return failure(DatabaseError { DatabaseError::Refused,
                connection.failed(
                    query, QCoreApplication::translate("report", "counting the log's rows")) });
        };
        // One snapshot for every count, so that rows stored meanwhile do not make them disagree.
        if (!db.transaction())
            return refused();
        auto done = qScopeGuard([&db] { db.rollback(); });
        if (!execute(query,
                QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
            return refused();

        if (!select(QStringLiteral(
                "SELECT count(*), (extract(epoch FROM min(time_utc)) * 1000)::bigint, "
                "(extract(epoch FROM max(time_utc)) * 1000)::bigint "
                "FROM at89_log WHERE %1"))
            || !query.next())
            return refused();
        tally.addLines(query.value(0).toLongLong());
        if (query.value(0).toLongLong() > 0)
            tally.addSpan(query.value(1).toLongLong(), query.value(2).toLongLong());

        QHash<QString, QString> causes;
        if (!select(
                QStringLiteral("SELECT station, port, exit_status, result, count(*) FROM at89_log "
                               "WHERE %1 GROUP BY station, port, exit_status, result")))
            return refused();
        while (query.next()) {
            const int status = query.value(2).toInt();
            const QString result = query.value(3).toString();
            const Verdict verdict = verdictOf(status);
            QString cause;
            if (verdict != Verdict::Passed) {
                const QString key = QString::number(status) + QLatin1Char(' ') + result;
                auto known = causes.find(key);
                if (known == causes.end())
                    known = causes.insert(key, report::causeOf(status, result));
                cause = *known;
            }
            tally.addOutcome(
                bytes(query, 0), bytes(query, 1), verdict, cause, query.value(4).toLongLong());
        }

        if (!select(QStringLiteral(
                "SELECT floor(extract(epoch FROM time_utc) / 3600)::bigint, exit_status = 0, "
                "exit_status > 128, count(*) FROM at89_log WHERE %1 GROUP BY 1, 2, 3")))
            return refused();
        while (query.next())
            tally.addHour(query.value(0).toLongLong() * 3600 * 1000,
                query.value(1).toBool()       ? Verdict::Passed
                    : query.value(2).toBool() ? Verdict::Stopped
                                              : Verdict::Failed,
                query.value(3).toLongLong());

        if (!select(QStringLiteral("SELECT file_sha256, image_file, count(*) FROM at89_log "
                                   "WHERE %1 GROUP BY 1, 2")))
            return refused();
        while (query.next())
            tally.addFirmware(bytes(query, 0), bytes(query, 1), query.value(2).toLongLong());
        if (!select(QStringLiteral("SELECT job, count(*) FROM at89_log WHERE %1 GROUP BY 1")))
            return refused();
        while (query.next())
            tally.addJob(bytes(query, 0), query.value(1).toLongLong());
        if (!select(QStringLiteral("SELECT chip, count(*) FROM at89_log WHERE %1 GROUP BY 1")))
            return refused();
        while (query.next())
            tally.addChip(bytes(query, 0), query.value(1).toLongLong());
        if (!select(QStringLiteral(
                "SELECT duration_ms / 100, count(*) FROM at89_log WHERE %1 GROUP BY 1")))
            return refused();
        while (query.next())
            tally.addCycleTime(query.value(0).toLongLong() * 100, query.value(1).toLongLong());

        // The used numbers as runs without gaps: a number minus its rank is the same all along
        // a run.
        if (!select(QStringLiteral(
                "SELECT min(n), max(n) FROM (SELECT n, n - row_number() OVER (ORDER BY n) AS run "
                "FROM (SELECT DISTINCT serial_number AS n FROM at89_log WHERE %1 "
                "AND exit_status = 0 AND serial_number IS NOT NULL) used) ranked GROUP BY run")))
            return refused();
        while (query.next())
            tally.addUsedSerials(query.value(0).toLongLong(), query.value(1).toLongLong());
        if (!select(QStringLiteral("SELECT DISTINCT serial_number FROM at89_log failed WHERE %1 "
                                   "AND exit_status <> 0 AND serial_number IS NOT NULL")))
            return refused();
        while (query.next())
            tally.addGivenBackSerial(query.value(0).toLongLong());
        // Numbers still reserved between the first and the last used one (the log names no
        // series: a reserved number of any series there counts).
        if (!execute(query,
                QStringLiteral("SELECT DISTINCT number FROM at89_serial_number WHERE state = "
                               "'reserved' AND number BETWEEN (SELECT min(serial_number) FROM "
                               "at89_log WHERE %1 AND exit_status = 0) AND (SELECT "
                               "max(serial_number) FROM at89_log WHERE %1 AND exit_status = 0)")
                    .arg(where.clause),
                where.values + where.values))
            return refused();
        while (query.next())
            tally.addReservedSerial(query.value(0).toLongLong());
        return {};
    });
}

} // namespace at89::database
