#pragma once

#include "batchfilter.h"
#include "batchtally.h"
#include "common/nativepath.h"
#include "common/result.h"

namespace at89::report {

// Reads a CSV production log into the tally as a stream, a megabyte at a time, whatever its
// size. The columns are found by the header's names, so a log begun by an earlier version (fewer
// columns) reads as well; a line without a result key gets the cause its status and result
// tell. A line that is no log line (a field count other than the header's, a time, status or
// number that does not read) is named in the tally and skipped. Fails, having counted nothing of
// it, for a file that cannot be opened or does not begin with a log's header; a read that fails
// later fails too, with what was read counted.
common::Status readCsvLog(
    const common::NativePath& path, const BatchFilter& filter, BatchTally& tally);

// A time as the log writes it (2026-12-13T05:22:56.081Z), or any ISO 8601 time with an offset:
// UTC milliseconds since the epoch, none for another text.
std::optional<qint64> parseLogTime(QByteArrayView text);

} // namespace at89::report
