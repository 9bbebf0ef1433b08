/*
 * Names steps and operations from two tables indexed by enum value, each row holding a shown name
 * and a log name. Step names are translated when they are looked up. Button names come from the
 * message table instead.
 */
#include "steps.h"

#include "i18n/messages.h"

#include <QCoreApplication>

#include <iterator>

namespace at89::operations {

namespace {

// One row per enum value: shown is the source text for display, and logged is the fixed token used
// in logs.
struct Names {
    const char* shown;
    const char* logged;
};

// In the order of the enums.
// The shown names are translated when shown.
constexpr Names kStepNames[] = {
    { QT_TRANSLATE_NOOP("operations", "Identify"), "identify" },
    { QT_TRANSLATE_NOOP("operations", "Erase"), "erase" },
    { QT_TRANSLATE_NOOP("operations", "Check blank"), "blank-check" },
    { QT_TRANSLATE_NOOP("operations", "Programming"), "program" },
    { QT_TRANSLATE_NOOP("operations", "Read"), "read" },
    { QT_TRANSLATE_NOOP("operations", "Verify"), "verify" },
    { QT_TRANSLATE_NOOP("operations", "Lock bits"), "lock" },
};
// A step added to the enum without a row here fails to compile, which keeps the index lookups in
// range.
static_assert(std::size(kStepNames) == std::size_t(Step::Lock) + 1);

constexpr Names kOperationNames[] = {
    { "Erase", "erase" },
    { "CheckBlank", "blank-check" },
    { "Programming", "program" },
    { "Read", "read" },
    { "Verify", "verify" },
    { "Write Lock Bit", "lock" },
    { "Auto Programming", "auto" },
};
// The operation table must have as many rows as kOperations has entries.
static_assert(std::size(kOperationNames) == std::size(kOperations));

} // namespace

QString stepDisplayName(Step step)
{
    // The shown name was only marked for translation; it is translated here, in the same
    // "operations" context it was marked in.
    return QCoreApplication::translate("operations", kStepNames[std::size_t(step)].shown);
}

QString stepButtonName(Step step)
{
    using i18n::Message;
    using i18n::messageText;
    // Button labels come from the message table and are trimmed of the blanks an entry may carry,
    // except the identify entry, which is used as it stands.
    switch (step) {
    case Step::Identify:
        return messageText(Message::StepIdentify);
    case Step::Erase:
        return messageText(Message::Erase).trimmed();
    case Step::BlankCheck:
        return messageText(Message::CheckBlank).trimmed();
    case Step::Program:
        return messageText(Message::Programming).trimmed();
    case Step::Read:
        return messageText(Message::ReadFlash).trimmed();
    case Step::Verify:
        return messageText(Message::Verify).trimmed();
    case Step::Lock:
        return messageText(Message::WriteLockBit).trimmed();
    }
    // This is reached only for a value outside the enumerators, and gives an empty name.
    return {};
}

const char* stepLogName(Step step)
{
    return kStepNames[std::size_t(step)].logged;
}

const char* operationCaption(Operation operation)
{
    return kOperationNames[std::size_t(operation)].shown;
}

const char* operationLogName(Operation operation)
{
    return kOperationNames[std::size_t(operation)].logged;
}

} // namespace at89::operations
