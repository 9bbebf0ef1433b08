#include "productionwindow.h"

#include "batchrecordview.h"
#include "common/linetext.h"
#include "filedialogs.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/digests.h"
#include "image/imagefiles.h"
#include "image/imagefit.h"
#include "job/jobfile.h"
#include "job/jobimage.h"
#include "job/jobsession.h"
#include "messagepresenter.h"
#include "portclaims.h"
#include "ports/portmap.h"
#include "ports/portnaming.h"
#include "production/productionlog.h"
#include "production/serialnumberfile.h"
#include "productiontile.h"
#include "session/porttargets.h"
#include "session/productionsession.h"
#include "session/stopsignals.h"
#include "settings/settingsstore.h"
#include "ui_productionwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSpinBox>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>

using at89::common::NativePath;
using at89::common::Result;
using at89::common::Status;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::image::chipAt;
using at89::image::ChipInfo;
using at89::image::dataPastChipLine;
using at89::image::hexWordDigits;
using at89::image::ImageBuffer;
using at89::image::imageChecksum;
using at89::image::ImageFit;
using at89::image::imageFit;
using at89::image::kChips;
using at89::image::kindByName;
using at89::image::LoadedImage;
using at89::image::loadWarning;
using at89::image::nothingForChipLine;
using at89::job::ImageFileBytes;
using at89::job::imageFromBytes;
using at89::job::Job;
using at89::job::jobFileRoles;
using at89::job::JobSerial;
using at89::job::kMaxPorts;
using at89::job::readImageFileBytes;
using at89::job::readJob;
using at89::job::setSessionOperation;
using at89::operations::Step;
using at89::ports::PortMap;
using at89::production::ByteOrder;
using at89::production::FileRoles;
using at89::production::ProductionLog;
using at89::production::SerialNumberFile;
using at89::production::SerialPlacement;
using at89::session::PortFailure;
using at89::session::PortOutcome;
using at89::session::ProductionSession;
using at89::session::RoundTally;
using at89::session::SessionObserver;
using at89::session::SessionPort;
using at89::session::SessionRequest;

namespace at89::gui {

namespace {

// Ports of the list on a line each, the ports the job holds first.
constexpr int kPortRole = Qt::UserRole;

// The SHA-256 shortened as a line has room for: the first and last digits.
QString shortDigest(const QByteArray& sha256)
{
    if (sha256.size() <= 16)
        return QString::fromLatin1(sha256);
    return QString::fromLatin1(sha256.left(8)) + QStringLiteral("…")
        + QString::fromLatin1(sha256.right(8));
}

// A device with the description the system gives it, as the port map shows it.
QString describedDevice(const QList<ports::SerialDevice>& devices, const QString& device)
{
    for (const auto& found : devices)
        if (found.path == device && !found.description.isEmpty())
            return QStringLiteral("%1 (%2)").arg(device, found.description);
    return device;
}

std::unique_ptr<QSettings> openStore(const settings::SettingsStore& store)
{
    return store.open().value_or(nullptr);
}

// The job's ports as the tool resolves them; under --simulate each leads to a simulated box.
Result<std::vector<SessionPort>> resolveJobPorts(const Services& services, const QStringList& ports)
{
    const auto store = openStore(*services.settings);
    auto resolved = session::resolvePorts(ports, true, store.get(), true, {});
    if (resolved && services.simulateAll)
        session::simulateEveryPort(*resolved);
    return resolved;
}

} // namespace

// What the session's ports tell, handed to the window's thread: each call comes on a port's own
// thread and only posts.
class RoundRelay : public SessionObserver {
public:
    RoundRelay(ProductionWindow* window, std::vector<int> tiles, std::function<void(int, int)> step,
        std::function<void(int, int, int)> progress,
        std::function<void(int, const PortOutcome&)> outcome)
        : m_window(window)
        , m_tiles(std::move(tiles))
        , m_step(std::move(step))
        , m_progress(std::move(progress))
        , m_outcome(std::move(outcome))
    {
    }

