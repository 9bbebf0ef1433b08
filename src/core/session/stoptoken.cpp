/*
 * Turns the signal that tripped a token into a translated sentence for the user. SIGINT and every
 * other value read plain "Interrupted".
 */
#include "stoptoken.h"

#include <QCoreApplication>

namespace at89::session {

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

} // namespace at89::session
