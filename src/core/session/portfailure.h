#pragma once

#include "operations/resulttext.h"
#include "session/runstatus.h"

#include <QString>
#include <QStringList>

namespace at89::session {

// Ends a port's run, or the session before any chip is touched, with a status and one line
// that says why, and the result in a few words when it is more than that line.
struct PortFailure {
    int status;
    QString message;
    operations::ResultText result = {};
    QStringList further = {}; // more that went wrong on the way out, a line each
};

} // namespace at89::session
