#pragma once

#include "common/result.h"
#include "production/logrecord.h"

#include <QString>

namespace at89::production {

// Where a session's log lines go: a CSV file of one bench, or a database shared by several.
// Shared by the ports of a run (threads: share one object).
class LogSink {
public:
    virtual ~LogSink() = default;
    // Stores the record's line. Fails with why it was not stored; notice (when given) gets a
    // sentence for standard error when the line was kept elsewhere for now.
    virtual common::Status write(const LogRecord& record, QString* notice) = 0;
};

} // namespace at89::production
