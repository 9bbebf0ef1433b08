/*
 * Runs production rounds of one job over several serial ports, one ProductionTile per port, four
 * to a row. JobEditor holds the job, and RoundController runs the rounds. Its stepBegan, progress
 * and portFinished signals reach tiles by index into m_tiles, and finished reaches roundEnded.
 * Chip counts live in a file derived from the job's path: they are read when a job opens and
 * written after each round, after a reset, and when the job is saved under another name. While a
 * round runs, setEditable locks the controls, makeTiles and showHeldPorts do nothing, and a close
 * waits until the round has ended.
 */
#include "productionwindow.h"

#include "batchrecordview.h"
#include "common/linetext.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/imagefit.h"
#include "job/jobfile.h"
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
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

using at89::common::NativePath;
using at89::common::Result;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::image::kChips;
using at89::operations::Step;
using at89::session::ChipCounts;
using at89::session::ChipOutcome;
using at89::session::PortOutcome;
using at89::session::RoundTally;
using at89::session::SessionPort;

namespace at89::gui {

namespace {

// The job's ports as the tool resolves them; under --simulate each leads to a
// simulated box.
Result<std::vector<SessionPort>> resolveJobPorts(const Services& services, const QStringList& ports)
{
    // If the settings store cannot be opened, the ports are resolved without one.
    const auto store = services.settings->open().value_or(nullptr);
    auto resolved = session::resolvePorts(ports, true, store.get(), true, {});
    // Ports become simulated only when resolution succeeded.
    if (resolved && services.simulateAll)
        session::simulateEveryPort(*resolved);
    return resolved;
}

// Each step's share of a chip's bar: about its time on an AT89C2051-sized image, growing with
// the chip's size where the step goes through the whole flash.
std::vector<std::pair<Step, int>> barPlan(const job::Job& job)
{
    // An unknown chip is taken as 2048 bytes. Identify always comes first with 800, and any step
    // without its own formula gets 300. At 2048 bytes, a blank check is 1110, programming 128 ×
    // 120 = 15360, and verifying 2355 + 400 = 2755. At 4096 bytes they grow to 2220, 30720 and
    // 4710 + 400 = 5110.
    const image::ChipInfo* chip = image::chipAt(job.chip);
    const int size = chip ? int(chip->flashSize) : 2048;
    std::vector<std::pair<Step, int>> plan { { Step::Identify, 800 } };
    for (const Step step : job.steps) {
        int share = 300;
        if (step == Step::BlankCheck)
            share = 1110 * size / 2048;
        else if (step == Step::Program)
            share = size / 16 * 120;
        else if (step == Step::Verify)
            share = size * 115 / 100 + 400;
        plan.emplace_back(step, share);
    }
    return plan;
}

} // namespace

ProductionWindow::ProductionWindow(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ProductionWindow)
    , m_services(services)
{
    m_ui->setupUi(this);
    // The chip list is filled in kChips order.
    for (const auto& chip : kChips)
        m_ui->chipList->addItem(QString::fromLatin1(chip.name));
    QFont startFont = m_ui->startButton->font();
    startFont.setBold(true);
    startFont.setPointSizeF(startFont.pointSizeF() * 1.5);
    m_ui->startButton->setFont(startFont);
    m_ui->stopButton->setEnabled(false);
    QFont summaryFont = m_ui->summaryLabel->font();
    summaryFont.setBold(true);
    summaryFont.setPointSizeF(summaryFont.pointSizeF() * 1.3);
    m_ui->summaryLabel->setFont(summaryFont);
    // The editor works on the same generated form as the window.
    m_editor = new JobEditor(*m_ui, m_services, this);
    // The job takes a line; its editor opens on Edit, so that the tiles have the room.
    m_editorDialog = new QDialog(this);
    m_editorDialog->setObjectName(QStringLiteral("jobEditorDialog"));
    auto* editorLayout = new QVBoxLayout(m_editorDialog);
    // The editor panel moves out of the window's form into the dialog.
    editorLayout->addWidget(m_ui->jobEditorPanel);
    auto* closeBox = new QDialogButtonBox(QDialogButtonBox::Close, m_editorDialog);
    editorLayout->addWidget(closeBox);
    connect(closeBox, &QDialogButtonBox::rejected, m_editorDialog, &QDialog::reject);
    // Runs however the dialog closes.
    connect(m_editorDialog, &QDialog::finished, this, [this] {
        // A job saved under a new name takes its counts with it.
        const QString& jobPath = m_editor->jobPath();
        // The current counts are written to the file that belongs to the new job path.
        if (!jobPath.isEmpty() && m_countsFile != ChipCounts::fileOf(jobPath)) {
            m_countsFile = ChipCounts::fileOf(jobPath);
            keepCounts();
        }
        showJobSummary();
    });
    connect(m_ui->editButton, &QPushButton::clicked, m_editorDialog, [this] {
        // The dialog opens at least 900 pixels wide.
        m_editorDialog->resize(std::max(m_editorDialog->width(), 900), m_editorDialog->height());
        m_editorDialog->open();
    });
    // Once a second, the clock updates each tile's elapsed time. runRound starts it, and
    // roundEnded stops it.
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        for (ProductionTile* tile : m_tiles)
            tile->showElapsed();
    });
    m_rounds = std::make_unique<RoundController>(m_services);

    auto& messages = *m_services.messages;
    connect(m_ui->startButton, &QPushButton::clicked, this, [this] { startRound(); });
    connect(m_ui->stopButton, &QPushButton::clicked, this, &ProductionWindow::stopRound);
    connect(m_ui->resetButton, &QPushButton::clicked, this, &ProductionWindow::resetCounts);
    connect(m_ui->newButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &ProductionWindow::newJob));
    connect(m_ui->openButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &ProductionWindow::openJobFile));
    // Both portsChanged handlers are connected in this order, so the tiles exist before the
    // summary is drawn.
    connect(m_editor, &JobEditor::portsChanged, this, &ProductionWindow::makeTiles);
    connect(m_ui->reportButton, &QPushButton::clicked, this,
        [this] { showBatchRecord(m_services, m_editor->job(), m_editor->runContext().jobFile); });
    connect(m_editor, &JobEditor::portsChanged, this, &ProductionWindow::showJobSummary);
    if (m_services.portClaims)
        connect(m_services.portClaims.get(), &PortClaims::changed, this,
            &ProductionWindow::showHeldPorts);
    connect(m_rounds.get(), &RoundController::stepBegan, this,
        [this](int tile, int step) { m_tiles[std::size_t(tile)]->showStep(Step(step)); });
    connect(m_rounds.get(), &RoundController::progress, this,
        [this](int tile, int maximum, int position) {
            m_tiles[std::size_t(tile)]->showProgress(maximum, position);
        });
    connect(m_rounds.get(), &RoundController::portFinished, this, &ProductionWindow::portFinished);
    connect(m_rounds.get(), &RoundController::finished, this, &ProductionWindow::roundEnded);

    // Comes after every connection, so whatever the first job triggers reaches its handlers.
    newJob();
}

