#include "productionwindow.h"

#include "batchrecordview.h"
#include "common/linetext.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "jobeditor.h"
#include "messagepresenter.h"
#include "portclaims.h"
#include "productiontile.h"
#include "roundcontroller.h"
#include "session/porttargets.h"
#include "settings/settingsstore.h"
#include "ui_productionwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSettings>

#include <optional>

using at89::common::NativePath;
using at89::common::Result;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::image::kChips;
using at89::operations::Step;
using at89::session::PortOutcome;
using at89::session::RoundTally;
using at89::session::SessionPort;

namespace at89::gui {

namespace {

// The job's ports as the tool resolves them; under --simulate each leads to a
// simulated box.
Result<std::vector<SessionPort>> resolveJobPorts(const Services& services, const QStringList& ports)
{
    const auto store = services.settings->open().value_or(nullptr);
    auto resolved = session::resolvePorts(ports, true, store.get(), true, {});
    if (resolved && services.simulateAll)
        session::simulateEveryPort(*resolved);
    return resolved;
}

} // namespace

ProductionWindow::ProductionWindow(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ProductionWindow)
    , m_services(services)
{
    m_ui->setupUi(this);
    for (const auto& chip : kChips)
        m_ui->chipList->addItem(QString::fromLatin1(chip.name));
    QFont startFont = m_ui->startButton->font();
    startFont.setBold(true);
    startFont.setPointSizeF(startFont.pointSizeF() * 1.5);
    m_ui->startButton->setFont(startFont);
    m_ui->stopButton->setEnabled(false);
    m_editor = new JobEditor(*m_ui, m_services, this);
    m_rounds = std::make_unique<RoundController>(m_services);

    auto& messages = *m_services.messages;
    connect(m_ui->startButton, &QPushButton::clicked, this, [this] { startRound(); });
    connect(m_ui->stopButton, &QPushButton::clicked, this, &ProductionWindow::stopRound);
    connect(m_ui->resetButton, &QPushButton::clicked, this, [this] {
        m_counters = {};
        showCounters();
    });
    connect(m_ui->newButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &ProductionWindow::newJob));
    connect(m_ui->openButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &ProductionWindow::openJobFile));
    connect(m_editor, &JobEditor::portsChanged, this, &ProductionWindow::makeTiles);
    connect(m_ui->reportButton, &QPushButton::clicked, this,
        [this] { showBatchRecord(m_services, m_editor->job(), m_editor->runContext().jobFile); });
    if (m_services.portClaims)
        connect(m_services.portClaims.get(), &PortClaims::changed, this,
            &ProductionWindow::showHeldPorts);
    connect(m_rounds.get(), &RoundController::stepBegan, this,
        [this](int tile, int step) { m_tiles[std::size_t(tile)]->showStep(Step(step)); });
    connect(m_rounds.get(), &RoundController::progress, this,
        [this](int tile, int maximum, int position) {
            m_tiles[std::size_t(tile)]->showProgress(maximum, position);
        });
    connect(m_rounds.get(), &RoundController::portFinished, this,
        [this](int tile, const PortOutcome& outcome, const QString& serial) {
            m_tiles[std::size_t(tile)]->showOutcome(outcome, serial);
        });
    connect(m_rounds.get(), &RoundController::finished, this, &ProductionWindow::roundEnded);

    newJob();
}

ProductionWindow::~ProductionWindow()
{
    // The ports stop between two packets and give their numbers back before the
    // window goes.
    m_rounds.reset();
    delete m_ui;
}

const job::Job& ProductionWindow::job() const
{
    return m_editor->job();
}

bool ProductionWindow::isRunning() const
{
    return m_rounds->isRunning();
}

