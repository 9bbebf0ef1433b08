#include "serialseries.h"

#include "schema.h"
#include "spool.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QSqlQuery>
#include <QVariant>

using at89::common::failure;
using at89::common::Result;
using at89::common::Status;
using at89::production::SerialNumber;
using at89::production::SerialTaken;

namespace at89::database {

namespace {

// A reserved number's session-level advisory lock: the series' hash in the upper half of the
// key, the number (at most 32 bits) in the lower. pg_locks shows the halves as classid and objid.
constexpr char kNumberLock[] = "((hashtext('at89:' || ?) & 2147483647)::bigint << 32) | ?::bigint";
// Whether a connection of this database holds the lock of the row n: its station is still there.
constexpr char kStationConnected[]
    = "EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted AND "
      "l.objsubid = 1 AND l.database = (SELECT oid FROM pg_database WHERE datname = "
      "current_database()) AND l.classid::text::bigint = (hashtext('at89:' || n.series) & "
      "2147483647) AND l.objid::text::bigint = n.number)";

DatabaseError refusedBy(const QString& message)
{
    return { DatabaseError::Refused, message, {} };
}

// The series' row, or a refusal that says the series is unknown.
DbResult<SerialSeries::State> readSeries(Connection& c, const QString& name)
{
    if (!c.execute(QStringLiteral(
                       "SELECT first_number, next_number, bytes FROM at89_series WHERE name = ?"),
            { name }))
        return failure(c.error(QCoreApplication::translate("database", "a look at its series")));
    if (!c.query().next())
        return failure(DatabaseError { DatabaseError::Missing,
            QCoreApplication::translate("database",
                "The %1 has no serial-number series \"%2\": give --serial-start with the first "
                "number to make it.")
                .arg(c.uri().shown(), name),
            {} });
    SerialSeries::State state;
    state.first = SerialNumber(c.query().value(0).toLongLong());
    state.next = SerialNumber(c.query().value(1).toLongLong());
    state.bytes = c.query().value(2).toInt();
    return state;
}

// Runs work in a transaction of its own, rolled back when it fails.
DbResult<void> inTransaction(Connection& c, const std::function<DbResult<void>()>& work)
{
    return c.run([&](QSqlDatabase& db) -> DbResult<void> {
        if (!db.transaction())
            return failure(c.error(QCoreApplication::translate("database", "a transaction")));
        const DbResult<void> done = work();
        if (!done) {
            if (db.isOpen())
                db.rollback();
            return done;
        }
        if (!db.commit())
            return failure(
                c.error(QCoreApplication::translate("database", "the end of a transaction")));
        return {};
    });
}

// A connection to a database whose tables are there (made now when they were not and make
// says so).
DbResult<std::unique_ptr<Connection>> connectTo(const ConnectionUri& uri, bool make)
{
    auto connection = std::make_unique<Connection>(uri);
    if (const auto schema = ensureSchema(*connection, make); !schema)
        return failure(schema.error());
    return connection;
}

} // namespace

SerialSeries::SerialSeries(std::unique_ptr<Connection> connection, Request request)
    : m_connection(std::move(connection))
    , m_request(std::move(request))
    , m_pid(QCoreApplication::applicationPid())
{
}

DbResult<std::unique_ptr<SerialSeries>> SerialSeries::open(
    const ConnectionUri& uri, const Request& request, QString* notice)
{
    if (!request.spoolPath.isEmpty())
        if (const Status odd = Spool(request.spoolPath).check(); !odd)
            return failure(refusedBy(odd.error()));
    auto connection = connectTo(uri, true);
    if (!connection)
        return failure(connection.error());
    Connection& c = **connection;
    // A right missing stops the run here, before any chip, not at its first number.
    std::vector<std::pair<QString, QString>> rights { { "at89_series", "SELECT" },
        { "at89_series", "UPDATE" }, { "at89_serial_number", "SELECT" },
        { "at89_serial_number", "INSERT" }, { "at89_serial_number", "UPDATE" } };
    if (request.start)
        rights.push_back({ "at89_series", "INSERT" });
    if (const auto allowed = requireRights(c, rights); !allowed)
        return failure(allowed.error());
    const auto found = inTransaction(c, [&]() -> DbResult<void> {
        // The first run that names it with a first number makes it; two at once make it once.
        if (request.start
            && !c.execute(
                QStringLiteral("INSERT INTO at89_series (name, first_number, next_number, bytes, "
                               "made_by) VALUES (?, ?, ?, ?, ?) ON CONFLICT (name) DO NOTHING"),
                { request.name, qint64(*request.start), qint64(*request.start), request.bytes,
                    request.station }))
            return failure(c.error(QCoreApplication::translate("database", "making the series")));
        const DbResult<State> series = readSeries(c, request.name);
        if (!series)
            return failure(series.error());
        if (request.start && series->first != *request.start)
            return failure(refusedBy(QCoreApplication::translate("database",
                "The serial-number series \"%1\" in the %2 began at %3, not at %4: give its "
                "own --serial-start, or none.")
                                         .arg(request.name, c.uri().shown())
                                         .arg(series->first)
                                         .arg(*request.start)));
        if (series->bytes != request.bytes)
            return failure(refusedBy(QCoreApplication::translate("database",
                "The serial-number series \"%1\" in the %2 holds numbers of %3 bytes, not %4: "
                "give --serial-bytes %3.")
                                         .arg(request.name, c.uri().shown())
                                         .arg(series->bytes)
                                         .arg(request.bytes)));
        return {};
    });
    if (!found)
        return failure(found.error());
    std::unique_ptr<SerialSeries> series(new SerialSeries(std::move(connection).value(), request));
    // Marks an earlier run could not make come first: their chips carry the numbers.
    if (const Status sent = series->sendMarks(notice); !sent)
        return failure(refusedBy(sent.error()));
    return series;
}

QString SerialSeries::source(const QString& name, const ConnectionUri& uri)
{
    return QCoreApplication::translate("database", "the serial-number series \"%1\" in the %2")
        .arg(name, uri.shown());
}

bool SerialSeries::relock()
{
    Connection& c = *m_connection;
    if (c.generation() == m_lockedGeneration)
        return true;
    for (const SerialNumber number : m_held)
        if (!c.execute(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kNumberLock),
                { QString(m_request.name), qint64(number) }))
            return false;
    m_lockedGeneration = c.generation();
    return true;
}

