/*
 * Builds one batch record by feeding a single BatchTally, first from the database log if one is
 * given, then from each CSV log in list order, and returns the tally's finished record. The first
 * source that fails stops the gather. Only a database error of kind Unreachable sets
 * GatherFailure's unreachable flag.
 */
#include "batchsources.h"

#include "database/connection.h"
#include "database/databasereport.h"
#include "report/batchtally.h"
#include "report/csvlogreader.h"

using at89::common::failure;
using at89::report::BatchRecord;

namespace at89::render {

common::Result<BatchRecord, GatherFailure> gatherBatchRecord(
    const BatchSources& sources, const report::BatchFilter& filter)
{
    report::BatchTally tally;
    if (sources.database) {
        if (const common::Status driver = database::requireDriver(); !driver)
            return failure(GatherFailure { driver.error(), false });
        database::Connection connection(*sources.database);
        // The database is registered as a source, by its shown URI, before any of its lines are
        // counted.
        tally.addSource(connection.uri().shown());
        const auto counted = database::tallyDatabaseLog(connection, filter, tally);
        if (!counted)
            return failure(GatherFailure { counted.error().message,
                counted.error().kind == database::DatabaseError::Unreachable });
    }
    for (const common::NativePath& log : sources.logs)
        if (const common::Status read = report::readCsvLog(log, filter, tally); !read)
            return failure(GatherFailure { read.error(), false });
    return tally.finish();
}

} // namespace at89::render
