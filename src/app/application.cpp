/*
 * Runs the Qt application object so that an exception escaping any event handler is caught in
 * notify and reported instead of ending the program. Errors and warnings go through showBox, which
 * uses the sink a test has set if there is one, then standard error when no application object
 * exists yet, and otherwise a modal box. The two sinks are file-level state shared by every
 * caller.
 */
#include "application.h"

#include <QMessageBox>

#include <cstdio>

namespace {
Application::MessageSink g_reporter;
Application::MessageSink g_warningReporter;
} // namespace

void initResources()
{
    // The static local runs the lambda only on the first call, so later calls do not register the
    // resources again.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    initResources();
    setApplicationName(QStringLiteral("AT89C2051Programmer"));
    setOrganizationName(QStringLiteral("Zeq"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showError(error);
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    // This is reached only after an exception was caught and shown: the event counts as not
    // handled, and the event loop goes on.
    return false;
}

void Application::showError(const std::exception& error)
{
    showError(QString::fromUtf8(error.what()));
}

namespace {

// A message box of the program, or the test's reporter for it; without an application object
// (an error during start-up) the message goes to standard error.
void showBox(const Application::MessageSink& reporter, QMessageBox::Icon icon, QWidget* parent,
    const QString& message)
{
    if (reporter) {
        reporter(message);
        return;
    }
    if (!qApp) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    QMessageBox box(
        icon, QStringLiteral("AT89C2051  Programmer"), message, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void Application::showError(const QString& message)
{
    showBox(g_reporter, QMessageBox::Critical, nullptr, message);
}

void Application::setErrorReporter(MessageSink reporter)
{
    g_reporter = std::move(reporter);
}

void Application::showWarning(const QString& message)
{
    showBox(g_warningReporter, QMessageBox::Warning, QApplication::activeWindow(), message);
}

void Application::setWarningReporter(MessageSink reporter)
{
    g_warningReporter = std::move(reporter);
}
