#pragma once

#include <QDialog>

// What the two operation dialogs share: modal, activated at each opening, closed by Cancel, the
// close box or Esc typed in any of their controls, and every way of closing runs FormClose.
// Enter presses only a button that has the focus.
class OperationDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    // Shows the dialog modally; returns when it closes.
    void ShowModal();

    // Handlers shared by both dialogs.
    void Button2Click();
    void FormKeyPress(int key);

    virtual void FormActivate() = 0;
    virtual void FormClose() = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
};
