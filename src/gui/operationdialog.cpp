#include "operationdialog.h"

#include "i18n/messages.h"
#include "messagepresenter.h"
#include "operationhost.h"
#include "operations/outcome.h"
#include "operations/pacedrun.h"
#include "ui_operationdialog.h"

using at89::i18n::languageIndex;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::image::ImageBuffer;
using at89::link::CommandResult;
using at89::link::LineLost;
using at89::link::Programmer;
using at89::operations::Operation;
using at89::operations::operationCaption;
using at89::operations::OperationOutcome;
using at89::operations::programmingOutcome;
using at89::operations::readOutcome;
using at89::operations::requireChip;
using at89::operations::verifyOutcome;

namespace at89::gui {

OperationDialog::OperationDialog(OperationHost& host)
    : RunDialog(host)
    , m_ui(new Ui::OperationDialog)
{
    m_ui->setupUi(this);
    setUpControls(m_ui->descriptionLabel, m_ui->resultLabel, m_ui->runButton, m_ui->cancelButton);
}

OperationDialog::~OperationDialog()
{
    delete m_ui;
}

// The captions are fixed and English in both languages; everything else is taken from the
// message table at each opening.
void OperationDialog::open(Operation operation)
{
    const Message description = [operation] {
        switch (operation) {
        case Operation::CheckBlank:
            return Message::CheckBlank;
        case Operation::Programming:
            return Message::Programming;
        case Operation::Read:
            return Message::ReadFlashMemory;
        case Operation::Verify:
            return Message::Verify;
        default:
            return Message::EraseFlashMemory;
        }
    }();
    showOpening(QString::fromLatin1(operationCaption(operation)), description);
    if (operation == Operation::Erase) // hidden until an erase went out
        setResultText(messageText(Message::EraseSuccess));
    m_operation = operation;
    exec();
}

void OperationDialog::showBusy()
{
    m_ui->runButton->setEnabled(false);
    m_ui->resultLabel->hide();
}

void OperationDialog::onRunClicked()
{
    const Operation operation = m_operation;
    try {
        perform(operation);
    } catch (const LineLost&) {
        // The error box (the handler's) tells what happened; no result is shown, and RUN is
        // ready for the next try, which opens the port again.
        if (operation == Operation::Verify)
            m_ui->resultLabel->hide(); // an earlier result must not stand for this one
        if (operation == Operation::Read)
            m_host.showReadImage(-1); // the buffer was cleared and took what arrived
        readyToRunAgain();
        throw;
    }
}

void OperationDialog::perform(Operation operation)
{
    Programmer& link = m_host.programmer();
    switch (operation) {
    case Operation::Erase:
        showBusy();
        // Without a programmer nothing is sent and the dialog stays as it is until closed.
        if (link.eraseChip() == CommandResult::Done)
            showResult(messageText(Message::EraseSuccess));
        break;
    case Operation::CheckBlank:
        showBusy();
        showResult(
            messageText(link.checkBlankChip() == CommandResult::Done ? Message::CheckBlankOk
                                                                     : Message::CheckBlankFailed));
        break;
    case Operation::Programming:
        requireChip(m_host.selectedChip());
        if (!imageMayGoToChip())
            break;
        showBusy();
        // Without a programmer the dialog stays as it is until closed.
        m_host.pacedRun().run().start(m_host.selectedChip());
        break;
    case Operation::Read: {
        showBusy();
        // The chip's bytes replace the image once the programmer answered; without one the image
        // stays as it was, as the view shows it.
        ImageBuffer arrived {};
        try {
            link.readChip(arrived.data());
        } catch (const LineLost&) {
            m_host.image() = arrived; // what came before the line was lost
            throw;
        }
        if (!link.isPresent())
            break;
        m_host.image() = arrived;
        const OperationOutcome outcome = readOutcome(link);
        m_host.showReadImage(outcome.lastAddress);
        if (!outcome.ok) {
            // Not the chip: no success, and a warning the user has to read.
            readyToRunAgain();
            m_host.messages().showWarning(outcome.result.text(languageIndex()));
            break;
        }
        showResult(outcome.result.text(languageIndex()));
        break;
    }
    case Operation::Verify:
        // Not busy: RUN stays enabled and the previous result stays visible meanwhile.
        requireChip(m_host.selectedChip());
        if (!imageMayGoToChip())
            break;
        {
            std::vector<std::uint8_t> readBack;
            const bool same = link.verifyChip(m_host.image(), &readBack) == CommandResult::Done;
            const OperationOutcome outcome
                = verifyOutcome(link, same, m_host.image(), readBack, m_host.selectedChip());
            showResult(
                outcome.result.text(languageIndex()), outcome.verifyToolTip(languageIndex()));
        }
        break;
    default:
        break;
    }
}

void OperationDialog::showProgrammingFinished()
{
    showResult(programmingOutcome(true).result.text(languageIndex()));
}

void OperationDialog::showProgrammingFailed()
{
    showResult(programmingOutcome(false).result.text(languageIndex()));
}

void OperationDialog::onClose()
{
    m_ui->runButton->setEnabled(true);
    m_host.pacedRun().stop();
}

} // namespace at89::gui
