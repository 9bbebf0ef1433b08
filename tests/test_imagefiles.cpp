/*
 * Exercises image files end to end: the Intel HEX parser both in one call and fed a character at a
 * time, raw loads, where supplied bytes lie and how that meets each chip, saves through a
 * temporary copy and that copy's name, size limits, refusals of targets that are not regular
 * files, messages in the chosen language, paths kept byte for byte, and rewrites that keep owner,
 * group and mode. Helpers build records with their checksums, describe an expected image as
 * address spans, and snapshot a folder so the state after a save can be compared entry by entry.
 * The member folder dir is shared by the slots that use it; others make their own scratch folder
 * so that nothing earlier in it changes the result.
 */
#include "common/temporaryname.h"
#include "filehelpers.h"
#include "i18n/messages.h"
#include "image/imagefiles.h"
#include "image/intelhexreader.h"
#include "image/intelhexwriter.h"
#include "production/serialnumberfile.h"
#include "settings/settingsstore.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <QDirIterator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

using namespace at89::common;
using namespace at89::i18n;
using namespace at89::image;
using namespace at89::production;
using namespace at89::settings;

namespace {

// One Intel HEX record with its checksum, upper case, no line end.
QByteArray record(int type, int address, const std::vector<int>& data)
{
    // Byte count, address high, address low and type, as a record begins; the data follows and the
    // checksum covers all of them.
    std::vector<int> bytes { int(data.size()), (address >> 8) & 0xFF, address & 0xFF, type };
    bytes.insert(bytes.end(), data.begin(), data.end());
    int sum = 0;
    QByteArray text(":");
    for (int b : bytes) {
        sum += b;
        text += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    }
    // Two's complement of the low byte of the sum: record(0, 0x10, { 0xAA }) sums 01+10+AA = BB
    // and gets 45, giving :01001000AA45; the outer mask turns 100 into 00 when the sum's low byte
    // is zero.
    text += QByteArray::number((0x100 - (sum & 0xFF)) & 0xFF, 16).rightJustified(2, '0').toUpper();
    return text;
}

// No data, type 01; its only byte sums to 01, so the checksum is FF.
const QByteArray kEof = ":00000001FF";

// "0010:AABB 1FFE:01" -> an image holding those bytes at those addresses and 00 elsewhere.
ImageBuffer imageOf(const QString& spans)
{
    // Starts all zero, so every address no span names stays 00.
    ImageBuffer image {};
    for (const QString& span : spans.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = span.split(QLatin1Char(':'));
        // Each span is a hex address and hex bytes split by a colon; the bytes go to consecutive
        // addresses.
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
    // Returns an empty string when the images agree, so QCOMPARE against QString() passes, and
    // otherwise fails naming the first address.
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

#ifdef Q_OS_UNIX
// What is at each path below the folder, links not followed: the type, a link's target, a
// device's numbers, a file's bytes. Two equal snapshots mean nothing there changed.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info { };
        // lstat describes a link itself, not what it points to; an entry that vanished or cannot
        // be read is left out.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        QString what;
        if (S_ISLNK(info.st_mode))
            what = QStringLiteral("link to ") + QFile::symLinkTarget(path).section('/', -1);
        else if (S_ISDIR(info.st_mode))
            what = QStringLiteral("folder");
        else if (S_ISFIFO(info.st_mode))
            what = QStringLiteral("pipe");
        else if (S_ISSOCK(info.st_mode))
            what = QStringLiteral("socket");
        else if (S_ISCHR(info.st_mode))
            what = QStringLiteral("character device %1,%2")
                       .arg(major(info.st_rdev))
                       .arg(minor(info.st_rdev));
        else
            what = QStringLiteral("file ")
                + QString::fromLatin1(
                    QCryptographicHash::hash(readFile(path), QCryptographicHash::Md5).toHex());
        // Keys are relative to the folder, so snapshots taken before and after a save compare
        // directly.
        entries.insert(QDir(folder).relativeFilePath(path), what);
    }
    return entries;
}

// A file that may not be written, or a folder in which no file can be made while its files stay
// writable. Permission bits do that for a user; root ignores them, so for root it is made
// immutable where the file system allows it (chattr +i), and the flag comes off at the end.
class Locked {
public:
    explicit Locked(const QString& path)
        : m_path(QFile::encodeName(path))
        , m_folder(QFileInfo(path).isDir())
    {
        // As another user, permission bits suffice: 0555 for a folder still lets its files be
        // written, 0444 refuses writes to a file; locked() is true only if chmod succeeded.
        if (::geteuid() != 0) {
            m_locked = ::chmod(m_path.constData(), m_folder ? 0555 : 0444) == 0;
            return;
        }
#ifdef Q_OS_LINUX
        // For root on Linux the immutable flag is added to the existing flags; locked() is true
        // only if setting them succeeded, and elsewhere root gets no lock at all, so callers skip.
        const int fd = ::open(m_path.constData(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_immutable = m_locked = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
#endif
    }
    ~Locked()
    {
#ifdef Q_OS_LINUX
        // Only the immutable flag is cleared and the chmod below is skipped, because this branch
        // never changed the mode.
        if (m_immutable) {
            const int fd = ::open(m_path.constData(), O_RDONLY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
            return;
        }
#endif
        // Puts back 0755 or 0644 so the scratch folder can be removed; these are fixed modes, not
        // whatever the path had before.
        if (m_locked)
            ::chmod(m_path.constData(), m_folder ? 0755 : 0644);
    }
    bool locked() const
    {
        return m_locked;
    }

private:
    QByteArray m_path;
    bool m_folder;
    bool m_locked = false;
    bool m_immutable = false;
};
#endif

} // namespace

class TestImageFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Letters of either case parse; hexDigitValue gives -1 for the characters just past each digit
    // range: g after f, : after 9, @ before A.
    void parsesHexDigitsInEitherCase()
    {
        QCOMPARE(parseHexByte("00"), std::uint8_t(0x00));
        QCOMPARE(parseHexByte("fF"), std::uint8_t(0xFF));
        QCOMPARE(parseHexByte("A5"), std::uint8_t(0xA5));
        QCOMPARE(parseHexByte("9a"), std::uint8_t(0x9A));
        QCOMPARE(parseHexWord("1ffe"), std::uint16_t(0x1FFE));
        QCOMPARE(parseHexWord("FFFF"), std::uint16_t(0xFFFF));
        QCOMPARE(parseHexWord("0100"), std::uint16_t(0x0100));
        QCOMPARE(hexDigitValue('g'), -1);
        QCOMPARE(hexDigitValue(':'), -1);
        QCOMPARE(hexDigitValue('@'), -1);
    }

    // badRecords counts damaged records and firstBadLine is the 1-based line of the first, 0 when
    // none; image is a span list for imageOf.
    void readsIntelHex_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("badRecords");
        QTest::addColumn<int>("firstBadLine");

        // 04+01+02+03+04 = 0E, so the checksum is F2.
        const QByteArray four = ":0400000001020304F2";
        QTest::newRow("upper case, CR LF") << four + "\r\n" + kEof + "\r\n"
                                           << "0000:01020304" << 0 << 0;
        QTest::newRow("lower case")
            << QByteArray(":0400000001020304f2\r\n:00000001ff\r\n") << "0000:01020304" << 0 << 0;
        QTest::newRow("LF only") << four + "\n" + kEof + "\n"
                                 << "0000:01020304" << 0 << 0;
        // A colon starts a record even with no line end before it.
        QTest::newRow("one line, no line ends")
            << record(0, 0x10, { 0xAA }) + four + kEof << "0000:01020304 0010:AA" << 0 << 0;
        QTest::newRow("text between records is skipped")
            << "; image\n" + four + " trailing words\n\n" + kEof << "0000:01020304" << 0 << 0;
        // The image ends at 1FFF, so of four bytes starting at 1FFE only the first two are stored.
        QTest::newRow("1FFE with 4 bytes keeps two")
            << record(0, 0x1FFE, { 0xAA, 0xBB, 0xCC, 0xDD }) + "\n" + kEof << "1FFE:AABB" << 0 << 0;
        // Both records lie past the image; a missing end-of-file record is not damage.
        QTest::newRow("record at 2000 stores nothing")
            << record(0, 0x2000, { 0x11 }) + "\n" + record(0, 0xFFF0, { 1, 2 }) << "" << 0 << 0;
        // 0x90 bytes counting down from FF end at 70, so each is two hex digits in the span text.
        std::vector<int> long_(0x90);
        QByteArray longImage = "0100:";
        for (int i = 0; i < 0x90; ++i) {
            long_[i] = 0xFF - i;
            longImage += QByteArray::number(0xFF - i, 16);
        }
        QTest::newRow("record of 0x90 bytes")
            << record(0, 0x100, long_) << QString::fromLatin1(longImage) << 0 << 0;
        // The end-of-file record does not stop reading; later records are stored.
        QTest::newRow("data after the end-of-file record")
            << four + "\n" + kEof + "\n" + record(0, 0x40, { 0x55 }) + "\n"
            << "0000:01020304 0040:55" << 0 << 0;
        // 21 comes last and replaces the 02 written there by the record at 20.
        QTest::newRow("out of order, later overwrites") << record(0, 0x20, { 1, 2, 3, 4 }) + "\n"
                + record(0, 0x10, { 9, 9 }) + "\n" + record(0, 0x21, { 7 })
                                                        << "0010:0909 0020:01070304" << 0 << 0;
        // Base 0001 moves the second record to 10010, outside the image; back at base 0000 the
        // third lands at 11.
        QTest::newRow("extended linear address moves later records")
            << record(4, 0, { 0x00, 0x00 }) + record(0, 0x10, { 1 }) + record(4, 0, { 0x00, 0x01 })
                + record(0, 0x10, { 2 }) + record(4, 0, { 0x00, 0x00 }) + record(0, 0x11, { 3 })
            << "0010:0103" << 0 << 0;
        // A segment base is its value times 16: 0100 gives 1000, so 33 lands at 1010; 0200 gives
        // 2000, past the image, so 44 is dropped.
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
        // 02+10+11+22 sums to 45, so the right checksum is BB, not 9A; only that record is lost.
        QTest::newRow("bad checksum stores nothing")
            << four + "\r\n" + ":0200100011229A\r\n" + record(0, 0x20, { 0x33 }) + "\r\n"
            << "0000:01020304 0020:33" << 1 << 2;
        QTest::newRow("non-hex character")
            << four + "\n" + ":04001000010G0304E2\n" + record(0, 0x20, { 0x33 })
            << "0000:01020304 0020:33" << 1 << 2;
        QTest::newRow("record cut short by the line end")
            << QByteArray(":0400100001\n") + four << "0000:01020304" << 1 << 1;
        // The second colon ends the first record as damaged and starts a whole one on the same
        // line.
        QTest::newRow("colon inside a record starts the next")
            << QByteArray(":0400") + four << "0000:01020304" << 1 << 1;
        // The damage is only known once the text ends, so finish() must report it.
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
        // Each row runs twice: in one call here and streamed below; both must agree with the
        // expected image and report.
        const HexReport report = readIntelHex(text.constData(), std::size_t(text.size()), got);
        QCOMPARE(firstDifference(got, want), QString());
        QCOMPARE(report.badRecords, badRecords);
        QCOMPARE(report.firstBadLine, qint64(firstBadLine));

        // Fed one character at a time, as a stream split anywhere, the result is the same.
        ImageBuffer piecewise {};
        IntelHexReader reader(piecewise);
        for (char c : text)
            reader.feed(&c, 1);
        // finish() closes a record still open at the end, which is how trailing damage gets
        // counted.
        const HexReport streamed = reader.finish();
        QCOMPARE(firstDifference(piecewise, want), QString());
        QCOMPARE(streamed.badRecords, badRecords);
        QCOMPARE(streamed.firstBadLine, qint64(firstBadLine));
    }

