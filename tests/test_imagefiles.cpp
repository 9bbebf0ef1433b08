#include "filehelpers.h"
#include "image/imagefiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// One Intel HEX record with its checksum, upper case, no line end.
QByteArray record(int type, int address, const std::vector<int>& data)
{
    std::vector<int> bytes { int(data.size()), (address >> 8) & 0xFF, address & 0xFF, type };
    bytes.insert(bytes.end(), data.begin(), data.end());
    int sum = 0;
    QByteArray text(":");
    for (int b : bytes) {
        sum += b;
        text += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    }
    text += QByteArray::number((0x100 - (sum & 0xFF)) & 0xFF, 16).rightJustified(2, '0').toUpper();
    return text;
}

const QByteArray kEof = ":00000001FF";

// "0010:AABB 1FFE:01" -> an image holding those bytes at those addresses and 00 elsewhere.
ImageBuffer imageOf(const QString& spans)
{
    ImageBuffer image {};
    for (const QString& span : spans.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = span.split(QLatin1Char(':'));
        int at = parts[0].toInt(nullptr, 16);
        const QByteArray bytes = QByteArray::fromHex(parts[1].toLatin1());
        for (char b : bytes)
            image[at++] = std::uint8_t(b);
    }
    return image;
}

// The first differing address, for a readable failure.
QString firstDifference(const ImageBuffer& got, const ImageBuffer& want)
{
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return QStringLiteral("at %1: got %2, want %3")
                .arg(i, 4, 16, QLatin1Char('0'))
                .arg(got[i], 2, 16, QLatin1Char('0'))
                .arg(want[i], 2, 16, QLatin1Char('0'));
    return {};
}

QByteArray bytesOf(int size, int seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) & 0xFF);
    return bytes;
}

} // namespace

class TestImageFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void parsesHexDigitsInEitherCase()
    {
        QCOMPARE(ParseHexByte("00"), std::uint8_t(0x00));
        QCOMPARE(ParseHexByte("fF"), std::uint8_t(0xFF));
        QCOMPARE(ParseHexByte("A5"), std::uint8_t(0xA5));
        QCOMPARE(ParseHexByte("9a"), std::uint8_t(0x9A));
        QCOMPARE(ParseHexWord("1ffe"), std::uint16_t(0x1FFE));
        QCOMPARE(ParseHexWord("FFFF"), std::uint16_t(0xFFFF));
        QCOMPARE(ParseHexWord("0100"), std::uint16_t(0x0100));
        QCOMPARE(HexDigitValue('g'), -1);
        QCOMPARE(HexDigitValue(':'), -1);
        QCOMPARE(HexDigitValue('@'), -1);
    }

    void readsIntelHex_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("badRecords");
        QTest::addColumn<int>("firstBadLine");

        const QByteArray four = ":0400000001020304F2";
        QTest::newRow("upper case, CR LF") << four + "\r\n" + kEof + "\r\n"
                                           << "0000:01020304" << 0 << 0;
        QTest::newRow("lower case")
            << QByteArray(":0400000001020304f2\r\n:00000001ff\r\n") << "0000:01020304" << 0 << 0;
        QTest::newRow("LF only") << four + "\n" + kEof + "\n"
                                 << "0000:01020304" << 0 << 0;
        QTest::newRow("one line, no line ends")
            << record(0, 0x10, { 0xAA }) + four + kEof << "0000:01020304 0010:AA" << 0 << 0;
        QTest::newRow("text between records is skipped")
            << "; image\n" + four + " trailing words\n\n" + kEof << "0000:01020304" << 0 << 0;
        QTest::newRow("1FFE with 4 bytes keeps two")
            << record(0, 0x1FFE, { 0xAA, 0xBB, 0xCC, 0xDD }) + "\n" + kEof << "1FFE:AABB" << 0 << 0;
        QTest::newRow("record at 2000 stores nothing")
            << record(0, 0x2000, { 0x11 }) + "\n" + record(0, 0xFFF0, { 1, 2 }) << "" << 0 << 0;
        std::vector<int> long_(0x90);
        QByteArray longImage = "0100:";
        for (int i = 0; i < 0x90; ++i) {
            long_[i] = 0xFF - i;
            longImage += QByteArray::number(0xFF - i, 16);
        }
        QTest::newRow("record of 0x90 bytes")
            << record(0, 0x100, long_) << QString::fromLatin1(longImage) << 0 << 0;
        QTest::newRow("data after the end-of-file record")
            << four + "\n" + kEof + "\n" + record(0, 0x40, { 0x55 }) + "\n"
            << "0000:01020304 0040:55" << 0 << 0;
        QTest::newRow("out of order, later overwrites") << record(0, 0x20, { 1, 2, 3, 4 }) + "\n"
                + record(0, 0x10, { 9, 9 }) + "\n" + record(0, 0x21, { 7 })
                                                        << "0010:0909 0020:01070304" << 0 << 0;
        QTest::newRow("extended linear address moves later records")
            << record(4, 0, { 0x00, 0x00 }) + record(0, 0x10, { 1 }) + record(4, 0, { 0x00, 0x01 })
                + record(0, 0x10, { 2 }) + record(4, 0, { 0x00, 0x00 }) + record(0, 0x11, { 3 })
            << "0010:0103" << 0 << 0;
        QTest::newRow("extended segment address moves later records")
            << record(2, 0, { 0x01, 0x00 }) + "\n" + record(0, 0x0010, { 0x33 }) + "\n"
                + record(2, 0, { 0x02, 0x00 }) + "\n" + record(0, 0x0000, { 0x44 })
            << "1010:33" << 0 << 0;
        QTest::newRow("start address records store nothing")
            << four + "\n" + record(3, 0, { 0x12, 0x34, 0x56, 0x78 }) + "\n"
                + record(5, 0, { 0x9A, 0xBC, 0xDE, 0xF0 }) + "\n" + kEof
            << "0000:01020304" << 0 << 0;
        QTest::newRow("extended address of the wrong length is damaged")
            << record(0, 0, { 1 }) + "\n" + record(4, 0, { 0x01 }) + "\n" + record(0, 1, { 2 })
            << "0000:0102" << 1 << 2;
        QTest::newRow("bad checksum stores nothing")
            << four + "\r\n" + ":0200100011229A\r\n" + record(0, 0x20, { 0x33 }) + "\r\n"
            << "0000:01020304 0020:33" << 1 << 2;
        QTest::newRow("non-hex character")
            << four + "\n" + ":04001000010G0304E2\n" + record(0, 0x20, { 0x33 })
            << "0000:01020304 0020:33" << 1 << 2;
        QTest::newRow("record cut short by the line end")
            << QByteArray(":0400100001\n") + four << "0000:01020304" << 1 << 1;
        QTest::newRow("colon inside a record starts the next")
            << QByteArray(":0400") + four << "0000:01020304" << 1 << 1;
        QTest::newRow("truncated last record")
            << four + "\n" + record(0, 0x10, { 0x11 }) + "\n" + ":04002000AABB"
            << "0000:01020304 0010:11" << 1 << 3;
        QTest::newRow("several damaged, the first line is reported")
            << four + "\r\r" + ":0100100011DD\r" + four + "\r:01"
            << "0000:01020304" << 2 << 3;
        QTest::newRow("colon alone at the end") << four + "\n:"
                                                << "0000:01020304" << 1 << 2;
        QTest::newRow("empty text") << QByteArray() << "" << 0 << 0;
    }
    void readsIntelHex()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, image);
        QFETCH(int, badRecords);
        QFETCH(int, firstBadLine);
        const ImageBuffer want = imageOf(image);

        ImageBuffer got {};
        const HexReport report = ReadIntelHex(text.constData(), std::size_t(text.size()), got);
        QCOMPARE(firstDifference(got, want), QString());
        QCOMPARE(report.badRecords, badRecords);
        QCOMPARE(report.firstBadLine, qint64(firstBadLine));

        // Fed one character at a time, as a stream split anywhere, the result is the same.
        ImageBuffer piecewise {};
        IntelHexReader reader(piecewise);
        for (char c : text)
            reader.Feed(&c, 1);
        const HexReport streamed = reader.Finish();
        QCOMPARE(firstDifference(piecewise, want), QString());
        QCOMPARE(streamed.badRecords, badRecords);
        QCOMPARE(streamed.firstBadLine, qint64(firstBadLine));
    }

    void hexFileLoadClearsTheImageFirst()
    {
        const QString path = dir.filePath(QStringLiteral("small.hex"));
        writeFile(path, record(0, 0x10, { 0xAB }) + "\r\n" + kEof + "\r\n");
        ImageBuffer image;
        FillImage(image, 0xEE);
        const LoadResult result = LoadImageFile(path, ImageKind::IntelHex, image);
        QVERIFY(result.ok());
        QCOMPARE(firstDifference(image, imageOf(QStringLiteral("0010:AB"))), QString());
    }

    void rawFilesFillFromAddressZero_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("10 bytes") << 10;
        QTest::newRow("4096 bytes") << 4096;
        QTest::newRow("9000 bytes") << 9000;
    }
    void rawFilesFillFromAddressZero()
    {
        QFETCH(int, size);
        const QByteArray bytes = bytesOf(size, 5);
        const QString bin = dir.filePath(QStringLiteral("raw%1.bin").arg(size));
        const QString tsk = dir.filePath(QStringLiteral("raw%1.tsk").arg(size));
        writeFile(bin, bytes);
        writeFile(tsk, bytes);

        ImageBuffer want {};
        for (int i = 0; i < std::min(size, int(kImageSize)); ++i)
            want[i] = std::uint8_t(bytes[i]);
        for (const QString& path : { bin, tsk }) {
            ImageBuffer image;
            FillImage(image, 0xEE);
            const LoadResult result = LoadImageFile(path, ImageKind::Raw, image);
            QVERIFY2(result.ok(), qPrintable(result.error));
            QCOMPARE(firstDifference(image, want), QString());
            QCOMPARE(result.hex.badRecords, 0);
        }
    }

    void rawReadStopsAt8192Bytes()
    {
        QByteArray bytes = bytesOf(100000, 1);
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        ImageBuffer image {};
        QVERIFY(ReadImage(device, ImageKind::Raw, image).ok());
        QCOMPARE(device.pos(), qint64(kImageSize));
        QCOMPARE(image[8191], std::uint8_t(bytes[8191]));
    }

    void saveWritesExactly4096Bytes()
    {
        const QString source = dir.filePath(QStringLiteral("1k.bin"));
        const QByteArray kilobyte = bytesOf(1024, 9);
        writeFile(source, kilobyte);
        ImageBuffer image;
        QVERIFY(LoadImageFile(source, ImageKind::Raw, image).ok());
        image[3000] = 0x77; // whatever the buffer holds above the chip goes out too
        image[5000] = 0x88; // beyond 4096: never saved

        const QString target = dir.filePath(QStringLiteral("out.bin"));
        writeFile(target, bytesOf(6000, 2)); // an older, longer file is replaced whole
        QCOMPARE(SaveImageFile(target, image), QString());
        QByteArray want = kilobyte + QByteArray(3072, 0);
        want[3000] = char(0x77);
        QCOMPARE(readFile(target), want);
        QCOMPARE(
            QDir(dir.path()).entryList(QStringList { QStringLiteral("out.bin*") }, QDir::Files),
            QStringList { QStringLiteral("out.bin") }); // no temporary file left behind
    }

    void pathsOfAnyScriptAndLength()
    {
        QString folder = dir.filePath(QStringLiteral("燒錄檔案"));
        for (int i = 0; i < 4; ++i)
            folder
                += QStringLiteral("/a folder name long enough to pass eighty characters %1").arg(i);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/程式 image.bin");
        QVERIFY(path.size() > 200);

        ImageBuffer image {};
        image[0] = 0x5A;
        image[4095] = 0xA5;
        QCOMPARE(SaveImageFile(path, image), QString());
        ImageBuffer back;
        const LoadResult raw = LoadImageFile(path, ImageKind::Raw, back);
        QVERIFY2(raw.ok(), qPrintable(raw.error));
        QCOMPARE(firstDifference(back, image), QString());

        const QString hex = folder + QStringLiteral("/程式.hex");
        writeFile(hex, record(0, 0x30, { 0x12 }) + "\n" + kEof);
        QVERIFY(LoadImageFile(hex, ImageKind::IntelHex, back).ok());
        QCOMPARE(back[0x30], std::uint8_t(0x12));
    }

    void unreadableFilesGiveAReason_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("no such file.bin");
        QTest::newRow("a directory") << QStringLiteral("folder.bin");
        QTest::newRow("through a regular file") << QStringLiteral("plain/inner.bin");
