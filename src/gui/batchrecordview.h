#pragma once

#include "job/job.h"
#include "services.h"

#include <QString>

namespace at89::gui {

// The Report... button's caption.
QString batchRecordButtonText();

// Writes the batch record of a job's log (its lines of that job: the log may be shared) as an
// HTML page in the program's cache folder and hands it to the desktop's viewer
// (services.openDocument). jobPath: the job file, from whose folder the log is found; empty for
// a job not saved yet (then every line counts). What went wrong is shown in the error box.
// Returns the page written, empty when none was.
QString showBatchRecord(const Services& services, const job::Job& job, const QString& jobPath);

} // namespace at89::gui
