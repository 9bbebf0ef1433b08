/*
 * Makes, checks and upgrades this program's tables in a PostgreSQL database, and checks a user's
 * table rights. ensureSchema holds a transaction-scoped advisory lock while it looks for
 * at89_schema, so stations that start together find the tables either absent or complete. It then
 * makes the tables from schemaStatements, upgrades a version-1 schema with upgradeStatements, or
 * refuses a newer or damaged one, and hands the database id it read to the connection.
 * requireRights asks the server about each table and privilege in turn and reports every missing
 * one in a single Denied failure.
 */
#include "schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using at89::common::failure;
using at89::common::Result;

namespace at89::database {

namespace {

// The advisory lock the schema is made and upgraded under: any number of this program's own.
constexpr qint64 kSchemaLock = 0x617438395f736368; // "at89_sch"

// An SQL expression, not a value: the server evaluates it inside the statement, hashing random
// text and the clock into 16 bytes that are read as a uuid, without needing any extension.
constexpr char kRandomId[] = "md5(random()::text || clock_timestamp()::text)::uuid";

} // namespace

QStringList schemaStatements()
{
    // The order matters: at89_series must exist before at89_serial_number references it. The final
    // INSERT writes the one row of at89_schema, with its version and id.
    return {
        QStringLiteral("CREATE TABLE at89_schema (version integer NOT NULL, database_id uuid)"),
        QStringLiteral("CREATE TABLE at89_series (\n"
                       "  name text PRIMARY KEY,\n"
                       "  first_number bigint NOT NULL CHECK (first_number >= 0),\n"
                       "  next_number bigint NOT NULL,\n"
                       "  bytes integer NOT NULL CHECK (bytes BETWEEN 1 AND 4),\n"
                       "  made_by text NOT NULL,\n"
                       "  made_at timestamptz NOT NULL DEFAULT now())"),
        QStringLiteral("CREATE TABLE at89_serial_number (\n"
                       "  series text NOT NULL REFERENCES at89_series (name),\n"
                       "  number bigint NOT NULL,\n"
                       "  state text NOT NULL CHECK (state IN ('reserved', 'used', "
                       "'given_back')),\n"
                       "  station text NOT NULL,\n"
                       "  pid integer NOT NULL,\n"
                       "  taken_at timestamptz NOT NULL,\n"
                       "  done_at timestamptz,\n"
                       "  PRIMARY KEY (series, number))"),
        QStringLiteral("CREATE INDEX at89_serial_number_given_back ON at89_serial_number "
                       "(series, number) WHERE state = 'given_back'"),
        QStringLiteral("CREATE TABLE at89_log (\n"
                       "  id uuid PRIMARY KEY,\n"
                       "  station text NOT NULL,\n"
                       "  time_utc timestamptz NOT NULL,\n"
                       "  host text NOT NULL,\n"
                       "  port text NOT NULL,\n"
                       "  device text NOT NULL,\n"
                       "  chip text NOT NULL,\n"
                       "  command text NOT NULL,\n"
                       "  image_file text NOT NULL,\n"
                       "  file_checksum text NOT NULL,\n"
                       "  programmed_checksum text NOT NULL,\n"
                       "  programmed_sha256 text NOT NULL,\n"
                       "  steps text NOT NULL,\n"
                       "  result text NOT NULL,\n"
                       "  exit_status integer NOT NULL,\n"
                       "  duration_ms bigint NOT NULL,\n"
                       "  bytes_read_back bigint,\n"
                       "  serial_number bigint,\n"
                       "  job text NOT NULL,\n"
                       "  file_crc32 text NOT NULL,\n"
                       "  file_sha256 text NOT NULL)"),
        // The database's own identity, for the spool's rows: random, made here so that a server
        // of any version makes it.
        QStringLiteral("INSERT INTO at89_schema (version, database_id) VALUES (%1, %2)")
            .arg(kSchemaVersion)
            .arg(QLatin1String(kRandomId)),
    };
}

// Only version 1 has an upgrade; any other value gives an empty list, on which the caller's loop
// runs no statement. The UPDATE writes version 2 and a fresh id into every row of at89_schema.
QStringList upgradeStatements(int from)
{
    if (from != 1)
        return {};
    return {
        QStringLiteral("ALTER TABLE at89_schema ADD COLUMN database_id uuid"),
        QStringLiteral("UPDATE at89_schema SET version = 2, database_id = %1")
            .arg(QLatin1String(kRandomId)),
    };
}

DbResult<QString> ensureSchema(Connection& connection, bool make)
{
    QString id;
    // All the work runs in one transaction so that the advisory lock, which is released when that
    // transaction ends, covers both the look at the tables and their making.
    const auto done = connection.run([&](QSqlDatabase& db) -> DbResult<void> {
        Connection& c = connection;
        // Both helpers roll back before failing, so no open transaction keeps the lock.
        auto refused = [&](const QString& doing) {
            const DatabaseError error = c.error(doing);
            if (db.isOpen())
                db.rollback();
            return failure(error);
        };
        auto damaged = [&](const QString& what) {
            if (db.isOpen())
                db.rollback();
            return failure(DatabaseError { DatabaseError::Refused,
                QCoreApplication::translate("database",
                    "The %1 holds a damaged table at89_schema (%2): a person who looks after it "
                    "should mend it.")
                    .arg(c.uri().shown(), what),
                {} });
        };
        if (!db.transaction())
            return failure(c.error(QCoreApplication::translate("database", "a transaction")));
        // pg_advisory_xact_lock waits while another station holds the lock and releases it at
        // commit or rollback, so a second station finds the tables the first one made.
        if (!c.execute(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), { kSchemaLock }))
            return refused(QCoreApplication::translate("database", "the lock for its tables"));
        // to_regclass returns NULL for an absent table instead of raising an error, so the
        // transaction stays usable for the statements that follow.
        if (!c.execute(QStringLiteral("SELECT to_regclass('at89_schema') IS NOT NULL"))
            || !c.query().next())
            return refused(QCoreApplication::translate("database", "a look at its tables"));
        if (c.query().value(0).toBool()) {
            if (!c.execute(QStringLiteral("SELECT max(version) FROM at89_schema"))
                || !c.query().next())
                return refused(
                    QCoreApplication::translate("database", "a look at its tables' version"));
            // max over an empty table is NULL: at89_schema exists but holds no row.
            if (c.query().value(0).isNull())
                return damaged(QCoreApplication::translate("database", "it holds no version"));
            int version = c.query().value(0).toInt();
            if (version > kSchemaVersion) {
                if (db.isOpen())
                    db.rollback();
                return failure(DatabaseError { DatabaseError::Refused,
                    QCoreApplication::translate("database",
                        "The %1 holds tables of version %2, newer than this program knows (%3): "
                        "use the newer program there.")
                        .arg(c.uri().shown())
                        .arg(version)
                        .arg(kSchemaVersion),
                    {} });
            }
            // With make false, a version-1 schema stays as it is: version remains 1, no id is read
            // below, and the function gives an empty id.
            if (version == 1 && make) {
                // Version 2 gave the database an identity of its own.
                for (const QString& statement : upgradeStatements(1))
                    if (!c.execute(statement))
                        return refused(
                            QCoreApplication::translate("database", "the upgrade of its tables"));
                version = kSchemaVersion;
            }
            if (version >= 2) {
                if (!c.execute(QStringLiteral(
                        "SELECT database_id FROM at89_schema WHERE database_id IS NOT NULL")))
                    return refused(
                        QCoreApplication::translate("database", "a look at its tables' version"));
                // A version-2 table in which every row lacks a database id counts as damaged.
                if (!c.query().next())
                    return damaged(
                        QCoreApplication::translate("database", "it holds no database id"));
                id = c.query().value(0).toString();
            }
        } else if (!make) {
            if (db.isOpen())
                db.rollback();
            return failure(DatabaseError { DatabaseError::Missing,
                QCoreApplication::translate("database",
                    "The %1 holds no tables of this program yet: the first run with a "
                    "--serial-start makes them.")
                    .arg(c.uri().shown()),
                {} });
        } else {
            // The statements run in order; a failure rolls back every earlier one, so a half-made
            // set of tables is never committed.
            for (const QString& statement : schemaStatements())
                if (!c.execute(statement))
                    return refused(QCoreApplication::translate("database", "making its tables"));
            // Reads back the id the server just generated, since the INSERT only sent the
            // expression.
            if (!c.execute(QStringLiteral("SELECT database_id FROM at89_schema"))
                || !c.query().next())
                return refused(QCoreApplication::translate("database", "making its tables"));
            id = c.query().value(0).toString();
        }
        // Committing also releases the advisory lock.
        if (!db.commit())
            return refused(QCoreApplication::translate("database", "the end of a transaction"));
        return {};
    });
    if (!done)
        return failure(done.error());
    // An empty id, from a version-1 schema left as it is, leaves the connection's id untouched.
    if (!id.isEmpty())
        connection.setDatabaseId(id);
    return id;
}