    void hexFileLoadClearsTheImageFirst()
    {
        const QString path = dir.filePath(QStringLiteral("small.hex"));
        writeFile(path, record(0, 0x10, { 0xAB }) + "\r\n" + kEof + "\r\n");
        ImageBuffer image;
        // Prefilled with EE so the expected 00 everywhere but 0010 proves the load cleared the
        // buffer.
        fillImage(image, 0xEE);
        const Result<LoadedImage> result = loadImageFile(path, ImageKind::IntelHex, image);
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
        // Only the first kImageSize bytes of a longer file are kept; the rest of the buffer must
        // come back 00, not the EE prefill.
        for (int i = 0; i < std::min(size, int(kImageSize)); ++i)
            want[i] = std::uint8_t(bytes[i]);
        // Both extensions are loaded as Raw, so each must give the same image.
        for (const QString& path : { bin, tsk }) {
            ImageBuffer image;
            fillImage(image, 0xEE);
            const Result<LoadedImage> result = loadImageFile(path, ImageKind::Raw, image);
            QVERIFY2(result.ok(), qPrintable(failureText(result)));
            QCOMPARE(firstDifference(image, want), QString());
            QCOMPARE(result->hex.badRecords, 0);
        }
    }

    // Where the bytes a file supplied lie, past what the image holds too, and how that meets
    // each chip: padding (00, FF) past the last address is no data; the exact last address
    // fits and one past it does not.
    void extentCoversEveryByteSupplied_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QByteArray>("content");
        // firstAddress is the lowest address any byte was supplied for; lastDataAddress the
        // highest one holding data rather than 00 or FF padding.
        QTest::addColumn<qint64>("first"); // -1: no byte
        QTest::addColumn<qint64>("lastData"); // -1: no data
        // From the rows: the first chip holds 0000..03FF, the second 0000..07FF, the third
        // 0000..0FFF; nothing means no supplied byte falls inside the chip.
        QTest::addColumn<QString>("fits"); // on the AT89C1051, AT89C2051, AT89C4051
        auto withByte = [](QByteArray bytes, int at, char value) {
            bytes[at] = value;
            return bytes;
        };
        const QByteArray zeros(4096, '\0');
        QTest::newRow("raw, empty")
            << false << QByteArray() << -1LL << -1LL << "nothing nothing nothing";
        QTest::newRow("raw, zeros") << false << zeros << 0LL << -1LL << "fits fits fits";
        QTest::newRow("raw, data at 03FF")
            << false << withByte(zeros, 0x3FF, 1) << 0LL << 0x3FFLL << "fits fits fits";
        // One byte of data at 0400 is past the first chip only.
        QTest::newRow("raw, data at 0400")
            << false << withByte(zeros, 0x400, 1) << 0LL << 0x400LL << "past fits fits";
        QTest::newRow("raw, a chip read padded with FF")
            << false << bytesOf(2048, 1) + QByteArray(2048, '\xFF') << 0LL << 0x7FFLL
            << "past fits fits";
        QTest::newRow("raw, data at 0FFF")
            << false << withByte(zeros, 0xFFF, '\xFE') << 0LL << 0xFFFLL << "past past fits";
        QTest::newRow("raw, data past 8192 bytes")
            << false << withByte(QByteArray(100000, '\xFF'), 99999, 7) << 0LL << 99999LL
            << "past past past";
        QTest::newRow("hex, data at 0 and padding past")
            << true << record(0, 0, { 0x12 }) + "\n" + record(0, 0x800, { 0xFF, 0 }) + "\n" + kEof
            << 0LL << 0LL << "fits fits fits";
        // Address 1000 is past all three chips, so no chip gets any byte.
        QTest::newRow("hex, only past the chip")
            << true << QByteArray(":01100000AA45\n") + kEof << 0x1000LL << 0x1000LL
            << "nothing nothing nothing";
        QTest::newRow("hex, from 2000h")
            << true << record(0, 0x10, { 0x12 }) + "\n" + record(0, 0x2000, { 0xAA }) + "\n" + kEof
            << 0x10LL << 0x2000LL << "past past past";
        // Base 0001 puts the record at 20 on 10020, well past the image and every chip.
        QTest::newRow("hex, past 64K by an extended address") << true
                                                              << record(0, 0, { 0x12 }) + "\n"
                + record(4, 0, { 0, 1 }) + "\n" + record(0, 0x20, { 0x34 }) + "\n"
                + kEof << 0LL << 0x10020LL << "past past past";
        // The wrong checksum (46 where 45 is right) keeps address 1000 out of the extent.
        QTest::newRow("hex, a damaged record supplies nothing")
            << true << record(0, 0, { 0x12 }) + "\n:01100000AA46\n" + kEof << 0LL << 0LL
            << "fits fits fits";
    }
    void extentCoversEveryByteSupplied()
    {
        QFETCH(bool, hex);
        QFETCH(QByteArray, content);
        QFETCH(qint64, first);
        QFETCH(qint64, lastData);
        QFETCH(QString, fits);
        QBuffer device(&content);
        QVERIFY(device.open(QIODevice::ReadOnly));
        ImageBuffer image;
        fillImage(image, 0xEE);
        const Result<LoadedImage> result
            = readImage(device, hex ? ImageKind::IntelHex : ImageKind::Raw, image);
        QVERIFY(result.ok());
        // The device is read to its end even when the image holds only the first part, as with the
        // 100000-byte row.
        QCOMPARE(device.pos(), qint64(content.size())); // read to the end
        const auto value
            = [](std::optional<std::uint64_t> at) { return at ? qint64(*at) : qint64(-1); };
        QCOMPARE(value(result->extent.firstAddress), first);
        QCOMPARE(value(result->extent.lastDataAddress), lastData);
        QStringList fit;
        for (const ChipInfo& chip : kChips) {
            static const char* const names[] = { "fits", "past", "nothing" };
            // names is indexed by the fit's numeric value, so its order must follow that of
            // imageFit's results.
            fit << QLatin1String(names[int(imageFit(result->extent, chip))]);
        }
        QCOMPARE(fit.join(QLatin1Char(' ')), fits);
        if (!hex) // the image holds the first 8192 bytes only
            for (std::size_t a = 0; a < kImageSize; ++a)
                QCOMPARE(image[a], a < std::size_t(content.size()) ? std::uint8_t(content[a]) : 0);
    }