void ProductionWindow::refreshCaptions()
{
    setWindowTitle(messageText(Message::ProductionTitle));
    m_ui->chipCaption->setText(messageText(Message::PartNumber));
    m_ui->imageCaption->setText(messageText(Message::JobImage));
    m_ui->stepsCaption->setText(messageText(Message::JobSteps));
    m_ui->portsCaption->setText(messageText(Message::JobPorts));
    m_ui->serialCaption->setText(messageText(Message::JobSerial));
    m_ui->logCaption->setText(messageText(Message::JobLog));
    m_ui->alertBox->setText(messageText(Message::JobAlert));
    m_ui->eraseStep->setText(messageText(Message::Erase).trimmed());
    m_ui->blankCheckStep->setText(messageText(Message::CheckBlank).trimmed());
    m_ui->programStep->setText(messageText(Message::Programming).trimmed());
    m_ui->verifyStep->setText(messageText(Message::Verify).trimmed());
    m_ui->lockStep->setText(messageText(Message::WriteLockBit).trimmed());
    m_ui->newButton->setText(messageText(Message::JobNew));
    m_ui->openButton->setText(messageText(Message::JobOpen));
    m_ui->saveButton->setText(messageText(Message::JobSave));
    m_ui->saveAsButton->setText(messageText(Message::JobSaveAs));
    for (QPushButton* button : { m_ui->imageButton, m_ui->serialButton, m_ui->logButton })
        button->setText(messageText(Message::JobChoose));
    for (QPushButton* button : { m_ui->serialClearButton, m_ui->logClearButton })
        button->setText(messageText(Message::JobClear));
    m_ui->serialAddressCaption->setText(messageText(Message::SerialAddress));
    m_ui->serialOverwrite->setText(messageText(Message::SerialOverwrite));
    m_ui->serialBytesCaption->setText(messageText(Message::SerialBytes));
    m_editor->refreshOrderChoice();
    m_ui->startButton->setText(messageText(Message::RoundStart));
    m_ui->stopButton->setText(messageText(Message::RoundStop));
    m_ui->resetButton->setText(messageText(Message::CountersReset));
    m_ui->reportButton->setText(batchRecordButtonText());
    for (ProductionTile* tile : m_tiles)
        tile->refreshCaptions();
    m_editor->showJob();
    showCounters();
}

// --- The job ---

void ProductionWindow::newJob()
{
    if (!m_editor->newJob())
        return;
    refreshCaptions();
    m_editor->fillPortList();
}

bool ProductionWindow::openJob(const QString& path)
{
    if (!m_editor->openJob(path))
        return false;
    m_editor->fillPortList();
    return true;
}

void ProductionWindow::openJobFile()
{
    if (const QString path = m_editor->chooseJobFile(); !path.isEmpty())
        openJob(path);
}

// --- The tiles ---

void ProductionWindow::makeTiles()
{
    if (isRunning())
        return;
    for (ProductionTile* tile : m_tiles)
        delete tile;
    m_tiles.clear();
    const QStringList& ports = m_editor->job().ports;
    m_tilePorts = ports;
    const auto resolved = resolveJobPorts(m_services, ports);
    const auto devices = m_services.serialDevices->devices();
    constexpr int kColumns = 4;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        auto* tile = new ProductionTile(m_ui->tileGrid);
        tile->setObjectName(QStringLiteral("tile%1").arg(i));
        QString device;
        if (resolved)
            device = describedDevice(devices, (*resolved)[std::size_t(i)].device);
        tile->setPort(common::printable(ports[i]), device == ports[i] ? QString() : device);
        connect(tile, &ProductionTile::runAgainClicked, this,
            [this, index = int(i)] { startRound({ index }); });
        m_ui->tileLayout->addWidget(tile, int(i) / kColumns, int(i) % kColumns);
        m_tiles.push_back(tile);
    }
    showHeldPorts();
}

void ProductionWindow::showHeldPorts()
{
    if (isRunning() || !m_services.portClaims)
        return;
    const auto resolved = resolveJobPorts(m_services, m_tilePorts);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const bool held
            = resolved && m_services.portClaims->isHeldByMainWindow((*resolved)[i].device);
        m_tiles[i]->setHeld(held ? messageText(Message::HeldByMainWindow) : QString());
    }
}

void ProductionWindow::showCounters()
{
    m_ui->countersLabel->setText(messageText(Message::Counters)
                                     .arg(m_counters.passed)
                                     .arg(m_counters.failed)
                                     .arg(m_counters.total()));
}

void ProductionWindow::setEditable(bool editable)
{
    for (QWidget* widget :
        std::initializer_list<QWidget*> { m_ui->newButton, m_ui->openButton, m_ui->saveButton,
            m_ui->saveAsButton, m_ui->chipList, m_ui->imageButton, m_ui->eraseStep,
            m_ui->blankCheckStep, m_ui->programStep, m_ui->verifyStep, m_ui->lockStep,
            m_ui->serialButton, m_ui->serialClearButton, m_ui->logButton, m_ui->logClearButton,
            m_ui->alertBox, m_ui->portList, m_ui->startButton, m_ui->resetButton,
            m_ui->serialAddress, m_ui->serialBytes, m_ui->serialOrder, m_ui->serialOverwrite })
        widget->setEnabled(editable);
    m_ui->stopButton->setEnabled(!editable);
    for (ProductionTile* tile : m_tiles)
        tile->setRunAgainEnabled(editable);
    m_editor->setLocked(!editable);
}

// --- Rounds ---

