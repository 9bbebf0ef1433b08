/*
 * Shows the eighteen-port map in a table and lets the user repoint the selected port, working on a
 * copy of the stored map that only OK writes back. open reads the stored map and the device list,
 * fills every row and selects the requested port. Selecting a row rebuilds the device choice and
 * the path field. A pick from the choice or an edit of the path sets the port's entry, then
 * redraws that port's choice and row. Each handler runs through runHandler, so an error it raises
 * shows in the error box and abandons that handler.
 */
#include "portmapdialog.h"

#include "common/apperror.h"
#include "i18n/messages.h"
#include "messagepresenter.h"
#include "settings/settingsstore.h"
#include "ui_portmapdialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// What an item of the device choice stands for: a found device by its index, or one of these.
enum Choice { kDefault = -1, kSimulated = -2, kOtherPath = -3, kNoDevices = -4 };

// Column indices in the table's own order; the header set-up and the item loop below depend on
// them.
enum Column { kPortColumn, kDeviceColumn, kDescriptionColumn };

// How a found device shows in the choice: its node and what the system calls it.
QString deviceChoiceText(const SerialDevice& device)
{
    // For example, path "/dev/ttyUSB0", description "USB UART" and manufacturer "Maker" give
    // "/dev/ttyUSB0: USB UART (Maker)".
    QString text = device.path;
    if (!device.description.isEmpty())
        text += QStringLiteral(": ") + device.description;
    // The manufacturer is left out when the description already contains it, so it is not shown
    // twice.
    if (!device.manufacturer.isEmpty() && !device.description.contains(device.manufacturer))
        text += QStringLiteral(" (%1)").arg(device.manufacturer);
    return text;
}

QString deviceDescription(const SerialDevice& device)
{
    // The same rule without the path: an empty description gives the manufacturer alone, and a
    // description containing the manufacturer is returned unchanged.
    if (device.manufacturer.isEmpty() || device.description.contains(device.manufacturer))
        return device.description;
    if (device.description.isEmpty())
        return device.manufacturer;
    return QStringLiteral("%1 (%2)").arg(device.description, device.manufacturer);
}

} // namespace

PortMapDialog::PortMapDialog(const SerialDeviceSource& devices, SettingsStore& settings,
    MessagePresenter& messages, bool simulated, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::PortMapDialog)
    , m_deviceSource(devices)
    , m_settings(settings)
    , m_messages(messages)
    , m_simulated(simulated)
{
    m_ui->setupUi(this);
    setModal(true);
    QHeaderView* header = m_ui->portTable->horizontalHeader();
    header->setSectionResizeMode(kPortColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kDeviceColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kDescriptionColumn, QHeaderView::Interactive);
    // The description column starts 220 pixels wide but can be resized by the user, while the
    // device column takes whatever width is left.
    header->resizeSection(kDescriptionColumn, 220);
    // Rows as high as a line of text, so that the eighteen ports fit without scrolling.
    m_ui->portTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Each port gets its items once, at row port - 1; showRow and selectedPort rely on that
    // mapping, and later code only changes the texts.
    for (int port = PortMap::kFirstPort; port <= PortMap::kLastPort; ++port) {
        for (int column : { kPortColumn, kDeviceColumn, kDescriptionColumn })
            m_ui->portTable->setItem(port - 1, column, new QTableWidgetItem);
        m_ui->portTable->item(port - 1, kPortColumn)->setText(PortMap::portName(port));
    }

    connect(m_ui->portTable, &QTableWidget::itemSelectionChanged, this,
        handlerSlot(m_messages, this, &PortMapDialog::onPortSelected));
    connect(m_ui->deviceChoice, &QComboBox::activated, this,
        [this](int index) { runHandler(m_messages, [&] { onChoiceActivated(index); }); });
    connect(m_ui->pathField, &QLineEdit::textEdited, this,
        [this](const QString& text) { runHandler(m_messages, [&] { onPathEdited(text); }); });
    connect(m_ui->okButton, &QPushButton::clicked, this,
        handlerSlot(m_messages, this, &PortMapDialog::onOkClicked));
    // Cancel only closes; the edits stay in m_map until the next open replaces it with the stored
    // map.
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &PortMapDialog::reject);
}

PortMapDialog::~PortMapDialog()
{
    delete m_ui;
}