    void dataPastChipTexts()
    {
        ImageExtent extent;
        // 1869F is 99999, the last byte of the 100000-byte raw row.
        extent.supply(0, 0x12);
        extent.supply(0x1869F, 0x34);
        const ChipInfo& chip = kChips[1];
        // The name keeps its %1: it is set into the text as it stands, not used as a format.
        QCOMPARE(dataPastChipLine(QStringLiteral("fw%1.bin"), extent, chip),
            QStringLiteral("fw%1.bin holds data up to 1869F; the AT89C2051 holds 0000..07FF"));
        QCOMPARE(dataPastChipQuestion(extent, chip),
            QStringLiteral("The image holds data up to 1869F, past the AT89C2051's last address "
                           "07FF. Go on with 0000..07FF only?"));
        setLanguageIndex(kLanguageChinese);
        const QString chinese = dataPastChipQuestion(extent, chip);
        // English is set back before comparing, so a failed comparison does not leave later slots
        // in Chinese.
        setLanguageIndex(kLanguageEnglish);
        QCOMPARE(chinese,
            QStringLiteral("映像檔的資料直到位址 1869F, 超過 AT89C2051 的最後位址 07FF。"
                           "是否只以 0000..07FF 繼續?"));
    }

    void saveWritesExactly4096Bytes()
    {
        const QString source = dir.filePath(QStringLiteral("1k.bin"));
        const QByteArray kilobyte = bytesOf(1024, 9);
        writeFile(source, kilobyte);
        ImageBuffer image;
        QVERIFY(loadImageFile(source, ImageKind::Raw, image).ok());
        // 3000 is inside the 4096 bytes saved, 5000 past them.
        image[3000] = 0x77; // whatever the buffer holds above the chip goes out too
        image[5000] = 0x88; // beyond 4096: never saved

        const QString target = dir.filePath(QStringLiteral("out.bin"));
        writeFile(target, bytesOf(6000, 2)); // an older, longer file is replaced whole
        QCOMPARE(failureText(saveImageFile(target, image)), QString());
        // 1024 loaded bytes and 3072 zeros make exactly 4096; the 6000-byte file before is gone
        // whole.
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
        // Over 200 characters through several nested folders, with Chinese in the names.
        QVERIFY(path.size() > 200);

        ImageBuffer image {};
        image[0] = 0x5A;
        image[4095] = 0xA5;
        QCOMPARE(failureText(saveImageFile(path, image)), QString());
        ImageBuffer back;
        const Result<LoadedImage> raw = loadImageFile(path, ImageKind::Raw, back);
        QVERIFY2(raw.ok(), qPrintable(failureText(raw)));
        QCOMPARE(firstDifference(back, image), QString());

        const QString hex = folder + QStringLiteral("/程式.hex");
        writeFile(hex, record(0, 0x30, { 0x12 }) + "\n" + kEof);
        QVERIFY(loadImageFile(hex, ImageKind::IntelHex, back).ok());
        QCOMPARE(back[0x30], std::uint8_t(0x12));
    }

