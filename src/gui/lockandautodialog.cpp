/*
 * Runs the dialog that two operations share. In Write Lock Bit mode, RUN sends both lock-bit boxes
 * to the host's programmer in one call. In Auto mode, RUN starts an AutoSequence on the host's
 * paced run, and the host later calls finishAutoSequence or autoSequenceStopped. The two shared
 * boxes stand for lock bits 1 and 2 or for Verify and Write All Lock Bits, depending on m_mode.
 * open sets that mode before the modal exec, and onClose writes the boxes back into the options
 * copy and stores it through the host. A LineLost from the programmer is rethrown after the result
 * label or RUN button is put back.
 */
#include "lockandautodialog.h"

#include "i18n/messages.h"
#include "messagepresenter.h"
#include "operationhost.h"
#include "operations/outcome.h"
#include "operations/pacedrun.h"
#include "ui_lockandautodialog.h"

using at89::i18n::languageIndex;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::link::CommandResult;
using at89::link::LineLost;
using at89::operations::autoOutcome;
using at89::operations::AutoSequence;
using at89::operations::AutoStart;
using at89::operations::AutoSteps;
using at89::operations::Operation;
using at89::operations::operationCaption;
using at89::operations::OperationOutcome;
using at89::operations::requireChip;
using at89::settings::Options;

