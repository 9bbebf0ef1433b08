#include "mainwindow.h"

#include "aboutdialog.h"
#include "application.h"
#include "filedialogs.h"
#include "fixeditemheight.h"
#include "i18n/filetexts.h"
#include "i18n/messages.h"
#include "image/intelhexwriter.h"
#include "lockandautodialog.h"
#include "mainwindowsettings.h"
#include "operationdialog.h"
#include "operations/errortext.h"
#include "operations/pacedrun.h"
#include "portclaims.h"
#include "portmapdialog.h"
#include "ports/portmap.h"
#include "ports/portnaming.h"
#include "portstatusdisplay.h"
#include "productionwindow.h"
#include "progress.h"
#include "settings/settingsschema.h"
#include "settings/settingsstore.h"
#include "ui_mainwindow.h"
#include "windowprogrammerevents.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

using at89::common::failure;
using at89::common::NativePath;
using at89::common::Result;
using at89::common::Status;
using at89::i18n::kLanguageChinese;
using at89::i18n::kLanguageCount;
using at89::i18n::kLanguageEnglish;
using at89::i18n::languageIndex;
using at89::i18n::languageMenuText;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::i18n::openFailedText;
using at89::i18n::saveFailedText;
using at89::i18n::setLanguageIndex;
using at89::image::chipAt;
using at89::image::ChipInfo;
using at89::image::digestLines;
using at89::image::fillImage;
using at89::image::hexViewText;
using at89::image::hexWordDigits;
using at89::image::ImageBuffer;
using at89::image::imageChecksum;
using at89::image::imageDigests;
using at89::image::ImageKind;
using at89::image::ImageSource;
using at89::image::kChips;
using at89::image::kShownSize;
using at89::image::LoadedImage;
using at89::image::loadImageFile;
using at89::image::loadWarning;
using at89::image::saveImageFile;
using at89::image::saveIntelHexFile;
using at89::link::PortOpenFailure;
using at89::link::Programmer;
using at89::operations::errorText;
using at89::operations::Operation;
using at89::operations::PacedRun;
using at89::ports::PortMap;
using at89::ports::portNameAt;
using at89::settings::kPortCount;
using at89::settings::Options;
using at89::settings::ProgramSettings;