    void stepBegan(int port, Step step) override
    {
        post([this, tile = tileOf(port), step] { m_step(tile, int(step)); });
    }
    void progress(int port, int maximum, int position) override
    {
        post([this, tile = tileOf(port), maximum, position] {
            m_progress(tile, maximum, position);
        });
    }
    void warning(int port, const QString& text) override
    {
        (void)port;
        (void)text;
    }
    void outcome(int port, const PortOutcome& outcome) override
    {
        post([this, tile = tileOf(port), outcome] { m_outcome(tile, outcome); });
    }

private:
    int tileOf(int port) const { return m_tiles[std::size_t(port)]; }
    template <typename F> void post(F&& call)
    {
        QMetaObject::invokeMethod(m_window, std::forward<F>(call), Qt::QueuedConnection);
    }

    ProductionWindow* m_window;
    std::vector<int> m_tiles;
    std::function<void(int, int)> m_step;
    std::function<void(int, int, int)> m_progress;
    std::function<void(int, const PortOutcome&)> m_outcome;
};

// A round that runs: what the session writes to, the session, and the thread it runs on.
struct Round {
    std::unique_ptr<ProductionLog> log;
    std::optional<SerialNumberFile> serialFile;
    std::unique_ptr<ProductionSession> session;
    std::unique_ptr<RoundRelay> relay;
    std::unique_ptr<QThread> thread;
    std::vector<int> tiles; // the tile of each of the session's ports
    std::vector<PortOutcome> outcomes;
};

ProductionWindow::ProductionWindow(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ProductionWindow)
    , m_services(services)
    , m_deviceWatch(new QTimer(this))
{
    m_ui->setupUi(this);
    for (const auto& chip : kChips)
        m_ui->chipList->addItem(QString::fromLatin1(chip.name));
    QFont startFont = m_ui->startButton->font();
    startFont.setBold(true);
    startFont.setPointSizeF(startFont.pointSizeF() * 1.5);
    m_ui->startButton->setFont(startFont);
    m_ui->stopButton->setEnabled(false);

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
    connect(m_ui->saveButton, &QPushButton::clicked, this, [this] { saveJob(); });
    connect(m_ui->reportButton, &QPushButton::clicked, this, [this] {
        showBatchRecord(
            m_services, m_job.log.isEmpty() ? QString() : jobArgument(m_job.log), m_jobPath);
    });
    connect(m_ui->saveAsButton, &QPushButton::clicked, this, [this] { saveJobAs(); });
    connect(m_ui->imageButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &ProductionWindow::chooseImage));
    connect(m_ui->serialButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &ProductionWindow::chooseSerialFile));
    connect(m_ui->logButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &ProductionWindow::chooseLogFile));
    connect(m_ui->serialClearButton, &QPushButton::clicked, this, [this] {
        m_job.serial.reset();
        m_unsaved = true;
        showFiles();
    });
    connect(m_ui->logClearButton, &QPushButton::clicked, this, [this] {
        m_job.log.clear();
        m_unsaved = true;
        showFiles();
    });
    auto edited = [this] {
        if (!m_showing)
            takeJobFromControls();
    };
    connect(m_ui->chipList, &QComboBox::activated, this, edited);
    for (QCheckBox* box : { m_ui->eraseStep, m_ui->blankCheckStep, m_ui->programStep,
             m_ui->verifyStep, m_ui->lockStep, m_ui->alertBox })
        connect(box, &QCheckBox::toggled, this, edited);
    auto placementEdited = [this] {
        if (m_showing || !m_job.serial)
            return;
        SerialPlacement& placement = m_job.serial->placement;
        if (const auto address = image::parseAddressText(m_ui->serialAddress->text()))
            placement.address = *address;
        placement.bytes = m_ui->serialBytes->value();
        placement.order
            = m_ui->serialOrder->currentIndex() == 1 ? ByteOrder::Big : ByteOrder::Little;
        m_unsaved = true;
        showFiles();
    };
    connect(m_ui->serialAddress, &QLineEdit::textEdited, this, placementEdited);
    connect(m_ui->serialBytes, &QSpinBox::valueChanged, this, placementEdited);
    connect(m_ui->serialOrder, &QComboBox::activated, this, placementEdited);
    connect(m_ui->portList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_showing)
            return;
        const QString port = item->data(kPortRole).toString();
        const bool checked = item->checkState() == Qt::Checked;
        if (checked && !m_job.ports.contains(port)) {
            if (m_job.ports.size() >= kMaxPorts) {
                m_showing = true;
                item->setCheckState(Qt::Unchecked);
                m_showing = false;
                m_services.messages->showError(messageText(Message::TooManyPorts).arg(kMaxPorts));
                return;
            }
            m_job.ports << port;
        } else if (!checked)
            m_job.ports.removeAll(port);
        m_unsaved = true;
        makeTiles();
    });
    if (m_services.portClaims)
        connect(m_services.portClaims.get(), &PortClaims::changed, this,
            &ProductionWindow::showHeldPorts);
    // The device lists follow adapters being plugged in and out.
    connect(m_deviceWatch, &QTimer::timeout, this, [this] {
        QStringList devices;
        for (const auto& device : m_services.serialDevices->devices())
            devices << device.path;
        if (devices != m_knownDevices)
            fillPortList();
    });
    m_deviceWatch->start(2000);

    newJob();
}