ProductionWindow::~ProductionWindow()
{
    // The ports stop between two packets and give their numbers back before the
    // window goes.
    m_rounds.reset();
    // m_ui has no parent object, so it is deleted here, after the round controller is gone.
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
    // Every fixed text of the form is set again in the language in force, then the tiles, counters
    // and summary are redrawn.
    m_editorDialog->setWindowTitle(tr("Job"));
    m_ui->editButton->setText(tr("Edit..."));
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
    showJobSummary();
}

// --- The job ---

void ProductionWindow::newJob()
{
    // If the editor refuses, the current job, tiles and counts stay.
    if (!m_editor->newJob())
        return;
    refreshCaptions();
    m_editor->fillPortList();
    readCounts();
}

bool ProductionWindow::openJob(const QString& path)
{
    // On failure, nothing else changes and false is returned.
    if (!m_editor->openJob(path))
        return false;
    m_editor->fillPortList();
    readCounts();
    showJobSummary();
    return true;
}

void ProductionWindow::openJobFile()
{
    // An empty path means no file was chosen.
    if (const QString path = m_editor->chooseJobFile(); !path.isEmpty())
        openJob(path);
}

// --- The tiles ---

void ProductionWindow::makeTiles()
{
    // Tiles are not rebuilt during a round, because the controller's signals index into m_tiles.
    if (isRunning())
        return;
    for (ProductionTile* tile : m_tiles)
        delete tile;
    m_tiles.clear();
    const QStringList& ports = m_editor->job().ports;
    // A snapshot of the port names. Counts and summaries look ports up by tile index, so the names
    // must stay in line with the tiles even if the job's ports change later.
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
        // The device is left out when it reads the same as the port name.
        tile->setPort(common::printable(ports[i]), device == ports[i] ? QString() : device);
        connect(tile, &ProductionTile::runAgainClicked, this,
            [this, index = int(i)] { startRound({ index }); });
        tile->showSocketCounts(m_counts.sockets().value(ports[i]));
        // Four columns: tile 5 goes to row 1, column 1.
        m_ui->tileLayout->addWidget(tile, int(i) / kColumns, int(i) % kColumns);
        m_tiles.push_back(tile);
    }
    showHeldPorts();
}