#ifdef Q_OS_UNIX
        // Reading these would block or never end.
        QTest::newRow("a pipe") << QStringLiteral("pipe.hex");
        QTest::newRow("an endless device") << QStringLiteral("zero.hex");
#endif
    }
    void unreadableFilesGiveAReason()
    {
        QFETCH(QString, name);
        QDir(dir.path()).mkdir(QStringLiteral("folder.bin"));
        writeFile(dir.filePath(QStringLiteral("plain")), "x");
#ifdef Q_OS_UNIX
        mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.hex"))).constData(), 0600);
        QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.hex")));
#endif
        for (ImageKind kind : { ImageKind::Raw, ImageKind::IntelHex }) {
            ImageBuffer image {};
            const LoadResult result = LoadImageFile(dir.filePath(name), kind, image);
            QVERIFY(!result.ok());
            QVERIFY(!result.error.trimmed().isEmpty());
        }
    }

    void failedSavesGiveAReasonAndLeaveNoTrace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("target is a directory") << QStringLiteral("folder.bin");
        QTest::newRow("folder path through a regular file") << QStringLiteral("plain/inner.bin");
        QTest::newRow("folder missing") << QStringLiteral("missing/inner.bin");
    }
    void failedSavesGiveAReasonAndLeaveNoTrace()
    {
        QFETCH(QString, name);
        QTemporaryDir here;
        QDir(here.path()).mkdir(QStringLiteral("folder.bin"));
        writeFile(here.filePath(QStringLiteral("plain")), "x");
        const QStringList before
            = QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ImageBuffer image {};
        const QString reason = SaveImageFile(here.filePath(name), image);
        QVERIFY(!reason.trimmed().isEmpty());
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(QFileInfo(here.filePath(QStringLiteral("folder.bin"))).isDir());
        QCOMPARE(readFile(here.filePath(QStringLiteral("plain"))), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(TestImageFiles)
#include "test_imagefiles.moc"
