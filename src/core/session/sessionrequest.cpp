#include "sessionrequest.h"

QString SessionRequest::commandName() const
{
    return QLatin1String(operation ? operationLogName(*operation) : stepLogName(Step::Identify));
}
