#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "database/connectionuri.h"
#include "report/batchfilter.h"
#include "report/batchrecord.h"

#include <QList>

#include <optional>

namespace at89::render {

// Where a record's lines come from: CSV logs, or the shared log of a database.
struct BatchSources {
    QList<common::NativePath> logs;
    std::optional<database::ConnectionUri> database;
};

// Why the lines could not be gathered; unreachable: the database did not answer.
struct GatherFailure {
    QString message;
    bool unreachable = false;
};

// The record of the lines the filter takes, read from the sources.
common::Result<report::BatchRecord, GatherFailure> gatherBatchRecord(
    const BatchSources& sources, const report::BatchFilter& filter);

} // namespace at89::render
