#pragma once

#include "operations/resulttext.h"

#include <QString>
#include <QStringList>

namespace at89::session {

// How a port's run, or the whole session, ended; the tool gives them as its exit statuses, a
// stopped run 128 + the signal (StopToken::stoppedStatus()).
enum RunStatus { kRunSucceeded = 0, kRunFailed = 1, kRunFileProblem = 2, kRunNoAnswer = 3 };

// Ends a port's run, or the session before any chip is touched, with a status and one line
// that says why, and the result in a few words when it is more than that line.
struct PortFailure {
    int status;
    QString message;
    operations::ResultText result = {};
    QStringList further = {}; // more that went wrong on the way out, a line each
};

} // namespace at89::session
