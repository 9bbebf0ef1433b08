/*
 * Keeps the job being edited in the production window. It holds the job, its absolute file path
 * and an unsaved flag, copies the job into the controls and takes the user's edits back from them.
 * m_showing is raised while the code itself sets controls, so the signals those changes fire are
 * not taken as edits. New and open are refused while locked and ask before dropping unsaved edits;
 * saving validates first and makes relative names absolute when the folder changes. A timer polls
 * the serial devices and refills the port list when their paths change.
 */
#include "jobeditor.h"

#include "common/linetext.h"
#include "filedialogs.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/digests.h"
#include "image/imagefiles.h"
#include "job/jobfile.h"
#include "job/jobimage.h"
#include "job/jobsession.h"
#include "messagepresenter.h"
#include "ports/portmap.h"
#include "session/porttargets.h"
#include "settings/settingsstore.h"
#include "ui_productionwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>

#include <iterator>

using at89::common::NativePath;
using at89::common::Result;
using at89::common::Status;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::image::chipAt;
using at89::image::ChipInfo;
using at89::image::hexWordDigits;
using at89::image::ImageBuffer;
using at89::image::imageChecksum;
using at89::image::kindByName;
using at89::job::ImageFileBytes;
using at89::job::imageFromBytes;
using at89::job::Job;
using at89::job::JobSerial;
using at89::job::kMaxPorts;
using at89::job::readImageFileBytes;
using at89::job::readJob;
using at89::operations::Step;
using at89::ports::PortMap;
using at89::production::ByteOrder;
using at89::production::SerialPlacement;

namespace at89::gui {

namespace {

// Ports of the list on a line each, the ports the job holds first.
constexpr int kPortRole = Qt::UserRole;

// The SHA-256 shortened as a line has room for: the first and last digits.
QString shortDigest(const QByteArray& sha256)
{
    // Up to 16 characters are shown whole. A longer digest becomes its first 8 characters, an
    // ellipsis and its last 8, which is 17 characters in all.
    if (sha256.size() <= 16)
        return QString::fromLatin1(sha256);
    return QString::fromLatin1(sha256.left(8)) + QStringLiteral("…")
        + QString::fromLatin1(sha256.right(8));
}

} // namespace

QString describedDevice(const QList<ports::SerialDevice>& devices, const QString& device)
{
    // The description is added only when a device with exactly that path is listed and has a
    // description; otherwise the bare name comes back.
    for (const auto& found : devices)
        if (found.path == device && !found.description.isEmpty())
            return QStringLiteral("%1 (%2)").arg(device, found.description);
    return device;
}

JobEditor::JobEditor(Ui::ProductionWindow& ui, const Services& services, QWidget* window)
    : QObject(window)
    , m_ui(ui)
    , m_services(services)
    , m_window(window)
    , m_deviceWatch(new QTimer(this))
{
    auto& messages = *m_services.messages;
    connect(m_ui.saveButton, &QPushButton::clicked, this, [this] { saveJob(); });
    connect(m_ui.saveAsButton, &QPushButton::clicked, this, [this] { saveJobAs(); });
    connect(m_ui.imageButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &JobEditor::chooseImage));
    connect(m_ui.serialButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &JobEditor::chooseSerialFile));
    connect(m_ui.logButton, &QPushButton::clicked, this,
        handlerSlot(messages, this, &JobEditor::chooseLogFile));
    // Clearing the serial-number file removes the whole serial setting, placement included, not
    // only the file name.
    connect(m_ui.serialClearButton, &QPushButton::clicked, this, [this] {
        m_job.serial.reset();
        m_unsaved = true;
        showFiles();
    });
    connect(m_ui.logClearButton, &QPushButton::clicked, this, [this] {
        m_job.log.clear();
        m_unsaved = true;
        showFiles();
    });
    // edited ignores signals fired while showJob fills the controls, so only the user's changes
    // reach takeJobFromControls.
    auto edited = [this] {
        if (!m_showing)
            takeJobFromControls();
    };
    connect(m_ui.chipList, &QComboBox::activated, this, edited);
    for (QCheckBox* box : { m_ui.eraseStep, m_ui.blankCheckStep, m_ui.programStep, m_ui.verifyStep,
             m_ui.lockStep, m_ui.alertBox })
        connect(box, &QCheckBox::toggled, this, edited);
    // The placement controls connect straight to takePlacementFromControls, which checks m_showing
    // itself.
    connect(
        m_ui.serialAddress, &QLineEdit::textEdited, this, &JobEditor::takePlacementFromControls);
    connect(m_ui.serialBytes, &QSpinBox::valueChanged, this, &JobEditor::takePlacementFromControls);
    connect(m_ui.serialOrder, &QComboBox::activated, this, &JobEditor::takePlacementFromControls);
    connect(m_ui.serialOverwrite, &QCheckBox::toggled, this, &JobEditor::takePlacementFromControls);
    connect(m_ui.portList, &QListWidget::itemChanged, this, &JobEditor::portTicked);
    // The device lists follow adapters being plugged in and out.
    connect(m_deviceWatch, &QTimer::timeout, this, [this] {
        QStringList devices;
        for (const auto& device : m_services.serialDevices->devices())
            devices << device.path;
        // The paths are compared as ordered lists, so a change of order alone also refills the
        // list.
        if (devices != m_knownDevices)
            fillPortList();
    });
    // m_knownDevices starts empty, so unless fillPortList has already run, the first tick after
    // 2000 ms fills the list whenever any device is present.
    m_deviceWatch->start(2000);
}

