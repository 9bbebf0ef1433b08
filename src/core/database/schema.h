#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace at89::database {

// The version of the tables this program makes and knows.
inline constexpr int kSchemaVersion = 2;

// The statements that make the tables, in order (the README shows them for making the tables
// by hand).
QStringList schemaStatements();

// The statements that upgrade tables of version from to the next.
QStringList upgradeStatements(int from);

// Makes the tables when the database has none, under an advisory lock, so that stations that
// come at once make them once; a schema of an earlier version is upgraded under the same lock.
// A schema newer than this program knows is refused, and so is a damaged one. With make false
// (a look that should change nothing) a database without the tables fails as Missing instead,
// and an old schema is left as it is. Gives the database's identity (empty for an old schema
// left as it is), and the connection keeps it.
DbResult<QString> ensureSchema(Connection& connection, bool make = true);

// Fails as Denied, naming what is missing, when the user lacks one of the rights (table,
// privilege), so that a run stops before any chip rather than after it.
DbResult<void> requireRights(
    Connection& connection, const std::vector<std::pair<QString, QString>>& rights);

} // namespace at89::database
