#pragma once

#include "commands.h"

#include <QStringList>

namespace at89::cli {

// report LOG.csv..., or report --log-db URL: the batch record of production logs, as an HTML
// page (--html FILE), a PDF (--pdf FILE) and figures for scripts (--json), the lines chosen by
// --job-file, --station, --since and --until.
int runReport(const Invocation& call);

// Whether the arguments ask for the report, which draws its charts with Qt Widgets and so
// needs an application object of theirs (on the offscreen platform).
bool reportAsked(const QStringList& arguments);

} // namespace at89::cli