ProductionWindow::~ProductionWindow()
{
    // The ports stop between two packets and give their numbers back before the window goes.
    if (m_round) {
        session::requestStop();
        m_round->thread->wait();
        if (m_services.portClaims)
            m_services.portClaims->setRoundDevices({});
    }
    delete m_ui;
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
    m_ui->serialBytesCaption->setText(messageText(Message::SerialBytes));
    m_showing = true;
    const int order = std::max(m_ui->serialOrder->currentIndex(), 0);
    m_ui->serialOrder->clear();
    m_ui->serialOrder->addItem(messageText(Message::OrderLittle));
    m_ui->serialOrder->addItem(messageText(Message::OrderBig));
    m_ui->serialOrder->setCurrentIndex(order);
    m_showing = false;
    m_ui->startButton->setText(messageText(Message::RoundStart));
    m_ui->stopButton->setText(messageText(Message::RoundStop));
    m_ui->resetButton->setText(messageText(Message::CountersReset));
    m_ui->reportButton->setText(batchRecordButtonText());
    for (ProductionTile* tile : m_tiles)
        tile->refreshCaptions();
    showJob();
    showCounters();
}

// --- The job ---

void ProductionWindow::newJob()
{
    if (isRunning() || !leaveUnsavedJob())
        return;
    m_job = Job {};
    m_job.steps.assign(std::begin(job::kSteps), std::end(job::kSteps));
    m_jobPath.clear();
    m_unsaved = false;
    refreshCaptions();
    fillPortList();
    makeTiles();
}

bool ProductionWindow::openJob(const QString& path)
{
    if (isRunning() || !leaveUnsavedJob())
        return false;
    const Result<Job> read = readJob(NativePath::fromText(path));
    if (!read) {
        m_services.messages->showError(read.error());
        return false;
    }
    m_job = *read;
    m_jobPath = QFileInfo(path).absoluteFilePath();
    m_unsaved = false;
    showJob();
    fillPortList();
    makeTiles();
    return true;
}

void ProductionWindow::openJobFile()
{
    QString chosen;
    const QString path
        = m_services.fileDialogs->openFile(this, { messageText(Message::JobFilter) }, chosen);
    if (!path.isEmpty())
        openJob(path);
}

bool ProductionWindow::saveJob()
{
    return m_jobPath.isEmpty() ? saveJobAs() : saveJobTo(m_jobPath);
}

bool ProductionWindow::saveJobAs()
{
    QString chosen;
    QString path
        = m_services.fileDialogs->saveFile(this, { messageText(Message::JobFilter) }, chosen);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(job::kSuffix);
    return saveJobTo(path);
}

