#pragma once

#include "messagepresenter.h"

#include <QString>

namespace at89::gui {

// The program's own message boxes. Without an application object (an error during start-up) a
// message goes to standard error.
class MessageBoxes : public MessagePresenter {
public:
    void showError(const QString& message) override;
    void showWarning(const QString& message) override;
    void showNoResponse(const QString& caption, const QString& text) override;
    bool askYesNo(const QString& question) override;
};

} // namespace at89::gui
