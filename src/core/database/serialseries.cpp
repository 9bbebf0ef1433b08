/*
 * Hands out serial numbers from a named series kept in the database, one per chip, with the series
 * row locked so that stations take numbers one after another. open makes or checks the series.
 * take reserves a number for this station and process, reusing the lowest number given back before
 * moving next_number. markUsed or giveBack then ends that reservation, and only a row still
 * reserved by this station and process id can be ended. state and release are static: each opens
 * its own connection without making tables, to look at a series or free a number by hand.
 */
#include "serialseries.h"

#include "schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

using at89::common::failure;
using at89::common::Result;
using at89::common::Status;
using at89::production::SerialNumber;
using at89::production::SerialTaken;

namespace at89::database {

namespace {

// Wraps a message as a Refused error; the remaining fields keep their defaults.
DatabaseError refusedBy(const QString& message)
{
    return { DatabaseError::Refused, message };
}

// The series' row, or a refusal that says the series is unknown.
DbResult<SerialSeries::State> readSeries(
    Connection& connection, QSqlQuery& query, const QString& name)
{
    // Uses the caller's query, so the read belongs to the caller's transaction. A missing series
    // is reported as Missing, not Refused, and its message says how to make it.
    if (!execute(query,
            QStringLiteral(
                "SELECT first_number, next_number, bytes FROM at89_series WHERE name = ?"),
            { name }))
        return failure(refusedBy(connection.failed(
            query, QCoreApplication::translate("database", "a look at its series"))));
    if (!query.next())
        return failure(DatabaseError { DatabaseError::Missing,
            QCoreApplication::translate("database",
                "The %1 has no serial-number series \"%2\": give --serial-start with the first "
                "number to make it.")
                .arg(connection.uri().shown(), name) });
    SerialSeries::State state;
    state.first = SerialNumber(query.value(0).toLongLong());
    state.next = SerialNumber(query.value(1).toLongLong());
    state.bytes = query.value(2).toInt();
    return state;
}

// Runs work in a transaction of its own, rolled back when it fails.
DbResult<void> inTransaction(
    Connection& connection, const std::function<DbResult<void>(QSqlQuery&)>& work)
{
    // A failure from work is rolled back and returned unchanged, so its kind reaches the caller.
    // Only a failed begin or commit is turned into Refused here.
    return connection.run([&](QSqlDatabase& db) -> DbResult<void> {
        QSqlQuery query(db);
        if (!db.transaction())
            return failure(refusedBy(connection.failed(
                query, QCoreApplication::translate("database", "a transaction"))));
        const DbResult<void> done = work(query);
        if (!done) {
            db.rollback();
            return done;
        }
        if (!db.commit())
            return failure(refusedBy(connection.failed(
                query, QCoreApplication::translate("database", "the end of a transaction"))));
        return {};
    });
}

// A connection to a database whose tables are there (made now when they were not and make
// says so).
DbResult<std::unique_ptr<Connection>> connectTo(const ConnectionUri& uri, bool make)
{
    // With make true, missing tables are created and an old schema is upgraded; with make false, a
    // database without the tables fails as Missing.
    auto connection = std::make_unique<Connection>(uri);
    if (const auto schema = ensureSchema(*connection, make); !schema)
        return failure(schema.error());
    return connection;
}

} // namespace

// The process id is stored with each reservation and checked by finish, so one process cannot end
// another's reservation, even on the same station.
SerialSeries::SerialSeries(std::unique_ptr<Connection> connection, Request request)
    : m_connection(std::move(connection))
    , m_request(std::move(request))
    , m_pid(QCoreApplication::applicationPid())
{
}

DbResult<std::unique_ptr<SerialSeries>> SerialSeries::open(
    const ConnectionUri& uri, const Request& request)
{
    auto connection = connectTo(uri, true);
    if (!connection)
        return failure(connection.error());
    Connection& c = **connection;
    // Runs in one transaction so that the series is made and checked against the request together.
    const auto found = inTransaction(c, [&](QSqlQuery& query) -> DbResult<void> {
        // The first run that names it with a first number makes it; two at once make it once.
        if (request.start
            && !execute(query,
                QStringLiteral("INSERT INTO at89_series (name, first_number, next_number, bytes, "
                               "made_by) VALUES (?, ?, ?, ?, ?) ON CONFLICT (name) DO NOTHING"),
                { request.name, qint64(*request.start), qint64(*request.start), request.bytes,
                    request.station }))
            return failure(refusedBy(
                c.failed(query, QCoreApplication::translate("database", "making the series"))));
        // Reads the row back whether the INSERT added it or found an existing one: with ON
        // CONFLICT DO NOTHING, the stored row keeps its own first number and bytes, which the
        // checks below compare. Without a start, an unknown series fails as Missing.
        const DbResult<State> series = readSeries(c, query, request.name);
        if (!series)
            return failure(series.error());
        // Only checked when a start is given. For example, a series that began at 1000, opened
        // with --serial-start 2000, is refused; with no start, any first number is accepted.
        if (request.start && series->first != *request.start)
            return failure(refusedBy(QCoreApplication::translate("database",
                "The serial-number series \"%1\" in the %2 began at %3, not at %4: give its "
                "own --serial-start, or none.")
                                         .arg(request.name, c.uri().shown())
                                         .arg(series->first)
                                         .arg(*request.start)));
        // The byte width is always compared, since it bounds the largest number a chip can hold.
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
    // Only reached after the transaction committed; the connection moves into the new object.
    return std::unique_ptr<SerialSeries>(new SerialSeries(std::move(connection).value(), request));
}

// Names the series and its database for messages about it.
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
    const auto done = inTransaction(c, [&](QSqlQuery& query) -> DbResult<void> {
        // The series row's lock makes the stations take numbers in turn; a number given back
        // that another station's chip holds at this moment is skipped, never waited for.
        if (!execute(query,
                QStringLiteral("SELECT next_number FROM at89_series WHERE name = ? FOR UPDATE"),
                { name })
            || !query.next())
            return failure(refusedBy(
                c.failed(query, QCoreApplication::translate("database", "the next number"))));
        // production::handOut chooses between next and the given-back list, and its result says
        // which one it used.
        production::SerialNumbers numbers;
        numbers.next = SerialNumber(query.value(0).toLongLong());
        // SKIP LOCKED leaves out any given-back row that another transaction has locked, and LIMIT
        // 1 picks the lowest of the rest, so givenBack holds at most one number.
        if (!execute(query,
                QStringLiteral("SELECT number FROM at89_serial_number WHERE series = ? AND state "
                               "= 'given_back' ORDER BY number LIMIT 1 FOR UPDATE SKIP LOCKED"),
                { name }))
            return failure(refusedBy(c.failed(query,
                QCoreApplication::translate("database", "a look at the numbers given back"))));
        if (query.next())
            numbers.givenBack.push_back(SerialNumber(query.value(0).toLongLong()));
        const production::HandedOut next = production::handOut(numbers);
        const bool givenBack = next.givenBack;
        const SerialNumber number = next.number;
        // A number that is too large fails, and the failure rolls back, so next_number and the
        // numbers' rows stay as they were. The outcome is set here because it survives the failure
        // and is kept at the end.
        if (number > largest) {
            taken.outcome = SerialTaken::TooLarge;
            return failure(refusedBy(QCoreApplication::translate("database",
                "The next number of the serial-number series \"%1\", %2, is larger than %3, "
                "the largest the serial number's bytes hold.")
                                         .arg(name)
                                         .arg(number)
                                         .arg(largest)));
        }
        // Only a fresh number moves next_number; a given-back number leaves it alone.
        if (!givenBack
            && !execute(query,
                QStringLiteral("UPDATE at89_series SET next_number = ? WHERE name = ?"),
                { qint64(numbers.next), name }))
            return failure(refusedBy(
                c.failed(query, QCoreApplication::translate("database", "the next number"))));
        // A given-back number already has its row, which is reserved again for this station; a
        // fresh number gets a new row.
        const QString record = givenBack
            ? QStringLiteral("UPDATE at89_serial_number SET state = 'reserved', station = ?, pid "
                             "= ?, taken_at = now(), done_at = NULL WHERE series = ? AND number "
                             "= ?")
            : QStringLiteral("INSERT INTO at89_serial_number (station, pid, series, number, "
                             "state, taken_at) VALUES (?, ?, ?, ?, 'reserved', now())");
        // Both statements take their placeholders in the order station, pid, series, number, so
        // one value list serves either.
        if (!execute(query, record, { m_request.station, m_pid, name, qint64(number) }))
            return failure(refusedBy(c.failed(
                query, QCoreApplication::translate("database", "the reservation of a number"))));
        taken.number = number;
        return {};
    });
    // Any other failure is reported as Unreachable when the database could not be reached, and as
    // Failed otherwise; the message travels in error either way.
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
    // A single UPDATE with no transaction of its own. It only matches a row still reserved for
    // this series, number, station and process, so a number released by hand, or reserved again
    // after that, is left untouched.
    const auto done = c.run([&](QSqlDatabase& db) -> DbResult<void> {
        QSqlQuery query(db);
        if (!execute(query,
                QStringLiteral("UPDATE at89_serial_number SET state = ?, done_at = now() WHERE "
                               "series = ? AND number = ? AND state = 'reserved' AND pid = ? AND "
                               "station = ?"),
                { QString::fromLatin1(state), m_request.name, qint64(number), m_pid,
                    m_request.station }))
            return failure(refusedBy(c.failed(
                query, QCoreApplication::translate("database", "a change of a number's state"))));
        // No matching row, for example after release gave the number back, is a failure, and the
        // number is not changed.
        if (query.numRowsAffected() != 1)
            return failure(refusedBy(QCoreApplication::translate(
                "database", "it is no longer reserved for this station")));
        return {};
    });
    if (done)
        return {};
    // The state is shown translated: "used" as used, and any other state as given back.
    return failure(QCoreApplication::translate("database",
        "number %1 of the serial-number series \"%2\" was not marked %3 (it stays "
        "reserved): %4")
                       .arg(number)
                       .arg(m_request.name,
                           QLatin1String(state) == QLatin1String("used")
                               ? QCoreApplication::translate("database", "used")
                               : QCoreApplication::translate("database", "given back"),
                           done.error().message));
}

Status SerialSeries::giveBack(SerialNumber number)
{
    // Ends the reservation with the state given_back, so a later take can hand the number out
    // again.
    return finish(number, "given_back");
}

Status SerialSeries::markUsed(SerialNumber number)
{
    // Ends the reservation with the state used; state() then counts the number instead of listing
    // it.
    return finish(number, "used");
}

DbResult<SerialSeries::State> SerialSeries::state(const ConnectionUri& uri, const QString& name)
{
    // Uses make false, so reading a series never creates tables, and a database without them fails
    // as Missing.
    auto connection = connectTo(uri, false);
    if (!connection)
        return failure(connection.error());
    Connection& c = **connection;
    State result;
    const auto done = inTransaction(c, [&](QSqlQuery& query) -> DbResult<void> {
        const DbResult<State> series = readSeries(c, query, name);
        if (!series)
            return failure(series.error());
        result = *series;
        // Numbers that are not used are listed in order: given-back ones as plain numbers, and
        // reserved ones with who holds them and since when, in UTC. Used numbers are only counted
        // below, however many there are.
        if (!execute(query,
                QStringLiteral("SELECT number, state, station, pid, taken_at FROM "
                               "at89_serial_number WHERE series = ? AND state <> 'used' ORDER BY "
                               "number"),
                { name }))
            return failure(refusedBy(
                c.failed(query, QCoreApplication::translate("database", "a look at its numbers"))));
        while (query.next()) {
            const SerialNumber number = SerialNumber(query.value(0).toLongLong());
            if (query.value(1).toString() == QLatin1String("given_back"))
                result.givenBack.push_back(number);
            else
                result.reserved.push_back({ number, query.value(2).toString(),
                    query.value(3).toLongLong(), query.value(4).toDateTime().toUTC() });
        }
        if (!execute(query,
                QStringLiteral("SELECT count(*) FROM at89_serial_number WHERE series = ? AND state "
                               "= 'used'"),
                { name })
            || !query.next())
            return failure(refusedBy(
                c.failed(query, QCoreApplication::translate("database", "a look at its numbers"))));
        result.used = query.value(0).toLongLong();
        return {};
    });
    if (!done)
        return failure(done.error());
    return result;
}

DbResult<void> SerialSeries::release(
    const ConnectionUri& uri, const QString& name, SerialNumber number)
{
    // Like state, makes no tables.
    auto connection = connectTo(uri, false);
    if (!connection)
        return failure(connection.error());
    Connection& c = **connection;
    return inTransaction(c, [&](QSqlQuery& query) -> DbResult<void> {
        // Looks up the series first, so an unknown series fails as Missing rather than as a number
        // that is not reserved.
        if (const DbResult<State> series = readSeries(c, query, name); !series)
            return failure(series.error());
        // Has no station or pid condition: any station's reservation can be given back, as long as
        // the number is still reserved.
        if (!execute(query,
                QStringLiteral("UPDATE at89_serial_number SET state = 'given_back', done_at = "
                               "now() WHERE series = ? AND number = ? AND state = 'reserved'"),
                { name, qint64(number) }))
            return failure(refusedBy(c.failed(
                query, QCoreApplication::translate("database", "the release of a number"))));
        // A used or given-back number, or one never taken, changes no row and is refused.
        if (query.numRowsAffected() != 1)
            return failure(refusedBy(QCoreApplication::translate("database",
                "Number %1 of the serial-number series \"%2\" is not reserved: only a "
                "reserved number is given back.")
                                         .arg(number)
                                         .arg(name)));
        return {};
    });
}

} // namespace at89::database