bool ProductionWindow::saveJobTo(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    Job saved = m_job;
    // Names relative to the old job's folder would lead elsewhere from another one.
    if (!m_jobPath.isEmpty()
        && QFileInfo(target).absolutePath() != QFileInfo(m_jobPath).absolutePath()) {
        auto absolute = [this](QString& name) {
            if (!name.isEmpty() && !job::isDatabaseUrl(name) && QDir::isRelativePath(name))
                name = jobArgument(name);
        };
        absolute(saved.image);
        absolute(saved.log);
        if (saved.serial)
            absolute(saved.serial->file);
    }
    // The job is checked as a reader checks it: a job saved here runs in the tool.
    const Result<Job> valid = job::parseJob(job::jobText(saved), target);
    if (!valid) {
        m_services.messages->showError(valid.error());
        return false;
    }
    if (const Status written = job::saveJob(NativePath::fromText(target), saved); !written) {
        m_services.messages->showError(written.error());
        return false;
    }
    m_job = saved;
    m_jobPath = target;
    m_unsaved = false;
    showJob();
    return true;
}

bool ProductionWindow::leaveUnsavedJob()
{
    return !m_unsaved || m_services.messages->askYesNo(messageText(Message::JobUnsaved));
}

QString ProductionWindow::fileInTwoRoles() const
{
    const std::optional<FileRoles::Clash> clash = jobFileRoles(m_job, m_jobPath).clash();
    return clash ? NativePath::fromArgument(clash->one.file).shown() : QString();
}

QString ProductionWindow::jobArgument(const QString& path) const
{
    return m_jobPath.isEmpty() ? path : job::jobFilePath(m_jobPath, path);
}

void ProductionWindow::chooseImage()
{
    QString chosen;
    const QString path = m_services.fileDialogs->openFile(
        this, { QStringLiteral("*.hex *.ihx *.bin *.tsk (*.hex *.ihx *.bin *.tsk)") }, chosen);
    if (path.isEmpty())
        return;
    const Result<ImageFileBytes> read = readImageFileBytes(NativePath::fromText(path));
    if (!read) {
        m_services.messages->showError(read.error());
        return;
    }
    m_job.image = QDir::toNativeSeparators(path);
    m_job.imageSha256 = read->digests.sha256;
    m_unsaved = true;
    showImage();
}

void ProductionWindow::chooseSerialFile()
{
    QString chosen;
    const QString path = m_services.fileDialogs->openFile(this, {}, chosen);
    if (path.isEmpty())
        return;
    if (!m_job.serial) {
        // The chip's last two bytes, as a bench most often keeps its number.
        JobSerial serial;
        if (const ChipInfo* chip = chipAt(m_job.chip))
            serial.placement.address = chip->flashSize - serial.placement.bytes;
        m_job.serial = serial;
    }
    m_job.serial->file = QDir::toNativeSeparators(path);
    m_unsaved = true;
    showFiles();
}

void ProductionWindow::chooseLogFile()
{
    QString chosen;
    const QString path = m_services.fileDialogs->openFile(this, {}, chosen);
    if (path.isEmpty())
        return;
    m_job.log = QDir::toNativeSeparators(path);
    m_unsaved = true;
    showFiles();
}

void ProductionWindow::takeJobFromControls()
{
    m_job.chip = m_ui->chipList->currentIndex();
    m_job.steps.clear();
    const std::pair<QCheckBox*, Step> boxes[] = { { m_ui->eraseStep, Step::Erase },
        { m_ui->blankCheckStep, Step::BlankCheck }, { m_ui->programStep, Step::Program },
        { m_ui->verifyStep, Step::Verify }, { m_ui->lockStep, Step::Lock } };
    for (const auto& [box, step] : boxes)
        if (box->isChecked())
            m_job.steps.push_back(step);
    m_job.alert = m_ui->alertBox->isChecked();
    m_unsaved = true;
    showImage();
}

