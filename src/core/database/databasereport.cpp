/*
 * Counts the shared log for a report without fetching its rows. The filter becomes one WHERE
 * clause with positional values, and each statement puts that clause in at %1 and binds the same
 * values, so every count covers the same rows. All statements run inside one read-only,
 * repeatable-read transaction that is rolled back on exit. Each result set is folded into the
 * BatchTally one group at a time: line count and span, outcomes with their causes, hours,
 * firmware, jobs, chips, cycle times and serial numbers.
 */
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

// Starts from TRUE so that every condition can be added as " AND ...", with the values following
// the placeholders' order. For example, station S1 and a since of 1000 ms give "TRUE AND station =
// ? AND time_utc >= to_timestamp(...)" with the values S1 and 1000.
Where whereOf(const BatchFilter& filter)
{
    Where where { QStringLiteral("TRUE"), {} };
    if (!filter.station.isEmpty()) {
        where.clause += QStringLiteral(" AND station = ?");
        where.values << filter.station;
    }
    // The greedy pattern strips everything up to the last slash or backslash, so C:\jobs\a.job and
    // /x/a.job both compare as a.job.
    if (!filter.jobFile.isEmpty()) {
        // The job's file name, whatever folder it was run from.
        where.clause += QStringLiteral(" AND regexp_replace(job, '^.*[/\\\\]', '') = ?");
        where.values << BatchFilter::jobName(filter.jobFile);
    }
    // Milliseconds are turned into a timestamp on the server. Since is inclusive and until is
    // exclusive, so two adjacent periods share no row.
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

// Gives a column as UTF-8 bytes, the form the tally takes for its names; a NULL value becomes
// empty bytes.
QByteArray bytes(const QSqlQuery& query, int column)
{
    return query.value(column).toString().toUtf8();
}

} // namespace