    // A name up to the 255 bytes a file system allows saves, over a file or as a new one: the
    // temporary copy's name is cut to fit, and still reads as that file's temporary copy.
    void namesUpToTheLimitSave_data()
    {
        QTest::addColumn<int>("length"); // of the file's name, in bytes
        QTest::addColumn<bool>("saves");
        QTest::newRow("249 bytes, the suffix fits") << 249 << true;
        QTest::newRow("250 bytes, cut by one") << 250 << true;
        QTest::newRow("255 bytes, the limit") << 255 << true;
        QTest::newRow("255 bytes, two-byte letters") << -255 << true;
        QTest::newRow("256 bytes, past the limit") << 256 << false;
    }
    void namesUpToTheLimitSave()
    {
        QFETCH(int, length);
        QFETCH(bool, saves);
        QTemporaryDir here;
        // -n: letters of two bytes (é) and one x to make n bytes.
        const QString name = length > 0
            ? QString(length - 4, QLatin1Char('n')) + QStringLiteral(".bin")
            : QStringLiteral("é").repeated((-length - 1) / 2) + QStringLiteral("x");
        QCOMPARE(name.toUtf8().size(), qAbs(length));
        const QString path = here.filePath(name);
        ImageBuffer image {};
        image[7] = 0x77;
        // Byte 8 changes in the second round so that writing over the first file can be seen.
        for (int round = 0; round < 2; ++round) { // a new file, then over it
            image[8] = std::uint8_t(round);
            const QString reason = failureText(saveImageFile(path, image));
            QCOMPARE(reason.isEmpty(), saves);
            // Hidden names included: after a save only the target is there, after a refusal
            // nothing, so no temporary copy stays behind.
            QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden),
                saves ? QStringList { name } : QStringList());
            if (saves)
                QCOMPARE(readFile(path).mid(7, 2), QByteArray("\x77") + char(round));
        }
        const QByteArray target = QFile::encodeName(path);
        const QByteArray targetName = target.mid(target.lastIndexOf('/') + 1);
        const QByteArray temporary = temporaryNameFor(target);
        const QByteArray temporaryName = temporary.mid(temporary.lastIndexOf('/') + 1);
        // The temporary copy lies in the target's own folder.
        QVERIFY(temporary.startsWith(target.left(target.lastIndexOf('/') + 1)));
        // Even for a 255-byte target, the temporary name stays within the limit.
        QVERIFY(temporaryName.size() <= 255);
        QVERIFY(isTemporaryNameOf(temporaryName, targetName));
        // The test must refuse the target's own name, another file's copy, a longer name and a
        // name with its last byte changed.
        QVERIFY(!isTemporaryNameOf(targetName, targetName));
        QByteArray other = targetName;
        other[0] = 'Z';
        QVERIFY(!isTemporaryNameOf(temporaryNameFor(other).mid(0), targetName));
        QVERIFY(!isTemporaryNameOf(temporaryName + "x", targetName));
        QVERIFY(!isTemporaryNameOf(
            QByteArray(temporaryName).replace(temporaryName.size() - 1, 1, "_"), targetName));
    }

    // An image file has a size limit, as a job file has: a larger one is refused at once, its
    // size named, not read for minutes.
    void imageFilesOverTheLimitAreRefused_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("16 MiB, the limit") << qint64(16 * 1024 * 1024);
        QTest::newRow("one byte more") << qint64(16 * 1024 * 1024 + 1);
        QTest::newRow("10 GB, sparse") << qint64(10'000'000'000);
    }
    void imageFilesOverTheLimitAreRefused()
    {
        QFETCH(qint64, size);
        QTemporaryDir here;
        const QString path = here.filePath(QStringLiteral("big.bin"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize makes a sparse file, so 10 GB takes no space where the file system allows it
            // at all.
            if (!file.resize(size))
                QSKIP("this file system holds no file that large");
        }
        for (ImageKind kind : { ImageKind::Raw, ImageKind::IntelHex }) {
            ImageBuffer image {};
            const Result<LoadedImage> result = loadImageFile(path, kind, image);
            // Exactly 16 MiB loads; one byte more is refused for both kinds, before any reading,
            // with the size in the message.
            QCOMPARE(result.ok(), size <= kMaxImageFileSize);
            if (!result.ok())
                QCOMPARE(result.error(),
                    QStringLiteral("it holds %1 bytes, more than an image file of any chip (at "
                                   "most 16777216).")
                        .arg(size));
        }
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
        // These run on the shared folder, so each row makes the same entries again; an existing
        // one stays as it was.
        QDir(dir.path()).mkdir(QStringLiteral("folder.bin"));
        writeFile(dir.filePath(QStringLiteral("plain")), "x");
#ifdef Q_OS_UNIX
        makeFifo(dir.filePath(QStringLiteral("pipe.hex")));
        // A link to /dev/zero is a name that never ends when read.
        QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.hex")));
#endif
        for (ImageKind kind : { ImageKind::Raw, ImageKind::IntelHex }) {
            ImageBuffer image {};
            const Result<LoadedImage> result = loadImageFile(dir.filePath(name), kind, image);
            // Each of these fails for both kinds with a reason that is not blank.
            QVERIFY(!result.ok());
            QVERIFY(!result.error().trimmed().isEmpty());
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
        // Everything in the folder before the save, to prove a failed save adds or removes
        // nothing.
        const QStringList before
            = QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        ImageBuffer image {};
        const QString reason = failureText(saveImageFile(here.filePath(name), image));
        QVERIFY(!reason.trimmed().isEmpty());
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        // The folder stays a folder and plain keeps its single byte.
        QVERIFY(QFileInfo(here.filePath(QStringLiteral("folder.bin"))).isDir());
        QCOMPARE(readFile(here.filePath(QStringLiteral("plain"))), QByteArray("x"));
    }

    void countsDataRecords_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("dataRecords");
        QTest::addColumn<QString>("warning"); // a part of the warning; empty for none
        const QByteArray four = ":0400000001020304F2\n";
        QTest::newRow("empty") << QByteArray() << 0 << "holds no data records";
        QTest::newRow("text without records")
            << QByteArray("firmware 1.0\r\nno records\r\n") << 0 << "holds no data records";
        QTest::newRow("end-of-file record only") << kEof + "\n" << 0 << "holds no data records";
        QTest::newRow("address records only")
            << record(4, 0, { 0, 0 }) + "\n" + record(5, 0, { 0, 0, 1, 0 }) + "\n" + kEof << 0
            << "holds no data records";
        // A data record with no bytes does not count.
        QTest::newRow("data record without bytes")
            << record(0, 0x10, {}) + "\n" + kEof << 0 << "holds no data records";
        QTest::newRow("one data record") << four + kEof << 1 << "";
        QTest::newRow("data out of the image still counts")
            << record(0, 0x2000, { 1 }) + "\n" + kEof << 1 << "";
        // F3 is one more than the right F2: with no whole data record, the warning tells of the
        // damage rather than of having no records.
        QTest::newRow("damaged records only: the damage is what is told")
            << QByteArray(":0400000001020304F3\n") + kEof << 0 << "1 damaged record";
        QTest::newRow("damaged and whole")
            << QByteArray(":0400000001020304F3\n") + four << 1 << "1 damaged record";
    }
    void countsDataRecords()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, dataRecords);
        QFETCH(QString, warning);
        QBuffer device(&text);
        QVERIFY(device.open(QIODevice::ReadOnly));
        ImageBuffer image {};
        const Result<LoadedImage> result = readImage(device, ImageKind::IntelHex, image);
        QVERIFY(result.ok());
        QCOMPARE(result->hex.dataRecords, dataRecords);
        const QString shown = loadWarning(*result, QStringLiteral("/tmp/x.hex"));
        if (warning.isEmpty()) {
            QCOMPARE(shown, QString());
        } else {
            // The warning names the file in quotes.
            QVERIFY2(shown.contains(warning) && shown.contains(QStringLiteral("\"/tmp/x.hex\"")),
                qPrintable(shown));
        }

        // The same bytes as a raw image are an image like any other.
        QVERIFY(device.seek(0));
        const Result<LoadedImage> raw = readImage(device, ImageKind::Raw, image);
        QCOMPARE(loadWarning(*raw, QStringLiteral("x.bin")), QString());
    }

    void argumentsKeepEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("plain") << QByteArray("image.hex") << true;
        QTest::newRow("Chinese") << QStringLiteral("燒錄.hex").toUtf8() << true;
        QTest::newRow("four-byte character") << QByteArray("\xF0\x9F\x94\xA5.bin") << true;
        QTest::newRow("Latin-1 byte") << QByteArray("bad\xFF.hex") << false;
        QTest::newRow("stray continuation bytes") << QByteArray("\x80\xBF") << false;
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF"
                                                      "b")
                                        << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xB3\xBF") << false;
        QTest::newRow("cut sequence at the end") << QByteArray("x\xE7\x87") << false;
        QTest::newRow("GBK name") << QByteArray("\xC9\xD5\xC2\xBC.bin") << false;
    }
    void argumentsKeepEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        const QString argument = argumentFromBytes(bytes);
        if (utf8)
            QCOMPARE(argument, QString::fromUtf8(bytes));