bool PortMapDialog::open(int port, const std::optional<PortDiagnosis>& problem)
{
    // A settings file that cannot be read shows no entries; OK then says why it cannot save.
    const std::unique_ptr<QSettings> store = m_settings.open().value_or(nullptr);
    // store is null when the settings could not be opened, and the table then starts from an empty
    // map.
    m_stored = store ? PortMap::fromSettings(*store) : PortMap();
    // m_map takes the edits while m_stored keeps the map as it was read.
    m_map = m_stored;
    // The device list is taken once per opening, so a device plugged in later appears only at the
    // next open.
    m_devices = m_deviceSource.devices();
    m_problemPort = port;
    m_problem = problem;

    showTexts();
    for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n)
        showRow(n);
    m_ui->portTable->clearSelection();
    // A port outside 1..18, such as 0, selects the first row.
    const int row = port >= PortMap::kFirstPort && port <= PortMap::kLastPort ? port - 1 : 0;
    m_ui->portTable->selectRow(row);
    m_ui->portTable->scrollToItem(m_ui->portTable->item(row, kPortColumn));
    onPortSelected();
    m_ui->portTable->setFocus();
    // True only when accept ran, which onOkClicked reaches only after the save raised nothing.
    return exec() == QDialog::Accepted;
}

int PortMapDialog::selectedPort() const
{
    const QList<QTableWidgetItem*> items = m_ui->portTable->selectedItems();
    // Row r holds port r + 1, so the third row gives 3. With nothing selected the result is 0,
    // which the handlers treat as no port.
    return items.isEmpty() ? 0 : items.front()->row() + 1;
}

// The window's texts in the language in force.
void PortMapDialog::showTexts()
{
    setWindowTitle(messageText(Message::PortMapTitle));
    m_ui->portTable->setHorizontalHeaderLabels(
        { messageText(Message::PortMapPortColumn), messageText(Message::PortMapDeviceColumn),
            messageText(Message::PortMapDescriptionColumn) });
    m_ui->pathLabel->setText(messageText(Message::PortMapPath));
    m_ui->okButton->setText(messageText(Message::Ok));
    m_ui->cancelButton->setText(messageText(Message::Cancel));

    m_ui->noticeLabel->setText(messageText(Message::PortMapSimulateNotice));
    m_ui->noticeLabel->setVisible(m_simulated);

    QString problem;
    if (m_problem) {
        // The reason names the port. The fix line is added only when a fix is given, and an empty
        // text hides the label.
        problem = messageText(Message::PortDoesNotOpen)
                      .arg(PortMap::portName(m_problemPort), m_problem->reason);
        if (!m_problem->fix.isEmpty())
            problem += QLatin1Char('\n') + messageText(Message::PortFixLine).arg(m_problem->fix);
    }
    m_ui->problemLabel->setText(problem);
    m_ui->problemLabel->setVisible(!problem.isEmpty());
}

// The choice for the selected port: the default, the simulated programmer, each device found,
// and a path of the user's own.
void PortMapDialog::fillChoice()
{
    QComboBox* choice = m_ui->deviceChoice;
    choice->clear();
    // With no row selected selectedPort is 0, so the default item names the first port's default
    // device.
    const int port = std::max(selectedPort(), PortMap::kFirstPort);
    choice->addItem(
        messageText(Message::PortMapDefault).arg(PortMap::defaultDevice(port)), int(kDefault));
    choice->addItem(messageText(Message::PortMapSimulated), int(kSimulated));
    // A found device carries its index in m_devices as item data, while the special items carry
    // negative values, so the two never clash.
    for (qsizetype i = 0; i < m_devices.size(); ++i)
        choice->addItem(deviceChoiceText(m_devices[i]), int(i));
    if (m_devices.isEmpty()) {
        choice->addItem(messageText(Message::PortMapNoDevices), int(kNoDevices));
        // The placeholder item is greyed out so it cannot be picked from the list; the cast yields
        // null, and nothing is disabled, when the combo box uses another model.
        if (auto* model = qobject_cast<QStandardItemModel*>(choice->model()))
            model->item(choice->count() - 1)->setEnabled(false);
    }
    // Other path always comes last, whether or not devices were found.
    choice->addItem(messageText(Message::PortMapOtherPath), int(kOtherPath));
}

