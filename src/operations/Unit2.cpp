#include "Unit2.h"

#include "Unit3.h"
#include "Varno_U.h"
#include "application.h"
#include "texts.h"
#include "ui_Unit2.h"
#include "ui_Varno_U.h"

#include <QKeyEvent>
#include <QTimer>

TForm2* Form2 = nullptr;

namespace {
bool g_manualTicks = false;
}

void SetDialogLabelStyle(QWidget* label)
{
    QFont font = label->font();
    font.setFamily(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

TForm2::TForm2(QWidget* parent)
    : OperationDialog(parent)
    , ui(new Ui::TForm2)
    , m_timer1(new QTimer(this))
{
    ui->setupUi(this);
    setFixedSize(226, 141);
    setModal(true);
    SetDialogLabelStyle(ui->Label1);
    SetDialogLabelStyle(ui->Label2);
    m_timer1->setInterval(ProgrammingRun::kTickMs);
    m_timer1->setTimerType(ProgrammingRun::kTickTimerType);
    // Each tick is due a full interval after the previous one ended, not on a fixed grid: a tick
    // that came late (a busy machine) must not bring the next packet closer than the box needs.
    m_timer1->setSingleShot(true);

    connect(ui->Button1, &QPushButton::clicked, this, Handler(this, &TForm2::Button1Click));
    connect(
        ui->Button2, &QPushButton::clicked, this, Handler(this, &OperationDialog::Button2Click));
    connect(m_timer1, &QTimer::timeout, this, Handler(this, &TForm2::Timer1Timer));
}

TForm2::~TForm2()
{
    delete ui;
}

void TForm2::SetManualTicks(bool manual)
{
    g_manualTicks = manual;
}

bool TForm2::Timer1Running() const
{
    // Not the timer's own state: the single-shot timer is idle while its tick runs.
    return m_ticksOn;
}

ProgrammingRun& TForm2::Run()
{
    if (!m_run)
        m_run = std::make_unique<ProgrammingRun>(Form1->Link(), static_cast<Host&>(*this));
    return *m_run;
}

void TForm2::begin()
{
    ui->Button1->setEnabled(false);
    ui->Label2->hide();
}

void TForm2::end()
{
    ui->Label2->show();
    ui->Button1->setEnabled(true);
}

void TForm2::RunOperation(int code)
{
    try {
        runOperation(code);
    } catch (const LineLost&) {
        // The error box (the handler's) tells what happened; no result is shown, and RUN is
        // ready for the next try, which opens the port again.
        if (code == kOpVerify)
            ui->Label2->hide(); // an earlier result must not stand for this one
        if (code == kOpRead) {
            // The buffer was cleared and took what arrived: show it as it now is.
            Form1->ShowHexView();
            Form1->ShowChecksum();
        }
        ui->Button1->setEnabled(true);
        throw;
    }
}

void TForm2::runOperation(int code)
{
    Programmer& link = Run().Link();
    switch (code) {
    case kOpErase:
        begin();
        link.EraseChip();
        end();
        break;
    case kOpCheckBlank:
        begin();
        ui->Label2->setText(MsgText(link.CheckBlankChip() ? 6 : 7));
        end();
        break;
    case kOpProgramming:
        RequireChip(Form1->SelectedChip());
        begin();
        // Without a programmer the dialog stays as it is until closed.
        Run().Start(Form1->SelectedChip());
        break;
    case kOpRead: {
        begin();
        ImageBuffer& image = Form1->Image();
        FillImage(image, 0x00);
        link.ReadChip(image.data());
        if (!link.Present())
            break;
        Form1->ShowHexView();
        const std::uint32_t received = link.TransferCount();
        const std::uint32_t expected = link.ExpectedCount();
        // With nothing received there is no last address to show.
        if (received > 0) {
            const auto lastAddress = static_cast<std::uint16_t>(received - 1);
            Form1->Controls()->Label3->setText(QString::fromLatin1(HexWordDigits(lastAddress)));
        }
        Form1->ShowChecksum();
        if (received < expected) {
            // Not the chip: no success, and a warning the user has to read.
            ui->Button1->setEnabled(true);
            TApplication::ShowWarning(received == 0 ? MsgText(37).arg(expected)
                                                    : MsgText(36).arg(received).arg(expected));
            break;
        }
        ui->Label2->setText(MsgText(13));
        end();
        break;
    }
    case kOpVerify:
        // No begin: RUN stays enabled and the previous result stays visible meanwhile.
        RequireChip(Form1->SelectedChip());
        ui->Label2->setText(MsgText(link.VerifyChip() ? 22 : 23));
        end();
        break;
    default:
        break;
    }
}

void TForm2::startTicks()
{
    m_ticksOn = true;
    if (!g_manualTicks)
        m_timer1->start();
}

void TForm2::stopTicks()
{
    m_ticksOn = false;
    m_timer1->stop();
}

void TForm2::programmingFinished()
{
    // Shown also when the automatic sequence ran the programming and this dialog is hidden.
    ui->Label2->setText(MsgText(9));
    ui->Label2->show();
    ui->Button1->setEnabled(true);
    if (OperationCode == kOpAuto && Form3)
        Form3->FinishAutoSequence();
}

void TForm2::programmingFailed()
{
    ui->Label2->setText(MsgText(10));
    ui->Label2->show();
    ui->Button1->setEnabled(true);
    if (OperationCode == kOpAuto && Form3)
        Form3->AutoSequenceStopped();
}

void TForm2::FormActivate()
{
    if (Form1)
        move(Form1->pos() + QPoint(182, 125));
}

void TForm2::Button1Click()
{
    RunOperation(OperationCode);
}

void TForm2::Timer1Timer()
{
    if (!Timer1Running())
        return;
    // Armed again however the tick ends, unless it ended the run.
    struct Rearm {
        TForm2* dialog;
        ~Rearm()
        {
            if (dialog->m_ticksOn && !g_manualTicks)
                dialog->m_timer1->start();
        }
    } rearm { this };
    Run().Tick();
}

void TForm2::FormClose()
{
    ui->Button1->setEnabled(true);
    if (m_run)
        m_run->Stop();
    stopTicks();
    if (Form1)
        Form1->Link().PacketCounter = 0;
}