namespace at89::gui {

LockAndAutoDialog::LockAndAutoDialog(OperationHost& host)
    : RunDialog(host)
    , m_ui(new Ui::LockAndAutoDialog)
{
    m_ui->setupUi(this);
    setUpControls(m_ui->descriptionLabel, m_ui->resultLabel, m_ui->runButton, m_ui->cancelButton);
}

LockAndAutoDialog::~LockAndAutoDialog()
{
    delete m_ui;
}

// The captions are fixed and English in both languages; everything else is taken from the
// message table at each opening.
void LockAndAutoDialog::open(Operation mode, const Options& options)
{
    // Only Operation::Auto counts as automatic: any other mode gets the lock-bit captions and
    // boxes, though onRunClicked and onClose act only on WriteLockBit or Auto.
    const bool autoMode = mode == Operation::Auto;
    showOpening(
        QString::fromLatin1(operationCaption(autoMode ? Operation::Auto : Operation::WriteLockBit)),
        autoMode ? Message::AutoProgramming : Message::WriteLockBit);
    for (QCheckBox* box : { m_ui->eraseBox, m_ui->checkBlankBox, m_ui->programBox })
        box->setVisible(autoMode);
    if (autoMode) {
        m_ui->eraseBox->setText(messageText(Message::EraseFlashMemory));
        m_ui->checkBlankBox->setText(messageText(Message::CheckBlank));
        m_ui->programBox->setText(messageText(Message::Programming));
        m_ui->sharedBox1->setText(messageText(Message::Verify));
        m_ui->sharedBox2->setText(messageText(Message::WriteAllLockBits));
        m_ui->eraseBox->setChecked(options.autoErase);
        m_ui->checkBlankBox->setChecked(options.autoCheckBlank);
        m_ui->programBox->setChecked(options.autoProgram);
        m_ui->sharedBox1->setChecked(options.autoVerify);
        m_ui->sharedBox2->setChecked(options.autoLockBits);
    } else {
        m_ui->sharedBox1->setText(messageText(Message::WriteLockBit1));
        m_ui->sharedBox2->setText(messageText(Message::WriteLockBit2));
        m_ui->sharedBox1->setChecked(options.lockBit1);
        m_ui->sharedBox2->setChecked(options.lockBit2);
    }
    // These must be set before exec, because exec blocks until the dialog closes and both
    // onRunClicked and onClose read them meanwhile.
    m_mode = mode;
    m_options = options;
    exec();
}

bool LockAndAutoDialog::verifyChecked() const
{
    return m_ui->sharedBox1->isChecked();
}

bool LockAndAutoDialog::lockAllChecked() const
{
    return m_ui->sharedBox2->isChecked();
}

bool LockAndAutoDialog::lockBit1Checked() const
{
    return m_ui->sharedBox1->isChecked();
}

bool LockAndAutoDialog::lockBit2Checked() const
{
    return m_ui->sharedBox2->isChecked();
}

AutoSequence& LockAndAutoDialog::sequence()
{
    // Built on first use from the host's paced run, then kept for every later opening of this
    // dialog.
    if (!m_sequence)
        m_sequence = std::make_unique<AutoSequence>(m_host.pacedRun().run());
    return *m_sequence;
}

void LockAndAutoDialog::showEvent(QShowEvent* event)
{
    // RUN is ready at each opening, also after an automatic sequence that stalled.
    m_ui->runButton->setEnabled(true);
    RunDialog::showEvent(event);
}

void LockAndAutoDialog::onRunClicked()
{
    if (m_mode == Operation::WriteLockBit)
        runWriteLockBits();
    else if (m_mode == Operation::Auto)
        startAutoSequence();
}

void LockAndAutoDialog::runWriteLockBits()
{
    bool written = false;
    try {
        // Only CommandResult::Done counts as written; any other result leaves the label hidden and
        // shows no success.
        written = m_host.programmer().writeLockBits(lockBit1Checked(), lockBit2Checked())
            == CommandResult::Done;
    } catch (const LineLost&) {
        m_ui->resultLabel->hide(); // an earlier success of this opening must not stand for this run
        throw;
    }
    if (!written) { // no programmer: nothing was sent, and the warning said so
        m_ui->resultLabel->hide();
        return;
    }
    showResult(messageText(Message::WriteLockBitSuccess));
}

void LockAndAutoDialog::startAutoSequence()
{
    const AutoSteps steps { m_ui->eraseBox->isChecked(), m_ui->checkBlankBox->isChecked(),
        m_ui->programBox->isChecked() };
    // Refused before anything is sent or changed here.
    if (steps.programming)
        requireChip(m_host.selectedChip());
    // The image check covers verify as well, because finishAutoSequence reads the Verify box
    // later. RUN stays enabled when the check refuses.
    if ((steps.programming || verifyChecked()) && !imageMayGoToChip())
        return;
    // RUN stays disabled while the sequence runs, until readyToRunAgain or the next showEvent
    // enables it.
    m_ui->runButton->setEnabled(false);
    // Clearing the text keeps a result from an earlier run of this opening from standing for this
    // one.
    setResultText(QString());
    AutoStart started = AutoStart::NoProgramming;
    try {
        started = sequence().start(steps, m_host.selectedChip());
    } catch (const LineLost&) {
        autoSequenceStopped();
        throw;
    }
    switch (started) {
    case AutoStart::CheckBlankFailed:
        showResult(messageText(Message::CheckBlankFailed));
        break;
    case AutoStart::NoProgramming:
        readyToRunAgain();
        break;
    // Neither case enables RUN here: a stalled start waits for the next opening, and a programming
    // start ends through the paced run's handlers.
    case AutoStart::NoProgrammer: // stays stalled until activated again
    case AutoStart::Programming: // the ticks carry on
        break;
    }
}

void LockAndAutoDialog::finishAutoSequence()
{
    m_ui->resultLabel->show();
    Message result = Message::AutoProgrammingSuccess;
    std::vector<std::uint8_t> readBack;
    try {
        // The Verify and Write All Lock Bits boxes are read now, not at start, so a change made
        // while programming ran takes effect. finish fills readBack, which autoOutcome then
        // compares for the verify tooltip.
        result = sequence().finish(verifyChecked(), lockAllChecked(), &readBack);
    } catch (const LineLost&) {
        autoSequenceStopped();
        throw;
    }
    const OperationOutcome outcome
        = autoOutcome(result, m_host.programmer(), m_host.image(), readBack, m_host.selectedChip());
    showResult(outcome.result.text(languageIndex()), outcome.verifyToolTip(languageIndex()));
}

void LockAndAutoDialog::autoSequenceStopped()
{
    readyToRunAgain();
}

void LockAndAutoDialog::onClose()
{
    // The automatic sequence's run stops before its next packet, whatever the saving does.
    m_host.pacedRun().stop();
    // Only the boxes of the current mode are written back; the other mode's options keep the
    // values they had when the dialog opened.
    if (m_mode == Operation::WriteLockBit) {
        m_options.lockBit1 = lockBit1Checked();
        m_options.lockBit2 = lockBit2Checked();
    } else if (m_mode == Operation::Auto) {
        m_options.autoErase = m_ui->eraseBox->isChecked();
        m_options.autoCheckBlank = m_ui->checkBlankBox->isChecked();
        m_options.autoProgram = m_ui->programBox->isChecked();
        m_options.autoVerify = verifyChecked();
        m_options.autoLockBits = lockAllChecked();
    }
    m_host.storeOptions(m_options);
}

} // namespace at89::gui
