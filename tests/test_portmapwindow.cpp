#include "controls.h"
#include "filehelpers.h"
#include "i18n/messages.h"
#include "link/virtualclock.h"
#include "madeupdevices.h"
#include "mainwindow.h"
#include "portmapdialog.h"
#include "ports/listedserialdevices.h"
#include "ports/portnaming.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"
#include "windowtest.h"

#include <QSettings>
#include <QTimer>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace at89::gui;
using namespace at89::i18n;
using namespace at89::link;
using namespace at89::ports;
using namespace at89::settings;
using namespace at89::simulator;

namespace {

const QByteArray kTwelveValues = "[General]\n"
                                 "ComPortIndex=2\nDevice=2\nForm1Top=0\nForm1Left=0\nblErase=1\n"
                                 "blCheckBlank=0\nblProgramming=1\nblVerify=1\nblWriteLockBit=0\n"
                                 "blWriteLockBit1=1\nblWriteLockBit2=0\nLanguage=0\n";

// The simulated programmer at the far end, under the name of the device the port map gives the
// port, as the program's own lines are named.
class MappedLine : public SerialLine {
public:
    MappedLine(std::unique_ptr<SerialLine> line, QString device)
        : m_line(std::move(line))
        , m_device(std::move(device))
    {
    }
    bool open() override { return m_line->open(); }
    void close() override { m_line->close(); }
    void setQueueSizes(int input, int output) override { m_line->setQueueSizes(input, output); }
    void setDtr(bool raised) override { m_line->setDtr(raised); }
    void purgeReceive() override { m_line->purgeReceive(); }
    void writeByte(std::uint8_t byte) override { m_line->writeByte(byte); }
    int read(std::uint8_t* buffer, int maxBytes) override { return m_line->read(buffer, maxBytes); }
    bool lost() const override { return m_line->lost(); }
    QString failureReason() const override { return m_line->failureReason(); }
    QSerialPort::SerialPortError openError() const override { return m_line->openError(); }
    QString device() const override { return m_device; }

private:
    std::unique_ptr<SerialLine> m_line;
    QString m_device;
};

// A device that another program holds, or that this user may not open: Qt says the same.
class RefusedLine : public SerialLine {
public:
    explicit RefusedLine(QString device)
        : m_device(std::move(device))
    {
    }
    bool open() override { return false; }
    void close() override { }
    void setQueueSizes(int, int) override { }
    void setDtr(bool) override { }
    void purgeReceive() override { }
    void writeByte(std::uint8_t) override { }
    int read(std::uint8_t*, int) override { return 0; }
    bool lost() const override { return false; }
    QString failureReason() const override
    {
        return QStringLiteral("Permission error while locking the device");
    }
    QSerialPort::SerialPortError openError() const override { return QSerialPort::PermissionError; }
    QString device() const override { return m_device; }

private:
    QString m_device;
};

// The system's facts as a test makes them up; records the devices asked about.
class MadeUpFacts : public PortFactsSource {
public:
    PortFacts facts;
    mutable QStringList asked;
    PortFacts gather(const QString& device) const override
    {
        asked << device;
        PortFacts f = facts;
        f.device = f.node = device;
        return f;
    }
};

// An adapter of root:dialout 0660 and a user who is in no group but her own.
PortFacts notInTheGroup()
{
    PortFacts f;
    f.probed = f.exists = f.characterDevice = true;
    f.ownerName = QStringLiteral("root");
    f.groupId = 20;
    f.groupName = QStringLiteral("dialout");
    f.mode = 0660;
    f.userId = 1000;
    f.userName = QStringLiteral("alice");
    f.processGroups = { 1000 };
    f.serialGroupId = 20;
    f.openErrno = EACCES;
    f.openErrorText = QString::fromLocal8Bit(std::strerror(EACCES));
    return f;
}

struct Opened {
    QString port;
    QString device;
    bool operator==(const Opened&) const = default;
};

char* toString(const Opened& opened)
{
    return QTest::toString(opened.port + QLatin1Char('=') + opened.device);
}

} // namespace