#ifdef Q_OS_UNIX
        QCOMPARE(NativePath::fromArgument(argument).bytes(), bytes);
        // The shown form carries the replacement character U+FFFD exactly when the bytes are not
        // valid UTF-8.
        QCOMPARE(NativePath::fromArgument(argument).shown().contains(QChar(0xFFFD)), !utf8);

        // The file of that name, made, saved over and read back by its bytes.
        const QByteArray name = QFile::encodeName(dir.path()) + '/' + bytes;
        const NativePath path = NativePath::fromArgument(argumentFromBytes(name));
        QCOMPARE(path.bytes(), name);
        // Made through open() with the raw bytes, so the file exists by that exact name whatever
        // Qt would do with it.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // Qt cannot remove a name that is not UTF-8 when the scratch folder goes.
        const std::unique_ptr<const char, void (*)(const char*)> removeAtEnd(
            name.constData(), [](const char* gone) { ::unlink(gone); });
        ImageBuffer image {};
        image[0] = 0x42;
        image[4095] = 0x24;
        QCOMPARE(failureText(saveImageFile(path, image)), QString());
        ImageBuffer back {};
        QVERIFY(loadImageFile(path, ImageKind::Raw, back).ok());
        QCOMPARE(firstDifference(back, image), QString());
        struct stat info { };
        QCOMPARE(::stat(name.constData(), &info), 0);
        // The file on disk has exactly kShownSize bytes, by the name made from the argument.
        QCOMPARE(qint64(info.st_size), qint64(kShownSize));
