#include "filehelpers.h"
#include "i18n/messages.h"
#include "processsignal.h"
#include "toolrun.h"

#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace at89::i18n;

// A serial-number file's journal through the command-line tool: what a run that dies leaves
// there, serials list and serials release on it, and the temporary files of a dead run removed by
// the next one.
class TestSerialJournal : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QString path(const QString& name) const { return m_home.filePath(name); }
    QByteArray read(const QString& name) const
    {
        QFile in(path(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    }
    ToolResult run(const QStringList& args) const
    {
        return runTool(toolEnvironment(m_home, true, {}), args, m_home.path());
    }
    // The files beside the serial-number file, the tool's cache and settings aside.
    QStringList files() const
    {
        QStringList names = QDir(m_home.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    // An image for the AT89C1051 with room for the number in its last two bytes.
    void writeImage()
    {
        QByteArray image(1024, '\x5a');
        image.replace(0x3FE, 2, "\xFF\xFF");
        writeFile(path("fw.bin"), image);
    }

private slots:
    void init()
    {
        QDir(path("cache")).removeRecursively();
        for (const QString& name : QDir(m_home.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(path(name));
        writeImage();
    }

    // A run killed after it took its number (SIGKILL, a power cut) leaves the number reserved
    // with its station and process; a person gives it back, and only with --force once the run
    // is gone. While the run lives, its number is never released.
    void deadRunLeavesItsNumberReserved()
    {
        writeFile(path("serials.txt"), "700\n");
        QProcess tool;
        tool.setProcessEnvironment(toolEnvironment(m_home, false, {})); // real time: it lasts
        tool.setWorkingDirectory(m_home.path());
        tool.start(QStringLiteral(AT89_CLI_PATH),
            { "--port", "sim", "--chip", "AT89C1051", "--json", "--serial-file", "serials.txt",
                "--serial-address", "3FE", "program", "fw.bin" });
        QVERIFY(tool.waitForStarted());
        // The number is taken before the first step.
        QByteArray out;
        while (!out.contains("\"event\": \"step\"") && tool.waitForReadyRead(30000))
            out += tool.readAllStandardOutput();
        QVERIFY2(out.contains("\"event\": \"step\""), out.constData());
        const qint64 pid = tool.processId();
        const QString reserved = QStringLiteral("Reserved:    700 by %1, process %2, since ")
                                     .arg(QSysInfo::machineHostName())
                                     .arg(pid);
        const QString source = messageText(Message::SerialFileSource).arg("serials.txt");

        const ToolResult live = run({ "serials", "list", "serials.txt" });
        QCOMPARE(live.code, 0);
        QVERIFY2(live.out.contains(reserved)
                && live.out.contains("(" + messageText(Message::HolderRunning) + ")\n"),
            qPrintable(live.out));
        const ToolResult refused = run({ "serials", "release", "serials.txt", "700", "--force" });
        QCOMPARE(refused.code, 2);
        QCOMPARE(refused.err,
            "at89c2051-cli: "
                + messageText(Message::ReleaseRefusedRunning)
                      .arg("700", source, QSysInfo::machineHostName(), QString::number(pid),
                          messageText(Message::HolderRunning))
                + '\n');

        const QString notSent = SignalRunningProcess(tool, SIGKILL);
        QVERIFY2(notSent.isEmpty(), qPrintable(notSent));
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(read("serials.txt"), QByteArray("701\n"));

        const ToolResult dead = run({ "serials", "list", "serials.txt" });
        QCOMPARE(dead.code, 0);
        QVERIFY2(dead.out.contains("\nNext number: 701\nGiven back:  none\n" + reserved)
                && dead.out.endsWith("(" + messageText(Message::HolderGone) + ")\n")
                && dead.out.count('\n') == 4,
            qPrintable(dead.out));
        const ToolResult noForce = run({ "serials", "release", "serials.txt", "700" });
        QCOMPARE(noForce.code, 2);
        QCOMPARE(noForce.err,
            "at89c2051-cli: "
                + messageText(Message::ReleaseNeedsForce)
                      .arg("700", source, QSysInfo::machineHostName(), QString::number(pid),
                          messageText(Message::HolderGone))
                + '\n');
        QCOMPARE(read("serials.txt"), QByteArray("701\n"));

        const ToolResult released = run({ "serials", "release", "serials.txt", "700", "--force" });
        QCOMPARE(released.code, 0);
        QCOMPARE(released.out, messageText(Message::Released).arg("700", source) + '\n');
        QCOMPARE(read("serials.txt"), QByteArray("700\n"));
        QVERIFY(!QFile::exists(path("serials.txt.reserved")));
        const ToolResult again = run({ "serials", "release", "serials.txt", "700", "--force" });
        QCOMPARE(again.code, 2);
        QCOMPARE(again.err,
            "at89c2051-cli: " + messageText(Message::NotReserved).arg("700", source) + '\n');

        // Temporary files a run that died while saving would leave, and names that only look
        // like them.
        for (const char* name : { "serials.txt.k3j9a", "serials.txt.reserved.00zz1",
                 "serials.txt.keep1x", "serials.txt.KEEPS", "fw.bin.a1b2c" })
            writeFile(path(name), "left\n");
        const ToolResult next = run({ "--port", "sim", "--chip", "AT89C1051", "--serial-file",
            "serials.txt", "--serial-address", "3FE", "program", "fw.bin" });
        QVERIFY2(next.code == 0, qPrintable(next.err));
        QCOMPARE(read("serials.txt"), QByteArray("701\n"));
        QCOMPARE(files(),
            (QStringList { "fw.bin", "fw.bin.a1b2c", "serials.txt", "serials.txt.KEEPS",
                "serials.txt.keep1x" }));
        const ToolResult after = run({ "serials", "list", "serials.txt" });
        QVERIFY2(after.out.endsWith("Reserved:    none\n"), qPrintable(after.out));
    }

    // What the journal holds is read strictly: a journal that does not read stops a run before
    // any chip is touched, names the journal, and takes no number.
    void damagedJournalStopsARun()
    {
        writeFile(path("serials.txt"), "5\n");
        writeFile(path("serials.txt.reserved"), "3\tbench\tnot-a-process\t2026-12-13T15:02:11Z\n");
        const ToolResult r = run({ "--port", "sim", "--chip", "AT89C1051", "--serial-file",
            "serials.txt", "--serial-address", "3FE", "program", "fw.bin" });
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("serials.txt.reserved\" of the serial-number file \"serials.txt\" "
                                "cannot be used: line 1 does not read as a number, a station, a "
                                "process and a time."),
            qPrintable(r.err));
        QVERIFY(!QFile::exists(path("cache/Zeq")));
        QCOMPARE(read("serials.txt"), QByteArray("5\n"));
    }

    // serials refuses what it cannot do, status 2.
    void serialsUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        const QString usage = "Usage: at89c2051-cli serials list FILE | serials release FILE "
                              "NUMBER [--force]";
        QTest::newRow("no word") << QStringList { "serials" } << usage;
        QTest::newRow("release without number")
            << QStringList { "serials", "release", "serials.txt" } << usage;
        QTest::newRow("list with --force") << QStringList { "serials", "list", "serials.txt",
            "--force" } << "--force goes with release, not with list.";
        QTest::newRow("number not decimal") << QStringList { "serials", "release", "serials.txt",
            "0x10" } << "Unknown number \"0x10\"";
        QTest::newRow("file missing") << QStringList { "serials", "list", "none.txt" }
                                      << "The serial-number file \"none.txt\" cannot be read";
    }
    void serialsUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        writeFile(path("serials.txt"), "5\n");
        const ToolResult r = run(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(error) && r.err.count('\n') == 1, qPrintable(r.err));
        QCOMPARE(read("serials.txt"), QByteArray("5\n"));
    }
};

QTEST_GUILESS_MAIN(TestSerialJournal)
#include "test_serialjournal.moc"