Status SerialSeries::sendMarks(QString* notice)
{
    if (m_request.spoolPath.isEmpty())
        return {};
    Spool spool(m_request.spoolPath);
    if (spool.isEmpty())
        return {};
    Connection& c = *m_connection;
    const QString id = c.databaseId();
    return spool.send(
        [&](const QJsonObject& line) {
            if (line.value(QLatin1String("mark")).toString() != QLatin1String("used")
                || !Spool::isFor(line, id, c.uri()))
                return Spool::Verdict::Kept;
            const QVariantList values { line.value(QLatin1String("series")).toString(),
                qint64(line.value(QLatin1String("number")).toDouble(-1)),
                line.value(QLatin1String("station")).toString(),
                qint64(line.value(QLatin1String("pid")).toDouble(-1)) };
            bool marked = false;
            const auto done = c.run([&](QSqlDatabase&) -> DbResult<void> {
                if (!c.execute(QStringLiteral("UPDATE at89_serial_number SET state = 'used', "
                                              "done_at = now() WHERE series = ? AND number = ? "
                                              "AND state = 'reserved' AND station = ? AND pid = ?"),
                        values))
                    return failure(c.error(
                        QCoreApplication::translate("database", "a change of a number's state")));
                marked = c.query().numRowsAffected() == 1;
                // Sent before (the spool written back too late) is sent.
                if (!marked
                    && !c.execute(QStringLiteral("SELECT 1 FROM at89_serial_number WHERE series "
                                                 "= ? AND number = ? AND state = 'used' AND "
                                                 "station = ? AND pid = ?"),
                        values))
                    return failure(
                        c.error(QCoreApplication::translate("database", "a look at its numbers")));
                marked = marked || c.query().next();
                return {};
            });
            if (!done)
                return done.error().rejectsContent() ? Spool::Verdict::Rejected
                                                     : Spool::Verdict::Stop;
            // No longer reserved for that run (released by hand meanwhile): a person looks.
            return marked ? Spool::Verdict::Sent : Spool::Verdict::Rejected;
        },
        c.uri().shown(), notice);
}

QString SerialSeries::awaited() const
{
    return QCoreApplication::translate("database", "the serial-number series \"%1\" in the %2")
        .arg(m_request.name, m_connection->uri().shown());
}

