#pragma once

#include "connection.h"
#include "production/serialsource.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace at89::database {

// A series of serial numbers in the database, shared by every station that names it. Each
// number is taken in a transaction of its own and recorded as reserved, with the station, the
// process and the time, before its chip is touched; the run holds a session-level advisory lock
// on it for as long as its connection lives, so that anyone can see the station is still there.
// It is marked used when the chip succeeded and given back when it did not; a mark the server
// does not take goes to the spool, and the next run that opens the spool sends it first. A
// number whose station died before it finished stays reserved, and only a person gives it back
// (release()). Numbers given back are handed out first, smallest first; no number is handed out
// twice, whatever the stations do at once.
class SerialSeries : public production::SerialSource {
public:
    // What a run asks of the series: its name, and, to make it when it is new, its first number
    // and its size in bytes. A series that exists must have been made with the same first number
    // and size when they are given.
    struct Request {
        QString name;
        std::optional<production::SerialNumber> start;
        int bytes = 2;
        QString station;
        QString spoolPath; // where a mark waits when the server does not take it; empty: nowhere
    };
    // Connects, makes the tables when they are new, finds (or makes) the series, and sends the
    // marks the spool holds for this database (notice says what went aside). Fails with
    // Unreachable, Denied (a right missing) or Refused (an unknown series without a first
    // number, another first number, a newer schema, a spool that cannot be used).
    static DbResult<std::unique_ptr<SerialSeries>> open(
        const ConnectionUri& uri, const Request& request, QString* notice = nullptr);

    production::SerialTaken take(
        production::SerialNumber largest, const std::function<bool()>& stopped) override;
    common::Status giveBack(production::SerialNumber number) override;
    common::Status markUsed(production::SerialNumber number) override;
    QString awaited() const override;

    struct Reserved {
        production::SerialNumber number = 0;
        QString station;
        qint64 pid = 0;
        QDateTime since;
        bool connected = false; // its station's connection still holds it
    };
    struct State {
        production::SerialNumber first = 0;
        production::SerialNumber next = 0;
        int bytes = 0;
        qint64 used = 0;
        std::vector<production::SerialNumber> givenBack; // ascending
        std::vector<Reserved> reserved; // ascending by number
    };
    // The series as it stands.
    static DbResult<State> state(const ConnectionUri& uri, const QString& name);
    // Gives a reserved number back on a person's word. Refused for a number that is not
    // reserved, for one whose station is still connected, and, without force, for one whose
    // station is gone (a chip that passed while the server was away may carry it).
    static DbResult<void> release(const ConnectionUri& uri, const QString& name,
        production::SerialNumber number, bool force = false);
    // How messages name a series.
    static QString source(const QString& name, const ConnectionUri& uri);

private:
    SerialSeries(std::unique_ptr<Connection> connection, Request request);
    common::Status finish(production::SerialNumber number, const char* state);
    // Takes the advisory locks of the numbers this run holds again on a new connection; on the
    // connection's thread.
    bool relock();
    common::Status sendMarks(QString* notice);

    std::unique_ptr<Connection> m_connection;
    Request m_request;
    qint64 m_pid = 0;
    std::set<production::SerialNumber> m_held; // on the connection's thread
    int m_lockedGeneration = -1;
};

} // namespace at89::database
