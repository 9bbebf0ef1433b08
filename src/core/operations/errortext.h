#pragma once

#include <QString>

#include <exception>

namespace at89::operations {

// What an error that ended a command says to the user, in the current language: a lost line
// with its port, device and reason and what to do about it, or the error's own text.
QString errorText(const std::exception& error);

} // namespace at89::operations