void ProductionWindow::showHeldPorts()
{
    // Skipped during a round, and when nothing tracks port claims.
    if (isRunning() || !m_services.portClaims)
        return;
    const auto resolved = resolveJobPorts(m_services, m_tilePorts);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const bool held
            = resolved && m_services.portClaims->isHeldByMainWindow((*resolved)[i].device);
        // An empty text clears the notice from a tile whose port is free.
        m_tiles[i]->setHeld(held ? messageText(Message::HeldByMainWindow) : QString());
    }
}

void ProductionWindow::showCounters()
{
    const QLocale locale;
    auto seconds = [&locale](std::optional<qint64> ms) {
        // A value that cannot be given yet shows as a dash.
        return ms ? locale.toString(double(*ms) / 1000.0, 'f', 1) : QStringLiteral("–");
    };
    const auto yield = m_counts.yieldPercent();
    const auto perHour = m_counts.chipsPerHour();
    m_ui->countersLabel->setText(
        tr("Passed %1   Failed %2   Stopped %3   Yield %4 %   Cycle %5 s (average %6 s)   "
           "%7 chips an hour")
            .arg(m_counts.passed())
            .arg(m_counts.failed())
            .arg(m_counts.stopped())
            .arg(yield ? locale.toString(*yield, 'f', 1) : QStringLiteral("–"))
            .arg(seconds(m_counts.lastCycleMs()), seconds(m_counts.averageCycleMs()))
            .arg(perHour ? locale.toString(*perHour, 'f', 0) : QStringLiteral("–")));
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->showSocketCounts(m_counts.sockets().value(m_tilePorts.value(qsizetype(i))));
}

// The job in a line: what an operator checks before a round, with the editor a click away.
void ProductionWindow::showJobSummary()
{
    const job::Job& job = m_editor->job();
    const QString& jobPath = m_editor->jobPath();
    const QString name
        = jobPath.isEmpty() ? messageText(Message::JobUntitled) : QFileInfo(jobPath).fileName();
    setWindowTitle(tr("%1 – %2").arg(name, messageText(Message::ProductionTitle)));
    const image::ChipInfo* chip = image::chipAt(job.chip);
    QStringList parts { name, chip ? QString::fromLatin1(chip->name) : QString(),
        m_ui->imageLabel->text().section(QStringLiteral("   SHA-256"), 0, 0),
        job.steps.empty() ? messageText(Message::JobNone) : job::stepsText(job.steps) };
    // Three cases: no serial numbers, numbers from a database series, or numbers from a file.
    if (!job.serial)
        parts << tr("no serial numbers");
    else if (!job.serial->database.isEmpty())
        parts << tr("S/N from series %1").arg(job.serial->series);
    else {
        // The numbers the next round would take, as the file stands now.
        QString range = QFileInfo(job.serial->file).fileName();
        // If the run cannot be prepared, or no numbers come back, only the file's name is shown.
        if (auto prepared = run::prepareJobRun(job, m_editor->runContext()); prepared) {
            if (const auto numbers = run::previewSerialNumbers(*prepared);
                numbers && !numbers->empty())
                range = numbers->size() == 1
                    ? QString::number(numbers->front())
                    : QStringLiteral("%1–%2").arg(numbers->front()).arg(numbers->back());
        }
        parts << tr("S/N %1 at %2")
                     .arg(range, image::addressText(std::uint64_t(job.serial->placement.address)));
    }
    parts << (job.log.isEmpty()           ? tr("no log")
            : job::isDatabaseUrl(job.log) ? tr("log in the database")
                                          : tr("log %1").arg(QFileInfo(job.log).fileName()));
    m_ui->jobSummaryLabel->setText(parts.join(QStringLiteral("   ·   ")));
    m_ui->jobSummaryLabel->setToolTip(m_ui->imageLabel->text());
}

