#pragma once

#include "common/apperror.h"

#include <QApplication>
#include <QString>
#include <functional>

// The application object. An error that escapes an event handler is shown in the standard
// error box; the handler is abandoned and the program goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an error in the standard error box (or hands it to the reporter set below).
    static void ShowException(const std::exception& error);
    static void ShowException(const QString& message);

    // Tests catch the error box's text here instead of showing a modal box.
    using ErrorReporter = std::function<void(const QString&)>;
    static void SetErrorReporter(ErrorReporter reporter);

    // A warning box the user must read before going on; tests catch its text likewise.
    static void ShowWarning(const QString& message);
    static void SetWarningReporter(ErrorReporter reporter);
};

// Runs an event handler. An error it raises is shown in the error box and abandons the handler
// right here, so the error never unwinds through the window system's own code (which is not
// written for it and would leak the event it was delivering).
template <class Body> void RunHandler(Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

// A slot for connect() that runs a member handler through RunHandler.
template <class Window, class Owner, class Result>
auto Handler(Window* window, Result (Owner::*handler)())
{
    return [window, handler] { RunHandler([&] { (window->*handler)(); }); };
}

// Makes the pictures compiled into the windows library available; safe to call twice.
void InitResources();
