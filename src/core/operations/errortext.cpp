#include "errortext.h"

#include "i18n/messages.h"
#include "link/linelost.h"

using at89::i18n::kLanguageEnglish;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::link::LineLost;
using at89::link::NoChipSelected;

namespace at89::operations {

QString errorText(const std::exception& error)
{
    if (const auto* lost = dynamic_cast<const LineLost*>(&error))
        return messageText(Message::PortStoppedWorking)
            .arg(lost->port(), lost->device(), lost->reason());
    // In English whatever the language, as the other errors the core raises.
    if (dynamic_cast<const NoChipSelected*>(&error))
        return messageText(Message::NoChipSelected, kLanguageEnglish);
    return QString::fromUtf8(error.what());
}

} // namespace at89::operations