void ProductionWindow::readCounts()
{
    const QString& jobPath = m_editor->jobPath();
    // An untitled job has no counts file: its counts start at zero and are never written.
    m_countsFile = jobPath.isEmpty() ? QString() : ChipCounts::fileOf(jobPath);
    m_counts = {};
    if (!m_countsFile.isEmpty()) {
        auto read = ChipCounts::read(m_countsFile);
        if (read)
            m_counts = std::move(read).value();
        else
            m_services.messages->showWarning(read.error());
    }
    showCounters();
}

void ProductionWindow::keepCounts()
{
    if (m_countsFile.isEmpty())
        return;
    if (const auto written = m_counts.write(m_countsFile); !written)
        m_services.messages->showWarning(written.error());
}

void ProductionWindow::resetCounts()
{
    // A reset is refused during a round, and asked about otherwise.
    if (isRunning()
        || !m_services.messages->askYesNo(
            tr("Set every count of this job back to zero? The log keeps its lines.")))
        return;
    m_counts = {};
    keepCounts();
    showCounters();
}

void ProductionWindow::portFinished(int tile, const PortOutcome& outcome, const QString& serial)
{
    m_tiles[std::size_t(tile)]->showOutcome(outcome, serial);
    // Counted under the port's name, so each socket keeps its own tally.
    m_counts.record(m_tilePorts.value(tile), outcome);
    // Kept for the summary line in roundEnded.
    m_roundOutcomes.emplace_back(tile, session::chipOutcomeOf(outcome));
    showCounters();
}

void ProductionWindow::setEditable(bool editable)
{
    for (QWidget* widget :
        std::initializer_list<QWidget*> { m_ui->newButton, m_ui->openButton, m_ui->saveButton,
            m_ui->saveAsButton, m_ui->chipList, m_ui->imageButton, m_ui->eraseStep,
            m_ui->blankCheckStep, m_ui->programStep, m_ui->verifyStep, m_ui->lockStep,
            m_ui->serialButton, m_ui->serialClearButton, m_ui->logButton, m_ui->logClearButton,
            m_ui->alertBox, m_ui->portList, m_ui->startButton, m_ui->resetButton, m_ui->editButton,
            m_ui->serialAddress, m_ui->serialBytes, m_ui->serialOrder, m_ui->serialOverwrite })
        widget->setEnabled(editable);
    // Stop is the only control that works the other way round.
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
    // An empty list means every tile.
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
    // The first missing part found is the one reported: image, then steps, then ports.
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
    // Loops only while the image has changed and the user accepts the new digest. Any other
    // refusal, a No, or a digest the editor will not take ends without a round.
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
        // Prepared ports are in job order, so a tile index picks its own port.
        const SessionPort& port = prepared->ports[std::size_t(tile)];
        // One held port refuses the whole round before any port starts.
        if (m_services.portClaims && m_services.portClaims->isHeldByMainWindow(port.device)) {
            messages.showError(messageText(Message::RoundRefusedHeld).arg(port.label));
            return;
        }
        ports.push_back(port);
    }
    prepared->ports = std::move(ports);
    // If the controller does not start, the tiles and counts stay as they were.
    if (!m_rounds->start(std::move(*prepared), tiles))
        return;
    // A whole round puts new chips in every socket; a tile run again keeps its chip.
    if (tiles.size() == m_tiles.size())
        m_counts.beginRound();
    m_roundOutcomes.clear();
    // Each tile of the round gets the same plan, and its serial number comes from the controller.
    const auto plan = barPlan(job);
    for (const int tile : tiles) {
        m_tiles[std::size_t(tile)]->setPlan(plan);
        m_tiles[std::size_t(tile)]->showWaiting(m_rounds->serialNumberOf(tile));
    }
    m_ui->summaryLabel->clear();
    // Clears the red a failed round may have left on the summary.
    m_ui->summaryLabel->setPalette(palette());
    m_clock->start();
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
    // Other refusals show their own message alone.
    default:
        return refused.message;
    }
}

