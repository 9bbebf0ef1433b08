/*
 * Runs the lock-bit / automatic dialog: RUN either writes the ticked lock bits at once or begins
 * the automatic sequence. The sequence's programming runs on Form2's ProgrammingRun and ends in
 * FinishAutoSequence or AutoSequenceStopped. A LineLost from any step resets RUN or the result
 * label and is thrown on. Closing stops Form2's run first, then saves the boxes of the current
 * mode.
 */
#include "Unit3.h"

#include "Unit2.h"
#include "Varno_U.h"
#include "application.h"
#include "texts.h"
#include "ui_Unit2.h"
#include "ui_Unit3.h"

#include <QKeyEvent>

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent)
    : OperationDialog(parent)
    , ui(new Ui::TForm3)
{
    ui->setupUi(this);
    setFixedSize(215, 220);
    setModal(true);
    SetDialogLabelStyle(ui->Label1);
    SetDialogLabelStyle(ui->Label2);

    connect(ui->Button1, &QPushButton::clicked, this, Handler(this, &TForm3::Button1Click));
    connect(
        ui->Button2, &QPushButton::clicked, this, Handler(this, &OperationDialog::Button2Click));
}

TForm3::~TForm3()
{
    delete ui;
}

AutoSequence& TForm3::sequence()
{
    // Made on first use over Form2->Run(), which makes the run itself if needed; Form2 must exist
    // by the first automatic RUN.
    if (!m_sequence)
        m_sequence = std::make_unique<AutoSequence>(Form2->Run());
    return *m_sequence;
}

void TForm3::FormActivate()
{
    if (Form1)
        move(Form1->pos() + QPoint(162, 95));
    ui->Button1->setEnabled(true);
}

void TForm3::Button1Click()
{
    // Any other code leaves RUN without effect.
    if (OperationCode == kOpWriteLockBit)
        writeLockBits();
    else if (OperationCode == kOpAuto)
        startAutoSequence();
}

void TForm3::writeLockBits()
{
    try {
        WriteLockBits(Form1->Link(), ui->CheckBox4->isChecked(), ui->CheckBox5->isChecked());
    } catch (const LineLost&) {
        ui->Label2->hide(); // an earlier success of this opening must not stand for this run
        throw;
    }
    ui->Label2->setText(MsgText(15));
    ui->Label2->show();
    ui->Button1->setEnabled(true);
}

void TForm3::startAutoSequence()
{
    const AutoSteps steps { ui->CheckBox1->isChecked(), ui->CheckBox2->isChecked(),
        ui->CheckBox3->isChecked() };
    // Refused before anything is sent or changed here.
    if (steps.programming)
        RequireChip(Form1->SelectedChip());
    ui->Button1->setEnabled(false);
    ui->Label2->setText(QString());
    // This default matters only if Begin throws, and then the switch below is never reached.
    AutoBegin begun = AutoBegin::NoProgramming;
    try {
        begun = sequence().Begin(steps, Form1->SelectedChip());
    } catch (const LineLost&) {
        AutoSequenceStopped();
        throw;
    }
    // Only outcomes that end here enable RUN again; Programming leaves it disabled until Form2's
    // ticks finish or stop the sequence.
    switch (begun) {
    case AutoBegin::CheckBlankFailed:
        ui->Label2->setText(MsgText(7));
        ui->Label2->show();
        ui->Button1->setEnabled(true);
        break;
    case AutoBegin::NoProgramming:
        ui->Button1->setEnabled(true);
        break;
    case AutoBegin::NoProgrammer: // stays stalled until activated again
    case AutoBegin::Programming: // the ticks carry on
        break;
    }
}

void TForm3::FinishAutoSequence()
{
    ui->Label2->show();
    int result = 0;
    try {
        // The boxes are read now, not when the sequence began, so a change made during programming
        // counts; the result is a message number.
        result = sequence().Finish(ui->CheckBox4->isChecked(), ui->CheckBox5->isChecked());
    } catch (const LineLost&) {
        AutoSequenceStopped();
        throw;
    }
    ui->Label2->setText(MsgText(result));
    ui->Label2->show();
    ui->Button1->setEnabled(true);
}

void TForm3::AutoSequenceStopped()
{
    ui->Button1->setEnabled(true);
}

void TForm3::FormClose()
{
    // The automatic sequence's run stops before its next packet, whatever the saving does.
    if (Form2)
        Form2->FormClose();
    Options& options = Form1->Opts();
    // CheckBox4 and CheckBox5 are stored as lock bits 1 and 2 in one mode and as Verify and Write
    // All Lock Bit in the other.
    if (OperationCode == kOpWriteLockBit) {
        options.blWriteLockBit1 = ui->CheckBox4->isChecked();
        options.blWriteLockBit2 = ui->CheckBox5->isChecked();
    } else if (OperationCode == kOpAuto) {
        options.blErase = ui->CheckBox1->isChecked();
        options.blCheckBlank = ui->CheckBox2->isChecked();
        options.blProgramming = ui->CheckBox3->isChecked();
        options.blVerify = ui->CheckBox4->isChecked();
        options.blWriteLockBit = ui->CheckBox5->isChecked();
    }
    Form1->SavePara();
}
