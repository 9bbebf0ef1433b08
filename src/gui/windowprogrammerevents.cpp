/*
 * Passes each ProgrammerEvents callback straight on to the MainWindow held by reference, one
 * window call per event. Only the port status is converted first, from a PortStatus value into its
 * message text through portStatusMessage.
 */
#include "windowprogrammerevents.h"

#include "mainwindow.h"
#include "operations/portstatusmessage.h"

using at89::link::PortOpenFailure;
using at89::link::PortStatus;
using at89::operations::portStatusMessage;

namespace at89::gui {

void WindowProgrammerEvents::progress(int maximum, int position)
{
    m_window.setProgress(maximum, position);
}

void WindowProgrammerEvents::progressMaximum(int maximum)
{
    m_window.setProgressMaximum(maximum);
}

void WindowProgrammerEvents::portStatus(PortStatus status)
{
    m_window.showPortStatus(portStatusMessage(status));
}

void WindowProgrammerEvents::openFailed(const PortOpenFailure& failure)
{
    m_window.showOpenFailure(failure);
}

void WindowProgrammerEvents::noAnswer()
{
    m_window.showNoResponseWarning();
}

void WindowProgrammerEvents::identified()
{
    m_window.refreshCaptions();
}

} // namespace at89::gui