void ProductionWindow::stopRound()
{
    if (!isRunning())
        return;
    // The stop takes effect later; roundEnded runs once the ports are done.
    m_rounds->stop();
    m_ui->summaryLabel->setText(messageText(Message::RoundStopping));
}

void ProductionWindow::roundEnded(const RoundTally& tally, bool stopped, qint64 ms)
{
    (void)tally; // the chips are counted as they come out
    m_clock->stop();
    // The round's time is added and the counts written before the summary is built.
    m_counts.addRoundTime(ms);
    keepCounts();
    showCounters();
    // The round in a line that names the sockets that failed; their tiles stay red until the
    // next round starts.
    int passed = 0;
    int failed = 0;
    int halted = 0;
    QStringList failedPorts;
    // Only ports that reported through portFinished are counted here.
    for (const auto& [tile, outcome] : m_roundOutcomes) {
        if (outcome == ChipOutcome::Passed)
            ++passed;
        else if (outcome == ChipOutcome::Stopped)
            ++halted;
        else {
            ++failed;
            failedPorts << m_tilePorts.value(tile);
        }
    }
    // Failed ports are listed in name order.
    failedPorts.sort();
    QString summary = stopped
        ? tr("Stopped: %1 passed, %2 failed, %3 stopped").arg(passed).arg(failed).arg(halted)
        : messageText(Message::RoundSummary).arg(passed).arg(failed);
    if (!failedPorts.isEmpty())
        summary = tr("%1 – failed: %2").arg(summary, failedPorts.join(QStringLiteral(", ")));
    m_ui->summaryLabel->setText(summary);
    QPalette colours = palette();
    // The summary turns red if any chip failed.
    if (failed > 0)
        colours.setColor(QPalette::WindowText, QColor(0xc6, 0x28, 0x28));
    m_ui->summaryLabel->setPalette(colours);
    setEditable(true);
    m_editor->showFiles();
    showJobSummary();
    showHeldPorts();
    // The job's alert flag asks for attention and a beep when a round ends.
    if (m_editor->job().alert) {
        QApplication::alert(this);
        QApplication::beep();
    }
    emit roundFinished();
    // A close asked for during the round happens now, once.
    if (m_closeAfterRound) {
        m_closeAfterRound = false;
        close();
    }
}

// An operator swaps the chips and presses F5; Esc stops, as Ctrl-C does in the
// tool. Keys the focused control does not take come here.
void ProductionWindow::keyPressEvent(QKeyEvent* event)
{
    // F5 starts a round only with no modifier held; Esc stops whatever modifiers are held.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier)
        startRound();
    else if (event->key() == Qt::Key_Escape)
        stopRound();
    else
        QWidget::keyPressEvent(event);
}

void ProductionWindow::closeEvent(QCloseEvent* event)
{
    // With no round running, the window closes only if the editor lets any unsaved job go.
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
    // A second close while the window waits does not ask again.
    if (m_closeAfterRound
        || m_services.messages->askYesNo(messageText(Message::CloseDuringRound))) {
        m_closeAfterRound = true;
        stopRound();
    }
}

} // namespace at89::gui
