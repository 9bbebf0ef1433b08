#pragma once

#include "commands.h"
#include "database/connectionuri.h"
#include "production/logsink.h"
#include "production/serialnumbers.h"
#include "production/serialsource.h"

#include <memory>

namespace at89::cli {

// The database behind --serial-db and --log-db (and a job's keys for them). Each throws Exit:
// status 2 for a URL, a driver or a series that cannot be used, 3 for a series whose database
// cannot be reached.

// The URL read; prefix goes in front of a refusal (a job's key).
database::ConnectionUri databaseUri(const QString& url, const QString& prefix);
// The series the files name, its numbers bytes long.
std::unique_ptr<production::SerialSource> openSeries(const SessionFiles& files, int bytes);
// The log the files name; a notice (the database is away, lines go to the spool) is printed.
std::unique_ptr<production::LogSink> openDatabaseLog(const SessionFiles& files);
// The numbers of the series the files name as they stand (a series not made yet: its first
// number), for a look before a run.
production::SerialNumbers seriesNumbers(const SessionFiles& files);
// The station's name in the database: --station, else the host name.
QString stationName(const QString& given);
// --station as given; an empty name is refused (status 2).
QString stationOption(const QCommandLineParser& parser);

// series list URL NAME, series release URL NAME NUMBER.
int runSeries(const Invocation& call);

} // namespace at89::cli