void ProductionWindow::showJob()
{
    m_showing = true;
    m_ui->chipList->setCurrentIndex(m_job.chip);
    m_ui->eraseStep->setChecked(m_job.has(Step::Erase));
    m_ui->blankCheckStep->setChecked(m_job.has(Step::BlankCheck));
    m_ui->programStep->setChecked(m_job.has(Step::Program));
    m_ui->verifyStep->setChecked(m_job.has(Step::Verify));
    m_ui->lockStep->setChecked(m_job.has(Step::Lock));
    m_ui->alertBox->setChecked(m_job.alert);
    m_showing = false;
    m_ui->jobFileLabel->setText(m_jobPath.isEmpty() ? messageText(Message::JobUntitled)
                                                    : QDir::toNativeSeparators(m_jobPath));
    showImage();
    showFiles();
}

// The image's name, its checksum as the hex view shows it and its SHA-256 shortened, as the
// file holds it now.
void ProductionWindow::showImage()
{
    if (m_job.image.isEmpty()) {
        m_ui->imageLabel->setText(messageText(Message::JobNone));
        return;
    }
    const QString path = jobArgument(m_job.image);
    const QString name = QFileInfo(NativePath::fromArgument(path).shown()).fileName();
    const Result<ImageFileBytes> read = readImageFileBytes(NativePath::fromArgument(path));
    ImageBuffer image {};
    if (!read || !imageFromBytes(read->bytes, kindByName(path), image)) {
        m_ui->imageLabel->setText(name);
        return;
    }
    m_ui->imageLabel->setText(
        messageText(Message::JobImageLine)
            .arg(name, QString::fromLatin1(hexWordDigits(imageChecksum(image))),
                shortDigest(read->digests.sha256)));
    m_ui->imageLabel->setToolTip(NativePath::fromArgument(path).shown());
}

// The log and serial-number files in full: a job from elsewhere chooses them.
void ProductionWindow::showFiles()
{
    if (m_job.serial) {
        const SerialPlacement& placement = m_job.serial->placement;
        // A shared series: its name and database (a URL that holds no password).
        const QString source = m_job.serial->database.isEmpty()
            ? NativePath::fromArgument(jobArgument(m_job.serial->file)).shown()
            : QStringLiteral("%1 @ %2").arg(m_job.serial->series, m_job.serial->database);
        m_ui->serialLabel->setText(
            messageText(Message::JobSerialLine)
                .arg(source)
                .arg(placement.bytes)
                .arg(image::addressText(std::uint64_t(placement.address)))
                .arg(messageText(placement.order == ByteOrder::Big ? Message::MostSignificant
                                                                   : Message::LeastSignificant)));
    } else
        m_ui->serialLabel->setText(messageText(Message::JobNone));
    // Where the number goes, editable while the job has a serial-number file.
    m_showing = true;
    const SerialPlacement placement = m_job.serial ? m_job.serial->placement : SerialPlacement {};
    if (image::parseAddressText(m_ui->serialAddress->text()) != placement.address)
        m_ui->serialAddress->setText(image::addressText(std::uint64_t(placement.address)));
    m_ui->serialBytes->setValue(placement.bytes);
    m_ui->serialOrder->setCurrentIndex(placement.order == ByteOrder::Big ? 1 : 0);
    for (QWidget* widget : std::initializer_list<QWidget*> {
             m_ui->serialAddress, m_ui->serialBytes, m_ui->serialOrder })
        widget->setEnabled(m_job.serial.has_value() && !isRunning());
    m_showing = false;
    m_ui->logLabel->setText(m_job.log.isEmpty() ? messageText(Message::JobNone)
            : job::isDatabaseUrl(m_job.log)
            ? m_job.log
            : NativePath::fromArgument(jobArgument(m_job.log)).shown());
}

