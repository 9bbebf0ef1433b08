/*
 * Drives the lock-bit / automatic dialog: RUN either writes the lock bits of the two shared boxes
 * at once or begins the automatic sequence. That sequence's programming step runs on Form2's
 * ProgrammingRun and ends in finishAutoSequence or autoSequenceStopped. A LineLost from any
 * programmer step re-enables RUN or hides the old result, and is then thrown on. Closing stops
 * Form2's run first, then writes the current mode's boxes into the options and saves them.
 */
#include "lockandautodialog.h"

#include "application.h"
#include "i18n/messages.h"
#include "mainwindow.h"
#include "operationdialog.h"
#include "ui_lockandautodialog.h"
#include "ui_operationdialog.h"

#include <QKeyEvent>

LockAndAutoDialog* Form3 = nullptr;

LockAndAutoDialog::LockAndAutoDialog(QWidget* parent)
    : RunDialog(parent)
    , m_ui(new Ui::LockAndAutoDialog)
{
    m_ui->setupUi(this);
    setFixedSize(215, 220);
    setModal(true);
    setDialogLabelStyle(m_ui->descriptionLabel);
    setDialogLabelStyle(m_ui->resultLabel);

    connect(m_ui->runButton, &QPushButton::clicked, this,
        handlerSlot(this, &LockAndAutoDialog::onRunClicked));
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &RunDialog::close);
}

LockAndAutoDialog::~LockAndAutoDialog()
{
    delete m_ui;
}

AutoSequence& LockAndAutoDialog::sequence()
{
    // Made on first use over Form2->run(), so Form2 must exist by the first automatic RUN.
    if (!m_sequence)
        m_sequence = std::make_unique<AutoSequence>(Form2->run());
    return *m_sequence;
}

void LockAndAutoDialog::placeAndEnable()
{
    if (Form1)
        move(Form1->pos() + QPoint(162, 95));
    // Each activation enables RUN again, which is how a sequence stalled without a programmer
    // becomes usable.
    m_ui->runButton->setEnabled(true);
}

void LockAndAutoDialog::onRunClicked()
{
    if (OperationCode == kOpWriteLockBit)
        runWriteLockBits();
    else if (OperationCode == kOpAuto)
        startAutoSequence();
}

void LockAndAutoDialog::runWriteLockBits()
{
    try {
        writeLockBits(
            Form1->programmer(), m_ui->sharedBox1->isChecked(), m_ui->sharedBox2->isChecked());
    } catch (const LineLost&) {
        m_ui->resultLabel->hide(); // an earlier success of this opening must not stand for this run
        throw;
    }
    // Message 15 appears only when writing returned without throwing.
    m_ui->resultLabel->setText(messageText(15));
    m_ui->resultLabel->show();
    m_ui->runButton->setEnabled(true);
}

void LockAndAutoDialog::startAutoSequence()
{
    const AutoSteps steps { m_ui->eraseBox->isChecked(), m_ui->checkBlankBox->isChecked(),
        m_ui->programBox->isChecked() };
    // Refused before anything is sent or changed here.
    if (steps.programming)
        requireChip(Form1->selectedChip());
    m_ui->runButton->setEnabled(false);
    // Emptied so that no earlier result shows while the sequence runs.
    m_ui->resultLabel->setText(QString());
    // This default matters only if begin throws, and then the switch below is never reached.
    AutoBegin begun = AutoBegin::NoProgramming;
    try {
        begun = sequence().begin(steps, Form1->selectedChip());
    } catch (const LineLost&) {
        autoSequenceStopped();
        throw;
    }
    // Only outcomes that end here enable RUN again; Programming leaves it disabled until Form2's
    // ticks finish or stop the sequence.
    switch (begun) {
    case AutoBegin::CheckBlankFailed:
        m_ui->resultLabel->setText(messageText(7));
        m_ui->resultLabel->show();
        m_ui->runButton->setEnabled(true);
        break;
    case AutoBegin::NoProgramming:
        m_ui->runButton->setEnabled(true);
        break;
    case AutoBegin::NoProgrammer: // stays stalled until activated again
    case AutoBegin::Programming: // the ticks carry on
        break;
    }
}

void LockAndAutoDialog::finishAutoSequence()
{
    m_ui->resultLabel->show();
    int result = 0;
    try {
        // The boxes are read at this moment, so a change made during programming counts; the
        // sequence returns the number of the message to show.
        result = sequence().finish(m_ui->sharedBox1->isChecked(), m_ui->sharedBox2->isChecked());
    } catch (const LineLost&) {
        autoSequenceStopped();
        throw;
    }
    m_ui->resultLabel->setText(messageText(result));
    m_ui->resultLabel->show();
    m_ui->runButton->setEnabled(true);
}

void LockAndAutoDialog::autoSequenceStopped()
{
    m_ui->runButton->setEnabled(true);
}

void LockAndAutoDialog::onClose()
{
    // The automatic sequence's run stops before its next packet, whatever the saving does.
    if (Form2)
        Form2->onClose();
    Options& options = Form1->options();
    // Each mode stores only its own fields and reads the shared boxes in that mode's meaning.
    if (OperationCode == kOpWriteLockBit) {
        options.lockBit1 = m_ui->sharedBox1->isChecked();
        options.lockBit2 = m_ui->sharedBox2->isChecked();
    } else if (OperationCode == kOpAuto) {
        options.autoErase = m_ui->eraseBox->isChecked();
        options.autoCheckBlank = m_ui->checkBlankBox->isChecked();
        options.autoProgram = m_ui->programBox->isChecked();
        options.autoVerify = m_ui->sharedBox1->isChecked();
        options.autoLockBits = m_ui->sharedBox2->isChecked();
    }
    // Saved in both modes, even when the code matched neither branch.
    Form1->saveSettings();
}
