/*
 * Sets up the application object. Resources are registered once, the names used for settings are
 * set, and an exception that escapes event delivery becomes an error message instead of ending the
 * program.
 */
#include "application.h"

#include "messageboxes.h"
#include "operations/errortext.h"

// Q_INIT_RESOURCE names the resources' initializer in the namespace it stands in: the global one.
static void initResourcesOnce()
{
    // The function-local static runs the initializer only on the first call.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

namespace at89::gui {

void initResources()
{
    initResourcesOnce();
}

Application::Application(int& argc, char** argv, std::shared_ptr<MessagePresenter> messages)
    : QApplication(argc, argv)
    , m_messages(messages ? std::move(messages) : std::make_shared<MessageBoxes>())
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
        m_messages->showError(operations::errorText(error));
    } catch (...) {
        m_messages->showError(tr("Unknown error"));
    }
    return false;
}

} // namespace at89::gui
