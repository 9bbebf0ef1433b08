#include "schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

using at89::common::failure;
using at89::common::Result;

namespace at89::database {

namespace {

// The advisory lock the schema is made and upgraded under: any number of this program's own.
constexpr qint64 kSchemaLock = 0x617438395f736368; // "at89_sch"

} // namespace

QStringList schemaStatements()
{
    return {
        QStringLiteral("CREATE TABLE at89_schema (version integer NOT NULL)"),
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
        QStringLiteral("INSERT INTO at89_schema (version) VALUES (%1)").arg(kSchemaVersion),
    };
}

bool execute(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    // The server prepares no statement that makes a table.
    if (values.isEmpty())
        return query.exec(statement);
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

Result<void, DatabaseError> ensureSchema(Connection& connection, bool make)
{
    return connection.run([&](QSqlDatabase& db) -> Result<void, DatabaseError> {
        QSqlQuery query(db);
        auto refused = [&](const QString& doing) {
            const QString message = connection.failed(query, doing);
            db.rollback();
            return failure(DatabaseError { DatabaseError::Refused, message });
        };
        if (!db.transaction())
            return failure(DatabaseError { DatabaseError::Refused,
                connection.failed(
                    query, QCoreApplication::translate("database", "a transaction")) });
        if (!execute(query, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), { kSchemaLock }))
            return refused(QCoreApplication::translate("database", "the lock for its tables"));
        if (!execute(query, QStringLiteral("SELECT to_regclass('at89_schema') IS NOT NULL"))
            || !query.next())
            return refused(QCoreApplication::translate("database", "a look at its tables"));
        if (query.value(0).toBool()) {
            if (!execute(query, QStringLiteral("SELECT max(version) FROM at89_schema"))
                || !query.next())
                return refused(
                    QCoreApplication::translate("database", "a look at its tables' version"));
            const int version = query.value(0).toInt();
            if (version > kSchemaVersion) {
                db.rollback();
                return failure(DatabaseError { DatabaseError::Refused,
                    QCoreApplication::translate("database",
                        "The %1 holds tables of version %2, newer than this program knows (%3): "
                        "use the newer program there.")
                        .arg(connection.uri().shown())
                        .arg(version)
                        .arg(kSchemaVersion) });
            }
            // Version 1 is the first: nothing to upgrade yet.
        } else if (!make) {
            db.rollback();
            return failure(DatabaseError { DatabaseError::Missing,
                QCoreApplication::translate("database",
                    "The %1 holds no tables of this program yet: the first run with a "
                    "--serial-start makes them.")
                    .arg(connection.uri().shown()) });
        } else
            for (const QString& statement : schemaStatements())
                if (!execute(query, statement))
                    return refused(QCoreApplication::translate("database", "making its tables"));
        if (!db.commit())
            return refused(QCoreApplication::translate("database", "the end of a transaction"));
        return {};
    });
}

} // namespace at89::database
