#include "link/linelost.h"

#include "i18n/messages.h"

using at89::common::AppError;
using at89::i18n::Message;
using at89::i18n::messageText;

namespace at89::link {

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

} // namespace at89::link
