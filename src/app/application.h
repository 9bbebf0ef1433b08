#pragma once

#include "common/apperror.h"

#include <QApplication>
#include <QString>
#include <functional>

// The application object. An error that escapes an event handler is shown in the standard
// error box; the handler is abandoned and the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error in the standard error box (or hands it to the reporter set below).
    static void showError(const std::exception& error);
    static void showError(const QString& message);

    // Tests catch the error box's text here instead of showing a modal box.
    using MessageSink = std::function<void(const QString&)>;
    static void setErrorReporter(MessageSink reporter);

    // A warning box the user must read before going on; tests catch its text likewise.
    static void showWarning(const QString& message);
    static void setWarningReporter(MessageSink reporter);
};

// Runs an event handler. An error it raises is shown in the error box and abandons the handler
// right here, so the error never unwinds through the window system's own code (which is not
// written for it and would leak the event it was delivering).
template <class Body> void runHandler(Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        Application::showError(error);
    }
}

// A slot for connect() that runs a member handler through runHandler.
template <class Window, class Owner, class Result>
auto handlerSlot(Window* window, Result (Owner::*handler)())
{
    return [window, handler] { runHandler([&] { (window->*handler)(); }); };
}

// Makes the pictures compiled into the windows library available; safe to call twice.
void initResources();
