#pragma once

#include "i18n/messages.h"

#include <QDialog>

namespace at89::gui {
class OperationHost;
} // namespace at89::gui
class QLabel;
class QPushButton;

namespace at89::gui {

// What the two operation dialogs share: modal, placed at each opening with the focus on RUN,
// closed by Cancel, the close box or Esc typed in any of their controls, and every way of closing
// runs onClose. Enter presses only a button that has the focus.
class RunDialog : public QDialog {
    Q_OBJECT

public:
    explicit RunDialog(OperationHost& host);

protected:
    // At each opening, before the dialog shows, it is placed beside the main window, at the
    // offset its layout gives.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

    // What both layouts need beyond the .ui: modal, the two labels' font (13 pixels high, black),
    // RUN and Cancel connected.
    void setUpControls(QLabel* description, QLabel* result, QPushButton* run, QPushButton* cancel);

    // At each opening: the caption (fixed and English in both languages), RUN and Cancel, the
    // description from the message table, and no result.
    void showOpening(const QString& caption, i18n::Message description);
    // The result label's text and its tooltip, which only a failed verify's report fills: no
    // result carries the tooltip of an earlier one.
    void setResultText(const QString& text, const QString& toolTip = QString());
    // RUN enabled after a run, with the focus back on it as at opening: disabling it for the
    // run moved the focus to Cancel, where Space would close the dialog.
    void readyToRunAgain();
    // A result shown, and RUN ready for the next run.
    void showResult(const QString& text, const QString& toolTip = QString());
    // Before a run that programs or verifies the image: whether it may go to the selected chip.
    // Data past the chip asks whether to go on with the part that fits; a file with no byte for
    // the chip gets the warning of a file without data. When not, nothing is sent, no result
    // shows and RUN stays enabled.
    bool imageMayGoToChip();

    OperationHost& m_host;

private:
    // RUN clicked (or pressed by the keyboard); an error it raises is shown.
    virtual void onRunClicked() = 0;
    // Run by every way of closing; an error it raises is shown and the dialog closes all the same.
    virtual void onClose() = 0;

    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_resultLabel = nullptr;
    QPushButton* m_runButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace at89::gui
