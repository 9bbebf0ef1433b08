/*
 * Tests the job file and the command-line tool's job commands. parseJob must refuse each broken
 * job with one exact message and accept jobs at the edge of every limit; a parsed job is saved,
 * read back and compared to the original as a one-line description. jobFilePath is checked for how
 * it resolves names next to the job file. The tool is run in a scratch folder against simulated
 * programmers. Each job is compared with the same options given on the command line, and with
 * check, to see what is refused, what is written and what is left untouched. init empties the
 * scratch folder and the fault switches before every test.
 */
#include "common/nativefile.h"
#include "csvreader.h"
#include "filehelpers.h"
#include "image/chips.h"
#include "job/jobfile.h"
#include "job/jobimage.h"
#include "serialrange.h"
#include "terminalrun.h"
#include "toolrun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace at89::job;
using at89::common::NativePath;
using at89::common::Result;
using at89::common::Status;
using at89::image::chipAt;
using at89::production::ByteOrder;

namespace {

// A job as one line, every field in it, to compare jobs whole.
QString described(const Job& job)
{
    // A job without a serial object is shown as "no serial", so a null serial and a missing serial
    // look the same.
    QString serial = QStringLiteral("no serial");
    // A file-based serial shows its file name, and a database serial shows its URL, series and
    // start ("-" when there is none). The address is padded to four lowercase hex digits, so 0x7FE
    // becomes "07fe".
    if (job.serial)
        serial = QStringLiteral("serial %1 at %2, %3 bytes, %4")
                     .arg(job.serial->database.isEmpty()
                             ? job.serial->file
                             : QStringLiteral("%1 series %2 from %3")
                                   .arg(job.serial->database, job.serial->series,
                                       job.serial->start ? QString::number(*job.serial->start)
                                                         : QStringLiteral("-")))
                     .arg(job.serial->placement.address, 4, 16, QLatin1Char('0'))
                     .arg(job.serial->placement.bytes)
                     .arg(job.serial->placement.order == ByteOrder::Big ? "big" : "little");
    // The suffix is added only when a serial exists, so it cannot show up after "no serial".
    if (job.serial && job.serial->placement.overwrite)
        serial += QStringLiteral(", over the image");
    // Only the first eight characters of the digest are shown, so kDigest appears as "01234567".
    // Unknown keys are printed as compact JSON in QJsonObject's sorted key order, and no unknown
    // keys gives "{}".
    return QStringLiteral("%1 %2 %3 | %4 | %5 | %6 | log %7 | alert %8 | other %9")
        .arg(QLatin1String(chipAt(job.chip)->name), job.image,
            QString::fromLatin1(job.imageSha256.left(8)), stepsText(job.steps),
            job.ports.join(QLatin1Char(' ')), serial, job.log,
            job.alert ? QStringLiteral("on") : QStringLiteral("off"),
            QString::fromUtf8(QJsonDocument(job.otherKeys).toJson(QJsonDocument::Compact)));
}

// The same sixteen characters four times make 64 hex digits, the length image_sha256 needs. Tests
// also shorten this value by one digit and upper-case it.
const QByteArray kDigest = QByteArray("0123456789abcdef").repeated(4);

// A value that leaves its key out of the job.
const QString kLeftOut = QStringLiteral("<left out>");

// The job with the keys of changes replaced, or left out.
QJsonObject changed(QJsonObject job, const QJsonObject& changes)
{
    // A change whose value equals kLeftOut deletes the key. Any other value, including null,
    // replaces the key or adds it. So a key can be tested both as missing and as null.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value() == kLeftOut)
            job.remove(it.key());
        else
            job.insert(it.key(), it.value());
    }
    return job;
}

// The documented example, the keys given replaced.
QByteArray jobWith(const QJsonObject& changes)
{
    // The serial here sets bytes and order, so its description reads "2 bytes, big". Rows built
    // from serialWith get the defaults instead.
    QJsonObject job { { "format", "at89c2051-job" }, { "version", 1 }, { "chip", "AT89C2051" },
        { "image", "firmware.hex" }, { "image_sha256", QString::fromLatin1(kDigest) },
        { "steps", QJsonArray { "erase", "blank-check", "program", "verify", "lock" } },
        { "ports", QJsonArray { "COM3", "/dev/serial/by-id/usb-x", "sim:2" } },
        { "serial",
            QJsonObject { { "file", "serials.txt" }, { "address", "07FE" }, { "bytes", 2 },
                { "order", "big" } } },
        { "log", "production.csv" }, { "alert", true } };
    // toJson writes indented text, as a saved job file would be.
    return QJsonDocument(changed(job, changes)).toJson();
}

// Starts from file and address only, so bytes and order fall back to the parser's defaults unless
// the caller sets them: "07FE" alone is described as "2 bytes, little".
QJsonObject serialWith(const QJsonObject& changes)
{
    // Unlike changed, this cannot remove a key; every change is inserted.
    QJsonObject serial { { "file", "serials.txt" }, { "address", "07FE" } };
    for (auto it = changes.begin(); it != changes.end(); ++it)
        serial.insert(it.key(), it.value());
    return serial;
}

// Returns distinct simulator ports sim:1 through sim:count. 16 is the most a job allows and 17 is
// one too many.
QJsonArray manyPorts(int count)
{
    // With count 0 or less the loop never runs, and the array stays empty.
    QJsonArray ports;
    for (int i = 1; i <= count; ++i)
        ports.append(QStringLiteral("sim:%1").arg(i));
    return ports;
}

// Why a result failed, for a test's message (which is made whether or not it fails).
template <typename T> QString whyNot(const Result<T>& result)
{
    // QVERIFY2 builds its message even when the check passes. This returns an empty string on
    // success so that error() is only read from a failed result.
    return result ? QString() : result.error();
}

// One line of the production log, by column name.
using LogLine = QMap<QString, QString>;

} // namespace