// The ports of the port map and the serial devices found, the job's own first.
void ProductionWindow::fillPortList()
{
    m_showing = true;
    m_ui->portList->clear();
    const auto devices = m_services.serialDevices->devices();
    m_knownDevices.clear();
    for (const auto& device : devices)
        m_knownDevices << device.path;
    const auto store = openStore(*m_services.settings);
    const PortMap map = store ? PortMap::fromSettings(*store) : PortMap();
    QStringList names = m_job.ports;
    QStringList texts = m_job.ports;
    auto add = [&](const QString& name, const QString& text) {
        const qsizetype at = names.indexOf(name);
        if (at >= 0) {
            texts[at] = text;
            return;
        }
        names << name;
        texts << text;
    };
    auto described = [&devices](const QString& device) { return describedDevice(devices, device); };
    for (int port = 1; port <= settings::kPortCount; ++port)
        add(PortMap::portName(port),
            QStringLiteral("%1  %2").arg(PortMap::portName(port), described(map.device(port))));
    for (const auto& device : devices)
        add(device.path, described(device.path));
    add(QStringLiteral("sim"), QStringLiteral("sim"));
    if (m_services.simulateAll)
        for (int box = 2; box <= kMaxPorts; ++box)
            add(session::simulatedDeviceName(box), session::simulatedDeviceName(box));
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(texts[i], m_ui->portList);
        item->setData(kPortRole, names[i]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_job.ports.contains(names[i]) ? Qt::Checked : Qt::Unchecked);
    }
    m_showing = false;
    makeTiles();
}

