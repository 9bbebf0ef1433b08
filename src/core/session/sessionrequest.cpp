/*
 * Names the command for the log: a job's run is "job" whatever its operation, and a request with
 * no operation is logged as identify.
 */
#include "sessionrequest.h"

using at89::operations::operationLogName;
using at89::operations::Step;
using at89::operations::stepLogName;

namespace at89::session {

QString SessionRequest::commandName() const
{
    if (!job.isEmpty())
        return QStringLiteral("job");
    return QLatin1String(operation ? operationLogName(*operation) : stepLogName(Step::Identify));
}

} // namespace at89::session
