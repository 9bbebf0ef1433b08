#pragma once

#include "common/result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace at89::database {

// Where a database is, read from a connection URI in libpq's form:
//
//     postgresql://[user@][host][:port][/dbname][?key=value&...]
//
// (postgres:// alike). The host may be a name, an address ([::1] for IPv6) or, given as
// ?host=/a/folder, the folder of a Unix socket; the other query parameters (sslmode,
// connect_timeout, application_name ...) go to libpq as they are. A password, in the user part
// or as ?password=, is refused: it would stand in shell histories and process lists, and libpq
// finds it itself in ~/.pgpass, PGPASSFILE or PGPASSWORD. Several hosts are refused too.
struct ConnectionUri {
    QString host; // empty: libpq's default (its socket folder, or PGHOST)
    std::optional<int> port;
    QString user; // empty: libpq's default (PGUSER, or the login name)
    QString database; // empty: libpq's default (PGDATABASE, or the user name)
    QStringList options; // key=value for libpq, the value quoted as it wants

    // How messages name it: the database and the host, never more ("database \"prod\" on
    // /run/postgresql").
    QString shown() const;
};

// Fails with why the text is no usable URI; a refusal never repeats the password.
common::Result<ConnectionUri> parseConnectionUri(const QString& text);

} // namespace at89::database
