#pragma once

#include "operationhost.h"
#include "rundialog.h"

namespace Ui {
class OperationDialog;
}

namespace at89::gui {

// The operation dialog: confirms and runs Erase, Check Blank, Programming, Read and Verify and
// shows the result. A programming run goes on the host's paced run, one packet a tick.
class OperationDialog : public RunDialog {
    Q_OBJECT

public:
    explicit OperationDialog(OperationHost& host);
    ~OperationDialog() override;

    // Sets the captions for the operation (Erase, CheckBlank, Programming, Read or Verify) and
    // shows the dialog modally; returns when it closes.
    void open(operations::Operation operation);
    operations::Operation operation() const { return m_operation; }

    // The end of a programming run, this dialog's own or the automatic sequence's (then shown
    // while the dialog is hidden): the result, and RUN ready again.
    void showProgrammingFinished();
    void showProgrammingFailed();

private:
    // Runs the operation on the programmer and shows its result.
    void onRunClicked() override;
    void onClose() override;
    void perform(operations::Operation operation);
    // RUN disabled and no result while a command runs; the result and RUN again after it.
    void showBusy();

    Ui::OperationDialog* m_ui;
    operations::Operation m_operation = operations::Operation::Erase;
};

} // namespace at89::gui
