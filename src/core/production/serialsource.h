#pragma once

#include "common/result.h"
#include "serialnumbers.h"

#include <QString>

#include <functional>

namespace at89::production {

// A number asked of a serial-number source.
struct SerialTaken {
    enum Outcome {
        Ok, // number is the chip's
        TooLarge, // number would have been next, but is above the largest asked for
        Failed, // error says why
        Interrupted, // stopped asked for it while the source was awaited; error says so
        Unreachable, // the source could not be reached; error says why
    };
    Outcome outcome = Failed;
    SerialNumber number = 0;
    QString error;
    bool ok() const { return outcome == Ok; }
};

// Where a session's serial numbers come from: a file of one bench, or a series shared by
// several. Shared by the ports of a run (threads: share one object).
class SerialSource {
public:
    virtual ~SerialSource() = default;
    // Hands out the smallest number given back, or else the next new one. A number above
    // largest is not handed out (TooLarge). stopped (when given) is asked while it waits.
    virtual SerialTaken take(SerialNumber largest, const std::function<bool()>& stopped) = 0;
    // Returns a number take() handed out, for a chip that did not succeed.
    virtual common::Status giveBack(SerialNumber number) = 0;
    // The number's chip succeeded: a source that keeps a record of each number notes it.
    virtual common::Status markUsed(SerialNumber number)
    {
        (void)number;
        return {};
    }
    // What take() waits for, to end "the command stopped while waiting for ...".
    virtual QString awaited() const = 0;
};

} // namespace at89::production