run::JobRunContext JobEditor::runContext() const
{
    // A new context is built on each call from the current path and the services. The settings
    // pointer is borrowed from the services, which keep ownership.
    run::JobRunContext context;
    context.jobFile = m_jobPath;
    context.shownJob = shownJob();
    context.settings = m_services.settings.get();
    context.switches = m_services.switches;
    context.simulateEveryPort = m_services.simulateAll;
    return context;
}

bool JobEditor::newJob()
{
    // Refused while locked, or when the user declines to drop unsaved edits. The controls are not
    // refreshed here.
    if (m_locked || !leaveUnsavedJob())
        return false;
    m_job = Job {};
    // A new job starts with every step of kSteps, in that order.
    m_job.steps.assign(std::begin(job::kSteps), std::end(job::kSteps));
    m_jobPath.clear();
    m_unsaved = false;
    return true;
}

bool JobEditor::openJob(const QString& path)
{
    if (m_locked || !leaveUnsavedJob())
        return false;
    // A failed read leaves the current job untouched and shows the reader's error.
    const Result<Job> read = readJob(NativePath::fromText(path));
    if (!read) {
        m_services.messages->showError(read.error());
        return false;
    }
    m_job = *read;
    // The path is stored absolute, so relative names in the job resolve from its folder whatever
    // the working directory is.
    m_jobPath = QFileInfo(path).absoluteFilePath();
    m_unsaved = false;
    showJob();
    return true;
}

QString JobEditor::chooseJobFile()
{
    QString chosen;
    // chosen is not used further, since the job filter is the only one offered.
    return m_services.fileDialogs->openFile(m_window, { messageText(Message::JobFilter) }, chosen);
}

bool JobEditor::saveJob()
{
    // A job never saved goes through the save dialog; one with a path is rewritten in place.
    return m_jobPath.isEmpty() ? saveJobAs() : saveJobTo(m_jobPath);
}

bool JobEditor::saveJobAs()
{
    QString chosen;
    QString path
        = m_services.fileDialogs->saveFile(m_window, { messageText(Message::JobFilter) }, chosen);
    if (path.isEmpty())
        return false;
    // A name typed without an extension gets job::kSuffix; a name with any extension keeps it,
    // even a different one.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(job::kSuffix);
    return saveJobTo(path);
}

bool JobEditor::saveJobTo(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    // The changes are made on a copy, so a failed validation or write leaves m_job and m_jobPath
    // as they were.
    Job saved = m_job;
    // Names relative to the old job's folder would lead elsewhere from another
    // one.
    if (!m_jobPath.isEmpty()
        && QFileInfo(target).absolutePath() != QFileInfo(m_jobPath).absolutePath()) {
        auto absolute = [this](QString& name) {
            // Only relative file names are rewritten, through jobArgument, which resolves them
            // from the old job's folder. Empty names and database URLs stay as they are.
            if (!name.isEmpty() && !job::isDatabaseUrl(name) && QDir::isRelativePath(name))
                name = jobArgument(name);
        };
        absolute(saved.image);
        absolute(saved.log);
        if (saved.serial)
            absolute(saved.serial->file);
    }
    // The job is checked as a reader checks it: a job saved here runs in the
    // tool.
    if (const Status valid = job::validate(saved, target); !valid) {
        m_services.messages->showError(valid.error());
        return false;
    }
    if (const Status written = job::saveJob(NativePath::fromText(target), saved); !written) {
        m_services.messages->showError(written.error());
        return false;
    }
    // The editor adopts the copy and the new path only after a successful write, and then redraws.
    m_job = saved;
    m_jobPath = target;
    m_unsaved = false;
    showJob();
    return true;
}