// The row of a port: its name, what it opens, and what that is.
void PortMapDialog::showRow(int port)
{
    const int row = port - 1;
    const QString entry = m_map.entry(port);
    QString device;
    QString description;
    switch (m_map.source(port)) {
    case PortSource::Default:
        device = messageText(Message::PortMapDefault).arg(PortMap::defaultDevice(port));
        break;
    case PortSource::Simulated:
        device = messageText(Message::PortMapSimulated);
        break;
    case PortSource::Unreadable:
        device = messageText(Message::PortMapUnreadable);
        break;
    case PortSource::Mapped: {
        const QString shortName = shortDeviceName(m_devices, entry);
        // For example, entry "/dev/serial/by-id/x" with short name "ttyUSB0" shows as
        // "/dev/serial/by-id/x (ttyUSB0)"; with no short name the entry shows alone.
        device = shortName.isEmpty() ? entry : QStringLiteral("%1 (%2)").arg(entry, shortName);
        break;
    }
    }
    // Only default and mapped ports lead to a device that can be described, and one not among the
    // devices found reads as not found. Simulated and unreadable ports leave the description
    // empty.
    if (m_map.source(port) == PortSource::Default || m_map.source(port) == PortSource::Mapped) {
        const qsizetype index = findStoredDevice(m_devices, m_map.device(port));
        description = index >= 0 ? deviceDescription(m_devices[index])
                                 : messageText(Message::PortMapNotFound);
    }
    QTableWidgetItem* deviceItem = m_ui->portTable->item(row, kDeviceColumn);
    deviceItem->setText(device);
    // The tooltip repeats the text so that a cut-off cell can still be read in full.
    deviceItem->setToolTip(device);
    QTableWidgetItem* descriptionItem = m_ui->portTable->item(row, kDescriptionColumn);
    descriptionItem->setText(description);
    descriptionItem->setToolTip(description);
}

// The choice and the path field as the port's entry stands.
void PortMapDialog::showChoiceOf(int port)
{
    const QString entry = m_map.entry(port);
    int choice = kOtherPath; // also for an unreadable entry, until the user gives a path
    // An empty entry selects the default only when the map's source also says Default. A simulated
    // name comes next, then a found device.
    if (entry.isEmpty() && m_map.source(port) == PortSource::Default)
        choice = kDefault;
    else if (simulatedBoxNumber(entry))
        choice = kSimulated;
    else if (const qsizetype index = findStoredDevice(m_devices, entry); index >= 0)
        choice = int(index);
    // findData picks the item whose data equals choice, and for a found device that is its index
    // in m_devices.
    m_ui->deviceChoice->setCurrentIndex(m_ui->deviceChoice->findData(choice));
    // The field is written only when it differs, ignoring surrounding spaces, so typing in it
    // (which reaches here through onPathEdited) does not reset the text or the cursor.
    if (m_ui->pathField->text().trimmed() != entry)
        m_ui->pathField->setText(entry);
}

void PortMapDialog::onPortSelected()
{
    const int port = selectedPort();
    const bool selected = port != 0;
    // With no row selected the choice and the path field are disabled and left as they are.
    m_ui->deviceChoice->setEnabled(selected);
    m_ui->pathField->setEnabled(selected);
    if (!selected)
        return;
    m_ui->choiceLabel->setText(messageText(Message::PortMapDeviceFor).arg(PortMap::portName(port)));
    m_ui->pathField->setPlaceholderText(PortMap::defaultDevice(port));
    fillChoice();
    // Cleared first because showChoiceOf writes the field only when it differs, and for a port
    // with an empty entry the previous port's path would otherwise remain.
    m_ui->pathField->clear();
    showChoiceOf(port);
}

void PortMapDialog::onChoiceActivated(int index)
{
    const int port = selectedPort();
    if (port == 0)
        return;
    // Item data decides the action: a negative special value or a device index.
    const int choice = m_ui->deviceChoice->itemData(index).toInt();
    switch (choice) {
    case kDefault:
        // The default is stored as an empty entry.
        m_map.setEntry(port, QString());
        break;
    case kSimulated:
        m_map.setEntry(port, QString::fromLatin1(kSimulatedDeviceName));
        break;
    case kOtherPath:
    case kNoDevices:
        // The path is typed in the field; until then the entry stays as it is.
        m_ui->pathField->setFocus();
        m_ui->pathField->selectAll();
        return;
    default:
        // Every special value was handled above, so choice here is an index into m_devices.
        m_map.setEntry(port, stableDeviceName(m_devices, choice));
        break;
    }
    // The choice, the path field and the port's row then follow the new entry.
    showChoiceOf(port);
    showRow(port);
}

void PortMapDialog::onPathEdited(const QString& text)
{
    const int port = selectedPort();
    if (port == 0)
        return;
    // Each keystroke sets the entry at once; if the typed path names the simulated programmer or a
    // found device, showChoiceOf switches the choice to it.
    m_map.setEntry(port, text);
    showChoiceOf(port);
    showRow(port);
}

void PortMapDialog::onOkClicked()
{
    // A map that cannot be saved leaves the window open with the user's choices.
    m_settings.change("Ports", [this](QSettings& settings) { return m_map.writeTo(settings); });
    // Reached only when change returned, because an error it raises leaves through runHandler
    // before accept, keeping the window open.
    accept();
}
