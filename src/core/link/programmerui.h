#pragma once

#include "i18n/messages.h"
#include "link/portopenfailure.h"

namespace at89::link {

// What the programmer commands show in the windows (or in a terminal).
class ProgrammerUi {
public:
    virtual ~ProgrammerUi() = default;
    // Maximum and position of the main window's progress bar.
    virtual void setProgress(int maximum, int position) = 0;
    // The maximum alone; the position stays (a programming run sets it before each packet).
    virtual void setProgressMaximum(int maximum) { (void)maximum; }
    // The message, in the current language, into the port status label.
    virtual void showPortStatus(i18n::Message message) = 0;
    // Follows showPortStatus(Message::PortCannotOpen) when a line was there to open, so that the
    // reason can be looked for and shown.
    virtual void showOpenFailure(const PortOpenFailure& failure) { (void)failure; }
    // Warning beep and the warning box "Warning" with the Chinese no-response text; returns when
    // the user has dismissed it.
    virtual void showNoResponseWarning() = 0;
    // The main window's captions in the current language (end of every identification).
    virtual void refreshCaptions() = 0;
};

} // namespace at89::link
