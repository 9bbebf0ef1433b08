#include "link/linelost.h"

#include "i18n/messages.h"

namespace {
std::string lineLostText(const QString& port, const QString& device, const QString& reason)
{
    return messageText(Message::PortStoppedWorking).arg(port, device, reason).toStdString();
}
} // namespace

LineLost::LineLost(const QString& port, const QString& device, const QString& reason)
    : AppError(lineLostText(port, device, reason))
    , m_port(port)
    , m_device(device)
    , m_reason(reason)
{
}
