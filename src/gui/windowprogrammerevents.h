#pragma once

#include "link/programmerevents.h"

namespace at89::gui {

class MainWindow;

// The main window's side of the programmer commands: their progress on its bar, the port's
// status in its label, the no-response warning box, and its captions after an identification.
class WindowProgrammerEvents : public link::ProgrammerEvents {
public:
    explicit WindowProgrammerEvents(MainWindow& window)
        : m_window(window)
    {
    }

    void progress(int maximum, int position) override;
    void progressMaximum(int maximum) override;
    void portStatus(link::PortStatus status) override;
    void openFailed(const link::PortOpenFailure& failure) override;
    void noAnswer() override;
    void identified() override;

private:
    MainWindow& m_window;
};

} // namespace at89::gui
