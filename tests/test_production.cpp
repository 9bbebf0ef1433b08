/*
 * Tests the production side of the programmer: Intel HEX output and reading it back, the verify
 * report, the serial number file with its lock and journal, placing a serial number in an image,
 * the CSV production log, and port naming and device identity. ProductionTest is a Qt Test object
 * whose slots QTest::qExec runs, with init() giving every run an empty scratch folder and
 * cleanup() deleting it. main() also acts as a helper. When a test starts this same binary with
 * --take-serials or --append-log, the child process takes numbers or appends log lines, so several
 * processes work on one file at once. The Unix-only tests use a file size limit, symbolic and hard
 * links, FIFOs and device nodes.
 */
#include "common/temporaryname.h"
#include "csvreader.h"
#include "filehelpers.h"
#include "image/chips.h"
#include "image/imagefiles.h"
#include "image/intelhexreader.h"
#include "image/intelhexwriter.h"
#include "production/portnames.h"
#include "production/productionlog.h"
#include "production/serialnumberfile.h"
#include "production/serialnumbers.h"
#include "production/serialplacement.h"
#include "production/verifyreport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
#include <unistd.h>
#endif

using namespace at89::common;
using namespace at89::i18n;
using namespace at89::image;
using namespace at89::ports;
using namespace at89::production;

namespace {

// A chip image that differs from address to address, with bytes above the chip too.
ImageBuffer patternImage(std::uint8_t seed = 3)
{
    // Every byte of the buffer is set, including those past any chip's flash, so a test can tell
    // whether code touched bytes beyond the size it compares. Byte i is (7i + seed) mod 256. With
    // the default seed 3, address 07FF holds (2047·7 + 3) mod 256 = 0xFC and 0010 holds 16·7 + 3 =
    // 0x73, which the verify report rows expect. Because 7 is odd, each run of 256 consecutive
    // bytes takes every value from 0 to 255 exactly once.
    ImageBuffer image {};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return image;
}

// Looks through kChips for an exact name match. qFatal ends the test run when no chip has that
// name, so the function never returns without a chip, and the rows must name real chips.
const ChipInfo& chipNamed(const char* name)
{
    for (const ChipInfo& chip : kChips)
        if (QByteArray(chip.name) == name)
            return chip;
    qFatal("no chip %s", name);
}

#ifdef Q_OS_UNIX
// Files of this process may not grow past the limit while it lives: a write beyond it fails
// with EFBIG, as on a full disk, without touching any other program.
class FileSizeLimit {
public:
    // Reads the current limit first so the destructor can put it back, then lowers only the soft
    // limit (rlim_cur) and leaves the hard limit alone. SIGXFSZ is ignored before the limit takes
    // effect: by default that signal ends the process when a write crosses the limit, but while it
    // is ignored write() fails with EFBIG instead. applied() reports whether setrlimit accepted
    // the value, and tests check it before relying on the limit.
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_previous;
        lowered.rlim_cur = limit;
        m_applied = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // Puts the limit back before the handler, so there is never a moment with the lowered limit
    // and the default SIGXFSZ action together, which would end the process on a write past the
    // limit.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // Copying is deleted because each copy's destructor would restore the saved limit and handler
    // a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool applied() const { return m_applied; }

private:
    // The limit and SIGXFSZ handler in force before construction, restored by the destructor;
    // m_applied records whether lowering the limit succeeded.
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_applied = false;
};
#endif

// The helper modes below run in child processes, so that two processes take numbers and append
// lines at once.
constexpr char kTakeSerialsMode[] = "--take-serials";
// main() compares these strings with the first argument. startHelper passes the mode, the file
// path and a count, and for the log also a writer name, so the argument counts main() checks are
// four and five.
constexpr char kAppendLogMode[] = "--append-log";

// Takes count numbers, gives every third back at once, and prints the numbers it kept.
int takeSerials(const QString& file, int count)
{
    // Works in a child process on its own SerialNumberFile object, as a separate run would. The
    // loop index decides the fate of each number: those taken at i = 2, 5, 8, ... go back at once.
    // So of 30 takes, 10 are given back and 20 are printed one per line for the parent to collect.
    // The first failure of take() or giveBack() goes to stderr with exit code 1, which the parent
    // shows as the failure reason.
    SerialNumberFile serials(NativePath::fromText(file));
    for (int i = 0; i < count; ++i) {
        const SerialNumberFile::Taken taken = serials.take();
        if (!taken.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(taken.error));
            return 1;
        }
        if (i % 3 == 2) {
            if (const QString error = failureText(serials.giveBack(taken.number));
                !error.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            continue;
        }
        // Widened to unsigned long long for %llu, so the parent can parse each line with
        // toULongLong whatever the width of SerialNumber is.
        std::printf("%llu\n", static_cast<unsigned long long>(taken.number));
    }
    return 0;
}

// Builds a record whose fields depend only on writer and index, so a test can rebuild the exact
// line any writer appended and compare the file as a multiset. The time moves by index
// milliseconds from a fixed UTC instant, and result holds the index as text, so no two lines of
// one writer are alike.
LogRecord concurrentRecord(const QString& writer, int index)
{
    LogRecord record;
    record.time = QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC).addMSecs(index);
    record.host = QStringLiteral("bench");
    record.port = writer;
    record.device = QStringLiteral("sim");
    record.chip = QStringLiteral("AT89C4051");
    record.command = QStringLiteral("program");
    // Long enough that a line takes several pages, quoted to make its quotes double.
    record.imageFile
        = QStringLiteral("tray \"%1\", ").arg(writer) + QString(3000, QLatin1Char('x'));
    // The index as text makes the result column differ line by line, and so do the lines' bytes.
    record.result = QString::number(index);
    return record;
}

// The log opened at path; null, with the reason in why, when it cannot be.
std::unique_ptr<ProductionLog> openLog(const NativePath& path, QString& why)
{
    // ProductionLog::open returns a Result. failureText gives its error, which is empty on success
    // as every caller here treats it, and the log object is moved out of the Result only when it
    // holds one.
    auto opened = ProductionLog::open(path);
    why = failureText(opened);
    return opened ? std::move(opened).value() : nullptr;
}

// Runs in a child process. It opens the log itself, as a separate run would, and appends count
// records for writer. The first failure goes to stderr and exit code 1 stops the loop; the
// parent's exit code check turns this into a test failure carrying that text.
int appendLog(const QString& file, int count, const QString& writer)
{
    QString error;
    const auto log = openLog(NativePath::fromText(file), error);
    if (!log) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        if (const QString why = failureText(log->append(concurrentRecord(writer, i)));
            !why.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
    }
    return 0;
}

QProcess* startHelper(QObject* parent, const QStringList& arguments)
{
    // Starts this same test binary again, and its main() recognises the mode argument. The process
    // has the caller as its QObject parent, so Qt deletes it with that object; the caller must
    // wait for it to finish and read its output before the scratch folder goes away.
    auto* process = new QProcess(parent);
    process->start(QCoreApplication::applicationFilePath(), arguments);
    return process;
}

// Whether the numbers kept by all takers and those listed in the file are exactly
// first..numbers.next-1, each once: no number handed out twice, none lost.
QString accountFor(
    const std::vector<SerialNumber>& kept, const SerialNumbers& numbers, SerialNumber first)
{
    // Counts how often each number appears across the kept lists and the file's given-back list,
    // then checks three things. First, any count other than one means a number was handed out
    // twice. Second, every number from first up to next − 1 must appear. Third, nothing may lie
    // outside that range. Example: first 5000, next 5003, kept {5000, 5002} and given back {5001}
    // passes, while kept {5000, 5000} fails with "5000 was handed out 2 times". An empty string
    // means every number is accounted for.
    std::map<SerialNumber, int> seen;
    for (SerialNumber n : kept)
        ++seen[n];
    for (SerialNumber n : numbers.givenBack)
        ++seen[n];
    for (const auto& [number, times] : seen)
        if (times != 1)
            return QStringLiteral("%1 was handed out %2 times").arg(number).arg(times);
    for (SerialNumber n = first; n < numbers.next; ++n)
        if (!seen.count(n))
            return QStringLiteral("%1 was lost").arg(n);
    // std::map keeps its keys sorted, so its first and last entries bound every number seen, and
    // one comparison on each end covers the whole set.
    if (!seen.empty() && (seen.begin()->first < first || seen.rbegin()->first >= numbers.next))
        return QStringLiteral("a number outside %1..%2").arg(first).arg(numbers.next - 1);
    return {};
}

} // namespace

