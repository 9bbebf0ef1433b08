#pragma once

#include <stdexcept>

namespace at89::common {

// An error raised for the user to see: the windows show it in the application's error box and
// abandon the handler that raised it; the command-line tool prints it.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace at89::common