void ProductionWindow::startRound(std::vector<int> tiles)
{
    if (isRunning())
        return;
    if (tiles.empty())
        for (int i = 0; i < int(m_tiles.size()); ++i)
            tiles.push_back(i);
    runHandler(*m_services.messages, [&] { runRound(tiles); });
}

void ProductionWindow::runRound(const std::vector<int>& tiles)
{
    MessagePresenter& messages = *m_services.messages;
    const job::Job& job = m_editor->job();
    QString missing;
    if (job.image.isEmpty())
        missing = messageText(Message::JobNoImage);
    else if (job.steps.empty())
        missing = messageText(Message::JobNoSteps);
    else if (job.ports.isEmpty() || tiles.empty())
        missing = messageText(Message::JobNoPorts);
    if (!missing.isEmpty()) {
        messages.showError(messageText(Message::JobIncomplete).arg(missing));
        return;
    }
    // The run as the tool prepares it; an image changed since the job was saved
    // is asked about, and taken into the job on Yes.
    std::optional<run::PreparedRun> prepared;
    while (!prepared) {
        auto attempt = run::prepareJobRun(job, m_editor->runContext());
        if (attempt) {
            prepared.emplace(std::move(attempt).value());
            break;
        }
        const run::RunRefusal& refused = attempt.error();
        if (refused.reason != run::RunRefusal::ImageChanged) {
            messages.showError(refusalText(refused));
            return;
        }
        if (!messages.askYesNo(messageText(Message::ImageChangedQuestion)
                                   .arg(QString::fromLatin1(job.imageSha256),
                                       QString::fromLatin1(refused.foundSha256)))
            || !m_editor->takeImageDigest(refused.foundSha256))
            return;
    }

    // The ports of this round only.
    std::vector<SessionPort> ports;
    for (const int tile : tiles) {
        const SessionPort& port = prepared->ports[std::size_t(tile)];
        if (m_services.portClaims && m_services.portClaims->isHeldByMainWindow(port.device)) {
            messages.showError(messageText(Message::RoundRefusedHeld).arg(port.label));
            return;
        }
        ports.push_back(port);
    }
    prepared->ports = std::move(ports);
    if (!m_rounds->start(std::move(*prepared), tiles))
        return;
    for (const int tile : tiles)
        m_tiles[std::size_t(tile)]->showWaiting();
    m_ui->summaryLabel->clear();
    setEditable(false);
}

QString ProductionWindow::refusalText(const run::RunRefusal& refused)
{
    switch (refused.reason) {
    case run::RunRefusal::DamagedImage:
        return refused.message + QLatin1Char('\n') + messageText(Message::DamagedImageRefused);
    case run::RunRefusal::SerialOverFirmware:
        return refused.message + QLatin1Char('\n')
            + messageText(Message::SerialOverFirmwareRefused);
    case run::RunRefusal::FileInTwoRoles:
        return messageText(Message::FileInTwoRoles)
            .arg(NativePath::fromArgument(refused.clash->one.file).shown());
    default:
        return refused.message;
    }
}

void ProductionWindow::stopRound()
{
    if (!isRunning())
        return;
    m_rounds->stop();
    m_ui->summaryLabel->setText(messageText(Message::RoundStopping));
}

void ProductionWindow::roundEnded(const RoundTally& tally, bool stopped)
{
    m_counters += tally;
    showCounters();
    m_ui->summaryLabel->setText(messageText(stopped ? Message::RoundStopped : Message::RoundSummary)
                                    .arg(tally.passed)
                                    .arg(tally.failed));
    setEditable(true);
    m_editor->showFiles();
    showHeldPorts();
    if (m_editor->job().alert) {
        QApplication::alert(this);
        QApplication::beep();
    }
    emit roundFinished();
    if (m_closeAfterRound) {
        m_closeAfterRound = false;
        close();
    }
}

// An operator swaps the chips and presses F5; Esc stops, as Ctrl-C does in the
// tool. Keys the focused control does not take come here.
void ProductionWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier)
        startRound();
    else if (event->key() == Qt::Key_Escape)
        stopRound();
    else
        QWidget::keyPressEvent(event);
}

void ProductionWindow::closeEvent(QCloseEvent* event)
{
    if (!isRunning()) {
        // Nothing the user made is lost unasked.
        if (m_editor->leaveUnsavedJob()) {
            m_editor->letChangesGo();
            event->accept();
        } else
            event->ignore();
        return;
    }
    // The ports stop between two packets and give their serial numbers back; the
    // window closes once they have.
    event->ignore();
    if (m_closeAfterRound
        || m_services.messages->askYesNo(messageText(Message::CloseDuringRound))) {
        m_closeAfterRound = true;
        stopRound();
    }
}

} // namespace at89::gui