SerialTaken SerialSeries::take(SerialNumber largest, const std::function<bool()>& stopped)
{
    (void)stopped; // a row locked by another station is skipped, never waited for
    SerialTaken taken;
    Connection& c = *m_connection;
    const QString& name = m_request.name;
    const auto done = inTransaction(c, [&]() -> DbResult<void> {
        // The series row's lock makes the stations take numbers in turn; a number given back
        // that another station's chip holds at this moment is skipped, never waited for.
        if (!c.execute(
                QStringLiteral("SELECT next_number FROM at89_series WHERE name = ? FOR UPDATE"),
                { name })
            || !c.query().next())
            return failure(c.error(QCoreApplication::translate("database", "the next number")));
        production::SerialNumbers numbers;
        numbers.next = SerialNumber(c.query().value(0).toLongLong());
        if (!c.execute(
                QStringLiteral("SELECT number FROM at89_serial_number WHERE series = ? AND state "
                               "= 'given_back' ORDER BY number LIMIT 1 FOR UPDATE SKIP LOCKED"),
                { name }))
            return failure(c.error(
                QCoreApplication::translate("database", "a look at the numbers given back")));
        if (c.query().next())
            numbers.givenBack.push_back(SerialNumber(c.query().value(0).toLongLong()));
        const production::HandedOut next = production::handOut(numbers);
        const bool givenBack = next.givenBack;
        const SerialNumber number = next.number;
        if (number > largest) {
            taken.outcome = SerialTaken::TooLarge;
            return failure(refusedBy(QCoreApplication::translate("database",
                "The next number of the serial-number series \"%1\", %2, is larger than %3, "
                "the largest the serial number's bytes hold.")
                                         .arg(name)
                                         .arg(number)
                                         .arg(largest)));
        }
        if (!givenBack
            && !c.execute(QStringLiteral("UPDATE at89_series SET next_number = ? WHERE name = ?"),
                { qint64(numbers.next), name }))
            return failure(c.error(QCoreApplication::translate("database", "the next number")));
        const QString record = givenBack
            ? QStringLiteral("UPDATE at89_serial_number SET state = 'reserved', station = ?, pid "
                             "= ?, taken_at = now(), done_at = NULL WHERE series = ? AND number "
                             "= ?")
            : QStringLiteral("INSERT INTO at89_serial_number (station, pid, series, number, "
                             "state, taken_at) VALUES (?, ?, ?, ?, 'reserved', now())");
        if (!c.execute(record, { m_request.station, m_pid, name, qint64(number) }))
            return failure(
                c.error(QCoreApplication::translate("database", "the reservation of a number")));
        // Held while this connection lives: the station shows as still there.
        if (!relock()
            || !c.execute(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kNumberLock),
                { name, qint64(number) }))
            return failure(
                c.error(QCoreApplication::translate("database", "the reservation of a number")));
        m_held.insert(number);
        taken.number = number;
        return {};
    });
    if (done) {
        taken.outcome = SerialTaken::Ok;
        return taken;
    }
    if (taken.outcome != SerialTaken::TooLarge)
        taken.outcome = done.error().kind == DatabaseError::Unreachable ? SerialTaken::Unreachable
                                                                        : SerialTaken::Failed;
    taken.error = done.error().message;
    return taken;
}

Status SerialSeries::finish(SerialNumber number, const char* state)
{
    Connection& c = *m_connection;
    const auto done = c.run([&](QSqlDatabase&) -> DbResult<void> {
        relock();
        if (!c.execute(
                QStringLiteral("UPDATE at89_serial_number SET state = ?, done_at = now() WHERE "
                               "series = ? AND number = ? AND state = 'reserved' AND pid = ? AND "
                               "station = ?"),
                { QString::fromLatin1(state), m_request.name, qint64(number), m_pid,
                    m_request.station }))
            return failure(
                c.error(QCoreApplication::translate("database", "a change of a number's state")));
        if (c.query().numRowsAffected() != 1)
            return failure(refusedBy(QCoreApplication::translate(
                "database", "it is no longer reserved for this station")));
        c.execute(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kNumberLock),
            { m_request.name, qint64(number) });
        m_held.erase(number);
        return {};
    });
    if (done)
        return {};
    const bool used = QLatin1String(state) == QLatin1String("used");
    // The chip carries the number all the same: its mark waits in the spool, unless the number
    // is no longer this station's (a person released it meanwhile).
    const bool answered
        = done.error().kind == DatabaseError::Refused && done.error().sqlState.isEmpty();
    if (used && !answered && !m_request.spoolPath.isEmpty()) {
        QJsonObject line { { "mark", "used" }, { "series", m_request.name },
            { "number", qint64(number) }, { "station", m_request.station }, { "pid", m_pid } };
        Spool::address(line, c.databaseId(), c.uri());
        if (Spool(m_request.spoolPath).append(line))
            return failure(QCoreApplication::translate("database",
                "number %1 of the serial-number series \"%2\" is the chip's, but was not marked "
                "used: %3 The mark went to the spool file \"%4\"; the next run sends it.")
                               .arg(number)
                               .arg(m_request.name, done.error().message,
                                   QDir::toNativeSeparators(m_request.spoolPath)));
    }
    return failure(QCoreApplication::translate("database",
        "number %1 of the serial-number series \"%2\" was not marked %3 (it stays "
        "reserved): %4")
                       .arg(number)
                       .arg(m_request.name,
                           used ? QCoreApplication::translate("database", "used")
                                : QCoreApplication::translate("database", "given back"),
                           done.error().message));
}

