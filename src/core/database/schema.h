#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>

namespace at89::database {

// The version of the tables this program makes and knows.
inline constexpr int kSchemaVersion = 1;

// The statements that make the tables, in order (the README shows them for making the tables
// by hand).
QStringList schemaStatements();

// Makes the tables when the database has none, under an advisory lock, so that stations that
// come at once make them once; a schema of an earlier version is upgraded under the same lock.
// A schema newer than this program knows is refused. With make false (a look that should
// change nothing) a database without the tables fails as Missing instead.
common::Result<void, DatabaseError> ensureSchema(Connection& connection, bool make = true);

// Runs statement with its values bound in order; false with the query's error.
bool execute(QSqlQuery& query, const QString& statement, const QVariantList& values = {});

} // namespace at89::database