// Each private slot is a Qt Test case. A slot named X_data adds columns and rows, and X runs once
// per row, fetching the values with QFETCH and comparing them with QTEST against the named column.
class ProductionTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // init() runs before each test function, once for each data row, so every row gets an
        // empty scratch folder; cleanup() destroys the QTemporaryDir, which removes the folder
        // with everything made inside.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // Intel HEX out ----------------------------------------------------------------------

    void intelHexRoundTrip_data()
    {
        // One row per entry of kChips, named after the chip and carrying its index, so the round
        // trip runs for every chip size.
        QTest::addColumn<int>("chip");
        for (int i = 0; i < int(kChips.size()); ++i)
            QTest::newRow(kChips[std::size_t(i)].name) << i;
    }
    void intelHexRoundTrip()
    {
        QFETCH(int, chip);
        // Only flashSize bytes go out. For a 2048-byte chip the text holds 2048 / 16 = 128 data
        // records of 16 bytes, then the end record :00000001FF, which is 129 lines in all.
        const int size = kChips[std::size_t(chip)].flashSize;
        const ImageBuffer image = patternImage();
        const QByteArray text = intelHexText(image, size);

        QVERIFY(text.endsWith(":00000001FF\r\n"));
        // Dropping the final \r\n and splitting at \n leaves each record ending in \r, which the
        // pattern requires. Its 34 hex digits are 16 data bytes plus the checksum, and the
        // captured load address must step by 16 from 0000.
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
        // Reading back into a zeroed buffer shows two things: every byte below size arrives, and
        // nothing beyond the chip was written, since the pattern fills those bytes in the source
        // image.
        const HexReport report = readIntelHex(text.constData(), std::size_t(text.size()), loaded);
        QCOMPARE(report.badRecords, 0);
        QCOMPARE(report.dataRecords, size / 16);
        QVERIFY(std::equal(image.begin(), image.begin() + size, loaded.begin()));
        QVERIFY(std::all_of(loaded.begin() + size, loaded.end(), [](auto b) { return b == 0; }));

        // And through a file, as the windows and the tool load it.
        const QString path = m_dir->filePath(QStringLiteral("chip.hex"));
        // The saved file must hold exactly the bytes intelHexText produced. Loading it with
        // loadImageFile as Intel HEX must succeed with no load warning and give the same chip
        // bytes.
        QCOMPARE(failureText(saveIntelHexFile(NativePath::fromText(path), image, size)), QString());
        QCOMPARE(readFile(path), text);
        ImageBuffer fromFile {};
        const Result<LoadedImage> result
            = loadImageFile(NativePath::fromText(path), ImageKind::IntelHex, fromFile);
        QVERIFY(result.ok());
        QCOMPARE(loadWarning(*result, path), QString());
        QVERIFY(std::equal(image.begin(), image.begin() + size, fromFile.begin()));
    }

    void intelHexRecords()
    {
        ImageBuffer image {};
        // Only the last 16 bytes of a 4096-byte chip are 0xFF. A record's checksum is the two's
        // complement of its byte sum. For the first record, 0x10 alone gives F0. For the last,
        // 0x10 + 0x0F + 0xF0 + 16·0xFF = 0x10FF, whose low byte FF gives 01.
        std::fill(image.begin() + 0x0FF0, image.begin() + 0x1000, std::uint8_t(0xFF));
        const QByteArray text = intelHexText(image, 4096);
        QVERIFY(text.startsWith(":1000000000000000000000000000000000000000F0\r\n"));
        QVERIFY(text.endsWith(":100FF000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF01\r\n:00000001FF\r\n"));
    }

    void intelHexSaveRefused()
    {
        // A folder in the target's place stays as it is.
        const QString path = m_dir->filePath(QStringLiteral("folder.hex"));
        // A folder standing where the file should go must make the save fail. The folder must not
        // be removed or replaced, and no file of any name may be left in the scratch folder.
        QVERIFY(QDir().mkdir(path));
        QVERIFY(!saveIntelHexFile(NativePath::fromText(path), patternImage(), 1024));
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
        // Byte 07FF should be (2047·7 + 3) mod 256 = FC. Changing it to 00 gives one difference,
        // and its address is the first.
        QTest::newRow("one") << QByteArray("07FF=00") << 2048 << 1 << 0x7FF
                             << QStringList { "07FF: expected FC, read 00" }
                             << QStringLiteral("1 byte differs, at 07FF.");
        // Received 2045 means bytes 07FD to 07FF never arrived and are shown as read "--".
        // Together with the changed byte at 0010, expected 0x73, four bytes differ, listed in
        // address order.
        QTest::newRow("short read-back")
            << QByteArray("0010=AA") << 2045 << 4 << 0x10
            << QStringList { "0010: expected 73, read AA", "07FD: expected EE, read --",
                   "07FE: expected F5, read --", "07FF: expected FC, read --" }
            << QStringLiteral("4 bytes differ, the first at 0010.");
        // Expected lines when nothing came back: each of the first 16 addresses with its pattern
        // byte as two upper-case hex digits. These 16 are the only ones the report lists out of
        // 2048 differences.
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
        // Bytes past the 2048 compared are ignored even when more came back, so a change at 0800
        // does not count.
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
        // Each change is ADDR=VALUE in hex, and changes are separated by spaces. An empty changes
        // array splits into one empty piece, which is skipped.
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
        // The three changed addresses expect pattern bytes 0123 → (291·7 + 3) mod 256 = F8, 0456 →
        // 5D and 0FFF → FC. Both files are 4096 bytes, loaded raw into zeroed buffers.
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
        QVERIFY(loadImageFile(original, ImageKind::Raw, expected).ok());
        QVERIFY(loadImageFile(other, ImageKind::Raw, read).ok());

        VerifyReport report = compareReadBack(expected, read, 4096, 4096);
        QCOMPARE(report.differing, 3);
        QCOMPARE(report.firstDifference, 0x0123);
        QCOMPARE(report.lines,
            QStringList({ "0123: expected F8, read 7E", "0456: expected 5D, read 00",
                "0FFF: expected FC, read 24" }));
        QCOMPARE(report.summary(), QStringLiteral("3 bytes differ, the first at 0123."));
        QCOMPARE(
            report.summary(kLanguageChinese), QStringLiteral("3 位元組不同, 第一個位於 0123。"));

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

    // Serial numbers ---------------------------------------------------------------------

    void parseSerialNumbers_data()
    {
        // The text is a number file. Its first number is the next one to hand out, and each later
        // number is one given back. The given-back list comes out sorted, as the row with 12
        // before 7 shows. A leading BOM, blanks, tabs, blank lines and CR LF endings are all
        // accepted.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qulonglong>("next");
        QTest::addColumn<QList<qulonglong>>("givenBack");
        QTest::addColumn<QString>("error"); // a part of the reason

        QTest::newRow("next only")
            << QByteArray("1000\n") << true << 1000ULL << QList<qulonglong>() << QString();
        QTest::newRow("no line end, leading zeros")
            << QByteArray("0042") << true << 42ULL << QList<qulonglong>() << QString();
        QTest::newRow("CR LF, blanks, blank lines, any order")
            << QByteArray("\xEF\xBB\xBF 1000 \r\n\r\n12\r\n\t7\r\n") << true << 1000ULL
            << QList<qulonglong> { 7, 12 } << QString();
        // A number may have at most 18 digits. The 19-digit row is refused with a reason that
        // names this limit.
        QTest::newRow("18 digits") << QByteArray("999999999999999999\n") << true
                                   << 999999999999999999ULL << QList<qulonglong>() << QString();
        QTest::newRow("empty") << QByteArray() << false << 0ULL << QList<qulonglong>()
                               << QStringLiteral("holds no number");
        QTest::newRow("blank lines only") << QByteArray("\n \r\n") << false << 0ULL
                                          << QList<qulonglong>() << QStringLiteral("no number");
        QTest::newRow("sign") << QByteArray("+5\n") << false << 0ULL << QList<qulonglong>()
                              << QStringLiteral("line 1 is not a decimal number");
        QTest::newRow("hex") << QByteArray("100\n0x10\n") << false << 0ULL << QList<qulonglong>()
                             << QStringLiteral("line 2 is not");
        QTest::newRow("separator") << QByteArray("1,000\n") << false << 0ULL << QList<qulonglong>()
                                   << QStringLiteral("line 1 is not");
        QTest::newRow("two numbers on a line") << QByteArray("10 11\n") << false << 0ULL
                                               << QList<qulonglong>() << QStringLiteral("line 1");
        QTest::newRow("19 digits") << QByteArray("1000000000000000000\n") << false << 0ULL
                                   << QList<qulonglong>() << QStringLiteral("more than 18");
        // A number given back must be below next and appear only once. The reason names the
        // number, and for the range case also its line.
        QTest::newRow("given back, not below next")
            << QByteArray("1000\n5\n1000\n") << false << 0ULL << QList<qulonglong>()
            << QStringLiteral("1000 on line 3 is given back but was never handed out");
        QTest::newRow("given back twice")
            << QByteArray("1000\n5\n7\n5\n") << false << 0ULL << QList<qulonglong>()
            << QStringLiteral("5 is given back twice");
    }
    void parseSerialNumbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        // The leading :: calls the library function, not this slot of the same name.
        const Result<SerialNumbers> numbers = ::parseSerialNumbers(text);
        QCOMPARE(numbers.ok(), valid);
        if (!valid) {
            QFETCH(QString, error);
            QVERIFY2(numbers.error().contains(error), qPrintable(numbers.error()));
            return;
        }
        QTEST(qulonglong(numbers->next), "next");
        // givenBack is copied into a QList of qulonglong so QTEST can compare it with the column's
        // type.
        QList<qulonglong> back(numbers->givenBack.begin(), numbers->givenBack.end());
        QTEST(back, "givenBack");
        // What is written back reads back the same.
        const Result<SerialNumbers> again = ::parseSerialNumbers(serialNumbersText(*numbers));
        QVERIFY2(again, qPrintable(failureText(again)));
        QCOMPARE(*again, *numbers);
    }

    // A tray: the chip that failed gives its number back, and the next chip gets it.
    void serialTakeAndGiveBack()
    {
        // Each take hands out next and rewrites the file with next one higher. A number given back
        // is listed after next, and it is handed out again before next grows.
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        writeFile(path, "1000\n");
        SerialNumberFile serials(NativePath::fromText(path));

        // Returns -1 and prints the reason when take() fails, so a failure shows up as a mismatch
        // that comes with its message.
        auto take = [&] {
            const SerialNumberFile::Taken taken = serials.take();
            if (!taken.ok())
                qWarning("%s", qPrintable(taken.error));
            return taken.ok() ? qlonglong(taken.number) : -1LL;
        };
        QCOMPARE(take(), 1000);
        QCOMPARE(take(), 1001);
        QCOMPARE(take(), 1002);
        QCOMPARE(readFile(path), QByteArray("1003\n"));
        QCOMPARE(failureText(serials.giveBack(1001)), QString()); // its chip failed
        QCOMPARE(readFile(path), QByteArray("1003\n1001\n"));
        QCOMPARE(take(), 1001);
        QCOMPARE(take(), 1003);
        QCOMPARE(failureText(serials.giveBack(1000)), QString());
        QCOMPARE(failureText(serials.giveBack(1002)), QString());
        QCOMPARE(readFile(path), QByteArray("1004\n1000\n1002\n"));
        QCOMPARE(take(), 1000); // smallest first
        // The newest number given back lowers the next one, and takes its neighbours along.
        QCOMPARE(failureText(serials.giveBack(1003)), QString());
        // Next was 1004 with 1002 listed. Giving back 1003 lowers next to 1003, and then 1002, now
        // just below it, joins it too. That leaves next 1002 and an empty list.
        QCOMPARE(readFile(path), QByteArray("1002\n"));
        QCOMPARE(take(), 1002);

        // Numbers never handed out, or given back already, are refused; the file stays.
        QCOMPARE(failureText(serials.giveBack(1001)), QString());
        // Giving back 1001 once more must fail as "already", and 1003 (equal to next) and 5000
        // must fail as never handed out. None of these may change a byte of the file.
        const QByteArray before = readFile(path);
        QVERIFY(failureText(serials.giveBack(1001)).contains(QStringLiteral("already")));
        QVERIFY(failureText(serials.giveBack(1003)).contains(QStringLiteral("never handed out")));
        QVERIFY(failureText(serials.giveBack(5000)).contains(QStringLiteral("never handed out")));
        QCOMPARE(readFile(path), before);

        // read() parses the file without taking anything. No lock file may remain after all the
        // calls above, each of which locks only while it works.
        const Result<SerialNumbers> now = serials.read();
        QVERIFY2(now, qPrintable(failureText(now)));
        QCOMPARE(*now, (SerialNumbers { 1003, { 1001 } }));
        QVERIFY(!QFile::exists(serials.lockPath()));
    }

    // A number that would not fit stays in the file, for a command that stops before any chip.
    void serialTakeTooLarge()
    {
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        writeFile(path, "256\n");
        SerialNumberFile serials(NativePath::fromText(path));
        SerialNumberFile::Taken taken = serials.take(255);
        QCOMPARE(taken.outcome, SerialNumberFile::Taken::TooLarge);
        QCOMPARE(taken.number, SerialNumber(256));
        QVERIFY(taken.error.contains(QStringLiteral("256")));
        QCOMPARE(readFile(path), QByteArray("256\n"));

        writeFile(path, "300\n200\n");
        // Given-back numbers are taken first, smallest first, so 200 fits under the bound of 255.
        // The next take meets next 300, is refused, and leaves only 300 in the file.
        taken = serials.take(255);
        QVERIFY(taken.ok());
        QCOMPARE(taken.number, SerialNumber(200));
        QCOMPARE(serials.take(255).outcome, SerialNumberFile::Taken::TooLarge);
        QCOMPARE(readFile(path), QByteArray("300\n"));

        // At the 18-digit limit there is no number after next, so take() fails outright instead of
        // reporting TooLarge.
        writeFile(path, "999999999999999999\n");
        taken = serials.take();
        QCOMPARE(taken.outcome, SerialNumberFile::Taken::Failed);
        QVERIFY(taken.error.contains(QStringLiteral("no number left")));
    }

    void serialFileUnusable_data()
    {
        QTest::addColumn<QByteArray>("contents"); // "-" for no file, "/" for a folder
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray("-") << QStringLiteral("cannot be read");
        QTest::newRow("folder") << QByteArray("/") << QStringLiteral("cannot be read");
        QTest::newRow("not a number")
            << QByteArray("next: 5\n") << QStringLiteral("cannot be used: line 1");
        QTest::newRow("empty") << QByteArray("") << QStringLiteral("holds no number");
    }
    void serialFileUnusable()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, error);
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        // Sets up the row: a folder at the path for "/", nothing for "-", otherwise a file holding
        // the contents.
        if (contents == "/")
            QVERIFY(QDir().mkdir(path));
        else if (contents != "-")
            writeFile(path, contents);
        SerialNumberFile serials(NativePath::fromText(path));
        const SerialNumberFile::Taken taken = serials.take();
        QCOMPARE(taken.outcome, SerialNumberFile::Taken::Failed);
        QVERIFY2(taken.error.contains(error), qPrintable(taken.error));
        // The reason must name the file, and giveBack on the same file must fail too.
        QVERIFY2(taken.error.contains(path), qPrintable(taken.error));
        QVERIFY(!failureText(serials.giveBack(1)).isEmpty());
        // Nothing made, nothing changed.
        if (contents == "-")
            QVERIFY(!QFile::exists(path));
        else if (contents != "/")
            QCOMPARE(readFile(path), contents);
        // Counting every entry, folders and hidden ones included, shows that no lock file or
        // temporary file was left behind. There must be none for a missing file, and otherwise
        // only the path itself.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
            contents == "-" ? 0 : 1);
    }

    void serialFileLocked()
    {
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        writeFile(path, "7\n");
        // A QLockFile on the same lock path stands for another run holding the lock; tryLock(0)
        // takes it without waiting.
        SerialNumberFile serials(NativePath::fromText(path), 300);
        QLockFile other(serials.lockPath());
        QVERIFY(other.tryLock(0));
        const SerialNumberFile::Taken taken = serials.take();
        QCOMPARE(taken.outcome, SerialNumberFile::Taken::Failed);
        QVERIFY2(taken.error.contains(QStringLiteral("stayed locked")), qPrintable(taken.error));
        QCOMPARE(readFile(path), QByteArray("7\n"));
        other.unlock();
        // Once the other holder unlocks, the same object takes 7 normally, so the failed attempt
        // left nothing behind that blocks it.
        QCOMPARE(serials.take().number, SerialNumber(7));
    }

    // A lock file is empty for a moment while its holder writes it: one that is gone or whole
    // again shortly is waited for, one still empty 100 ms later is damaged and stays. A lock
    // held by a live run is waited for until the caller asks to stop.
    void serialLockFileStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty, gone after 30 ms")
            << "brief" << int(SerialNumberFile::Taken::Ok) << "";
        QTest::newRow("empty for good")
            << "empty" << int(SerialNumberFile::Taken::Failed) << "is damaged";
        QTest::newRow("held, stop asked")
            << "held" << int(SerialNumberFile::Taken::Interrupted) << "Stopped while waiting";
    }
    void serialLockFileStates()
    {
        QFETCH(QString, state);
        QFETCH(int, outcome);
        QFETCH(QString, error);
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        writeFile(path, "7\n");
        SerialNumberFile serials(NativePath::fromText(path));
        // In the "held" row the QLockFile holds the lock as a live run would. In the other rows it
        // is never locked, and an empty file is written at the lock path by hand instead.
        QLockFile holder(serials.lockPath());
        if (state == "held")
            QVERIFY(holder.tryLock(0));
        else
            writeFile(serials.lockPath(), "");
        std::thread remover;
        if (state == "brief")
            remover = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                QFile::remove(serials.lockPath());
            });
        // Asked to stop well after the 100 ms a lock file is given to become one.
        const QDeadlineTimer stopAt(400);
        // The second argument is polled as a request to stop. It becomes true 400 ms after stopAt
        // was made, which only the held lock outlasts.
        const SerialNumberFile::Taken taken
            = serials.take(kLargestSerialNumber, [&stopAt] { return stopAt.hasExpired(); });
        if (remover.joinable())
            remover.join();
        QCOMPARE(int(taken.outcome), outcome);
        QVERIFY2(taken.error.contains(error), qPrintable(taken.error));
        // Only a successful take moves next from 7 to 8. The lock file is still there afterwards
        // except in the "brief" row, where it was removed and the take cleaned up its own.
        QCOMPARE(readFile(path), QByteArray(taken.ok() ? "8\n" : "7\n"));
        QCOMPARE(QFile::exists(serials.lockPath()), state != "brief");
    }

    // The journal of the numbers runs hold: each number from take() is there with this process
    // until its chip succeeded or it came back; an entry for a number back in the pool is a
    // leftover and is dropped.
    void serialJournalFollowsTheNumbers()
    {
        const QString path = m_dir->filePath(QStringLiteral("journal.txt"));
        writeFile(path, "10\n");
        SerialNumberFile serials(NativePath::fromText(path));
        // Reads the journal and warns about any entry not held by this running process. Such stray
        // entries show in the output while the list of numbers is still compared.
        auto reservedNumbers = [&] {
            QList<SerialNumber> numbers;
            const auto state = serials.reserved();
            if (!state)
                qWarning("%s", qPrintable(state.error()));
            else
                for (const Reservation& r : state->reservations) {
                    if (r.pid != QCoreApplication::applicationPid()
                        || holderState(r) != HolderState::Running)
                        qWarning("not this process's: %s", qPrintable(r.station));
                    numbers << r.number;
                }
            return numbers;
        };
        QCOMPARE(serials.take().number, SerialNumber(10));
        QCOMPARE(serials.take().number, SerialNumber(11));
        QCOMPARE(serials.take().number, SerialNumber(12));
        QCOMPARE(reservedNumbers(), (QList<SerialNumber> { 10, 11, 12 }));
        // markUsed drops 10 from the journal and leaves the number file alone. giveBack drops 11
        // and lists it in the number file, so the file reads 13 with 11 given back.
        QCOMPARE(failureText(serials.markUsed(10)), QString());
        QCOMPARE(failureText(serials.giveBack(11)), QString());
        QCOMPARE(reservedNumbers(), (QList<SerialNumber> { 12 }));
        QCOMPARE(readFile(path), QByteArray("13\n11\n"));
        // This process's own number is never released, force or not.
        QVERIFY(failureText(serials.release(12, true)).contains(QStringLiteral("which is")));
        QCOMPARE(failureText(serials.markUsed(12)), QString());
        // Once the last entry is gone, the journal file itself is removed.
        QVERIFY(!QFile::exists(serials.journalPath()));

        // A leftover: a run that died between writing the journal and the number file.
        const Reservation gone { 11, QStringLiteral("elsewhere"), 4242,
            QDateTime::fromString(QStringLiteral("2026-12-13T15:02:11.000Z"), Qt::ISODateWithMs) };
        // journalText writes entries in the journal's format. Number 11 is already back in the
        // pool, so its entry is a leftover and reserved() lists nothing.
        writeFile(serials.journalPath(), journalText({ gone }));
        QCOMPARE(reservedNumbers(), QList<SerialNumber> {});
        // 7 is below next and not in the pool, so it is still out. Its entry names a process on
        // another station, so the entry is kept and its holder is Elsewhere.
        const Reservation other { 7, gone.station, gone.pid, gone.since };
        writeFile(serials.journalPath(), journalText({ other }));
        const auto state = serials.reserved();
        QVERIFY(state && state->reservations.size() == 1);
        QCOMPARE(state->reservations.front(), other);
        QCOMPARE(holderState(other), HolderState::Elsewhere);
        // Releasing another holder's number asks for --force. Forced, 7 returns to the pool and is
        // listed before 11, in sorted order.
        QVERIFY(failureText(serials.release(7, false)).contains(QStringLiteral("--force")));
        QCOMPARE(failureText(serials.release(7, true)), QString());
        QCOMPARE(readFile(path), QByteArray("13\n7\n11\n"));
    }

    // The temporary names a save makes, and only those, are a dead run's leftovers.
    void temporaryNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("temporary");
        // A temporary name is the file's own name, a dot, and exactly five lower-case letters or
        // digits. Every other row breaks one of these parts.
        QTest::newRow("five letters and digits") << QByteArray("s.txt.k3j9a") << true;
        QTest::newRow("five zeros") << QByteArray("s.txt.00000") << true;
        QTest::newRow("four") << QByteArray("s.txt.k3j9") << false;
        QTest::newRow("six") << QByteArray("s.txt.k3j9ab") << false;
        QTest::newRow("upper case") << QByteArray("s.txt.K3J9A") << false;
        QTest::newRow("another file's") << QByteArray("t.txt.k3j9a") << false;
        QTest::newRow("no dot") << QByteArray("s.txtxk3j9a") << false;
        QTest::newRow("the file itself") << QByteArray("s.txt") << false;
    }
    void temporaryNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, temporary);
        QCOMPARE(isTemporaryNameOf(name, "s.txt"), temporary);
        // temporaryNameFor takes a whole path. Only the part after its last slash is checked, and
        // it must be a name that isTemporaryNameOf accepts for the same file.
        const QByteArray made = temporaryNameFor("/some/folder/s.txt");
        QVERIFY2(isTemporaryNameOf(made.mid(made.lastIndexOf('/') + 1), "s.txt"), made.constData());
    }

