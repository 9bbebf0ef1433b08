#include "filehelpers.h"
#include "image/chips.h"
#include "image/imagefiles.h"
#include "production/intelhexwriter.h"
#include "production/portnames.h"
#include "production/verifyreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <latch>
#include <map>
#include <set>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// A chip image that differs from address to address, with bytes above the chip too.
ImageBuffer patternImage(std::uint8_t seed = 3)
{
    ImageBuffer image {};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return image;
}

} // namespace

class ProductionTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // Intel HEX out ----------------------------------------------------------------------

    void intelHexRoundTrip_data()
    {
        QTest::addColumn<int>("chip");
        for (int i = 0; i < int(kChips.size()); ++i)
            QTest::newRow(kChips[std::size_t(i)].name) << i;
    }
    void intelHexRoundTrip()
    {
        QFETCH(int, chip);
        const int size = kChips[std::size_t(chip)].flashSize;
        const ImageBuffer image = patternImage();
        const QByteArray text = intelHexText(image, size);

        QVERIFY(text.endsWith(":00000001FF\r\n"));
        const QList<QByteArray> lines = text.chopped(2).split('\n');
        QCOMPARE(lines.size(), size / 16 + 1);
        const QRegularExpression data(QStringLiteral("^:10([0-9A-F]{4})00[0-9A-F]{34}\r$"));
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const auto match = data.match(QString::fromLatin1(lines[i]));
            QVERIFY2(match.hasMatch(), lines[i].constData());
            QCOMPARE(match.captured(1).toInt(nullptr, 16), i * 16);
        }

        // The reader checks every record's checksum.
        ImageBuffer loaded {};
        const HexReport report = ReadIntelHex(text.constData(), std::size_t(text.size()), loaded);
        QCOMPARE(report.badRecords, 0);
        QCOMPARE(report.dataRecords, size / 16);
        QVERIFY(std::equal(image.begin(), image.begin() + size, loaded.begin()));
        QVERIFY(std::all_of(loaded.begin() + size, loaded.end(), [](auto b) { return b == 0; }));

        // And through a file, as the windows and the tool load it.
        const QString path = m_dir->filePath(QStringLiteral("chip.hex"));
        QCOMPARE(saveIntelHexFile(NativePath::fromText(path), image, size), QString());
        QCOMPARE(readFile(path), text);
        ImageBuffer fromFile {};
        const LoadResult result
            = LoadImageFile(NativePath::fromText(path), ImageKind::IntelHex, fromFile);
        QVERIFY(result.ok());
        QCOMPARE(LoadWarning(result, path), QString());
        QVERIFY(std::equal(image.begin(), image.begin() + size, fromFile.begin()));
    }

    void intelHexRecords()
    {
        ImageBuffer image {};
        std::fill(image.begin() + 0x0FF0, image.begin() + 0x1000, std::uint8_t(0xFF));
        const QByteArray text = intelHexText(image, 4096);
        QVERIFY(text.startsWith(":1000000000000000000000000000000000000000F0\r\n"));
        QVERIFY(text.endsWith(":100FF000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01\r\n:00000001FF\r\n"));
    }

    void intelHexSaveRefused()
    {
        // A folder in the target's place stays as it is.
        const QString path = m_dir->filePath(QStringLiteral("folder.hex"));
        QVERIFY(QDir().mkdir(path));
        QVERIFY(!saveIntelHexFile(NativePath::fromText(path), patternImage(), 1024).isEmpty());
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    }

    // Verify report ----------------------------------------------------------------------

    void verifyReport_data()
    {
        QTest::addColumn<QByteArray>("changes"); // "0123=7E ..." applied to the read-back
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("differing");
        QTest::addColumn<int>("first");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("summary");

        // The image holds byte 7a+3 at address a; the AT89C2051 compares 2048 bytes.
        QTest::newRow("same") << QByteArray() << 2048 << 0 << -1 << QStringList()
                              << QStringLiteral("All 2048 bytes match.");
        QTest::newRow("one") << QByteArray("07FF=00") << 2048 << 1 << 0x7FF
                             << QStringList { "07FF: expected FC, read 00" }
                             << QStringLiteral("1 byte differs, at 07FF.");
        QTest::newRow("short read-back")
            << QByteArray("0010=AA") << 2045 << 4 << 0x10
            << QStringList { "0010: expected 73, read AA", "07FD: expected EE, read --",
                   "07FE: expected F5, read --", "07FF: expected FC, read --" }
            << QStringLiteral("4 bytes differ, the first at 0010.");
        QStringList none;
        for (int a = 0; a < 16; ++a)
            none << QStringLiteral("%1: expected %2, read --")
                        .arg(hexAddress(a))
                        .arg(QStringLiteral("%1")
                                 .arg((a * 7 + 3) & 0xFF, 2, 16, QLatin1Char('0'))
                                 .toUpper());
        QTest::newRow("nothing came back")
            << QByteArray() << 0 << 2048 << 0 << none
            << QStringLiteral("2048 bytes differ, the first at 0000.");
        QTest::newRow("more came back than compared")
            << QByteArray("0800=00") << 4096 << 0 << -1 << QStringList()
            << QStringLiteral("All 2048 bytes match.");
    }
    void verifyReport()
    {
        QFETCH(QByteArray, changes);
        QFETCH(int, received);
        const ImageBuffer image = patternImage();
        ImageBuffer readBack = image;
        for (const QByteArray& change : changes.split(' ')) {
            if (change.isEmpty())
                continue;
            const QList<QByteArray> parts = change.split('=');
            readBack[std::size_t(parts[0].toInt(nullptr, 16))]
                = std::uint8_t(parts[1].toInt(nullptr, 16));
        }
        // Bytes that never came back hold whatever the buffer held: the image's own, here.
        const VerifyReport report = compareReadBack(image, readBack, received, 2048);
        QTEST(report.differing, "differing");
        QTEST(report.firstDifference, "first");
        QTEST(report.lines, "lines");
        QTEST(report.summary(), "summary");
        QCOMPARE(report.same(), report.differing == 0);
    }

    // Two image files, three bytes apart, and a read-back of only part of the chip.
    void verifyReportOfFiles()
    {
        const ImageBuffer image = patternImage();
        QByteArray changed(reinterpret_cast<const char*>(image.data()), 4096);
        changed[0x0123] = char(0x7E);
        changed[0x0456] = char(0x00);
        changed[0x0FFF] = char(0x24);
        const QString original = m_dir->filePath(QStringLiteral("original.bin"));
        const QString other = m_dir->filePath(QStringLiteral("changed.bin"));
        writeFile(original, QByteArray(reinterpret_cast<const char*>(image.data()), 4096));
        writeFile(other, changed);
        ImageBuffer expected {};
        ImageBuffer read {};
        QVERIFY(LoadImageFile(original, ImageKind::Raw, expected).ok());
        QVERIFY(LoadImageFile(other, ImageKind::Raw, read).ok());

        VerifyReport report = compareReadBack(expected, read, 4096, 4096);
        QCOMPARE(report.differing, 3);
        QCOMPARE(report.firstDifference, 0x0123);
        QCOMPARE(report.lines,
            QStringList({ "0123: expected F8, read 7E", "0456: expected 5D, read 00",
                "0FFF: expected FC, read 24" }));
        QCOMPARE(report.summary(), QStringLiteral("3 bytes differ, the first at 0123."));

        // 1000 bytes came back: the first change, and 3096 bytes that never arrived.
        report = compareReadBack(expected, std::span(read).first(1000), 1000, 4096);
        QCOMPARE(report.differing, 1 + 3096);
        QCOMPARE(report.firstDifference, 0x0123);
        QCOMPARE(report.lines.size(), VerifyReport::kListedDifferences);
        QCOMPARE(report.lines[0], QStringLiteral("0123: expected F8, read 7E"));
        QCOMPARE(report.lines[1], QStringLiteral("03E8: expected 5B, read --"));
        QCOMPARE(report.lines[15], QStringLiteral("03F6: expected BD, read --"));
        // A read-back buffer shorter than the count it claims: the rest never arrived.
        QCOMPARE(
            compareReadBack(expected, std::span(read).first(1000), 4096, 4096).differing, 1 + 3096);
    }

    // Port names ---------------------------------------------------------------------------

    void portFileLabel_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("label");
        QTest::newRow("COM3") << QStringLiteral("COM3") << QStringLiteral("COM3");
        QTest::newRow("device") << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("ttyUSB0");
        QTest::newRow("by-id") << QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A5-if00-port0")
                               << QStringLiteral("usb-FTDI_FT232R_A5-if00-port0");
        QTest::newRow("Windows device")
            << QStringLiteral("\\\\.\\COM10") << QStringLiteral("COM10");
        QTest::newRow("sim") << QStringLiteral("sim") << QStringLiteral("sim");
        QTest::newRow("sim:2") << QStringLiteral("sim:2") << QStringLiteral("sim-2");
        QTest::newRow("odd characters")
            << QStringLiteral("a b*?<>|\"é") << QStringLiteral("a-b-------");
        QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("_.");
        QTest::newRow("hidden") << QStringLiteral(".x") << QStringLiteral("_x");
        QTest::newRow("ends in a slash") << QStringLiteral("/dev/") << QStringLiteral("port");
        QTest::newRow("empty") << QString() << QStringLiteral("port");
    }
    void portFileLabel()
    {
        QFETCH(QString, port);
        QTEST(::portFileLabel(port), "label");
    }

    void portTemplate()
    {
        QVERIFY(hasPortPlaceholder(QStringLiteral("chip-{port}.bin")));
        QVERIFY(!hasPortPlaceholder(QStringLiteral("chip-{PORT}.bin")));
        QVERIFY(!hasPortPlaceholder(QStringLiteral("chip.bin")));
        QCOMPARE(expandPortTemplate(QStringLiteral("out/chip-{port}.bin"), QStringLiteral("sim:2")),
            QStringLiteral("out/chip-sim-2.bin"));
        QCOMPARE(
            expandPortTemplate(QStringLiteral("{port}/{port}.hex"), QStringLiteral("/dev/ttyUSB1")),
            QStringLiteral("ttyUSB1/ttyUSB1.hex"));
        QCOMPARE(expandPortTemplate(QStringLiteral("chip.bin"), QStringLiteral("COM3")),
            QStringLiteral("chip.bin"));
        // The bytes of a name that is not UTF-8 (escaped in the argument) come through.
        const QString argument = ArgumentFromBytes(QByteArray("chip-\xFF-{port}.bin"));
        QCOMPARE(
            NativePath::fromArgument(expandPortTemplate(argument, QStringLiteral("COM3"))).bytes(),
            QByteArray("chip-\xFF-COM3.bin"));
    }

    void simulatedBoxes_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("box"); // 0: not a simulated box
        QTest::newRow("sim") << QStringLiteral("sim") << 1;
        QTest::newRow("SIM") << QStringLiteral("SIM") << 1;
        QTest::newRow("sim:1") << QStringLiteral("sim:1") << 1;
        QTest::newRow("sim:2") << QStringLiteral("sim:2") << 2;
        QTest::newRow("Sim:16") << QStringLiteral("Sim:16") << 16;
        QTest::newRow("sim:0") << QStringLiteral("sim:0") << 0;
        QTest::newRow("sim:02") << QStringLiteral("sim:02") << 0;
        QTest::newRow("sim:") << QStringLiteral("sim:") << 0;
        QTest::newRow("sim:-1") << QStringLiteral("sim:-1") << 0;
        QTest::newRow("sim:2x") << QStringLiteral("sim:2x") << 0;
        QTest::newRow("sim2") << QStringLiteral("sim2") << 0;
        QTest::newRow("device") << QStringLiteral("/dev/sim") << 0;
    }
    void simulatedBoxes()
    {
        QFETCH(QString, device);
        QFETCH(int, box);
        QCOMPARE(simulatedBoxNumber(device).value_or(0), box);
    }

