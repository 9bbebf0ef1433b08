#pragma once

#include "connection.h"
#include "report/batchfilter.h"
#include "report/batchtally.h"

namespace at89::database {

// Counts the rows of the shared log that the filter takes into the tally (the station is the
// row's station). The database does the counting (GROUP BY): what comes back is a row a group,
// never a row a chip, however long the log. The serial numbers come back as runs without gaps;
// a gap's numbers are told given back (a chip that did not pass had them) or reserved (the
// series still holds them reserved). Fails as Missing for a database without the log's table.
DbResult<void> tallyDatabaseLog(
    Connection& connection, const report::BatchFilter& filter, report::BatchTally& tally);

} // namespace at89::database
