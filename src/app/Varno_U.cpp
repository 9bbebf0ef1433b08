#include "Varno_U.h"

#include "Unit4.h"
#include "application.h"
#include "filedialogs.h"
#include "i18n/filetexts.h"
#include "link/portmap.h"
#include "operations/Unit2.h"
#include "operations/Unit3.h"
#include "progress.h"
#include "services.h"
#include "settings/settingsstore.h"
#include "texts.h"
#include "ui_Unit2.h"
#include "ui_Unit3.h"
#include "ui_Varno_U.h"
#include "warningbox.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

TForm1* Form1 = nullptr;
TForm4* Form4 = nullptr;

void CreateForms()
{
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
}

void DestroyForms()
{
    delete Form4;
    Form4 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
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

    connect(ui->ComboBox1, &QComboBox::activated, this, Handler(this, &TForm1::ComboBox1Change));
    connect(ui->ComboBox2, &QComboBox::activated, this, Handler(this, &TForm1::ComboBox2Change));
    connect(ui->Exit1, &QAction::triggered, this, Handler(this, &TForm1::Exit1Click));
    connect(ui->About1, &QAction::triggered, this, Handler(this, &TForm1::About1Click));
    connect(ui->English1, &QAction::triggered, this, Handler(this, &TForm1::English1Click));
    connect(ui->Chinese2, &QAction::triggered, this, Handler(this, &TForm1::Chinese2Click));
    connect(ui->OpenBINTSKFile1, &QAction::triggered, this,
        Handler(this, &TForm1::OpenBINTSKFile1Click));
    connect(ui->Open1, &QAction::triggered, this, Handler(this, &TForm1::Open1Click));
    connect(ui->Save1, &QAction::triggered, this, Handler(this, &TForm1::Save1Click));
    connect(ui->BitBtn1, &QPushButton::clicked, this, Handler(this, &TForm1::BitBtn1Click));
    connect(ui->BitBtn3, &QPushButton::clicked, this, Handler(this, &TForm1::BitBtn3Click));
    connect(ui->BitBtn2, &QPushButton::clicked, this, Handler(this, &TForm1::BitBtn2Click));
    connect(ui->Erase, &QPushButton::clicked, this, Handler(this, &TForm1::EraseClick));
    connect(ui->CheckBlank, &QPushButton::clicked, this, Handler(this, &TForm1::CheckBlankClick));
    connect(ui->Programming, &QPushButton::clicked, this, Handler(this, &TForm1::ProgrammingClick));
    connect(ui->Read, &QPushButton::clicked, this, Handler(this, &TForm1::ReadClick));
    connect(ui->Verify, &QPushButton::clicked, this, Handler(this, &TForm1::VerifyClick));
    connect(ui->LockFuse, &QPushButton::clicked, this, Handler(this, &TForm1::LockFuseClick));
    connect(ui->Auto, &QPushButton::clicked, this, Handler(this, &TForm1::AutoClick));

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
    LoadPara();
    Link().OpenPort(PortName(ui->ComboBox2->currentIndex()));
    RefreshCaptions();
    FillImage(m_image, 0x00);
    ShowHexView();
    // A line lost meanwhile is shown, and the start-up goes on as without a programmer.
    RunHandler([this] { Link().IdentifyProgrammer(); });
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

namespace {

// Raised inside LoadPara for the first value that cannot be used; never leaves it.
struct UnreadableSetting { };

void SelectIndex(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// A stored window edge, applied as it is unless it lies beyond any screen by far: Qt adds the
// window's size to it (and the dialogs their offsets), which must stay within an int.
int WindowEdge(int stored)
{
    return std::clamp(stored, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace

void TForm1::LoadPara()
{
    // Null when the settings file may not be read: then every read fails.
    const std::unique_ptr<QSettings> settings = OpenSettingsStore();
    ui->English1->setChecked(false);
    ui->Chinese2->setChecked(false);

    auto read = [&](const char* name) {
        const std::optional<int> value
            = settings ? ReadStoredInt(*settings, name) : std::optional<int>();
        if (!value)
            throw UnreadableSetting {};
        return *value;
    };
    try {
        // Each value takes effect as soon as it has been read.
        SelectIndex(ui->ComboBox2, read("ComPortIndex"));
        SelectIndex(ui->ComboBox1, read("Device"));
        move(x(), WindowEdge(read("Form1Top")));
        move(WindowEdge(read("Form1Left")), y());
        m_options.blErase = read("blErase") != 0;
        m_options.blCheckBlank = read("blCheckBlank") != 0;
        m_options.blProgramming = read("blProgramming") != 0;
        m_options.blVerify = read("blVerify") != 0;
        m_options.blWriteLockBit = read("blWriteLockBit") != 0;
        m_options.blWriteLockBit1 = read("blWriteLockBit1") != 0;
        m_options.blWriteLockBit2 = read("blWriteLockBit2") != 0;
        // The message table has English and Chinese only: any other index counts as unreadable.
        if (!SetLanguageIndex(read("Language")))
            throw UnreadableSetting {};
        ui->English1->setChecked(LanguageIndex() == kLanguageEnglish);
        ui->Chinese2->setChecked(LanguageIndex() == kLanguageChinese);
    } catch (const UnreadableSetting&) {
        ui->ComboBox2->setCurrentIndex(0);
        ui->ComboBox1->setCurrentIndex(1);
        SetLanguageIndex(kLanguageEnglish);
        m_options = Options {};
        move(0, 0);
        // Start-up goes on when the defaults cannot be written back: the failure is shown, and
        // the port, the captions and the identification follow all the same.
        RunHandler([this] { SavePara(); });
    }
    // The port name follows the port list's selection (COM0 with none).
}

void TForm1::SavePara()
{
    const StoredValue values[] = {
        { "ComPortIndex", ui->ComboBox2->currentIndex() },
        { "Device", ui->ComboBox1->currentIndex() },
        { "Language", LanguageIndex() },
        { "Form1Top", y() },
        { "Form1Left", x() },
        { "blErase", m_options.blErase ? 1 : 0 },
        { "blCheckBlank", m_options.blCheckBlank ? 1 : 0 },
        { "blProgramming", m_options.blProgramming ? 1 : 0 },
        { "blVerify", m_options.blVerify ? 1 : 0 },
        { "blWriteLockBit", m_options.blWriteLockBit ? 1 : 0 },
        { "blWriteLockBit1", m_options.blWriteLockBit1 ? 1 : 0 },
        { "blWriteLockBit2", m_options.blWriteLockBit2 ? 1 : 0 },
    };
    try {
        WriteStoredValues(values);
    } catch (const AppError& error) {
        // A store that cannot be written fails every save the same way, each mouse move's too.
        // The user hears of it once, and again after a save went through or after a change of
        // chip, port or language.
        const QString failure = QString::fromUtf8(error.what());
        if (failure == m_shownSaveFailure)
            return;
        m_shownSaveFailure = failure;
        throw;
    }
    m_shownSaveFailure.clear();
}

void TForm1::ComboBox1Change()
{
    m_shownSaveFailure.clear();
    SavePara();
    ShowStopAddress();
}

void TForm1::ComboBox2Change()
{
    m_shownSaveFailure.clear();
    Link().ClosePort();
    Link().OpenPort(PortName(ui->ComboBox2->currentIndex()));
    SavePara();
    Link().IdentifyProgrammer();
    Link().WarnIfNoResponse();
}

void TForm1::setProgress(int maximum, int position)
{
    ShowProgress(*ui->ProgressBar1, maximum, position);
}

void TForm1::setProgressMaximum(int maximum)
{
    ShowProgress(*ui->ProgressBar1, maximum, ui->ProgressBar1->value());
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
    m_shownSaveFailure.clear();
    ui->English1->setChecked(true);
    ui->Chinese2->setChecked(false);
    SetLanguageIndex(kLanguageEnglish);
    RefreshCaptions();
}

void TForm1::Chinese2Click()
{
    m_shownSaveFailure.clear();
    ui->English1->setChecked(false);
    ui->Chinese2->setChecked(true);
    SetLanguageIndex(kLanguageChinese);
    RefreshCaptions();
}

void TForm1::Memo1MouseMove()
{
    SavePara();
}

void TForm1::OpenBINTSKFile1Click()
{
    m_openFilter = QStringLiteral("*.bin;*.tsk|*.bin;*.tsk|");
    m_openFilterIndex = 2;
    LoadImage(ImageKind::Raw);
}

void TForm1::Open1Click()
{
    m_openFilter = QStringLiteral("*.hex|*.hex");
    LoadImage(ImageKind::IntelHex);
}

void TForm1::Save1Click()
{
    const QString path = GetFileDialogs().SaveFile(this, QStringLiteral("*.bin|*.bin"));
    if (path.isEmpty())
        return;
    const QString reason = SaveImageFile(path, m_image);
    if (!reason.isEmpty())
        TApplication::ShowException(
            QString::fromUtf8(SaveFailedText()).arg(QDir::toNativeSeparators(path), reason));
}

void TForm1::BitBtn1Click()
{
    OpenBINTSKFile1Click();
}

void TForm1::BitBtn3Click()
{
    Open1Click();
}

void TForm1::BitBtn2Click()
{
    Save1Click();
}

void TForm1::LoadImage(ImageKind kind)
{
    const QString path = GetFileDialogs().OpenFile(this, m_openFilter, m_openFilterIndex);
    if (path.isEmpty())
        return;

    LoadResult result;
    {
        // The buttons come back on however the load ends.
        SetOperationButtonsEnabled(false);
        struct Enable {
            TForm1* form;
            ~Enable() { form->SetOperationButtonsEnabled(true); }
        } enableAfter { this };

        // Read into a scratch image, so that a file that cannot be read changes nothing.
        auto scratch = std::make_unique<ImageBuffer>();
        result = LoadImageFile(path, kind, *scratch);
        if (result.ok()) {
            m_image = *scratch;
            setWindowTitle(QStringLiteral("AT89C2051  Programmer - ") + QFileInfo(path).fileName());
            ShowHexView();
            ShowChecksum();
        }
    }

    const QString shownPath = QDir::toNativeSeparators(path);
    if (!result.ok())
        TApplication::ShowException(
            QString::fromUtf8(OpenFailedText()).arg(shownPath, result.error));
    else if (const QString warning = LoadWarning(result, shownPath); !warning.isEmpty())
        TApplication::ShowWarning(warning);
}

void TForm1::SetOperationButtonsEnabled(bool enabled)
{
    for (QPushButton* button : { ui->Erase, ui->CheckBlank, ui->Programming, ui->Read, ui->Verify,
             ui->Auto, ui->LockFuse })
        button->setEnabled(enabled);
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
    RunHandler([this] { FormActivate(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->Memo1->viewport() && event->type() == QEvent::MouseMove)
        RunHandler([this] { Memo1MouseMove(); });
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The user asked to quit: a save that fails is shown, and the window closes all the same.
    RunHandler([this] { FormClose(); });
    event->accept();
}

// The operation dialogs. Their captions are fixed and English in both languages; everything
// else is taken from the message table at each opening.
namespace {
void OpenOperationDialog(const char* caption, int description, int code)
{
    Ui::TForm2* dialog = Form2->Controls();
    Form2->setWindowTitle(QString::fromLatin1(caption));
    dialog->Button1->setText(MsgText(0));
    dialog->Button2->setText(MsgText(1));
    dialog->Label1->setText(MsgText(description));
    if (code == kOpErase)
        dialog->Label2->setText(MsgText(4)); // the erase returns nothing to judge
    dialog->Label2->hide();
    OperationCode = code;
    Form2->ShowModal();
}

void OpenLockBitDialog(bool autoMode, const Options& options)
{
    Ui::TForm3* dialog = Form3->Controls();
    Form3->setWindowTitle(
        autoMode ? QStringLiteral("Auto Programming") : QStringLiteral("Write Lock Bit"));
    dialog->Button1->setText(MsgText(0));
    dialog->Button2->setText(MsgText(1));
    dialog->Label1->setText(MsgText(autoMode ? 19 : 14));
    dialog->Label2->hide();
    for (QCheckBox* box : { dialog->CheckBox1, dialog->CheckBox2, dialog->CheckBox3 })
        box->setVisible(autoMode);
    if (autoMode) {
        dialog->CheckBox1->setText(MsgText(3));
        dialog->CheckBox2->setText(MsgText(5));
        dialog->CheckBox3->setText(MsgText(8));
        dialog->CheckBox4->setText(MsgText(21));
        dialog->CheckBox5->setText(MsgText(18));
        dialog->CheckBox1->setChecked(options.blErase);
        dialog->CheckBox2->setChecked(options.blCheckBlank);
        dialog->CheckBox3->setChecked(options.blProgramming);
        dialog->CheckBox4->setChecked(options.blVerify);
        dialog->CheckBox5->setChecked(options.blWriteLockBit);
    } else {
        dialog->CheckBox4->setText(MsgText(16));
        dialog->CheckBox5->setText(MsgText(17));
        dialog->CheckBox4->setChecked(options.blWriteLockBit1);
        dialog->CheckBox5->setChecked(options.blWriteLockBit2);
    }
    OperationCode = autoMode ? kOpAuto : kOpWriteLockBit;
    Form3->ShowModal();
}
} // namespace

void TForm1::EraseClick()
{
    OpenOperationDialog("Erase", 3, kOpErase);
}

void TForm1::CheckBlankClick()
{
    OpenOperationDialog("CheckBlank", 5, kOpCheckBlank);
}

void TForm1::ProgrammingClick()
{
    OpenOperationDialog("Programming", 8, kOpProgramming);
}

void TForm1::ReadClick()
{
    OpenOperationDialog("Read", 12, kOpRead);
}

void TForm1::VerifyClick()
{
    OpenOperationDialog("Verify", 21, kOpVerify);
}

void TForm1::LockFuseClick()
{
    OpenLockBitDialog(false, Opts());
}

void TForm1::AutoClick()
{
    OpenLockBitDialog(true, Opts());
}
