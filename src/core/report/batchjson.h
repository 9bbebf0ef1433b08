#pragma once

#include "batchrecord.h"

#include <QJsonObject>

namespace at89::report {

// The record's figures for scripts: passed, failed, stopped, yield (0 to 1, null without
// chips), by_cause, by_station, by_port, by_hour, cycle_times, firmware (each digest with its
// count), firmware_mixed, jobs, chips, first, last, serial_ranges, serial_gaps,
// unreadable_lines (their numbers) with unreadable (each with its log), sources, lines.
QJsonObject batchJson(const BatchRecord& record);

} // namespace at89::report
