/*
 * Maps each port status to the message its label shows. NoAnswer, and any value outside the listed
 * cases, falls through to DeviceNoResponse.
 */
#include "portstatusmessage.h"

using at89::i18n::Message;
using at89::link::PortStatus;

namespace at89::operations {

Message portStatusMessage(PortStatus status)
{
    switch (status) {
    case PortStatus::Connected:
        return Message::PortConnected;
    case PortStatus::CannotOpen:
        return Message::PortCannotOpen;
    case PortStatus::Lost:
        return Message::PortLost;
    case PortStatus::NoAnswer:
        break;
    }
    return Message::DeviceNoResponse;
}

} // namespace at89::operations