#endif
    }

#ifdef Q_OS_UNIX
    void saveTargets_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("target");
        // Left empty, the save must be refused; a link's row names where the image ends up, the
        // link's target.
        QTest::addColumn<QString>("receiver"); // the file that gets the image; empty: refused
        QTest::addColumn<QString>("reason"); // a part of the refusal
        // reason is searched for in the refusal; an empty reason, as for the locked file, only
        // asks for some non-blank text.
        const QString notRegular = QStringLiteral("not a regular file");
        QTest::newRow("regular file") << "file"
                                      << "target.bin"
                                      << "target.bin" << QString();
        QTest::newRow("no file yet") << "nothing"
                                     << "target.bin"
                                     << "target.bin" << QString();
        QTest::newRow("folder") << "folder"
                                << "target.bin" << QString() << notRegular;
        QTest::newRow("pipe") << "pipe"
                              << "target.bin" << QString() << notRegular;
        QTest::newRow("socket") << "socket"
                                << "target.bin" << QString() << notRegular;
        QTest::newRow("device node") << "device"
                                     << "target.bin" << QString() << notRegular;
        QTest::newRow("link to a file in another folder") << "link to file"
                                                          << "target.bin"
                                                          << "elsewhere/real.bin" << QString();
        QTest::newRow("link to a missing file") << "dangling link"
                                                << "target.bin"
                                                << "elsewhere/new.bin" << QString();
        QTest::newRow("link to a pipe") << "link to pipe"
                                        << "target.bin" << QString() << notRegular;
        QTest::newRow("link loop") << "link loop"
                                   << "target.bin" << QString() << "symbolic links";
        QTest::newRow("file that may not be written") << "locked file"
                                                      << "target.bin" << QString() << QString();
        QTest::newRow("folder where no temporary file can be made")
            << "locked folder"
            << "locked/target.bin" << QString() << "No temporary file can be made in the folder";
    }
    void saveTargets()
    {
        QFETCH(QString, make);
        QFETCH(QString, target);
        QFETCH(QString, receiver);
        QFETCH(QString, reason);
        setLanguageIndex(kLanguageEnglish);
        QTemporaryDir here;
        auto at = [&](const char* name) { return here.filePath(QString::fromLatin1(name)); };
        auto bytesAt = [&](const char* name) { return QFile::encodeName(at(name)); };
        QDir(here.path()).mkdir(QStringLiteral("elsewhere"));
        // Kept in elsewhere/real.bin, and in target.bin where the row makes a file; a refused save
        // must leave it intact.
        const QByteArray old("the user's earlier image, which must survive");
        writeFile(at("elsewhere/real.bin"), old);

        std::optional<Locked> lock; // after the folder: it unlocks before the removal
        if (make == QLatin1String("file")) {
            writeFile(at("target.bin"), old);
        } else if (make == QLatin1String("folder")) {
            QDir(here.path()).mkdir(QStringLiteral("target.bin"));
        } else if (make == QLatin1String("pipe")) {
            QVERIFY(makeFifo(at("target.bin"), 0644));
        } else if (make == QLatin1String("socket")) {
            QVERIFY(makeSocket(at("target.bin")));
        } else if (make == QLatin1String("device")) {
            // The numbers of /dev/null: whatever a faulty save did, it could harm nothing.
            if (!makeDeviceNode(at("target.bin"), nullDeviceNumbers(), 0644))
                QSKIP("Making a device node needs CAP_MKNOD, which this user lacks; no ordinary "
                      "user can make one either.");
        } else if (make == QLatin1String("link to file")) {
            QVERIFY(QFile::link(QStringLiteral("elsewhere/real.bin"), at("target.bin")));
        } else if (make == QLatin1String("dangling link")) {
            QVERIFY(QFile::link(QStringLiteral("elsewhere/new.bin"), at("target.bin")));
        } else if (make == QLatin1String("link to pipe")) {
            QVERIFY(makeFifo(at("elsewhere/pipe"), 0644));
            QVERIFY(QFile::link(QStringLiteral("elsewhere/pipe"), at("target.bin")));
        } else if (make == QLatin1String("link loop")) {
            QVERIFY(QFile::link(QStringLiteral("loop.bin"), at("target.bin")));
            // Two links pointing at each other, so resolving target.bin never reaches a file.
            QVERIFY(QFile::link(QStringLiteral("target.bin"), at("loop.bin")));
        } else if (make == QLatin1String("locked file")) {
            writeFile(at("target.bin"), old);
            lock.emplace(at("target.bin"));
            if (!lock->locked())
                QSKIP("Root ignores permission bits, and this file system or this process cannot "
                      "set the immutable flag (chattr +i): no file here refuses to be written.");
        } else if (make == QLatin1String("locked folder")) {
            QDir(here.path()).mkdir(QStringLiteral("locked"));
            writeFile(at("locked/target.bin"), old);
            lock.emplace(at("locked"));
            if (!lock->locked())
                QSKIP("Root ignores permission bits, and this file system or this process cannot "
                      "set the immutable flag (chattr +i): no folder here refuses new files while "
                      "its files stay writable.");
            // The file itself takes writes: only the temporary file cannot be made.
            const int fd = ::open(bytesAt("locked/target.bin").constData(), O_WRONLY);
            QVERIFY(fd >= 0);
            ::close(fd);
            QVERIFY(!QFile(at("locked/probe")).open(QIODevice::WriteOnly));
        }

        ImageBuffer image {};
        // The whole buffer is filled, yet only the first kShownSize bytes are expected in the
        // receiver.
        for (int i = 0; i < int(kImageSize); ++i)
            image[i] = std::uint8_t(i * 13 + 7);
        const QMap<QString, QString> before = snapshot(here.path());
        const QString why = failureText(saveImageFile(here.filePath(target), image));
        // The expected state is the one before with only the receiver changed; a refused save must
        // leave every entry as it was.
        QMap<QString, QString> want = before;
        if (receiver.isEmpty()) {
            QVERIFY2(!why.trimmed().isEmpty() && why.contains(reason), qPrintable(why));
            if (make == QLatin1String("locked folder"))
                QVERIFY2(why.contains(at("locked")), qPrintable(why));
        } else {
            QCOMPARE(why, QString());
            const QByteArray saved(reinterpret_cast<const char*>(image.data()), kShownSize);
            // For a link the receiver is the link's target, so the link's own entry stays a link
            // to the same name.
            want[receiver] = QStringLiteral("file ")
                + QString::fromLatin1(
                    QCryptographicHash::hash(saved, QCryptographicHash::Md5).toHex());
        }
        // Type and content of everything afterwards; no temporary file left anywhere.
        auto lines = [](const QMap<QString, QString>& entries) {
            QStringList result;
            for (auto it = entries.begin(); it != entries.end(); ++it)
                result << it.key() + QStringLiteral(": ") + it.value();
            return result;
        };
        // Compared as lists of lines, so a failure shows every entry that differs.
        QCOMPARE(lines(snapshot(here.path())), lines(want));
    }

    void refusalsFollowTheLanguage()
    {
        QTemporaryDir here;
        const QString pipe = here.filePath(QStringLiteral("pipe.bin"));
        QVERIFY(makeFifo(pipe, 0644));
        setLanguageIndex(kLanguageChinese);
        // Saving to and loading from the same pipe give the same refusal, and both follow the
        // language set at the time.
        const QString why = failureText(saveImageFile(pipe, ImageBuffer {}));
        ImageBuffer image {};
        const QString loadWhy = failureText(loadImageFile(pipe, ImageKind::Raw, image));
        LoadedImage empty;
        // A loaded image marked as holding no data records draws its warning from the same
        // language.
        empty.noDataRecords = true;
        const QString warning = loadWarning(empty, QStringLiteral("x.hex"));
        // English is set back before the checks, so a failed check does not leave later slots in
        // Chinese.
        setLanguageIndex(kLanguageEnglish);
        QVERIFY2(why.contains(QStringLiteral("不是一般檔案")), qPrintable(why));
        QCOMPARE(loadWhy, why);
        QVERIFY2(warning.contains(QStringLiteral("沒有任何資料記錄")), qPrintable(warning));
    }

    // Every file the program rewrites through a temporary copy keeps its owner, group and mode:
    // a production user's nobody:nogroup 0660 file stays so after a run as root. As another
    // user, the mode alone can be shown.
    void rewritesKeepOwnerGroupAndMode_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("image") << "image" << false << QByteArray(16, 'x');
        QTest::newRow("image through a link") << "image" << true << QByteArray(16, 'x');
        QTest::newRow("Intel HEX") << "hex" << false << QByteArray(":00000001FF\n");
        QTest::newRow("serial numbers") << "serials" << false << QByteArray("7\n");
        QTest::newRow("settings") << "settings" << false << QByteArray("[General]\nDevice=1\n");
        QTest::newRow("settings through a link")
            << "settings" << true << QByteArray("[General]\nDevice=1\n");
    }
    void rewritesKeepOwnerGroupAndMode()
    {
        QFETCH(QString, what);
        QFETCH(bool, throughLink);
        QFETCH(QByteArray, before);
        QTemporaryDir here;
        const QString file = here.filePath(QStringLiteral("file"));
        writeFile(file, before);
        const QByteArray name = QFile::encodeName(file);
        const bool root = ::geteuid() == 0;
        const passwd* nobody = ::getpwnam("nobody");
        const group* nogroup = ::getgrnam("nogroup");
        // As root the file is handed to nobody:nogroup, or to 65534 where those names are unknown,
        // with a mode unlike the default; as another user only the mode can differ.
        const uid_t owner = root ? (nobody ? nobody->pw_uid : 65534) : ::geteuid();
        const gid_t group = root ? (nogroup ? nogroup->gr_gid : 65534) : ::getegid();
        const mode_t mode = root ? 0660 : 0640;
        QCOMPARE(::chown(name.constData(), owner, group), 0);
        QCOMPARE(::chmod(name.constData(), mode), 0);
        struct stat was { };
        // The inode before, to tell afterwards that the file was replaced rather than written in
        // place.
        QCOMPARE(::stat(name.constData(), &was), 0);

        QString target = file;
        if (throughLink) {
            target = here.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(file, target));
        }
        ImageBuffer image {};
        image[0] = 0x42;
        // Each kind of rewrite goes through a different writer: image, Intel HEX, serial number
        // file and settings store.
        if (what == "image")
            QCOMPARE(failureText(saveImageFile(NativePath::fromText(target), image)), QString());
        else if (what == "hex")
            QCOMPARE(failureText(saveIntelHexFile(NativePath::fromText(target), image, 2048)),
                QString());
        else if (what == "serials") {
            const SerialNumberFile::Taken taken
                = SerialNumberFile(NativePath::fromText(target)).take();
            QVERIFY2(taken.ok(), qPrintable(taken.error));
        } else {
            SettingsStore store([target] { return iniSettingsFile(target); });
            const StoredValue values[] { { "Device", 2 } };
            store.write(values);
        }

        struct stat now { };
        // The real file is examined by its own name, even when the save went through the link.
        QCOMPARE(::stat(name.constData(), &now), 0);
        QVERIFY(now.st_ino != was.st_ino); // a new file in the old one's place
        QVERIFY(readFile(file) != before);
        QCOMPARE(now.st_uid, owner);
        QCOMPARE(now.st_gid, group);
        // Only the permission bits, setuid, setgid and sticky included, are compared.
        QCOMPARE(now.st_mode & 07777, mode);
        if (throughLink)
            QVERIFY(QFileInfo(target).isSymLink());
    }
#endif
};

QTEST_GUILESS_MAIN(TestImageFiles)
#include "test_imagefiles.moc"
