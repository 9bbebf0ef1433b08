#include "rundialog.h"

#include "i18n/filetexts.h"
#include "i18n/messages.h"
#include "image/imagefit.h"
#include "link/programmer.h"
#include "messagepresenter.h"
#include "operationhost.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using at89::i18n::Message;
using at89::i18n::messageText;
using at89::i18n::noDataRecordsText;
using at89::image::ChipInfo;
using at89::image::dataPastChipQuestion;
using at89::image::ImageFit;
using at89::image::imageFit;
using at89::image::ImageSource;

namespace at89::gui {

RunDialog::RunDialog(OperationHost& host)
    : m_host(host)
{
}

void RunDialog::setUpControls(
    QLabel* description, QLabel* result, QPushButton* run, QPushButton* cancel)
{
    setModal(true);
    m_descriptionLabel = description;
    m_resultLabel = result;
    m_runButton = run;
    m_cancelButton = cancel;
    for (QLabel* label : { description, result }) {
        QFont font = label->font();
        font.setFamily(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(13);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    connect(run, &QPushButton::clicked, this,
        handlerSlot(m_host.messages(), this, &RunDialog::onRunClicked));
    connect(cancel, &QPushButton::clicked, this, &RunDialog::close);
}

void RunDialog::showEvent(QShowEvent* event)
{
    // Activated at each opening only: closing a message box hands the focus back to the dialog
    // without counting as a new activation, and a dialog the user moved stays where it is.
    move(m_host.mainWindowPosition() + property("offsetFromMainWindow").toPoint());
    QDialog::showEvent(event);
    // Each opening starts on RUN, first in the tab order. Left to itself Qt takes the first
    // control it made, or whatever had the focus when the dialog last closed: Cancel after a
    // run that disabled RUN, where a Return meant for RUN would close the dialog.
    m_runButton->setFocus(Qt::ActiveWindowFocusReason);
}

void RunDialog::keyPressEvent(QKeyEvent* event)
{
    // Keys the buttons and boxes leave alone reach the dialog; Esc closes it from any control.
    if (event->key() == Qt::Key_Escape) {
        close();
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

void RunDialog::done(int result)
{
    // Cancel, Esc and the close box all end here. The dialog closes even when onClose fails
    // (the settings cannot be written, say); the error is shown.
    runHandler(m_host.messages(), [this] { onClose(); });
    QDialog::done(result);
}

void RunDialog::showOpening(const QString& caption, Message description)
{
    setWindowTitle(caption);
    m_runButton->setText(messageText(Message::Run));
    m_cancelButton->setText(messageText(Message::Cancel));
    m_descriptionLabel->setText(messageText(description));
    m_resultLabel->hide();
}

void RunDialog::setResultText(const QString& text, const QString& toolTip)
{
    m_resultLabel->setText(text);
    m_resultLabel->setToolTip(toolTip);
}

void RunDialog::showResult(const QString& text, const QString& toolTip)
{
    setResultText(text, toolTip);
    m_resultLabel->show();
    readyToRunAgain();
}

void RunDialog::readyToRunAgain()
{
    m_runButton->setEnabled(true);
    m_runButton->setFocus(Qt::OtherFocusReason);
}

bool RunDialog::imageMayGoToChip()
{
    const ImageSource* source = m_host.imageSource();
    const ChipInfo* chip = m_host.selectedChip();
    if (!source || !chip)
        return true;
    bool go = true;
    switch (imageFit(source->extent, *chip)) {
    case ImageFit::Fits:
        return true;
    case ImageFit::DataPastChip:
        go = m_host.messages().askYesNo(dataPastChipQuestion(source->extent, *chip));
        break;
    case ImageFit::NothingInChip:
        m_host.messages().showWarning(noDataRecordsText().arg(source->shownFile));
        go = false;
        break;
    }
    if (!go) {
        m_resultLabel->hide(); // an earlier result must not stand for this run
        readyToRunAgain();
    }
    return go;
}

} // namespace at89::gui
