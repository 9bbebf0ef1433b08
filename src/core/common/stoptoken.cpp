#include "stoptoken.h"

#include <QCoreApplication>

namespace at89::common {

QString StopToken::stoppedBy() const
{
    switch (m_signal) {
    case SIGTERM:
        return QCoreApplication::translate("session", "Interrupted by SIGTERM");
#ifdef SIGHUP
    case SIGHUP:
        return QCoreApplication::translate("session", "Interrupted by SIGHUP");
#endif
    default:
        return QCoreApplication::translate("session", "Interrupted");
    }
}

namespace {
// At namespace scope, so that it is constant-initialised: the signal handler may be the first
// to reach it.
StopToken g_processStop;
} // namespace

StopToken& processStop()
{
    return g_processStop;
}

} // namespace at89::common
