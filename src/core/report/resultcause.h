#pragma once

#include <QString>

namespace at89::report {

// The stable key of a result ("success", "verify-failed", "line-lost", "interrupted" ...) for a
// log line that does not carry one (a line of an earlier version, a row of the database): told
// from the exit status and the result's English text, as the log holds them.
QString causeOf(int exitStatus, const QString& result);

} // namespace at89::report
