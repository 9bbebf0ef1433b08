#pragma once

#include "link/portopenfailure.h"

namespace at89::link {

// The state of the port as the programmer commands find it.
enum class PortStatus {
    Connected, // the port opened
    CannotOpen, // it did not (openFailed follows when a line was there to open)
    Lost, // the line stopped working in the middle of a command
    NoAnswer, // no programmer answered the latest identification
};

// What the programmer commands report as they run: their progress and what they find of the
// port and the box. Whoever drives the commands words and shows it (a window, a terminal).
class ProgrammerEvents {
public:
    virtual ~ProgrammerEvents() = default;
    // Maximum and position of the command's progress.
    virtual void progress(int maximum, int position) = 0;
    // The maximum alone; the position stays (a programming run sets it before each packet).
    virtual void progressMaximum(int maximum) { (void)maximum; }
    virtual void portStatus(PortStatus status) = 0;
    // Follows portStatus(PortStatus::CannotOpen) when a line was there to open, so that the
    // reason can be looked for.
    virtual void openFailed(const PortOpenFailure& failure) { (void)failure; }
    // A command found no programmer, after portStatus(PortStatus::NoAnswer). Returns when
    // whoever was told is done with it (a window's warning box was dismissed).
    virtual void noAnswer() = 0;
    // An identification has ended, whatever it found.
    virtual void identified() { }
};

} // namespace at89::link
