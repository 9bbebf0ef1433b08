#pragma once

#include "messagepresenter.h"

#include <QApplication>

#include <memory>

namespace at89::gui {

// The application object. An error that escapes an event handler (one that no handler of the
// windows caught) is shown in its error box; the handler is abandoned and the program goes on.
class Application : public QApplication {
    Q_OBJECT

public:
    // Without a presenter the program's own message boxes show the errors.
    Application(int& argc, char** argv, std::shared_ptr<MessagePresenter> messages = {});

    bool notify(QObject* receiver, QEvent* event) override;

    // The presenter of the message boxes, for the windows.
    const std::shared_ptr<MessagePresenter>& messages() const { return m_messages; }

private:
    std::shared_ptr<MessagePresenter> m_messages;
};

// Makes the pictures compiled into the windows library available; safe to call twice.
void initResources();

} // namespace at89::gui
