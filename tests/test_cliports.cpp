#include "common/linetext.h"
#include "common/nativepath.h"
#include "csvreader.h"
#include "filehelpers.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "processsignal.h"
#include "production/productionlog.h"
#include "serialrange.h"
#include "terminalrun.h"
#include "toolrun.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace at89::common;
using namespace at89::image;
using namespace at89::production;

namespace {

// One line of the production log, by column name.
using LogLine = QMap<QString, QString>;

constexpr int kLogColumns = 19;

} // namespace

// The command-line tool on several simulated programmers at once, each box with its own chip
// file; the production log and serial numbers, on one port and on several. Virtual time, but
// for the stop signals (Ctrl-C, SIGTERM, SIGHUP), which need a run that lasts.
class TestCliPorts : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QMap<QString, QString> m_switches; // test switches of the tool, for the next runs

    QProcessEnvironment environment(bool virtualTime) const
    {
        return toolEnvironment(m_home, virtualTime, m_switches);
    }

    ToolResult run(const QStringList& args) { return runTool(environment(true), args); }

    // Runs the tool in real time and sends it Ctrl-C after the given time, as a user would. A
    // tool that the signal ended, or a signal that could not be sent, comes back with status -1
    // and the reason in err.
    ToolResult interruptedRun(const QStringList& args, int afterMs)
    {
        QProcess process;
        process.setProcessEnvironment(environment(false));
        process.start(QStringLiteral(AT89_CLI_PATH), args);
        if (!process.waitForStarted())
            return { -1, {}, QStringLiteral("the tool did not start") };
        QTest::qWait(afterMs);
        if (const QString notSent = SignalRunningProcess(process, SIGINT); !notSent.isEmpty())
            return { -1, {}, notSent };
        if (!process.waitForFinished(10000))
            return { -1, {}, QStringLiteral("the tool did not end") };
        if (process.exitStatus() != QProcess::NormalExit)
            return { -1, {}, QStringLiteral("the tool was ended by the signal") };
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    QString path(const QString& name) const { return m_home.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    QByteArray readFile(const QString& name) const
    {
        QFile in(path(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    }

    // The simulated chip of box 1 (sim), 2 (sim:2) ...: 4096 bytes of flash, two lock bits.
    QString chipFile(int box) const
    {
        return box == 1 ? QStringLiteral("cache/Zeq/simulated-chip.bin")
                        : QStringLiteral("cache/Zeq/simulated-chip-%1.bin").arg(box);
    }
    QByteArray chip(int box, int size = 1024) const { return readFile(chipFile(box)).left(size); }

    static QByteArray pattern(int size, int seed)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
        return bytes;
    }

    // The image with a serial number written in, least significant byte first unless big.
    static QByteArray withSerial(
        QByteArray image, int address, quint64 number, int bytes = 2, bool big = false)
    {
        for (int i = 0; i < bytes; ++i)
            image[big ? address + bytes - 1 - i : address + i]
                = static_cast<char>((number >> (8 * i)) & 0xFF);
        return image;
    }

    // The log's lines after the header, by column; the header must be the one a new log has.
    QList<LogLine> logLines(const QString& name) const
    {
        const QList<QByteArray> lines = readFile(name).split('\n');
        QList<LogLine> result;
        if (lines.isEmpty())
            return result;
        const QStringList header = QString::fromUtf8(lines[0]).trimmed().split(',');
        if (header.size() != kLogColumns)
            qFatal("log header: %s", lines[0].constData());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            if (!lines[i].endsWith('\r') || lines[i].contains('"'))
                qFatal("log line: %s", lines[i].constData());
            const QStringList fields = QString::fromUtf8(lines[i]).trimmed().split(',');
            if (fields.size() != kLogColumns)
                qFatal("log line: %s", lines[i].constData());
            LogLine line;
            for (int k = 0; k < kLogColumns; ++k)
                line.insert(header[k], fields[k]);
            result << line;
        }
        return result;
    }
    static LogLine lineOf(const QList<LogLine>& lines, const QString& port)
    {
        for (const LogLine& line : lines)
            if (line.value("port") == port)
                return line;
        return {};
    }

    // Every name in the scratch folder (the tool's cache and settings aside) with what it is: a
    // link's target, a file's bytes.
    QMap<QString, QByteArray> filesOnDisk() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(
            m_home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            if (info.fileName() == QLatin1String("cache")
                || info.fileName() == QLatin1String("config"))
                continue;
            files.insert(info.fileName(),
                info.isSymLink() ? "-> " + QFile::encodeName(info.symLinkTarget())
                                 : readFile(info.fileName()));
        }
        return files;
    }

    // A run in real time with standard error on a pseudo-terminal; stdoutToo: standard output on
    // the same terminal, as a user at the terminal has it.
    OnTerminal runOnTerminal(
        const QStringList& args, unsigned short columns = 0, bool stdoutToo = false) const
    {
        return ::runOnTerminal(environment(false), args, columns, {}, stdoutToo);
    }

private slots:
    void init()
    {
        QDir(path("cache")).removeRecursively();
        QDir(path("config")).removeRecursively();
        QDir(path("serials.txt.lock")).removeRecursively();
        // FIFOs, sockets and links to nothing are System entries.
        for (const QString& name : QDir(m_home.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(path(name));
        m_switches.clear();
    }

    // Three boxes, the second one faulty in its own way: the others program exactly as a chip
    // The lines of the ports' results line up on a terminal in every language: the times start
    // in one column also when the results are Chinese of different lengths.
    void resultLinesLineUpInEveryLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("failed");
        QTest::newRow("en") << "en"
                            << "Erase Success"
                            << "COM Port Cannot Open";
        QTest::newRow("zh_TW") << "zh_TW" << QStringLiteral("抹除完畢")
                               << QStringLiteral("通訊埠無法開啟");
        QTest::newRow("zh_CN") << "zh_CN" << QStringLiteral("擦除完毕")
                               << QStringLiteral("端口无法打开");
    }
    void resultLinesLineUpInEveryLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(QString, done);
        QFETCH(QString, failed);
        const ToolResult r = run({ "--lang", lang, "--port", "sim", "--port", "/dev/at89-none",
            "--chip", "AT89C1051", "erase" });
        QCOMPARE(r.code, 3);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith("sim             " + done), qPrintable(r.out));
        QVERIFY2(lines[1].startsWith("/dev/at89-none  " + failed), qPrintable(r.out));
        // Each line ends in its time ("0.4 s"), which starts in one column.
        auto timeColumn = [](const QString& line) {
            return at89::common::displayWidth(line.section(' ', 0, -3));
        };
        QCOMPARE(timeColumn(lines[0]), timeColumn(lines[1]));
    }

    // alone does (image, serial number, log line, time), and only the faulty one's number goes
    // back.
    void oneFaultyPortLeavesTheOthersAlone_data()
    {
        QTest::addColumn<QString>("faulty"); // the second port
        QTest::addColumn<QStringList>("switches"); // name=value of the test switches
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QString>("error"); // its line on standard error, after the port
        QTest::addColumn<QString>("details"); // the first of its own lines on standard output

        // Bytes on the line before packet 11 of the programming: the identification, the
        // erase frame, the blank check and its answer, the run's identification, ten packets.
        const int inPacket11 = 32 + 17 + 18 + 32 + 10 * 17 + 5;
        QTest::newRow("line lost in the programming")
            << "sim"
            << QStringList { "AT89_SIMULATE_FAULTY_BOX=2",
                   QStringLiteral("AT89_SIMULATE_DROP_LINE_AFTER=%1").arg(inPacket11) }
            << QStringList {} << 3 << "COM Port Lost"
            << "identify erase blank-check program"
            << ""
            << "The programmer's port sim:2 (sim:2) stopped working: Input/output error. Check "
               "the cable; the next command opens the port again."
            << "";
        QTest::newRow("not blank")
            << "sim" << QStringList {} << QStringList { "--no-erase" } << 1 << "Check Blank failed"
            << "identify blank-check"
            << ""
            << ""
            << "";
        QTest::newRow("short read-back in the verify")
            << "sim"
            << QStringList { "AT89_SIMULATE_FAULTY_BOX=2", "AT89_SIMULATE_READ_BACK_LIMIT=100" }
            << QStringList {} << 1 << "Verify Failed: 100 of 1024 bytes came back"
            << "identify erase blank-check program verify"
            << "100"
            << ""
            << "924 bytes differ, the first at 0064.";
        QTest::newRow("port that does not open")
            << "/dev/at89-none" << QStringList {} << QStringList {} << 3 << "COM Port Cannot Open"
            << "identify"
            << ""
            << "COM Port Cannot Open: No such device: /dev/at89-none (No such file or directory). "
               "To fix it: plug the adapter in, or map the port to a device that is there"
            << "";
    }
    void oneFaultyPortLeavesTheOthersAlone()
    {
        QFETCH(QString, faulty);
        QFETCH(QStringList, switches);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, result);
        QFETCH(QString, steps);
        QFETCH(QString, readBack);
        QFETCH(QString, error);
        QFETCH(QString, details);
        const QByteArray image = pattern(1024, 7);
        const QString file = writeFile("image.bin", image);
        const QStringList serial { "--serial-address", "3F0" };

        // A chip alone, for its time.
        writeFile("alone.txt", "100\n");
        QCOMPARE(
            run(QStringList { "--port", "sim", "--chip", "AT89C1051", "--log", path("alone.csv"),
                    "--serial-overwrite", "--serial-file", path("alone.txt") }
                + serial + options + QStringList { "auto", file })
                .code,
            0);
        const QString aloneMs = logLines("alone.csv").value(0).value("duration_ms");
        QVERIFY(aloneMs.toInt() > 10000);
        QDir(path("cache")).removeRecursively();

        for (const QString& pair : switches)
            m_switches.insert(pair.section('=', 0, 0), pair.section('=', 1));
        if (options.contains("--no-erase")) // box 2's chip holds something
            writeFile(chipFile(2), pattern(4096, 1) + QByteArray(2, '\0'));
        writeFile("serials.txt", "100\n");
        const ToolResult r = run(QStringList { "--port", "sim", "--port", faulty, "--port", "sim",
                                     "--chip", "AT89C1051", "--log", path("run.csv"),
                                     "--serial-overwrite", "--serial-file", path("serials.txt") }
            + serial + options + QStringList { "auto", file });
        QCOMPARE(r.code, status);

        // The good ports: boxes 1 and 2, or 1 and 3 when the faulty one is box 2.
        const bool faultyIsBox2 = faulty == "sim";
        const QString faultyLabel = faultyIsBox2 ? "sim:2" : faulty;
        const QString third = faultyIsBox2 ? "sim:3" : "sim:2";
        const int thirdBox = faultyIsBox2 ? 3 : 2;
        QCOMPARE(chip(1), withSerial(image, 0x3F0, 100));
        QCOMPARE(chip(thirdBox), withSerial(image, 0x3F0, 102));
        QCOMPARE(readFile("serials.txt"), QByteArray("103\n101\n"));

        const QList<LogLine> log = logLines("run.csv");
        QCOMPARE(log.size(), 3);
        for (const auto& [port, number] : { std::pair { QString("sim"), 100 }, { third, 102 } }) {
            const LogLine line = lineOf(log, port);
            QCOMPARE(line.value("device"), port);
            QCOMPARE(line.value("result"), QString("Auto Programming Success"));
            QCOMPARE(line.value("exit_status"), QString("0"));
            QCOMPARE(line.value("steps"),
                options.contains("--no-erase")
                    ? QString("identify blank-check program verify lock")
                    : QString("identify erase blank-check program verify lock"));
            QCOMPARE(line.value("serial_number"), QString::number(number));
            QCOMPARE(line.value("bytes_read_back"), QString("1024"));
            QCOMPARE(line.value("duration_ms"), aloneMs);
        }
        const LogLine bad = lineOf(log, faultyLabel);
        QCOMPARE(bad.value("result"), result);
        QCOMPARE(bad.value("exit_status"), QString::number(status));
        QCOMPARE(bad.value("steps"), steps);
        QCOMPARE(bad.value("bytes_read_back"), readBack);
        QCOMPARE(bad.value("serial_number"), QString("101"));

        // The faulty port's own lines (a verify report), marked with it; then one line per port,
        // in the order given. Its reason on standard error, marked with it.
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        if (!details.isEmpty()) {
            QCOMPARE(lines.value(0), faultyLabel + ": " + details);
            while (lines.size() > 3 && lines[0].startsWith(faultyLabel + ": "))
                lines.removeFirst();
        }
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[3], "2 passed, 1 failed: " + faultyLabel);
        const QString seconds = QString::number(aloneMs.toDouble() / 1000, 'f', 1) + " s";
        QVERIFY2(lines[0].startsWith("sim ") && lines[0].contains("Auto Programming Success")
                && lines[0].endsWith(seconds),
            qPrintable(r.out));
        QVERIFY2(lines[1].startsWith(faultyLabel) && lines[1].contains(result), qPrintable(r.out));
        QVERIFY2(lines[2].startsWith(third) && lines[2].endsWith(seconds), qPrintable(r.out));
        QCOMPARE(r.err,
            error.isEmpty() ? QString()
                            : QStringLiteral("at89c2051-cli: %1: %2\n").arg(faultyLabel, error));
    }

    // Two names of one device, or one name twice: refused before anything is sent, before the
    // log or the serial-number file is touched.
    void sameDeviceTwiceIsRefused_data()
    {
        QTest::addColumn<QStringList>("ports"); // "PTY" and "LINK" stand for a pseudo-terminal
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("sim and sim:1") << QStringList { "sim", "sim:1" } << QByteArray();
        QTest::newRow("sim:2 twice") << QStringList { "sim", "sim:2", "sim:2" } << QByteArray();
        QTest::newRow("COM3 mapped to sim, and sim")
            << QStringList { "COM3", "sim" } << QByteArray("[Ports]\nCOM3=sim\n");
        QTest::newRow("COM3 and com3")
            << QStringList { "COM3", "com3" } << QByteArray("[Ports]\nCOM3=PTY\n");
        QTest::newRow("a pseudo-terminal and a link to it")
            << QStringList { "PTY", "LINK" } << QByteArray();
        QTest::newRow("a pseudo-terminal and COM3 mapped to its link")
            << QStringList { "PTY", "COM3" } << QByteArray("[Ports]\nCOM3=LINK\n");
    }
    void sameDeviceTwiceIsRefused()
    {
        QFETCH(QStringList, ports);
        QFETCH(QByteArray, settings);
        int master = -1;
        int slave = -1;
        char name[256];
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        const QString link = path("ttyLINK");
        QVERIFY(QFile::link(QString::fromLatin1(name), link));
        settings.replace("PTY", name).replace("LINK", link.toUtf8());
        if (!settings.isEmpty())
            writeFile("config/Zeq/AT89C2051Programmer.ini", settings);
        QStringList args;
        for (QString port : ports)
            args << "--port" << port.replace("PTY", name).replace("LINK", link);
        writeFile("serials.txt", "100\n");
        const ToolResult r = run(args
            + QStringList { "--log", path("run.csv"), "--serial-overwrite", "--serial-file",
                path("serials.txt"), "--serial-address", "0", "program",
                writeFile("image.bin", pattern(1024, 1)) });
        const bool quiet = terminalSilent(master);
        ::close(slave);
        ::close(master);
        QFile::remove(link);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("lead to one device") && r.err.count('\n') == 1, qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QVERIFY(quiet);
        QVERIFY(!QFile::exists(path("cache/Zeq")));
        QVERIFY(!QFile::exists(path("run.csv")));
        QCOMPARE(readFile("serials.txt"), QByteArray("100\n"));
    }

    void tooManyPortsAreRefused()
    {
        QStringList args;
        for (int i = 0; i < 17; ++i)
            args << "--port"
                 << "sim";
        const ToolResult r = run(args + QStringList { "identify" });
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err,
            QString("at89c2051-cli: At most 16 ports at once: --port was given 17 times.\n"));
        args.removeLast();
        args.removeLast();
        QCOMPARE(run(args + QStringList { "identify" }).code, 0);
    }

    // Each port reads into its own file, named by {port}; without {port} nothing is read.
    void readSavesOneFilePerPort()
    {
        const QByteArray first = pattern(1024, 2);
        const QByteArray second = pattern(1024, 3);
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C1051", "program",
                         writeFile("first.bin", first) })
                     .code,
            0);
        QCOMPARE(run({ "--port", "sim:2", "--chip", "AT89C1051", "program",
                         writeFile("second.bin", second) })
                     .code,
            0);

        ToolResult r = run({ "--port", "sim", "--port", "sim", "read", path("back.bin") });
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("{port}"), qPrintable(r.err));
        r = run(
            { "--port", "/tmp/a/ttyX", "--port", "/tmp/b/ttyX", "read", path("back-{port}.bin") });
        QCOMPARE(r.code, 2);
        QVERIFY2(
            r.err.contains("would both save to \"" + path("back-ttyX.bin")), qPrintable(r.err));
        QCOMPARE(QDir(m_home.path()).entryList({ "back*" }, QDir::Files), QStringList {});

        r = run({ "--port", "sim", "--port", "sim", "--chip", "AT89C1051", "--log",
            path("read.csv"), "read", path("back-{port}.bin") });
        QCOMPARE(r.code, 0);
        QCOMPARE(readFile("back-sim.bin").left(1024), first);
        QCOMPARE(readFile("back-sim-2.bin").left(1024), second);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[6], QString("2 passed, 0 failed"));
        QCOMPARE(lines[0], QString("sim: Stop Address : 03FF"));
        QVERIFY(lines[1].startsWith("sim: Check Sum : "));
        QCOMPARE(lines[2], QString("sim:2: Stop Address : 03FF"));
        QVERIFY(lines[4].startsWith("sim    Read Success  3.8 s"));
        QVERIFY(lines[5].startsWith("sim:2  Read Success  3.8 s"));
        const LogLine line = lineOf(logLines("read.csv"), "sim:2");
        QCOMPARE(line.value("image_file"), path("back-sim-2.bin"));
        QCOMPARE(line.value("file_checksum"), lines[3].section(' ', -1));
        QCOMPARE(line.value("bytes_read_back"), QString("1024"));
        QCOMPARE(line.value("programmed_checksum"), QString());
        QCOMPARE(line.value("serial_number"), QString());
    }

    // bytes_read_back counts what a verify or read brought back, and stays empty without one.
    void logCountsOnlyWhatCameBack_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("auto") << QStringList {} << "identify erase blank-check program verify lock"
                              << "1024";
        QTest::newRow("auto without the verify")
            << QStringList { "--no-verify" } << "identify erase blank-check program lock"
            << "";
    }
    void logCountsOnlyWhatCameBack()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, steps);
        QFETCH(QString, readBack);
        const QString file = writeFile("image.bin", pattern(1024, 6));
        const ToolResult r = run(QStringList { "--port", "sim", "--port", "sim", "--chip",
                                     "AT89C1051", "--log", path("auto.csv") }
            + options + QStringList { "auto", file });
        QCOMPARE(r.code, 0);
        for (const QString port : { "sim", "sim:2" }) {
            const LogLine line = lineOf(logLines("auto.csv"), port);
            QCOMPARE(line.value("steps"), steps);
            QCOMPARE(line.value("bytes_read_back"), readBack);
        }
    }

    // Every field of a two-port run's lines; the results in English whatever the language of
    // the terminal.
    void logLinesOfATwoPortRun()
    {
        const QByteArray image = pattern(2048, 4);
        const QString file = writeFile("image.bin", image);
        writeFile("serials.txt", "41\n");
        const ToolResult r = run(
            { "--port", "sim", "--port", "sim", "--chip", "AT89C2051", "--lang", "zh", "--log",
                path("run.csv"), "--serial-overwrite", "--serial-file", path("serials.txt"),
                "--serial-address", "0x7FE", "--serial-order", "big", "program", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("燒錄成功")), qPrintable(r.out));
        const QByteArray text = readFile("run.csv");
        QVERIFY(text.startsWith("time_utc,host,port,device,chip,command,image_file,file_checksum,"
                                "programmed_checksum,programmed_sha256,steps,result,exit_status,"
                                "duration_ms,bytes_read_back,serial_number,job,file_crc32,"
                                "file_sha256\r\n"));
        const QList<LogLine> log = logLines("run.csv");
        QCOMPARE(log.size(), 2);
        int sum = 0;
        for (char c : image)
            sum += static_cast<unsigned char>(c);
        for (const auto& [port, number] : { std::pair { QString("sim"), 41 }, { "sim:2", 42 } }) {
            const LogLine line = lineOf(log, port);
            const QByteArray programmed = withSerial(image, 0x7FE, quint64(number), 2, true);
            int programmedSum = 0;
            for (char c : programmed)
                programmedSum += static_cast<unsigned char>(c);
            const QDateTime time = QDateTime::fromString(line.value("time_utc"), Qt::ISODateWithMs);
            QVERIFY2(
                time.isValid() && time.timeSpec() == Qt::UTC, qPrintable(line.value("time_utc")));
            QVERIFY(qAbs(time.secsTo(QDateTime::currentDateTimeUtc())) < 120);
            QCOMPARE(line.value("host"), QSysInfo::machineHostName());
            QCOMPARE(line.value("device"), port);
            QCOMPARE(line.value("chip"), QString("AT89C2051"));
            QCOMPARE(line.value("command"), QString("program"));
            QCOMPARE(line.value("image_file"), file);
            QCOMPARE(line.value("file_checksum"),
                QString("%1").arg(sum & 0xFFFF, 4, 16, QChar('0')).toUpper());
            QCOMPARE(line.value("programmed_checksum"),
                QString("%1").arg(programmedSum & 0xFFFF, 4, 16, QChar('0')).toUpper());
            QCOMPARE(line.value("programmed_sha256").toLatin1(),
                QCryptographicHash::hash(programmed, QCryptographicHash::Sha256).toHex());
            // The file's own bytes, without the serial number.
            QCOMPARE(line.value("file_sha256").toLatin1(),
                QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
            QCOMPARE(line.value("file_crc32").size(), 8);
            QCOMPARE(line.value("steps"), QString("identify program"));
            QCOMPARE(line.value("result"), QString("Programming Success"));
            QCOMPARE(line.value("exit_status"), QString("0"));
            // The identification before the command, then the run: another identification and
            // 128 packets and the finishing tick, 120 ms apart.
            QCOMPARE(line.value("duration_ms"), QString::number(800 + 800 + 129 * 120));
            QCOMPARE(line.value("bytes_read_back"), QString());
            QCOMPARE(line.value("serial_number"), QString::number(number));
            QCOMPARE(chip(port == "sim" ? 1 : 2, 2048), programmed);
        }
        QCOMPARE(readFile("serials.txt"), QByteArray("43\n"));
    }

    // A log that cannot be opened stops the command before any chip is touched; one that takes
    // no line afterwards is told with the chip's own result, and the status is 2.
    void logFailures()
    {
        const QString file = writeFile("image.bin", pattern(1024, 5));
        writeFile("serials.txt", "7\n");
        QDir().mkpath(path("folder.csv"));
        for (const QString& log : { path("folder.csv"), path("missing/run.csv") }) {
            const ToolResult r = run({ "--port", "sim", "--port", "sim", "--chip", "AT89C1051",
                "--log", log, "--serial-overwrite", "--serial-file", path("serials.txt"),
                "--serial-address", "0", "auto", file });
            QCOMPARE(r.code, 2);
            QVERIFY2(
                r.err.contains("cannot be opened") && r.err.count('\n') == 1, qPrintable(r.err));
            QVERIFY(r.out.isEmpty());
            QVERIFY(!QFile::exists(path("cache/Zeq")));
            QCOMPARE(readFile("serials.txt"), QByteArray("7\n"));
        }

        // The log is as large as the tool may make a file: its line cannot go out.
        const QByteArray full = logHeader() + QByteArray(20000, 'x') + "\r\n";
        writeFile("full.csv", full);
        QProcess process;
        process.setProcessEnvironment(environment(true));
        const rlim_t limit = rlim_t(full.size());
        process.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_IGN); // a failed write, not the end of the tool
            const rlimit size { limit, limit };
            ::setrlimit(RLIMIT_FSIZE, &size);
        });
        process.start(QStringLiteral(AT89_CLI_PATH),
            { "--port", "sim", "--chip", "AT89C1051", "--log", path("full.csv"),
                "--serial-overwrite", "--serial-file", path("serials.txt"), "--serial-address", "0",
                "auto", file });
        QVERIFY(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(out, QString("sim  AT89C1051  Auto Programming Success  16.0 s\n"));
        QCOMPARE(err,
            "at89c2051-cli: The log \"" + path("full.csv")
                + "\" did not get its line: File too large.\n");
        // The chip succeeded: it keeps its number.
        QCOMPARE(chip(1), withSerial(pattern(1024, 5), 0, 7));
        QCOMPARE(readFile("serials.txt"), QByteArray("8\n"));
        QCOMPARE(readFile("full.csv"), full);
    }

    // One file, one role: a log, a serial-number file, an image and a file read saves are never
    // one file, however the names reach it; and a log is only a new file or a log this tool
    // began. Refused before anything is sent, and no file changes. @name is a file in the
    // scratch folder: "image.bin", "serials.txt", "log.csv" (a log) and "notes.txt" are files,
    // "image-link", "serials-link" and "chip-sim.bin" (to the log) symbolic links, "image-hard"
    // and "log-hard" second hard links, "here" a link to the folder itself.
    void fileInTwoRolesIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        const QString one
            = QStringLiteral("are one file: give each its own file. Nothing was done.");
        const QStringList serials { "--serial-overwrite", "--serial-file", "@serials.txt",
            "--serial-address", "0" };
        QTest::newRow("--log the image") << QStringList { "--log", "@image.bin", "program",
            "@image.bin" } << "--log \"@image.bin\" and the image file \"@image.bin\" " + one;
        QTest::newRow("--log a link to the image") << QStringList { "--log", "@image-link", "auto",
            "@image.bin" } << "--log \"@image-link\" and the image file \"@image.bin\" " + one;
        QTest::newRow("--log a hard link of the image")
            << QStringList { "--log", "@image-hard", "verify", "@image.bin" }
            << "--log \"@image-hard\" and the image file \"@image.bin\" " + one;
        QTest::newRow("--log the image through a folder link")
            << QStringList { "--log", "@here/image.bin", "program", "@image.bin" }
            << "--log \"@here/image.bin\" and the image file \"@image.bin\" " + one;
        QTest::newRow("--log the file read saves") << QStringList { "--log", "@log.csv", "read",
            "@log.csv" } << "--log \"@log.csv\" and the file read saves \"@log.csv\" " + one;
        QTest::newRow("--log a new file read saves") << QStringList { "--log", "@new.bin", "read",
            "@new.bin" } << "--log \"@new.bin\" and the file read saves \"@new.bin\" " + one;
        QTest::newRow("--log the file read saves, after {port}")
            << QStringList { "--port", "sim", "--port", "sim", "--log", "@chip-sim-2.bin", "read",
                   "@chip-{port}.bin" }
            << "--log \"@chip-sim-2.bin\" and the file read saves for --port sim:2 "
               "\"@chip-sim-2.bin\" "
                + one;
        QTest::newRow("--log a hard link of the file read saves")
            << QStringList { "--log", "@log-hard", "read", "@log.csv" }
            << "--log \"@log-hard\" and the file read saves \"@log.csv\" " + one;
        QTest::newRow("--log the file read saves, after {port} and a link")
            << QStringList { "--log", "@log.csv", "read", "@chip-{port}.bin" }
            << "--log \"@log.csv\" and the file read saves \"@chip-sim.bin\" " + one;
        QTest::newRow("--log the serial-number file")
            << QStringList { "--log", "@serials.txt" } + serials
                + QStringList { "program", "@image.bin" }
            << "--log \"@serials.txt\" and --serial-file \"@serials.txt\" " + one;
        QTest::newRow("--log a link to the serial-number file")
            << QStringList { "--log", "@serials-link" } + serials
                + QStringList { "program", "@image.bin" }
            << "--log \"@serials-link\" and --serial-file \"@serials.txt\" " + one;
        QTest::newRow("--log the serial-number file's lock")
            << QStringList { "--log", "@serials.txt.lock" } + serials
                + QStringList { "program", "@image.bin" }
            << "--log \"@serials.txt.lock\" and the lock of --serial-file \"@serials.txt.lock\" "
                + one;
        QTest::newRow("--log the serial-number file's journal")
            << QStringList { "--log", "@serials.txt.reserved" } + serials
                + QStringList { "program", "@image.bin" }
            << "--log \"@serials.txt.reserved\" and the journal of --serial-file "
               "\"@serials.txt.reserved\" "
                + one;
        QTest::newRow("--serial-file the image")
            << QStringList { "--serial-overwrite", "--serial-file", "@image.bin",
                   "--serial-address", "0", "auto", "@image.bin" }
            << "--serial-file \"@image.bin\" and the image file \"@image.bin\" " + one;
        QTest::newRow("--serial-file a hard link of the image")
            << QStringList { "--serial-overwrite", "--serial-file", "@image-hard",
                   "--serial-address", "0", "program", "@image.bin" }
            << "--serial-file \"@image-hard\" and the image file \"@image.bin\" " + one;
        QTest::newRow("--log a text of the user's")
            << QStringList { "--log", "@notes.txt", "program", "@image.bin" }
            << "The log \"@notes.txt\" cannot be opened: it is not empty and its first line is "
               "not the log's header, so it is no log of this tool; give a new file or a log this "
               "tool began.";
    }
    void fileInTwoRolesIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QVERIFY(run({ "--port", "sim", "--chip", "AT89C1051", "program",
                        writeFile("image.bin", pattern(1024, 4)) })
                    .code
            == 0);
        writeFile("serials.txt", "7\n");
        writeFile("log.csv", logHeader() + "x\r\n");
        writeFile("notes.txt", "notes\n");
        QFile::remove(path("here")); // a link to a folder, which init leaves
        QVERIFY(QFile::link("image.bin", path("image-link")));
        QVERIFY(QFile::link("serials.txt", path("serials-link")));
        QVERIFY(QFile::link(m_home.path(), path("here")));
        QVERIFY(QFile::link("log.csv", path("chip-sim.bin")));
        QVERIFY(::link(QFile::encodeName(path("log.csv")).constData(),
                    QFile::encodeName(path("log-hard")).constData())
            == 0);
        QVERIFY(::link(QFile::encodeName(path("image.bin")).constData(),
                    QFile::encodeName(path("image-hard")).constData())
            == 0);
        const QMap<QString, QByteArray> before = filesOnDisk();
        const QByteArray chipBefore = readFile(chipFile(1));
        for (QString& arg : args)
            if (arg.startsWith('@'))
                arg = path(arg.mid(1));
        const ToolResult r = run(QStringList { "--port", "sim", "--chip", "AT89C1051" } + args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, "at89c2051-cli: " + error.replace('@', m_home.path() + '/') + '\n');
        QCOMPARE(r.out, QString());
        QCOMPARE(filesOnDisk(), before);
        QCOMPARE(readFile(chipFile(1)), chipBefore);
        QVERIFY(!QFile::exists(chipFile(2)));
    }

    // A log deleted while the ports run is made again, with its header, for their lines.
    void logDeletedDuringARunIsMadeAgain()
    {
        const QString file = writeFile("image.bin", pattern(1024, 6));
        QProcess process;
        process.setProcessEnvironment(environment(false));
        process.start(QStringLiteral(AT89_CLI_PATH),
            { "--port", "sim", "--port", "sim", "--chip", "AT89C1051", "--log", path("run.csv"),
                "program", file });
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path("run.csv")), 5000);
        QTest::qWait(500);
        QVERIFY(QFile::remove(path("run.csv")));
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QList<LogLine> log = logLines("run.csv");
        QCOMPARE(log.size(), 2);
        for (const char* port : { "sim", "sim:2" })
            QCOMPARE(lineOf(log, port).value("result"), QString("Programming Success"));
    }

    // A port's or a file's name cannot forge a line on the terminal: its control characters
    // show escaped there, while the log keeps the name as it is.
    void namesWithControlCharacters()
    {
        const QString image = writeFile("image.bin", pattern(1024, 7));
        const QString forged = QStringLiteral("/nowhere/x\nsim    Programming Success  1.0 s");
        const QString steering = QStringLiteral("/nowhere/\x1B[2J\x1B]0;t\x07\u202Ey");
        const ToolResult r = run({ "--port", "sim", "--port", forged, "--port", steering, "--chip",
            "AT89C1051", "--log", path("run.csv"), "program", image });
        QCOMPARE(r.code, 3);
        for (const QString& text : { r.out, r.err }) {
            QVERIFY2(!text.contains('\x1B') && !text.contains('\x07') && !text.contains(u'\u202E'),
                qPrintable(text));
        }
        const QStringList out = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), 4);
        QVERIFY2(out[3].startsWith("1 passed, 2 failed: /nowhere/x\\nsim    Programming Success  "
                                   "1.0 s, /nowhere/\\x1B[2J"),
            qPrintable(r.out));
        QVERIFY2(out[0].startsWith("sim  "), qPrintable(r.out));
        QVERIFY2(out[1].startsWith("/nowhere/x\\nsim    Programming Success  1.0 s  COM Port "
                                   "Cannot Open"),
            qPrintable(r.out));
        QVERIFY2(out[2].startsWith("/nowhere/\\x1B[2J\\x1B]0;t\\x07\\u202Ey"), qPrintable(r.out));
        const QStringList err = r.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(err.size(), 2);
        QVERIFY2(err[0].startsWith("at89c2051-cli: /nowhere/x\\nsim    Programming Success  1.0 "
                                   "s: COM Port Cannot Open"),
            qPrintable(r.err));
        QVERIFY2(err[1].contains("\\x1B[2J\\x1B]0;t\\x07\\u202Ey"), qPrintable(r.err));

        QString why;
        const QList<QStringList> log = readCsv(readFile("run.csv"), &why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(log.size(), 4);
        QStringList ports;
        for (const QStringList& line : log.mid(1))
            ports << line.value(2);
        ports.sort();
        QStringList given { "sim", forged, steering };
        given.sort();
        QCOMPARE(ports, given);

        // A file name, on a command of one port.
        const ToolResult missing
            = run({ "--port", "sim", "--chip", "AT89C1051", "verify", path("a\nb\x1B.bin") });
        QCOMPARE(missing.code, 2);
        QCOMPARE(missing.err.count('\n'), 1);
        QVERIFY2(missing.err.contains(path("a\\nb\\x1B.bin")), qPrintable(missing.err));
    }

    // Consecutive chips on one port, one of them failing: it gives its number back, and the
    // next chip gets it, so the tray ends without a gap.
    void serialNumbersOfConsecutiveChips()
    {
        const QByteArray image = pattern(1024, 8);
        const QString file = writeFile("image.bin", image);
        writeFile("serials.txt", "100\n");
        const QStringList args { "--port", "sim", "--chip", "AT89C1051", "--log", path("tray.csv"),
            "--serial-overwrite", "--serial-file", path("serials.txt"), "--serial-address", "3F0",
            "auto", file };
        const QList<int> dropAfter { -1, 32 + 17 + 18 + 32 + 20 * 17, -1, -1 };
        const QList<int> numbers { 100, 101, 101, 102 };
        for (int k = 0; k < dropAfter.size(); ++k) {
            m_switches.insert("AT89_SIMULATE_DROP_LINE_AFTER", QString::number(dropAfter[k]));
            QFile::remove(path(chipFile(1)));
            const ToolResult r = run(args);
            QCOMPARE(r.code, dropAfter[k] < 0 ? 0 : 3);
            if (dropAfter[k] < 0)
                QCOMPARE(chip(1), withSerial(image, 0x3F0, quint64(numbers[k])));
            else // the newest number given back: the next new one again
                QCOMPARE(readFile("serials.txt"), QByteArray("101\n"));
        }
        QCOMPARE(readFile("serials.txt"), QByteArray("103\n"));
        const QList<LogLine> log = logLines("tray.csv");
        QCOMPARE(log.size(), 4);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(log[k].value("serial_number"), QString::number(numbers[k]));
            QCOMPARE(log[k].value("exit_status"), QString(dropAfter[k] < 0 ? "0" : "3"));
        }
    }

    void serialNumberBytesAndOrder_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("bytes"); // at the address
        QTest::newRow("2 bytes, little (default)") << QStringList {} << QByteArray("\x56\x34", 2);
        QTest::newRow("1 byte") << QStringList { "--serial-bytes", "1" } << QByteArray("\x56", 1);
        QTest::newRow("3 bytes, big") << QStringList { "--serial-bytes", "3", "--serial-order",
            "big" } << QByteArray("\x00\x34\x56", 3);
        QTest::newRow("4 bytes, little")
            << QStringList { "--serial-bytes", "4" } << QByteArray("\x56\x34\x00\x00", 4);
    }
    void serialNumberBytesAndOrder()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, bytes);
        writeFile("serials.txt", bytes.size() == 1 ? "86\n" : "13398\n"); // 0x56, 0x3456
        const QString file = writeFile("image.bin", QByteArray(1024, '\x11'));
        const ToolResult r
            = run(QStringList { "--port", "sim", "--chip", "AT89C1051", "--serial-overwrite",
                      "--serial-file", path("serials.txt"), "--serial-address", "0100" }
                + options + QStringList { "program", file });
        QCOMPARE(r.code, 0);
        QCOMPARE(chip(1).mid(0x100, bytes.size()), bytes);
        QCOMPARE(chip(1).mid(0x100 + bytes.size(), 1), QByteArray("\x11"));
        QCOMPARE(chip(1).mid(0xFF, 1), QByteArray("\x11"));
    }

    // Whatever stands in the way of a number stops the command before any chip is touched; no
    // number is used up.
    void serialNumberRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("serials");
        QTest::addColumn<QString>("error");
        const QStringList program { "--chip", "AT89C1051", "program", "IMAGE" };
        QTest::newRow("number too large for its bytes")
            << QStringList { "--port", "sim", "--serial-overwrite", "--serial-file", "SERIALS",
                   "--serial-address", "10", "--serial-bytes", "1" }
                + program
            << QByteArray("256\n")
            << "The next serial number in \"SERIALS\", 256, is larger than 255";
        QTest::newRow("second port's number too large") << QStringList { "--port", "sim", "--port",
            "sim", "--serial-overwrite", "--serial-file", "SERIALS", "--serial-address", "10" }
                + program << QByteArray("65535\n") << "65536, is larger than 65535";
        QTest::newRow("address outside the chip") << QStringList { "--port", "sim",
            "--serial-overwrite", "--serial-file", "SERIALS", "--serial-address", "3FF" }
                + program << QByteArray("1\n") << "lies outside the AT89C1051";
        QTest::newRow("address not hex") << QStringList { "--port", "sim", "--serial-overwrite",
            "--serial-file", "SERIALS", "--serial-address", "7G0" }
                + program << QByteArray("1\n")
                                         << "Unknown --serial-address \"7G0\"";
        QTest::newRow("five bytes") << QStringList { "--port", "sim", "--serial-overwrite",
            "--serial-file", "SERIALS", "--serial-address", "10", "--serial-bytes", "5" }
                + program << QByteArray("1\n")
                                    << "Unknown --serial-bytes \"5\"";
        QTest::newRow("order") << QStringList { "--port", "sim", "--serial-overwrite",
            "--serial-file", "SERIALS", "--serial-address", "10", "--serial-order", "middle" }
                + program << QByteArray("1\n")
                               << "Unknown --serial-order \"middle\"";
        QTest::newRow("no address")
            << QStringList { "--port", "sim", "--serial-overwrite", "--serial-file", "SERIALS" }
                + program
            << QByteArray("1\n") << "need both --serial-file FILE and --serial-address ADDR";
        QTest::newRow("verify") << QStringList { "--port", "sim", "--serial-overwrite",
            "--serial-file", "SERIALS", "--serial-address", "10", "verify", "IMAGE" }
                                << QByteArray("1\n") << "work with program and auto only";
        QTest::newRow("unusable file") << QStringList { "--port", "sim", "--serial-overwrite",
            "--serial-file", "SERIALS", "--serial-address", "10" }
                + program << QByteArray("0x10\n")
                                       << "SERIALS";
    }
    void serialNumberRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, serials);
        QFETCH(QString, error);
        const QString serialFile = writeFile("serials.txt", serials);
        const QString image = writeFile("image.bin", pattern(1024, 3));
        for (QString& arg : args)
            arg.replace("SERIALS", serialFile).replace("IMAGE", image);
        const ToolResult r = run(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(error.replace("SERIALS", serialFile)) && r.err.count('\n') == 1,
            qPrintable(r.err));
        QVERIFY(!QFile::exists(path("cache/Zeq")));
        QCOMPARE(readFile("serials.txt"), serials);
    }

    // A serial number goes only where the image file holds no firmware; --serial-overwrite puts
    // it there on purpose. A refusal comes before any chip is touched, and uses up no number.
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
        const QString file = writeFile(hex ? "firmware.hex" : "firmware.bin", image);
        for (const bool overwrite : { false, true }) {
            writeFile("serials.txt", bytes == 1 ? "52\n" : "4660\n"); // 0x34, 0x1234
            QDir(path("cache")).removeRecursively();
            QStringList args { "--port", "sim", "--chip", "AT89C1051", "--serial-file",
                path("serials.txt"), "--serial-address", QString::number(address, 16),
                "--serial-bytes", QString::number(bytes), "program", file };
            if (overwrite)
                args.prepend("--serial-overwrite");
            const ToolResult r = run(args);
            if (firmware.isEmpty() || overwrite) {
                QVERIFY2(r.code == 0, qPrintable(r.err));
                const QByteArray number = bytes == 1 ? QByteArray("\x34") : QByteArray("\x34\x12");
                QCOMPARE(chip(1).mid(address, bytes), number);
                QCOMPARE(readFile("serials.txt"),
                    bytes == 1 ? QByteArray("53\n") : QByteArray("4661\n"));
            } else {
                QCOMPARE(r.code, 2);
                QCOMPARE(r.err,
                    "at89c2051-cli: " + file + firmware
                        + " Nothing was programmed; give --serial-overwrite to write the number "
                          "over it.\n");
                QVERIFY(!QFile::exists(path("cache/Zeq")));
                QCOMPARE(readFile("serials.txt"),
                    bytes == 1 ? QByteArray("52\n") : QByteArray("4660\n"));
            }
        }
    }

    // Ctrl-C stops every port's programming run between packets; each gives its number back
    // and logs its line.
    void ctrlCStopsEveryPort()
    {
        const QString file = writeFile("image.bin", pattern(1024, 9));
        writeFile("serials.txt", "5\n");
        const ToolResult r
            = interruptedRun({ "--port", "sim", "--port", "sim", "--chip", "AT89C1051", "--log",
                                 path("run.csv"), "--serial-overwrite", "--serial-file",
                                 path("serials.txt"), "--serial-address", "0", "program", file },
                2500);
        QVERIFY2(r.code == 130, qPrintable(r.err));
        for (const char* port : { "sim", "sim:2" })
            QVERIFY2(r.err.contains(QString("at89c2051-cli: %1: Interrupted: the programming run "
                                            "stopped after ")
                                        .arg(port)),
                qPrintable(r.err));
        QCOMPARE(readFile("serials.txt"), QByteArray("5\n"));
        const QList<LogLine> log = logLines("run.csv");
        QCOMPARE(log.size(), 2);
        for (const LogLine& line : log) {
            QCOMPARE(line.value("result"), QString("Interrupted"));
            QCOMPARE(line.value("exit_status"), QString("130"));
        }
        // Partly programmed: some packets went out, not all.
        for (int box : { 1, 2 }) {
            const QByteArray flash = chip(box);
            QVERIFY(flash.mid(16, 16) == pattern(1024, 9).mid(16, 16));
            QVERIFY(flash.right(16) == QByteArray(16, '\xFF'));
        }
    }

    // Several ports catch Ctrl-C without a log or serial numbers too: during the identification
    // (800 ms of reset pulses) it stops each port before its next step.
    // A port in its last step when Ctrl-C comes finishes it and keeps its result, and the
    // command's status still says it was stopped, as with one port.
    void ctrlCDuringIdentificationOnTwoPorts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("portLine"); // on standard error, %1 the port; empty for none
        QTest::newRow("erase: stopped before its step")
            << "erase"
            << "at89c2051-cli: %1: Interrupted: the command stopped before its erase step.";
        QTest::newRow("identify: its last step finishes") << "identify" << QString();
    }
    void ctrlCDuringIdentificationOnTwoPorts()
    {
        QFETCH(QString, command);
        QFETCH(QString, portLine);
        const ToolResult r = interruptedRun({ "--port", "sim", "--port", "sim", command }, 400);
        QVERIFY2(r.code == 130, qPrintable(r.err));
        for (const char* port : { "sim", "sim:2" }) {
            if (!portLine.isEmpty())
                QVERIFY2(r.err.contains(portLine.arg(port)), qPrintable(r.err));
            else
                QVERIFY2(r.out.contains(QString("%1: Programmer present on %1").arg(port)),
                    qPrintable(r.out));
        }
    }

    // SIGTERM (systemctl stop, kill) and SIGHUP (a closed terminal) stop a run as Ctrl-C does,
    // on one port and on several, whether or not there is anything to tidy up: each port stops
    // between packets, gives its number back and logs its line, and the status is 128 + the
    // signal, also over a standard output that cannot be written.
    void stopSignalsEndARunAsCtrlCDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("ports");
        QTest::addColumn<bool>("files"); // --log and --serial-file
        QTest::addColumn<bool>("fullOutput"); // standard output on /dev/full
        QTest::addColumn<bool>("json");
        QTest::newRow("SIGTERM, one port, log and numbers")
            << int(SIGTERM) << 1 << true << false << false;
        QTest::newRow("SIGHUP, one port, log and numbers")
            << int(SIGHUP) << 1 << true << false << false;
        QTest::newRow("SIGTERM, one port alone") << int(SIGTERM) << 1 << false << false << false;
        QTest::newRow("SIGHUP, one port alone") << int(SIGHUP) << 1 << false << false << false;
        QTest::newRow("SIGTERM, three ports, log and numbers")
            << int(SIGTERM) << 3 << true << false << false;
        QTest::newRow("SIGHUP, three ports, log and numbers, output full")
            << int(SIGHUP) << 3 << true << true << false;
        QTest::newRow("SIGTERM, three ports alone") << int(SIGTERM) << 3 << false << false << false;
        QTest::newRow("SIGTERM, one port, json") << int(SIGTERM) << 1 << false << false << true;
        QTest::newRow("SIGHUP, three ports, log and numbers, json")
            << int(SIGHUP) << 3 << true << false << true;
    }
    void stopSignalsEndARunAsCtrlCDoes()
    {
        QFETCH(int, signal);
        QFETCH(int, ports);
        QFETCH(bool, files);
        QFETCH(bool, fullOutput);
        QFETCH(bool, json);
        const QString by = signal == SIGTERM ? "Interrupted by SIGTERM" : "Interrupted by SIGHUP";
        if (fullOutput && !QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        const QString file = writeFile("image.bin", pattern(1024, 4));
        writeFile("serials.txt", "900\n");
        QStringList args { "--chip", "AT89C1051" };
        for (int i = 0; i < ports; ++i)
            args << "--port"
                 << "sim";
        if (files)
            args << "--log" << path("run.csv") << "--serial-overwrite"
                 << "--serial-file" << path("serials.txt") << "--serial-address"
                 << "0";
        if (json)
            args << "--json";
        QProcess process;
        process.setProcessEnvironment(environment(false)); // real time: a run that lasts
        if (fullOutput)
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(AT89_CLI_PATH), args << "program" << file);
        QVERIFY(process.waitForStarted());
        QTest::qWait(2500); // into the packets
        const QString notSent = SignalRunningProcess(process, signal);
        QVERIFY2(notSent.isEmpty(), qPrintable(notSent));
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + signal);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QStringList names { "sim", "sim:2", "sim:3" };
        for (int i = 0; i < ports; ++i) {
            const QString port = ports == 1 ? QString() : names[i] + ": ";
            QVERIFY2(err.contains(
                         "at89c2051-cli: " + port + by + ": the programming run stopped after "),
                qPrintable(err));
            // Partly programmed: some packets went out, not all.
            const QByteArray flash = chip(i + 1);
            QVERIFY(flash.mid(16, 16) == pattern(1024, 4).mid(16, 16));
            QVERIFY(flash.right(16) == QByteArray(16, '\xFF'));
        }
        QCOMPARE(err.contains("Cannot write to standard output"), fullOutput);
        QCOMPARE(readFile("serials.txt"), QByteArray("900\n"));
        if (json) {
            // Each port's result interrupted, and the summary last with the tool's status.
            const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
            const QJsonObject summary = QJsonDocument::fromJson(lines.last()).object();
            QCOMPARE(summary.value("event").toString(), QString("summary"));
            QCOMPARE(summary.value("exit_status").toInt(), 128 + signal);
            QCOMPARE(summary.value("failed").toInt(), ports);
            int interrupted = 0;
            for (const QByteArray& line : lines)
                interrupted += QJsonDocument::fromJson(line).object().value("result_key")
                    == QLatin1String("interrupted");
            QCOMPARE(interrupted, ports);
        }
        if (!files)
            return;
        const QList<LogLine> log = logLines("run.csv");
        QCOMPARE(log.size(), ports);
        for (int i = 0; i < ports; ++i) {
            const LogLine line = lineOf(log, names[i]);
            QCOMPARE(line.value("result"), QString("Interrupted"));
            QCOMPARE(line.value("exit_status"), QString::number(128 + signal));
            QCOMPARE(line.value("serial_number"), QString::number(900 + i));
        }
    }

    // What stands at the serial-number file's lock path: anything but a lock file is refused at
    // once and left as it is; a lock held by a live run is waited for, until a stop signal ends
    // the wait. Either way no number is taken and no chip touched.
    void serialNumberLockPaths_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("signal"); // sent while the tool waits; 0 for none
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString notRegular = "is not a regular file but a device, a pipe, a socket or a "
                                   "folder. Nothing was taken";
        const QString damaged = "is damaged (it does not read as a lock). Nothing was taken";
        QTest::newRow("FIFO") << "fifo" << 0 << 2 << notRegular;
        QTest::newRow("folder") << "folder" << 0 << 2 << notRegular;
        QTest::newRow("socket") << "socket" << 0 << 2 << notRegular;
        QTest::newRow("device") << "device" << 0 << 2 << notRegular;
        QTest::newRow("garbage") << "garbage" << 0 << 2 << damaged;
        QTest::newRow("garbage an hour old") << "old garbage" << 0 << 2 << damaged;
        QTest::newRow("empty an hour old") << "old empty" << 0 << 2 << damaged;
        QTest::newRow("link to nothing") << "dangling" << 0 << 2 << damaged;
        const QString waiting = ": the command stopped while waiting for the lock on the "
                                "serial-number file";
        QTest::newRow("live holder, Ctrl-C")
            << "held" << int(SIGINT) << 130 << "at89c2051-cli: Interrupted" + waiting;
        QTest::newRow("live holder, SIGTERM")
            << "held" << int(SIGTERM) << 143 << "at89c2051-cli: Interrupted by SIGTERM" + waiting;
        QTest::newRow("live holder, SIGHUP")
            << "held" << int(SIGHUP) << 129 << "at89c2051-cli: Interrupted by SIGHUP" + waiting;
    }
    void serialNumberLockPaths()
    {
        QFETCH(QString, what);
        QFETCH(int, signal);
        QFETCH(int, status);
        QFETCH(QString, error);
        const QString serials = writeFile("serials.txt", "12\n");
        const QString lock = serials + ".lock";
        QLockFile holder(lock);
        if (what == "fifo")
            QVERIFY(makeFifo(lock));
        else if (what == "folder")
            QVERIFY(QDir().mkdir(lock));
        else if (what == "socket")
            QVERIFY(makeSocket(lock));
        else if (what == "device")
            QVERIFY(QFile::link("/dev/null", lock));
        else if (what == "dangling")
            QVERIFY(QFile::link(path("nothing-here"), lock));
        else if (what == "held")
            QVERIFY(holder.tryLock(0));
        else {
            writeFile("serials.txt.lock", what.endsWith("garbage") ? "locked!\n" : "");
            // Old enough for QLockFile to take it for stale and delete it.
            QFile old(lock);
            if (what.startsWith("old"))
                QVERIFY(old.open(QIODevice::ReadWrite)
                    && old.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                        QFileDevice::FileModificationTime));
        }
        const QFileInfo before(lock);
        const QByteArray lockBytes = what.contains("garbage") || what.contains("empty")
            ? readFile("serials.txt.lock")
            : QByteArray();

        QProcess process;
        process.setProcessEnvironment(environment(true));
        process.start(QStringLiteral(AT89_CLI_PATH),
            { "--port", "sim", "--port", "sim", "--chip", "AT89C1051", "--log", path("run.csv"),
                "--serial-overwrite", "--serial-file", serials, "--serial-address", "0", "program",
                writeFile("image.bin", pattern(1024, 1)) });
        QVERIFY(process.waitForStarted());
        if (signal) {
            QVERIFY(!process.waitForFinished(1000)); // waiting for the lock
            const QString notSent = SignalRunningProcess(process, signal);
            QVERIFY2(notSent.isEmpty(), qPrintable(notSent));
        }
        // Well within the 10 s the tool waits for a lock held by another run.
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(
            err.contains(error) && err.contains(lock) && err.count('\n') == 1, qPrintable(err));
        QVERIFY(process.readAllStandardOutput().isEmpty());
        // Nothing changed: no number taken, no chip touched, the lock path as it was.
        QCOMPARE(readFile("serials.txt"), QByteArray("12\n"));
        QVERIFY(!QFile::exists(path("cache/Zeq")));
        QCOMPARE(readFile("run.csv").count('\n'), 0);
        const QFileInfo after(lock);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.exists(), before.exists());
        QCOMPARE(after.isDir(), before.isDir());
        if (!lockBytes.isNull())
            QCOMPARE(readFile("serials.txt.lock"), lockBytes);
        holder.unlock();
        QDir(lock).removeRecursively();
        QFile::remove(lock);
    }

    // A serial-number file with a second name (a hard link) is refused through either name:
    // each name would have its own lock, and two runs would hand out one number twice.
    void serialNumberFileWithTwoNames()
    {
        const QString serials = writeFile("serials.txt", "40\n");
        QVERIFY(::link(QFile::encodeName(serials).constData(),
                    QFile::encodeName(path("other.txt")).constData())
            == 0);
        const QString image = writeFile("image.bin", pattern(1024, 2));
        for (const QString& name : { serials, path("other.txt") }) {
            const ToolResult r = run({ "--port", "sim", "--chip", "AT89C1051", "--serial-overwrite",
                "--serial-file", name, "--serial-address", "0", "program", image });
            QCOMPARE(r.code, 2);
            QCOMPARE(r.err,
                "at89c2051-cli: The serial-number file \"" + name
                    + "\" cannot be used: it has 2 names (hard links), and runs through two names "
                      "would hand out one number twice. Keep one name; a symbolic link may give it "
                      "another.\n");
            QVERIFY(r.out.isEmpty());
        }
        QVERIFY(!QFile::exists(path("cache/Zeq")));
        QCOMPARE(readFile("serials.txt"), QByteArray("40\n"));
        QCOMPARE(QFileInfo(path("other.txt")).size(), 3);
        QVERIFY(!QFile::exists(serials + ".lock"));
    }

    // On a terminal: one line per port, drawn again in place (in real time, which gives the
    // board time to draw more than once).
    void progressLinesOnATerminal()
    {
        const OnTerminal run = runOnTerminal({ "--port", "sim", "--port", "sim", "erase" });
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
        QCOMPARE(run.exitCode, 0);
        const QByteArray& drawn = run.drawn;
        QVERIFY2(drawn.contains("\x1b[2A"), drawn.constData());
        QVERIFY2(drawn.contains("sim:2  Erase") && drawn.contains("100%"), drawn.constData());
        // At the end each line tells the port's result and time (about 1.1 s in real time).
        const QRegularExpression end(
            QStringLiteral("\\x1b\\[2A\\rsim    Erase Success  \\d+\\.\\d s\\x1b\\[K\\r\\n"
                           "\\rsim:2  Erase Success  \\d+\\.\\d s\\x1b\\[K\\r\\n$"));
        QVERIFY2(end.match(QString::fromUtf8(drawn)).hasMatch(), drawn.constData());
        // Standard output has the summary alone.
        const QRegularExpression summary(QStringLiteral(
            "^sim    Erase Success  \\d+\\.\\d s\\nsim:2  Erase Success  \\d+\\.\\d s\\n"
            "2 passed, 0 failed\\n$"));
        QVERIFY2(summary.match(run.out).hasMatch(), qPrintable(run.out));
    }

    // Standard output on the same terminal: the board goes at the end, so that each port's
    // final line shows once, followed by the summary.
    void finalLinesShowOnceOnATerminal()
    {
        const OnTerminal run
            = runOnTerminal({ "--port", "sim", "--port", "sim", "erase" }, 0, true);
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
        QCOMPARE(run.exitCode, 0);
        const QString drawn = QString::fromUtf8(run.drawn);
        QVERIFY2(drawn.contains("\x1b[2A"), run.drawn.constData());
        // What stays on the screen: the lines after the board was taken away.
        const QRegularExpression end(QStringLiteral(
            "\\x1b\\[2A\\r\\x1b\\[J"
            "sim    Erase Success  \\d+\\.\\d s\\r\\nsim:2  Erase Success  \\d+\\.\\d s\\r\\n"
            "2 passed, 0 failed\\r\\n$"));
        QVERIFY2(end.match(drawn).hasMatch(), run.drawn.constData());
    }

    // A terminal narrower than the lines: each is cut to fit, since a wrapped line would put the
    // board out of step; a long port name keeps its end.
    void progressLinesFitANarrowTerminal()
    {
        const OnTerminal run
            = runOnTerminal({ "--port", "sim", "--port",
                                "/dev/at89-none/a-long-name-of-an-adapter-port-7", "erase" },
                50);
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
        QCOMPARE(run.exitCode, 3);
        const QByteArray& drawn = run.drawn;
        const QString text = QString::fromUtf8(drawn);
        QVERIFY2(text.contains("[####"), drawn.constData());
        int lines = 0;
        for (const QString& part : text.split("\x1b[K")) {
            const QString line = part.section('\r', -1);
            if (line.isEmpty())
                continue;
            ++lines;
            QVERIFY2(line.size() <= 49, qPrintable(line));
        }
        QVERIFY(lines >= 4);
        QVERIFY2(text.contains(QStringLiteral("\r\u2026-port-7  COM Port Cannot Open")),
            drawn.constData());
    }

    // A number that cannot go back (the file became unusable or went away while the chip ran,
    // or its new contents find no room) is named with the reason, after the chip's own result,
    // on standard error and in the log line; the status is at least 2.
    void serialNumberThatCannotGoBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file spoiled")
            << "spoil"
            << "it cannot be used: line 1 is not a decimal number (digits 0-9 only)";
        QTest::newRow("file gone") << "remove"
                                   << "No such file or directory";
        // The number going back makes the file longer than the tool may make a file.
        QTest::newRow("no room") << "limit"
                                 << "File too large";
    }
    void serialNumberThatCannotGoBack()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        // 7 is handed out first; the file is 4 bytes shorter until it comes back.
        QByteArray serials = "5000\n7\n";
        if (how == "limit")
            for (int n = 1000; n < 1100; ++n)
                serials += QByteArray::number(n) + '\n';
        writeFile("serials.txt", serials);
        m_switches.insert("AT89_SIMULATE_DROP_LINE_AFTER", "40"); // in the erase
        QProcess process;
        process.setProcessEnvironment(environment(false)); // real time: a moment to spoil the file
        const bool withLog = how != "limit"; // the limit leaves no room for a log either
        if (how == "limit") {
            const rlim_t limit = rlim_t(serials.size() - 1);
            process.setChildProcessModifier([limit] {
                std::signal(SIGXFSZ, SIG_IGN); // a failed write, not the end of the tool
                const rlimit size { limit, limit };
                ::setrlimit(RLIMIT_FSIZE, &size);
            });
        }
        QStringList args { "--port", "sim", "--chip", "AT89C1051", "--serial-overwrite",
            "--serial-file", path("serials.txt"), "--serial-address", "0", "auto",
            writeFile("image.bin", pattern(1024, 2)) };
        if (withLog)
            args << "--log" << path("run.csv");
        process.start(QStringLiteral(AT89_CLI_PATH), args);
        const QByteArray taken = serials.mid(0, 5) + serials.mid(7);
        QTRY_COMPARE_WITH_TIMEOUT(readFile("serials.txt"), taken, 5000);
        if (how == "spoil")
            writeFile("serials.txt", "eight\n");
        else if (how == "remove")
            QVERIFY(QFile::remove(path("serials.txt")));
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 3);
        const QStringList err
            = QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        // The chip's own result first (under the limit its simulated chip is not kept either).
        QVERIFY2(err.value(how == "limit" ? 1 : 0).contains("stopped working"),
            qPrintable(err.join('\n')));
        const QString notBack
            = "number 7 was not given back to " + path("serials.txt") + ": " + reason;
        QVERIFY2(err.contains("at89c2051-cli: " + notBack), qPrintable(err.join('\n')));
        if (how == "limit")
            QCOMPARE(readFile("serials.txt"), taken);
        if (!withLog)
            return;
        const LogLine line = logLines("run.csv").value(0);
        QCOMPARE(line.value("exit_status"), QString("3"));
        QCOMPARE(line.value("serial_number"), QString("7"));
        QCOMPARE(line.value("result"), "COM Port Lost; " + notBack);
    }

    // Numbers are taken for every port before any chip is touched; when a later port's number
    // cannot be taken, those already taken go back, and one that cannot is named on a line of
    // its own.
    void numberNotGivenBackWhenTakingFails()
    {
        // 7 goes to the first port; 300 does not fit one byte. Giving 7 back makes the file
        // longer than the tool may make a file.
        QByteArray serials = "1000\n7\n";
        for (int n = 300; n < 400; ++n)
            serials += QByteArray::number(n) + '\n';
        writeFile("serials.txt", serials);
        QProcess process;
        process.setProcessEnvironment(environment(true));
        const rlim_t limit = rlim_t(serials.size() - 1);
        process.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size { limit, limit };
            ::setrlimit(RLIMIT_FSIZE, &size);
        });
        process.start(QStringLiteral(AT89_CLI_PATH),
            { "--port", "sim", "--port", "sim", "--chip", "AT89C1051", "--serial-overwrite",
                "--serial-file", path("serials.txt"), "--serial-address", "0", "--serial-bytes",
                "1", "program", writeFile("image.bin", pattern(1024, 2)) });
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()).split('\n'),
            QStringList({ "at89c2051-cli: The next serial number in \"" + path("serials.txt")
                    + "\", 300, is larger than 255, the largest the serial number's bytes hold.",
                "at89c2051-cli: number 7 was not given back to " + path("serials.txt")
                    + ": File too large",
                "" }));
        QVERIFY(!QFile::exists(chipFile(1))); // no chip touched
    }

    // Standard output that cannot be written is status 2, after every port's run.
    void severalPortsWithoutStandardOutput()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        writeFile("serials.txt", "1\n");
        QProcess process;
        process.setProcessEnvironment(environment(true));
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(AT89_CLI_PATH),
            { "--port", "sim", "--port", "sim", "--chip", "AT89C1051", "--serial-overwrite",
                "--serial-file", path("serials.txt"), "--serial-address", "0", "program",
                writeFile("image.bin", pattern(1024, 2)) });
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
            QString("at89c2051-cli: Cannot write to standard output: No space left on device.\n"));
        // The chips were programmed: they keep their numbers.
        QCOMPARE(readFile("serials.txt"), QByteArray("3\n"));
    }
    // Each port has its own verify report, and reads back to Intel HEX of its own chip.
    void everyPortVerifiesAndReadsToHex()
    {
        const QByteArray image = pattern(2048, 6);
        const QString file = writeFile("image.bin", image);
        QCOMPARE(
            run({ "--port", "sim", "--port", "sim", "--chip", "AT89C2051", "program", file }).code,
            0);
        // Three bytes of the second chip change.
        QByteArray second = readFile(chipFile(2));
        for (const int a : { 0x10, 0x3FF, 0x7FF })
            second[a] = static_cast<char>(second[a] ^ 0x5A);
        writeFile(chipFile(2), second);

        ToolResult r
            = run({ "--port", "sim", "--port", "sim", "--chip", "AT89C2051", "verify", file });
        QCOMPARE(r.code, 1);
        auto hex = [](int value, int digits) {
            return QStringLiteral("%1").arg(value, digits, 16, QChar('0')).toUpper();
        };
        QStringList expected { "sim:2: 3 bytes differ, the first at 0010." };
        for (const int a : { 0x10, 0x3FF, 0x7FF })
            expected << QStringLiteral("sim:2: %1: expected %2, read %3")
                            .arg(hex(a, 4), hex(static_cast<unsigned char>(image[a]), 2),
                                hex(static_cast<unsigned char>(second[a]), 2));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(0, 4), expected);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[6], QString("1 passed, 1 failed: sim:2"));
        QVERIFY2(lines[4].startsWith("sim    Verify Success"), qPrintable(r.out));
        QVERIFY2(lines[5].startsWith("sim:2  Verify Failed"), qPrintable(r.out));

        r = run({ "--port", "sim", "--port", "sim", "--chip", "AT89C2051", "read",
            path("back-{port}.hex") });
        QCOMPARE(r.code, 0);
        for (const int box : { 1, 2 }) {
            const QString name = box == 1 ? "back-sim.hex" : "back-sim-2.hex";
            QVERIFY(readFile(name).startsWith(":10000000"));
            ImageBuffer loaded {};
            QVERIFY(
                loadImageFile(NativePath::fromText(path(name)), ImageKind::IntelHex, loaded).ok());
            QCOMPARE(
                QByteArray(reinterpret_cast<const char*>(loaded.data()), 2048), chip(box, 2048));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliPorts)
#include "test_cliports.moc"
