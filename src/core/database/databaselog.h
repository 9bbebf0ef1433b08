#pragma once

#include "connection.h"
#include "production/logsink.h"

#include <QJsonObject>
#include <QMutex>
#include <QString>

#include <optional>

#include <memory>

namespace at89::database {

// The production log in the database: each line a row with the CSV's columns, the station and
// an id made when the line is made, stored with INSERT ... ON CONFLICT (id) DO NOTHING so that
// a line sent twice is stored once. A line the database does not take (it cannot be reached)
// goes to the spool file, under a lock, and standard error says so; the spool is sent first by
// the next log opened on the same database, and after each line the database took.
class DatabaseLog : public production::LogSink {
public:
    // Connects and makes the tables when they are new, then sends the spool. A database that
    // cannot be reached is no refusal: the lines go to the spool (notice says so). Refused: a
    // schema newer than this program knows, a spool that cannot be used.
    static DbResult<std::unique_ptr<DatabaseLog>> open(const ConnectionUri& uri,
        const QString& station, const QString& spoolPath, QString* notice);

    common::Status write(const production::LogRecord& record, QString* notice) override;

    // The spool's path beside the program's settings; empty when the user has no such folder.
    static QString defaultSpoolPath();
    // A line of the spool: its row when it is one for the database target to take (an object
    // that names target and has an id); nothing for a line that does not read or belongs to
    // another database, which stays in the spool for a person to look at.
    static std::optional<QJsonObject> spooledRow(const QByteArray& line, const QString& target);
    // The row of a record as it is stored and spooled: the CSV's columns by their names, the
    // station and the id.
    static QJsonObject row(
        const production::LogRecord& record, const QString& station, const QString& id);

private:
    DatabaseLog(std::unique_ptr<Connection> connection, QString station, QString spoolPath);
    DbResult<void> insert(const QJsonObject& row);
    // Sends the spool's rows of this database; keeps those it could not send, and those of
    // other databases.
    common::Status sendSpool();
    common::Status spool(const QJsonObject& row);
    QString target() const;

    std::unique_ptr<Connection> m_connection;
    QString m_station;
    QString m_spoolPath;
    QMutex m_mutex; // the ports' lines, one at a time
};

} // namespace at89::database
