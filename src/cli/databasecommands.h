#pragma once

#include "commands.h"
#include "database/connectionuri.h"
#include "production/serialnumbers.h"

namespace at89::cli {

// The database behind --serial-db and --log-db (and a job's keys for them), and the series
// command. Each throws Exit: status 2 for a URL, a driver or a series that cannot be used, 3 for
// a series whose database cannot be reached.

// The URL read; prefix goes in front of a refusal (a job's key).
database::ConnectionUri databaseUri(const QString& url, const QString& prefix);
// --serial-start: a whole number, 0 to the largest serial number.
production::SerialNumber serialStartOption(const QString& text);

// series list URL NAME, series release URL NAME NUMBER.
int runSeries(const Invocation& call);

} // namespace at89::cli