bool JobEditor::leaveUnsavedJob()
{
    // The question is asked only when there are unsaved edits; answering no keeps the current job.
    return !m_unsaved || m_services.messages->askYesNo(messageText(Message::JobUnsaved));
}

bool JobEditor::takeImageDigest(const QByteArray& sha256)
{
    m_job.imageSha256 = sha256;
    m_unsaved = true;
    // A saved job's file is rewritten at once with the new digest. If that fails, false is
    // returned and the image line is not redrawn, while the job keeps the new digest and stays
    // marked unsaved.
    if (!m_jobPath.isEmpty() && !saveJobTo(m_jobPath))
        return false;
    showImage();
    return true;
}

void JobEditor::setLocked(bool locked)
{
    // The lock blocks newJob and openJob, and it disables the placement controls the next time
    // showFiles runs.
    m_locked = locked;
}

QString JobEditor::shownJob() const
{
    return m_jobPath.isEmpty() ? messageText(Message::JobUntitled)
                               : NativePath::fromText(m_jobPath).shown();
}

QString JobEditor::jobArgument(const QString& path) const
{
    // Without a job file, names are used as they stand; with one, jobFilePath resolves them
    // against the job's folder.
    return m_jobPath.isEmpty() ? path : job::jobFilePath(m_jobPath, path);
}