#ifdef Q_OS_UNIX
    // A link to the file shares its lock; the file behind the link gets the numbers.
    void serialFileThroughLink()
    {
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        const QString link = m_dir->filePath(QStringLiteral("link.txt"));
        writeFile(path, "7\n");
        QVERIFY(QFile::link(path, link));
        SerialNumberFile direct(NativePath::fromText(path));
        SerialNumberFile linked(NativePath::fromText(link));
        // Both objects must lock the same file, the one behind the link. The take writes into the
        // target, while the link stays a symbolic link and is not replaced by a regular file.
        QCOMPARE(direct.lockPath(), linked.lockPath());
        QCOMPARE(linked.take().number, SerialNumber(7));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(path), QByteArray("8\n"));
    }

    // The new contents cannot be written: the file stays as it was, no number is handed out.
    void serialFileNotWritten()
    {
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        // The file holds next 100000 and the even numbers 0 to 1998 given back, 4452 bytes in all.
        // That is more than the 1024-byte limit lets any write reach, while the small lock file
        // still fits.
        QByteArray contents = "100000\n";
        for (int n = 0; n < 2000; n += 2)
            contents += QByteArray::number(n) + '\n';
        writeFile(path, contents);
        SerialNumberFile serials(NativePath::fromText(path));
        SerialNumberFile::Taken taken;
        QString givenBack;
        {
            FileSizeLimit limit(1024); // room for the lock file, not for the numbers
            QVERIFY(limit.applied());
            // take() would hand out 0 and rewrite the file, which fails with EFBIG. giveBack(1),
            // valid by itself since 1 is below next and not listed, fails the same way on the
            // rewrite.
            taken = serials.take();
            givenBack = failureText(serials.giveBack(1));
        }
        QCOMPARE(taken.outcome, SerialNumberFile::Taken::Failed);
        QVERIFY2(
            taken.error.contains(QStringLiteral("cannot be written")), qPrintable(taken.error));
        QCOMPARE(givenBack,
            QStringLiteral("number 1 was not given back to %1: File too large").arg(path));
        QCOMPARE(readFile(path), contents);
        // No temporary file from the failed saves is left beside the number file.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList { "serial.txt" });
        // With the limit lifted, 0, the smallest number given back, is taken, which shows the
        // failed take handed nothing out.
        QCOMPARE(serials.take().number, SerialNumber(0));
    }