// Job files: the format read strictly and written back; the command-line tool's run and check
// of a job, against the same options on the command line, on simulated programmers in virtual
// time.
class TestJob : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Environment variables for the simulated programmers, stored as name to value. init clears
    // them, so a fault set up for one test or row never reaches the next.
    QMap<QString, QString> m_switches;

    // Every name is relative to the temporary home folder, so tests never write outside it.
    QString path(const QString& name) const { return m_home.filePath(name); }
    void write(const QString& name, const QByteArray& bytes)
    {
        // Parent folders are created first, so names like "jobs/fw.bin" work in a freshly emptied
        // home.
        QDir().mkpath(QFileInfo(path(name)).path());
        writeFile(path(name), bytes);
    }
    // Reads a file relative to the home folder, the counterpart of write.
    QByteArray read(const QString& name) const { return readFile(path(name)); }

    // The tool, run in the scratch folder, so that names are relative to it.
    ToolResult run(const QStringList& args) const
    {
        // The tool's working folder is the home folder, so relative arguments such as
        // "jobs/p.at89job" resolve there, just as the tool's own messages print them.
        return runTool(toolEnvironment(m_home, true, m_switches), args, m_home.path());
    }

    // Builds a repeatable image from size and seed. For example, byte 0 is 39 with seed 3 and 52
    // with seed 4, so different seeds give images with different digests. The i >> 8 term adds one
    // for each 256-byte block, so the blocks are not copies of each other.
    static QByteArray pattern(int size, int seed)
    {
        // The array is filled with zeros first, then every byte is overwritten in the loop.
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
        return bytes;
    }
    // The digest in lowercase hex, the form the tool prints and the job stores.
    static QString sha256(const QByteArray& bytes)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    // As the hex view shows it: the sum of the bytes, four hex digits.
    static QString checksum(const QByteArray& bytes)
    {
        // The sum is masked to 16 bits before formatting. For example, bytes FF and 02 sum to
        // 0x101 and show as "0101".
        unsigned sum = 0;
        for (const char byte : bytes)
            sum += static_cast<unsigned char>(byte);
        return QStringLiteral("%1").arg(sum & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
    }

    // jobs/p.at89job beside its image, fw.bin (2048 bytes for the AT89C2051), and its
    // serial-number file; the keys given replace the job's own.
    void writeJob(const QJsonObject& changes = {})
    {
        // The image and the serial file are rewritten on every call. The job stores the image's
        // name relative to its own folder and the image's real digest, so the job passes the
        // digest check unless a test changes the image afterwards.
        write("jobs/fw.bin", pattern(2048, 3));
        write("jobs/serials.txt", "1000\n");
        // Two simulated ports, all five steps, and a serial at 07FE with overwrite set to true, so
        // the number may land on the image's bytes. The log is named relative to the job, which
        // puts it at jobs/production.csv.
        QJsonObject job { { "format", "at89c2051-job" }, { "version", 1 }, { "chip", "AT89C2051" },
            { "image", "fw.bin" }, { "image_sha256", sha256(read("jobs/fw.bin")) },
            { "steps", QJsonArray { "erase", "blank-check", "program", "verify", "lock" } },
            { "ports", QJsonArray { "sim", "sim:2" } },
            { "serial",
                QJsonObject {
                    { "file", "serials.txt" }, { "address", "07FE" }, { "overwrite", true } } },
            { "log", "production.csv" } };
        // The changes are applied on top of the defaults, so a test can drop a key with kLeftOut
        // or replace it.
        write("jobs/p.at89job", QJsonDocument(changed(job, changes)).toJson());
    }

    // Whatever a run touches: the simulated chips, the serial numbers and the log.
    QMap<QString, QByteArray> touched() const
    {
        // Entries are keyed by bare file name, so the simulated chips and the job folder's files
        // end up in one map that whole-map comparisons can check for any change.
        QMap<QString, QByteArray> files;
        // A missing folder gives an empty list, so before any run the map holds only the job
        // folder's files.
        for (const QString& name : QDir(path("cache/Zeq")).entryList(QDir::Files))
            files.insert(name, read("cache/Zeq/" + name));
        for (const QString& name : QDir(path("jobs")).entryList(QDir::Files))
            files.insert(name, read("jobs/" + name));
        return files;
    }

    // Turns the CSV log into one map per data line, keyed by the header row's column names. A
    // short row gets empty strings for its missing cells.
    QList<LogLine> logLines(const QString& name) const
    {
        QString error;
        const QList<QStringList> rows = readCsv(read(name), &error);
        // A log that cannot be parsed or that has no header aborts the whole test program, because
        // no later comparison could mean anything.
        if (!error.isEmpty() || rows.isEmpty())
            qFatal("log %s: %s", qPrintable(name), qPrintable(error));
        QList<LogLine> lines;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            LogLine line;
            for (qsizetype k = 0; k < rows[0].size(); ++k)
                line.insert(rows[0][k], rows[i].value(k));
            lines << line;
        }
        // The ports' lines come in the order they finish.
        std::sort(lines.begin(), lines.end(),
            [](const LogLine& a, const LogLine& b) { return a["port"] < b["port"]; });
        return lines;
    }