// The port map window through its widgets, on a made-up list of devices, with the simulated
// programmer behind every port in virtual time and a settings file of the test's own.
class TestPortMapWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString storePath;
    std::shared_ptr<VirtualClock> clock;
    std::shared_ptr<SimulatedProgrammer> box;
    std::shared_ptr<RecordedMessages> messages;
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<MadeUpFacts> facts;
    Services services;
    // The ports opened, with the device the port map gave each at that moment.
    QList<Opened> opened;
    // The device behind each of these ports refuses to open.
    QStringList refused;
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<MainWindowControls> ui;

    void writeStore(const QByteArray& text)
    {
        QFile file(storePath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), text.size());
    }
    QByteArray storeBytes() const
    {
        QFile file(storePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every value outside [Ports], by key, as the file's text gives it.
    QMap<QString, QString> valuesOutsidePorts() const
    {
        QSettings store(storePath, QSettings::IniFormat);
        QMap<QString, QString> values;
        for (const QString& key : store.allKeys()) {
            if (!key.startsWith(QLatin1String("Ports/")))
                values.insert(key, store.value(key).toString());
        }
        return values;
    }
    // The [Ports] group as the file holds it: "KEY=value", sorted.
    QStringList portsGroup() const
    {
        QSettings store(storePath, QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Ports"));
        QStringList lines;
        for (const QString& key : store.childKeys())
            lines << key + QLatin1Char('=') + store.value(key).toString();
        lines.sort();
        return lines;
    }

    void start()
    {
        form = std::make_unique<MainWindow>(services);
        ui = std::make_unique<MainWindowControls>(form.get());
    }

    // Opens the port map from the File menu, runs body on its controls while it is open, and
    // closes it if body left it open (also when a check in body failed).
    void whileMapOpen(const std::function<void(PortMapDialogControls&)>& body)
    {
        bool ran = false;
        QTimer::singleShot(0, form.get(), [&] {
            PortMapDialog& dialog = form->portMapDialog();
            QVERIFY(dialog.isVisible());
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            PortMapDialogControls map(&dialog);
            body(map);
            ran = true;
            if (dialog.isVisible())
                dialog.reject();
        });
        ui->actionPortMap->trigger();
        QVERIFY(ran);
        QVERIFY(!form->portMapDialog().isVisible());
    }

    static QString cell(PortMapDialogControls& map, int port, int column)
    {
        return map.portTable->item(port - 1, column)->text();
    }
    static void clickRow(PortMapDialogControls& map, int port)
    {
        QTableWidgetItem* item = map.portTable->item(port - 1, 0);
        map.portTable->scrollToItem(item);
        QTest::mouseClick(map.portTable->viewport(), Qt::LeftButton, {},
            map.portTable->visualItemRect(item).center());
        QCOMPARE(map.portTable->currentRow(), port - 1);
    }
    // Picks the item of the choice as a user does.
    static void choose(QComboBox* choice, const QString& text)
    {
        const int index = choice->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        choice->setCurrentIndex(index);
        emit choice->activated(index);
    }
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }
    static QStringList choiceTexts(const QComboBox* choice)
    {
        QStringList texts;
        for (int i = 0; i < choice->count(); ++i)
            texts << choice->itemText(i);
        return texts;
    }

private slots:
    void init()
    {
        setLanguageIndex(kLanguageEnglish);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        storePath = dir->filePath(QStringLiteral("AT89C2051Programmer.ini"));
        clock = std::make_shared<VirtualClock>();
        box = std::make_shared<SimulatedProgrammer>(clock);
        messages = std::make_shared<RecordedMessages>();
        settings = std::make_shared<SettingsStore>([this] { return iniSettingsFile(storePath); });
        facts = std::make_shared<MadeUpFacts>();
        facts->facts = notInTheGroup();
        opened.clear();
        refused.clear();

        services = testServices(box, clock);
        services.settings = settings;
        services.messages = messages;
        services.serialDevices = std::make_shared<ListedSerialDevices>(madeUpDevices());
        services.portFacts = facts;
        services.lines = [this, lines = simulatedLines(box, clock)](
                             const QString& port) -> std::unique_ptr<SerialLine> {
            const auto store = settings->open().value_or(nullptr);
            const QString device = portDevice(port, store.get());
            opened << Opened { port, device };
            if (refused.contains(port))
                return std::make_unique<RefusedLine>(device);
            return std::make_unique<MappedLine>(lines(port), device);
        };
    }
    void cleanup()
    {
        ui.reset();
        form.reset();
        setLanguageIndex(kLanguageEnglish);
    }

    // The changes to the menus: "Production..." and "Port Map..." at the end of the File menu,
    // before Exit.
    void fileMenuEndsWithPortMapBeforeExit()
    {
        start();
        QStringList items;
        for (const QAction* action : ui->menuFile->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items,
            (QStringList { "Open .&BIN .TSK File...", "Open .&HEX File...", "&Save...",
                "&Production...", "Port &Map...", "-", "E&xit" }));
        QCOMPARE(ui->actionPortMap->text().remove(QLatin1Char('&')), QStringLiteral("Port Map..."));
        // A letter that two items share only moves the highlight between them: each is its own,
        // in each language.
        for (QAction* language : { ui->actionChinese, ui->actionEnglish }) {
            language->trigger();
            QMap<QChar, QString> letters;
            for (const QAction* action : ui->menuFile->actions()) {
                const QString text = action->text();
                const qsizetype at = text.indexOf(QLatin1Char('&'));
                if (action->isSeparator() || at < 0 || at + 1 >= text.size())
                    continue;
                const QChar letter = text[at + 1].toUpper();
                QVERIFY2(!letters.contains(letter),
                    qPrintable(letters.value(letter) + " and " + text + " share a letter"));
                letters.insert(letter, text);
            }
        }
        whileMapOpen([](PortMapDialogControls& map) {
            QCOMPARE(map.window->property("windowTitle").toString(), QStringLiteral("Port Map"));
        });
    }

    void listsEveryPortAndWhereItLeads()
    {
        writeStore(kTwelveValues + "\n[Ports]\ncom3=/dev/ttyUSB9\nCOM3=" + kFtdiById.toUtf8()
            + "\ncom4=sim\nCOM6=" + kTwinBByPath.toUtf8() + "\nCOM7=/dev/ttyUSB9\n");
        start();
        // The upper-case key counts; the list keeps its texts, its tooltip names the device.
        QCOMPARE(opened.last(), (Opened { "COM3", kFtdiById }));
        QCOMPARE(ui->portList->currentText(), QStringLiteral("COM3"));
        QCOMPARE(ui->portList->toolTip(), kFtdiById + QStringLiteral(" (ttyUSB0)"));

        whileMapOpen([](PortMapDialogControls& map) {
            QCOMPARE(map.portTable->rowCount(), 18);
            QCOMPARE(cell(map, 1, 0), QStringLiteral("COM1"));
            QCOMPARE(cell(map, 18, 0), QStringLiteral("COM18"));
            QCOMPARE(cell(map, 1, 1), QStringLiteral("Default (/dev/ttyS0)"));
            QCOMPARE(cell(map, 1, 2), QString()); // found, nothing said about it
            QCOMPARE(cell(map, 2, 1), QStringLiteral("Default (/dev/ttyS1)"));
            QCOMPARE(cell(map, 2, 2), QStringLiteral("not found"));
            QCOMPARE(cell(map, 3, 1), kFtdiById + QStringLiteral(" (ttyUSB0)"));
            QCOMPARE(cell(map, 3, 2), QStringLiteral("FT232R USB UART (FTDI)"));
            QCOMPARE(cell(map, 4, 1), QStringLiteral("Simulated programmer (sim)"));
            QCOMPARE(cell(map, 4, 2), QString());
            QCOMPARE(cell(map, 6, 1), kTwinBByPath + QStringLiteral(" (ttyUSB2)"));
            QCOMPARE(cell(map, 6, 2), QStringLiteral("USB Serial (1a86)"));
            QCOMPARE(cell(map, 7, 1), QStringLiteral("/dev/ttyUSB9"));
            QCOMPARE(cell(map, 7, 2), QStringLiteral("not found"));
            QVERIFY(map.noticeLabel->isHidden());
            QVERIFY(map.problemLabel->isHidden());

            // The main window's port is selected, with its device picked in the choice.
            QCOMPARE(map.portTable->currentRow(), 2);
            QCOMPARE(map.choiceLabel->text(), QStringLiteral("Device for COM3:"));
            QCOMPARE(choiceTexts(map.deviceChoice),
                (QStringList { "Default (/dev/ttyS2)", "Simulated programmer (sim)", "/dev/ttyS0",
                    "/dev/ttyUSB0: FT232R USB UART (FTDI)", "/dev/ttyUSB1: USB Serial (1a86)",
                    "/dev/ttyUSB2: USB Serial (1a86)", "Other device path" }));
            QCOMPARE(map.deviceChoice->currentText(),
                QStringLiteral("/dev/ttyUSB0: FT232R USB UART (FTDI)"));
            QCOMPARE(map.pathField->text(), kFtdiById);

            clickRow(map, 7);
            QCOMPARE(map.choiceLabel->text(), QStringLiteral("Device for COM7:"));
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Other device path"));
            QCOMPARE(map.pathField->text(), QStringLiteral("/dev/ttyUSB9"));
            clickRow(map, 5);
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Default (/dev/ttyS4)"));
            QCOMPARE(map.pathField->text(), QString());
            QCOMPARE(map.pathField->placeholderText(), QStringLiteral("/dev/ttyS4"));
        });
        QVERIFY(messages->errors.isEmpty());
    }

    // The main path: pick, type, OK. The [Ports] group is written in upper-case keys, every other
    // value stays, and the selected port, whose entry changed, opens again as on a port change.
    void pickSaveAndOpenTheChangedPortAgain()
    {
        writeStore(kTwelveValues
            + "\n[Notes]\nowner=\"Lab 2, bench 4\"\n"
              "\n[Ports]\ncom3=/dev/ttyUSB9\nCOM3="
            + kFtdiById.toUtf8() + "\ncom5=sim\nCOM19=/dev/ttyUSB3\n");
        const QMap<QString, QString> before = valuesOutsidePorts();
        QCOMPARE(before.size(), 13);
        start();
        QVERIFY(form->programmer().isPresent());
        const int resets = box->resets();
        opened.clear();

        whileMapOpen([&](PortMapDialogControls& map) {
            // The second of the twins: stored by its socket, shown with its node.
            choose(map.deviceChoice, QStringLiteral("/dev/ttyUSB2: USB Serial (1a86)"));
            QCOMPARE(map.pathField->text(), kTwinBByPath);
            QCOMPARE(cell(map, 3, 1), kTwinBByPath + QStringLiteral(" (ttyUSB2)"));
            // An adapter with a by-id name of its own is stored by that name.
            clickRow(map, 4);
            choose(map.deviceChoice, QStringLiteral("/dev/ttyUSB0: FT232R USB UART (FTDI)"));
            QCOMPARE(map.pathField->text(), kFtdiById);
            // COM5 back to its default; COM7 typed by hand.
            clickRow(map, 5);
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Simulated programmer (sim)"));
            choose(map.deviceChoice, QStringLiteral("Default (/dev/ttyS4)"));
            QCOMPARE(cell(map, 5, 1), QStringLiteral("Default (/dev/ttyS4)"));
            clickRow(map, 7);
            choose(map.deviceChoice, QStringLiteral("Other device path"));
            QVERIFY(map.pathField->hasFocus());
            type(map.pathField, QStringLiteral("/dev/ttyACM0"));
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Other device path"));
            QCOMPARE(cell(map, 7, 1), QStringLiteral("/dev/ttyACM0"));
            QCOMPARE(cell(map, 7, 2), QStringLiteral("not found"));
            QTest::mouseClick(map.okButton, Qt::LeftButton);

            // Saved: the [Ports] group in upper-case keys, every other value as it was.
            QCOMPARE(portsGroup(),
                (QStringList { "COM19=/dev/ttyUSB3", "COM3=" + kTwinBByPath, "COM4=" + kFtdiById,
                    "COM7=/dev/ttyACM0" }));
            const QByteArray text = storeBytes();
            QVERIFY2(!text.contains("com3=") && !text.contains("com5="), text.constData());
            QCOMPARE(valuesOutsidePorts(), before);
            QVERIFY(opened.isEmpty()); // the port opens once the window is closed
        });
        QVERIFY(messages->errors.isEmpty());
        // The port change saves the twelve values as the window holds them; the rest stays.
        QCOMPARE(valuesOutsidePorts().value(QStringLiteral("Notes/owner")),
            QStringLiteral("Lab 2, bench 4"));
        QCOMPARE(portsGroup().size(), 4);

        // Opened again as a port change does: closed, opened, identified.
        QCOMPARE(opened, (QList<Opened> { { "COM3", kTwinBByPath } }));
        QCOMPARE(box->resets(), resets + 1);
        QVERIFY(form->programmer().isPresent());
        QCOMPARE(ui->portStatusLabel->text(), messageText(Message::PortConnected));
        QCOMPARE(ui->portList->toolTip(), kTwinBByPath + QStringLiteral(" (ttyUSB2)"));
        QCOMPARE(ui->portList->currentText(), QStringLiteral("COM3"));
    }

    void typedPathFollowsTheChoice()
    {
        start(); // the defaults: COM1
        whileMapOpen([](PortMapDialogControls& map) {
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Default (/dev/ttyS0)"));
            type(map.pathField, QStringLiteral("/dev/ttyUSB1"));
            QCOMPARE(
                map.deviceChoice->currentText(), QStringLiteral("/dev/ttyUSB1: USB Serial (1a86)"));
            QCOMPARE(map.pathField->text(), QStringLiteral("/dev/ttyUSB1")); // as typed
            type(map.pathField, QStringLiteral("SIM"));
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Simulated programmer (sim)"));
            type(map.pathField, QString());
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Default (/dev/ttyS0)"));
            QCOMPARE(cell(map, 1, 1), QStringLiteral("Default (/dev/ttyS0)"));
        });
    }

    // Only a change of the selected port's entry opens it again; Cancel changes nothing.
    void otherPortsChangeNothingOpen_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void otherPortsChangeNothingOpen()
    {
        QFETCH(bool, ok);
        writeStore(kTwelveValues + "\n[Ports]\ncom3=sim\n");
        start();
        const QByteArray stored = storeBytes();
        const int resets = box->resets();
        opened.clear();
        whileMapOpen([ok](PortMapDialogControls& map) {
            // The same entry, now in the upper-case key; another port changed.
            clickRow(map, 8);
            choose(map.deviceChoice, QStringLiteral("Simulated programmer (sim)"));
            QTest::mouseClick(ok ? map.okButton : map.cancelButton, Qt::LeftButton);
        });
        QVERIFY(opened.isEmpty());
        QCOMPARE(box->resets(), resets);
        if (ok)
            QCOMPARE(portsGroup(), (QStringList { "COM3=sim", "COM8=sim" }));
        else
            QCOMPARE(storeBytes(), stored);
    }

    // Values that are no device name show as unreadable; OK writes back every value the user
    // did not change, as it was, and only the changed port anew.
    void unreadableEntriesShownAndKept()
    {
        writeStore(kTwelveValues
            + "\n[Ports]\nCOM2=sim, sim:2\nCOM4=@Invalid()\n"
              "COM5=@ByteArray(/dev/ttyUSB0)\nCOM6=/dev/"
            + QByteArray(4092, 'x') + "\nCOM7=\" /dev/ttyUSB9 \"\nCOM8=sim\n");
        QMap<QString, QVariant> before;
        {
            QSettings store(storePath, QSettings::IniFormat);
            for (const QString& key : store.allKeys())
                before.insert(key, store.value(key));
        }
        start();
        whileMapOpen([](PortMapDialogControls& map) {
            for (int port : { 2, 4, 5, 6 }) {
                QCOMPARE(
                    cell(map, port, 1), QStringLiteral("Unreadable entry, not one device name"));
                QCOMPARE(cell(map, port, 2), QString());
            }
            QCOMPARE(cell(map, 7, 1), QStringLiteral("/dev/ttyUSB9"));
            clickRow(map, 4);
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Other device path"));
            QCOMPARE(map.pathField->text(), QString());
            clickRow(map, 8);
            choose(map.deviceChoice, QStringLiteral("Default (/dev/ttyS7)"));
            QTest::mouseClick(map.okButton, Qt::LeftButton);
        });
        QSettings store(storePath, QSettings::IniFormat);
        QStringList keys = store.allKeys();
        before.remove(QStringLiteral("Ports/COM8"));
        QCOMPARE(keys.size(), before.size());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QCOMPARE(store.value(it.key()), it.value());
            QCOMPARE(store.value(it.key()).typeId(), it.value().typeId());
        }
    }

    // The selected port's unreadable entry given the default: its entry stays empty, but it
    // now leads to a device, and it opens at once.
    void unreadableEntryGivenTheDefaultOpensThePort()
    {
        writeStore(kTwelveValues + "\n[Ports]\nCOM3=@Invalid()\n"); // COM3 selected
        start();
        opened.clear();
        whileMapOpen([](PortMapDialogControls& map) {
            QCOMPARE(map.portTable->currentRow(), 2);
            choose(map.deviceChoice, QStringLiteral("Default (/dev/ttyS2)"));
            QTest::mouseClick(map.okButton, Qt::LeftButton);
        });
        QCOMPARE(portsGroup(), QStringList {});
        QVERIFY(opened.contains(Opened { QStringLiteral("COM3"), QStringLiteral("/dev/ttyS2") }));
    }

    // With --simulate the window shows the stored map, says that this run uses the simulated
    // programmer on every port, and saves the map, which this run does not use.
    void simulateShowsAndSavesTheStoredMap()
    {
        services.simulateAll = true;
        writeStore(kTwelveValues + "\n[Ports]\nCOM3=" + kFtdiById.toUtf8() + '\n');
        start();
        opened.clear();
        whileMapOpen([](PortMapDialogControls& map) {
            QVERIFY(map.noticeLabel->isVisible());
            QCOMPARE(map.noticeLabel->text(), messageText(Message::PortMapSimulateNotice));
            QCOMPARE(cell(map, 3, 1), kFtdiById + QStringLiteral(" (ttyUSB0)"));
            choose(map.deviceChoice, QStringLiteral("/dev/ttyUSB1: USB Serial (1a86)"));
            QTest::mouseClick(map.okButton, Qt::LeftButton);
        });
        QCOMPARE(portsGroup(), QStringList { "COM3=" + kTwinAByPath });
        QVERIFY(opened.isEmpty());
        QVERIFY(messages->errors.isEmpty());
    }

    void chineseTexts()
    {
        start();
        ui->actionChinese->trigger();
        whileMapOpen([](PortMapDialogControls& map) {
            const QWidget* dialog = qobject_cast<const QWidget*>(map.window);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("通訊埠對應"));
            QStringList headers;
            for (int column = 0; column < 3; ++column)
                headers << map.portTable->horizontalHeaderItem(column)->text();
            QCOMPARE(headers, (QStringList { "通訊埠", "裝置", "說明" }));
            QCOMPARE(cell(map, 1, 1), QStringLiteral("預設 (/dev/ttyS0)"));
            QCOMPARE(map.choiceLabel->text(), QStringLiteral("COM1 的裝置:"));
            QCOMPARE(map.pathLabel->text(), QStringLiteral("裝置路徑:"));
            QCOMPARE(map.deviceChoice->itemText(1), QStringLiteral("模擬燒錄器 (sim)"));
            QCOMPARE(map.okButton->text(), QStringLiteral("確定"));
            QCOMPARE(map.cancelButton->text(), QStringLiteral("取消"));
        });
        ui->actionEnglish->trigger();
        whileMapOpen([](PortMapDialogControls& map) {
            QCOMPARE(map.okButton->text(), QStringLiteral("OK"));
            QCOMPARE(map.deviceChoice->itemText(1), QStringLiteral("Simulated programmer (sim)"));
        });
    }

    // The map is saved through the program's settings store, as every other value: a link
    // stays a link, and a store that cannot be written is reported, the window left open with
    // the user's choices and nothing opened again.
    void savedThroughTheSettingsStore_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error"); // "" when the save goes through
        QTest::newRow("link into a dotfiles folder") << "link"
                                                     << "";
        QTest::newRow("folder that is a file") << "unwritable"
                                               << "Failed to set data for 'Ports'";
