#include "common/nativepath.h"
#include "csvreader.h"
#include "filehelpers.h"
#include "i18n/messages.h"
#include "job/jobfile.h"
#include "mainwindow.h"
#include "pgserver.h"
#include "ports/listedserialdevices.h"
#include "ports/serialdevicesource.h"
#include "productiontile.h"
#include "productionwindow.h"
#include "serialrange.h"
#include "session/stopsignals.h"
#include "settings/settingsstore.h"
#include "toolrun.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>

using namespace at89::gui;
using namespace at89::i18n;

namespace {

using LogLine = QMap<QString, QString>;

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
    return bytes;
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString text(QWidget& parent, const char* name)
{
    auto* label = parent.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

QString stateWord(ProductionTile& tile)
{
    return text(tile, "stateLabel");
}

QList<LogLine> logLines(const QString& file)
{
    QString error;
    const QList<QStringList> rows = readCsv(readFile(file), &error);
    QList<LogLine> lines;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        LogLine line;
        for (qsizetype k = 0; k < rows[0].size(); ++k)
            line.insert(rows[0][k], rows[i].value(k));
        line.remove("time_utc");
        lines << line;
    }
    // The ports' lines come in the order they finish.
    std::sort(lines.begin(), lines.end(),
        [](const LogLine& a, const LogLine& b) { return a["port"] < b["port"]; });
    return lines;
}

// Serial devices that come and go as a test plugs them in.
class PluggedDevices : public at89::ports::SerialDeviceSource {
public:
    QList<at89::ports::SerialDevice> devices() const override { return plugged; }
    QList<at89::ports::SerialDevice> plugged;
};

QStringList listed(ProductionWindow& window)
{
    QStringList items;
    auto* list = window.findChild<QListWidget*>("portList");
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

// The production window on simulated programmers: rounds give the tiles, counters, log lines and
// serial numbers that the tool's run of the same job gives; Stop, a failed tile run again, a
// changed image, closing during a round and a port the main window holds.
class TestProductionWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    PgServer m_server;
    QString m_pgSkip; // why the database rounds are skipped
    int m_databases = 0;
    std::unique_ptr<MainWindow> m_main;
    RecordedMessages* m_messages = nullptr;
    QStringList m_opened; // the documents handed to the desktop's viewer
    bool m_viewerTakes = true;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString jobPath() const { return path("jobs/p.at89job"); }

    // jobs/p.at89job beside its image and serial-number file; the keys given replace its own.
    void writeJob(const QJsonObject& changes = {})
    {
        QDir().mkpath(path("jobs"));
        writeFile(path("jobs/fw.bin"), pattern(2048, 3));
        writeFile(path("jobs/serials.txt"), "1000\n");
        QJsonObject job { { "format", "at89c2051-job" }, { "version", 1 }, { "chip", "AT89C2051" },
            { "image", "fw.bin" }, { "image_sha256", sha256(readFile(path("jobs/fw.bin"))) },
            { "steps", QJsonArray { "erase", "blank-check", "program", "verify", "lock" } },
            { "ports", QJsonArray { "sim:2", "sim:3", "sim:4" } },
            { "serial",
                QJsonObject {
                    { "file", "serials.txt" }, { "address", "07FE" }, { "overwrite", true } } },
            { "log", "production.csv" } };
        for (auto it = changes.begin(); it != changes.end(); ++it)
            job.insert(it.key(), it.value());
        writeFile(jobPath(), QJsonDocument(job).toJson());
    }

    // The main window and its production window on the job, with the switches given;
    // simulateAll as --simulate.
    ProductionWindow& openWindow(const at89::session::SimulatorSwitches& switches,
        std::shared_ptr<FakeDialogs> dialogs = {}, bool simulateAll = false)
    {
        Services services = testServices();
        services.simulateAll = simulateAll;
        if (dialogs)
            services.fileDialogs = dialogs;
        services.switches = switches;
        services.serialDevices = std::make_shared<at89::ports::ListedSerialDevices>(
            QList<at89::ports::SerialDevice> {});
        m_messages = static_cast<RecordedMessages*>(services.messages.get());
        services.openDocument = [this](const QString& document) {
            m_opened << document;
            return m_viewerTakes;
        };
        m_main = std::make_unique<MainWindow>(services);
        m_main->showProduction(jobPath());
        return *m_main->productionWindow();
    }

    static bool runRound(ProductionWindow& window, int key = Qt::Key_F5)
    {
        QSignalSpy finished(&window, &ProductionWindow::roundFinished);
        QTest::keyClick(&window, Qt::Key(key));
        return finished.wait(30000);
    }

    static void clearSimulatedChips()
    {
        QDir(qEnvironmentVariable("XDG_CACHE_HOME") + "/Zeq").removeRecursively();
    }

private slots:
    void initTestCase()
    {
        m_pgSkip = m_server.missing();
        if (m_pgSkip.isEmpty()) {
            const QString started = m_server.start();
            QVERIFY2(started.isEmpty(), qPrintable(started));
        }
    }
    void init()
    {
        setLanguageIndex(kLanguageEnglish);
        clearSimulatedChips();
        QDir(path("jobs")).removeRecursively();
        writeJob();
    }
    void cleanup()
    {
        m_opened.clear();
        m_viewerTakes = true;
        m_main.reset();
        applicationMessages()->clear();
    }

    // Report... writes the record of the job's log and hands it to the desktop's viewer; a
    // viewer that does not take it leaves the page named in a warning.
    void reportButtonOpensTheRecord_data()
    {
        QTest::addColumn<bool>("viewerTakes");
        QTest::newRow("the viewer opens it") << true;
        QTest::newRow("no viewer") << false;
    }
    void reportButtonOpensTheRecord()
    {
        QFETCH(bool, viewerTakes);
        m_viewerTakes = viewerTakes;
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        ProductionWindow& window = openWindow(switches);
        QVERIFY(runRound(window));
        auto* report = window.findChild<QPushButton*>("reportButton");
        QVERIFY(report);
        QCOMPARE(report->text(), QString("Report..."));
        QTest::mouseClick(report, Qt::LeftButton);
        QVERIFY2(m_messages->errors.isEmpty(), qPrintable(m_messages->errors.join('\n')));
        QCOMPARE(m_opened.size(), 1);
        const QByteArray page = readFile(m_opened.first());
        QVERIFY(page.contains("<td class=\"n\">3</td><td class=\"n\">0</td><td class=\"n\">0</td>"
                              "<td class=\"n\">100.0 %</td>"));
        QVERIFY(page.contains("<svg"));
        QVERIFY(page.contains("1000–1002"));
        QCOMPARE(m_messages->warnings.size(), viewerTakes ? 0 : 1);
        if (!viewerTakes)
            QVERIFY(
                m_messages->warnings.first().contains(QDir::toNativeSeparators(m_opened.first())));
    }

    // A job without a log has nothing to report: it says so and writes nothing.
    void reportWithoutALog()
    {
        writeJob({ { "log", QJsonValue() } });
        ProductionWindow& window = openWindow({});
        QTest::mouseClick(window.findChild<QPushButton*>("reportButton"), Qt::LeftButton);
        QCOMPARE(m_messages->errors.size(), 1);
        QVERIFY(m_messages->errors.first().contains("This job keeps no log"));
        QVERIFY(m_opened.isEmpty());
    }

    // The same job in the window and in the tool: the same results, serial numbers and log.
    void roundGivesWhatTheToolGives_data()
    {
        QTest::addColumn<int>("faultyBox");
        QTest::addColumn<int>("readBackLimit");
        QTest::addColumn<int>("dropLineAfter");
        QTest::addColumn<QString>("summary");
        QTest::newRow("all pass") << 0 << -1 << -1 << "3 passed, 0 failed";
        QTest::newRow("box 3's read-back cut short")
            << 3 << 100 << -1 << "2 passed, 1 failed – failed: sim:3";
        QTest::newRow("box 4's line lost")
            << 4 << -1 << 400 << "2 passed, 1 failed – failed: sim:4";
    }
    void roundGivesWhatTheToolGives()
    {
        QFETCH(int, faultyBox);
        QFETCH(int, readBackLimit);
        QFETCH(int, dropLineAfter);
        QFETCH(QString, summary);
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        switches.faultyBox = faultyBox;
        switches.readBackLimit = readBackLimit;
        switches.dropLineAfter = dropLineAfter;
        ProductionWindow& window = openWindow(switches);
        QCOMPARE(window.tileCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(stateWord(window.tile(i)), QString("IDLE"));
        QVERIFY2(runRound(window), qPrintable(m_messages->errors.join('\n')));
        QCOMPARE(text(window, "summaryLabel"), summary);
        const QList<LogLine> byWindow = logLines(path("jobs/production.csv"));
        const QByteArray serialsByWindow = readFile(path("jobs/serials.txt"));
        QCOMPARE(byWindow.size(), 3);
        for (int i = 0; i < 3; ++i) {
            ProductionTile& tile = window.tile(i);
            const LogLine& line = byWindow[i];
            QCOMPARE(text(tile, "portLabel"), line["port"]);
            QCOMPARE(text(tile, "resultLabel"), line["result"].section("; ", 0, 0).trimmed());
            const bool passed = line["exit_status"] == "0";
            QCOMPARE(
                text(tile, "serialLabel"), passed ? "S/N " + line["serial_number"] : QString());
            QCOMPARE(tile.findChild<QPushButton*>("runAgainButton")->isVisibleTo(&tile), !passed);
            // The state in a word, an icon and a colour of the whole tile.
            QCOMPARE(stateWord(tile), passed ? QString("PASS") : QString("FAIL"));
            QCOMPARE(tile.state(),
                passed ? ProductionTile::State::Passed : ProductionTile::State::Failed);
            QVERIFY(!tile.findChild<QLabel*>("stateIcon")->pixmap().isNull());
            QCOMPARE(tile.palette().color(QPalette::Window)
                    == window.tile(0).palette().color(QPalette::Window),
                line["exit_status"] == byWindow[0]["exit_status"]);
            QCOMPARE(text(tile, "socketCountsLabel"),
                QString("This socket: %1 passed, %2 failed")
                    .arg(passed ? 1 : 0)
                    .arg(passed ? 0 : 1));
        }
        const at89::session::ChipCounts& counts = window.counts();
        QCOMPARE(QStringLiteral("%1 passed, %2 failed").arg(counts.passed()).arg(counts.failed()),
            summary.section(" – ", 0, 0));

        // The tool on the same job, from the same start.
        m_main.reset();
        clearSimulatedChips();
        QFile::remove(path("jobs/production.csv"));
        writeFile(path("jobs/serials.txt"), "1000\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AT89_SIMULATE_VIRTUAL_TIME", "1");
        env.insert("AT89_SIMULATE_FAULTY_BOX", QString::number(faultyBox));
        if (readBackLimit >= 0)
            env.insert("AT89_SIMULATE_READ_BACK_LIMIT", QString::number(readBackLimit));
        if (dropLineAfter >= 0)
            env.insert("AT89_SIMULATE_DROP_LINE_AFTER", QString::number(dropLineAfter));
        const ToolResult tool = runTool(env, { "--job", jobPath(), "run" });
        // The tool's last line names the failed ports its own way.
        QVERIFY2(tool.out.contains(summary.section(" – ", 0, 0)), qPrintable(tool.out));
        QCOMPARE(logLines(path("jobs/production.csv")), byWindow);
        QCOMPARE(readFile(path("jobs/serials.txt")), serialsByWindow);
    }

    // A job's trace: every port of the round writes its line's events into the file beside the
    // job, each line naming its port, from the opening to the closing.
    void roundTracesItsLines()
    {
        writeJob({ { "trace", "round.trace" } });
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        ProductionWindow& window = openWindow(switches);
        QVERIFY2(runRound(window), qPrintable(m_messages->errors.join('\n')));
        QCOMPARE(text(window, "summaryLabel"), QStringLiteral("3 passed, 0 failed"));
        const QStringList lines
            = QString::fromUtf8(readFile(path("jobs/round.trace"))).split('\n', Qt::SkipEmptyParts);
        for (const QString port : { "sim:2", "sim:3", "sim:4" }) {
            QStringList events;
            for (const QString& line : lines)
                if (line.section(' ', 1, 1) == port)
                    events << line.section(' ', 2, 4);
            QVERIFY2(!events.isEmpty(), qPrintable(port));
            QCOMPARE(events.first(), QStringLiteral("identify = open"));
            QCOMPARE(events.last(), QStringLiteral("lock = close"));
            QVERIFY(events.contains(QStringLiteral("program > write")));
            QVERIFY(events.contains(QStringLiteral("verify < read")));
        }
    }

    // What the tool refuses before any chip is touched, a round refuses too: a damaged HEX
    // file when the job programs, and a file given in two roles. Nothing is written.
    void roundIsRefusedBeforeAnyChip_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<bool>("damagedHex");
        QTest::addColumn<QString>("refusal");
        const QString damaged = messageText(Message::DamagedImageRefused);
        const QString twice = messageText(Message::FileInTwoRoles).section(' ', 1, 4);
        QTest::newRow("damaged HEX, programmed") << QJsonObject {} << true << damaged;
        QTest::newRow("damaged HEX, only verified")
            << QJsonObject { { "steps", QJsonArray { "verify" } }, { "serial", QJsonValue() } }
            << true << QString();
        QTest::newRow("log is the image") << QJsonObject { { "log", "fw.bin" } } << false << twice;
        QTest::newRow("log is the serial-number file")
            << QJsonObject { { "log", "serials.txt" } } << false << twice;
        QTest::newRow("log is the job file")
            << QJsonObject { { "log", "p.at89job" } } << false << twice;
        QTest::newRow("log is the serial-number file's lock")
            << QJsonObject { { "log", "serials.txt.lock" } } << false << twice;
        QTest::newRow("trace is the image")
            << QJsonObject { { "trace", "fw.bin" } } << false << twice;
        QTest::newRow("trace is the log")
            << QJsonObject { { "trace", "production.csv" } } << false << twice;
        QTest::newRow("log is the serial-number file's journal")
            << QJsonObject { { "log", "serials.txt.reserved" } } << false << twice;
        QTest::newRow("serial-number file is the image") << QJsonObject { { "serial",
            QJsonObject { { "file", "fw.bin" }, { "address", "07FE" }, { "overwrite", true } } } }
                                                         << false << twice;
    }
    void roundIsRefusedBeforeAnyChip()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(bool, damagedHex);
        QFETCH(QString, refusal);
        writeJob(changes);
        if (damagedHex) {
            // One whole record, one that is not.
            const QByteArray hex = ":0400000001020304F2\n:04001000ZZ\n:00000001FF\n";
            writeFile(path("jobs/fw.hex"), hex);
            QJsonObject job = QJsonDocument::fromJson(readFile(jobPath())).object();
            job.insert("image", "fw.hex");
            job.insert("image_sha256", sha256(hex));
            writeFile(jobPath(), QJsonDocument(job).toJson());
        }
        const QByteArray image = readFile(path("jobs/fw.bin"));
        const QByteArray serials = readFile(path("jobs/serials.txt"));
        const QByteArray jobText = readFile(jobPath());
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        ProductionWindow& window = openWindow(switches);
        if (refusal.isEmpty()) {
            QVERIFY2(runRound(window), qPrintable(m_messages->errors.join('\n')));
            QVERIFY(m_messages->errors.isEmpty());
            return;
        }
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(m_messages->errors.size(), 1);
        QVERIFY2(m_messages->errors[0].contains(refusal), qPrintable(m_messages->errors[0]));
        QVERIFY(!window.isRunning());
        QCOMPARE(readFile(path("jobs/fw.bin")), image);
        QCOMPARE(readFile(path("jobs/serials.txt")), serials);
        QCOMPARE(readFile(jobPath()), jobText);
        QVERIFY(!QFile::exists(path("jobs/production.csv")));
    }

