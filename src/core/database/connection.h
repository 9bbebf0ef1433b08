#pragma once

#include "common/result.h"
#include "connectionuri.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QSqlQuery;
class QThread;

namespace at89::database {

// The Qt driver for PostgreSQL, and the Debian package that brings it.
inline constexpr char kDriver[] = "QPSQL";
inline constexpr char kDriverPackage[] = "libqt6sql6-psql";
// Fails, naming the package, when the driver is not installed.
common::Status requireDriver();

// Why a database call failed: the server could not be reached (status 3 where a chip waits
// for it), or it answered with a refusal (status 2), or what was asked for is not there.
struct DatabaseError {
    enum Kind { Unreachable, Refused, Missing };
    Kind kind = Refused;
    QString message;
};
template <typename T> using DbResult = common::Result<T, DatabaseError>;

// One connection to the database, owned by a thread of its own: Qt allows a connection only on
// the thread that made it, and the ports of a session run on threads of theirs. Every call is
// carried to that thread and waited for. A call that finds the connection broken (the server
// restarted) connects again once and is tried again.
class Connection {
public:
    explicit Connection(ConnectionUri uri);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const ConnectionUri& uri() const { return m_uri; }

    // Runs work on the connection's thread, connecting first when it is not connected; a
    // failure of work's is tried once more on a new connection when the old one was broken.
    using Work = std::function<common::Result<void, DatabaseError>(QSqlDatabase&)>;
    common::Result<void, DatabaseError> run(const Work& work);

    // The sentence of a failed query, naming the database.
    QString failed(const QSqlQuery& query, const QString& doing) const;
    // The same for a call that could not connect.
    DatabaseError unreachable(const QString& why) const;

private:
    common::Result<void, DatabaseError> open(QSqlDatabase& db);

    ConnectionUri m_uri;
    QString m_name;
    std::unique_ptr<QThread> m_thread;
    QObject* m_context = nullptr; // lives on m_thread
};

} // namespace at89::database