void ProductionWindow::makeTiles()
{
    if (isRunning())
        return;
    for (ProductionTile* tile : m_tiles)
        delete tile;
    m_tiles.clear();
    m_tilePorts = m_job.ports;
    const auto resolved = resolveJobPorts(m_services, m_job.ports);
    const auto devices = m_services.serialDevices->devices();
    constexpr int kColumns = 4;
    for (qsizetype i = 0; i < m_job.ports.size(); ++i) {
        auto* tile = new ProductionTile(m_ui->tileGrid);
        tile->setObjectName(QStringLiteral("tile%1").arg(i));
        QString device;
        if (resolved)
            device = describedDevice(devices, (*resolved)[std::size_t(i)].device);
        tile->setPort(
            common::printable(m_job.ports[i]), device == m_job.ports[i] ? QString() : device);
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
    for (QWidget* widget : std::initializer_list<QWidget*> { m_ui->newButton, m_ui->openButton,
             m_ui->saveButton, m_ui->saveAsButton, m_ui->chipList, m_ui->imageButton,
             m_ui->eraseStep, m_ui->blankCheckStep, m_ui->programStep, m_ui->verifyStep,
             m_ui->lockStep, m_ui->serialButton, m_ui->serialClearButton, m_ui->logButton,
             m_ui->logClearButton, m_ui->alertBox, m_ui->portList, m_ui->startButton,
             m_ui->resetButton, m_ui->serialAddress, m_ui->serialBytes, m_ui->serialOrder })
        widget->setEnabled(editable);
    m_ui->stopButton->setEnabled(!editable);
    for (ProductionTile* tile : m_tiles)
        tile->setRunAgainEnabled(editable);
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
    QString missing;
    if (m_job.image.isEmpty())
        missing = messageText(Message::JobNoImage);
    else if (m_job.steps.empty())
        missing = messageText(Message::JobNoSteps);
    else if (m_job.ports.isEmpty() || tiles.empty())
        missing = messageText(Message::JobNoPorts);
    if (!missing.isEmpty()) {
        messages.showError(messageText(Message::JobIncomplete).arg(missing));
        return;
    }
    if (job::isDatabaseUrl(m_job.log) || (m_job.serial && !m_job.serial->database.isEmpty())) {
        messages.showError(messageText(Message::DatabaseJobRefused));
        return;
    }
    const QString shownJob = m_jobPath.isEmpty() ? messageText(Message::JobUntitled)
                                                 : NativePath::fromText(m_jobPath).shown();
    // The job as a reader checks it, so that a round runs only what the tool would.
    if (const Result<Job> valid = job::parseJob(job::jobText(m_job), shownJob); !valid) {
        messages.showError(valid.error());
        return;
    }

    // The image, read once: the bytes loaded are the bytes whose digest was compared.
    const QString imageArgument = jobArgument(m_job.image);
    const NativePath imagePath = NativePath::fromArgument(imageArgument);
    const Result<ImageFileBytes> read = readImageFileBytes(imagePath);
    if (!read) {
        messages.showError(read.error());
        return;
    }
    if (read->digests.sha256 != m_job.imageSha256) {
        if (!messages.askYesNo(
                messageText(Message::ImageChangedQuestion)
                    .arg(QString::fromLatin1(m_job.imageSha256), read->digests.sha256Text())))
            return;
        m_job.imageSha256 = read->digests.sha256;
        m_unsaved = true;
        // The job file and the log name the same image from here on.
        if (!m_jobPath.isEmpty() && !saveJobTo(m_jobPath))
            return;
        showImage();
    }
    ImageBuffer image {};
    const Result<LoadedImage> loaded
        = imageFromBytes(read->bytes, kindByName(imageArgument), image);
    if (!loaded) {
        messages.showError(loaded.error());
        return;
    }
    const ChipInfo& chip = *chipAt(m_job.chip);
    switch (imageFit(loaded->extent, chip)) {
    case ImageFit::Fits:
        break;
    case ImageFit::DataPastChip:
        messages.showError(dataPastChipLine(imagePath.shown(), loaded->extent, chip));
        return;
    case ImageFit::NothingInChip:
        messages.showError(nothingForChipLine(imagePath.shown(), loaded->extent, chip));
        return;
    }
    // What the tool refuses, a round refuses: a damaged HEX file is not programmed, and no file
    // serves in two roles (the log appended to the image or to the serial-number file would
    // ruin it).
    if (m_job.has(Step::Program)) {
        if (const QString warning = loadWarning(*loaded, imagePath.shown()); !warning.isEmpty()) {
            messages.showError(
                warning + QLatin1Char('\n') + messageText(Message::DamagedImageRefused));
            return;
        }
    }
    if (const QString twice = fileInTwoRoles(); !twice.isEmpty()) {
        messages.showError(messageText(Message::FileInTwoRoles).arg(twice));
        return;
    }

    // The ports as the tool resolves them; the ones of this round only.
    auto resolved = resolveJobPorts(m_services, m_job.ports);
    if (!resolved) {
        messages.showError(resolved.error());
        return;
    }
    std::vector<SessionPort> ports;
    QStringList devices;
    for (const int tile : tiles) {
        const SessionPort& port = (*resolved)[std::size_t(tile)];
        if (m_services.portClaims && m_services.portClaims->isHeldByMainWindow(port.device)) {
            messages.showError(messageText(Message::RoundRefusedHeld).arg(port.label));
            return;
        }
        ports.push_back(port);
        devices << port.device;
    }

    auto round = std::make_unique<Round>();
    round->tiles = tiles;
    SessionRequest request;
    setSessionOperation(m_job, request);
    request.chip = m_job.chip;
    request.switches = m_services.switches;
    request.job = m_jobPath.isEmpty() ? QString() : NativePath::fromText(m_jobPath).shown();
    request.image = image;
    request.fileDigests = read->digests;
    if (m_job.has(Step::Program) || m_job.has(Step::Verify))
        request.imageFile = imagePath.shown();
    if (!m_job.log.isEmpty()) {
        auto opened = ProductionLog::open(NativePath::fromArgument(jobArgument(m_job.log)));
        if (!opened) {
            messages.showError(opened.error());
            return;
        }
        round->log = std::move(opened).value();
        request.log = round->log.get();
        request.host = QSysInfo::machineHostName();
    }
    if (m_job.serial) {
        request.serial = m_job.serial->placement;
        round->serialFile.emplace(NativePath::fromArgument(jobArgument(m_job.serial->file)));
        request.serialFile = &*round->serialFile;
    }
    // Stop stops each port between two packets; the signals still end the program.
    request.catchInterrupts = true;
    request.catchSignals = false;
    round->session = std::make_unique<ProductionSession>(std::move(request), std::move(ports));
    try {
        round->session->prepare();
    } catch (const PortFailure& failure) {
        QStringList lines { failure.message };
        lines << failure.further;
        messages.showError(lines.join(QLatin1Char('\n')));
        return;
    }

    for (const int tile : tiles)
        m_tiles[std::size_t(tile)]->showWaiting();
    m_ui->summaryLabel->clear();
    round->relay = std::make_unique<RoundRelay>(
        this, tiles, [this](int tile, int step) { portStep(tile, step); },
        [this](int tile, int maximum, int position) { portProgress(tile, maximum, position); },
        [this, session = round->session.get()](int tile, const PortOutcome& outcome) {
            QString serial;
            const auto at = std::find(m_round->tiles.begin(), m_round->tiles.end(), tile);
            const auto& port = session->ports()[std::size_t(at - m_round->tiles.begin())];
            if (port.serialNumber && outcome.status == session::kRunSucceeded)
                serial = QString::number(*port.serialNumber);
            portOutcome(tile, outcome, serial);
        });
    Round* running = round.get();
    round->thread.reset(
        QThread::create([running] { running->outcomes = running->session->run(*running->relay); }));
    connect(round->thread.get(), &QThread::finished, this, &ProductionWindow::roundEnded,
        Qt::QueuedConnection);
    m_round = std::move(round);
    if (m_services.portClaims)
        m_services.portClaims->setRoundDevices(devices);
    setEditable(false);
    m_round->thread->start();
}

void ProductionWindow::stopRound()
{
    if (!m_round)
        return;
    session::requestStop();
    m_ui->summaryLabel->setText(messageText(Message::RoundStopping));
}

void ProductionWindow::portStep(int tile, int step)
{
    m_tiles[std::size_t(tile)]->showStep(Step(step));
}

void ProductionWindow::portProgress(int tile, int maximum, int position)
{
    m_tiles[std::size_t(tile)]->showProgress(maximum, position);
}

void ProductionWindow::portOutcome(int tile, const PortOutcome& outcome, const QString& serial)
{
    m_tiles[std::size_t(tile)]->showOutcome(outcome, serial);
}

void ProductionWindow::roundEnded()
{
    if (!m_round)
        return;
    // The ports' last calls were posted before the thread ended: they are shown first.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const std::unique_ptr<Round> round = std::move(m_round);
    const RoundTally tally = RoundTally::of(round->outcomes);
    m_counters += tally;
    showCounters();
    const bool stopped = round->session->stoppedStatus() != 0;
    m_ui->summaryLabel->setText(messageText(stopped ? Message::RoundStopped : Message::RoundSummary)
                                    .arg(tally.passed)
                                    .arg(tally.failed));
    if (m_services.portClaims)
        m_services.portClaims->setRoundDevices({});
    setEditable(true);
    showFiles();
    showHeldPorts();
    if (m_job.alert) {
        QApplication::alert(this);
        QApplication::beep();
    }
    emit roundFinished();
    if (m_closeAfterRound) {
        m_closeAfterRound = false;
        close();
    }
}

// An operator swaps the chips and presses F5; Esc stops, as Ctrl-C does in the tool. Keys the
// focused control does not take come here.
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
    if (!m_round) {
        // Nothing the user made is lost unasked.
        if (leaveUnsavedJob()) {
            m_unsaved = false;
            event->accept();
        } else
            event->ignore();
        return;
    }
    // The ports stop between two packets and give their serial numbers back; the window
    // closes once they have.
    event->ignore();
    if (m_closeAfterRound
        || m_services.messages->askYesNo(messageText(Message::CloseDuringRound))) {
        m_closeAfterRound = true;
        stopRound();
    }
}

} // namespace at89::gui
