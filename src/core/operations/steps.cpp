#include "steps.h"

#include <iterator>

namespace at89::operations {

namespace {

struct Names {
    const char* shown;
    const char* logged;
};

// In the order of the enums.
constexpr Names kStepNames[] = {
    { "Identify", "identify" },
    { "Erase", "erase" },
    { "Check blank", "blank-check" },
    { "Programming", "program" },
    { "Read", "read" },
    { "Verify", "verify" },
    { "Lock bits", "lock" },
};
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
static_assert(std::size(kOperationNames) == std::size(kOperations));

} // namespace

const char* stepDisplayName(Step step)
{
    return kStepNames[std::size_t(step)].shown;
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