namespace at89::gui {

namespace {

// The open dialog offers one filter per loader, the save dialog the raw image first.
const QString kRawOpenFilter = QStringLiteral("*.bin;*.tsk (*.bin *.tsk)");
const QString kHexOpenFilter = QStringLiteral("*.hex (*.hex)");
const QString kRawSaveFilter = QStringLiteral("*.bin (*.bin)");
const QString kHexSaveFilter = QStringLiteral("Intel HEX (*.hex)");

} // namespace

MainWindow::MainWindow(const Services& services, QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_services(services)
    , m_messages(*services.messages)
    , m_settings(services.settings)
    // Never offered: each loader sets its own before the dialog shows.
    , m_openFilters { kRawOpenFilter, kHexOpenFilter }
{
    initResources();
    if (!m_services.portClaims)
        m_services.portClaims = std::make_shared<PortClaims>();
    m_ui->setupUi(this);
    setItemHeight(m_ui->chipList);
    setItemHeight(m_ui->portList);
    // The client area has its fixed size in the layout; the window adds the menu bar to it.
    setFixedSize(m_ui->centralWidget->minimumSize() + QSize(0, menuBar()->sizeHint().height()));
    m_portStatus = std::make_unique<PortStatusDisplay>(
        *m_ui->portStatusLabel, *m_ui->portList, *services.serialDevices, *services.portFacts);
    m_aboutDialog = std::make_unique<AboutDialog>();

    m_programmerEvents = std::make_unique<WindowProgrammerEvents>(*this);
    m_programmer = std::make_unique<Programmer>(
        *services.clock, *m_programmerEvents, services.lines, [this] { return chipIndex(); });
    m_pacedRun = std::make_unique<PacedRun>(*m_programmer, m_image, *services.ticks);
    services.ticks->setHandler([this] { runHandler(m_messages, [this] { m_pacedRun->tick(); }); });
    // The end of a run is shown in the operation dialog, hidden or not; the automatic sequence
    // goes on from there to its verify and lock bits.
    m_pacedRun->setFinishedHandler([this] {
        m_operationDialog->showProgrammingFinished();
        if (m_operation == Operation::Auto)
            m_lockAndAutoDialog->finishAutoSequence();
    });
    m_pacedRun->setFailedHandler([this] {
        m_operationDialog->showProgrammingFailed();
        if (m_operation == Operation::Auto)
            m_lockAndAutoDialog->autoSequenceStopped();
    });

    connect(m_ui->chipList, &QComboBox::activated, this,
        handlerSlot(m_messages, this, &MainWindow::onChipChanged));
    connect(m_ui->portList, &QComboBox::activated, this,
        handlerSlot(m_messages, this, &MainWindow::onPortChanged));
    connect(m_ui->actionExit, &QAction::triggered, this, &MainWindow::close);
    connect(m_ui->actionAbout, &QAction::triggered, m_aboutDialog.get(), &AboutDialog::exec);
#ifdef Q_OS_WIN
    // COMn are the system's own names there: nothing to map.
    m_ui->menuFile->removeAction(m_ui->actionPortMap);
#else
    connect(m_ui->actionPortMap, &QAction::triggered, this,
        handlerSlot(m_messages, this, &MainWindow::showPortMap));
#endif
    connect(m_ui->actionProduction, &QAction::triggered, this,
        [this] { runHandler(m_messages, [this] { showProduction(); }); });
    connect(m_ui->actionEnglish, &QAction::triggered, this,
        [this] { runHandler(m_messages, [this] { setLanguage(kLanguageEnglish); }); });
    connect(m_ui->actionChinese, &QAction::triggered, this,
        [this] { runHandler(m_messages, [this] { setLanguage(kLanguageChinese); }); });
    // The languages after the design's two, each captioned in its own script.
    for (int language = kLanguageChinese + 1; language < kLanguageCount; ++language) {
        QAction* action = m_ui->menuLanguage->addAction(languageMenuText(language));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, language] {
            runHandler(m_messages, [this, language] { setLanguage(language); });
        });
    }
    connect(m_ui->actionOpenBinary, &QAction::triggered, this,
        handlerSlot(m_messages, this, &MainWindow::openBinaryImage));
    connect(m_ui->openBinaryButton, &QPushButton::clicked, this,
        handlerSlot(m_messages, this, &MainWindow::openBinaryImage));
    connect(m_ui->actionOpenHex, &QAction::triggered, this,
        handlerSlot(m_messages, this, &MainWindow::openHexImage));
    connect(m_ui->openHexButton, &QPushButton::clicked, this,
        handlerSlot(m_messages, this, &MainWindow::openHexImage));
    connect(m_ui->actionSave, &QAction::triggered, this,
        handlerSlot(m_messages, this, &MainWindow::saveImage));
    connect(m_ui->saveButton, &QPushButton::clicked, this,
        handlerSlot(m_messages, this, &MainWindow::saveImage));
    connect(m_ui->eraseButton, &QPushButton::clicked, this, operationSlot(Operation::Erase));
    connect(
        m_ui->checkBlankButton, &QPushButton::clicked, this, operationSlot(Operation::CheckBlank));
    connect(
        m_ui->programButton, &QPushButton::clicked, this, operationSlot(Operation::Programming));
    connect(m_ui->readButton, &QPushButton::clicked, this, operationSlot(Operation::Read));
    connect(m_ui->verifyButton, &QPushButton::clicked, this, operationSlot(Operation::Verify));
    connect(
        m_ui->lockBitsButton, &QPushButton::clicked, this, operationSlot(Operation::WriteLockBit));
    connect(m_ui->autoButton, &QPushButton::clicked, this, operationSlot(Operation::Auto));

    m_ui->hexView->viewport()->setMouseTracking(true);
    m_ui->hexView->viewport()->installEventFilter(this);

    try {
        startUp();
    } catch (const std::exception& error) {
        m_messages.showError(errorText(error));
    }
    m_operationDialog = std::make_unique<OperationDialog>(*this);
    m_lockAndAutoDialog = std::make_unique<LockAndAutoDialog>(*this);
}

std::function<void()> MainWindow::operationSlot(Operation operation)
{
    return [this, operation] { runHandler(m_messages, [&] { openOperation(operation); }); };
}

MainWindow::~MainWindow()
{
    // Owned windows go first, while the hex view's filter may still see their dialogs' events.
    m_ui->hexView->viewport()->removeEventFilter(this);
    m_productionWindow.reset();
    // The ticks may outlive the window: nothing of it may run after this.
    m_services.ticks->stop();
    m_services.ticks->setHandler({});
    delete m_ui;
}