    // The job shows where a serial number would go over the image's firmware, and a round is
    // refused with the tool's words until "Write over firmware" is ticked.
    void serialNumberOverFirmware_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("firmware");
        for (const SerialRangeCase& c : serialRangeCases())
            QTest::newRow(c.name) << c.image << c.hex << c.address << c.bytes << c.firmware;
    }
    void serialNumberOverFirmware()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, hex);
        QFETCH(int, address);
        QFETCH(int, bytes);
        QFETCH(QString, firmware);
        const QString imageName = hex ? "fw.hex" : "fw.bin";
        writeFile(path("jobs/" + imageName), image);
        writeJob({ { "chip", "AT89C1051" }, { "image", imageName },
            { "image_sha256", sha256(image) }, { "steps", QJsonArray { "program" } },
            { "ports", QJsonArray { "sim:2" } }, { "log", QJsonValue() },
            { "serial",
                QJsonObject { { "file", "serials.txt" },
                    { "address", QString::number(address, 16) }, { "bytes", bytes } } } });
        writeFile(path("jobs/" + imageName), image);
        writeFile(path("jobs/serials.txt"), bytes == 1 ? "52\n" : "4660\n"); // 0x34, 0x1234
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        ProductionWindow& window = openWindow(switches);
        auto* clash = window.findChild<QLabel*>("serialClashLabel");
        const QString shown
            = at89::common::NativePath::fromArgument(path("jobs/" + imageName)).shown();
        QCOMPARE(clash->text(), firmware.isEmpty() ? QString() : shown + firmware);
        if (!firmware.isEmpty()) {
            QTest::keyClick(&window, Qt::Key_F5);
            QCOMPARE(m_messages->errors,
                QStringList {
                    shown + firmware + '\n' + messageText(Message::SerialOverFirmwareRefused) });
            QVERIFY(!window.isRunning());
            QCOMPARE(readFile(path("jobs/serials.txt")),
                bytes == 1 ? QByteArray("52\n") : QByteArray("4660\n"));
            m_messages->errors.clear();
            window.findChild<QCheckBox*>("serialOverwrite")->click();
            QCOMPARE(clash->text(), QString());
        }
        QVERIFY2(runRound(window), qPrintable(m_messages->errors.join('\n')));
        QVERIFY2(m_messages->errors.isEmpty(), qPrintable(m_messages->errors.join('\n')));
        QCOMPARE(readFile(qEnvironmentVariable("XDG_CACHE_HOME") + "/Zeq/simulated-chip-2.bin")
                     .mid(address, bytes),
            bytes == 1 ? QByteArray("\x34") : QByteArray("\x34\x12"));
    }

    // Esc stops each port between two packets: every chip fails as stopped, and the numbers
    // go back for the next round.
    void escapeStopsTheRound()
    {
        ProductionWindow& window = openWindow({}); // real time: the round is still running
        QSignalSpy finished(&window, &ProductionWindow::roundFinished);
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(text(window.tile(0), "stepLabel"), QString("Programming"), 20000);
        // While it runs: the word, the number being written, the time so far, and one bar
        // that went on from the steps before rather than starting again.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(stateWord(window.tile(i)), QString("RUN"));
            QCOMPARE(text(window.tile(i), "serialLabel"), QString("S/N %1").arg(1000 + i));
        }
        QVERIFY(window.tile(0).findChild<QProgressBar*>("progressBar")->value() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(
            QRegularExpression("^[0-9]+ s$").match(text(window.tile(0), "timeLabel")).hasMatch(),
            3000);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(finished.wait(20000));
        QCOMPARE(text(window, "summaryLabel"), QString("Stopped: 0 passed, 0 failed, 3 stopped"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(text(window.tile(i), "serialLabel"), QString());
            QCOMPARE(stateWord(window.tile(i)), QString("STOP"));
        }
        // Stopped chips were not tested: neither passed nor failed.
        QCOMPARE(window.counts().stopped(), 3);
        QCOMPARE(window.counts().failed(), 0);
        QVERIFY(!window.counts().yieldPercent());
        // Every number came back: the next round hands out the same ones.
        QCOMPARE(readFile(path("jobs/serials.txt")), QByteArray("1000\n"));
        const QList<LogLine> lines = logLines(path("jobs/production.csv"));
        QCOMPARE(lines.size(), 3);
        for (const LogLine& line : lines)
            QVERIFY2(line["result"].startsWith("Interrupted"), qPrintable(line["result"]));
    }

    // A failed tile runs again alone, with the number its chip gave back.
    void failedTileRunsAgainAlone()
    {
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        switches.faultyBox = 3;
        switches.readBackLimit = 100;
        ProductionWindow& window = openWindow(switches);
        QVERIFY(runRound(window));
        QVERIFY(window.tile(1).failed());
        const QString passedResult = text(window.tile(0), "resultLabel");
        const QList<LogLine> first = logLines(path("jobs/production.csv"));
        QSignalSpy finished(&window, &ProductionWindow::roundFinished);
        QTest::mouseClick(window.tile(1).findChild<QPushButton*>("runAgainButton"), Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        // The socket kept its chip: its new outcome replaces the one before.
        QCOMPARE(window.counts().passed(), 2);
        QCOMPARE(window.counts().failed(), 1);
        QCOMPARE(window.counts().sockets().value("sim:3"), (at89::session::SocketCounts { 0, 1 }));
        QVERIFY2(text(window, "countersLabel")
                     .startsWith("Passed 2   Failed 1   Stopped 0   Yield 66.7 %"),
            qPrintable(text(window, "countersLabel")));
        QCOMPARE(text(window, "summaryLabel"), QString("0 passed, 1 failed – failed: sim:3"));
        QCOMPARE(text(window.tile(0), "resultLabel"), passedResult);
        QCOMPARE(stateWord(window.tile(1)), QString("FAIL"));
        QList<LogLine> after = logLines(path("jobs/production.csv"));
        QCOMPARE(after.size(), 4);
        for (const LogLine& line : first)
            after.removeOne(line);
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0]["port"], QString("sim:3"));
        QCOMPARE(after[0]["serial_number"], first[1]["serial_number"]);

        // The counts belong to the job: they outlive the window and a restart.
        const at89::session::ChipCounts kept = window.counts();
        m_main.reset();
        ProductionWindow& again = openWindow(switches);
        QCOMPARE(again.counts(), kept);
        QCOMPARE(
            text(again.tile(1), "socketCountsLabel"), QString("This socket: 0 passed, 1 failed"));

        // Reset asks first; No keeps the counts.
        auto* reset = again.findChild<QPushButton*>("resetButton");
        m_messages->answer = false;
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(m_messages->questions.size(), 1);
        QCOMPARE(again.counts().passed(), 2);
        m_messages->answer = true;
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(m_messages->questions.size(), 2);
        QVERIFY2(
            text(again, "countersLabel").startsWith("Passed 0   Failed 0   Stopped 0   Yield – %"),
            qPrintable(text(again, "countersLabel")));
        m_main.reset();
        QCOMPARE(openWindow(switches).counts(), at89::session::ChipCounts {});
    }

    // An image changed since the job was saved: the window asks, naming both digests; No runs
    // nothing, Yes takes the new image into the job file and runs.
    void changedImageIsAskedAbout_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void changedImageIsAskedAbout()
    {
        QFETCH(bool, answer);
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        ProductionWindow& window = openWindow(switches);
        const QString oldDigest = sha256(readFile(path("jobs/fw.bin")));
        writeFile(path("jobs/fw.bin"), pattern(2048, 5));
        const QString newDigest = sha256(readFile(path("jobs/fw.bin")));
        m_messages->answer = answer;
        QSignalSpy finished(&window, &ProductionWindow::roundFinished);
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(m_messages->questions.size(), 1);
        QVERIFY(m_messages->questions[0].contains(oldDigest));
        QVERIFY(m_messages->questions[0].contains(newDigest));
        QCOMPARE(finished.wait(answer ? 60000 : 200), answer);
        QCOMPARE(QFile::exists(path("jobs/production.csv")), answer);
        QCOMPARE(readFile(jobPath()).contains(newDigest.toLatin1()), answer);
        QCOMPARE(m_messages->errors, QStringList {});
    }

    // Closing during a round asks; Yes stops every port and gives the numbers back, then the
    // window closes; No leaves the round running.
    void closingDuringARound_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("stay") << false;
        QTest::newRow("close") << true;
    }
    void closingDuringARound()
    {
        QFETCH(bool, answer);
        ProductionWindow& window = openWindow({});
        QSignalSpy finished(&window, &ProductionWindow::roundFinished);
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(text(window.tile(0), "stepLabel"), QString("Programming"), 20000);
        m_messages->answer = answer;
        window.close();
        QCOMPARE(m_messages->questions.size(), 1);
        QVERIFY(window.isVisible());
        if (!answer) {
            QVERIFY(window.isRunning());
            QTest::keyClick(&window, Qt::Key_Escape); // Stop: not to wait for the whole round
        }
        QVERIFY(finished.wait(20000));
        QCOMPARE(window.isVisible(), !answer);
        if (answer)
            QCOMPARE(readFile(path("jobs/serials.txt")), QByteArray("1000\n"));
    }

    // Save As into another folder: the job still names the same files (names relative to the
    // old folder become whole paths), and the job saved reads as the tool reads it, with the
    // steps as the window left them.
    void saveAsKeepsTheFilesTheJobNames()
    {
        auto dialogs = std::make_shared<FakeDialogs>();
        ProductionWindow& window = openWindow({}, dialogs);
        QTest::mouseClick(window.findChild<QPushButton*>("editButton"), Qt::LeftButton);
        QVERIFY(window.findChild<QDialog*>("jobEditorDialog")->isVisible());
        window.findChild<QCheckBox*>("lockStep")->click();
        auto* address = window.findChild<QLineEdit*>("serialAddress");
        address->selectAll();
        QTest::keyClicks(address, "7F0");
        auto* order = window.findChild<QComboBox*>("serialOrder");
        order->setCurrentIndex(1);
        emit order->activated(1);
        QDir().mkpath(path("elsewhere"));
        dialogs->path = path("elsewhere/copy.at89job");
        QTest::mouseClick(window.findChild<QPushButton*>("saveAsButton"), Qt::LeftButton);
        QCOMPARE(m_messages->errors, QStringList {});
        const auto saved = at89::job::readJob(at89::common::NativePath::fromText(dialogs->path));
        QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.error()));
        QCOMPARE(saved->image, path("jobs/fw.bin"));
        QCOMPARE(saved->log, path("jobs/production.csv"));
        QCOMPARE(saved->serial->file, path("jobs/serials.txt"));
        QCOMPARE(saved->serial->placement.address, 0x7F0);
        QCOMPARE(saved->serial->placement.order, at89::production::ByteOrder::Big);
        QCOMPARE(at89::job::stepsText(saved->steps), QString("erase blank-check program verify"));
        QCOMPARE(text(window, "logLabel"), path("jobs/production.csv"));

        // A plain Save keeps the names as they are.
        window.findChild<QCheckBox*>("lockStep")->click();
        QTest::mouseClick(window.findChild<QPushButton*>("saveButton"), Qt::LeftButton);
        QCOMPARE(
            at89::job::readJob(at89::common::NativePath::fromText(dialogs->path))->steps.size(),
            std::size_t(5));
    }

    // Under --simulate every port of a job leads to a simulated box of its own, never to the
    // device the port map names; sim stays the main window's.
    void simulateLeadsEveryPortToABoxOfItsOwn()
    {
        writeJob({ { "ports", QJsonArray { "COM3", "sim:2", "/dev/ttyS1" } } });
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        ProductionWindow& window = openWindow(switches, {}, true);
        QVERIFY2(runRound(window), qPrintable(m_messages->errors.join('\n')));
        QCOMPARE(text(window, "summaryLabel"), QString("3 passed, 0 failed"));
        QStringList devices;
        for (const LogLine& line : logLines(path("jobs/production.csv")))
            devices << line["port"] + " " + line["device"];
        QCOMPARE(devices, (QStringList { "/dev/ttyS1 sim:4", "COM3 sim:3", "sim:2 sim:2" }));
    }

    // The port list follows adapters being plugged in and out, with their descriptions.
    void portListFollowsThePluggedDevices()
    {
        auto devices = std::make_shared<PluggedDevices>();
        Services services = testServices();
        services.serialDevices = devices;
        m_main = std::make_unique<MainWindow>(services);
        m_main->showProduction(jobPath());
        ProductionWindow& window = *m_main->productionWindow();
        QVERIFY(!listed(window).join('|').contains("ttyUSB7"));
        at89::ports::SerialDevice device;
        device.path = "/dev/ttyUSB7";
        device.description = "FT232R USB UART";
        devices->plugged << device;
        QTRY_VERIFY_WITH_TIMEOUT(listed(window).contains("/dev/ttyUSB7 (FT232R USB UART)"), 5000);
        devices->plugged.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!listed(window).join('|').contains("ttyUSB7"), 5000);
        QCOMPARE(listed(window).mid(0, 3), (QStringList { "sim:2", "sim:3", "sim:4" }));
    }

    // A job whose series and log live in PostgreSQL runs from the window as from the tool: the
    // same numbers taken from the series (the failed chip's given back), the same rows in the
    // shared log.
    void databaseJobRunsAsTheToolRunsIt()
    {
        if (!m_pgSkip.isEmpty())
            QSKIP(qPrintable(m_pgSkip));
        QString numbers[2];
        QString logRows[2];
        for (int byTool = 0; byTool < 2; ++byTool) {
            const QString database = QStringLiteral("round%1_%2").arg(++m_databases).arg(byTool);
            QVERIFY(m_server.createDatabase(database));
            const QString uri = m_server.uri(database);
            writeJob({ { "serial",
                           QJsonObject { { "database", uri }, { "series", "board-a" },
                               { "start", 500 }, { "address", "07FE" }, { "overwrite", true } } },
                { "log", uri } });
            clearSimulatedChips();
            if (!byTool) {
                at89::session::SimulatorSwitches switches;
                switches.virtualTime = true;
                switches.faultyBox = 3;
                switches.readBackLimit = 100;
                ProductionWindow& window = openWindow(switches);
                QVERIFY2(runRound(window), qPrintable(m_messages->errors.join('\n')));
                QCOMPARE(
                    text(window, "summaryLabel"), QString("2 passed, 1 failed – failed: sim:3"));
                QCOMPARE(text(window.tile(0), "serialLabel"), QString("S/N 500"));
                QCOMPARE(text(window.tile(2), "serialLabel"), QString("S/N 502"));
                QCOMPARE(m_messages->errors, QStringList {});
                m_main.reset();
            } else {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert("AT89_SIMULATE_VIRTUAL_TIME", "1");
                env.insert("AT89_SIMULATE_FAULTY_BOX", "3");
                env.insert("AT89_SIMULATE_READ_BACK_LIMIT", "100");
                const ToolResult tool = runTool(env, { "--job", jobPath(), "run" });
                QVERIFY2(tool.out.contains("2 passed, 1 failed"), qPrintable(tool.out + tool.err));
            }
            numbers[byTool] = m_server.sql("SELECT string_agg(number || ' ' || state, ',' ORDER BY "
                                           "number) FROM at89_serial_number",
                database);
            logRows[byTool] = m_server.sql(
                "SELECT string_agg(port || ' ' || device || ' ' || command || ' ' || result || ' ' "
                "|| exit_status || ' ' || coalesce(serial_number::text, '-') || ' ' || station, "
                "',' ORDER BY port) FROM at89_log",
                database);
        }
        QCOMPARE(numbers[0], QString("500 used,501 given_back,502 used"));
        QCOMPARE(numbers[1], numbers[0]);
        QCOMPARE(logRows[0].count(','), 2);
        QCOMPARE(logRows[1], logRows[0]);
    }

    // A series whose database cannot be reached refuses the round before any chip is touched.
    void unreachableSeriesRefusesTheRound()
    {
        writeJob({ { "serial",
            QJsonObject { { "database", "postgresql://bench@/prod?host=" + path("no-server") },
                { "series", "board-a" }, { "start", 1 }, { "address", "07FE" },
                { "overwrite", true } } } });
        ProductionWindow& window = openWindow({});
        QTest::keyClick(&window, Qt::Key_F5);
        QVERIFY(!window.isRunning());
        QCOMPARE(m_messages->errors.size(), 1);
        QVERIFY2(
            m_messages->errors[0].contains("cannot be reached"), qPrintable(m_messages->errors[0]));
        // The log was opened first, as the tool opens it; no chip wrote a line to it.
        QVERIFY(logLines(path("jobs/production.csv")).isEmpty());
    }

    // The window's caption and the counters in the language in force.
    void captionsFollowTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("counters");
        QTest::newRow("English") << kLanguageEnglish << "p.at89job – Production"
                                 << "Passed 0   Failed 0   Stopped 0";
        QTest::newRow("Chinese") << kLanguageChinese << QString::fromUtf8("p.at89job – 量產")
                                 << QString::fromUtf8("成功 0   失敗 0   停止 0");
    }
    void captionsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, counters);
        ProductionWindow& window = openWindow({});
        setLanguageIndex(language);
        window.refreshCaptions();
        QCOMPARE(window.windowTitle(), title);
        QVERIFY2(text(window, "countersLabel").startsWith(counters),
            qPrintable(text(window, "countersLabel")));
        QCOMPARE(stateWord(window.tile(0)),
            language == kLanguageEnglish ? QString("IDLE") : QString::fromUtf8("待機"));
    }

    // A port the main window holds open is shown so, and a round on it is refused; the main
    // window refuses a port a round uses.
    void onePortOneUser()
    {
        // The main window holds "sim" here (every port of its list leads to the simulator).
        writeJob({ { "ports", QJsonArray { "sim", "sim:2" } } });
        ProductionWindow& window = openWindow({});
        QCOMPARE(text(window.tile(0), "stepLabel"), QString("held by the main window"));
        QCOMPARE(text(window.tile(1), "stepLabel"), QString());
        QTest::keyClick(&window, Qt::Key_F5);
        QVERIFY(!window.isRunning());
        QCOMPARE(m_messages->errors,
            QStringList { "sim is held by the main window: pick another port there, or take it "
                          "out of the job. Nothing was sent." });
        QVERIFY(!QFile::exists(path("jobs/production.csv")));
        m_messages->errors.clear();

        // COM2 mapped to sim:2, which a round uses.
        m_main.reset();
        {
            const auto store = testServices().settings->open().value();
            store->setValue("Ports/COM2", "sim:2");
            store->sync();
        }
        writeJob({ { "ports", QJsonArray { "sim:2" } } });
        ProductionWindow& second = openWindow({});
        QSignalSpy finished(&second, &ProductionWindow::roundFinished);
        QTest::keyClick(&second, Qt::Key_F5);
        QVERIFY(second.isRunning());
        auto* portList = m_main->findChild<QComboBox*>("portList");
        const int before = portList->currentIndex();
        portList->setCurrentIndex(1);
        emit portList->activated(1);
        QCOMPARE(portList->currentIndex(), before);
        QCOMPARE(m_messages->errors,
            QStringList { "COM2 is in use by a round of the Production window: wait for the "
                          "round to end, or pick another port." });
        QTest::keyClick(&second, Qt::Key_Escape); // its Stop
        QVERIFY(finished.wait(20000));
        testServices().settings->open().value()->remove("Ports/COM2");
    }

    // The room goes to the tiles: sixteen fit at 1280 x 800 without scrolling, one failed
    // among them shows at once, and the job takes a line whose Edit opens its editor.
    void sixteenTilesFitAt1280x800()
    {
        QJsonArray ports;
        for (int port = 1; port <= 16; ++port)
            ports << QStringLiteral("COM%1").arg(port);
        writeJob({ { "ports", ports } });
        at89::session::SimulatorSwitches switches;
        switches.virtualTime = true;
        switches.faultyBox = 7;
        switches.readBackLimit = 100;
        ProductionWindow& window = openWindow(switches, {}, true);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.tileCount(), 16);
        QVERIFY2(runRound(window), qPrintable(m_messages->errors.join('\n')));
        QCoreApplication::processEvents();
        auto* area = window.findChild<QScrollArea*>("tileArea");
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        const QRect shown = area->viewport()->rect();
        int failed = 0;
        for (int i = 0; i < 16; ++i) {
            ProductionTile& tile = window.tile(i);
            const QRect at(tile.mapTo(area->viewport(), QPoint(0, 0)), tile.size());
            QVERIFY2(shown.contains(at), qPrintable(QString("tile %1").arg(i)));
            failed += tile.failed();
        }
        QCOMPARE(failed, 1);
        QVERIFY(!window.findChild<QWidget*>("jobEditorPanel")->isVisible());
        const QString summary = text(window, "jobSummaryLabel");
        for (const char* part : { "p.at89job", "AT89C2051", "fw.bin", "checksum",
                 "erase blank-check program verify lock", " at 07FE", "log production.csv" })
            QVERIFY2(summary.contains(QLatin1String(part)), qPrintable(summary));
        QTest::mouseClick(window.findChild<QPushButton*>("editButton"), Qt::LeftButton);
        QVERIFY(window.findChild<QWidget*>("jobEditorPanel")->isVisible());
    }
};

AT89_WINDOW_TEST_MAIN(TestProductionWindow)
#include "test_productionwindow.moc"
