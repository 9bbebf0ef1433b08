/*
 * Runs the command-line programmer tool as a separate process and checks its exit status, standard
 * output and standard error for dumps, programming, read-back, verify, auto runs, port maps,
 * stored settings, languages, shell completion and stop signals. Most tests go through run(),
 * which starts the tool with an environment built from the scratch home, a virtual-time flag and
 * the current m_switches. Before each test function, init() wipes the cache and config folders and
 * the switches, so every test starts with a blank simulated chip and no settings file. Within one
 * test, the simulated chip's file in the cache folder carries the chip from one run to the next,
 * so a program run must come before the read or verify that checks it. Tests that need a terminal,
 * a closed pipe, a signal or another user start the process themselves with QProcess and a
 * child-process modifier.
 */
#include "csvreader.h"
#include "filehelpers.h"
#include "image/chips.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "processsignal.h"
#include "toolrun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace at89::common;
using namespace at89::image;

// Runs the command-line tool as a user would: a process, its output and its exit status.
// The simulated programmer keeps its chip in the scratch cache folder between two runs, and
// runs in virtual time so a full programming run takes no real seconds.
class TestCli : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Name-value pairs handed to toolEnvironment on every run(). A test sets one to make the
    // simulator drop the line or cut the read-back short, and init() empties the map so no switch
    // reaches the next test.
    QMap<QString, QString> m_switches; // test switches of the tool, for the next runs

    // virtualTime false makes the simulator take real time, which the signal and silent-port tests
    // need. The switches in m_switches at the moment of the call go with it.
    ToolResult run(const QStringList& args, bool virtualTime = true)
    {
        return runTool(toolEnvironment(m_home, virtualTime, m_switches), args);
    }

    // Hands each argument over as raw bytes, so names that are not valid UTF-8 reach the tool
    // unchanged. It always uses virtual time and no test switches, whatever m_switches holds.
    ToolResult runBytes(const QList<QByteArray>& args)
    {
        return runToolBytes(toolEnvironment(m_home, true, {}), args);
    }

    // The names in a folder, as bytes (QDir leaves out names that are not UTF-8).
    static QList<QByteArray> namesIn(const QString& folder)
    {
        // Reads the folder with opendir and readdir and skips the . and .. entries. A folder that
        // cannot be opened gives an empty list.
        QList<QByteArray> names;
        if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
            while (const dirent* entry = ::readdir(dir))
                if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                    names << QByteArray(entry->d_name);
            ::closedir(dir);
        }
        // Sorted, so a comparison does not depend on the order readdir returns the names in.
        std::sort(names.begin(), names.end());
        return names;
    }

    // What is at the path, links not followed.
    static QString typeOf(const QString& path)
    {
        // lstat reports a link itself, so a link to /dev/zero reads as "link", not as a device.
        // The returned strings match the type columns of the data rows exactly; for example, a
        // 10-byte file gives "file of 10 bytes".
        struct stat info { };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return QStringLiteral("nothing");
        if (S_ISLNK(info.st_mode))
            return QStringLiteral("link");
        if (S_ISDIR(info.st_mode))
            return QStringLiteral("folder");
        if (S_ISFIFO(info.st_mode))
            return QStringLiteral("pipe");
        if (S_ISCHR(info.st_mode))
            return QStringLiteral("device %1,%2").arg(major(info.st_rdev)).arg(minor(info.st_rdev));
        return QStringLiteral("file of %1 bytes").arg(info.st_size);
    }

    // Makes what the row asks for at the path; false when this user cannot make it.
    static bool makeNonRegular(const QString& kind, const QString& path)
    {
        // Any other kind, such as "short" or "huge", returns false, so callers handle those kinds
        // before calling here. A device node also gives false when this user may not call mknod.
        if (kind == QLatin1String("pipe"))
            return makeFifo(path, 0644);
        if (kind == QLatin1String("folder"))
            return QDir().mkdir(path);
        if (kind == QLatin1String("null device")) // the numbers of /dev/null
            return makeDeviceNode(path, nullDeviceNumbers(), 0644);
        if (kind == QLatin1String("zero device")) // the numbers of /dev/zero: never ends
            return makeDeviceNode(path, zeroDeviceNumbers(), 0644);
        return false;
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // The name is relative to the scratch home, and its folder must already exist. WriteOnly
        // truncates an existing file. A failed or short write ends the whole test program through
        // qFatal rather than failing one test. The absolute path is returned for passing to the
        // tool.
        const QString path = m_home.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // The settings file the program and the tool share.
    QString settingsPath() const { return m_home.filePath("config/Zeq/AT89C2051Programmer.ini"); }

    // Upper-case hex digits, as the tool shows addresses and bytes.
    static QString hex(int value, int digits)
    {
        // Pads with zeros to the given width and then upper-cases, so hex(0x7FF, 4) gives 07FF and
        // hex(0x5A, 2) gives 5A. A wider value is not cut.
        return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
    }

    // Byte i is (7i + 13·seed + i/256) mod 256. Because 7i alone repeats every 256 bytes, the i>>8
    // term makes each 256-byte block differ from the block before it. Example: seed 5 and i 300
    // give 2100 + 65 + 1 = 2166, and 2166 & 0xFF = 118, which is 0x76.
    static QByteArray pattern(int size, int seed)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
        return bytes;
    }

