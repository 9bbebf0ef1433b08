#pragma once

#include <QDialog>

class OperationHost;
class QLabel;
class QPushButton;

// What the two operation dialogs share: modal, placed at each opening, closed by Cancel, the
// close box or Esc typed in any of their controls, and every way of closing runs onClose.
// Enter presses only a button that has the focus.
class RunDialog : public QDialog {
    Q_OBJECT

public:
    explicit RunDialog(OperationHost& host);

    // Run at each opening, before the dialog shows: its place beside the main window and RUN.
    virtual void placeAndEnable() = 0;
    // RUN clicked (or pressed by the keyboard); an error it raises is shown.
    virtual void onRunClicked() = 0;
    // Run by every way of closing; an error it raises is shown and the dialog closes all the same.
    virtual void onClose() = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

    // What both layouts need beyond the .ui: a fixed size, modal, the two labels' font (13
    // pixels high, black), RUN and Cancel connected.
    void setUpControls(
        QSize size, QLabel* description, QLabel* result, QPushButton* run, QPushButton* cancel);

    OperationHost& m_host;
};