void MainWindow::startUp()
{
    fillLists();
    QFont viewFont = m_ui->hexView->font();
    viewFont.setFamily(QStringLiteral("Courier New"));
    viewFont.setStyleHint(QFont::TypeWriter);
    viewFont.setFixedPitch(true);
    m_ui->hexView->setFont(viewFont);
    loadSettings();
    (void)programmer().openPort(portNameAt(m_ui->portList->currentIndex())); // the label tells
    showPortDevice();
    refreshCaptions();
    fillImage(m_image, 0x00);
    showHexView();
    // A line lost meanwhile is shown, and the start-up goes on as without a programmer.
    runHandler(m_messages, [this] { programmer().identify(); });
    showStopAddress();
}

void MainWindow::fillLists()
{
    m_ui->portList->clear();
    for (int i = 0; i < kPortCount; ++i)
        m_ui->portList->addItem(QStringLiteral("COM%1").arg(i + 1));
    m_ui->chipList->clear();
    for (const ChipInfo& chip : kChips)
        m_ui->chipList->addItem(QString::fromLatin1(chip.name));
    m_ui->portList->setCurrentIndex(-1);
    m_ui->chipList->setCurrentIndex(-1);
}

const ChipInfo* MainWindow::selectedChip() const
{
    return chipAt(chipIndex());
}

int MainWindow::chipIndex() const
{
    return m_ui->chipList->currentIndex();
}

void MainWindow::showStopAddress()
{
    if (const ChipInfo* chip = selectedChip())
        m_ui->stopAddressLabel->setText(QString::fromLatin1(chip->lastAddress));
}

void MainWindow::refreshCaptions()
{
    m_ui->eraseButton->setText(messageText(Message::Erase));
    m_ui->checkBlankButton->setText(messageText(Message::CheckBlank));
    m_ui->programButton->setText(messageText(Message::Programming));
    m_ui->readButton->setText(messageText(Message::ReadFlash));
    m_ui->verifyButton->setText(messageText(Message::Verify));
    m_ui->lockBitsButton->setText(messageText(Message::WriteLockBit));
    m_ui->autoButton->setText(messageText(Message::AutoProgramming));
    m_ui->chipCaption->setText(messageText(Message::PartNumber));
    m_ui->portCaption->setText(messageText(Message::PortSettings));
    m_ui->startAddressCaption->setText(messageText(Message::StartAddress));
    m_ui->stopAddressCaption->setText(messageText(Message::StopAddress));
    m_ui->checksumCaption->setText(messageText(Message::CheckSum));
    m_ui->progressCaption->setText(messageText(Message::Progress));
    m_ui->actionProduction->setText(messageText(Message::ProductionMenu));
}

void MainWindow::showHexView()
{
    m_ui->hexView->setPlainText(QString::fromLatin1(hexViewText(m_image)));
}

void MainWindow::showChecksum()
{
    m_ui->checksumLabel->setText(QString::fromLatin1(hexWordDigits(imageChecksum(m_image))));
    // The digests that trace a chip to its file: the file's own, and the chip's share of it.
    const ChipInfo* chip = chipAt(chipIndex());
    m_ui->checksumLabel->setToolTip(
        digestLines(m_imageSource ? std::optional(m_imageSource->fileDigests) : std::nullopt,
            chip ? chip->name : "",
            chip ? std::optional(imageDigests(m_image, chip->flashSize)) : std::nullopt)
            .join(QLatin1Char('\n')));
}