DbResult<void> requireRights(
    Connection& connection, const std::vector<std::pair<QString, QString>>& rights)
{
    // Every pair is checked even after one is found missing, so the message lists all the missing
    // rights at once; a failing query stops the loop straight away instead. has_table_privilege
    // with two arguments checks the current user, and 42501 is the SQLSTATE PostgreSQL gives for
    // insufficient privilege.
    return connection.run([&](QSqlDatabase&) -> DbResult<void> {
        Connection& c = connection;
        QStringList missing;
        for (const auto& [table, right] : rights) {
            if (!c.execute(QStringLiteral("SELECT has_table_privilege(?, ?)"), { table, right })
                || !c.query().next())
                return failure(c.error(
                    QCoreApplication::translate("database", "a look at this user's rights")));
            // For example, a missing INSERT on at89_log is listed as "INSERT ON at89_log".
            if (!c.query().value(0).toBool())
                missing << QStringLiteral("%1 ON %2").arg(right, table);
        }
        if (missing.isEmpty())
            return {};
        return failure(DatabaseError { DatabaseError::Denied,
            QCoreApplication::translate("database",
                "The %1 does not give this user what it needs: %2 (GRANT it, as the README "
                "shows).")
                .arg(c.uri().shown(), missing.join(QStringLiteral(", "))),
            QStringLiteral("42501") });
    });
}

} // namespace at89::database
