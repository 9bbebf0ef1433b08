#pragma once

#include "ports/portfacts.h"

#include <QString>

namespace at89::ports {

// Where the facts come from: the system, or a record made up for a test.
class PortFactsSource {
public:
    virtual ~PortFactsSource() = default;
    // The facts about device (a stored name: a path or a link), gathered right after Qt failed
    // to open it.
    virtual PortFacts gather(const QString& device) const = 0;
};

} // namespace at89::ports
