#include "application.h"

#include <QMessageBox>

#include <cstdio>

namespace {
TApplication::ErrorReporter g_reporter;
TApplication::ErrorReporter g_warningReporter;
} // namespace

void InitResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    InitResources();
    setApplicationName(QStringLiteral("AT89C2051Programmer"));
    setOrganizationName(QStringLiteral("Zeq"));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return false;
}

void TApplication::ShowException(const std::exception& error)
{
    ShowException(QString::fromUtf8(error.what()));
}

namespace {

// A message box of the program, or the test's reporter for it; without an application object
// (an error during start-up) the message goes to standard error.
void showBox(const TApplication::ErrorReporter& reporter, QMessageBox::Icon icon, QWidget* parent,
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

void TApplication::ShowException(const QString& message)
{
    showBox(g_reporter, QMessageBox::Critical, nullptr, message);
}

void TApplication::SetErrorReporter(ErrorReporter reporter)
{
    g_reporter = std::move(reporter);
}

void TApplication::ShowWarning(const QString& message)
{
    showBox(g_warningReporter, QMessageBox::Warning, QApplication::activeWindow(), message);
}

void TApplication::SetWarningReporter(ErrorReporter reporter)
{
    g_warningReporter = std::move(reporter);
}