Status SerialSeries::giveBack(SerialNumber number)
{
    return finish(number, "given_back");
}

Status SerialSeries::markUsed(SerialNumber number)
{
    return finish(number, "used");
}

DbResult<SerialSeries::State> SerialSeries::state(const ConnectionUri& uri, const QString& name)
{
    auto connection = connectTo(uri, false);
    if (!connection)
        return failure(connection.error());
    Connection& c = **connection;
    State result;
    const auto done = inTransaction(c, [&]() -> DbResult<void> {
        const DbResult<State> series = readSeries(c, name);
        if (!series)
            return failure(series.error());
        result = *series;
        if (!c.execute(
                QStringLiteral("SELECT number, state, station, pid, taken_at, %1 FROM "
                               "at89_serial_number n WHERE series = ? AND state <> 'used' ORDER "
                               "BY number")
                    .arg(QLatin1String(kStationConnected)),
                { name }))
            return failure(
                c.error(QCoreApplication::translate("database", "a look at its numbers")));
        while (c.query().next()) {
            const SerialNumber number = SerialNumber(c.query().value(0).toLongLong());
            if (c.query().value(1).toString() == QLatin1String("given_back"))
                result.givenBack.push_back(number);
            else
                result.reserved.push_back(
                    { number, c.query().value(2).toString(), c.query().value(3).toLongLong(),
                        c.query().value(4).toDateTime().toUTC(), c.query().value(5).toBool() });
        }
        if (!c.execute(
                QStringLiteral("SELECT count(*) FROM at89_serial_number WHERE series = ? AND state "
                               "= 'used'"),
                { name })
            || !c.query().next())
            return failure(
                c.error(QCoreApplication::translate("database", "a look at its numbers")));
        result.used = c.query().value(0).toLongLong();
        return {};
    });
    if (!done)
        return failure(done.error());
    return result;
}

DbResult<void> SerialSeries::release(
    const ConnectionUri& uri, const QString& name, SerialNumber number, bool force)
{
    auto connection = connectTo(uri, false);
    if (!connection)
        return failure(connection.error());
    Connection& c = **connection;
    const QString series = source(name, uri);
    return inTransaction(c, [&]() -> DbResult<void> {
        if (const DbResult<State> found = readSeries(c, name); !found)
            return failure(found.error());
        if (!c.execute(QStringLiteral("SELECT station, pid, %1 FROM at89_serial_number n WHERE "
                                      "series = ? AND number = ? AND state = 'reserved' FOR "
                                      "UPDATE")
                           .arg(QLatin1String(kStationConnected)),
                { name, qint64(number) }))
            return failure(
                c.error(QCoreApplication::translate("database", "the release of a number")));
        if (!c.query().next())
            return failure(refusedBy(QCoreApplication::translate("database",
                "Number %1 of %2 is not reserved: only a reserved number is given back.")
                                         .arg(number)
                                         .arg(series)));
        const QString station = c.query().value(0).toString();
        const QString pid = c.query().value(1).toString();
        if (c.query().value(2).toBool())
            return failure(refusedBy(QCoreApplication::translate("database",
                "Number %1 of %2 is held by %3, process %4, which is %5: it was not given back. "
                "That run gives it back, or keeps it for its chip, when the chip is done.")
                                         .arg(QString::number(number), series, station, pid,
                                             QCoreApplication::translate(
                                                 "database", "still connected"))));
        if (!force)
            return failure(refusedBy(QCoreApplication::translate("database",
                "Number %1 of %2 is reserved by %3, process %4, which is %5; a chip that passed "
                "may carry it. Check the chip on that station's bench and its log rows or spool, "
                "then give the number back with --force.")
                                         .arg(QString::number(number), series, station, pid,
                                             QCoreApplication::translate(
                                                 "database", "no longer connected"))));
        if (!c.execute(
                QStringLiteral("UPDATE at89_serial_number SET state = 'given_back', done_at = "
                               "now() WHERE series = ? AND number = ? AND state = 'reserved'"),
                { name, qint64(number) }))
            return failure(
                c.error(QCoreApplication::translate("database", "the release of a number")));
        return {};
    });
}

} // namespace at89::database