private slots:
    // Qt Test calls init before every test function. Each test therefore starts with no chip file,
    // so the next run sees a blank chip, with no settings file and with no switches. Files written
    // straight into m_home, such as image.bin, stay.
    void init()
    {
        QDir(m_home.filePath("cache")).removeRecursively();
        QDir(m_home.filePath("config")).removeRecursively();
        m_switches.clear();
    }

    // The file is 272 bytes, with the sample bytes at 0100..010F and zeros before them. Dump still
    // prints 256 lines of 16 bytes, so it covers 4096 bytes whatever the file's length.
    void dumpPrintsTheHexViewAndChecksum()
    {
        QByteArray bytes(0x110, '\0');
        // fromHex skips the space inside the string. The result is 16 bytes, exactly one dump
        // line.
        const QByteArray hello = QByteArray::fromHex("48656C6C6F2C20383035312100 1F80FF");
        bytes.replace(0x100, hello.size(), hello);
        const ToolResult r = run({ "dump", writeFile("hello.bin", bytes) });
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split('\n');
        // 256 dump lines, the digests of the file and of the default chip's image, the checksum
        // line, the final line end.
        QCOMPARE(lines.size(), 262);
        QVERIFY(lines[256].startsWith("File CRC-32 : "));
        QVERIFY(lines[259].startsWith("AT89C2051 image SHA-256 : "));
        // Dump ends its lines with LF alone, unlike the Intel HEX files the tool writes.
        QVERIFY(!r.out.contains('\r'));
        QCOMPARE(lines[16],
            QStringLiteral(
                "0100  48 65 6C 6C 6F 2C 20 38-30 35 31 21 00 1F 80 FF  Hello, 8051!...."));
        // The expected checksum is the plain sum of the file's bytes taken as unsigned values,
        // written as four upper-case hex digits. The zeros add nothing, so only the 16 bytes at
        // 0100 count.
        int sum = 0;
        for (char c : bytes)
            sum += static_cast<unsigned char>(c);
        QCOMPARE(lines[260],
            QStringLiteral("Check Sum : ")
                + QStringLiteral("%1").arg(sum, 4, 16, QLatin1Char('0')).toUpper());
    }

    // One row per chip, named after its entry in kChips. Only the first three entries are used.
    void programThenReadGivesTheImageBack_data()
    {
        QTest::addColumn<int>("chip");
        for (int i = 0; i < 3; ++i)
            QTest::newRow(kChips[i].name) << i;
    }
    // The image fills exactly flashSize bytes with a pattern seeded by the chip's index. It is
    // programmed first, and the same simulated chip is then read into a new file.
    void programThenReadGivesTheImageBack()
    {
        QFETCH(int, chip);
        const ChipInfo& info = kChips[chip];
        const QByteArray image = pattern(info.flashSize, chip);
        const QString chipArg = QString::fromLatin1(info.name);
        const QString file = writeFile("image.bin", image);
        ToolResult r = run({ "--port", "sim", "--chip", chipArg, "program", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Programming Success"), qPrintable(r.out + r.err));

        const QString back = m_home.filePath("back.bin");
        r = run({ "--port", "sim", "--chip", chipArg, "read", back });
        QCOMPARE(r.code, 0);
        QFile readBack(back);
        QVERIFY(readBack.open(QIODevice::ReadOnly));
        const QByteArray bytes = readBack.readAll();
        // read saves 4096 bytes for every chip, with the chip's flash first.
        QCOMPARE(bytes.size(), 4096);
        QCOMPARE(bytes.left(info.flashSize), image);
        // The summary names the chip's last address as ChipInfo holds it.
        QVERIFY2(r.out.contains(QStringLiteral("Stop Address : %1").arg(info.lastAddress)),
            qPrintable(r.out));

        // The tool's own read holds zeros past the chip: it goes back without a word.
        for (const char* command : { "verify", "program" }) {
            r = run({ "--port", "sim", "--chip", chipArg, command, back });
            QCOMPARE(r.code, 0);
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        }
    }

    // On the AT89C2051 a 2048-byte image fills the chip, so index 2047 is its last byte.
    void verifyFindsOneChangedByte()
    {
        QByteArray image = pattern(2048, 5);
        const QString file = writeFile("image.bin", image);
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C2051", "program", file }).code, 0);
        ToolResult r = run({ "--port", "sim", "--chip", "AT89C2051", "verify", file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("Verify Success"));

        // Flipping bit 0 of the last byte is the smallest possible change, at the edge of the
        // flash. Verify still has to see it and return status 1.
        image[2047] = static_cast<char>(image[2047] ^ 0x01);
        r = run(
            { "--port", "sim", "--chip", "AT89C2051", "verify", writeFile("changed.bin", image) });
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.contains("Verify Failed"));

        // Programmed, so no longer blank.
        QCOMPARE(run({ "--port", "sim", "blank-check" }).code, 1);
    }

    // A failed verify says, on standard output after its result line, how many bytes differ
    // and lists the first 16 of them (address, the file's byte, the chip's byte); status 1.
    void verifyReportListsTheDifferences_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QList<int>>("changed"); // addresses whose byte the file changes
        QTest::addColumn<QString>("resultLine");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("line"); // one listed difference: address, file, chip
        // The English template for one listed difference. The Chinese rows bring their own
        // templates, and zh_CN uses full-width punctuation.
        const QString english = QStringLiteral("%1: expected %2, read %3\n");
        // 0FFF is the last address of the AT89C4051's 4096 bytes, so the report reaches the chip's
        // end.
        QTest::newRow("three changed bytes")
            << "en" << QList<int> { 0x0123, 0x0456, 0x0FFF } << "Verify Failed"
            << "3 bytes differ, the first at 0123." << 3 << english;
        QTest::newRow("three changed bytes, in Chinese")
            << "zh" << QList<int> { 0x0123, 0x0456, 0x0FFF } << QStringLiteral("檢驗 失敗")
            << QStringLiteral("3 位元組不同, 第一個位於 0123。") << 3
            << QStringLiteral("%1: 應為 %2, 讀到 %3\n");
        // zh_TW and zh give the same texts, both Traditional Chinese.
        QTest::newRow("three changed bytes, in Traditional Chinese by its code")
            << "zh_TW" << QList<int> { 0x0123, 0x0456, 0x0FFF } << QStringLiteral("檢驗 失敗")
            << QStringLiteral("3 位元組不同, 第一個位於 0123。") << 3
            << QStringLiteral("%1: 應為 %2, 讀到 %3\n");
        QTest::newRow("three changed bytes, in Simplified Chinese")
            << "zh_CN" << QList<int> { 0x0123, 0x0456, 0x0FFF } << QStringLiteral("校验失败")
            << QStringLiteral("3 字节不同，第一个位于 0123。") << 3
            << QStringLiteral("%1：应为 %2，读到 %3\n");
        // A single difference takes the singular form and "at" instead of "the first at".
        QTest::newRow("one changed byte") << "en" << QList<int> { 0x0FFF } << "Verify Failed"
                                          << "1 byte differs, at 0FFF." << 1 << english;
        // Twenty addresses 16 bytes apart, from 0800 to 0930. The summary counts all 20, but the
        // listing stops after the first 16.
        QList<int> twenty;
        for (int k = 0; k < 20; ++k)
            twenty << 0x0800 + 0x10 * k;
        QTest::newRow("twenty changed bytes: the first 16")
            << "en" << twenty << "Verify Failed"
            << "20 bytes differ, the first at 0800." << 16 << english;
    }
    void verifyReportListsTheDifferences()
    {
        QFETCH(QString, lang);
        QFETCH(QList<int>, changed);
        QFETCH(QString, resultLine);
        QFETCH(QString, summary);
        QFETCH(int, listed);
        QFETCH(QString, line);
        // A full 4096-byte AT89C4051 image is programmed first, so every address the rows change
        // exists on the chip.
        const QByteArray chip = pattern(4096, 3);
        QCOMPARE(
            run({ "--port", "sim", "--chip", "AT89C4051", "program", writeFile("chip.bin", chip) })
                .code,
            0);
        QByteArray file = chip;
        // In the low byte ~c ^ 0x5A equals c ^ 0xA5, which is never c, so every changed address
        // really differs. For example, chip byte 12 becomes B7 in the file.
        for (int a : changed)
            file[a] = static_cast<char>(~chip[a] ^ 0x5A);
        const ToolResult r = run({ "--port", "sim", "--chip", "AT89C4051", "--lang", lang, "verify",
            writeFile("changed.bin", file) });
        QCOMPARE(r.code, 1);
        // The expected output is exact: the summary, then the listed differences in the order of
        // the changed list, then the result line.
        QString want = summary + '\n';
        // first(listed) takes all three addresses for the short rows and 16 of the 20 for the last
        // row.
        for (int a : changed.first(listed))
            want += QString(line).arg(hex(a, 4), hex(static_cast<unsigned char>(file[a]), 2),
                hex(static_cast<unsigned char>(chip[a]), 2));
        // The result last, with the port, the chip and the time.
        want += "sim  AT89C4051  " + resultLine + "  6.8 s\n";
        // Comparing the whole output as one string works only because the virtual time shown, 6.8
        // s, is the same on every run.
        QCOMPARE(r.out, want);
        // The failure and its differences go to standard output only.
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    // read FILE.hex (or .ihx) saves Intel HEX covering the chip: 16-byte records, the
    // end-of-file record, upper-case digits, CR LF; loaded back it is the chip's image, byte
    // for byte. --format overrides the name either way.
    void readToIntelHexAndBack_data()
    {
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format"); // empty: none given
        // true when the saved file is to be Intel HEX; false when it is to be the raw 4096 bytes.
        QTest::addColumn<bool>("hexWritten");
        // Each chip appears twice: once chosen by the .hex extension, and once by --format hex on
        // a .bin name.
        for (int i = 0; i < 3; ++i) {
            QTest::addRow("%s, .hex", kChips[i].name) << i << "back.hex"
                                                      << "" << true;
            QTest::addRow("%s, --format hex, .bin", kChips[i].name) << i << "back.bin"
                                                                    << "hex" << true;
        }
        // .ihx also means Intel HEX, and the extension is matched without regard to case, as
        // BACK.HEX shows.
        QTest::newRow(".ihx") << 0 << "back.ihx"
                              << "" << true;
        QTest::newRow(".HEX") << 1 << "BACK.HEX"
                              << "" << true;
        // --format bin wins over a .hex name. A .bin name without --format is saved raw.
        QTest::newRow("--format bin, .hex") << 2 << "back.hex"
                                            << "bin" << false;
        QTest::newRow("no format, .bin") << 2 << "back.bin"
                                         << "" << false;
    }
    void readToIntelHexAndBack()
    {
        QFETCH(int, chip);
        QFETCH(QString, name);
        QFETCH(QString, format);
        QFETCH(bool, hexWritten);
        const ChipInfo& info = kChips[chip];
        const QString chipArg = QString::fromLatin1(info.name);
        const QByteArray image = pattern(info.flashSize, chip + 20);
        QCOMPARE(
            run({ "--port", "sim", "--chip", chipArg, "program", writeFile("image.bin", image) })
                .code,
            0);
        // A folder of its own, so the entry check below sees only what read wrote and would catch
        // a temporary file left next to the target.
        QTemporaryDir here;
        const QString back = here.filePath(name);
        QStringList args { "--port", "sim", "--chip", chipArg };
        if (!format.isEmpty())
            args << "--format" << format;
        ToolResult r = run(args + QStringList { "read", back });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Read Success"), qPrintable(r.out + r.err));
        QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList { name });
        QFile file(back);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Raw: the image, then zeros up to 4096 bytes for chips with less flash.
        if (!hexWritten) {
            QCOMPARE(bytes, image + QByteArray(4096 - info.flashSize, '\0'));
            return;
        }

        // Splitting on LF leaves the CR at the end of each record, so records are compared with
        // their CR.
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), info.flashSize / 16 + 2); // the last line end leaves an empty part
        // Each expected record holds the byte count 10, the address in four digits, type 00, 16
        // data bytes, and a checksum that brings the record's bytes to 0 mod 256.
        for (int i = 0; i < info.flashSize / 16; ++i) {
            QByteArray record = ":10" + hex(i * 16, 4).toLatin1() + "00"
                + image.mid(i * 16, 16).toHex().toUpper();
            // The sum covers the count, both address bytes, the type and the data, all decoded
            // back from the record's hex digits.
            unsigned sum = 0;
            for (const char c : QByteArray::fromHex(record.mid(1)))
                sum += static_cast<unsigned char>(c);
            // The outer & 0xFF turns a low sum byte of 00 into checksum 00 rather than 100.
            // Example: a low sum byte of 0x34 gives 0x100 − 0x34 = 0xCC.
            record += hex(int((0x100 - (sum & 0xFF)) & 0xFF), 2).toLatin1() + '\r';
            QCOMPARE(lines[i], record);
        }
        // The end-of-file record comes straight after the last data record, so no other record
        // type appears anywhere in the file.
        QCOMPARE(lines[info.flashSize / 16], QByteArray(":00000001FF\r"));
        QVERIFY(lines.last().isEmpty());

        // Loaded back as the tool and the windows load a HEX file: the same image.
        ImageBuffer loaded {};
        // The loaded buffer must equal the image over the flash and hold zeros past it, and
        // loading must give no warning, such as one about damaged records.
        const Result<LoadedImage> result = loadImageFile(back, ImageKind::IntelHex, loaded);
        QVERIFY(result.ok());
        QCOMPARE(loadWarning(*result, back), QString());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(loaded.data()), info.flashSize), image);
        QVERIFY(std::all_of(
            loaded.begin() + info.flashSize, loaded.end(), [](std::uint8_t b) { return b == 0; }));
        // And the chip verifies against it, loaded by its name.
        if (!name.endsWith(QLatin1String(".bin"))) {
            // Not done for .bin names: --format is refused with verify (see exitStatuses), so
            // verify cannot be told that a .bin file holds HEX.
            r = run({ "--port", "sim", "--chip", chipArg, "verify", back });
            QCOMPARE(r.code, 0);
        }
    }

    // The chip name is given in lower case and still accepted. The verify that follows, in
    // Traditional Chinese, checks what auto left on the chip.
    void autoRunsTheWholeSequence()
    {
        const QString file = writeFile("image.bin", pattern(1024, 9));
        ToolResult r = run({ "--port", "sim", "--chip", "at89c1051", "auto", file });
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
        // dump only warns: status 0, with the warning on standard error.
        ToolResult r = run({ "dump", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains("1 damaged record") && r.err.contains("line 2"), qPrintable(r.err));

        // program refuses with status 2 and a single line that names the option that would accept
        // the file.
        r = run({ "--port", "sim", "--chip", "AT89C1051", "program", file });
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("--accept-damaged"), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);

        // With --accept-damaged the run succeeds but still warns about the damage.
        r = run({ "--port", "sim", "--chip", "AT89C1051", "--accept-damaged", "program", file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.contains("damaged"));
    }

    // code is the expected exit status: 0 for success, 2 for a refused command line or input, 3
    // for a port that cannot be used. error must appear in standard error.
    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("no command") << QStringList {} << 2 << "No command";
        QTest::newRow("unknown command") << QStringList { "burn" } << 2 << "burn";
        QTest::newRow("unknown option")
            << QStringList { "--fast", "erase" } << 2 << "Unknown option 'fast'; see --help.";
        QTest::newRow("option without its value") << QStringList { "erase", "--chip" } << 2
                                                  << "Missing value after '--chip'; see --help.";
        QTest::newRow("missing file")
            << QStringList { "dump", "/nonexistent/x.hex" } << 2 << "/nonexistent/x.hex";
        QTest::newRow("bad chip") << QStringList { "--chip", "AT89C9999", "--port", "sim", "erase" }
                                  << 2 << "AT89C9999";
        QTest::newRow("bad lock") << QStringList { "--port", "sim", "lock", "3" } << 2 << "lock";
        // Ports run from COM1 to COM18, so COM19 is unknown. COM03 is refused rather than read as
        // COM3.
        QTest::newRow("port beyond the list")
            << QStringList { "--port", "COM19", "erase" } << 2 << "Unknown port \"COM19\"";
        QTest::newRow("port with a leading zero")
            << QStringList { "--port", "COM03", "erase" } << 2 << "Unknown port \"COM03\"";
        QTest::newRow("unknown format")
            << QStringList { "--port", "sim", "--format", "srec", "read", "x.hex" } << 2 << "srec";
        QTest::newRow("format for another command") << QStringList { "--port", "sim", "--format",
            "hex", "verify", "x.hex" } << 2 << "--format";
        // /proc/version is a file, so no path below it can be created.
        QTest::newRow("unwritable read target")
            << QStringList { "--port", "sim", "read", "/proc/version/x.bin" } << 2 << "x.bin";
        // A device path that does not exist passes the argument checks and fails when the port is
        // opened, so the status is 3, not 2.
        QTest::newRow("missing port")
            << QStringList { "--port", "/dev/at89-none", "identify" } << 3 << "/dev/at89-none";
        // Options that change what is programmed or checked, where nothing is: refused, both
        // named, rather than ignored.
        QTest::newRow("--truncate-to-chip with read")
            << QStringList { "--port", "sim", "--truncate-to-chip", "read", "x.bin" } << 2
            << "--truncate-to-chip does nothing with read, which programs and checks no image";
        QTest::newRow("--accept-damaged with identify") << QStringList { "--port", "sim",
            "--accept-damaged", "identify" } << 2 << "--accept-damaged does nothing with identify";
        QTest::newRow("--accept-damaged with erase") << QStringList { "--port", "sim",
            "--accept-damaged", "erase" } << 2 << "--accept-damaged does nothing with erase";
        QTest::newRow("--truncate-to-chip with blank-check")
            << QStringList { "--port", "sim", "--truncate-to-chip", "blank-check" } << 2
            << "--truncate-to-chip does nothing with blank-check";
        QTest::newRow("--truncate-to-chip with lock")
            << QStringList { "--port", "sim", "--truncate-to-chip", "lock", "all" } << 2
            << "--truncate-to-chip does nothing with lock";
        QTest::newRow("--serial-address with read")
            << QStringList { "--port", "sim", "--serial-address", "0", "read", "x.bin" } << 2
            << "--serial-address does nothing with read: serial numbers go into the chips being "
               "programmed";
        QTest::newRow("--serial-order with verify")
            << QStringList { "--port", "sim", "--serial-order", "big", "verify", "x.bin" } << 2
            << "--serial-order does nothing with verify";
        QTest::newRow("--serial-bytes with identify") << QStringList { "--port", "sim",
            "--serial-bytes", "2", "identify" } << 2 << "--serial-bytes does nothing with identify";
        // What scripts give every command stays accepted.
        QTest::newRow("identify with --quiet, --lang and --chip") << QStringList { "--port", "sim",
            "--quiet", "--lang", "en", "--chip", "AT89C2051", "identify" }
                                                                  << 0 << "";
        QTest::newRow("help") << QStringList { "--help" } << 0 << "";
        QTest::newRow("-P and -p")
            << QStringList { "-P", "sim", "-p", "AT89C1051", "erase" } << 0 << "";
        QTest::newRow("-p, a chip not known")
            << QStringList { "-P", "sim", "-p", "AT89C9999", "erase" } << 2 << "AT89C9999";
        QTest::newRow("-P, a port that does not open")
            << QStringList { "-P", "/dev/at89-none", "identify" } << 3 << "/dev/at89-none";
        QTest::newRow("trace that cannot be written")
            << QStringList { "--port", "sim", "--trace", "/nonexistent/at89.trace", "identify" }
            << 2
            << "Cannot write the trace \"/nonexistent/at89.trace\": No such file or directory.";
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
        const ToolResult r = run(args);
        // contains("") is always true, so the rows with an empty error check only the status and
        // the amount of standard error.
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        if (code != 0)
            QCOMPARE(r.err.count('\n'), 1); // one clear line
        else
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err)); // no progress bar into a pipe
    }

    // --lang picks the language of the messages and of --help, in either form of the option;
    // an unknown one is refused in English. The results for scripts stay English (JSON).
    void langPicksTheLanguage_data()
    {
        // out is a text that standard output must contain. err, when not empty, is the whole
        // expected standard error.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help, en") << QStringList { "--lang", "en", "--help" } << 0
                                  << "Drives the AT89C1051/2051/4051 serial programmer from the "
                                     "command line."
                                  << "";
        QTest::newRow("help, zh_CN")
            << QStringList { "--lang", "zh_CN", "--help" } << 0
            << QStringLiteral("从命令行操作 AT89C1051/2051/4051 串口编程器。") << "";
        // The VALUE form of --lang works too, even after --help: the language is picked before the
        // help is printed.
        QTest::newRow("help, --lang=zh_CN after it")
            << QStringList { "--help", "--lang=zh_CN" } << 0
            << QStringLiteral("信息语言：en (英文，默认)") << "";
        QTest::newRow("help, zh_TW")
            << QStringList { "--lang", "zh_TW", "--help" } << 0
            << QStringLiteral("以命令列操作 AT89C1051/2051/4051 序列埠燒錄器。") << "";
        // zh gives the Traditional Chinese help, which starts the same way as the zh_TW row.
        QTest::newRow("help, zh") << QStringList { "--lang", "zh", "--help" } << 0
                                  << QStringLiteral("以命令列操作") << "";
        // The usage line names the tool, not the path it was started by.
        QTest::newRow("help, usage")
            << QStringList { "--help" } << 0 << "Usage: at89c2051-cli [options] COMMAND [ARGS]\n"
            << "";
        QTest::newRow("help, every status")
            << QStringList { "--help" } << 0
            << "3 a port that cannot\nbe opened, a programmer that does not answer or a line that "
               "stopped working"
            << "";
        QTest::newRow("help, short options")
            << QStringList { "--help" } << 0 << "  -P, --port <NAME>"
            << "";
        QTest::newRow("help, -p") << QStringList { "--help" } << 0 << "  -p, --chip <CHIP>"
                                  << "";
        // The short options give the same result line: port, chip and result, separated by two
        // spaces.
        QTest::newRow("result with -P and -p")
            << QStringList { "-P", "sim", "-p", "AT89C1051", "erase" } << 0
            << "sim  AT89C1051  Erase Success"
            << "";
        // Without --chip the chip is the AT89C2051.
        QTest::newRow("result, zh_CN")
            << QStringList { "--lang", "zh_CN", "--port", "sim", "erase" } << 0
            << QStringLiteral("sim  AT89C2051  擦除完毕") << "";
        QTest::newRow("refusal, zh_CN")
            << QStringList { "--lang", "zh_CN", "--port", "sim", "--chip", "AT89C9999", "erase" }
            << 2 << ""
            << QStringLiteral(
                   "at89c2051-cli: 未知的芯片 \"AT89C9999\"：请使用 AT89C1051、AT89C2051 或 "
                   "AT89C4051。\n");
        QTest::newRow("fixed words, zh_CN")
            << QStringList { "--lang", "zh_CN", "--port", "sim", "identify" } << 0
            << QStringLiteral("在 sim 上找到编程器\nsim  AT89C2051  找到编程器") << "";
        // Under --json the result text stays English whatever --lang says.
        QTest::newRow("fixed words in json stay English, zh_CN")
            << QStringList { "--lang", "zh_CN", "--json", "--port", "sim", "identify" } << 0
            << "\"result\": \"Programmer present\""
            << "";
        QTest::newRow("json result stays English, zh_CN")
            << QStringList { "--lang", "zh_CN", "--json", "--port", "sim", "erase" } << 0
            << "\"result\": \"Erase Success\""
            << "";
        QTest::newRow("unknown language")
            << QStringList { "--lang", "fr", "--port", "sim", "erase" } << 2 << ""
            << "at89c2051-cli: Unknown language \"fr\": use en, zh_TW (or zh) or zh_CN.\n";
        // zh_HK is refused even though zh_TW and zh are taken: only the exact codes count.
        QTest::newRow("only the codes, not a near one")
            << QStringList { "--lang", "zh_HK", "--port", "sim", "erase" } << 2 << ""
            << "at89c2051-cli: Unknown language \"zh_HK\": use en, zh_TW (or zh) or zh_CN.\n";
    }
    void langPicksTheLanguage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const ToolResult r = run(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.out.contains(out), qPrintable(r.out));
        if (err.isEmpty())
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        else
            QCOMPARE(r.err, err);
    }

    // Output that cannot be written (a full disk, a pipe whose reader has gone) is an error with
    // status 2 and a line on standard error, never a success nor a silent end by SIGPIPE.
    void failedOutputIsAnError_data()
    {
        // Each command runs once with standard output on /dev/full, where every write fails with
        // no space left, and once on a pipe whose read end is already closed.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("closedPipe"); // else /dev/full
        const QString file = writeFile("out.bin", pattern(300, 2));
        const QList<QPair<const char*, QStringList>> commands {
            { "dump", { "dump", file } },
            { "identify", { "--port", "sim", "identify" } },
            { "erase", { "--port", "sim", "erase" } },
            { "erase, two ports", { "--port", "sim", "--port", "sim", "erase" } },
            { "dump, json", { "--json", "dump", file } },
            { "erase, json", { "--port", "sim", "--json", "erase" } },
            { "erase, two ports, json", { "--port", "sim", "--port", "sim", "--json", "erase" } },
            { "version", { "--version" } },
            { "help", { "--help" } },
        };
        // Nine commands, two rows each.
        for (const auto& [name, args] : commands) {
            QTest::addRow("%s > /dev/full", name) << args << false;
            QTest::addRow("%s | closed pipe", name) << args << true;
        }
    }
    void failedOutputIsAnError()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, closedPipe);
        // /dev/full is a Linux device, so its rows are skipped where it is missing.
        if (!closedPipe && !QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        QProcess process;
        process.setProcessEnvironment(toolEnvironment(m_home, true, {}));
        // pipe() fills [0] with the read end and [1] with the write end.
        int pipeEnds[2] = { -1, -1 };
        if (closedPipe) {
            QVERIFY(::pipe(pipeEnds) == 0);
            ::close(pipeEnds[0]); // nobody reads
            // SIGPIPE as a shell leaves it, so the tool itself must keep it from ending the run.
            const int writeEnd = pipeEnds[1];
            // The lambda runs in the child after fork and before exec, so these calls change only
            // the tool's process. dup2 makes the closed pipe's write end its standard output.
            process.setChildProcessModifier([writeEnd] {
                std::signal(SIGPIPE, SIG_DFL);
                ::dup2(writeEnd, STDOUT_FILENO);
            });
        } else
            process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(AT89_CLI_PATH), args);
        // 60 seconds is only a ceiling; these runs use virtual time.
        const bool finished = process.waitForFinished(60000);
        // The parent closes its copy of the write end only after the tool has finished, and does
        // so before any check can end the test.
        if (closedPipe)
            ::close(pipeEnds[1]);
        QVERIFY(finished);
        // NormalExit means the tool returned a status. Had it been ended by SIGPIPE, it would show
        // as a crash exit instead.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(err.contains(closedPipe ? "Cannot write to standard output: Broken pipe"
                                         : "Cannot write to standard output: No space left"),
            qPrintable(err));
        // A single line on standard error, naming the system's reason.
        QCOMPARE(err.count('\n'), 1);
    }

    void storedSettings_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("errors"); // a text of each line on standard error

        const QStringList identify { "identify" };
        // Port keys are matched without regard to case. With no stored index, the port is COM1.
        QTest::newRow("port key in lower case")
            << QByteArray("[Ports]\ncom1=sim\n") << identify << 0 << QStringList {};
        // When both spellings are present the upper-case COM1 is used; the lower-case one leads to
        // a missing device, which would give status 3.
        QTest::newRow("upper-case key wins")
            << QByteArray("[Ports]\nCOM1=sim\ncom1=/dev/at89-none\n") << identify << 0
            << QStringList {};
        // The name given to --port is matched without regard to case too, against a key written in
        // mixed case.
        QTest::newRow("port named in lower case")
            << QByteArray("[Ports]\nCom4=sim\n") << QStringList { "--port", "com4", "identify" }
            << 0 << QStringList {};
        // Each key outside COM1..COM18 draws one warning line and the run goes on with status 0.
        // The expected texts are checked in order, line against line.
        QTest::newRow("keys that name no port")
            << QByteArray("[Ports]\nCOM1=sim\nCOM19=sim\nttyUSB0=/dev/ttyUSB0\n") << identify << 0
            << QStringList { "The [Ports] entry \"COM19\" in \"" + settingsPath()
                       + "\" names no port COM1..COM18; it is ignored.",
                   "\"ttyUSB0\"" };
        // With --port sim the map's bad key draws no warning.
        QTest::newRow("map not used")
            << QByteArray("[Ports]\nCOM19=sim\n") << QStringList { "--port", "sim", "identify" }
            << 0 << QStringList {};
        // ComPortIndex counts from 0: 17 is COM18, the last port, and 18 is past the list.
        QTest::newRow("stored port 18 of 18") << QByteArray("[General]\nComPortIndex=17\n"
                                                            "[Ports]\nCOM18=sim\n")
                                              << identify << 0 << QStringList {};
        QTest::newRow("stored port beyond the list")
            << QByteArray("[General]\nComPortIndex=18\n") << identify << 2
            << QStringList { "No port is selected" };
        // The extremes of a 32-bit int are refused in the same way, with status 2.
        QTest::newRow("stored port largest")
            << QByteArray("[General]\nComPortIndex=2147483647\n") << identify << 2
            << QStringList { "No port is selected" };
        QTest::newRow("stored port smallest")
            << QByteArray("[General]\nComPortIndex=-2147483648\n") << identify << 2
            << QStringList { "No port is selected" };
        // Device, the stored chip index, is checked the same way. --port sim keeps the port out of
        // the question.
        QTest::newRow("stored chip largest") << QByteArray("[General]\nDevice=2147483647\n")
                                             << QStringList { "--port", "sim", "identify" } << 2
                                             << QStringList { "No chip is selected" };
        QTest::newRow("stored chip smallest") << QByteArray("[General]\nDevice=-2147483648\n")
                                              << QStringList { "--port", "sim", "identify" } << 2
                                              << QStringList { "No chip is selected" };
    }
    void storedSettings()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QStringList, errors);
        // init removed the config folder, so it is made again before the file is written.
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        const ToolResult r = run(args);
        QCOMPARE(r.code, code);
        // Empty parts are skipped, so the final line end does not count as a line.
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), errors.size());
        for (int i = 0; i < errors.size(); ++i)
            QVERIFY2(lines[i].contains(errors[i]), qPrintable(r.err));
    }

    void settingsFileThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "is not a regular file";
        QTest::newRow("folder") << "folder"
                                << "is not a regular file";
        // The link leads to an endless device.
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "is not a regular file";
        QTest::newRow("larger than 1 MB") << "large"
                                          << "is larger than 1048576 bytes";
    }
    void settingsFileThatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = settingsPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Each kind takes the settings file's place. A FIFO would block a reader, a folder cannot
        // be read as a file, the link leads to /dev/zero, and "large" is the 28-byte header plus
        // 1048576 line ends, 1048604 bytes in all.
        if (kind == "fifo")
            QVERIFY(makeFifo(path));
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else
            writeFile("config/Zeq/AT89C2051Programmer.ini",
                "[Ports]\nCOM1=/dev/at89-none\n" + QByteArray(1024 * 1024, '\n'));

        // Not read: the tool neither blocks nor fills its memory; it says so and goes on.
        const ToolResult r = run({ "--port", "sim", "identify" });
        // --port sim means the run does not depend on the settings. It ends with status 0 and
        // exactly this one warning line.
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err,
            "at89c2051-cli: The settings file \"" + path + "\" " + reason
                + ": it is neither read nor replaced.\n");
        QVERIFY(r.out.contains("Programmer present"));
    }

    // Each --no-... switch leaves one step out of auto; with all four given, only the programming
    // step is left to run.
    void autoSwitchesLeaveStepsOut()
    {
        const QString file = writeFile("image.bin", pattern(1024, 3));
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C1051", "program", file }).code, 0);
        // Programmed, not erased: the blank check stops the sequence.
        ToolResult r = run({ "--port", "sim", "--chip", "AT89C1051", "--no-erase", "auto", file });
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains("Check Blank failed"), qPrintable(r.out));
        // With erase, blank check, verify and lock all left out, programming the same image over
        // itself succeeds.
        r = run({ "--port", "sim", "--chip", "AT89C1051", "--no-erase", "--no-blank-check",
            "--no-verify", "--no-lock", "auto", file });
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("Auto Programming Success"));
        // No lock bits were written: the chip can still be erased and programmed.
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C1051", "auto", file }).code, 0);
    }

    // Standard error goes to the slave side of a pseudo-terminal, so the tool sees a terminal
    // there while standard output stays a pipe. What it drew is read from the master side after it
    // ends.
    void progressBarOnlyOnATerminal()
    {
        int master = -1;
        int slave = -1;
        char name[256];
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        QProcess process;
        process.setProcessEnvironment(toolEnvironment(m_home, true, {}));
        process.setStandardErrorFile(QString::fromLatin1(name));
        process.start(QStringLiteral(AT89_CLI_PATH), { "--port", "sim", "erase" });
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // A single read of at most 64 KiB takes whatever the terminal buffered during the run.
        QByteArray drawn(65536, '\0');
        const ssize_t got = ::read(master, drawn.data(), drawn.size());
        ::close(slave);
        ::close(master);
        QVERIFY(got > 0);
        drawn.truncate(int(got));
        // The bar is drawn with # marks and reaches 100%.
        QVERIFY2(drawn.contains("[####") && drawn.contains("100%"), drawn.constData());
    }

    void ctrlCStopsTheRunBetweenPackets()
    {
        const QByteArray image = pattern(1024, 11);
        const QString file = writeFile("image.bin", image);
        QProcess process;
        process.setProcessEnvironment(toolEnvironment(m_home, false, {}));
        // Real time: the run takes 8.6 s; stop it a second or so into its packets.
        process.start(QStringLiteral(AT89_CLI_PATH),
            { "--port", "sim", "--chip", "AT89C1051", "program", file });
        QVERIFY(process.waitForStarted());
        // Two seconds into the 8.6-second run. Which packet it has reached does not matter to the
        // checks below.
        QTest::qWait(2000);
        // SignalRunningProcess returns an empty string when it sent the signal, and the reason
        // when it did not.
        const QString notSent = SignalRunningProcess(process, SIGINT);
        QVERIFY2(notSent.isEmpty(), qPrintable(notSent));
        QVERIFY(process.waitForFinished(10000));
        // 130 is 128 plus 2, SIGINT's number, as a shell reports a run ended by Ctrl-C.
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
        // The first 16 bytes were written. The last 16 of the 1024-byte chip, from 1008 (03F0),
        // still read FF as erased, so the run stopped before its last packet.
        QCOMPARE(bytes.left(16), image.left(16));
        QCOMPARE(bytes.mid(1008, 16), QByteArray(16, '\xFF'));
    }

    // A stop signal while the tool starts, before it has done anything, is told like any other:
    // 128 + the signal, the error event under --json, and nothing done. The signal is sent while
    // blocked, before the tool is started, and waits until the tool unblocks it: it arrives at
    // the tool's first moments, the same on every run.
    void stopWhileStartingIsReported_data()
    {
        QTest::addColumn<QList<int>>("stops");
        QTest::addColumn<bool>("json");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString before = QStringLiteral(" before the command began; nothing was done.");
        // SIGTERM is 15, giving 143. SIGINT is 2, giving 130, and SIGHUP is 1, giving 129.
        QTest::newRow("SIGTERM") << QList<int> { SIGTERM } << false << 143
                                 << "Interrupted by SIGTERM" + before;
        QTest::newRow("SIGTERM, json")
            << QList<int> { SIGTERM } << true << 143 << "Interrupted by SIGTERM" + before;
        // Ctrl-C is reported as plain "Interrupted", without a signal name.
        QTest::newRow("Ctrl-C, json")
            << QList<int> { SIGINT } << true << 130 << "Interrupted" + before;
        QTest::newRow("SIGHUP, json")
            << QList<int> { SIGHUP } << true << 129 << "Interrupted by SIGHUP" + before;
    }
    void stopWhileStartingIsReported()
    {
        QFETCH(QList<int>, stops);
        QFETCH(bool, json);
        QFETCH(int, status);
        QFETCH(QString, error);
        QProcess process;
        process.setProcessEnvironment(toolEnvironment(m_home, true, {}));
        // Sent before the tool is even loaded: blocked, the signal waits across exec.
        process.setChildProcessModifier([stops] {
            // In the child before exec, the three stop signals are blocked and then raised. They
            // stay pending, and both the mask and the pending set survive exec, so each signal is
            // delivered only when the tool unblocks it.
            sigset_t blocked;
            sigemptyset(&blocked);
            for (const int signal : { SIGINT, SIGTERM, SIGHUP })
                sigaddset(&blocked, signal);
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            for (const int signal : stops)
                std::raise(signal);
        });
        // An erase on an AT89C1051, which would create the chip file if it got that far.
        QStringList args { "--port", "sim", "--chip", "AT89C1051", "erase" };
        if (json)
            args.prepend("--json");
        process.start(QStringLiteral(AT89_CLI_PATH), args);
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        QCOMPARE(
            QString::fromUtf8(process.readAllStandardError()), "at89c2051-cli: " + error + '\n');
        const QByteArray out = process.readAllStandardOutput();
        if (json) {
            // Under --json, standard output holds only the error event; trimmed removes the line
            // end.
            const QJsonObject event = QJsonDocument::fromJson(out.trimmed()).object();
            QCOMPARE(event.value("event").toString(), QString("error"));
            QCOMPARE(event.value("exit_status").toInt(), status);
            QCOMPARE(event.value("message").toString(), error);
        } else
            QCOMPARE(out, QByteArray());
        // No chip file, so the simulator was never reached.
        QVERIFY(!QFile::exists(m_home.filePath("cache/Zeq/simulated-chip.bin")));
    }

    // Without a home and without XDG folders there is no place for the simulated chip: a command
    // that needs it stops and says what to set, rather than writing at the root of the file
    // system; the others run.
    void noHomeNoWritingAtTheRoot_data()
    {
        QTest::addColumn<QString>("home"); // "-": unset
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString noPlace = QStringLiteral(
            "at89c2051-cli: The simulated programmer keeps its chip in the user's cache folder, "
            "and there is none: set HOME or XDG_CACHE_HOME.\n");
        // QString() is the empty value, meaning HOME is set but empty; "-" means HOME is unset.
        for (const QString& home : { QStringLiteral("-"), QString() }) {
            const QByteArray how = home.isEmpty() ? "empty" : "unset";
            QTest::addRow("HOME %s, identify on sim", how.constData())
                << home << QStringList { "--port", "sim", "identify" } << 2 << noPlace;
            // sim:2, a second simulated box, needs the cache folder too.
            QTest::addRow("HOME %s, erase on sim:2", how.constData())
                << home << QStringList { "--port", "sim:2", "erase" } << 2 << noPlace;
            // dump and ports need no cache folder and run as usual in both cases.
            QTest::addRow("HOME %s, dump", how.constData())
                << home << QStringList { "dump", "@image.bin" } << 0 << "";
            QTest::addRow("HOME %s, ports", how.constData())
                << home << QStringList { "ports" } << 0 << "";
        }
    }
    void noHomeNoWritingAtTheRoot()
    {
        QFETCH(QString, home);
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, error);
        const QString image = writeFile("image.bin", pattern(64, 1));
        // The placeholder becomes the path of the image written into the scratch home.
        args.replaceInStrings("@image.bin", image);
        // Both XDG folders are removed, so HOME is the only way the tool could find a cache
        // folder.
        QProcessEnvironment env = toolEnvironment(m_home, true, {});
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_CONFIG_HOME");
        if (home == "-")
            env.remove("HOME");
        else
            env.insert("HOME", home);
        // Records whether the root cache folder existed before the run, so the check still holds
        // on a machine where it already does.
        const bool rootCacheBefore = QFileInfo::exists("/.cache/Zeq");
        const ToolResult r = runTool(env, args);
        QCOMPARE(r.code, status);
        QCOMPARE(r.err, error);
        QCOMPARE(QFileInfo::exists("/.cache/Zeq"), rootCacheBefore);
    }

    // A process that has exited is never signalled: its id is 0 by then, and kill(0, ...) would
    // reach this test's whole process group. SIGWINCH, which nobody minds, shows whether it went.
    void signalsOnlyReachARunningProcess()
    {
        // Static, so the lambda with no captures, which converts to a plain handler, can reach it.
        // volatile sig_atomic_t makes the write from the handler well defined.
        static volatile std::sig_atomic_t received = 0;
        received = 0;
        // std::signal returns the previous handler, which is restored after the two calls.
        auto previous = std::signal(SIGWINCH, [](int) { received = 1; });
        QProcess neverStarted;
        QProcess exited;
        // --version exits at once, so the process has finished with status 0 before it is
        // signalled.
        exited.start(QStringLiteral(AT89_CLI_PATH), { "--version" });
        QVERIFY(exited.waitForFinished(30000));
        const QString first = SignalRunningProcess(neverStarted, SIGWINCH);
        const QString second = SignalRunningProcess(exited, SIGWINCH);
        std::signal(SIGWINCH, previous);
        QVERIFY2(first.contains("not running"), qPrintable(first));
        QVERIFY2(
            second.contains("not running") && second.contains("exit status 0"), qPrintable(second));
        // received stays 0 only if neither call sent SIGWINCH anywhere in this process's group.
        QCOMPARE(int(received), 0);
    }

    // The line drops (the adapter pulled out) at byte n of the run's traffic, both ways,
    // counted from its start (the identification's 32 bytes come first): status 3, one line
    // naming the port, its device and the reason, no success text, no file written.
    void lostLineFailsEveryCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("dropAfter");
        QTest::addColumn<QString>("message");
        // Traffic is counted in both directions from the start of the run: 32 bytes for an
        // identification and 17 for a frame.
        const int identify = 32;
        const int frame = 17;
        const QString english = QStringLiteral(
            "The programmer's port COM3 (sim) stopped working: Input/output error. Check the "
            "cable; the next command opens the port again.");
        QTest::newRow("identify") << QStringList { "identify" } << 10 << english;
        QTest::newRow("erase") << QStringList { "erase" } << identify + 5 << english;
        QTest::newRow("blank-check") << QStringList { "blank-check" } << identify + 10 << english;
        // After two 32-byte stretches and five 17-byte frames, 3 bytes into the sixth frame: 32 +
        // 32 + 85 + 3 = 152.
        QTest::newRow("program, packet 6") << QStringList { "program", "image.bin" }
                                           << identify + identify + 5 * frame + 3 << english;
        // 100 bytes into what follows the two identifications and one frame.
        QTest::newRow("read, the read-back")
            << QStringList { "read", "back.bin" } << identify + identify + frame + 100 << english;
        QTest::newRow("verify, the read-back") << QStringList { "verify", "image.bin" }
                                               << identify + identify + frame + 100 << english;
        QTest::newRow("lock all, the second bit")
            << QStringList { "lock", "all" } << identify + frame + 4 << english;
        // 32 + 34 + 1 + 32 + 1088 + 32 + 17 + 50 = 1286. This passes the 64 programming frames and
        // lands in the verify that follows them.
        QTest::newRow("auto, the verify")
            << QStringList { "auto", "image.bin" }
            << identify + 2 * frame + 1 + identify + 64 * frame + identify + frame + 50 << english;
        QTest::newRow("erase, in Chinese")
            << QStringList { "--lang", "zh", "erase" } << identify + 5
            << QStringLiteral("燒錄器的通訊埠 COM3 (sim) 停止運作: Input/output error。"
                              "請檢查連接線; 下一個指令會重新開啟通訊埠。");
    }
    void lostLineFailsEveryCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(int, dropAfter);
        QFETCH(QString, message);
        // COM3 maps to sim, so the message shows both the port's name and its device, "COM3
        // (sim)".
        QDir().mkpath(m_home.filePath("config/Zeq"));
        writeFile("config/Zeq/AT89C2051Programmer.ini", "[Ports]\nCOM3=sim\n");
        // Names ending in .bin become paths in the scratch home. back.bin is removed first, so its
        // absence afterwards shows that nothing was written.
        writeFile("image.bin", pattern(1024, 4));
        QFile::remove(m_home.filePath("back.bin"));
        for (QString& arg : args) {
            if (arg.endsWith(".bin"))
                arg = m_home.filePath(arg);
        }
        // The simulator cuts the line after dropAfter bytes, counted in both directions.
        m_switches.insert("AT89_SIMULATE_DROP_LINE_AFTER", QString::number(dropAfter));
        const ToolResult r = run(QStringList { "--port", "COM3", "--chip", "AT89C1051" } + args);
        QCOMPARE(r.code, 3);
        QCOMPARE(r.err, QStringLiteral("at89c2051-cli: ") + message + '\n');
        // The success words in English and in both Chinese forms; none of them may appear.
        for (const char* success : { "Success", "成功", "完畢" })
            QVERIFY2(!r.out.contains(QString::fromUtf8(success)), qPrintable(r.out));
        QVERIFY(!QFile::exists(m_home.filePath("back.bin")));
    }

    // A read-back cut short is no read and no verify: status 1, how many bytes came, no file;
    // a verify then reports the bytes that never came as differences.
    void shortReadBackFails_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The file holds zeros past the bytes that come back.
        const auto missing = [](int from) {
            QString lines;
            for (int a = from; a < from + 16; ++a)
                lines += QStringLiteral("\n%1: expected 00, read --").arg(hex(a, 4));
            return lines;
        };
        // read with only part of the chip back gives no file and status 1, with the count both in
        // the result line and on standard error.
        QTest::newRow("read, 100 bytes") << "read" << 100 << ""
                                         << "Read 100 of 2048 bytes";
        QTest::newRow("read, no byte") << "read" << 0 << ""
                                       << "No byte of the chip's 2048 bytes arrived";
        // The file is 100 FF bytes followed by zeros, and the erased chip reads FF. So 2048 − 100
        // = 1948 addresses differ, the first at 0064, which is 100.
        QTest::newRow("verify, 100 bytes") << "verify" << 100
                                           << "Verify Failed: 100 of 2048 bytes came back\n"
                                              "1948 bytes differ, the first at 0064."
                + missing(100) << "";
        QTest::newRow("verify, no byte") << "verify" << 0
                                         << "Verify Failed: 0 of 2048 bytes came back\n"
                                            "2048 bytes differ, the first at 0000."
                + missing(0) << "";
        // The byte that did not come back is 00, as the zeros the read-back starts from.
        QTest::newRow("verify, one byte short") << "verify" << 2047
                                                << "Verify Failed: 2047 of 2048 bytes came back\n"
                                                   "1 byte differs, at 07FF.\n"
                                                   "07FF: expected 00, read --"
                                                << "";
        QTest::newRow("auto, its verify, 100 bytes")
            << "auto" << 100
            << "Verify Failed: 100 of 2048 bytes came back\n"
               "1948 bytes differ, the first at 0064."
                + missing(100)
            << "";
    }
    void shortReadBackFails()
    {
        QFETCH(QString, command);
        QFETCH(int, limit);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // The erased chip reads FF; the file holds just the bytes that come back, so the zeros
        // the read-back starts from would match the rest. With none, one 00 byte stands for them
        // (an empty file has nothing for the chip and is refused).
        const QString file
            = writeFile("image.bin", limit > 0 ? QByteArray(limit, '\xFF') : QByteArray(1, '\0'));
        const QString back = m_home.filePath("back.bin");
        QFile::remove(back);
        // The simulator sends back only limit bytes of the chip's read-back.
        m_switches.insert("AT89_SIMULATE_READ_BACK_LIMIT", QString::number(limit));
        // read saves to back.bin; verify and auto compare against the file.
        const ToolResult r = run(
            { "--port", "sim", "--chip", "AT89C2051", command, command == "read" ? back : file });
        QCOMPARE(r.code, 1);
        // The report's lines, then the result line: the failed read's reason, or the verify's
        // headline.
        QStringList want = out.isEmpty() ? QStringList() : out.split('\n');
        // For verify, the first line of out is the headline shown in the result line, and the
        // lines after it are the report printed before that line. For read, err is the headline
        // and there are no report lines.
        const QString headline = want.isEmpty() ? err : want.takeFirst();
        QStringList lines = r.out.split('\n');
        // The output ends with a line end, which leaves an empty last part. The part before it is
        // the result line, which ends with its time in seconds.
        QCOMPARE(lines.takeLast(), QString());
        const QString last = lines.takeLast();
        QVERIFY2(last.startsWith("sim  AT89C2051  " + headline + "  ") && last.endsWith(" s"),
            qPrintable(r.out));
        QCOMPARE(lines, want);
        QCOMPARE(r.err, err.isEmpty() ? QString() : QStringLiteral("at89c2051-cli: ") + err + '\n');
        QVERIFY(!QFile::exists(back));
    }

    void silentPortMeansNoAnswer()
    {
        // A serial port with nothing on the far side: a pseudo-terminal nobody answers.
        int master = -1;
        int slave = -1;
        char name[256];
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        // Real time: the tool waits for an answer that never comes and gives up with status 3.
        const ToolResult r = run({ "--port", QString::fromLatin1(name), "identify" }, false);
        ::close(slave);
        ::close(master);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains("Device No Response"), qPrintable(r.err));
    }

    void realTimeSimulatorIdentifies()
    {
        // The same identify as in the virtual-time runs, but with the simulator taking real time.
        // --quiet leaves standard error empty.
        const ToolResult r = run({ "--port", "sim", "--quiet", "identify" }, false);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("Programmer present"));
        QVERIFY(r.err.isEmpty());
    }

    // ---- Ports

    // Every port with where it leads, then the devices the system has; and every name shown
    // there is one --port takes.
    void portsListsThePortsAndTheDevices()
    {
        // A pseudo-terminal stands for an adapter, a link to it for its stable name.
        int master = -1;
        int slave = -1;
        char name[256];
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        // The guard closes both ends whenever the test returns, including after a failed check.
        const auto closeTerminal = qScopeGuard([&] {
            ::close(slave);
            ::close(master);
        });
        const QString node = QString::fromLatin1(name);
        // The link plays the part of a stable device name. It lives in the scratch home and points
        // at the terminal's node.
        const QString byId = m_home.filePath("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        QFile::remove(byId);
        QVERIFY(QFile::link(node, byId));
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
        // ComPortIndex=2 stores COM3, counting from 0. The lower-case com3 maps to the link, COM4
        // to the simulator, and COM19 is out of range and draws the one warning line.
        writeFile("config/Zeq/AT89C2051Programmer.ini",
            "[General]\nComPortIndex=2\n[Ports]\ncom3=" + byId.toUtf8()
                + "\nCOM4=sim\nCOM19=sim\n");

        const ToolResult r = run({ "ports" });
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err,
            "at89c2051-cli: The [Ports] entry \"COM19\" in \"" + settingsPath()
                + "\" names no port COM1..COM18; it is ignored.\n");
        const QStringList lines = r.out.split('\n');
        QVERIFY2(lines.size() > 20, qPrintable(r.out));
        // The first 18 lines are the ports in order, COM1 to COM18, each followed by where it
        // leads.
        for (int n = 1; n <= 18; ++n)
            QVERIFY2(lines[n - 1].startsWith(QStringLiteral("COM%1 ").arg(n)), qPrintable(r.out));
        // An unmapped COM1 shows /dev/ttyS0 as its default device.
        QCOMPARE(lines[0], QStringLiteral("COM1   /dev/ttyS0 (default)"));
        // Qt finds no pseudo-terminals among the serial devices.
        QCOMPARE(lines[2], "COM3   " + byId + " (mapped; no such device found)");
        QCOMPARE(lines[3], QStringLiteral("COM4   sim (simulated programmer)"));
        // A blank line separates the ports from the device list, whose heading depends on the
        // machine.
        QCOMPARE(lines[18], QString());
        QVERIFY2(lines[19] == QLatin1String("Serial devices found:")
                || lines[19] == QLatin1String("No serial devices found."),
            qPrintable(r.out));
        QVERIFY(r.out.endsWith('\n'));

        // The port names in any case, the stored name and the node open the adapter (nobody
        // answers on a terminal); sim is the simulated programmer.
        for (const QString& port : { QStringLiteral("COM3"), QStringLiteral("com3"), byId, node }) {
            // Real time. The terminal never answers, so status 3 with "Device No Response" shows
            // that each name opened the terminal.
            const ToolResult identify = run({ "--port", port, "identify" }, false);
            QCOMPARE(identify.code, 3);
            QVERIFY2(identify.err.contains("Device No Response"), qPrintable(identify.err));
        }
        for (const char* port : { "COM4", "sim" })
            QCOMPARE(run({ "--port", port, "identify" }).code, 0);

        // ports takes no argument, so status 2.
        QCOMPARE(run({ "ports", "COM3" }).code, 2);
    }

    // A [Ports] value that is not one device name: ports shows it as unreadable, and a run on
    // the port stops with status 3 and says why, rather than opening the default device. The
    // other ports of the run go on.
    void unreadablePortEntries_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a list") << QByteArray("sim, sim:2") << "a list of values";
        QTest::newRow("@Invalid()") << QByteArray("@Invalid()") << "@Invalid()";
        QTest::newRow("@ByteArray") << QByteArray("@ByteArray(sim)") << "bytes, @ByteArray(...)";
        // "sim:" plus 4093 digits is 4097 bytes, one over the limit.
        QTest::newRow("4097 bytes") << "sim:" + QByteArray(4093, '2') << "longer than 4096 bytes";
        // The NUL would cut the name to sim: the entry names no device.
        QTest::newRow("a NUL") << QByteArray("sim\\0:2") << "a name holding a NUL character";
    }
    void unreadablePortEntries()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, problem);
        // The lock files are listed before any run, and the guard lists them again when the test
        // returns, so no run may leave a lock file behind.
        const QStringList locks = QDir(QStringLiteral("/var/lock")).entryList(QDir::Files);
        auto locksStay = qScopeGuard(
            [&] { QCOMPARE(QDir(QStringLiteral("/var/lock")).entryList(QDir::Files), locks); });
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
        // COM3 is the stored port (index 2) and holds the value under test. COM4 leads to
        // simulated box 2.
        writeFile("config/Zeq/AT89C2051Programmer.ini",
            "[General]\nComPortIndex=2\n[Ports]\nCOM3=" + value + "\nCOM4=sim:2\n");
        const QString cannotOpen = "COM Port Cannot Open: the [Ports] entry COM3 in \""
            + settingsPath() + "\" does not read as one device name (" + problem
            + "); nothing was opened. Give it one device path, or pick one in the port map window.";

        const ToolResult listing = run({ "ports" });
        QCOMPARE(listing.code, 0);
        // ports shows COM3 with "-" for its device, followed by the reason.
        QCOMPARE(listing.out.split('\n').value(2),
            "COM3   - (unreadable: " + problem + ", not one device name)");
        QCOMPARE(listing.out.split('\n').value(3), QString("COM4   sim:2 (simulated programmer)"));

        // The port of the settings, COM3, and COM3 named.
        for (const QStringList& ports : { QStringList {}, QStringList { "--port", "COM3" } }) {
            // Once through the stored port and once with --port COM3; both stop before opening
            // anything.
            const ToolResult r = run(ports + QStringList { "--chip", "AT89C2051", "erase" });
            QCOMPARE(r.code, 3);
            QCOMPARE(r.err, "at89c2051-cli: " + cannotOpen + '\n');
            // The result line shows 0.0 s, since nothing was sent.
            QCOMPARE(r.out, QString("COM3  AT89C2051  COM Port Cannot Open  0.0 s\n"));
        }
        // No chip file, although the value mentions sim: the simulator was never reached.
        QVERIFY(!QFile::exists(m_home.filePath("cache/Zeq/simulated-chip.bin")));

        QFile::remove(m_home.filePath("run.csv"));
        // Two ports in one run. COM3 fails, COM4 still erases its own chip, and the failure makes
        // the run's status 3.
        const ToolResult both = run({ "--port", "COM3", "--port", "COM4", "--chip", "AT89C2051",
            "--log", m_home.filePath("run.csv"), "erase" });
        QCOMPARE(both.code, 3);
        // With more than one port, the error line starts with the failed port's name.
        QCOMPARE(both.err, "at89c2051-cli: COM3: " + cannotOpen + '\n');
        const QStringList out = both.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), 3);
        QVERIFY2(
            out[0].startsWith("COM3  AT89C2051  COM Port Cannot Open  "), qPrintable(both.out));
        QVERIFY2(
            out[1].startsWith("COM4  AT89C2051  Erase Success         "), qPrintable(both.out));
        // The summary counts passes and failures and names the failed ports.
        QCOMPARE(out[2], QString("1 passed, 1 failed: COM3"));
        QVERIFY(QFile::exists(m_home.filePath("cache/Zeq/simulated-chip-2.bin")));
        QFile logFile(m_home.filePath("run.csv"));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        QString why;
        // readCsv sets why when the log does not parse. A header plus one row per port makes 3
        // rows.
        const QList<QStringList> log = readCsv(logFile.readAll(), &why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(log.size(), 3);
        // Columns used: 2 is the port, 3 its device, 11 the result and 12 the exit status. COM3
        // has no device, so its cell is empty.
        for (const QStringList& line : log.mid(1)) {
            const bool com3 = line.value(2) == QLatin1String("COM3");
            QCOMPARE(line.value(3), com3 ? QString() : QString("sim:2")); // device
            QCOMPARE(
                line.value(11), com3 ? QString("COM Port Cannot Open") : QString("Erase Success"));
            QCOMPARE(line.value(12), com3 ? QString("3") : QString("0"));
        }

        // In JSON: the port that opens nothing has no device, and its own key.
        const ToolResult json = run({ "--port", "COM3", "--chip", "AT89C2051", "--json", "erase" });
        QCOMPARE(json.code, 3);
        const QList<QByteArray> lines = json.out.toUtf8().trimmed().split('\n');
        QCOMPARE(lines.size(), 4); // start, the identify step it failed in, result, summary
        const QJsonObject result = QJsonDocument::fromJson(lines[2]).object();
        QCOMPARE(result.value("event").toString(), QString("result"));
        // device is JSON null for the port that opened nothing.
        QVERIFY(result.value("device").isNull());
        QCOMPARE(result.value("result_key").toString(), QString("port-cannot-open"));
        QCOMPARE(result.value("errors").toArray().first().toString(), cannotOpen);
    }

    // An option that takes one value, given twice, is refused before anything is done: which
    // of the two was meant is not for the tool to guess.
    void repeatedOptionIsRefused_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("--log") << "--log"
                               << "a.csv"
                               << "b.csv";
        // The same value given twice is refused too: what counts is the number of times, not
        // whether the values agree.
        QTest::newRow("--log, one file twice") << "--log"
                                               << "a.csv"
                                               << "a.csv";
        QTest::newRow("--chip") << "--chip"
                                << "AT89C1051"
                                << "AT89C2051";
        QTest::newRow("--lang") << "--lang"
                                << "en"
                                << "zh";
        QTest::newRow("--format") << "--format"
                                  << "bin"
                                  << "hex";
        QTest::newRow("--serial-file") << "--serial-file"
                                       << "a.txt"
                                       << "b.txt";
        QTest::newRow("--serial-address") << "--serial-address"
                                          << "0"
                                          << "10";
        QTest::newRow("--serial-bytes") << "--serial-bytes"
                                        << "2"
                                        << "2";
        QTest::newRow("--serial-order") << "--serial-order"
                                        << "little"
                                        << "big";
        QTest::newRow("--serial-db") << "--serial-db"
                                     << "postgresql://a/p"
                                     << "postgresql://b/p";
        QTest::newRow("--serial-series") << "--serial-series"
                                         << "a"
                                         << "b";
        QTest::newRow("--serial-start") << "--serial-start"
                                        << "1"
                                        << "1";
        QTest::newRow("--log-db") << "--log-db"
                                  << "postgresql://a/p"
                                  << "postgresql://a/p";
        QTest::newRow("--station") << "--station"
                                   << "a"
                                   << "b";
        QTest::newRow("--trace") << "--trace"
                                 << "a.trace"
                                 << "b.trace";
        // -p followed by --chip counts as one option given twice.
        QTest::newRow("-p, then --chip") << "-p"
                                         << "AT89C1051"
                                         << "AT89C1051";
    }
    void repeatedOptionIsRefused()
    {
        QFETCH(QString, option);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // 1024 bytes of 5A, which fits even the smallest chip.
        const QString image = writeFile("image.bin", QByteArray(1024, '\x5A'));
        // a.csv is removed, so its absence later shows that --log opened nothing.
        QFile::remove(m_home.filePath("a.csv"));
        // Values of the file options become absolute paths in the scratch home.
        if (option == QLatin1String("--log") || option == QLatin1String("--serial-file")
            || option == QLatin1String("--trace")) {
            first = m_home.filePath(first);
            second = m_home.filePath(second);
        }
        // A short option and its long name are one option.
        const QString longName = option == QLatin1String("-p") ? QStringLiteral("--chip") : option;
        const QStringList args { "--port", "sim", option, first, longName, second, "program",
            image };
        const ToolResult r = run(args);
        QCOMPARE(r.code, 2);
        // The message names the long form even when the short one came first.
        QCOMPARE(r.err, "at89c2051-cli: " + longName + " was given 2 times; give it once.\n");
        QCOMPARE(r.out, QString());
        // No cache folder means the simulator was not started.
        QVERIFY(!QFile::exists(m_home.filePath("cache/Zeq")));
        QVERIFY(!QFile::exists(m_home.filePath("a.csv")));
        // Once is fine as far as this check goes.
        const ToolResult once = run({ "--port", "sim", option, first, "program", image });
        // Only the repetition message is checked; a single run may still fail for reasons of its
        // own.
        QVERIFY2(!once.err.contains("given"), qPrintable(once.err));
    }

    // What the shell's completion offers for the words typed so far (the last one being
    // completed).
    void completionOffers_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("offered");
        // sim and sim:1 to sim:16 all begin with "sim", so all 17 are offered.
        QTest::newRow("sim, every box")
            << QStringList { "--port", "sim" } << (QStringList { "sim" } + [] {
                   QStringList boxes;
                   for (int n = 1; n <= 16; ++n)
                       boxes << QStringLiteral("sim:%1").arg(n);
                   return boxes;
               }());
        // Matching is by prefix, so sim:1 also matches sim:10 to sim:16.
        QTest::newRow("sim:1") << QStringList { "-P", "sim:1" }
                               << QStringList { "sim:1", "sim:10", "sim:11", "sim:12", "sim:13",
                                      "sim:14", "sim:15", "sim:16" };
        QTest::newRow("sim:16, the last")
            << QStringList { "--port", "sim:16" } << QStringList { "sim:16" };
        // Boxes stop at 16, so sim:17 matches nothing.
        QTest::newRow("no sim:17") << QStringList { "--port", "sim:17" } << QStringList {};
        QTest::newRow("-p") << QStringList { "-p", "AT89C4" } << QStringList { "AT89C4051" };
        QTest::newRow("--trace") << QStringList { "--tra" } << QStringList { "--trace" };
        // An empty last word after the options offers every command, in this order.
        QTest::newRow("commands") << QStringList { "--port", "sim", "" }
                                  << QStringList { "dump", "ports", "identify", "erase",
                                         "blank-check", "program", "read", "verify", "lock", "auto",
                                         "run", "check", "series", "serials", "report" };
        // After --job only run and check are offered, even when --job comes after other options.
        QTest::newRow("after --job, the job's commands")
            << QStringList { "--job", "a.at89job", "" } << QStringList { "run", "check" };
        QTest::newRow("--job after the command's place")
            << QStringList { "--quiet", "--job", "a.at89job", "r" } << QStringList { "run" };
    }
    void completionOffers()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offered);
        const QString bashCompletion = QStringLiteral("/usr/share/bash-completion/bash_completion");
        if (!QFile::exists(bashCompletion))
            QSKIP("bash-completion is not installed");
        // COMP_WORDS starts with the command's own name, as bash gives it.
        QStringList all { "at89c2051-cli" };
        all += words;
        QString script
            = QStringLiteral("source \"$1\"; source \"$2\"; shift 2\n"
                             "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; "
                             "COMP_POINT=${#COMP_LINE}\n"
                             "_at89c2051_cli at89c2051-cli \"${COMP_WORDS[COMP_CWORD]}\" "
                             "\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                             "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        QProcess bash;
        bash.setWorkingDirectory(m_home.path());
        // $0 is "bash", $1 the bash-completion file and $2 the tool's completion script; after
        // shift 2 the rest are the words, the last being the one completed. The function gets the
        // command name, the current word and the word before it, and COMPREPLY is printed one
        // entry per line.
        bash.start(QStringLiteral("bash"),
            QStringList { "-c", script, "bash", bashCompletion, AT89_COMPLETION_PATH } + all);
        QVERIFY(bash.waitForFinished(30000));
        QStringList lines = QString::fromUtf8(bash.readAllStandardOutput()).split('\n');
        // Empty entries, including the one after the final line end, are dropped before the
        // in-order comparison.
        lines.removeAll(QString());
        QCOMPARE(lines, offered);
    }

    // A port that does not open: the one line of status 3 says why and what fixes it.
    void portThatDoesNotOpenSaysWhy()
    {
        // A device path in the scratch home that does not exist.
        const QString missing = m_home.filePath("ttyUSB7");
        const QString file = writeFile("notes.txt", "not a serial device");
        const QString adapter = QStringLiteral(
            "COM Port Cannot Open: No such device: %1 (No such file or directory). To fix it: plug "
            "the adapter in, or map the port to a device that is there")
                                    .arg(missing);
        struct Case {
            QStringList args;
            QString said;
        };
        // A text file exists but is not a serial device, so it gets a different reason and a
        // different remedy from the missing path.
        const QList<Case> cases {
            { { "--port", missing, "identify" }, adapter },
            { { "--port", "COM5", "identify" }, adapter }, // through the port map
            { { "--port", file, "identify" },
                "COM Port Cannot Open: Not a serial device: " + file
                    + ". To fix it: map the port to a serial device" },
            { { "--lang", "zh", "--port", missing, "identify" },
                QStringLiteral("通訊埠無法開啟: 找不到裝置: %1 (No such file or directory). "
                               "解決方法: 請插上轉接器, 或將通訊埠對應到存在的裝置")
                    .arg(missing) },
        };
        QVERIFY(QDir().mkpath(QFileInfo(settingsPath()).path()));
        // COM5 is mapped to the missing path, so --port COM5 gets the same message as the path
        // itself.
        writeFile("config/Zeq/AT89C2051Programmer.ini", "[Ports]\nCOM5=" + missing.toUtf8() + '\n');
        for (const Case& c : cases) {
            const ToolResult r = run(c.args);
            QCOMPARE(r.code, 3);
            QCOMPARE(r.err, "at89c2051-cli: " + c.said + '\n');
        }

        // Held by another program: its lock file names it (here: this test).
        int master = -1;
        int slave = -1;
        char name[256];
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        const auto closeTerminal = qScopeGuard([&] {
            ::close(slave);
            ::close(master);
        });
        // While open, QSerialPort holds the port's lock. The tool reads the holder from it and
        // names it "test_cli (process <pid>)".
        QSerialPort holder(QString::fromLatin1(name));
        QVERIFY(holder.open(QIODevice::ReadWrite));
        const ToolResult r = run({ "--port", QString::fromLatin1(name), "identify" });
        QCOMPARE(r.code, 3);
        const QString me
            = QStringLiteral("test_cli (process %1)").arg(QCoreApplication::applicationPid());
        // The lock file's path lies between the two checked parts and is not compared.
        QVERIFY2(r.err.startsWith(QStringLiteral(
                     "at89c2051-cli: COM Port Cannot Open: Busy: %1 holds %2 (lock file ")
                                      .arg(me, QString::fromLatin1(name))),
            qPrintable(r.err));
        QVERIFY2(
            r.err.endsWith(QStringLiteral(". To fix it: close %1, or pick another port\n").arg(me)),
            qPrintable(r.err));
    }

    // The real thing: an adapter of root:dialout 0660 and a user who is not in dialout. The tool
    // runs as "nobody" from a copy in a folder that user may enter (the build folder may be
    // closed to it).
    void unprivilegedUserIsToldToJoinTheGroup()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to give the terminal to root:dialout and to run the tool as nobody");
        const group* dialout = ::getgrnam("dialout");
        if (!dialout)
            QSKIP("this system has no group dialout");
        const passwd* nobody = ::getpwnam("nobody");
        // Without a nobody entry, id 65534 is used for both the user and the group.
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;

        int master = -1;
        int slave = -1;
        char name[256];
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        const auto closeTerminal = qScopeGuard([&] {
            ::close(slave);
            ::close(master);
        });
        // The slave end now belongs to root and dialout with mode 0660, so only root and members
        // of dialout may open it.
        QVERIFY(::fchown(slave, 0, dialout->gr_gid) == 0);
        QVERIFY(::fchmod(slave, 0660) == 0);

        QTemporaryDir open;
        // Mode 0755 on this folder lets nobody enter it and run the copy.
        QVERIFY(QFile::setPermissions(open.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QString tool = open.filePath("at89c2051-cli");
        QVERIFY(QFile::copy(QStringLiteral(AT89_CLI_PATH), tool));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and both XDG folders point into the open folder, where nobody can enter.
        env.insert("HOME", open.path());
        env.insert("XDG_CONFIG_HOME", open.filePath("config"));
        env.insert("XDG_CACHE_HOME", open.filePath("cache"));
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([uid, gid] {
            // The supplementary groups and the group are dropped first, because after setuid the
            // process can no longer change them. Any failure exits with 97, which the test takes
            // as unable to switch users and skips.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(97);
        });
        process.start(
            tool, { "--port", QString::fromLatin1(name), "--chip", "AT89C2051", "identify" });
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        if (process.exitCode() == 97)
            QSKIP("cannot run the tool as nobody");
        QCOMPARE(process.exitCode(), 3);
        QCOMPARE(err,
            QStringLiteral(
                "at89c2051-cli: COM Port Cannot Open: Permission denied: %1 belongs to the "
                "group dialout, and you are not in it. To fix it: add your user to the "
                "group dialout, which owns %1: sudo usermod -aG dialout $USER, then log "
                "in again\n")
                .arg(QString::fromLatin1(name)));
    }

    void readRefusesTargetsThatAreNoFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type"); // what is there afterwards
        QTest::addColumn<QString>("name");
        // 1,3 are the numbers of the null device.
        QTest::newRow("device node") << "null device"
                                     << "device 1,3"
                                     << "target.bin";
        QTest::newRow("pipe") << "pipe"
                              << "pipe"
                              << "target.bin";
        QTest::newRow("folder") << "folder"
                                << "folder"
                                << "target.bin";
        QTest::newRow("pipe, Intel HEX") << "pipe"
                                         << "pipe"
                                         << "target.hex";
        QTest::newRow("folder, Intel HEX") << "folder"
                                           << "folder"
                                           << "target.hex";
    }
    void readRefusesTargetsThatAreNoFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(QString, name);
        QTemporaryDir here;
        const QString target = here.filePath(name);
        if (!makeNonRegular(kind, target))
            QSKIP("Making a device node needs CAP_MKNOD, which this user lacks; no ordinary user "
                  "can make one either.");
        // Status 2, with a single line naming the target and the reason, and no success text.
        const ToolResult r = run({ "--port", "sim", "read", target });
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("not a regular file") && r.err.contains(target), qPrintable(r.err));
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(!r.out.contains("Success"), qPrintable(r.out));
        // The target is left as it was, and no other name, such as a temporary file, appears
        // beside it.
        QCOMPARE(typeOf(target), type);
        QCOMPARE(namesIn(here.path()), QList<QByteArray> { name.toUtf8() });
    }

    void readWritesThroughALink()
    {
        QTemporaryDir here;
        QDir(here.path()).mkdir("images");
        const QString real = here.filePath("images/chip.bin");
        const QString link = here.filePath("chip.bin");
        {
            QFile old(real);
            // Three bytes of old content, so the later check shows they were replaced.
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        // A relative link, resolved from the link's own folder.
        QVERIFY(QFile::link("images/chip.bin", link));
        const QString file = writeFile("image.bin", pattern(1024, 4));
        QCOMPARE(run({ "--port", "sim", "--chip", "AT89C1051", "program", file }).code, 0);
        const ToolResult r = run({ "--port", "sim", "--chip", "AT89C1051", "read", link });
        QCOMPARE(r.code, 0);
        QCOMPARE(typeOf(link), QStringLiteral("link"));
        // symLinkTarget returns the absolute path. After the read, the link is still a link to the
        // same file.
        QCOMPARE(QFile::symLinkTarget(link), real);
        QFile back(real);
        QVERIFY(back.open(QIODevice::ReadOnly));
        // The real file now holds the chip, and images holds no other file.
        QCOMPARE(back.readAll().left(1024), pattern(1024, 4));
        QCOMPARE(QDir(here.filePath("images")).entryList(QDir::Files), QStringList { "chip.bin" });
    }

    // The simulated programmer's chip file is ours, but whatever stands in its place is read only
    // when it is a regular file of the right size, and is never replaced unless it is one.
    void simulatedChipFileIsReadSafely_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before"); // what is there before and after the run
        QTest::addColumn<QString>("after");
        QTest::newRow("pipe") << "pipe"
                              << "pipe"
                              << "pipe";
        QTest::newRow("endless device") << "zero device"
                                        << "device 1,5"
                                        << "device 1,5";
        QTest::newRow("folder") << "folder"
                                << "folder"
                                << "folder";
        // A file shorter than the chip file is replaced by a blank chip file of 4098 bytes.
        QTest::newRow("short file") << "short"
                                    << "file of 10 bytes"
                                    << "file of 4098 bytes";
        // 8 << 30 bytes, a sparse file that takes no room on disk; it is replaced like the short
        // one.
        QTest::newRow("huge sparse file") << "huge"
                                          << "file of 8589934592 bytes"
                                          << "file of 4098 bytes";
    }
    void simulatedChipFileIsReadSafely()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // init removed the cache folder, so it is made again.
        QDir().mkpath(m_home.filePath("cache/Zeq"));
        const QString chip = m_home.filePath("cache/Zeq/simulated-chip.bin");
        // short and huge are made here, because makeNonRegular knows only pipe, folder and the
        // device kinds.
        if (kind == QLatin1String("short")) {
            writeFile("cache/Zeq/simulated-chip.bin", QByteArray(10, '\0'));
        } else if (kind == QLatin1String("huge")) {
            QFile file(chip);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(8LL << 30));
        } else if (!makeNonRegular(kind, chip)) {
            if (kind != QLatin1String("zero device"))
                QSKIP("Making a device node needs CAP_MKNOD, which this user lacks; no ordinary "
                      "user can make one either.");
            // A user who cannot make the node cannot harm /dev/zero either: link to it.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), chip));
            // The tool follows the link, finds no regular file, and leaves the link in place.
            before = after = QStringLiteral("link");
        }
        QCOMPARE(typeOf(chip), before);

        // The chip starts blank, with a warning; the run goes on.
        const ToolResult r = run({ "--port", "sim", "--chip", "AT89C1051", "blank-check" });
        // The run goes on with a blank chip, warns once with the chip file's path, and the
        // AT89C1051 checks blank.
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Check Blank OK"), qPrintable(r.out));
        QVERIFY2(r.err.contains(chip) && r.err.contains("starts blank"), qPrintable(r.err));
        QCOMPARE(typeOf(chip), after);
        QFile::remove(chip);
    }

    void simulatedChipFileIsWrittenThroughALink()
    {
        QDir().mkpath(m_home.filePath("cache/Zeq"));
        QDir().mkpath(m_home.filePath("dotfiles"));
        const QString real = m_home.filePath("dotfiles/chip.bin");
        const QString chip = m_home.filePath("cache/Zeq/simulated-chip.bin");
        // The link dangles: its target does not exist yet, and programming creates it through the
        // link.
        QVERIFY(QFile::link(real, chip));
        const QString file = writeFile("image.bin", pattern(1024, 6));
        ToolResult r = run({ "--port", "sim", "--chip", "AT89C1051", "program", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QCOMPARE(typeOf(chip), QStringLiteral("link"));
        // 4098 bytes, the same size the simulator gives its chip file in the other tests.
        QCOMPARE(typeOf(real), QStringLiteral("file of 4098 bytes"));
        r = run({ "--port", "sim", "--chip", "AT89C1051", "verify", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QFile::remove(chip);
        QFile::remove(real);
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
        // dump shows such a file with a warning and status 0.
        ToolResult r = run({ "dump", file });
        QCOMPARE(r.code, 0);
        QVERIFY2(
            r.err.contains("holds no data records") && r.err.contains(file), qPrintable(r.err));

        // Refused whatever the options: there is nothing to program or to compare.
        for (const char* command : { "program", "auto", "verify" })
            for (const char* option : { "--quiet", "--accept-damaged", "--truncate-to-chip" }) {
                // Three commands by three options, nine runs. Each is refused with status 2 before
                // anything reaches the chip, with one line on standard error and nothing on
                // standard output.
                r = run({ "--port", "sim", "--chip", "AT89C1051", option, command, file });
                QCOMPARE(r.code, 2);
                QVERIFY2(r.err.contains("holds no data records"), qPrintable(r.err));
                QCOMPARE(r.err.count('\n'), 1);
                QVERIFY(r.out.isEmpty());
            }
        // Nothing was programmed: the chip is still blank.
        QCOMPARE(run({ "--port", "sim", "blank-check" }).code, 0);
    }

    // Files against chips. Data past the chip's last address stops the command before anything
    // is sent, unless --truncate-to-chip asks for the part that fits; padding (00 or FF) past it
    // is no data; a file without a byte for the chip is refused whatever is asked.
    void fileMustFitTheChip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("truncate");
        QTest::addColumn<QString>("refusal"); // {file} for the file; empty: the command succeeds

        // An Intel HEX data record.
        const auto record = [](int address, const QByteArray& data) {
            // The bytes are the count, the high and low address bytes, type 00, the data, and a
            // checksum that brings the sum to 0 mod 256. Example: record(0x7FF, byte 56) sums
            // 01+07+FF+00+56 = 0x15D, the checksum is 0x100 − 0x5D = 0xA3, and the line is
            // :0107FF0056A3.
            QByteArray bytes;
            bytes.append(char(data.size()));
            bytes.append(char(address >> 8));
            bytes.append(char(address & 0xFF));
            bytes.append('\0');
            bytes.append(data);
            int sum = 0;
            for (char c : bytes)
                sum += static_cast<unsigned char>(c);
            // -sum & 0xFF is the two's complement of the low byte, and a low byte of 00 gives
            // checksum 00.
            bytes.append(char(-sum & 0xFF));
            return ':' + bytes.toHex().toUpper() + '\n';
        };
        const QByteArray end(":00000001FF\n");
        QByteArray random(4096, '\0');
        // A fixed seed, so the random bytes are the same on every run.
        QRandomGenerator generator(2051);
        for (char& c : random)
            c = char(generator.bounded(256));
        random[4095] = char(0x5A); // data, not padding, at the last byte
        // What read saves for an AT89C2051: 2048 chip bytes, then 2048 zeros.
        const QByteArray ownRead = pattern(2048, 3) + QByteArray(2048, '\0');
        // FF padding past the chip counts as no data either.
        const QByteArray paddedWithFF = pattern(2048, 4) + QByteArray(2048, '\xFF');
        // 4096 + 5000 = 9096 bytes.
        QByteArray past8192 = pattern(4096, 6) + QByteArray(5000, '\xFF');
        // Index 8999 is 2327 in hex. The FF bytes after it are padding, so the file's data ends
        // there.
        past8192[9000 - 1] = char(0x01);
        const QString noData = QStringLiteral("The file \"{file}\" holds no data records: nothing "
                                              "was loaded from it. Check the file before "
                                              "programming a chip.");
        // The refusal gives the file's last data address and the chip's range.
        const QString past1051 = "{file} holds data up to 0FFF; the AT89C1051 holds 0000..03FF";
        const QString past2051 = "{file} holds data up to 0FFF; the AT89C2051 holds 0000..07FF";

        // Chip indexes: 0 is the AT89C1051, 1 the AT89C2051 and 2 the AT89C4051, as the refusal
        // texts name them.
        QTest::newRow("4096 random bytes, AT89C1051")
            << "fw4k.bin" << random << 0 << "program" << false << past1051;
        QTest::newRow("4096 random bytes, AT89C1051, truncated")
            << "fw4k.bin" << random << 0 << "program" << true << "";
        QTest::newRow("4096 random bytes, AT89C2051, auto")
            << "fw4k.bin" << random << 1 << "auto" << false << past2051;
        QTest::newRow("4096 random bytes, AT89C2051, auto truncated")
            << "fw4k.bin" << random << 1 << "auto" << true << "";
        QTest::newRow("4096 random bytes, AT89C2051, verify")
            << "fw4k.bin" << random << 1 << "verify" << false << past2051;
        QTest::newRow("4096 random bytes, AT89C2051, verify truncated")
            << "fw4k.bin" << random << 1 << "verify" << true << "";
        // The AT89C4051 holds 4096 bytes, so the random file fits without truncating.
        QTest::newRow("4096 random bytes, AT89C4051")
            << "fw4k.bin" << random << 2 << "program" << false << "";
        QTest::newRow("own read of an AT89C2051")
            << "read.bin" << ownRead << 1 << "program" << false << "";
        QTest::newRow("padded with FF, verify")
            << "padded.bin" << paddedWithFF << 1 << "verify" << false << "";
        QTest::newRow("raw data past 8192 bytes")
            << "long.bin" << past8192 << 2 << "program" << false
            << "{file} holds data up to 2327; the AT89C4051 holds 0000..0FFF";
        QTest::newRow("HEX ending at the last byte")
            << "end.hex" << record(0, "\x12\x34") + record(0x7FF, "\x56") + end << 1 << "program"
            << false << "";
        // One byte at 0800 is one past the AT89C2051's last address, 07FF.
        QTest::newRow("HEX one byte past the last")
            << "past.hex" << record(0, "\x12\x34") + record(0x800, "\x56") + end << 1 << "program"
            << false << "{file} holds data up to 0800; the AT89C2051 holds 0000..07FF";
        // The bytes 00 and FF at 0800 are padding, so the file still fits.
        QTest::newRow("HEX with padding past the last")
            << "padded.hex" << record(0, "\x12\x34") + record(0x800, QByteArray("\0\xFF", 2)) + end
            << 1 << "program" << false << "";
        // A record at 2000 is past even the AT89C4051.
        QTest::newRow("HEX record from 2000h")
            << "high.hex" << record(0, "\x12\x34") + record(0x2000, "\xAA") + end << 2 << "verify"
            << false << "{file} holds data up to 2000; the AT89C4051 holds 0000..0FFF";
        // The byte at 1000 is the file's only byte, so nothing is left for the chip, as the next
        // row shows with --truncate-to-chip.
        QTest::newRow("HEX only past the chip")
            << "outside.hex" << QByteArray(":01100000AA45\n") + end << 1 << "program" << false
            << "{file} holds nothing for the AT89C2051 (0000..07FF): its first byte is at 1000";
        QTest::newRow("HEX only past the chip, truncated")
            << "outside.hex" << QByteArray(":01100000AA45\n") + end << 1 << "auto" << true
            << "{file} holds nothing for the AT89C2051 (0000..07FF): its first byte is at 1000";
        // FF at 0800 is padding and still the file's first byte, so the chip gets nothing.
        QTest::newRow("HEX of padding only from the chip's end")
            << "outside.hex" << record(0x800, "\xFF") + end << 1 << "verify" << true
            << "{file} holds nothing for the AT89C2051 (0000..07FF): its first byte is at 0800";
        // Only the end-of-file record: refused even with --truncate-to-chip.
        QTest::newRow("HEX without data records")
            << "empty.hex" << end << 1 << "program" << true << noData;
        // An empty raw file holds no data either.
        QTest::newRow("empty raw file")
            << "empty.bin" << QByteArray() << 0 << "verify" << false << noData;
    }
    void fileMustFitTheChip()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, chip);
        QFETCH(QString, command);
        QFETCH(bool, truncate);
        QFETCH(QString, refusal);
        const ChipInfo& info = kChips[std::size_t(chip)];
        const QString file = writeFile(name, content);
        QStringList args { "--port", "sim", "--chip", QString::fromLatin1(info.name) };
        if (truncate)
            args << "--truncate-to-chip";
        // The chip file the simulator keeps for port sim.
        const QString chipFile = m_home.filePath("cache/Zeq/simulated-chip.bin");
        if (!refusal.isEmpty()) {
            const ToolResult r = run(args << command << file);
            QCOMPARE(r.code, 2);
            // {file} becomes the file's path, and the refusal must be the whole of standard error.
            QCOMPARE(r.err, "at89c2051-cli: " + QString(refusal).replace("{file}", file) + '\n');
            QVERIFY(r.out.isEmpty());
            QVERIFY(!QFile::exists(chipFile)); // no programmer was even reset
            return;
        }
        if (command == QLatin1String("verify")) // the chip holds the part that fits
            QCOMPARE(run(QStringList(args) << "--truncate-to-chip"
                                           << "program" << file)
                         .code,
                0);
        const ToolResult r = run(args << command << file);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const char* success = command == QLatin1String("program") ? "Programming Success"
            : command == QLatin1String("verify")                  ? "Verify Success"
                                                                  : "Auto Programming Success";
        QVERIFY2(r.out.contains(QLatin1String(success)), qPrintable(r.out));
        // The file as the tool's loader sees it. The chip's flash must equal it over flashSize
        // bytes, which for truncated runs means the part that fits.
        ImageBuffer image {};
        QVERIFY(
            loadImageFile(file, name.endsWith(".hex") ? ImageKind::IntelHex : ImageKind::Raw, image)
                .ok());
        QFile chipBytes(chipFile);
        QVERIFY(chipBytes.open(QIODevice::ReadOnly));
        // The chip file's first flashSize bytes are the flash.
        const QByteArray flash = chipBytes.read(info.flashSize);
        QCOMPARE(flash, QByteArray(reinterpret_cast<const char*>(image.data()), info.flashSize));
    }

    // A name that is not UTF-8 opens and saves by its bytes, as the shell handed them over.
    void fileNamesOfAnyBytes()
    {
        QTemporaryDir here;
        // Paths are built as bytes, because the names hold bytes that do not form valid UTF-8.
        const QByteArray folder = QFile::encodeName(here.path()) + '/';
        const QByteArray hexName = folder + "bad\xFF.hex";
        const QByteArray binName = folder + "back\xFE\xC0.bin";
        // Qt cannot remove names that are not UTF-8 when the scratch folder goes.
        auto removeAtEnd = qScopeGuard([&] {
            ::unlink(hexName.constData());
            ::unlink(binName.constData());
        });
        // One data record of four bytes at 0000, then the end-of-file record. The four data bytes
        // sum to 0A, the checksum dump prints.
        const QByteArray hex = ":0400000001020304F2\n:00000001FF\n";
        const int fd = ::open(hexName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, hex.constData(), std::size_t(hex.size())), ssize_t(hex.size()));
        ::close(fd);

        ToolResult r = runBytes({ "dump", hexName });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Check Sum : 000A"), qPrintable(r.out + r.err));
        r = runBytes({ "--port", "sim", "--chip", "AT89C1051", "program", hexName });
        QCOMPARE(r.code, 0);
        r = runBytes({ "--port", "sim", "--chip", "AT89C1051", "read", binName });
        QCOMPARE(r.code, 0);
        struct stat info { };
        QCOMPARE(::stat(binName.constData(), &info), 0);
        // read saves 4096 bytes for the AT89C1051 as well.
        QCOMPARE(qint64(info.st_size), qint64(4096));
        // Only the two names given, byte for byte: nothing under a name Qt decoded.
        QList<QByteArray> want { "back\xFE\xC0.bin", "bad\xFF.hex" };
        // Sorted the same way namesIn sorts.
        std::sort(want.begin(), want.end());
        QCOMPARE(namesIn(here.path()), want);

        // A missing name is reported missing, named as well as the terminal can show it.
        r = runBytes({ "dump", folder + "gone\xFF.hex" });
        QCOMPARE(r.code, 2);
        // The invalid byte shows as U+FFFD, the replacement character, in the message.
        QVERIFY2(r.err.contains("No such file") && r.err.contains(QStringLiteral("gone\uFFFD.hex")),
            qPrintable(r.err));
    }
};

// Creates a QCoreApplication without a GUI and runs each private slot as a test. The moc output is
// included because the QObject class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