DbResult<void> tallyDatabaseLog(
    Connection& connection, const BatchFilter& filter, BatchTally& tally)
{
    // Never makes tables: a database without the log's table fails as Missing here, before any
    // count.
    if (const auto schema = ensureSchema(connection, false); !schema)
        return failure(schema.error());
    const Where where = whereOf(filter);
    return connection.run([&](QSqlDatabase& db) -> DbResult<void> {
        auto select = [&](const QString& statement) {
            return connection.execute(statement.arg(where.clause), where.values);
        };
        auto refused = [&] {
            return failure(
                connection.error(QCoreApplication::translate("report", "counting the log's rows")));
        };
        // One snapshot for every count, so that rows stored meanwhile do not make them disagree.
        if (!db.transaction())
            return refused();
        // Rolls back on every exit, whether the counts succeeded or not: the transaction only
        // reads, so nothing needs committing.
        auto done = qScopeGuard([&db] { db.rollback(); });
        if (!connection.execute(
                QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")))
            return refused();

        if (!select(QStringLiteral(
                "SELECT count(*), (extract(epoch FROM min(time_utc)) * 1000)::bigint, "
                "(extract(epoch FROM max(time_utc)) * 1000)::bigint "
                "FROM at89_log WHERE %1"))
            || !connection.query().next())
            return refused();
        tally.addLines(connection.query().value(0).toLongLong());
        // With no matching rows, min and max are NULL, so the span is only added when the count is
        // above zero.
        if (connection.query().value(0).toLongLong() > 0)
            tally.addSpan(
                connection.query().value(1).toLongLong(), connection.query().value(2).toLongLong());

        // Caches causes by status and result, since many groups (one per station and port) share
        // them.
        QHash<QString, QString> causes;
        if (!select(
                QStringLiteral("SELECT station, port, exit_status, result, count(*) FROM at89_log "
                               "WHERE %1 GROUP BY station, port, exit_status, result")))
            return refused();
        while (connection.query().next()) {
            const int status = connection.query().value(2).toInt();
            const QString result = connection.query().value(3).toString();
            const Verdict verdict = verdictOf(status);
            QString cause;
            if (verdict != Verdict::Passed) {
                // For example, status 3 with result "verify" gives the key "3 verify", and causeOf
                // runs once for it. A passed group gets an empty cause.
                const QString key = QString::number(status) + QLatin1Char(' ') + result;
                auto known = causes.find(key);
                if (known == causes.end())
                    known = causes.insert(key, report::causeOf(status, result));
                cause = *known;
            }
            tally.addOutcome(bytes(connection.query(), 0), bytes(connection.query(), 1), verdict,
                cause, connection.query().value(4).toLongLong());
        }

        // Groups rows into hour buckets: the floor of the epoch seconds over 3600, turned back
        // into milliseconds at the start of that hour. An epoch of 7300 s gives bucket 2, reported
        // as 7 200 000 ms. The outcome follows exit_status: 0 is passed, above 128 is stopped,
        // anything else is failed.
        if (!select(QStringLiteral(
                "SELECT floor(extract(epoch FROM time_utc) / 3600)::bigint, exit_status = 0, "
                "exit_status > 128, count(*) FROM at89_log WHERE %1 GROUP BY 1, 2, 3")))
            return refused();
        while (connection.query().next())
            tally.addHour(connection.query().value(0).toLongLong() * 3600 * 1000,
                connection.query().value(1).toBool()       ? Verdict::Passed
                    : connection.query().value(2).toBool() ? Verdict::Stopped
                                                           : Verdict::Failed,
                connection.query().value(3).toLongLong());

        if (!select(QStringLiteral("SELECT file_sha256, image_file, count(*) FROM at89_log "
                                   "WHERE %1 GROUP BY 1, 2")))
            return refused();
        while (connection.query().next())
            tally.addFirmware(bytes(connection.query(), 0), bytes(connection.query(), 1),
                connection.query().value(2).toLongLong());
        if (!select(QStringLiteral("SELECT job, count(*) FROM at89_log WHERE %1 GROUP BY 1")))
            return refused();
        while (connection.query().next())
            tally.addJob(bytes(connection.query(), 0), connection.query().value(1).toLongLong());
        if (!select(QStringLiteral("SELECT chip, count(*) FROM at89_log WHERE %1 GROUP BY 1")))
            return refused();
        while (connection.query().next())
            tally.addChip(bytes(connection.query(), 0), connection.query().value(1).toLongLong());
        // Integer division puts durations into 100 ms buckets: 1234 ms falls in bucket 12 and is
        // reported as 1200 ms.
        if (!select(QStringLiteral(
                "SELECT duration_ms / 100, count(*) FROM at89_log WHERE %1 GROUP BY 1")))
            return refused();
        while (connection.query().next())
            tally.addCycleTime(connection.query().value(0).toLongLong() * 100,
                connection.query().value(1).toLongLong());

        // The used numbers as runs without gaps: a number minus its rank is the same all along
        // a run.
        if (!select(QStringLiteral(
                "SELECT min(n), max(n) FROM (SELECT n, n - row_number() OVER (ORDER BY n) AS run "
                "FROM (SELECT DISTINCT serial_number AS n FROM at89_log WHERE %1 "
                "AND exit_status = 0 AND serial_number IS NOT NULL) used) ranked GROUP BY run")))
            return refused();
        // Only passed rows count as used. For example, the used numbers 5, 6, 7 and 10 rank 1 to
        // 4, giving run keys 4, 4, 4 and 6, so two rows come back: 5 to 7 and 10 to 10.
        while (connection.query().next())
            tally.addUsedSerials(
                connection.query().value(0).toLongLong(), connection.query().value(1).toLongLong());
        // Lists the numbers of rows that did not pass, each once however many such rows carry it.
        if (!select(QStringLiteral("SELECT DISTINCT serial_number FROM at89_log failed WHERE %1 "
                                   "AND exit_status <> 0 AND serial_number IS NOT NULL")))
            return refused();
        while (connection.query().next())
            tally.addGivenBackSerial(connection.query().value(0).toLongLong());
        // Numbers still reserved between the first and the last used one (the log names no
        // series: a reserved number of any series there counts).
        if (!connection.execute(
                QStringLiteral("SELECT DISTINCT number FROM at89_serial_number WHERE state = "
                               "'reserved' AND number BETWEEN (SELECT min(serial_number) FROM "
                               "at89_log WHERE %1 AND exit_status = 0) AND (SELECT "
                               "max(serial_number) FROM at89_log WHERE %1 AND exit_status = 0)")
                    .arg(where.clause),
                where.values + where.values))
            return refused();
        // The clause appears twice in that statement, once in each subquery, so the values are
        // bound twice in the same order. With no passed row, both bounds are NULL and BETWEEN
        // matches nothing.
        while (connection.query().next())
            tally.addReservedSerial(connection.query().value(0).toLongLong());
        return {};
    });
}

} // namespace at89::database
