#pragma once

#include "services.h"

#include <QString>

namespace at89::gui {

// The Report... button's caption.
QString batchRecordButtonText();

// Writes the batch record of a job's log (its lines of that job: the log may be shared) as an
// HTML page in the program's cache folder and hands it to the desktop's viewer
// (services.openDocument). log: the log's file as the job resolves it, or a database URL;
// jobPath: the job file, empty for a job not saved yet (then every line counts). What went
// wrong is shown in the error box. Returns the page written, empty when none was.
QString showBatchRecord(const Services& services, const QString& log, const QString& jobPath);

} // namespace at89::gui