#endif

    void serialNumbersFromThreads_data()
    {
        QTest::addColumn<bool>("shared");
        // In the shared row, all threads use one SerialNumberFile. In the other, each thread makes
        // its own object on the same path, as separate runs would.
        QTest::newRow("one file object for all ports") << true;
        QTest::newRow("a file object per thread") << false;
    }
    void serialNumbersFromThreads()
    {
        QFETCH(bool, shared);
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        writeFile(path, "5000\n");
        constexpr int kThreads = 6;
        constexpr int kTakes = 15;
        SerialNumberFile common(NativePath::fromText(path));
        std::vector<std::vector<SerialNumber>> kept(kThreads);
        std::vector<QString> errors(kThreads);
        // The latch releases all threads together so their takes overlap. Each thread stops at its
        // first error and records it in its own slot, so no slot is written by two threads.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                SerialNumberFile own(NativePath::fromText(path));
                SerialNumberFile& serials = shared ? common : own;
                start.arrive_and_wait();
                for (int i = 0; i < kTakes && errors[t].isEmpty(); ++i) {
                    const SerialNumberFile::Taken taken = serials.take();
                    if (!taken.ok())
                        errors[t] = taken.error;
                    else if ((i + t) % 3 == 0)
                        errors[t] = failureText(serials.giveBack(taken.number));
                    else
                        kept[t].push_back(taken.number);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const QString& error : errors)
            QVERIFY2(error.isEmpty(), qPrintable(error));
        std::vector<SerialNumber> all;
        for (const auto& numbers : kept)
            all.insert(all.end(), numbers.begin(), numbers.end());
        const Result<SerialNumbers> numbers = common.read();
        QVERIFY2(numbers, qPrintable(failureText(numbers)));
        const QString accounted = accountFor(all, *numbers, 5000);
        QVERIFY2(accounted.isEmpty(), qPrintable(accounted));
        // Every number below next is either kept or given back, so the count kept must equal next
        // − 5000 − the number listed.
        QCOMPARE(int(all.size()), int(numbers->next - 5000) - int(numbers->givenBack.size()));
    }

    void serialNumbersFromProcesses()
    {
        const QString path = m_dir->filePath(QStringLiteral("serial.txt"));
        writeFile(path, "1\n");
        // Three helper processes and this one each take 30 numbers from the same file, starting at
        // 1, all at the same time.
        constexpr int kTakes = 30;
        std::vector<QProcess*> processes;
        for (int p = 0; p < 3; ++p)
            processes.push_back(
                startHelper(this, { kTakeSerialsMode, path, QString::number(kTakes) }));
        // This process takes its share at the same time.
        SerialNumberFile serials(NativePath::fromText(path));
        std::vector<SerialNumber> kept;
        for (int i = 0; i < kTakes; ++i) {
            const SerialNumberFile::Taken taken = serials.take();
            QVERIFY2(taken.ok(), qPrintable(taken.error));
            kept.push_back(taken.number);
        }
        for (QProcess* process : processes) {
            // Each helper must end normally with code 0 within 60 s. Its stderr is the message
            // when it does not, and its stdout holds the numbers it kept.
            QVERIFY(process->waitForFinished(60000));
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                process->readAllStandardError().constData());
            for (const QByteArray& line : process->readAllStandardOutput().split('\n'))
                if (!line.isEmpty())
                    kept.push_back(line.toULongLong());
        }
        const Result<SerialNumbers> numbers = serials.read();
        QVERIFY2(numbers, qPrintable(failureText(numbers)));
        const QString accounted = accountFor(kept, *numbers, 1);
        QVERIFY2(accounted.isEmpty(), qPrintable(accounted));
        // This process keeps all 30. Each helper gives back i = 2, 5, ..., 29 and keeps 20, so 30
        // + 3·20 = 90 numbers are kept.
        QCOMPARE(int(kept.size()), kTakes + 3 * (kTakes - kTakes / 3));
    }

    void serialPlacement_data()
    {
        QTest::addColumn<QByteArray>("chip");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("error"); // a part of it; empty when the placement fits

        // The AT89C1051's addresses run from 0000 to 03FF. Two bytes at 03FE fit exactly, while at
        // 03FF the second byte falls outside.
        QTest::newRow("last two bytes") << QByteArray("AT89C1051") << 0x3FE << 2 << QString();
        QTest::newRow("first byte") << QByteArray("AT89C4051") << 0 << 1 << QString();
        QTest::newRow("four at the end") << QByteArray("AT89C4051") << 0xFFC << 4 << QString();
        QTest::newRow("one byte past")
            << QByteArray("AT89C1051") << 0x3FF << 2
            << QStringLiteral(
                   "The serial number at 03FF (2 bytes) lies outside the AT89C1051, whose "
                   "addresses are 0000 to 03FF.");
        // 0800 lies inside the ImageBuffer but past the 2048 bytes of the AT89C2051, so the chip's
        // size decides, not the buffer's.
        QTest::newRow("beyond the chip, inside the buffer")
            << QByteArray("AT89C2051") << 0x800 << 1 << QStringLiteral("at 0800 (1 byte)");
        QTest::newRow("negative") << QByteArray("AT89C2051") << -1 << 1 << QStringLiteral("at -1");
        // 0x7FFFFFFF plus 4 cannot be held in an int, and the row expects the placement to be
        // refused all the same.
        QTest::newRow("huge") << QByteArray("AT89C2051") << 0x7FFFFFFF << 4
                              << QStringLiteral("lies outside");
        // The byte count must be from 1 to 4, and the reason names the count given.
        QTest::newRow("no bytes") << QByteArray("AT89C2051") << 0 << 0
                                  << QStringLiteral("1 to 4 bytes, not 0");
        QTest::newRow("five bytes")
            << QByteArray("AT89C2051") << 0 << 5 << QStringLiteral("1 to 4 bytes, not 5");
    }
    void serialPlacement()
    {
        QFETCH(QByteArray, chip);
        QFETCH(int, address);
        QFETCH(int, bytes);
        QFETCH(QString, error);
        const SerialPlacement placement { address, bytes, ByteOrder::Little };
        const QString why = failureText(placement.check(chipNamed(chip.constData())));
        if (error.isEmpty())
            QCOMPARE(why, QString());
        else
            QVERIFY2(why.contains(error), qPrintable(why));
    }

    void serialNumberFits_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<qulonglong>("number");
        QTest::addColumn<QString>("error");
        // The largest number n bytes can hold is 2^(8n) − 1: 255, 65535, 16777215 and 4294967295.
        // One more than that is refused, and the reason names the limit and the byte count.
        QTest::newRow("255 in 1") << 1 << 255ULL << QString();
        QTest::newRow("256 in 1") << 1 << 256ULL
                                  << QStringLiteral("The serial number 256 does not fit in 1 "
                                                    "byte: at most 255 does.");
        QTest::newRow("65535 in 2") << 2 << 65535ULL << QString();
        QTest::newRow("65536 in 2") << 2 << 65536ULL << QStringLiteral("at most 65535");
        QTest::newRow("16777216 in 3") << 3 << 16777216ULL << QStringLiteral("in 3 bytes");
        QTest::newRow("4294967295 in 4") << 4 << 4294967295ULL << QString();
        QTest::newRow("4294967296 in 4") << 4 << 4294967296ULL << QStringLiteral("4294967295");
    }
    void serialNumberFits()
    {
        QFETCH(int, bytes);
        QFETCH(qulonglong, number);
        QFETCH(QString, error);
        const QString why
            = failureText(SerialPlacement { 0, bytes, ByteOrder::Big }.checkNumber(number));
        if (error.isEmpty())
            QCOMPARE(why, QString());
        else
            QVERIFY2(why.contains(error), qPrintable(why));
    }

    void serialWrite_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("big");
        QTest::addColumn<qulonglong>("number");
        QTest::addColumn<QByteArray>("expected"); // at 0x7FB..0x7FF, hex
        // The placement starts at 07FC. With seed 0x77 the pattern bytes at 07FB, 07FD, 07FE and
        // 07FF are 54, 62, 69 and 70, for example (2043·7 + 119) mod 256 = 0x54. So the written
        // bytes show between unchanged neighbours, and little-endian puts the lowest byte first:
        // 0x1234 gives 34 12.
        QTest::newRow("1") << 1 << false << 0xABULL << QByteArray("54ab626970");
        QTest::newRow("2 little") << 2 << false << 0x1234ULL << QByteArray("5434126970");
        QTest::newRow("2 big") << 2 << true << 0x1234ULL << QByteArray("5412346970");
        QTest::newRow("3 little") << 3 << false << 0x0A0B0CULL << QByteArray("540c0b0a70");
        QTest::newRow("4 big") << 4 << true << 0x12345678ULL << QByteArray("5412345678");
        QTest::newRow("4 little") << 4 << false << 0x12345678ULL << QByteArray("5478563412");
    }
    void serialWrite()
    {
        QFETCH(int, bytes);
        QFETCH(bool, big);
        QFETCH(qulonglong, number);
        const SerialPlacement placement { 0x7FC, bytes, big ? ByteOrder::Big : ByteOrder::Little };
        // Both checks pass for the AT89C2051: the last byte written is 07FF at most.
        QCOMPARE(failureText(placement.check(chipNamed("AT89C2051"))), QString());
        QCOMPARE(failureText(placement.checkNumber(number)), QString());
        ImageBuffer image = patternImage(0x77);
        const ImageBuffer before = image;
        placement.write(image, number);
        QTEST(
            QByteArray(reinterpret_cast<const char*>(image.data()) + 0x7FB, 5).toHex(), "expected");
        // Bytes before the placement, and after its last written byte, stay as they were.
        QVERIFY(std::equal(image.begin(), image.begin() + 0x7FC, before.begin()));
        QVERIFY(
            std::equal(image.begin() + 0x7FC + bytes, image.end(), before.begin() + 0x7FC + bytes));
    }

    // Production log ---------------------------------------------------------------------

    void csvField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("plain") << QStringLiteral("COM3") << QByteArray("COM3");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("blanks stay") << QStringLiteral(" a b ") << QByteArray(" a b ");
        // Commas, quotes, CR and LF make the field quoted, with inner quotes doubled.
        QTest::newRow("comma") << QStringLiteral("a,b") << QByteArray("\"a,b\"");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("CR") << QStringLiteral("a\rb") << QByteArray("\"a\rb\"");
        QTest::newRow("LF") << QStringLiteral("a\nb") << QByteArray("\"a\nb\"");
        QTest::newRow("UTF-8") << QStringLiteral("晶片.hex") << QByteArray("晶片.hex");
        // What a spreadsheet would run as a formula: a ' in front, and quotes.
        QTest::newRow("=") << QStringLiteral("=1+2") << QByteArray("\"'=1+2\"");
        QTest::newRow("+") << QStringLiteral("+49 30") << QByteArray("\"'+49 30\"");
        QTest::newRow("-") << QStringLiteral("-x.bin") << QByteArray("\"'-x.bin\"");
        QTest::newRow("@") << QStringLiteral("@SUM(A1)") << QByteArray("\"'@SUM(A1)\"");
        QTest::newRow("tab first") << QStringLiteral("\t=1") << QByteArray("\"'\t=1\"");
        QTest::newRow("CR first") << QStringLiteral("\r=1") << QByteArray("\"'\r=1\"");
        QTest::newRow("= and quotes")
            << QStringLiteral("=\"a\",b") << QByteArray("\"'=\"\"a\"\",b\"");
        // Only the first character counts, so an = later in the field is left plain.
        QTest::newRow("= later") << QStringLiteral("a=b-c") << QByteArray("a=b-c");
        // A leading LF gets quotes but no ', and a leading ' is left as it is.
        QTest::newRow("LF first") << QStringLiteral("\nx") << QByteArray("\"\nx\"");
        QTest::newRow("' first") << QStringLiteral("'x") << QByteArray("'x");
    }
    void csvField()
    {
        QFETCH(QString, field);
        QTEST(::csvField(field), "csv");
    }

    void logLines()
    {
        // The header names 19 columns in this order. logFieldsReadBack relies on their positions:
        // 1 host, 2 port, 3 device, 6 image_file, 11 result, 16 job.
        QCOMPARE(logHeader(),
            QByteArray("time_utc,host,port,device,chip,command,image_file,file_checksum,"
                       "programmed_checksum,programmed_sha256,steps,result,exit_status,"
                       "duration_ms,bytes_read_back,serial_number,job,file_crc32,file_sha256\r\n"));

        ImageBuffer image = patternImage();
        LogRecord record;
        // 14:34:56.789 at UTC+2 (7200 s) is written as 12:34:56.789Z, so times are logged in UTC
        // with milliseconds.
        record.time = QDateTime(QDate(2024, 5, 1), QTime(14, 34, 56, 789), Qt::OffsetFromUTC, 7200);
        record.host = QStringLiteral("bench-pc");
        record.port = QStringLiteral("COM3");
        record.device = QStringLiteral("/dev/ttyUSB0");
        record.chip = QStringLiteral("AT89C2051");
        record.command = QStringLiteral("auto");
        record.imageFile = QStringLiteral("tray, \"A\".hex");
        // fileChecksum covers the whole image, while programmedChecksum and programmedSha256 cover
        // only the 2048 chip bytes. Checksums print as four upper-case hex digits, and steps are
        // joined by spaces.
        record.fileChecksum = imageChecksum(image);
        record.programmedChecksum = programmedChecksum(image, 2048);
        record.programmedSha256 = programmedSha256(image, 2048);
        record.steps = QStringList { "erase", "blank-check", "program", "verify", "lock" };
        record.result = QStringLiteral("Auto Programming Success");
        record.exitStatus = 0;
        record.durationMs = 41234;
        record.bytesReadBack = 2048;
        record.serialNumber = 1001;
        record.job = QStringLiteral("tray.at89job");
        // The digests of the bytes "123456789" fill the file_crc32 and file_sha256 columns at the
        // end of the line.
        record.fileDigests = digestsOf(QByteArray("123456789"));
        QCOMPARE(logLine(record),
            QByteArray("2024-05-01T12:34:56.789Z,bench-pc,COM3,/dev/ttyUSB0,AT89C2051,auto,"
                       "\"tray, \"\"A\"\".hex\",F800,FC00,"
                       "dfff795a6b8cdf421e2e0815987ba9eed246a3474ee26aeff7e70f0f2e5cc16b,"
                       "erase blank-check program verify lock,Auto Programming Success,0,41234,"
                       "2048,1001,tray.at89job,cbf43926,"
                       "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225\r\n"));

        // A chip that programmed nothing and read nothing back: those fields stay empty.
        LogRecord failed;
        // For this record, the text fields left unset print empty, and so do bytes_read_back,
        // serial_number and the digests. duration_ms prints 0, and exit_status prints the 3 that
        // was set.
        failed.time = QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
        failed.port = QStringLiteral("sim:2");
        failed.command = QStringLiteral("verify");
        failed.steps = QStringList { "verify" };
        failed.result = QStringLiteral("Programmer No Response");
        failed.exitStatus = 3;
        QCOMPARE(logLine(failed),
            QByteArray("2024-05-01T00:00:00.000Z,,sim:2,,,verify,,,,,verify,"
                       "Programmer No Response,3,0,,,,,\r\n"));
    }

    // Every field of a log line, whatever it holds, reads back with an RFC 4180 reader as it
    // was, with a ' in front where a spreadsheet would have run it.
    void logFieldsReadBack_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("read");
        QTest::newRow("=") << QStringLiteral("=HYPERLINK(\"http://x\",\"y\")")
                           << QStringLiteral("'=HYPERLINK(\"http://x\",\"y\")");
        QTest::newRow("+") << QStringLiteral("+1+1") << QStringLiteral("'+1+1");
        QTest::newRow("-") << QStringLiteral("-1+1") << QStringLiteral("'-1+1");
        QTest::newRow("@") << QStringLiteral("@cmd") << QStringLiteral("'@cmd");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
        QTest::newRow("CR") << QStringLiteral("\r\n=1") << QStringLiteral("'\r\n=1");
        QTest::newRow("quotes") << QStringLiteral("say \"hi\"") << QStringLiteral("say \"hi\"");
        QTest::newRow("newline") << QStringLiteral("a\nb\r\nc") << QStringLiteral("a\nb\r\nc");
        QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("a,b");
        QTest::newRow("plain") << QStringLiteral("COM3") << QStringLiteral("COM3");
    }
    void logFieldsReadBack()
    {
        QFETCH(QString, field);
        QFETCH(QString, read);
        // The field goes into six text columns at once. Two identical lines after the header show
        // that a quoted CR or LF in one record does not run into the next.
        LogRecord record = concurrentRecord(QStringLiteral("COM1"), 1);
        record.host = field;
        record.port = field;
        record.device = field;
        record.imageFile = field;
        record.result = field;
        record.job = field;
        QString error;
        const QList<QStringList> rows
            = readCsv(logHeader() + logLine(record) + logLine(record), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].size(), 19);
        QStringList expected = logFields(record);
        // Columns 1, 2, 3, 6, 11 and 16 are host, port, device, image_file, result and job. The
        // other columns keep the values logFields gives.
        for (int column : { 1, 2, 3, 6, 11, 16 })
            expected[column] = read;
        QCOMPARE(rows[1], expected);
        QCOMPARE(rows[2], expected);
    }

    void programmedDigests()
    {
        ImageBuffer image {};
        std::fill(image.begin() + 1024, image.end(), std::uint8_t(0xFF)); // above the chip
        QCOMPARE(programmedSha256(image, 1024),
            QByteArray("5f70bf18a086007016e948b04aed3b82103a36bea41755b6cddfaf10ace3c6ef"));
        // An all-zero chip sums to 0. Writing 0x0102 big-endian at 03FE adds 0x01 + 0x02, giving
        // 3, which fits a sum of bytes kept to 16 bits.
        QCOMPARE(programmedChecksum(image, 1024), std::uint16_t(0));
        // The serial number is part of what was programmed.
        SerialPlacement { 0x3FE, 2, ByteOrder::Big }.write(image, 0x0102);
        QCOMPARE(programmedChecksum(image, 1024), std::uint16_t(3));
        QVERIFY(programmedSha256(image, 1024)
            != QByteArray("5f70bf18a086007016e948b04aed3b82103a36bea41755b6cddfaf10ace3c6ef"));
        // In the pattern, each run of 256 bytes holds every value from 0 to 255 once and sums to
        // 32640. Eight runs give 261120 = 0x3FC00, whose low 16 bits are FC00.
        QCOMPARE(programmedChecksum(patternImage(), 2048), std::uint16_t(0xFC00));
    }

    void logAppends()
    {
        const QString path = m_dir->filePath(QStringLiteral("log.csv"));
        LogRecord first = concurrentRecord(QStringLiteral("COM1"), 1);
        LogRecord second = concurrentRecord(QStringLiteral("COM2"), 2);
        QString error;
        {
            const auto log = openLog(NativePath::fromText(path), error);
            QVERIFY2(log, qPrintable(error));
            // open() makes the file straight away. By the first append the header is in front of
            // the line, and each append is in the file as soon as the call returns.
            QVERIFY(QFile::exists(path));
            QCOMPARE(failureText(log->append(first)), QString());
            QCOMPARE(readFile(path), logHeader() + logLine(first));
            QCOMPARE(failureText(log->append(second)), QString());
            QCOMPARE(readFile(path), logHeader() + logLine(first) + logLine(second));
        }
        // Opened again: no second header.
        const auto again = openLog(NativePath::fromText(path), error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(failureText(again->append(first)), QString());
        QCOMPARE(readFile(path), logHeader() + logLine(first) + logLine(second) + logLine(first));

        // A file that exists but is empty is new, whatever made it.
        const QString empty = m_dir->filePath(QStringLiteral("empty.csv"));
        writeFile(empty, QByteArray());
        const auto fresh = openLog(NativePath::fromText(empty), error);
        QVERIFY2(fresh, qPrintable(error));
        QCOMPARE(failureText(fresh->append(second)), QString());
        QCOMPARE(readFile(empty), logHeader() + logLine(second));
    }

    // Only a new file or a log of this tool takes lines: anything else (a chip image, a text of
    // the user's) is refused and left as it was.
    void logOnlyAppendsToALog_data()
    {
        const QByteArray header = logHeader();
        const QByteArray earlier = earlierLogHeader();
        // all is the number of fields in a current line. A log begun with the earlier header takes
        // lines cut to kEarliestLogColumns fields, so the lines match that header.
        const int all = int(logFields(LogRecord {}).size());
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("fields"); // of the line appended
        QTest::newRow("empty") << QByteArray() << true << all;
        QTest::newRow("the header") << header << true << all;
        QTest::newRow("the header and a line") << header + "x,y\r\n" << true << all;
        // The header line may end in LF as well as CR LF. It must be ended, though, and it must
        // match column for column.
        QTest::newRow("the header, LF line ends") << header.chopped(2) + "\nx,y\n" << true << all;
        QTest::newRow("the header, not ended") << header.chopped(2) << false << 0;
        QTest::newRow("the header, a column less") << header.left(header.lastIndexOf(',')) + "\r\n"
                                                   << false << 0;
        QTest::newRow("the header, a column more") << header.chopped(2) + ",x\r\n" << false << 0;
        // A log begun before the job and digest columns keeps its own columns.
        QTest::newRow("an earlier log") << earlier + "x,y\r\n" << true << kEarliestLogColumns;
        QTest::newRow("an earlier log, LF line ends") << earlier.chopped(2) + "\nx,y\n"
                                                      << true << kEarliestLogColumns;
        QTest::newRow("an earlier log's header, a column less")
            << earlier.left(earlier.lastIndexOf(',')) + "\r\n"
            << false << 0;
        QTest::newRow("an earlier log's header, a column more") << earlier.chopped(2) + ",job\r\n"
                                                                << false << 0;
        // A blank line before the header is refused, because the header has to be the very first
        // line.
        QTest::newRow("a blank line first") << "\r\n" + header << false << 0;
        QTest::newRow("a chip image") << QByteArray(4096, '\xFF') << false << 0;
        QTest::newRow("a text") << QByteArray("notes\n") << false << 0;
    }
    void logOnlyAppendsToALog()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, taken);
        QFETCH(int, fields);
        const QString path = m_dir->filePath(QStringLiteral("log.csv"));
        writeFile(path, content);
        const LogRecord record = concurrentRecord(QStringLiteral("COM1"), 1);
        // check() answers as open() does, without making anything.
        const auto checked = ProductionLog::check(NativePath::fromText(path));
        QCOMPARE(checked.ok(), taken);
        QString why;
        const auto log = openLog(NativePath::fromText(path), why);
        QCOMPARE(bool(log), taken);
        if (!taken) {
            QVERIFY2(why.contains(QStringLiteral("\"%1\" cannot be opened: it is not empty and its "
                                                 "first line is not the log's header")
                                      .arg(path)),
                qPrintable(why));
            QCOMPARE(readFile(path), content);
            return;
        }
        QCOMPARE(failureText(log->append(record)), QString());
        // A new or empty file gets the header first. Otherwise the line goes after the content as
        // it stands, holding the first fields fields of the record.
        QCOMPARE(readFile(path),
            (content.isEmpty() ? logHeader() : content)
                + csvLine(logFields(record).mid(0, fields)));
    }