#ifdef Q_OS_UNIX
    void sameDevice_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // Names in the scratch folder: "link-null" points to /dev/null, "by-id/..." to
        // "link-null", "file" and "hard" are one file, "other" another.
        QTest::newRow("sim, sim:1") << "sim"
                                    << "sim:1" << true;
        QTest::newRow("sim, SIM") << "sim"
                                  << "SIM" << true;
        QTest::newRow("sim, sim:2") << "sim"
                                    << "sim:2" << false;
        QTest::newRow("sim:2, sim:3") << "sim:2"
                                      << "sim:3" << false;
        QTest::newRow("sim:2, sim:2") << "sim:2"
                                      << "sim:2" << true;
        QTest::newRow("device, itself") << "/dev/null"
                                        << "/dev/null" << true;
        QTest::newRow("device, its link") << "/dev/null"
                                          << "@link-null" << true;
        QTest::newRow("device, a link to its link") << "@by-id/usb-Adapter-if00-port0"
                                                    << "/dev/null" << true;
        QTest::newRow("two devices") << "/dev/null"
                                     << "/dev/zero" << false;
        QTest::newRow("one file, two names") << "@file"
                                             << "@hard" << true;
        QTest::newRow("two files") << "@file"
                                   << "@other" << false;
        QTest::newRow("missing, spelt twice") << "@missing"
                                              << "@by-id/../missing" << true;
        QTest::newRow("two missing") << "@missing"
                                     << "@missing2" << false;
        QTest::newRow("sim, a device") << "sim"
                                       << "/dev/null" << false;
    }
    void sameDevice()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const QString dir = m_dir->path();
        QVERIFY(QDir(dir).mkdir(QStringLiteral("by-id")));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir + QStringLiteral("/link-null")));
        QVERIFY(QFile::link(
            QStringLiteral("../link-null"), dir + QStringLiteral("/by-id/usb-Adapter-if00-port0")));
        writeFile(dir + QStringLiteral("/file"), "x");
        writeFile(dir + QStringLiteral("/other"), "x");
        QVERIFY(::link(QFile::encodeName(dir + QStringLiteral("/file")).constData(),
                    QFile::encodeName(dir + QStringLiteral("/hard")).constData())
            == 0);
        auto resolve = [&](QString name) {
            return name.startsWith(QLatin1Char('@')) ? dir + QLatin1Char('/') + name.mid(1) : name;
        };
        QTEST(::sameDevice(resolve(a), resolve(b)), "same");
        QTEST(::sameDevice(resolve(b), resolve(a)), "same");
    }

    // Another node of the same device (as udev or a container may make) is the same device.
    void sameDeviceThroughAnotherNode()
    {
        struct stat null { };
        QVERIFY(::stat("/dev/null", &null) == 0);
        const QByteArray node = QFile::encodeName(m_dir->filePath(QStringLiteral("null2")));
        if (::mknod(node.constData(), S_IFCHR | 0600, null.st_rdev) != 0)
            QSKIP("device nodes cannot be made here");
        QVERIFY(::sameDevice(QStringLiteral("/dev/null"), QFile::decodeName(node)));
        QVERIFY(!::sameDevice(QStringLiteral("/dev/zero"), QFile::decodeName(node)));
    }
#endif

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ProductionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_production.moc"
