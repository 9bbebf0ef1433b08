#pragma once

#include "connection.h"
#include "production/logsink.h"
#include "spool.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <memory>

namespace at89::database {

// The production log in the database: each line a row with the CSV's columns, the station and
// an id made when the line is made, stored with INSERT ... ON CONFLICT (id) DO NOTHING so that
// a line sent twice is stored once. A line the database does not take goes to the spool file,
// under a lock, and standard error says so; the spool is sent first by the next log opened on
// the same database, and after each line the database took. A spooled line names its database
// by the database's own id (written in its tables), or, when this run never reached it, by a
// digest of the connection's parameters: never by the URL's text. A spooled line the database
// refuses for its content goes to the rejected file beside the spool, and the lines after it
// are sent.
class DatabaseLog : public production::LogSink {
public:
    // Connects and makes the tables when they are new, then sends the spool. A database that
    // cannot be reached is no refusal: the lines go to the spool (notice says so). Refused: a
    // schema newer than this program knows, a spool that cannot be used (a FIFO or a folder at
    // its path or its lock's). Denied: a wrong password, no such database, no right to add rows.
    static DbResult<std::unique_ptr<DatabaseLog>> open(const ConnectionUri& uri,
        const QString& station, const QString& spoolPath, QString* notice);

    common::Status write(const production::LogRecord& record, QString* notice) override;
    // Whether this run reached the database (else the lines go to the spool for now).
    bool reached() const { return !m_connection->databaseId().isEmpty(); }

    // The spool's path beside the program's settings.
    static QString defaultSpoolPath();
    // Where spooled lines the database refused for their content go, beside the spool.
    static QString rejectedPath(const QString& spoolPath);
    // The row of a record as it is stored and spooled: the CSV's columns by their names, the
    // station and the id.
    static QJsonObject row(
        const production::LogRecord& record, const QString& station, const QString& id);

private:
    DatabaseLog(std::unique_ptr<Connection> connection, QString station, QString spoolPath);
    DbResult<void> insert(const QJsonObject& row);
    // Sends the spool's rows of this database; keeps those it could not send, and those of
    // other databases.
    common::Status sendSpool(QString* notice);
    common::Status spool(const QJsonObject& row);

    std::unique_ptr<Connection> m_connection;
    QString m_station;
    Spool m_spool;
    QMutex m_mutex; // the ports' lines, one at a time
};

} // namespace at89::database