#ifdef Q_OS_UNIX
    // A log deleted or moved away during a run is made again, with its header, for the run's
    // further lines.
    void logGoneDuringARunIsMadeAgain_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("deleted") << false;
        QTest::newRow("moved away") << true;
    }
    void logGoneDuringARunIsMadeAgain()
    {
        QFETCH(bool, moved);
        const QString path = m_dir->filePath(QStringLiteral("log.csv"));
        const QString old = m_dir->filePath(QStringLiteral("log.csv.1"));
        const LogRecord first = concurrentRecord(QStringLiteral("COM1"), 1);
        const LogRecord second = concurrentRecord(QStringLiteral("COM2"), 2);
        QString error;
        const auto log = openLog(NativePath::fromText(path), error);
        QVERIFY2(log, qPrintable(error));
        QCOMPARE(failureText(log->append(first)), QString());
        // The file is removed or renamed under an open log. The next append must notice this and
        // make a new file with a header at the path, while a moved file keeps its earlier content
        // untouched.
        QVERIFY(moved ? QFile::rename(path, old) : QFile::remove(path));
        QCOMPARE(failureText(log->append(second)), QString());
        QCOMPARE(readFile(path), logHeader() + logLine(second));
        QCOMPARE(failureText(log->append(first)), QString());
        QCOMPARE(readFile(path), logHeader() + logLine(second) + logLine(first));
        if (moved)
            QCOMPARE(readFile(old), logHeader() + logLine(first));

        // Gone with its folder: the line cannot go out, and the append says why.
        QVERIFY(QFile::remove(path));
        // Renaming the scratch folder takes away the parent, so the file cannot be made again. The
        // folder is renamed back before the checks so that cleanup still finds it.
        QVERIFY(QFile::rename(m_dir->path(), m_dir->path() + QStringLiteral(".gone")));
        const QString why = failureText(log->append(second));
        QVERIFY(QFile::rename(m_dir->path() + QStringLiteral(".gone"), m_dir->path()));
        QVERIFY2(why.contains(QStringLiteral("did not get its line: it was deleted or moved "
                                             "away during the run, and it cannot be made again")),
            qPrintable(why));
    }

    void logNotOpened_data()
    {
        QTest::addColumn<QString>("path"); // in the scratch folder, or absolute
        QTest::addColumn<QString>("error");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("not a regular file");
        QTest::newRow("no such folder")
            << QStringLiteral("missing/log.csv") << QStringLiteral("No such file");
        QTest::newRow("pipe") << QStringLiteral("pipe") << QStringLiteral("not a regular file");
        QTest::newRow("device") << QStringLiteral("/dev/null")
                                << QStringLiteral("not a regular file");
        QTest::newRow("empty name") << QString() << QStringLiteral("cannot be opened");
    }
    void logNotOpened()
    {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        QVERIFY(makeFifo(m_dir->filePath(QStringLiteral("pipe"))));
        // Each row sees the same folder and FIFO. A path starting with / and the empty path are
        // used as given, and any other path is taken inside the scratch folder.
        const QString full
            = path.isEmpty() || path.startsWith(QLatin1Char('/')) ? path : m_dir->filePath(path);
        QString why;
        const auto log = openLog(NativePath::fromText(full), why);
        QVERIFY(!log);
        QVERIFY2(why.contains(error), qPrintable(why));
        // The reason quotes the path, even when it is empty.
        QVERIFY2(why.contains(QStringLiteral("\"%1\"").arg(full)), qPrintable(why));
    }

    // The disk takes no more: the append says so, and the lines before stay whole.
    void logAppendFails()
    {
        const QString path = m_dir->filePath(QStringLiteral("log.csv"));
        QString error;
        const auto log = openLog(NativePath::fromText(path), error);
        QVERIFY2(log, qPrintable(error));
        const LogRecord record = concurrentRecord(QStringLiteral("COM1"), 1);
        QCOMPARE(failureText(log->append(record)), QString());
        const QByteArray before = readFile(path);
        QString nothing;
        QString part;
        {
            // A limit equal to the file's size lets no byte through. A limit 100 bytes larger lets
            // exactly the first 100 bytes of the line through, and the reason counts them against
            // the line's length.
            FileSizeLimit limit(rlim_t(before.size()));
            QVERIFY(limit.applied());
            nothing = failureText(log->append(record));
        }
        {
            FileSizeLimit limit(rlim_t(before.size() + 100));
            QVERIFY(limit.applied());
            part = failureText(log->append(record));
        }
        QVERIFY2(nothing.contains(QStringLiteral("did not get its line")), qPrintable(nothing));
        QVERIFY2(nothing.contains(path), qPrintable(nothing));
        QVERIFY2(part.contains(QStringLiteral("only 100 of its %1 bytes were written")
                                   .arg(logLine(record).size())),
            qPrintable(part));
        QCOMPARE(readFile(path).left(before.size()), before);
        QCOMPARE(readFile(path).size(), before.size() + 100);

        // Once there is room again, the cut line is ended and the next one is whole.
        QCOMPARE(failureText(log->append(record)), QString());
        // The next append first ends the cut line with CR LF. The partial line then stays one
        // broken record, and the new line starts on its own.
        QCOMPARE(readFile(path), before + logLine(record).left(100) + "\r\n" + logLine(record));
    }
