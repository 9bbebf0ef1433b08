#include "operationdialog.h"

#include "i18n/messages.h"
#include "messagepresenter.h"
#include "operationhost.h"
#include "operations/pacedrun.h"
#include "ui_operationdialog.h"

OperationDialog::OperationDialog(OperationHost& host)
    : RunDialog(host)
    , m_ui(new Ui::OperationDialog)
{
    m_ui->setupUi(this);
    setUpControls(QSize(226, 141), m_ui->descriptionLabel, m_ui->resultLabel, m_ui->runButton,
        m_ui->cancelButton);
}

OperationDialog::~OperationDialog()
{
    delete m_ui;
}

// The captions are fixed and English in both languages; everything else is taken from the
// message table at each opening.
void OperationDialog::open(int operation)
{
    struct Texts {
        const char* caption;
        int description;
    };
    static const Texts texts[] = {
        { "Erase", 3 },
        { "CheckBlank", 5 },
        { "Programming", 8 },
        { "Read", 12 },
        { "Verify", 21 },
    };
    const Texts& text = texts[operation];
    setWindowTitle(QString::fromLatin1(text.caption));
    m_ui->runButton->setText(messageText(0));
    m_ui->cancelButton->setText(messageText(1));
    m_ui->descriptionLabel->setText(messageText(text.description));
    if (operation == kOpErase)
        m_ui->resultLabel->setText(messageText(4)); // the erase returns nothing to judge
    m_ui->resultLabel->hide();
    m_operation = operation;
    exec();
}

void OperationDialog::showBusy()
{
    m_ui->runButton->setEnabled(false);
    m_ui->resultLabel->hide();
}

void OperationDialog::showResult()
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
        if (code == kOpRead)
            m_host.showReadImage(-1); // the buffer was cleared and took what arrived
        m_ui->runButton->setEnabled(true);
        throw;
    }
}

void OperationDialog::perform(int code)
{
    Programmer& link = m_host.programmer();
    switch (code) {
    case kOpErase:
        showBusy();
        link.eraseChip();
        showResult();
        break;
    case kOpCheckBlank:
        showBusy();
        m_ui->resultLabel->setText(messageText(link.checkBlankChip() ? 6 : 7));
        showResult();
        break;
    case kOpProgramming:
        requireChip(m_host.selectedChip());
        showBusy();
        // Without a programmer the dialog stays as it is until closed.
        m_host.pacedRun().run().start(m_host.selectedChip());
        break;
    case kOpRead: {
        showBusy();
        ImageBuffer& image = m_host.image();
        fillImage(image, 0x00);
        link.readChip(image.data());
        if (!link.isPresent())
            break;
        const std::uint32_t received = link.transferCount();
        const std::uint32_t expected = link.expectedCount();
        // With nothing received there is no last address to show.
        m_host.showReadImage(received > 0 ? static_cast<int>(received - 1) : -1);
        if (received < expected) {
            // Not the chip: no success, and a warning the user has to read.
            m_ui->runButton->setEnabled(true);
            m_host.messages().showWarning(received == 0
                    ? messageText(37).arg(expected)
                    : messageText(36).arg(received).arg(expected));
            break;
        }
        m_ui->resultLabel->setText(messageText(13));
        showResult();
        break;
    }
    case kOpVerify:
        // Not busy: RUN stays enabled and the previous result stays visible meanwhile.
        requireChip(m_host.selectedChip());
        m_ui->resultLabel->setText(messageText(link.verifyChip() ? 22 : 23));
        showResult();
        break;
    default:
        break;
    }
}

void OperationDialog::showProgrammingFinished()
{
    m_ui->resultLabel->setText(messageText(9));
    m_ui->resultLabel->show();
    m_ui->runButton->setEnabled(true);
}

void OperationDialog::showProgrammingFailed()
{
    m_ui->resultLabel->setText(messageText(10));
    m_ui->resultLabel->show();
    m_ui->runButton->setEnabled(true);
}

void OperationDialog::placeAndEnable()
{
    move(m_host.mainWindowPosition() + QPoint(182, 125));
}

void OperationDialog::onRunClicked()
{
    runOperation(m_operation);
}

void OperationDialog::onClose()
{
    m_ui->runButton->setEnabled(true);
    m_host.pacedRun().stop();
}
