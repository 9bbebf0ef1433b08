#pragma once

#include "common/result.h"
#include "connectionuri.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace at89::database {

// The file where what the database could not take waits for the next run: log rows and serial
// numbers' marks, one JSON object a line, under a lock beside it. Lines the database refuses
// for their content, and lines that do not read, go to the rejected file beside it, never
// blocking the lines after them. Every wait on the lock ends at a stop signal, and a FIFO, a
// device, a socket or a folder at one of its paths is refused at once.
class Spool {
public:
    explicit Spool(QString path);

    // The spool beside the program's settings; empty when the user has no such folder.
    static QString defaultPath();
    // Where refused lines go, beside the spool.
    static QString rejectedPath(const QString& path);

    const QString& path() const { return m_path; }
    bool isEmpty() const;

    // A line of the spool as the object it holds; nothing for a line that does not read as one
    // (it goes to the rejected file).
    static std::optional<QJsonObject> lineObject(const QByteArray& line);

    // A line names its database by the database's own id, or, spooled by a run that never
    // reached it, by the digest of the connection's parameters (never the URL's text, which
    // would send one service's rows to another's database).
    static void address(QJsonObject& line, const QString& databaseId, const ConnectionUri& uri);
    // Whether a line is for the database with this id, reached through uri.
    static bool isFor(const QJsonObject& line, const QString& databaseId, const ConnectionUri& uri);

    // Refuses what stands at the spool's paths and is no regular file.
    common::Status check() const;
    common::Status append(const QJsonObject& line);

    // What becomes of a line handed to send()'s handler.
    enum class Verdict {
        Sent, // it leaves the spool
        Rejected, // it goes to the rejected file
        Kept, // it stays (another database's)
        Stop, // it stays, and so do the lines after it (the database went away)
    };
    // Hands each line to handle, under the lock. notice names the rejected file when lines
    // went there (database names who refused them).
    common::Status send(const std::function<Verdict(const QJsonObject&)>& handle,
        const QString& database, QString* notice);

private:
    QString m_path;
};

} // namespace at89::database
