#include "operationdialog.h"

#include "application.h"

#include <QKeyEvent>
#include <QPushButton>

void OperationDialog::ShowModal()
{
    exec();
}

void OperationDialog::Button2Click()
{
    close();
}

void OperationDialog::FormKeyPress(int key)
{
    if (key == Qt::Key_Escape)
        close();
}

void OperationDialog::showEvent(QShowEvent* event)
{
    // Activated at each opening only: closing a message box hands the focus back to the dialog
    // without counting as a new activation, and a dialog the user moved stays where it is.
    FormActivate();
    QDialog::showEvent(event);
}

void OperationDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys the buttons and boxes leave alone reach the dialog; Esc closes it from any control.
    if (event->key() == Qt::Key_Escape) {
        FormKeyPress(event->key());
        event->accept();
        return;
    }
    // Enter presses the button that has the focus and nothing else. The layouts make neither
    // button a default button, which Enter on a check box would press (RUN, that is).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button && button->isVisible() && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OperationDialog::done(int result)
{
    // Cancel, Esc and the close box all end here. The dialog closes even when FormClose fails
    // (the settings cannot be written, say); the error is shown.
    RunHandler([this] { FormClose(); });
    QDialog::done(result);
}
