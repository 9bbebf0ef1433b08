/*
 * LineLost keeps port, device and reason apart and builds its message as "port (device): reason":
 * port COM3, device dev and reason gone give "COM3 (dev): gone".
 */
#include "link/linelost.h"

using at89::common::AppError;

namespace at89::link {

LineLost::LineLost(const QString& port, const QString& device, const QString& reason)
    : AppError(QStringLiteral("%1 (%2): %3").arg(port, device, reason).toStdString())
    , m_port(port)
    , m_device(device)
    , m_reason(reason)
{
}

NoChipSelected::NoChipSelected()
    : AppError("no chip selected")
{
}

} // namespace at89::link
