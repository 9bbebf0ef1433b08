#include "image/chips.h"
#include "image/imagebuffer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <pty.h>
#include <unistd.h>

namespace {

struct Result {
    int code;
    QString out;
    QString err;
};

} // namespace

// Runs the command-line tool as a user would: a process, its output and its exit status.
// The simulated programmer keeps its chip in the scratch cache folder between two runs, and
// runs in virtual time so a full programming run takes no real seconds.
class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    Result run(const QStringList& args, bool virtualTime = true)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("HOME", m_home.path());
        if (virtualTime)
            env.insert("AT89_SIMULATE_VIRTUAL_TIME", "1");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(AT89_CLI_PATH), args);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000))
            return { -1, {}, QStringLiteral("timed out") };
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_home.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    static QByteArray pattern(int size, int seed)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
        return bytes;
    }

private slots:
    void init() { QDir(m_home.filePath("cache")).removeRecursively(); }

    void dumpPrintsTheHexViewAndChecksum()
    {
        QByteArray bytes(0x110, '\0');
        const QByteArray hello = QByteArray::fromHex("48656C6C6F2C20383035312100 1F80FF");
        bytes.replace(0x100, hello.size(), hello);
        const Result r = run({ "dump", writeFile("hello.bin", bytes) });
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split('\n');
        QCOMPARE(lines.size(), 258); // 256 dump lines, the checksum line, the final line end
        QVERIFY(!r.out.contains('\r'));
        QCOMPARE(lines[16],
            QStringLiteral(
                "0100  48 65 6C 6C 6F 2C 20 38-30 35 31 21 00 1F 80 FF  Hello, 8051!...."));
        int sum = 0;
        for (char c : bytes)
            sum += static_cast<unsigned char>(c);
        QCOMPARE(lines[256],
            QStringLiteral("Check Sum : ")
                + QStringLiteral("%1").arg(sum, 4, 16, QLatin1Char('0')).toUpper());
    }

    void programThenReadGivesTheImageBack_data()
    {
        QTest::addColumn<int>("chip");
        for (int i = 0; i < 3; ++i)
            QTest::newRow(kChips[i].name) << i;
    }
    void programThenReadGivesTheImageBack()
    {
        QFETCH(int, chip);
        const ChipInfo& info = kChips[chip];
        const QByteArray image = pattern(info.flashSize, chip);
        const QString chipArg = QString::fromLatin1(info.name);
        const QString file = writeFile("image.bin", image);
        Result r = run({ "--port", "sim", "--chip", chipArg, "program", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Programming Success"), qPrintable(r.out + r.err));

        const QString back = m_home.filePath("back.bin");
        r = run({ "--port", "sim", "--chip", chipArg, "read", back });
        QCOMPARE(r.code, 0);
        QFile readBack(back);
        QVERIFY(readBack.open(QIODevice::ReadOnly));
        const QByteArray bytes = readBack.readAll();
        QCOMPARE(bytes.size(), 4096);
        QCOMPARE(bytes.left(info.flashSize), image);
        QVERIFY2(r.out.contains(QStringLiteral("Stop Address : %1").arg(info.lastAddress)),
            qPrintable(r.out));
    }

    void verifyFindsOneChangedByte()
    {
        QByteArray image = pattern(2048, 5);
        const QString file = writeFile("image.bin", image);
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C2051", "program", file }).code, 0);
        Result r = run({ "--port", "sim", "--chip", "AT89C2051", "verify", file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("Verify Success"));

        image[2047] = static_cast<char>(image[2047] ^ 0x01);
        r = run(
            { "--port", "sim", "--chip", "AT89C2051", "verify", writeFile("changed.bin", image) });
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.contains("Verify Failed"));

        // Programmed, so no longer blank.
        QCOMPARE(run({ "--port", "sim", "blank-check" }).code, 1);
    }

    void autoRunsTheWholeSequence()
    {
        const QString file = writeFile("image.bin", pattern(1024, 9));
        Result r = run({ "--port", "sim", "--chip", "at89c1051", "auto", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Auto Programming Success"), qPrintable(r.out + r.err));
        r = run({ "--port", "sim", "--chip", "AT89C1051", "--lang", "zh", "verify", file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains(QStringLiteral("檢驗 成功")));
    }

    void damagedFileIsNotProgrammedUnnoticed()
    {
        // The second record's checksum is wrong.
        const QString file
            = writeFile("damaged.hex", ":0400000001020304F2\n:0400040005060708FF\n:00000001FF\n");
        Result r = run({ "dump", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains("1 damaged record") && r.err.contains("line 2"), qPrintable(r.err));

        r = run({ "--port", "sim", "--chip", "AT89C1051", "program", file });
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("--accept-damaged"), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);

        r = run({ "--port", "sim", "--chip", "AT89C1051", "--accept-damaged", "program", file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.contains("damaged"));
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("no command") << QStringList {} << 2 << "No command";
        QTest::newRow("unknown command") << QStringList { "burn" } << 2 << "burn";
        QTest::newRow("unknown option") << QStringList { "--fast", "erase" } << 2 << "fast";
        QTest::newRow("missing file")
            << QStringList { "dump", "/nonexistent/x.hex" } << 2 << "/nonexistent/x.hex";
        QTest::newRow("bad chip") << QStringList { "--chip", "AT89C9999", "--port", "sim", "erase" }
                                  << 2 << "AT89C9999";
        QTest::newRow("bad lock") << QStringList { "--port", "sim", "lock", "3" } << 2 << "lock";
        QTest::newRow("unwritable read target")
            << QStringList { "--port", "sim", "read", "/proc/version/x.bin" } << 2 << "x.bin";
        QTest::newRow("missing port")
            << QStringList { "--port", "/dev/at89-none", "identify" } << 3 << "/dev/at89-none";
        QTest::newRow("help") << QStringList { "--help" } << 0 << "";
        QTest::newRow("version") << QStringList { "--version" } << 0 << "";
        QTest::newRow("identify") << QStringList { "--port", "sim", "identify" } << 0 << "";
        QTest::newRow("lock all") << QStringList { "--port", "sim", "lock", "all" } << 0 << "";
        QTest::newRow("erase") << QStringList { "--port", "sim", "erase" } << 0 << "";
    }
    void exitStatuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, error);
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        if (code != 0)
            QCOMPARE(r.err.count('\n'), 1); // one clear line
        else
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err)); // no progress bar into a pipe
    }

    void autoSwitchesLeaveStepsOut()
    {
        const QString file = writeFile("image.bin", pattern(1024, 3));
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C1051", "program", file }).code, 0);
        // Programmed, not erased: the blank check stops the sequence.
        Result r = run({ "--port", "sim", "--chip", "AT89C1051", "--no-erase", "auto", file });
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains("Check Blank failed"), qPrintable(r.out));
        r = run({ "--port", "sim", "--chip", "AT89C1051", "--no-erase", "--no-blank-check",
            "--no-verify", "--no-lock", "auto", file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("Auto Programming Success"));
        // No lock bits were written: the chip can still be erased and programmed.
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C1051", "auto", file }).code, 0);
    }

    void progressBarOnlyOnATerminal()
    {
        int master = -1;
        int slave = -1;
        char name[256];
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("AT89_SIMULATE_VIRTUAL_TIME", "1");
        process.setProcessEnvironment(env);
        process.setStandardErrorFile(QString::fromLatin1(name));
        process.start(QStringLiteral(AT89_CLI_PATH), { "--port", "sim", "erase" });
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QByteArray drawn(65536, '\0');
        const ssize_t got = ::read(master, drawn.data(), drawn.size());
        ::close(slave);
        ::close(master);
        QVERIFY(got > 0);
        drawn.truncate(int(got));
        QVERIFY2(drawn.contains("[####") && drawn.contains("100%"), drawn.constData());
    }

    void ctrlCStopsTheRunBetweenPackets()
    {
        const QByteArray image = pattern(1024, 11);
        const QString file = writeFile("image.bin", image);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        process.setProcessEnvironment(env);
        // Real time: the run takes 8.6 s; stop it a second or so into its packets.
        process.start(QStringLiteral(AT89_CLI_PATH),
            { "--port", "sim", "--chip", "AT89C1051", "program", file });
        QVERIFY(process.waitForStarted());
        QTest::qWait(2000);
        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 130);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains("Interrupted"), qPrintable(err));

        // The chip holds the first packets only.
        const QString back = m_home.filePath("back.bin");
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C1051", "read", back }).code, 0);
        QFile readBack(back);
        QVERIFY(readBack.open(QIODevice::ReadOnly));
        const QByteArray bytes = readBack.readAll();
        QCOMPARE(bytes.left(16), image.left(16));
        QCOMPARE(bytes.mid(1008, 16), QByteArray(16, '\xFF'));
    }

    void silentPortMeansNoAnswer()
    {
        // A serial port with nothing on the far side: a pseudo-terminal nobody answers.
        int master = -1;
        int slave = -1;
        char name[256];
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        const Result r = run({ "--port", QString::fromLatin1(name), "identify" }, false);
        ::close(slave);
        ::close(master);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains("Device No Response"), qPrintable(r.err));
    }

    void realTimeSimulatorIdentifies()
    {
        const Result r = run({ "--port", "sim", "--quiet", "identify" }, false);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("Programmer present"));
        QVERIFY(r.err.isEmpty());
    }

    void hexWithoutDataIsNotProgrammedUnnoticed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text without records") << QByteArray("firmware 1.0\n");
        QTest::newRow("end-of-file record only") << QByteArray(":00000001FF\n");
    }
    void hexWithoutDataIsNotProgrammedUnnoticed()
    {
        QFETCH(QByteArray, content);
        const QString file = writeFile("nodata.hex", content);
        Result r = run({ "dump", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(
            r.err.contains("holds no data records") && r.err.contains(file), qPrintable(r.err));

        for (const char* command : { "program", "auto" }) {
            r = run({ "--port", "sim", "--chip", "AT89C1051", command, file });
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.contains("holds no data records") && r.err.contains("--accept-damaged"),
                qPrintable(r.err));
            QCOMPARE(r.err.count('\n'), 1);
            QVERIFY(r.out.isEmpty());
        }
        // Nothing was programmed: the chip is still blank.
        QCOMPARE(run({ "--port", "sim", "blank-check" }).code, 0);

        r = run({ "--port", "sim", "--chip", "AT89C1051", "--accept-damaged", "program", file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.contains("holds no data records"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
