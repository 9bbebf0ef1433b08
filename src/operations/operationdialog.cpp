#include "operationdialog.h"

#include "application.h"
#include "i18n/messages.h"
#include "lockandautodialog.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"
#include "ui_operationdialog.h"

#include <QKeyEvent>
#include <QTimer>

OperationDialog* Form2 = nullptr;

namespace {
bool g_manualTicks = false;
}

void setDialogLabelStyle(QWidget* label)
{
    QFont font = label->font();
    font.setFamily(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(13);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

OperationDialog::OperationDialog(QWidget* parent)
    : RunDialog(parent)
    , m_ui(new Ui::OperationDialog)
    , m_tickTimer(new QTimer(this))
{
    m_ui->setupUi(this);
    setFixedSize(226, 141);
    setModal(true);
    setDialogLabelStyle(m_ui->descriptionLabel);
    setDialogLabelStyle(m_ui->resultLabel);
    m_tickTimer->setInterval(ProgrammingRun::kTickMs);
    m_tickTimer->setTimerType(ProgrammingRun::kTickTimerType);
    // Each tick is due a full interval after the previous one ended, not on a fixed grid: a tick
    // that came late (a busy machine) must not bring the next packet closer than the box needs.
    m_tickTimer->setSingleShot(true);

    connect(m_ui->runButton, &QPushButton::clicked, this,
        handlerSlot(this, &OperationDialog::onRunClicked));
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &RunDialog::close);
    connect(m_tickTimer, &QTimer::timeout, this, handlerSlot(this, &OperationDialog::onTick));
}

OperationDialog::~OperationDialog()
{
    delete m_ui;
}

void OperationDialog::setManualTicks(bool manual)
{
    g_manualTicks = manual;
}

bool OperationDialog::isTicking() const
{
    // Not the timer's own state: the single-shot timer is idle while its tick runs.
    return m_ticksOn;
}

ProgrammingRun& OperationDialog::run()
{
    if (!m_run)
        m_run = std::make_unique<ProgrammingRun>(Form1->programmer(), static_cast<Host&>(*this));
    return *m_run;
}

void OperationDialog::begin()
{
    m_ui->runButton->setEnabled(false);
    m_ui->resultLabel->hide();
}

void OperationDialog::end()
{
    m_ui->resultLabel->show();
    m_ui->runButton->setEnabled(true);
}

void OperationDialog::runOperation(int code)
{
    try {
        perform(code);
    } catch (const LineLost&) {
        // The error box (the handler's) tells what happened; no result is shown, and RUN is
        // ready for the next try, which opens the port again.
        if (code == kOpVerify)
            m_ui->resultLabel->hide(); // an earlier result must not stand for this one
        if (code == kOpRead) {
            // The buffer was cleared and took what arrived: show it as it now is.
            Form1->showHexView();
            Form1->showChecksum();
        }
        m_ui->runButton->setEnabled(true);
        throw;
    }
}

void OperationDialog::perform(int code)
{
    Programmer& link = run().programmer();
    switch (code) {
    case kOpErase:
        begin();
        link.eraseChip();
        end();
        break;
    case kOpCheckBlank:
        begin();
        m_ui->resultLabel->setText(messageText(link.checkBlankChip() ? 6 : 7));
        end();
        break;
    case kOpProgramming:
        requireChip(Form1->selectedChip());
        begin();
        // Without a programmer the dialog stays as it is until closed.
        run().start(Form1->selectedChip());
        break;
    case kOpRead: {
        begin();
        ImageBuffer& image = Form1->image();
        fillImage(image, 0x00);
        link.readChip(image.data());
        if (!link.isPresent())
            break;
        Form1->showHexView();
        const std::uint32_t received = link.transferCount();
        const std::uint32_t expected = link.expectedCount();
        // With nothing received there is no last address to show.
        if (received > 0) {
            const auto lastAddress = static_cast<std::uint16_t>(received - 1);
            Form1->ui()->stopAddressLabel->setText(QString::fromLatin1(hexWordDigits(lastAddress)));
        }
        Form1->showChecksum();
        if (received < expected) {
            // Not the chip: no success, and a warning the user has to read.
            m_ui->runButton->setEnabled(true);
            Application::showWarning(received == 0 ? messageText(37).arg(expected)
                                                   : messageText(36).arg(received).arg(expected));
            break;
        }
        m_ui->resultLabel->setText(messageText(13));
        end();
        break;
    }
    case kOpVerify:
        // No begin: RUN stays enabled and the previous result stays visible meanwhile.
        requireChip(Form1->selectedChip());
        m_ui->resultLabel->setText(messageText(link.verifyChip() ? 22 : 23));
        end();
        break;
    default:
        break;
    }
}

void OperationDialog::startTicks()
{
    m_ticksOn = true;
    if (!g_manualTicks)
        m_tickTimer->start();
}

void OperationDialog::stopTicks()
{
    m_ticksOn = false;
    m_tickTimer->stop();
}

void OperationDialog::programmingFinished()
{
    // Shown also when the automatic sequence ran the programming and this dialog is hidden.
    m_ui->resultLabel->setText(messageText(9));
    m_ui->resultLabel->show();
    m_ui->runButton->setEnabled(true);
    if (OperationCode == kOpAuto && Form3)
        Form3->finishAutoSequence();
}

void OperationDialog::programmingFailed()
{
    m_ui->resultLabel->setText(messageText(10));
    m_ui->resultLabel->show();
    m_ui->runButton->setEnabled(true);
    if (OperationCode == kOpAuto && Form3)
        Form3->autoSequenceStopped();
}

void OperationDialog::placeAndEnable()
{
    if (Form1)
        move(Form1->pos() + QPoint(182, 125));
}

void OperationDialog::onRunClicked()
{
    runOperation(OperationCode);
}

void OperationDialog::onTick()
{
    if (!isTicking())
        return;
    // Armed again however the tick ends, unless it ended the run.
    struct Rearm {
        OperationDialog* dialog;
        ~Rearm()
        {
            if (dialog->m_ticksOn && !g_manualTicks)
                dialog->m_tickTimer->start();
        }
    } rearm { this };
    run().tick();
}

void OperationDialog::onClose()
{
    m_ui->runButton->setEnabled(true);
    if (m_run)
        m_run->stop();
    // The run's stop has reset the packet count; without a run nothing ever moved it.
    stopTicks();
}