void JobEditor::chooseImage()
{
    QString chosen;
    const QString path = m_services.fileDialogs->openFile(
        m_window, { QStringLiteral("*.hex *.ihx *.bin *.tsk (*.hex *.ihx *.bin *.tsk)") }, chosen);
    if (path.isEmpty())
        return;
    // The file is read here to check it and to take its SHA-256. A file that cannot be read leaves
    // the job unchanged.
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

void JobEditor::chooseSerialFile()
{
    QString chosen;
    const QString path = m_services.fileDialogs->openFile(m_window, {}, chosen);
    if (path.isEmpty())
        return;
    // An existing serial setting keeps its placement; only a new one gets the default address.
    if (!m_job.serial) {
        // The chip's last two bytes, as a bench most often keeps its number.
        JobSerial serial;
        // The address is the flash size minus the placement's byte count. For example, 2048 bytes
        // of flash with 2 bytes gives 2046. An unknown chip index keeps the default address.
        if (const ChipInfo* chip = chipAt(m_job.chip))
            serial.placement.address = chip->flashSize - serial.placement.bytes;
        m_job.serial = serial;
    }
    m_job.serial->file = QDir::toNativeSeparators(path);
    m_unsaved = true;
    showFiles();
}

void JobEditor::chooseLogFile()
{
    QString chosen;
    const QString path = m_services.fileDialogs->openFile(m_window, {}, chosen);
    if (path.isEmpty())
        return;
    m_job.log = QDir::toNativeSeparators(path);
    m_unsaved = true;
    showFiles();
}

void JobEditor::takeJobFromControls()
{
    // The chip is stored as the list index, and showJob and chipAt use the same index, so the
    // list's order must match the chip table.
    m_job.chip = m_ui.chipList->currentIndex();
    m_job.steps.clear();
    // Steps are rebuilt in this fixed order, whatever order the job had before.
    const std::pair<QCheckBox*, Step> boxes[] = { { m_ui.eraseStep, Step::Erase },
        { m_ui.blankCheckStep, Step::BlankCheck }, { m_ui.programStep, Step::Program },
        { m_ui.verifyStep, Step::Verify }, { m_ui.lockStep, Step::Lock } };
    for (const auto& [box, step] : boxes)
        if (box->isChecked())
            m_job.steps.push_back(step);
    m_job.alert = m_ui.alertBox->isChecked();
    m_unsaved = true;
    // showImage also reruns the clash check, which depends on the Program step just read.
    showImage();
}

void JobEditor::takePlacementFromControls()
{
    // Ignored while the controls are being filled, and when the job has no serial setting to hold
    // a placement.
    if (m_showing || !m_job.serial)
        return;
    SerialPlacement& placement = m_job.serial->placement;
    // An address that does not parse leaves the old one in place, so a half-typed value does not
    // clear it.
    if (const auto address = image::parseAddressText(m_ui.serialAddress->text()))
        placement.address = *address;
    placement.bytes = m_ui.serialBytes->value();
    // Index 1 is big-endian, matching the order in which refreshOrderChoice adds the items; any
    // other index is little-endian.
    placement.order = m_ui.serialOrder->currentIndex() == 1 ? ByteOrder::Big : ByteOrder::Little;
    placement.overwrite = m_ui.serialOverwrite->isChecked();
    m_unsaved = true;
    // showFiles rewrites the address text only when it parses to a different value, so the text
    // being typed is not replaced.
    showFiles();
}

void JobEditor::portTicked(QListWidgetItem* item)
{
    if (m_showing)
        return;
    const QString port = item->data(kPortRole).toString();
    const bool checked = item->checkState() == Qt::Checked;
    // Ticking a port the job already holds adds nothing, but it still marks the job unsaved and
    // emits portsChanged.
    if (checked && !m_job.ports.contains(port)) {
        // At kMaxPorts the tick is undone with m_showing raised, so this handler ignores the
        // itemChanged that setCheckState fires.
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
    emit portsChanged();
}

void JobEditor::showJob()
{
    // m_showing covers only the controls whose signals lead to takeJobFromControls; showFiles
    // raises it again for its own controls.
    m_showing = true;
    m_ui.chipList->setCurrentIndex(m_job.chip);
    m_ui.eraseStep->setChecked(m_job.has(Step::Erase));
    m_ui.blankCheckStep->setChecked(m_job.has(Step::BlankCheck));
    m_ui.programStep->setChecked(m_job.has(Step::Program));
    m_ui.verifyStep->setChecked(m_job.has(Step::Verify));
    m_ui.lockStep->setChecked(m_job.has(Step::Lock));
    m_ui.alertBox->setChecked(m_job.alert);
    m_showing = false;
    m_ui.jobFileLabel->setText(m_jobPath.isEmpty() ? messageText(Message::JobUntitled)
                                                   : QDir::toNativeSeparators(m_jobPath));
    showImage();
    showFiles();
}

void JobEditor::refreshOrderChoice()
{
    m_showing = true;
    // The chosen index survives the refill of the items in the current language, and -1 from an
    // empty list becomes 0.
    const int order = std::max(m_ui.serialOrder->currentIndex(), 0);
    m_ui.serialOrder->clear();
    m_ui.serialOrder->addItem(messageText(Message::OrderLittle));
    m_ui.serialOrder->addItem(messageText(Message::OrderBig));
    m_ui.serialOrder->setCurrentIndex(order);
    m_showing = false;
}

// The image's name, its checksum as the hex view shows it and its SHA-256
// shortened, as the file holds it now.
void JobEditor::showImage()
{
    // With no image the label says none, and the clash check is skipped, so its label stays as it
    // was.
    if (m_job.image.isEmpty()) {
        m_ui.imageLabel->setText(messageText(Message::JobNone));
        return;
    }
    const QString path = jobArgument(m_job.image);
    const QString name = QFileInfo(NativePath::fromArgument(path).shown()).fileName();
    const Result<ImageFileBytes> read = readImageFileBytes(NativePath::fromArgument(path));
    ImageBuffer image {};
    // An image that cannot be read or parsed shows only its name; its tooltip and the clash label
    // are not updated then.
    if (!read || !imageFromBytes(read->bytes, kindByName(path), image)) {
        m_ui.imageLabel->setText(name);
        return;
    }
    m_ui.imageLabel->setText(
        messageText(Message::JobImageLine)
            .arg(name, QString::fromLatin1(hexWordDigits(imageChecksum(image))),
                shortDigest(read->digests.sha256)));
    m_ui.imageLabel->setToolTip(NativePath::fromArgument(path).shown());
    showSerialClash();
}

// A number that would go over the image's firmware, said before a round refuses it.
void JobEditor::showSerialClash()
{
    QString clash;
    // A clash is checked only when the job programs an image and has a serial setting; otherwise
    // the label is emptied and hidden.
    if (m_job.serial && m_job.has(Step::Program) && !m_job.image.isEmpty()) {
        const QString path = jobArgument(m_job.image);
        const Result<ImageFileBytes> read = readImageFileBytes(NativePath::fromArgument(path));
        ImageBuffer image {};
        // A failed read or parse counts as no clash, since showImage already shows such an image
        // by its name alone.
        if (read)
            if (const Result<image::LoadedImage> loaded
                = imageFromBytes(read->bytes, kindByName(path), image))
                if (const Status free = m_job.serial->placement.checkImage(
                        image, loaded->extent, NativePath::fromArgument(path).shown());
                    !free)
                    clash = free.error();
    }
    m_ui.serialClashLabel->setText(clash);
    m_ui.serialClashLabel->setVisible(!clash.isEmpty());
}

// The log and serial-number files in full: a job from elsewhere chooses them.
void JobEditor::showFiles()
{
    if (m_job.serial) {
        const SerialPlacement& placement = m_job.serial->placement;
        // A shared series: its name and database (a URL that holds no password).
        const QString source = m_job.serial->database.isEmpty()
            ? NativePath::fromArgument(jobArgument(m_job.serial->file)).shown()
            : QStringLiteral("%1 @ %2").arg(m_job.serial->series, m_job.serial->database);
        // The line is filled in this order: source, byte count, address text and the significance
        // text for the byte order.
        m_ui.serialLabel->setText(
            messageText(Message::JobSerialLine)
                .arg(source)
                .arg(placement.bytes)
                .arg(image::addressText(std::uint64_t(placement.address)))
                .arg(messageText(placement.order == ByteOrder::Big ? Message::MostSignificant
                                                                   : Message::LeastSignificant)));
    } else
        m_ui.serialLabel->setText(messageText(Message::JobNone));
    // Where the number goes, editable while the job has a serial-number file.
    m_showing = true;
    const SerialPlacement placement = m_job.serial ? m_job.serial->placement : SerialPlacement {};
    // Comparing parsed values leaves text that the user wrote differently but that means the same
    // address untouched.
    if (image::parseAddressText(m_ui.serialAddress->text()) != placement.address)
        m_ui.serialAddress->setText(image::addressText(std::uint64_t(placement.address)));
    m_ui.serialBytes->setValue(placement.bytes);
    m_ui.serialOrder->setCurrentIndex(placement.order == ByteOrder::Big ? 1 : 0);
    m_ui.serialOverwrite->setChecked(placement.overwrite);
    for (QWidget* widget : std::initializer_list<QWidget*> {
             m_ui.serialAddress, m_ui.serialBytes, m_ui.serialOrder, m_ui.serialOverwrite })
        widget->setEnabled(m_job.serial.has_value() && !m_locked);
    m_showing = false;
    showSerialClash();
    // A database URL is shown as it stands, and a file name is resolved from the job's folder.
    m_ui.logLabel->setText(m_job.log.isEmpty() ? messageText(Message::JobNone)
            : job::isDatabaseUrl(m_job.log)
            ? m_job.log
            : NativePath::fromArgument(jobArgument(m_job.log)).shown());
}

void JobEditor::fillPortList()
{
    // m_showing keeps portTicked from taking the items created below as ticks.
    m_showing = true;
    m_ui.portList->clear();
    const auto devices = m_services.serialDevices->devices();
    m_knownDevices.clear();
    for (const auto& device : devices)
        m_knownDevices << device.path;
    const auto store = m_services.settings->open().value_or(nullptr);
    const PortMap map = store ? PortMap::fromSettings(*store) : PortMap();
    // The job's own ports come first, in the job's order, so a port the system no longer lists
    // still appears under its bare name.
    QStringList names = m_job.ports;
    QStringList texts = m_job.ports;
    auto add = [&](const QString& name, const QString& text) {
        // A name already listed only has its text replaced, so a job port that is also mapped or
        // present keeps its place but gains the description.
        const qsizetype at = names.indexOf(name);
        if (at >= 0) {
            texts[at] = text;
            return;
        }
        names << name;
        texts << text;
    };
    auto described = [&devices](const QString& device) { return describedDevice(devices, device); };
    // Each mapped port name shows its mapped device, with the device's description when the system
    // lists that device.
    for (int port = 1; port <= settings::kPortCount; ++port)
        add(PortMap::portName(port),
            QStringLiteral("%1  %2").arg(PortMap::portName(port), described(map.device(port))));
    for (const auto& device : devices)
        add(device.path, described(device.path));
    // The simulator is always offered, and with simulateAll the boxes 2 to kMaxPorts are offered
    // as well.
    add(QStringLiteral("sim"), QStringLiteral("sim"));
    if (m_services.simulateAll)
        for (int box = 2; box <= kMaxPorts; ++box)
            add(session::simulatedDeviceName(box), session::simulatedDeviceName(box));
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(texts[i], m_ui.portList);
        item->setData(kPortRole, names[i]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The tick state comes from the job alone, so a port shows as ticked exactly when the job
        // holds it.
        item->setCheckState(m_job.ports.contains(names[i]) ? Qt::Checked : Qt::Unchecked);
    }
    m_showing = false;
    // portsChanged is emitted after every refill, even when the job's ports did not change.
    emit portsChanged();
}

} // namespace at89::gui
