/*
 * Shows the program's message boxes: errors with no parent, warnings over the active window, a
 * no-response warning with a caller-given caption, and a yes/no question. Errors, warnings and the
 * question each need a QApplication; without one, errors and warnings go to standard error
 * instead, and the question answers No.
 */
#include "messageboxes.h"

#include "i18n/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

using at89::i18n::Message;
using at89::i18n::messageText;

namespace at89::gui {

namespace {

void showBox(QMessageBox::Icon icon, QWidget* parent, const QString& message)
{
    // Before the QApplication exists, or after it is gone, no box can be made, so the text is
    // printed instead.
    if (!qApp) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    QMessageBox box(
        icon, QStringLiteral("AT89C2051  Programmer"), message, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void MessageBoxes::showError(const QString& message)
{
    showBox(QMessageBox::Critical, nullptr, message);
}

void MessageBoxes::showWarning(const QString& message)
{
    showBox(QMessageBox::Warning, QApplication::activeWindow(), message);
}

void MessageBoxes::showNoResponse(const QString& caption, const QString& text)
{
    QMessageBox::warning(nullptr, caption, text, QMessageBox::Ok);
}

bool MessageBoxes::askYesNo(const QString& question)
{
    // With no application the question counts as answered No.
    if (!qApp)
        return false;
    QMessageBox box(QMessageBox::Question, QStringLiteral("AT89C2051  Programmer"), question,
        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // The buttons follow the language, as the rest of the windows do.
    box.button(QMessageBox::Yes)->setText(messageText(Message::Yes));
    box.button(QMessageBox::No)->setText(messageText(Message::No));
    // Enter and Escape both choose No, so only a click on Yes returns true.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace at89::gui