private slots:
    // Qt Test calls this before every test function and every data row, so each starts in an empty
    // home folder with no fault switches.
    void init()
    {
        // Hidden entries are included too, and every removal is checked, so a leftover file fails
        // the test instead of carrying into the next one.
        for (const QString& name :
            QDir(m_home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden))
            QVERIFY(QFileInfo(path(name)).isDir() ? QDir(path(name)).removeRecursively()
                                                  : QFile::remove(path(name)));
        m_switches.clear();
    }

    // A job that breaks a rule of the format is refused whole, with the key named; each limit
    // is in the next table on its good side.
    void jobsThatDoNotRead_data()
    {
        // The whole job file text as it is given to parseJob.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error"); // after "job.at89job: "

        // Every row except the first two takes the documented example and changes only the keys
        // under test, so each row fails for exactly one reason.
        auto row = [](const char* name, const QJsonObject& changes, const char* error) {
            QTest::newRow(name) << jobWith(changes) << QString::fromUtf8(error);
        };
        // The text is 27 bytes long and stops after a comma, so the parser reports the error at
        // byte 27, its end.
        QTest::newRow("not JSON") << QByteArray("{\"format\": \"at89c2051-job\",")
                                  << "this is no job file: its JSON does not read (unterminated "
                                     "object at byte 27).";
        // Valid JSON that is not an object is refused before any key is looked at.
        QTest::newRow("an array") << QByteArray("[1, 2]")
                                  << "this is no job file: its JSON is not an object of keys.";
        row("no format", { { "format", kLeftOut } },
            "\"format\" is missing: this is no job file (a job says \"format\": "
            "\"at89c2051-job\").");
        row("another format", { { "format", "at89c2051-project" } },
            "\"format\" is \"at89c2051-project\", not \"at89c2051-job\": this is no job file of "
            "this tool.");
        // Version 2 gets a message about a newer tool. 0, 1.5 and the string "1" all get the
        // whole-number message instead.
        row("a newer version", { { "version", 2 } },
            "\"version\" is 2: the job was saved by a newer tool, and this one reads version 1 "
            "only.");
        row("version 0", { { "version", 0 } },
            "\"version\" is 0: give a whole number, 1 for this tool's jobs.");
        row("version 1.5", { { "version", 1.5 } },
            "\"version\" is 1.5: give a whole number, 1 for this tool's jobs.");
        row("version as text", { { "version", "1" } },
            "\"version\" is \"1\": give a whole number, 1 for this tool's jobs.");
        row("unknown chip", { { "chip", "AT89C51" } },
            "\"chip\" is \"AT89C51\": use AT89C1051, AT89C2051 or AT89C4051.");
        row("no image", { { "image", kLeftOut } }, "\"image\" is missing.");
        row("empty image", { { "image", "" } }, "\"image\" is \"\": give the image file's name.");
        // chopped(1) leaves 63 digits, one short of a SHA-256.
        row("digest one digit short",
            { { "image_sha256", QString::fromLatin1(kDigest.chopped(1)) } },
            "\"image_sha256\" is "
            "\"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcde\": "
            "give the image file's SHA-256, 64 hex digits as sha256sum prints them.");
        row("no steps", { { "steps", QJsonArray {} } },
            "\"steps\" is []: list the steps, one or more of erase, blank-check, program, verify, "
            "lock.");
        // "read" is a command of the tool but not a job step; the message says why.
        row("read", { { "steps", QJsonArray { "read" } } },
            "\"steps\": \"read\" is no step of a job, which programs chips: use erase, "
            "blank-check, program, verify, lock.");
        row("unknown step", { { "steps", QJsonArray { "erase", "burn" } } },
            "\"steps\": \"burn\" is no step of a job, which programs chips: use erase, "
            "blank-check, program, verify, lock.");
        row("step twice", { { "steps", QJsonArray { "program", "program" } } },
            "\"steps\": \"program\" is given twice; give each step once.");
        // Steps must keep the fixed order erase, blank-check, program, verify, lock. The error
        // names the first step found out of place.
        row("steps out of order", { { "steps", QJsonArray { "erase", "verify", "program" } } },
            "\"steps\": \"program\" comes after \"verify\"; steps go in the order erase, "
            "blank-check, program, verify, lock.");
        // The serial is set to null so the missing program step is the only fault; otherwise the
        // serial-without-program rule could fire as well.
        row("several steps without program",
            { { "steps", QJsonArray { "erase", "blank-check" } }, { "serial", QJsonValue::Null } },
            "\"steps\" holds erase blank-check but not program: several steps run around "
            "program. Add program, or give one step alone.");
        // The port limits are 1 to 16; the other edge, 16 ports, is among the jobs that read.
        row("no ports", { { "ports", QJsonArray {} } },
            "\"ports\" is []: list the ports, 1 to 16 of them.");
        row("17 ports", { { "ports", manyPorts(17) } },
            "\"ports\" holds 17 ports: a job runs at most 16 at once.");
        row("port twice", { { "ports", QJsonArray { "sim:2", "COM3", "sim:2" } } },
            "\"ports\": \"sim:2\" is given twice; give each port once.");
        // A port must be a string; the number 3 is not read as COM3.
        row("port as a number", { { "ports", QJsonArray { 3 } } },
            "\"ports\": 3 is no port name: use COM1..COM18, a device path or sim.");
        // The object has neither "file" nor "database", and the message names "file" as null.
        row("serial without file", { { "serial", QJsonObject { { "address", "07FE" } } } },
            "\"serial\": \"file\" is null: give the serial-number file's name.");
        // serialWith keeps the file valid, so only the address is wrong.
        row("serial address not hex", { { "serial", serialWith({ { "address", "07FG" } }) } },
            "\"serial\": \"address\" is \"07FG\": give the address in hex, as the hex view shows "
            "it (07FE).");
        row("serial bytes 0", { { "serial", serialWith({ { "bytes", 0 } }) } },
            "\"serial\": \"bytes\" is 0: use 1, 2, 3 or 4.");
        row("serial bytes 5", { { "serial", serialWith({ { "bytes", 5 } }) } },
            "\"serial\": \"bytes\" is 5: use 1, 2, 3 or 4.");
        row("serial order", { { "serial", serialWith({ { "order", "middle" } }) } },
            "\"serial\": \"order\" is \"middle\": use little or big.");
        row("serial overwrite not true or false",
            { { "serial", serialWith({ { "overwrite", "yes" } }) } },
            "\"serial\": \"overwrite\" is \"yes\": use true or false.");
        // Two bytes from 07FF would need 0800, one past the AT89C2051's last address. Four bytes
        // from 07FC, among the jobs that read, end exactly at 07FF.
        row("serial one byte past the chip",
            { { "serial", serialWith({ { "address", "07FF" } }) } },
            "\"serial\": The serial number at 07FF (2 bytes) lies outside the AT89C2051, whose "
            "addresses are 0000 to 07FF.");
        // A single step alone is allowed, but the example's serial needs a program step, so this
        // row fails only on the serial.
        row("serial without program", { { "steps", QJsonArray { "verify" } } },
            "\"serial\": serial numbers go into the chips being programmed, and \"steps\" holds "
            "no program.");
        // A database serial with no "file" key; the rows below each change one key of it.
        const QJsonObject shared { { "database", "postgresql://db/p" }, { "series", "S" },
            { "address", "07FE" } };
        auto sharedWith = [&shared](const QJsonObject& changes) {
            QJsonObject serial = shared;
            for (auto it = changes.begin(); it != changes.end(); ++it)
                serial.insert(it.key(), it.value());
            return serial;
        };
        // Adding "file" to a database serial is refused, because the numbers must have exactly one
        // source.
        row("serial from a file and a database",
            { { "serial", sharedWith({ { "file", "serials.txt" } }) } },
            "\"serial\": \"file\" is \"serials.txt\": the numbers come from \"file\" or from "
            "\"database\", not both.");
        // A value without a PostgreSQL URL scheme is refused.
        row("serial database not a URL", { { "serial", sharedWith({ { "database", "db/p" } }) } },
            "\"serial\": \"database\" is \"db/p\": give a PostgreSQL URL "
            "(postgresql://user@host/database).");
        row("serial database without series", { { "serial", sharedWith({ { "series", "" } }) } },
            "\"serial\": \"series\" is \"\": give the name of the database's series.");
        // 0 is the lowest start, as a row among the jobs that read shows.
        row("serial start below 0", { { "serial", sharedWith({ { "start", -1 } }) } },
            "\"serial\": \"start\" is -1: give the series' first number, a whole number from 0.");
        // The log must be text; leaving the key out is the other allowed way.
        row("log as a number", { { "log", 5 } },
            "\"log\" is 5: give the log file's name, or leave the key out.");
        row("alert as text", { { "alert", "yes" } }, "\"alert\" is \"yes\": use true or false.");
    }
    void jobsThatDoNotRead()
    {
        // Each error is expected to start with the file name given to parseJob and a colon.
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const Result<Job> read = parseJob(text, QStringLiteral("job.at89job"));
        QVERIFY(!read);
        QCOMPARE(read.error(), QStringLiteral("job.at89job: ") + error);
    }

    // Jobs that read, at the limits; each saves and reads back as the same job, the keys it
    // does not know kept.
    void jobsThatRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("job");

        // The documented example as described(): the digest cut to eight digits, the address in
        // lowercase, and no unknown keys.
        const QString full = "AT89C2051 firmware.hex 01234567 | erase blank-check program verify "
                             "lock | COM3 /dev/serial/by-id/usb-x sim:2 | serial serials.txt at "
                             "07fe, 2 bytes, big | log production.csv | alert on | other {}";
        QTest::newRow("the documented example") << jobWith({}) << full;
        // Keys the format does not define are kept and shown in sorted order, so "limits" comes
        // before "operator".
        QTest::newRow("keys it does not know")
            << jobWith({ { "operator", "Li" }, { "limits", QJsonObject { { "max", 3 } } } })
            << QString(full).replace(
                   "other {}", "other {\"limits\":{\"max\":3},\"operator\":\"Li\"}");
        // A null serial, a missing log and a missing alert give no serial, an empty log name and
        // the alert off.
        QTest::newRow("optional keys left out or null")
            << jobWith(
                   { { "serial", QJsonValue::Null }, { "log", kLeftOut }, { "alert", kLeftOut } })
            << QString(full)
                   .replace("serial serials.txt at 07fe, 2 bytes, big", "no serial")
                   .replace("log production.csv", "log ")
                   .replace("alert on", "alert off");
        // Sixteen ports is the upper limit, and "program" may stand alone as a single step.
        QTest::newRow("16 ports, one step alone")
            << jobWith({ { "ports", manyPorts(16) }, { "steps", QJsonArray { "program" } } })
            << QString(full)
                   .replace("erase blank-check program verify lock", "program")
                   .replace("COM3 /dev/serial/by-id/usb-x sim:2",
                       "sim:1 sim:2 sim:3 sim:4 sim:5 sim:6 sim:7 sim:8 sim:9 sim:10 sim:11 "
                       "sim:12 sim:13 sim:14 sim:15 sim:16");
        // "0x7FC" is read as hex with the prefix, and 4 bytes fill 07FC to 07FF, the chip's last
        // address. With no order given, the serial is little-endian.
        QTest::newRow("serial in the chip's last 4 bytes")
            << jobWith({ { "serial", serialWith({ { "address", "0x7FC" }, { "bytes", 4 } }) } })
            << QString(full).replace("07fe, 2 bytes, big", "07fc, 4 bytes, little");
        // A URL with the host in its query is accepted. Start 0 is the lowest allowed, and the log
        // may be the same database URL.
        QTest::newRow("serial from a database's series, log there too")
            << jobWith({ { "serial",
                             QJsonObject { { "database", "postgresql://u@/p?host=/run/pg" },
                                 { "series", "S" }, { "start", 0 }, { "address", "07FE" } } },
                   { "log", "postgresql://u@/p?host=/run/pg" } })
            << QString(full)
                   .replace("serials.txt at 07fe, 2 bytes, big",
                       "postgresql://u@/p?host=/run/pg series S from 0 at 07fe, 2 bytes, little")
                   .replace("log production.csv", "log postgresql://u@/p?host=/run/pg");
        QTest::newRow("serial from a database's series, no start")
            << jobWith({ { "serial",
                   QJsonObject { { "database", "postgres://db/p" }, { "series", "S" },
                       { "address", "07FE" } } } })
            << QString(full).replace("serials.txt at 07fe, 2 bytes, big",
                   "postgres://db/p series S from - at 07fe, 2 bytes, little");
        // overwrite true is kept and shown; the next row shows that false reads the same as
        // leaving the key out.
        QTest::newRow("serial over the image on purpose")
            << jobWith({ { "serial", serialWith({ { "overwrite", true } }) } })
            << QString(full).replace("07fe, 2 bytes, big", "07fe, 2 bytes, little, over the image");
        QTest::newRow("serial not over the image, said")
            << jobWith({ { "serial", serialWith({ { "overwrite", false } }) } })
            << QString(full).replace("07fe, 2 bytes, big", "07fe, 2 bytes, little");
        // Address "0" is padded to 0000, and a single byte is allowed.
        QTest::newRow("serial 1 byte at 0")
            << jobWith({ { "serial", serialWith({ { "address", "0" }, { "bytes", 1 } }) } })
            << QString(full).replace("07fe, 2 bytes, big", "0000, 1 bytes, little");
        QTest::newRow("chip in lower case, digest in upper case")
            << jobWith({ { "chip", "at89c4051" },
                   { "image_sha256", QString::fromLatin1(kDigest.toUpper()) } })
            << QString(full).replace("AT89C2051", "AT89C4051");
    }
    void jobsThatRead()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, job);
        // The name given is only used as the prefix of error messages.
        const Result<Job> parsed = parseJob(text, QStringLiteral("job.at89job"));
        QVERIFY2(parsed, qPrintable(whyNot(parsed)));
        QCOMPARE(described(*parsed), job);
        QCOMPARE(parsed->imageSha256, kDigest);

        // Saved over an older job, through a temporary copy, and read back.
        write("saved.at89job", "an older job");
        const Status saved = saveJob(NativePath::fromText(path("saved.at89job")), *parsed);
        QVERIFY2(saved, qPrintable(whyNot(saved)));
        const Result<Job> again = readJob(NativePath::fromText(path("saved.at89job")));
        QVERIFY2(again, qPrintable(whyNot(again)));
        QCOMPARE(described(*again), job);
        // QDir::Files leaves out hidden entries; no other visible file, such as a leftover copy,
        // may stay beside the job.
        QCOMPARE(QDir(m_home.path()).entryList(QDir::Files), QStringList { "saved.at89job" });
        // The saved file starts with format, version and chip in the format's own order, not
        // QJsonObject's alphabetical order. It uses four-space indentation.
        QVERIFY(read("saved.at89job")
                    .startsWith("{\n    \"format\": \"at89c2051-job\",\n    "
                                "\"version\": 1,\n    \"chip\": "));
    }

    // A save that cannot be done says why, naming the file, and leaves what is there.
    void saveThatCannotBeDone()
    {
        // The documented example is known to parse, so the result is dereferenced without a check.
        const Job job = *parseJob(jobWith({}), "job");
        // A folder takes the file's place, so the save must fail.
        QVERIFY(QDir().mkpath(path("folder.at89job")));
        const Status onFolder = saveJob(NativePath::fromText(path("folder.at89job")), job);
        QVERIFY(!onFolder);
        // The error must name the full path it could not write.
        QVERIFY2(onFolder.error().contains(path("folder.at89job")), qPrintable(onFolder.error()));
        // The failed save must leave the folder where it was.
        QVERIFY(QFileInfo(path("folder.at89job")).isDir());
        // A job in a folder that does not exist cannot be saved, so saving does not create parent
        // folders.
        QVERIFY(!saveJob(NativePath::fromText(path("none/p.at89job")), job));
    }

    // Each row gives a job file path, a name written in that job, and the path that name must
    // resolve to.
    void jobFilePaths_data()
    {
        QTest::addColumn<QString>("jobFile");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // A job with no folder part leaves the name as it is.
        QTest::newRow("beside a job in the folder") << "p.at89job"
                                                    << "fw.hex"
                                                    << "fw.hex";
        QTest::newRow("beside a job elsewhere") << "jobs/a/p.at89job"
                                                << "fw.hex"
                                                << "jobs/a/fw.hex";
        // ".." is joined to the job's folder but not collapsed.
        QTest::newRow("up from the job") << "/srv/jobs/p.at89job"
                                         << "../fw.hex"
                                         << "/srv/jobs/../fw.hex";
        // An absolute name ignores the job's folder.
        QTest::newRow("absolute") << "jobs/p.at89job"
                                  << "/srv/fw.hex"
                                  << "/srv/fw.hex";
    }
    void jobFilePaths()
    {
        QFETCH(QString, jobFile);
        QFETCH(QString, name);
        // QTEST fetches the expected "path" column itself.
        QTEST(jobFilePath(jobFile, name), "path");
    }

    // A job runs as the same options on the command line: the same status, output, chips, serial
    // numbers and log lines (but for the time, the command and the job), also with a faulty box.
    void jobRunsAsTheSameOptions_data()
    {
        // Each row gives the job's steps and ports, whether it has a serial, the equivalent
        // command words, fault switches and the expected exit status.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QStringList>("command"); // the same on the command line
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<int>("status");

        const QStringList all { "erase", "blank-check", "program", "verify", "lock" };
        const QStringList three { "sim", "sim:2", "sim:3" };
        // Box 2 is made faulty with a read-back limit, and the expected exit status is 1.
        QTest::newRow("every step, box 2's read-back cut short")
            << all << three << true << QStringList { "auto", "jobs/fw.bin" }
            << QStringList { "AT89_SIMULATE_FAULTY_BOX=2", "AT89_SIMULATE_READ_BACK_LIMIT=100" }
            << 1;
        // Box 3 is made faulty by dropping its line, and the expected exit status is 3. The job
        // must end with the same code as the options do.
        QTest::newRow("every step, box 3's line lost")
            << all << three << true << QStringList { "auto", "jobs/fw.bin" }
            << QStringList { "AT89_SIMULATE_FAULTY_BOX=3", "AT89_SIMULATE_DROP_LINE_AFTER=400" }
            << 3;
        // The --no-* options remove steps from auto until only program and verify remain, which
        // matches the job's steps.
        QTest::newRow("program and verify")
            << QStringList { "program", "verify" } << QStringList { "sim", "sim:2" } << true
            << QStringList { "--no-erase", "--no-blank-check", "--no-lock", "auto", "jobs/fw.bin" }
            << QStringList {} << 0;
        QTest::newRow("program alone")
            << QStringList { "program" } << QStringList { "sim:2" } << true
            << QStringList { "program", "jobs/fw.bin" } << QStringList {} << 0;
        // Verifying blank chips fails with status 1. There is no serial, since a serial needs a
        // program step.
        QTest::newRow("verify alone, blank chips")
            << QStringList { "verify" } << QStringList { "sim", "sim:2" } << false
            << QStringList { "verify", "jobs/fw.bin" } << QStringList {} << 1;
        QTest::newRow("erase alone") << QStringList { "erase" } << QStringList { "sim" } << false
                                     << QStringList { "erase" } << QStringList {} << 0;
        QTest::newRow("blank-check alone")
            << QStringList { "blank-check" } << QStringList { "sim" } << false
            << QStringList { "blank-check" } << QStringList {} << 0;
        // The job's lock step matches the command "lock all".
        QTest::newRow("lock alone")
            << QStringList { "lock" } << QStringList { "sim", "sim:2" } << false
            << QStringList { "lock", "all" } << QStringList {} << 0;
    }
    void jobRunsAsTheSameOptions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, ports);
        QFETCH(bool, serial);
        QFETCH(QStringList, command);
        QFETCH(QStringList, switches);
        QFETCH(int, status);
        // Each pair is split at its first '='; the rest of the text is the value.
        for (const QString& pair : switches)
            m_switches.insert(pair.section('=', 0, 0), pair.section('=', 1));
        // The job's serial matches the options below exactly: the same file, address, order big
        // and overwrite. Bytes is left to its default on both sides.
        writeJob({ { "steps", QJsonArray::fromStringList(steps) },
            { "ports", QJsonArray::fromStringList(ports) },
            { "serial",
                serial ? QJsonValue(QJsonObject { { "file", "serials.txt" }, { "address", "07FE" },
                    { "order", "big" }, { "overwrite", true } })
                       : QJsonValue(QJsonValue::Null) } });

        // The job's log "production.csv" lies beside the job, so the options name
        // jobs/production.csv to write the same file.
        QStringList options { "--chip", "AT89C2051", "--log", "jobs/production.csv" };
        for (const QString& port : ports)
            options << "--port" << port;
        if (serial)
            options << "--serial-overwrite"
                    << "--serial-file"
                    << "jobs/serials.txt"
                    << "--serial-address"
                    << "07FE"
                    << "--serial-order"
                    << "big";
        // Runs with options first, then takes a snapshot of the chips, the serial file and the
        // log.
        const ToolResult byOptions = run(options + command);
        QCOMPARE(byOptions.code, status);
        const QMap<QString, QByteArray> filesByOptions = touched();
        const QList<LogLine> logByOptions = logLines("jobs/production.csv");

        // Before running the job, the simulated chips and the log are cleared and the serial file
        // is reset to 1000, so both runs start from the same state.
        QVERIFY(QDir(path("cache")).removeRecursively());
        QVERIFY(QFile::remove(path("jobs/production.csv")));
        write("jobs/serials.txt", "1000\n");
        const ToolResult byJob = run({ "--job", "jobs/p.at89job", "run" });
        QCOMPARE(byJob.code, status);
        QCOMPARE(byJob.out, byOptions.out);
        QCOMPARE(byJob.err, byOptions.err);
        // The log is left out of the file comparison because its time, command and job columns
        // differ; it is compared line by line below.
        QMap<QString, QByteArray> filesByJob = touched();
        filesByJob.remove("production.csv");
        QMap<QString, QByteArray> expected = filesByOptions;
        expected.remove("production.csv");
        QCOMPARE(filesByJob, expected);

        const QList<LogLine> logByJob = logLines("jobs/production.csv");
        QCOMPARE(logByJob.size(), ports.size());
        QCOMPARE(logByOptions.size(), ports.size());
        for (qsizetype i = 0; i < logByJob.size(); ++i) {
            LogLine job = logByJob[i];
            LogLine options = logByOptions[i];
            // The job run logs "job" as its command and the job's path. The options run logs
            // "auto" or its first command word, and leaves the job column empty.
            QCOMPARE(job.take("command"), QString("job"));
            QCOMPARE(job.take("job"), QString("jobs/p.at89job"));
            QCOMPARE(options.take("command"), command.contains("auto") ? "auto" : command.value(0));
            QCOMPARE(options.take("job"), QString());
            // Once the time and those two columns are removed, every other column must match.
            job.remove("time_utc");
            options.remove("time_utc");
            QCOMPARE(job, options);
        }
        // In port order the first line belongs to the first port, which must get the file's first
        // number, 1000.
        if (serial)
            QCOMPARE(logByJob.value(0).value("serial_number"), QString("1000"));
    }

    // A job whose image was rebuilt since it was saved: refused before anything is sent, both
    // digests named, nothing touched; check says the same.
    void changedImageIsNotRun()
    {
        // The job stores the digest of the seed-3 image; the seed-4 image then replaces it, so the
        // two digests differ.
        writeJob();
        const QString saved = sha256(read("jobs/fw.bin"));
        write("jobs/fw.bin", pattern(2048, 4));
        const QString now = sha256(read("jobs/fw.bin"));
        const QMap<QString, QByteArray> before = touched();
        // run and check must refuse in the same words, printing the image's current digest first
        // and the job's digest second.
        for (const char* command : { "run", "check" }) {
            const ToolResult r = run({ "--job", "jobs/p.at89job", command });
            // Exit status 2 with nothing on standard output.
            QCOMPARE(r.code, 2);
            QCOMPARE(r.out, QString());
            QCOMPARE(r.err,
                QStringLiteral("at89c2051-cli: jobs/p.at89job: \"image_sha256\": the image "
                               "\"jobs/fw.bin\" changed since the job was saved: its SHA-256 is "
                               "%1, the job's is %2. Nothing was sent; save the job again to "
                               "program the new image.\n")
                    .arg(now, saved));
            // No chip, serial file or log may change.
            QCOMPARE(touched(), before);
        }
    }

    // What holds for the same options on the command line holds for a job: refused before
    // anything is sent, with the key named, by run and by check alike; nothing touched.
    void rulesOfTheCommandLine_data()
    {
        // Keys changed from writeJob's defaults.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("file"); // a file to make in jobs/ ...
        QTest::addColumn<QByteArray>(
            "bytes"); // ... with these bytes, the image when it ends in .bin
        QTest::addColumn<QString>("error"); // after "at89c2051-cli: jobs/p.at89job: "
        QTest::addColumn<bool>("checkSaysSo"); // check refuses with the same line

        const QByteArray damagedHex = ":0400000001020304F2\n:0400040005060708FF\n:00000001FF\n";
        // 4096 bytes reach address 0FFF, twice what the AT89C2051 holds.
        QTest::newRow("image past the chip")
            << QJsonObject { { "image", "fw4k.bin" } } << "fw4k.bin" << pattern(4096, 1)
            << "\"image\": jobs/fw4k.bin holds data up to 0FFF; the AT89C2051 holds 0000..07FF"
            << true;
        // No file is made, so the image cannot be read.
        QTest::newRow("image missing")
            << QJsonObject { { "image", "gone.bin" } } << "" << QByteArray()
            << "\"image\": Cannot read the file \"jobs/gone.bin\": No such file or directory"
            << true;
        QTest::newRow("damaged HEX to program")
            << QJsonObject { { "image", "fw.hex" } } << "fw.hex" << damagedHex
            << "\"image\": The file \"jobs/fw.hex\" has 1 damaged record(s), the first on line 2. "
               "Damaged records were not loaded: check the file before programming a chip. "
               "Nothing was programmed; mend the file and save the job again."
            << true;
        // The log and the image resolve to the same file.
        QTest::newRow("log is the image")
            << QJsonObject { { "log", "fw.bin" } } << "" << QByteArray()
            << "\"log\" (\"jobs/fw.bin\") and \"image\" (\"jobs/fw.bin\") are one file: give "
               "each its own file. Nothing was done."
            << true;
        // "./serials.txt" is still found to be the serial file, while the message keeps the
        // spelling the job gave.
        QTest::newRow("log is the serial-number file")
            << QJsonObject { { "log", "./serials.txt" } } << "" << QByteArray()
            << "\"log\" (\"jobs/./serials.txt\") and \"serial\": \"file\" (\"jobs/serials.txt\") "
               "are one file: give each its own file. Nothing was done."
            << true;
        // The serial file's lock is reported by its full path under the home folder, built here
        // with path().
        QTest::newRow("log is the serial-number file's lock")
            << QJsonObject { { "log", "serials.txt.lock" } } << "" << QByteArray()
            << "\"log\" (\"jobs/serials.txt.lock\") and the lock of \"serial\": \"file\" (\""
                + path("jobs/serials.txt.lock")
                + "\") are one file: give each its own file. Nothing was done."
            << true;
        // A log named like the job file would overwrite the job.
        QTest::newRow("log is the job file")
            << QJsonObject { { "log", "p.at89job" } } << "" << QByteArray()
            << "\"log\" (\"jobs/p.at89job\") and the job file (\"jobs/p.at89job\") are one file: "
               "give each its own file. Nothing was done."
            << true;
        QTest::newRow("serial-number file is the image")
            << QJsonObject { { "serial",
                   serialWith({ { "file", "fw.bin" }, { "overwrite", true } }) } }
            << "" << QByteArray()
            << "\"serial\": \"file\" (\"jobs/fw.bin\") and \"image\" (\"jobs/fw.bin\") are one "
               "file: give each its own file. Nothing was done."
            << true;
        // An existing file whose first line is not the log header is refused rather than appended
        // to.
        QTest::newRow("log that is no log")
            << QJsonObject { { "log", "notes.txt" } } << "notes.txt" << QByteArray("my notes\n")
            << "\"log\": The log \"jobs/notes.txt\" cannot be opened: it is not empty and its "
               "first line is not the log's header, so it is no log of this tool; give a new "
               "file or a log this tool began."
            << true;
        // "sim" and "sim:1" lead to one device, so they count as duplicates.
        QTest::newRow("one box under two names")
            << QJsonObject { { "ports", QJsonArray { "sim", "sim:1" } } } << "" << QByteArray()
            << "\"ports\": \"sim\" and \"sim:1\" lead to one device, sim: give each device once."
            << true;
        QTest::newRow("unknown port")
            << QJsonObject { { "ports", QJsonArray { "COM19" } } } << "" << QByteArray()
            << "\"ports\": Unknown port \"COM19\": use COM1..COM18, a device path or sim." << true;
        // checkSaysSo is false for the serial rows: check words its refusal differently and only
        // has to name the "serial" key.
        QTest::newRow("serial-number file missing")
            << QJsonObject { { "serial",
                                 serialWith({ { "file", "none.txt" }, { "overwrite", true } }) },
                   { "log", kLeftOut } }
            << "" << QByteArray()
            << "\"serial\": The serial-number file \"jobs/none.txt\" cannot be read: No such file "
               "or directory. Make it with the first serial number on its first line."
            << false;
        // After 65535, the next number 65536 is refused. The expected text is only the start of
        // the message, since the test checks with startsWith.
        QTest::newRow("serial numbers used up")
            << QJsonObject { { "serial",
                                 serialWith({ { "file", "full.txt" }, { "overwrite", true } }) },
                   { "log", kLeftOut } }
            << "full.txt" << QByteArray("65535\n")
            << "\"serial\": The next serial number in \"jobs/full.txt\", 65536, is larger than "
            << false;
    }
    void rulesOfTheCommandLine()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(bool, checkSaysSo);
        // writeJob stores the default image's digest. When the row swaps in its own image file,
        // the job is written again with that file's digest, so the digest check passes and the
        // rule under test is what refuses.
        writeJob(changes);
        if (!file.isEmpty()) {
            write("jobs/" + file, bytes);
            if (changes.value("image").toString() == file) {
                changes.insert("image_sha256", sha256(bytes));
                writeJob(changes);
            }
        }
        const QMap<QString, QByteArray> before = touched();
        const QString prefix = "at89c2051-cli: jobs/p.at89job: ";
        // Every row here must be refused, so the run is expected to end with status 2.
        const ToolResult r = run({ "--job", "jobs/p.at89job", "run" });
        QCOMPARE(r.code, 2);
        // The message must start with the expected text and be exactly one line.
        QVERIFY2(r.err.startsWith(prefix + error) && r.err.count('\n') == 1, qPrintable(r.err));
        QCOMPARE(touched(), before);
        // A refused run must not create even the simulator's cache folder.
        QVERIFY(!QFileInfo::exists(path("cache")));

        const ToolResult check = run({ "--job", "jobs/p.at89job", "check" });
        QCOMPARE(check.code, 2);
        QCOMPARE(check.out, QString());
        if (checkSaysSo)
            QCOMPARE(check.err, r.err);
        else // in its own words, but naming the key
            QVERIFY2(check.err.startsWith(prefix + error.section(':', 0, 0) + ": "),
                qPrintable(check.err));
        QCOMPARE(touched(), before);
    }

    // --job goes with --quiet and --lang; an option the job decides is refused, nothing sent.
    void optionsWithAJob_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");

        // %1 is the option's name without its leading dashes, so "--port" gives "port".
        const QString decides = "at89c2051-cli: --%1 does not go with --job: the job decides the "
                                "chip, the image, the steps, the ports, the serial numbers and the "
                                "log. --job goes with --json, --quiet and --lang.\n";
        // Every option the job decides is refused on its own, each as a row named after the
        // option.
        for (const QStringList& option :
            QList<QStringList> { { "--port", "sim" }, { "--chip", "AT89C2051" },
                { "--log", "x.csv" }, { "--serial-file", "s.txt" }, { "--serial-address", "07FE" },
                { "--serial-bytes", "2" }, { "--serial-order", "big" }, { "--serial-overwrite" },
                { "--no-erase" }, { "--no-blank-check" }, { "--no-verify" }, { "--no-lock" },
                { "--truncate-to-chip" }, { "--accept-damaged" }, { "--format", "bin" } })
            QTest::newRow(qPrintable(option[0]))
                << option + QStringList { "--job", "jobs/p.at89job", "run" } << 2
                << decides.arg(option[0].mid(2));
        // Accepted options run the job with exit status 0 and nothing on standard error.
        QTest::newRow("--quiet and --lang") << QStringList { "--quiet", "--lang", "zh", "--job",
            "jobs/p.at89job", "run" } << 0 << "";
        QTest::newRow("run with --json")
            << QStringList { "--json", "--job", "jobs/p.at89job", "run" } << 0 << "";
        // --json is accepted with run but refused with check, which prints plain text.
        QTest::newRow("check with --json")
            << QStringList { "--json", "--job", "jobs/p.at89job", "check" } << 2
            << "at89c2051-cli: check says what a run would do in plain text: --json goes with "
               "run.\n";
        QTest::newRow("run without a job")
            << QStringList { "run" } << 2
            << "at89c2051-cli: run needs a job: at89c2051-cli --job FILE run\n";
        QTest::newRow("check without a job")
            << QStringList { "check" } << 2
            << "at89c2051-cli: check needs a job: at89c2051-cli --job FILE check\n";
        // With a job only run or check may follow, so auto is refused.
        QTest::newRow("a job with another command")
            << QStringList { "--job", "jobs/p.at89job", "auto", "jobs/fw.bin" } << 2
            << "at89c2051-cli: --job goes with run or check, not with auto.\n";
        QTest::newRow("--job twice")
            << QStringList { "--job", "jobs/p.at89job", "--job", "jobs/p.at89job", "run" } << 2
            << "at89c2051-cli: --job was given 2 times; give it once.\n";
        // run takes no arguments, so the usage line is printed.
        QTest::newRow("run with an argument") << QStringList { "--job", "jobs/p.at89job", "run",
            "jobs/fw.bin" } << 2 << "at89c2051-cli: Usage: at89c2051-cli [OPTIONS] run\n";
    }
    void optionsWithAJob()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, error);
        writeJob();
        const ToolResult r = run(args);
        QCOMPARE(r.err, error);
        QCOMPARE(r.code, status);
        // The cache appears exactly when the run succeeded; each refusal ends before the
        // simulators are touched.
        QCOMPARE(QFileInfo::exists(path("cache")), status == 0);
    }

    // alert: the terminal's bell rings once at the end when a chip did not succeed; not when
    // every chip did, nor without alert.
    // A job's serial number goes only where its image holds no firmware, unless the job says
    // "overwrite": true; the refusal names the key and comes before any chip is touched.
    void serialNumberOverFirmware_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("firmware");
        // The cases come from serialRangeCases. An empty firmware text means the serial range
        // holds no firmware; otherwise it is the rest of the refusal message.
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
        write("jobs/" + imageName, image);
        // Each case runs twice: first without overwrite, then with it.
        for (const bool overwrite : { false, true }) {
            write("jobs/serials.txt", bytes == 1 ? "52\n" : "4660\n"); // 0x34, 0x1234
            // Removing the cache gives each pass a fresh simulated chip.
            QDir(path("cache")).removeRecursively();
            // The address is written in lowercase hex without padding, for example 0x7FE becomes
            // "7fe".
            QJsonObject serial { { "file", "serials.txt" },
                { "address", QString::number(address, 16) }, { "bytes", bytes } };
            if (overwrite)
                serial.insert("overwrite", true);
            // An AT89C1051 job with program alone and one port, so the chip file shows only the
            // image and the serial number.
            const QJsonObject job { { "format", "at89c2051-job" }, { "version", 1 },
                { "chip", "AT89C1051" }, { "image", imageName }, { "image_sha256", sha256(image) },
                { "steps", QJsonArray { "program" } }, { "ports", QJsonArray { "sim" } },
                { "serial", serial } };
            write("jobs/p.at89job", QJsonDocument(job).toJson());
            const ToolResult r = run({ "--job", "jobs/p.at89job", "run" });
            // Without firmware in the way, or with overwrite, the number must be in the chip.
            if (firmware.isEmpty() || overwrite) {
                QVERIFY2(r.code == 0, qPrintable(r.err));
                // No order is given, so the number is little-endian: 0x1234 shows as 34 12.
                QCOMPARE(readFile(path("cache/Zeq/simulated-chip.bin")).mid(address, bytes),
                    bytes == 1 ? QByteArray("\x34") : QByteArray("\x34\x12"));
            } else {
                // Otherwise the job is refused before anything is programmed.
                QCOMPARE(r.code, 2);
                QCOMPARE(r.err,
                    "at89c2051-cli: jobs/p.at89job: \"serial\": jobs/" + imageName + firmware
                        + " Nothing was programmed; set \"overwrite\": true in \"serial\" to "
                          "write the number over it.\n");
                // The cache is removed before every pass, so its absence shows nothing was
                // programmed.
                QVERIFY(!QFile::exists(path("cache/Zeq")));
                // A refused job must not use up a serial number.
                QCOMPARE(read("jobs/serials.txt"),
                    bytes == 1 ? QByteArray("52\n") : QByteArray("4660\n"));
            }
        }
    }

    void alertRingsTheBell_data()
    {
        // Each row gives the job's alert setting, whether box 2 is made faulty, the expected exit
        // status and the number of bells expected.
        QTest::addColumn<bool>("alert");
        QTest::addColumn<bool>("faulty");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("bells");
        QTest::newRow("a chip failed") << true << true << 1 << 1;
        QTest::newRow("every chip succeeded") << true << false << 0 << 0;
        QTest::newRow("a chip failed, no alert") << false << true << 1 << 0;
    }
    void alertRingsTheBell()
    {
        QFETCH(bool, alert);
        QFETCH(bool, faulty);
        QFETCH(int, status);
        QFETCH(int, bells);
        // The switches make box 2 fail its read-back; init clears them before the next row.
        if (faulty)
            m_switches = { { "AT89_SIMULATE_FAULTY_BOX", "2" },
                { "AT89_SIMULATE_READ_BACK_LIMIT", "100" } };
        writeJob({ { "alert", alert } });
        // The run goes through a terminal, so the bell can be counted in what was drawn; --quiet
        // is passed as well.
        const OnTerminal run = runOnTerminal(toolEnvironment(m_home, true, m_switches),
            { "--quiet", "--job", "jobs/p.at89job", "run" }, 0, m_home.path());
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
        QCOMPARE(run.exitCode, status);
        // '\a' is the terminal bell character, and it must appear once or not at all.
        QCOMPARE(run.drawn.count('\a'), bells);
    }

    // check reads the job, its image and its files as a run would and says what the run would
    // do, sending nothing and touching nothing; the run then does just that.
    void checkSaysWhatARunWouldDo()
    {
        // A 3-byte big-endian serial at 07FD fills 07FD to 07FF, the chip's last address. Ports
        // sim and sim:3 are used, with the alert on.
        writeJob({ { "ports", QJsonArray { "sim", "sim:3" } },
            { "serial",
                serialWith({ { "address", "07FD" }, { "bytes", 3 }, { "order", "big" },
                    { "overwrite", true } }) },
            { "alert", true } });
        // The test expects check to list 1001 and 1005, the run to give them to the two ports, and
        // the file to end as 1006.
        write("jobs/serials.txt", "1005\n1001\n");
        // An earlier erase on sim:4 starts the log, so check reports it as appended to. The log
        // then holds one line before the job runs.
        const ToolResult first
            = run({ "--port", "sim:4", "--log", "jobs/production.csv", "erase" });
        QCOMPARE(first.code, 0);
        // The erase's simulated chip is removed so that only files the check could touch are in
        // the snapshot.
        QVERIFY(QDir(path("cache")).removeRecursively());
        const QMap<QString, QByteArray> before = touched();

        const ToolResult r = run({ "--job", "jobs/p.at89job", "check" });
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // check lists each setting, with the image's digest and checksum read from the real file.
        QCOMPARE(r.out,
            QStringLiteral("Job \"jobs/p.at89job\" reads; a run would do this (nothing was sent):\n"
                           "Chip:   AT89C2051\n"
                           "Image:  jobs/fw.bin, SHA-256 %1 as the job says, checksum %2\n"
                           "Steps:  erase blank-check program verify lock\n"
                           "Ports:  sim, sim:3\n"
                           "Serial: 1001, 1005 from \"jobs/serials.txt\", 3 bytes at 07FD, most "
                           "significant first\n"
                           "Log:    \"jobs/production.csv\", appended to\n"
                           "Alert:  on (the terminal's bell rings when a chip does not succeed)\n")
                .arg(sha256(read("jobs/fw.bin")), checksum(read("jobs/fw.bin"))));
        // check must change no file and create no cache.
        QCOMPARE(touched(), before);
        QVERIFY(!QFileInfo::exists(path("cache")));

        QCOMPARE(run({ "--job", "jobs/p.at89job", "run" }).code, 0);
        const QList<LogLine> log = logLines("jobs/production.csv");
        // The erase line plus one line for each of the two ports. Sorted by port, sim comes first,
        // then sim:3, then sim:4.
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[0].value("serial_number"), QString("1001"));
        QCOMPARE(log[1].value("serial_number"), QString("1005"));
        // After the run the serial file holds 1006.
        QCOMPARE(read("jobs/serials.txt"), QByteArray("1006\n"));
    }
};

// Runs TestJob under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestJob)
#include "test_job.moc"
