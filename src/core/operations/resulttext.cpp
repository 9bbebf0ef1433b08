/*
 * Turns result messages into stable keys for scripts and into display text. The text comes from a
 * message table entry with its placeholders filled in order, or else from the caller's own words,
 * translated when they are fixed words.
 */
#include "resulttext.h"

using at89::i18n::Message;
using at89::i18n::messageEntry;

namespace at89::operations {

namespace {
// Each argument fills the lowest-numbered marker still left, so the arguments "3" and "8" turn "%1
// of %2" into "3 of 8".
QString filledIn(QString entry, const QStringList& arguments)
{
    for (const QString& argument : arguments)
        entry = entry.arg(argument);
    return entry;
}
} // namespace

const char* resultKey(Message message)
{
    switch (message) {
    case Message::EraseSuccess:
    case Message::CheckBlankOk:
    case Message::ProgrammingSuccess:
    case Message::ReadSuccess:
    case Message::WriteLockBitSuccess:
    case Message::AutoProgrammingSuccess:
    case Message::VerifySuccess:
        return ResultKey::kSuccess;
    case Message::CheckBlankFailed:
        return "not-blank";
    case Message::VerifyFailed:
    case Message::VerifyShort:
        return "verify-failed";
    case Message::ReadShort:
    case Message::ReadNothing:
        return "read-short";
    case Message::ProgrammingFailed:
        return "programming-failed";
    case Message::DeviceNoResponse:
        return "no-answer";
    case Message::PortLost:
    case Message::PortStoppedWorking:
        return "line-lost";
    case Message::PortCannotOpen:
        return "port-cannot-open";
    // Every message not listed above maps to the generic error key.
    default:
        return ResultKey::kError;
    }
}

QString ResultText::text(int language) const
{
    if (!message)
        return source ? i18n::translated(language, "session", source) : words;
    return filledIn(messageEntry(*message, language), arguments);
}

// This works like text(), except that the entry is trimmed before the arguments go in, so blanks
// inside the arguments themselves stay.
QString ResultText::in(int language) const
{
    if (!message)
        return source ? i18n::translated(language, "session", source) : words;
    return filledIn(messageEntry(*message, language).trimmed(), arguments);
}

} // namespace at89::operations
