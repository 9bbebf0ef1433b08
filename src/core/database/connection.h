#pragma once

#include "common/result.h"
#include "connectionuri.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlQuery;

namespace at89::database {

// The Qt driver for PostgreSQL, and the Debian package that brings it.
inline constexpr char kDriver[] = "QPSQL";
inline constexpr char kDriverPackage[] = "libqt6sql6-psql";
// Fails, naming the package, when the driver is not installed.
common::Status requireDriver();

// How long the server may work on one statement (its statement_timeout), and how long a call
// waits for its answer here, whatever the server does (a server that froze answers nothing).
inline constexpr int kStatementTimeoutMs = 10000;
inline constexpr int kCallTimeoutMs = 30000;
// After a stop signal, what is still sent (a number given back, a log row) has this long in
// all; what gets no answer by then stays reserved or spooled.
inline constexpr int kStopGraceMs = 1500;

// Why a database call failed:
// - Unreachable: the server cannot be reached, or gave no answer in time (status 3 where a chip
//   waits for it; a log row goes to the spool);
// - Denied: the server is there and says no to this user: a wrong password, no such database,
//   a right missing (status 3, before any chip);
// - Refused: the server refused what was asked, or the URL cannot be used (status 2);
// - Missing: what was asked for is not there.
struct DatabaseError {
    enum Kind { Unreachable, Refused, Missing, Denied };
    Kind kind = Refused;
    QString message;
    QString sqlState; // the server's code, when it answered with one

    // The server refused the values themselves (a malformed id or time, a NULL): sending them
    // again cannot help.
    bool rejectsContent() const;
};
template <typename T> using DbResult = common::Result<T, DatabaseError>;

// One connection to the database, owned by a thread of its own: Qt allows a connection only on
// the thread that made it, and the ports of a session run on threads of theirs. Every call is
// carried to that thread and waited for, at most kCallTimeoutMs, and only kStopGraceMs once a
// stop signal came: a statement that gets no answer by then is cut off by closing the
// connection's socket, and a connection that cannot even be made is left behind. A call that
// finds the connection broken (the server restarted) connects again once and is tried again.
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

    // Inside work: runs statement with its values bound in order. The statement is prepared
    // once per connection and kept, so that each run of it is one round trip. False with the
    // query's error (query() tells it).
    bool execute(const QString& statement, const QVariantList& values = {});
    // The query execute() ran last, to read its rows.
    QSqlQuery& query();

    // The error of the query execute() ran last, naming the database and what was being done;
    // its kind follows the server's code.
    DatabaseError error(const QString& doing) const;
    // The same for a call that could not connect.
    DatabaseError unreachable(const QString& why) const;

    // Counts the connections made: what a connection held (a session's advisory locks) went
    // with the one before when it changed.
    int generation() const;

    // The database's own identity, once a call read it (ensureSchema()); empty before.
    QString databaseId() const;
    void setDatabaseId(const QString& id);

    struct State;

private:
    ConnectionUri m_uri;
    std::shared_ptr<State> m_state;
};

} // namespace at89::database