#ifdef Q_OS_UNIX
        QTest::newRow("FIFO") << "fifo"
                              << "Failed to set data for 'Ports'\nThe settings file \"%1\" is not "
                                 "a regular file: it is neither read nor replaced.";
#endif
    }
    void savedThroughTheSettingsStore()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QString target;
        if (kind == QLatin1String("link")) {
            QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("dotfiles")));
            target = dir->filePath(QStringLiteral("dotfiles/at89.ini"));
            QVERIFY(QFile::link(target, storePath));
            storePath = target;
            writeStore(kTwelveValues);
            storePath = dir->filePath(QStringLiteral("AT89C2051Programmer.ini"));
        }
        start();
        if (kind == QLatin1String("unwritable")) {
            writeStore("blocker");
            const QString file = storePath;
            storePath = file + QStringLiteral("/AT89C2051Programmer.ini");
        }
#ifdef Q_OS_UNIX
        if (kind == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(storePath));
            QVERIFY(makeFifo(storePath));
        }
#endif
        messages->clear();
        opened.clear();
        const QString path = storePath;
        whileMapOpen([&](PortMapDialogControls& map) {
            choose(map.deviceChoice, QStringLiteral("Simulated programmer (sim)"));
            QTest::mouseClick(map.okButton, Qt::LeftButton);
            if (error.isEmpty())
                return;
            QCOMPARE(messages->errors,
                QStringList { QString(error).replace(QLatin1String("%1"), path) });
            QVERIFY(map.window->property("visible").toBool()); // still open
            QCOMPARE(map.deviceChoice->currentText(), QStringLiteral("Simulated programmer (sim)"));
        });
        if (!error.isEmpty()) {
            QVERIFY(opened.isEmpty());
            return;
        }
        QVERIFY(messages->errors.isEmpty());
        QVERIFY(QFileInfo(storePath).isSymLink());
        QCOMPARE(QFileInfo(storePath).symLinkTarget(), target);
        QCOMPARE(portsGroup(), QStringList { "COM3=sim" }); // read through the link
        QCOMPARE(valuesOutsidePorts().value(QStringLiteral("Device")).toInt(), 2);
        QCOMPARE(opened, (QList<Opened> { { "COM3", "sim" } }));
    }

    // A port that does not open: the status label keeps its text, its tooltip and the port map
    // say why and what fixes it, in the language of the moment.
    void portThatDoesNotOpenTellsWhy()
    {
        refused << QStringLiteral("COM1");
        writeStore(QByteArray(kTwelveValues).replace("ComPortIndex=2", "ComPortIndex=0")
            + "\n[Ports]\nCOM1=/dev/ttyUSB0\n");
        start();
        QCOMPARE(ui->portStatusLabel->text(), QStringLiteral("COM Port Cannot Open "));
        QCOMPARE(facts->asked, QStringList { "/dev/ttyUSB0" });
        const QString reason = QStringLiteral(
            "Permission denied: /dev/ttyUSB0 belongs to the group dialout, and you are not in it");
        const QString fix = QStringLiteral(
            "To fix it: add your user to the group dialout, which owns /dev/ttyUSB0: sudo usermod "
            "-aG dialout $USER, then log in again");
        QCOMPARE(ui->portStatusLabel->toolTip(), reason + QLatin1Char('\n') + fix);
        QCOMPARE(ui->portList->toolTip(), QStringLiteral("/dev/ttyUSB0"));
        // The warning after the failed identification changes the text, not the reason.
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(form.get(), &activation);
        QCOMPARE(ui->portStatusLabel->text(), messageText(Message::DeviceNoResponse));
        QCOMPARE(ui->portStatusLabel->toolTip(), reason + QLatin1Char('\n') + fix);

        whileMapOpen([&](PortMapDialogControls& map) {
            QVERIFY(map.problemLabel->isVisible());
            QCOMPARE(map.problemLabel->text(),
                QStringLiteral("COM1 does not open: ") + reason + QLatin1Char('\n') + fix);
        });

        // The reason follows the language at once, in the tooltip and in the window, told anew
        // from the facts gathered at the open; the label keeps its text until it is written.
        ui->actionChinese->trigger();
        const QString chinese = QStringLiteral(
            "權限不足: /dev/ttyUSB0 屬於群組 dialout, 而您不在該群組中\n解決方法: "
            "請將您的使用者加入"
            "擁有 /dev/ttyUSB0 的群組 dialout: sudo usermod -aG dialout $USER, 然後重新登入");
        QCOMPARE(ui->portStatusLabel->toolTip(), chinese);
        QCOMPARE(ui->portStatusLabel->text(), QStringLiteral("Device No Response "));
        whileMapOpen([&](PortMapDialogControls& map) {
            QCOMPARE(map.problemLabel->text(), QStringLiteral("COM1 無法開啟: ") + chinese);
        });
        QCOMPARE(facts->asked.size(), 1);
        // Opened again in Chinese: the label's text too.
        emit ui->portList->activated(0);
        QCOMPARE(ui->portStatusLabel->text(), messageEntry(Message::DeviceNoResponse, 1));
        QCOMPARE(ui->portStatusLabel->toolTip(), chinese);
        ui->actionEnglish->trigger();
        QCOMPARE(ui->portStatusLabel->toolTip(), reason + QLatin1Char('\n') + fix);

        // A port that opens leaves nothing to explain.
        ui->portList->setCurrentIndex(1);
        emit ui->portList->activated(1);
        QCOMPARE(ui->portStatusLabel->text(), messageText(Message::PortConnected));
        QCOMPARE(ui->portStatusLabel->toolTip(), QString());
        QCOMPARE(ui->portList->toolTip(), QStringLiteral("/dev/ttyS1"));
        whileMapOpen([](PortMapDialogControls& map) { QVERIFY(map.problemLabel->isHidden()); });
    }
};

AT89_WINDOW_TEST_MAIN(TestPortMapWindow)
#include "test_portmapwindow.moc"
