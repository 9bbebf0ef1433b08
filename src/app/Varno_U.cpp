#include "Varno_U.h"

#include "Unit4.h"
#include "application.h"
#include "link/portmap.h"
#include "services.h"
#include "texts.h"
#include "ui_Varno_U.h"
#include "warningbox.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>

TForm1* Form1 = nullptr;
TForm4* Form4 = nullptr;

void CreateForms()
{
    Form1 = new TForm1;
    Form4 = new TForm4;
}

void DestroyForms()
{
    delete Form4;
    Form4 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TForm1)
{
    InitResources();
    ui->setupUi(this);
    ui->centralwidget->setFixedSize(694, 442);
    setFixedSize(694, 442 + menuBar()->sizeHint().height());
    move(113, 77); // the stored position replaces this at start-up

    const AppServices& services = GetAppServices();
    m_clock = services.clock;
    m_link = std::make_unique<Programmer>(
        *m_clock, *this, m_image, services.lines, [this] { return ChipIndex(); });

    connect(ui->ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(ui->ComboBox2, &QComboBox::activated, this, &TForm1::ComboBox2Change);
    connect(ui->Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(ui->About1, &QAction::triggered, this, &TForm1::About1Click);
    connect(ui->English1, &QAction::triggered, this, &TForm1::English1Click);
    connect(ui->Chinese2, &QAction::triggered, this, &TForm1::Chinese2Click);

    ui->Memo1->viewport()->setMouseTracking(true);
    ui->Memo1->viewport()->installEventFilter(this);

    try {
        FormCreate();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
}

TForm1::~TForm1()
{
    delete ui;
}

void TForm1::FormCreate()
{
    FillLists();
    QFont memoFont = ui->Memo1->font();
    memoFont.setFamily(QStringLiteral("Courier New"));
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setFixedPitch(true);
    ui->Memo1->setFont(memoFont);
    // Until settings are stored: COM1 and the AT89C2051.
    ui->ComboBox2->setCurrentIndex(0);
    ui->ComboBox1->setCurrentIndex(1);
    Link().OpenPort(PortName(ui->ComboBox2->currentIndex()));
    RefreshCaptions();
    FillImage(m_image, 0x00);
    ShowHexView();
    Link().IdentifyProgrammer();
    ShowStopAddress();
}

void TForm1::FillLists()
{
    ui->ComboBox2->clear();
    for (int i = 0; i < 18; ++i)
        ui->ComboBox2->addItem(QStringLiteral("COM%1").arg(i + 1));
    ui->ComboBox1->clear();
    for (const ChipInfo& chip : kChips)
        ui->ComboBox1->addItem(QString::fromLatin1(chip.name));
    ui->ComboBox2->setCurrentIndex(-1);
    ui->ComboBox1->setCurrentIndex(-1);
}

const ChipInfo* TForm1::SelectedChip() const
{
    return chipAt(ChipIndex());
}

int TForm1::ChipIndex() const
{
    return ui->ComboBox1->currentIndex();
}

void TForm1::ShowStopAddress()
{
    if (const ChipInfo* chip = SelectedChip())
        ui->Label3->setText(QString::fromLatin1(chip->lastAddress));
}

void TForm1::RefreshCaptions()
{
    ui->Erase->setText(MsgText(2));
    ui->CheckBlank->setText(MsgText(5));
    ui->Programming->setText(MsgText(8));
    ui->Read->setText(MsgText(11));
    ui->Verify->setText(MsgText(21));
    ui->LockFuse->setText(MsgText(14));
    ui->Auto->setText(MsgText(19));
    ui->Label5->setText(MsgText(24));
    ui->Label6->setText(MsgText(25));
    ui->StartAddress->setText(MsgText(27));
    ui->StopAddress->setText(MsgText(28));
    ui->Label7->setText(MsgText(29));
    ui->Progress->setText(MsgText(30));
}

void TForm1::ShowHexView()
{
    ui->Memo1->setPlainText(QString::fromLatin1(HexViewText(m_image)));
}

void TForm1::ShowChecksum()
{
    ui->Label4->setText(QString::fromLatin1(HexWordDigits(ImageChecksum(m_image))));
}

void TForm1::SavePara() { }

void TForm1::ComboBox1Change()
{
    SavePara();
    ShowStopAddress();
}

void TForm1::ComboBox2Change()
{
    Link().ClosePort();
    Link().OpenPort(PortName(ui->ComboBox2->currentIndex()));
    SavePara();
    Link().IdentifyProgrammer();
    Link().WarnIfNoResponse();
}

void TForm1::setProgress(int maximum, int position)
{
    ui->ProgressBar1->setMaximum(maximum);
    ui->ProgressBar1->setValue(position);
}

void TForm1::setProgressMaximum(int maximum)
{
    ui->ProgressBar1->setMaximum(maximum);
}

void TForm1::showPortStatus(int message)
{
    ui->Label1->setText(MsgText(message));
}

void TForm1::showNoResponseWarning()
{
    ShowNoResponseBox();
}

void TForm1::refreshCaptions()
{
    RefreshCaptions();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::About1Click()
{
    if (Form4)
        Form4->exec();
}

void TForm1::English1Click()
{
    ui->English1->setChecked(true);
    ui->Chinese2->setChecked(false);
    SetLanguageIndex(kLanguageEnglish);
    RefreshCaptions();
}

void TForm1::Chinese2Click()
{
    ui->English1->setChecked(false);
    ui->Chinese2->setChecked(true);
    SetLanguageIndex(kLanguageChinese);
    RefreshCaptions();
}

void TForm1::Memo1MouseMove()
{
    SavePara();
}

void TForm1::FormActivate()
{
    Link().WarnIfNoResponse();
}

void TForm1::FormClose()
{
    SavePara();
}

bool TForm1::event(QEvent* event)
{
    // Only the first activation counts: dialogs and message boxes hand the focus back later.
    // A desktop without a window manager, or one that keeps the focus elsewhere at start-up,
    // never activates the window; its first showing then stands in for the activation.
    if (event->type() == QEvent::WindowActivate) {
        FirstActivation();
    } else if (event->type() == QEvent::Show && !m_activatedOnce) {
        QTimer::singleShot(0, this, &TForm1::FirstActivation);
    }
    return QMainWindow::event(event);
}

void TForm1::FirstActivation()
{
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    FormActivate();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Memo1->viewport() && event->type() == QEvent::MouseMove)
        Memo1MouseMove();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}
