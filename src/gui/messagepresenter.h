#pragma once

#include "operations/errortext.h"

#include <QString>

#include <exception>

namespace at89::gui {

// Where the windows' message boxes go. The program shows them (MessageBoxes); tests record them.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // The error box: an error the user must read; the handler that raised it was abandoned.
    virtual void showError(const QString& message) = 0;
    // The warning box of a load or read that went through only in part, over the active window.
    virtual void showWarning(const QString& message) = 0;
    // The box with the programmer's no-response warning, with its own caption and no owner
    // window. Returns when the user has dismissed it.
    virtual void showNoResponse(const QString& caption, const QString& text) = 0;
    // A question with Yes and No over the active window, No the default; true for Yes.
    virtual bool askYesNo(const QString& question) = 0;
};

// The no-response warning's text with its carriage returns shown as line breaks.
QString noResponseText();
// The warning beep and the no-response box.
void showNoResponseBox(MessagePresenter& messages);

// Runs an event handler. An error it raises is shown in the error box and abandons the handler
// right here, so the error never unwinds through the window system's own code (which is not
// written for it and would leak the event it was delivering).
template <class Body> void runHandler(MessagePresenter& messages, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        messages.showError(operations::errorText(error));
    }
}

// A slot for connect() that runs a member handler through runHandler.
template <class Window, class Owner, class Result>
auto handlerSlot(MessagePresenter& messages, Window* window, Result (Owner::*handler)())
{
    return [&messages, window, handler] { runHandler(messages, [&] { (window->*handler)(); }); };
}

} // namespace at89::gui