#endif

    void logFromThreads_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("one log object for all ports") << true;
        QTest::newRow("a log object per writer, as in separate runs") << false;
    }
    void logFromThreads()
    {
        QFETCH(bool, shared);
        const QString path = m_dir->filePath(QStringLiteral("log.csv"));
        constexpr int kThreads = 8;
        constexpr int kLines = 40;
        QString error;
        const auto common = openLog(NativePath::fromText(path), error);
        QVERIFY2(common, qPrintable(error));
        std::vector<QString> errors(kThreads);
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // When not shared, each thread opens its own log before the latch and puts any
                // open failure in its own error slot.
                std::unique_ptr<ProductionLog> own;
                if (!shared)
                    own = openLog(NativePath::fromText(path), errors[t]);
                ProductionLog* log = shared ? common.get() : own.get();
                start.arrive_and_wait();
                // log is null only when opening failed, and that already set errors[t], so the
                // loop never runs.
                for (int i = 0; log && i < kLines && errors[t].isEmpty(); ++i)
                    errors[t] = failureText(
                        log->append(concurrentRecord(QStringLiteral("T%1").arg(t), i)));
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (const QString& why : errors)
            QVERIFY2(why.isEmpty(), qPrintable(why));

        std::multiset<QByteArray> expected;
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < kLines; ++i)
                expected.insert(logLine(concurrentRecord(QStringLiteral("T%1").arg(t), i)));
        const QByteArray text = readFile(path);
        QVERIFY(text.startsWith(logHeader()));
        std::multiset<QByteArray> found;
        // Lines end in CR LF and no field holds an LF, so splitting at LF and adding it back gives
        // each line as logLine made it. Comparing multisets ignores the order of interleaving but
        // not lost, torn or repeated lines.
        for (const QByteArray& line : text.mid(logHeader().size()).split('\n'))
            if (!line.isEmpty())
                found.insert(line + '\n');
        QVERIFY(found == expected);
    }

    // Two runs that find the log new at once: one header, first, and every line whole.
    void logFromProcesses()
    {
        const QString path = m_dir->filePath(QStringLiteral("log.csv"));
        constexpr int kLines = 50;
        std::vector<QProcess*> processes;
        // Writers A, B and C each run appendLog in their own process with 50 lines, all starting
        // with no log file.
        for (const char* writer : { "A", "B", "C" })
            processes.push_back(
                startHelper(this, { kAppendLogMode, path, QString::number(kLines), writer }));
        for (QProcess* process : processes) {
            QVERIFY(process->waitForFinished(60000));
            QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                process->readAllStandardError().constData());
        }
        std::multiset<QByteArray> expected;
        for (const char* writer : { "A", "B", "C" })
            for (int i = 0; i < kLines; ++i)
                expected.insert(logLine(concurrentRecord(QString::fromLatin1(writer), i)));
        const QByteArray text = readFile(path);
        // There must be exactly one header, at the start: a second header would land in found and
        // break the equality.
        QVERIFY(text.startsWith(logHeader()));
        std::multiset<QByteArray> found;
        for (const QByteArray& line : text.mid(logHeader().size()).split('\n'))
            if (!line.isEmpty())
                found.insert(line + '\n');
        QVERIFY(found == expected);
    }

    // Port names ---------------------------------------------------------------------------

    void portFileLabel_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("label");
        // The label is the last part of a device path. Characters unsuited to file names become -,
        // as the : in sim:2 does, and a leading dot becomes _. When nothing is left the label is
        // "port".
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
        // Only lower-case {port} counts. Every occurrence is replaced by the port's file label,
        // and a template without it stays as it is.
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
        const QString argument = argumentFromBytes(QByteArray("chip-\xFF-{port}.bin"));
        // argumentFromBytes and NativePath::fromArgument must carry the byte FF through the
        // QString and the expansion unchanged.
        QCOMPARE(
            NativePath::fromArgument(expandPortTemplate(argument, QStringLiteral("COM3"))).bytes(),
            QByteArray("chip-\xFF-COM3.bin"));
    }

    void simulatedBoxes_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("box"); // 0: not a simulated box
        // "sim" alone, in any case, is box 1. sim:N gives N for 1 to 9999 written without leading
        // zeros. Anything else, including sim2 and real paths, is not a simulated box and yields 0
        // through value_or.
        QTest::newRow("sim") << QStringLiteral("sim") << 1;
        QTest::newRow("SIM") << QStringLiteral("SIM") << 1;
        QTest::newRow("sim:1") << QStringLiteral("sim:1") << 1;
        QTest::newRow("sim:2") << QStringLiteral("sim:2") << 2;
        QTest::newRow("Sim:16") << QStringLiteral("Sim:16") << 16;
        QTest::newRow("sim:9999") << QStringLiteral("sim:9999") << 9999;
        QTest::newRow("sim:10000") << QStringLiteral("sim:10000") << 0;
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
        // Names of simulated boxes are compared by box number, and "sim" is box 1 whatever its
        // case. A simulated box is never the same as a real device.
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
        // Two paths that do not exist are the same when they name the same place once the .. is
        // resolved.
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
        // Builds the names the rows use: a link to /dev/null, a link to that link under by-id, and
        // two regular files, one of which gets a second hard-linked name.
        QVERIFY(QDir(dir).mkdir(QStringLiteral("by-id")));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir + QStringLiteral("/link-null")));
        QVERIFY(QFile::link(
            QStringLiteral("../link-null"), dir + QStringLiteral("/by-id/usb-Adapter-if00-port0")));
        writeFile(dir + QStringLiteral("/file"), "x");
        writeFile(dir + QStringLiteral("/other"), "x");
        QVERIFY(::link(QFile::encodeName(dir + QStringLiteral("/file")).constData(),
                    QFile::encodeName(dir + QStringLiteral("/hard")).constData())
            == 0);
        // @ marks a name inside the scratch folder; other names are used as they are.
        auto resolve = [&](QString name) {
            return name.startsWith(QLatin1Char('@')) ? dir + QLatin1Char('/') + name.mid(1) : name;
        };
        // Each pair is checked both ways round, so the answer must not depend on argument order.
        QTEST(::sameDevice(resolve(a), resolve(b)), "same");
        QTEST(::sameDevice(resolve(b), resolve(a)), "same");
    }

    void sameFile_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // In the scratch folder: "file" and "hard" are one file, "other" another, "link" points
        // to "file", "dangling" to "new" (not there yet), "here" to the folder itself.
        QTest::newRow("one name") << "file"
                                  << "file" << true;
        QTest::newRow("two files") << "file"
                                   << "other" << false;
        QTest::newRow("symbolic link") << "link"
                                       << "file" << true;
        QTest::newRow("second hard link") << "hard"
                                          << "file" << true;
        QTest::newRow("through a folder link") << "here/file"
                                               << "file" << true;
        QTest::newRow("spelt with ..") << "sub/../file"
                                       << "file" << true;
        // A file that does not exist yet is the same as itself, the same through a folder link,
        // and the same as a dangling link pointing at it. It differs from another new name and
        // from an existing file.
        QTest::newRow("new, one name") << "new"
                                       << "new" << true;
        QTest::newRow("new, through a folder link") << "here/new"
                                                    << "new" << true;
        QTest::newRow("new, a dangling link to it") << "dangling"
                                                    << "new" << true;
        QTest::newRow("two new") << "new"
                                 << "new2" << false;
        QTest::newRow("new and a file") << "new"
                                        << "file" << false;
    }
    void sameFile()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const QDir dir(m_dir->path());
        writeFile(dir.filePath(QStringLiteral("file")), "x");
        writeFile(dir.filePath(QStringLiteral("other")), "x");
        QVERIFY(::link(QFile::encodeName(dir.filePath(QStringLiteral("file"))).constData(),
                    QFile::encodeName(dir.filePath(QStringLiteral("hard"))).constData())
            == 0);
        QVERIFY(QFile::link(QStringLiteral("file"), dir.filePath(QStringLiteral("link"))));
        QVERIFY(QFile::link(QStringLiteral("new"), dir.filePath(QStringLiteral("dangling"))));
        // "here" links to the scratch folder itself, so here/file and here/new reach the same
        // places through a symbolic folder link. "sub" exists so that sub/.. can be resolved.
        QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("here"))));
        QVERIFY(dir.mkdir(QStringLiteral("sub")));
        auto path = [&](const QString& name) {
            return NativePath::fromText(dir.path() + QLatin1Char('/') + name);
        };
        // Each pair is checked both ways round, so the answer must not depend on argument order.
        QTEST(::sameFile(path(a), path(b)), "same");
        QTEST(::sameFile(path(b), path(a)), "same");
    }

    // Another node of the same device (as udev or a container may make) is the same device.
    void sameDeviceThroughAnotherNode()
    {
        struct stat null { };
        QVERIFY(::stat("/dev/null", &null) == 0);
        const QString node = m_dir->filePath(QStringLiteral("null2"));
        // A node made with /dev/null's device number is a second name for the same device. The
        // test skips where such a node cannot be made.
        if (!makeDeviceNode(node, null.st_rdev))
            QSKIP("device nodes cannot be made here");
        QVERIFY(::sameDevice(QStringLiteral("/dev/null"), node));
        QVERIFY(!::sameDevice(QStringLiteral("/dev/zero"), node));
    }
#endif

private:
    // The scratch folder for the current test row, made in init() and deleted with its contents in
    // cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
};

int main(int argc, char** argv)
{
    // QCoreApplication is made first so that arguments() and applicationFilePath() work in both
    // roles. With exactly four arguments and --take-serials, or exactly five and --append-log, the
    // binary acts as a helper and exits with that helper's code. Otherwise QTest runs
    // ProductionTest with the original argc and argv.
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String(kTakeSerialsMode))
        return takeSerials(arguments[2], arguments[3].toInt());
    if (arguments.size() == 5 && arguments[1] == QLatin1String(kAppendLogMode))
        return appendLog(arguments[2], arguments[3].toInt(), arguments[4]);
    ProductionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_production.moc"