namespace {

void selectIndex(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

void MainWindow::loadSettings()
{
    checkLanguage(-1);
    const std::optional<ProgramSettings> stored = m_settings.load();
    const ProgramSettings values = stored.value_or(ProgramSettings {});
    selectIndex(m_ui->portList, values.portIndex);
    selectIndex(m_ui->chipList, values.chip);
    move(values.windowLeft, values.windowTop);
    m_options = values.options;
    setLanguageIndex(values.language);
    if (stored) {
        checkLanguage(languageIndex());
        return;
    }
    // The defaults are written back. Start-up goes on when they cannot be: the failure is shown,
    // and the port, the captions and the identification follow all the same.
    runHandler(m_messages, [this] { saveSettings(); });
    // The port name follows the port list's selection (COM0 with none).
}

void MainWindow::saveSettings()
{
    ProgramSettings current;
    current.portIndex = m_ui->portList->currentIndex();
    current.chip = m_ui->chipList->currentIndex();
    current.language = languageIndex();
    current.windowTop = y();
    current.windowLeft = x();
    current.options = m_options;
    // A failure is told once, and again after a save went through or after a change of chip,
    // port or language.
    m_settings.save(current);
}

void MainWindow::onChipChanged()
{
    m_settings.forgetShownFailure();
    saveSettings();
    showStopAddress();
    showChecksum();
}

// A port that a production round uses stays with the round: the list goes back to the port
// held before.
bool MainWindow::refuseRoundPort()
{
    const QString name = portNameAt(m_ui->portList->currentIndex());
    const auto store = m_services.settings->open().value_or(nullptr);
    const QString device
        = m_services.simulateAll ? QStringLiteral("sim") : ports::portDevice(name, store.get());
    if (!m_services.portClaims->isUsedByRound(device))
        return false;
    m_ui->portList->setCurrentIndex(m_heldPortIndex);
    m_messages.showError(messageText(Message::PortUsedByRound).arg(name));
    return true;
}

void MainWindow::onPortChanged()
{
    if (refuseRoundPort())
        return;
    m_settings.forgetShownFailure();
    programmer().closePort();
    (void)programmer().openPort(portNameAt(m_ui->portList->currentIndex())); // the label tells
    showPortDevice();
    saveSettings();
    programmer().identify();
    programmer().warnIfNoResponse();
}

void MainWindow::setProgress(int maximum, int position)
{
    showProgress(*m_ui->progressBar, maximum, position);
}

void MainWindow::setProgressMaximum(int maximum)
{
    showProgress(*m_ui->progressBar, maximum, m_ui->progressBar->value());
}

void MainWindow::showPortStatus(Message message)
{
    if (message == Message::PortConnected || message == Message::PortCannotOpen)
        m_portHeld = message == Message::PortConnected;
    m_portStatus->showStatus(message);
}

void MainWindow::showOpenFailure(const PortOpenFailure& failure)
{
    m_portStatus->showOpenFailure(failure);
}

void MainWindow::showPortDevice()
{
    m_portStatus->showDevice(programmer().device());
    m_heldPortIndex = m_ui->portList->currentIndex();
    m_services.portClaims->setMainWindowDevice(m_portHeld ? programmer().device() : QString());
}

void MainWindow::showProduction(const QString& jobPath)
{
    if (!m_productionWindow) {
        m_productionWindow = std::make_unique<ProductionWindow>(m_services, this);
        m_productionWindow->refreshCaptions();
    }
    m_productionWindow->show();
    m_productionWindow->raise();
    m_productionWindow->activateWindow();
    if (!jobPath.isEmpty())
        m_productionWindow->openJob(jobPath);
}

PortMapDialog& MainWindow::portMapDialog()
{
    if (!m_portMapDialog)
        m_portMapDialog = std::make_unique<PortMapDialog>(*m_services.serialDevices,
            *m_services.settings, m_messages, m_services.simulateAll, this);
    return *m_portMapDialog;
}

void MainWindow::showPortMap()
{
    const int port = m_ui->portList->currentIndex() + 1;
    PortMapDialog& dialog = portMapDialog();
    if (!dialog.open(port, m_portStatus->problem()))
        return;
    // Under --simulate every port stays on the simulated programmer: nothing to open anew. An
    // unreadable entry given the default has the same (empty) entry but another device.
    const PortMap& before = dialog.storedMap();
    const PortMap& after = dialog.map();
    if (!m_services.simulateAll
        && (before.entry(port) != after.entry(port) || before.source(port) != after.source(port)))
        onPortChanged();
}

void MainWindow::showNoResponseWarning()
{
    showNoResponseBox(m_messages);
}

void MainWindow::checkLanguage(int language)
{
    // The menu holds the languages in the order of their index.
    const QList<QAction*> actions = m_ui->menuLanguage->actions();
    for (qsizetype k = 0; k < actions.size(); ++k)
        actions[k]->setChecked(k == language);
}

void MainWindow::setLanguage(int language)
{
    m_settings.forgetShownFailure();
    checkLanguage(language);
    setLanguageIndex(language);
    refreshCaptions();
    if (m_productionWindow)
        m_productionWindow->refreshCaptions();
    showPortDevice();
    m_portStatus->showProblem();
}

void MainWindow::openBinaryImage()
{
    m_openFilters = QStringList { kRawOpenFilter };
    m_openChosenFilter.clear(); // none: the dialog starts on its only filter
    loadImage(ImageKind::Raw);
}

void MainWindow::openHexImage()
{
    // The chosen filter stays as the dialog last left it.
    m_openFilters = QStringList { kHexOpenFilter };
    loadImage(ImageKind::IntelHex);
}

void MainWindow::saveImage()
{
    // The raw image first and chosen at every opening; the format follows the filter the user
    // saved with, whatever the name typed, which is kept exactly as typed.
    const QStringList filters { kRawSaveFilter, kHexSaveFilter };
    QString chosen = kRawSaveFilter;
    const QString path = m_services.fileDialogs->saveFile(this, filters, chosen);
    if (path.isEmpty())
        return;
    Status saved;
    if (chosen == kHexSaveFilter) {
        // The selected chip's size; with none selected, the 4096 bytes the raw image holds.
        const ChipInfo* chip = selectedChip();
        const int size = chip ? chip->flashSize : int(kShownSize);
        saved = saveIntelHexFile(NativePath::fromText(path), m_image, size);
    } else
        saved = saveImageFile(path, m_image);
    if (!saved)
        m_messages.showError(saveFailedText().arg(QDir::toNativeSeparators(path), saved.error()));
}

void MainWindow::loadImage(ImageKind kind)
{
    const QString path = m_services.fileDialogs->openFile(this, m_openFilters, m_openChosenFilter);
    if (!path.isEmpty())
        openImageFile(path, kind);
}

void MainWindow::openImageFile(const QString& path, ImageKind kind)
{
    const Result<LoadedImage> result = [&] {
        // The buttons come back on however the load ends.
        setOperationButtonsEnabled(false);
        struct Enable {
            MainWindow* form;
            ~Enable() { form->setOperationButtonsEnabled(true); }
        } enableAfter { this };

        // Read into a scratch image, so that a file that cannot be read changes nothing.
        auto scratch = std::make_unique<ImageBuffer>();
        Result<LoadedImage> loaded = loadImageFile(path, kind, *scratch);
        if (loaded) {
            m_image = *scratch;
            m_imageSource = ImageSource { QDir::toNativeSeparators(path), loaded->extent,
                loaded->fileDigests };
            setWindowTitle(QStringLiteral("AT89C2051  Programmer - ") + QFileInfo(path).fileName());
            showHexView();
            showChecksum();
        }
        return loaded;
    }();

    const QString shownPath = QDir::toNativeSeparators(path);
    if (!result)
        m_messages.showError(openFailedText().arg(shownPath, result.error()));
    else if (const QString warning = loadWarning(*result, shownPath); !warning.isEmpty())
        m_messages.showWarning(warning);
}

void MainWindow::setOperationButtonsEnabled(bool enabled)
{
    for (QPushButton* button : { m_ui->eraseButton, m_ui->checkBlankButton, m_ui->programButton,
             m_ui->readButton, m_ui->verifyButton, m_ui->autoButton, m_ui->lockBitsButton })
        button->setEnabled(enabled);
}

bool MainWindow::event(QEvent* event)
{
    // Only the first activation counts: dialogs and message boxes hand the focus back later.
    // A desktop without a window manager, or one that keeps the focus elsewhere at start-up,
    // never activates the window; its first showing then stands in for the activation.
    if (event->type() == QEvent::WindowActivate) {
        activateOnce();
    } else if (event->type() == QEvent::Show && !m_activatedOnce) {
        QTimer::singleShot(0, this, &MainWindow::activateOnce);
    }
    return QMainWindow::event(event);
}

void MainWindow::activateOnce()
{
    if (m_activatedOnce)
        return;
    m_activatedOnce = true;
    runHandler(m_messages, [this] { programmer().warnIfNoResponse(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->hexView->viewport() && event->type() == QEvent::MouseMove)
        runHandler(m_messages, [this] { saveSettings(); });
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The user asked to quit: a save that fails is shown, and the window closes all the same.
    runHandler(m_messages, [this] { saveSettings(); });
    event->accept();
}

void MainWindow::openOperation(Operation operation)
{
    m_operation = operation;
    if (operation == Operation::WriteLockBit || operation == Operation::Auto)
        m_lockAndAutoDialog->open(operation, m_options);
    else
        m_operationDialog->open(operation);
}

void MainWindow::showReadImage(int lastAddress)
{
    m_imageSource.reset(); // the image holds the chip now, not the file
    showHexView();
    if (lastAddress >= 0)
        m_ui->stopAddressLabel->setText(
            QString::fromLatin1(hexWordDigits(static_cast<std::uint16_t>(lastAddress))));
    showChecksum();
}

void MainWindow::storeOptions(const Options& options)
{
    m_options = options;
    saveSettings();
}

QPoint MainWindow::mainWindowPosition() const
{
    return pos();
}

} // namespace at89::gui
