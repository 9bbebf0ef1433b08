/*
 * Checks the command-line tool's --json output and the digests behind it. Each test runs the tool
 * through runTool in a temporary home, splits standard output into JSON objects with parseLines,
 * and checks a whole session's order and totals with checkSession before looking at single fields.
 * Simulated programmers are chosen with --port sim. Faults are switched on by environment entries
 * kept in m_switches, which init clears before every test function and row. Digests are compared
 * both as the library computes them and as the tool reports them in text, JSON and the CSV log,
 * against fixed values for the fixture and for the chip's 2048-byte image.
 */
#include "csvreader.h"
#include "filehelpers.h"
#include "image/digests.h"
#include "image/imagefiles.h"
#include "toolrun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using at89::common::Result;
using at89::image::DigestBuilder;
using at89::image::Digests;
using at89::image::digestsOf;
using at89::image::ImageBuffer;
using at89::image::imageDigests;
using at89::image::ImageKind;
using at89::image::LoadedImage;
using at89::image::loadImageFile;

namespace {

using Events = QList<QJsonObject>;

// The fixture: 1000 bytes, shorter than the AT89C2051's 2048, so that the file's digests and
// the chip's share of the image differ. The values are those of sha256sum and of Python's
// zlib.crc32 for the same bytes.
QByteArray fixture()
{
    // Each byte is (i * 7 + 3) & 0xFF, so the pattern wraps: byte 0 is 3, byte 1 is 10, byte 36 is
    // 255 and byte 37 is 6.
    QByteArray bytes(1000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}
// Digests of the 1000 fixture bytes alone; a loaded raw fixture file reports these as its file
// digests.
const QString kFixtureCrc = "17bc2a46";
const QString kFixtureSha = "1e9bc38cbf860b9ec31918b065f9b52476c549a782e0e7990bed8ce3868d2371";
// The 2048 bytes an AT89C2051 gets: the fixture, then zeros.
const QString kChipCrc = "69e0fa27";
const QString kChipSha = "08d2c6e6ceb69414e1409a5cfa39c4f4972752b41c02ac2f732af612ace2a27f";

// Every line of standard output as a JSON object, or why one is not.
Events parseLines(const QString& out, QString* problem)
{
    Events events;
    problem->clear();
    // A missing final newline sets problem, but parsing goes on, so a later bad line replaces that
    // message. Callers must therefore test problem as well as the events returned. An empty output
    // gives no events and no problem.
    if (!out.isEmpty() && !out.endsWith('\n'))
        *problem = "the output does not end its last line";
    // Blank lines, including the empty piece after the final newline, are dropped by
    // SkipEmptyParts.
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (!document.isObject()) {
            *problem = "not a JSON object: " + line + " (" + error.errorString() + ")";
            // One bad line discards every event already parsed, so a caller never checks a partial
            // session.
            return {};
        }
        const QJsonObject object = document.object();
        // A missing schema reads as 0 through toInt, so it fails just as a wrong one does.
        if (!object.value("event").isString() || object.value("schema").toInt() != 1) {
            *problem = "no event or schema 1: " + line;
            return {};
        }
        events << object;
    }
    return events;
}

QStringList strings(const QJsonValue& value)
{
    // A value that is not an array yields an empty list, and an item that is not a string becomes
    // an empty string, so a comparison with the expected list fails instead of matching by
    // accident.
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

// The rules of a session's lines: start first, naming the ports; each port's steps, its
// progress within its step, then its one result, whose steps are the steps told; the summary
// last, its counts and status those of the results and of the tool. Returns what breaks them.
QString checkSession(const Events& events, const QStringList& ports, int exitCode)
{
    // Fewer than two lines cannot hold both a start and a summary.
    if (events.size() < 2 || events.first().value("event") != "start"
        || events.last().value("event") != "summary")
        return "not start ... summary";
    if (strings(events.first().value("ports")) != ports)
        return "start names other ports";
    QMap<QString, QStringList> steps;
    QMap<QString, QJsonObject> results;
    // Only the lines between start and summary are walked. Each must name one of the given ports,
    // and nothing of a port may follow its result, which also rejects a second result for the same
    // port.
    for (const QJsonObject& event : events.mid(1, events.size() - 2)) {
        const QString kind = event.value("event").toString();
        const QString port = event.value("port").toString();
        if (!ports.contains(port))
            return "an event of no port: " + kind;
        if (results.contains(port))
            return port + ": " + kind + " after its result";
        if (kind == "step")
            steps[port] << event.value("step").toString();
        else if (kind == "progress") {
            // Progress must belong to the latest step its port announced, so progress before any
            // step fails too; steps[port] creates an empty list when the port has none yet.
            if (steps[port].isEmpty() || event.value("step").toString() != steps[port].last())
                return port + ": progress outside its step";
            // A missing done reads as -1 and fails; a missing total reads as 0, so then only done
            // 0 passes.
            const int done = event.value("done").toInt(-1);
            if (done < 0 || done > event.value("total").toInt())
                return port + ": progress past its total";
        } else if (kind == "result")
            results[port] = event;
        else
            return "an event out of place: " + kind;
    }
    // Walks the ports in the given order, so failed, and with it the summary's failed_ports, must
    // follow that order. With sim at status 0, sim:2 at 3 and sim:3 at 0, passed is 2, failed is
    // [sim:2] and status is 3.
    int passed = 0;
    int status = 0;
    QStringList failed;
    for (const QString& port : ports) {
        if (!results.contains(port))
            return port + ": no result";
        const QJsonObject& result = results[port];
        if (strings(result.value("steps")) != steps[port])
            return port + ": the result's steps are not those told";
        const int portStatus = result.value("exit_status").toInt(-1);
        // Status 0 and the key success must come together: status 0 with another key fails, and so
        // does a non-zero or missing status with success.
        if ((portStatus == 0) != (result.value("result_key") == "success"))
            return port + ": status and key disagree";
        for (const char* key :
            { "device", "result", "duration_ms", "bytes_read_back", "serial_number", "errors" })
            if (!result.contains(QLatin1String(key)))
                return port + ": no " + key;
        // The session's status is the largest port status, and it must equal both the summary's
        // exit_status and the process's exit code.
        status = std::max(status, portStatus);
        if (portStatus == 0)
            ++passed;
        else
            failed << port;
    }
    const QJsonObject& summary = events.last();
    if (summary.value("passed").toInt(-1) != passed
        || summary.value("failed").toInt(-1) != failed.size()
        || strings(summary.value("failed_ports")) != failed)
        return "the summary's counts are wrong";
    if (summary.value("exit_status").toInt(-1) != exitCode || status != exitCode)
        return QString("the summary's status %1, the ports' %2, the tool's %3")
            .arg(summary.value("exit_status").toInt(-1))
            .arg(status)
            .arg(exitCode);
    return {};
}

// Keeps the events of one kind in their original order.
Events ofKind(const Events& events, const QString& kind)
{
    Events found;
    for (const QJsonObject& event : events)
        if (event.value("event") == kind)
            found << event;
    return found;
}

QJsonObject resultOf(const Events& events, const QString& port)
{
    // Returns the first result line for the port, or an empty object when there is none, so later
    // lookups give empty or default values instead of failing here.
    for (const QJsonObject& event : ofKind(events, "result"))
        if (event.value("port") == port)
            return event;
    return {};
}

} // namespace

// --json of the command-line tool, line by line, on one and several simulated programmers;
// the digests that go with it, against zlib's and sha256sum's.
class TestJson : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Extra environment entries for the next run, used to switch on simulated faults; init clears
    // them so a fault set by one row does not reach the next.
    QMap<QString, QString> m_switches;

    // Builds the environment from the temporary home and the current switches. virtualTime stays
    // true unless a test needs real elapsed time, as the progress-rate test does.
    ToolResult run(const QStringList& args, bool virtualTime = true)
    {
        return runTool(toolEnvironment(m_home, virtualTime, m_switches), args);
    }
    QString path(const QString& name) const { return m_home.filePath(name); }
    // Writes the fixture into the home on each call and returns its path.
    QString fixtureFile()
    {
        const QString file = path("fixture.bin");
        writeFile(file, fixture());
        return file;
    }

private slots:
    // Removes the home's cache and config directories before every test function and row, so state
    // left by one run, such as the ports map written by portsIsOneObject, is gone before the next.
    void init()
    {
        QDir(path("cache")).removeRecursively();
        QDir(path("config")).removeRecursively();
        m_switches.clear();
    }

    // Each row pairs some bytes with the lower-case hex CRC-32 and SHA-256 texts expected of them.
    void digestsAreZlibsAndSha256sums_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("crc");
        QTest::addColumn<QString>("sha");
        // The empty input checks the digests of no bytes, where the piecewise loop below never
        // calls add.
        QTest::newRow("nothing")
            << QByteArray() << "00000000"
            << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("123456789")
            << QByteArray("123456789") << "cbf43926"
            << "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225";
        QTest::newRow("the fixture") << fixture() << kFixtureCrc << kFixtureSha;
        // 4096 bytes split by sevens gives 585 full pieces and a last piece of one byte, so a
        // short final piece is exercised.
        QTest::newRow("4096 bytes FF")
            << QByteArray(4096, '\xFF') << "f154670a"
            << "f47a8ec3e9aff2318d896942282ad4fe37d6391c82914f54a5da8a37de1300c6";
    }
    // Checks the same bytes twice: hashed at once with digestsOf, and in pieces through
    // DigestBuilder.
    void digestsAreZlibsAndSha256sums()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, crc);
        QFETCH(QString, sha);
        const Digests whole = digestsOf(bytes);
        QCOMPARE(whole.crc32Text(), crc);
        QCOMPARE(whole.sha256Text(), sha);
        // In pieces, as a file is read.
        DigestBuilder pieces;
        // Feeds pieces of at most 7 bytes; for the 9-byte row that is 7 then 2, and the min keeps
        // the last piece inside the buffer.
        for (qsizetype at = 0; at < bytes.size(); at += 7)
            pieces.add(
                bytes.constData() + at, std::size_t(std::min<qsizetype>(7, bytes.size() - at)));
        // Both comparisons call result, so it must give the same digests each time it is asked.
        QCOMPARE(pieces.result().crc32Text(), crc);
        QCOMPARE(pieces.result().sha256Text(), sha);
    }

    // A loaded file's digests cover its bytes (the HEX text itself for a HEX file); the chip's
    // cover the chip's size of the image.
    void fileAndChipDigestsDiffer_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("fileCrc");
        QTest::addColumn<QString>("fileSha");
        QTest::addColumn<QString>("chipCrc");
        QTest::addColumn<QString>("chipSha");
        QTest::newRow("raw, shorter than the chip")
            << fixture() << false << kFixtureCrc << kFixtureSha << kChipCrc << kChipSha;
        // The file digests cover the HEX text itself; the chip digests cover the 2048-byte image
        // its records fill.
        QTest::newRow("Intel HEX")
            << QByteArray(":0400000001020304F2\n:00000001FF\n") << true << "2c8179c6"
            << "e01b381491bcc4f1714fa44786f72da1a4948d7af1e3be28507fc42843adbc76"
            << "3a4b6e0c"
            << "23eded625c02e89b5c68d64e48b9fbeaeac6ff95b65bedc14e0dda30b7675b8a";
    }
    void fileAndChipDigestsDiffer()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, hex);
        QFETCH(QString, fileCrc);
        QFETCH(QString, fileSha);
        QFETCH(QString, chipCrc);
        QFETCH(QString, chipSha);
        const QString name = path(hex ? "image.hex" : "image.bin");
        writeFile(name, file);
        // Starts zeroed by the braces; loadImageFile fills it and returns the file's own digests
        // alongside.
        ImageBuffer image {};
        const Result<LoadedImage> loaded
            = loadImageFile(name, hex ? ImageKind::IntelHex : ImageKind::Raw, image);
        QVERIFY(loaded);
        QCOMPARE(loaded->fileDigests.crc32Text(), fileCrc);
        QCOMPARE(loaded->fileDigests.sha256Text(), fileSha);
        // Digests of the first 2048 bytes of the image, the AT89C2051's size.
        const Digests chip = imageDigests(image, 2048);
        QCOMPARE(chip.crc32Text(), chipCrc);
        QCOMPARE(chip.sha256Text(), chipSha);

        // dump: the same, on lines before the checksum, which stays the last line.
        const ToolResult text = run({ "--chip", "AT89C2051", "dump", name });
        QCOMPARE(text.code, 0);
        const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(lines.size() - 5, 4),
            QStringList({ "File CRC-32 : " + fileCrc, "File SHA-256 : " + fileSha,
                "AT89C2051 image CRC-32 : " + chipCrc, "AT89C2051 image SHA-256 : " + chipSha }));
        QVERIFY(lines.last().startsWith("Check Sum : "));
        const ToolResult json = run({ "--chip", "AT89C2051", "--json", "dump", name });
        QCOMPARE(json.code, 0);
        QString problem;
        const Events events = parseLines(json.out, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // In JSON, dump writes a single line, not a start-to-summary session.
        QCOMPARE(events.size(), 1);
        const QJsonObject dump = events[0];
        QCOMPARE(dump.value("event").toString(), QString("dump"));
        QCOMPARE(dump.value("file").toString(), name);
        // The checksum in JSON must equal the last space-separated word of the text output's Check
        // Sum line.
        QCOMPARE(dump.value("file_checksum").toString(), lines.last().section(' ', -1));
        QCOMPARE(dump.value("file_crc32").toString(), fileCrc);
        QCOMPARE(dump.value("file_sha256").toString(), fileSha);
        QCOMPARE(dump.value("chip").toString(), QString("AT89C2051"));
        QCOMPARE(dump.value("image_crc32").toString(), chipCrc);
        QCOMPARE(dump.value("image_sha256").toString(), chipSha);
    }

    // Every command, on one port and on three with the second one's line pulled out: every
    // line an object, in order, the summary last with the tool's status.
    void everyCommandInJson_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("ports");
        QTest::addColumn<QString>("lastStep");
        // Each command gets a one-port row and a three-port row, named for example "identify, 3
        // ports".
        for (const int ports : { 1, 3 }) {
            const auto row = [ports](const char* name) -> QTestData& {
                return QTest::addRow("%s, %d port%s", name, ports, ports > 1 ? "s" : "");
            };
            row("identify") << QStringList { "identify" } << ports << "identify";
            row("erase") << QStringList { "erase" } << ports << "erase";
            row("blank-check") << QStringList { "blank-check" } << ports << "blank-check";
            row("program") << QStringList { "program", "FIXTURE" } << ports << "program";
            row("read") << QStringList { "read", "back-{port}.bin" } << ports << "read";
            row("verify") << QStringList { "verify", "FIXTURE" } << ports << "verify";
            row("lock") << QStringList { "lock", "all" } << ports << "lock";
            // auto runs several steps, and the row expects its last one to be lock.
            row("auto") << QStringList { "auto", "FIXTURE" } << ports << "lock";
        }
    }
    void everyCommandInJson()
    {
        QFETCH(QStringList, command);
        QFETCH(int, ports);
        QFETCH(QString, lastStep);
        const QString file = fixtureFile();
        // FIXTURE becomes the fixture's path. back- becomes the same prefix inside the home, so
        // read gets home/back-{port}.bin, and the tool must expand {port} per port, giving
        // back-sim.bin for the first.
        command.replaceInStrings("FIXTURE", file);
        command.replaceInStrings("back-", path("back-"));
        QStringList names { "sim", "sim:2", "sim:3" };
        // ports is 1 or 3, so the names are sim alone, or sim, sim:2 and sim:3.
        names = names.first(ports);
        QStringList args { "--chip", "AT89C2051" };
        for (const QString& name : names)
            args << "--port" << name;
        // Verify needs a programmed chip, so the file is first programmed on every port, before
        // any fault switch is set.
        if (command.first() == "verify")
            QCOMPARE(run(args + QStringList { "program", file }).code, 0);
        if (ports > 1) {
            // The second box's line goes in the middle of its identification.
            m_switches.insert("AT89_SIMULATE_FAULTY_BOX", "2");
            m_switches.insert("AT89_SIMULATE_DROP_LINE_AFTER", "10");
        }
        const ToolResult r = run(args + QStringList { "--json" } + command);
        QString problem;
        const Events events = parseLines(r.out, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + '\n' + r.err));
        const QString broken = checkSession(events, names, r.code);
        QVERIFY2(broken.isEmpty(), qPrintable(broken + '\n' + r.out));
        // One lost port makes the tool's status 3, matching the worst port status that
        // checkSession already tied to the summary.
        QCOMPARE(r.code, ports > 1 ? 3 : 0);

        const QJsonObject start = events.first();
        QCOMPARE(start.value("command").toString(), command.first());
        QCOMPARE(start.value("chip").toString(), QString("AT89C2051"));
        QVERIFY(!start.value("version").toString().isEmpty());
        // Only program, verify and auto carry the fixture path, so only they report file and image
        // digests in the start line; the others must leave those fields empty.
        const bool image = command.contains(file);
        QCOMPARE(start.value("file").toString(), image ? file : QString());
        QCOMPARE(start.value("file_sha256").toString(), image ? kFixtureSha : QString());
        QCOMPARE(start.value("image_crc32").toString(), image ? kChipCrc : QString());

        const QJsonObject good = resultOf(events, "sim");
        QCOMPARE(good.value("result_key").toString(), QString("success"));
        QCOMPARE(strings(good.value("steps")).last(), lastStep);
        QCOMPARE(good.value("device").toString(), QString("sim"));
        if (ports > 1) {
            const QJsonObject bad = resultOf(events, "sim:2");
            QCOMPARE(bad.value("exit_status").toInt(), 3);
            QCOMPARE(bad.value("result_key").toString(), QString("line-lost"));
            QCOMPARE(bad.value("result").toString(), QString("COM Port Lost"));
            // The lost port's first error text must mention that it stopped working.
            QVERIFY(strings(bad.value("errors")).first().contains("stopped working"));
            QCOMPARE(resultOf(events, "sim:3").value("result_key").toString(), QString("success"));
            // Messages for people stay on standard error.
            QVERIFY2(r.err.contains("at89c2051-cli: sim:2: "), qPrintable(r.err));
        }
        if (command.first() == "read") {
            // The file saved: its digests are those of its bytes; the chip's of the bytes read.
            const QByteArray saved = readFile(path("back-sim.bin"));
            QCOMPARE(good.value("file").toString(), path("back-sim.bin"));
            // The file digest is checked against Qt's own SHA-256 of the saved bytes, and the
            // image digest against digestsOf over the first 2048 of them.
            QCOMPARE(good.value("file_sha256").toString(),
                QString::fromLatin1(
                    QCryptographicHash::hash(saved, QCryptographicHash::Sha256).toHex()));
            QCOMPARE(
                good.value("image_sha256").toString(), digestsOf(saved.left(2048)).sha256Text());
            QCOMPARE(good.value("bytes_read_back").toInt(), 2048);
        }
    }

    // A failed verify lists every differing byte, and a byte that never came back as null.
    void failedVerifyListsEveryDifference_data()
    {
        QTest::addColumn<int>("ports");
        QTest::addColumn<int>("readBackLimit"); // -1: all comes back
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("differences");
        // A full read-back reports all 20 changed bytes, each with the byte read.
        QTest::newRow("one port") << 1 << -1 << "Verify Failed" << 20;
        QTest::newRow("two ports") << 2 << -1 << "Verify Failed" << 20;
        // With 2040 bytes back, addresses 0x7F8 to 0x7FF never arrive, and all 8 are listed with a
        // null read. 0x7FF is among them, so 19 of the changed bytes remain, giving 27.
        QTest::newRow("short read-back")
            << 1 << 2040 << "Verify Failed: 2040 of 2048 bytes came back" << 19 + 8;
    }
    void failedVerifyListsEveryDifference()
    {
        QFETCH(int, ports);
        QFETCH(int, readBackLimit);
        QFETCH(QString, result);
        QFETCH(int, differences);
        const QStringList names = QStringList { "sim", "sim:2" }.first(ports);
        QStringList args { "--chip", "AT89C2051" };
        for (const QString& name : names)
            args << "--port" << name;
        // The chip holds the fixture, then 1048 bytes of 0x11: 2048 in all, with addresses above
        // 999 not zero.
        QByteArray chip = fixture() + QByteArray(1048, '\x11');
        writeFile(path("chip.bin"), chip);
        QCOMPARE(run(args + QStringList { "program", path("chip.bin") }).code, 0);
        // Twenty bytes changed, more than the tool's lines list; one at the last address.
        QByteArray file = chip;
        QList<int> changed;
        // k from 0 to 18 gives 0x40, 0x71, 0xA2 and so on, up to 0x40 + 0x31 * 18 = 0x3B2, all
        // inside the fixture part; 0x7FF is the chip's last address.
        for (int k = 0; k < 19; ++k)
            changed << 0x40 + 0x31 * k;
        changed << 0x7FF;
        // XOR with a non-zero value always changes the byte, so each listed address really
        // differs; the 0x11 at 0x7FF becomes 0xB4.
        for (int a : changed)
            file[a] = static_cast<char>(file[a] ^ 0xA5);
        writeFile(path("changed.bin"), file);
        if (readBackLimit >= 0)
            m_switches.insert("AT89_SIMULATE_READ_BACK_LIMIT", QString::number(readBackLimit));
        const ToolResult r = run(args + QStringList { "--json", "verify", path("changed.bin") });
        // A verify that finds differences makes the tool exit with 1, which checkSession also
        // requires of the summary and of the worst port.
        QCOMPARE(r.code, 1);
        QString problem;
        const Events events = parseLines(r.out, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString broken = checkSession(events, names, r.code);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        for (const QString& name : names) {
            const QJsonObject verify = resultOf(events, name);
            QCOMPARE(verify.value("result_key").toString(), QString("verify-failed"));
            QCOMPARE(verify.value("result").toString(), result);
            const QJsonArray list = verify.value("differences").toArray();
            QCOMPARE(list.size(), differences);
            for (int i = 0; i < list.size(); ++i) {
                const QJsonObject byte = list[i].toObject();
                // The address is hex text. Parsing it and printing it back as four upper-case
                // digits must give the same text, so 0x3B2 has to appear as 03B2.
                const int address = byte.value("address").toString().toInt(nullptr, 16);
                // A byte counts as read back only when there is no limit or its address lies below
                // the limit.
                const bool came = readBackLimit < 0 || address < readBackLimit;
                QCOMPARE(byte.value("address").toString(),
                    QString("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper());
                // expected is the byte of the file being verified, not of the chip.
                QCOMPARE(byte.value("expected").toString().toInt(nullptr, 16),
                    int(static_cast<unsigned char>(file[address])));
                if (came) {
                    // Every byte that did come back must be one of the changed ones, with read
                    // showing the chip's original value.
                    QVERIFY(changed.contains(address));
                    QCOMPARE(byte.value("read").toString().toInt(nullptr, 16),
                        int(static_cast<unsigned char>(chip[address])));
                } else
                    QVERIFY(byte.value("read").isNull());
            }
            // The first entry is the lowest changed address, 0x40.
            QCOMPARE(list.first().toObject().value("address").toString(), QString("0040"));
        }
    }

    // The log's new columns at its end, and the start line, carry the file's digests; serial
    // numbers go into the chip, not into the image's digests.
    void digestsInTheLogAndTheStart()
    {
        // One serial, 500, in the file; the two ports must receive 500 and 501.
        writeFile(path("serials.txt"), "500\n");
        // Both --port arguments are sim, and the second is reported as sim:2. Serials go to 07F0,
        // inside the chip's 2048 bytes and past the fixture's 1000.
        const ToolResult r = run({ "--port", "sim", "--port", "sim", "--chip", "AT89C2051",
            "--json", "--log", path("run.csv"), "--serial-overwrite", "--serial-file",
            path("serials.txt"), "--serial-address", "07F0", "program", fixtureFile() });
        QCOMPARE(r.code, 0);
        QString problem;
        const Events events = parseLines(r.out, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The start line's image digests stay those of the fixture padded with zeros, so serial
        // numbers written into the chip do not reach them.
        QCOMPARE(events.first().value("file_crc32").toString(), kFixtureCrc);
        QCOMPARE(events.first().value("file_sha256").toString(), kFixtureSha);
        QCOMPARE(events.first().value("image_crc32").toString(), kChipCrc);
        QCOMPARE(events.first().value("image_sha256").toString(), kChipSha);
        QCOMPARE(events.first().value("file_checksum").toString(), QString("EDEC"));
        QCOMPARE(resultOf(events, "sim").value("serial_number").toInt(), 500);
        QCOMPARE(resultOf(events, "sim:2").value("serial_number").toInt(), 501);

        QString why;
        const QList<QStringList> log = readCsv(readFile(path("run.csv")), &why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // A header line plus one line per port.
        QCOMPARE(log.size(), 3);
        // The new columns are the header's last four, and every data line has the header's width
        // with the two file digests last.
        QCOMPARE(log[0].mid(log[0].size() - 4),
            QStringList({ "serial_number", "job", "file_crc32", "file_sha256" }));
        for (const QStringList& line : log.mid(1)) {
            QCOMPARE(line.size(), log[0].size());
            QCOMPARE(line.value(line.size() - 2), kFixtureCrc);
            QCOMPARE(line.last(), kFixtureSha);
        }
    }

    // A run that fails before it starts: one error line, with the tool's status.
    void errorsBeforeTheStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option")
            << QStringList { "--json", "--bogus", "erase" } << 2 << "Unknown option 'bogus'";
        // --json after a bad option must still turn the error into a JSON line.
        QTest::newRow("--json after a bad option")
            << QStringList { "--bogus", "erase", "--json" } << 2 << "Unknown option 'bogus'";
        QTest::newRow("unknown chip")
            << QStringList { "--json", "--chip", "X", "erase" } << 2 << "Unknown chip \"X\"";
        QTest::newRow("unknown command")
            << QStringList { "--json", "frobnicate" } << 2 << "Unknown command \"frobnicate\"";
        QTest::newRow("a file that cannot be read")
            << QStringList { "--json", "program", "NOFILE" } << 2 << "Cannot read the file";
        QTest::newRow("dump of a file that cannot be read")
            << QStringList { "--json", "dump", "NOFILE" } << 2 << "Cannot read the file";
        // Two ports reading into one name without {port} is refused before any work, with a
        // message naming {port}.
        QTest::newRow("read of two ports without {port}")
            << QStringList { "--json", "--port", "sim", "--port", "sim", "read", "NOFILE" } << 2
            << "{port}";
    }
    void errorsBeforeTheStart()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        // NOFILE becomes a path in the home that nothing writes, so reading it fails.
        args.replaceInStrings("NOFILE", path("missing.bin"));
        // Every row runs with --port sim in front of its own arguments.
        const ToolResult r = run(QStringList { "--port", "sim" } + args);
        QCOMPARE(r.code, status);
        QString problem;
        const Events events = parseLines(r.out, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // An error before the start gives exactly one line: no start, results or summary.
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].value("event").toString(), QString("error"));
        QCOMPARE(events[0].value("exit_status").toInt(), status);
        QVERIFY2(events[0].value("message").toString().contains(message), qPrintable(r.out));
        // Standard error must begin with the tool's prefix followed by the same message as the
        // JSON line.
        QVERIFY(r.err.startsWith("at89c2051-cli: " + events[0].value("message").toString()));
        // A run that failed before starting must not have made its cache directory in the home.
        QVERIFY(!QFile::exists(path("cache/Zeq")));
    }

    // A name that is not UTF-8: U+FFFD in its text, and its bytes beside it.
    void namesThatAreNotUtf8()
    {
        // The file is made with POSIX calls, since a name holding the byte 0xFF cannot pass
        // through a QString unchanged.
        QTemporaryDir here;
        const QByteArray name = QFile::encodeName(here.path()) + "/bad\xFF.bin";
        // The guard unlinks the file even when a QVERIFY or QCOMPARE below returns early.
        auto removeAtEnd = qScopeGuard([&] { ::unlink(name.constData()); });
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        const QByteArray bytes = fixture();
        // A short write fails the test, so the file holds exactly the 1000 fixture bytes.
        QCOMPARE(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        for (const QByteArray& command : { QByteArray("dump"), QByteArray("program") }) {
            // runToolBytes passes the raw bytes as arguments; this run uses no extra switches
            // rather than m_switches.
            const ToolResult r = runToolBytes(toolEnvironment(m_home, true, {}),
                { "--json", "--port", "sim", "--chip", "AT89C2051", command, name });
            QCOMPARE(r.code, 0);
            QString problem;
            const Events events = parseLines(r.out, &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            // The text name has U+FFFD where the bad byte was, while file_bytes carries the hex of
            // the name's raw bytes, so the exact name can be rebuilt.
            QCOMPARE(events.first().value("file").toString(),
                here.path() + QStringLiteral("/bad\uFFFD.bin"));
            QCOMPARE(
                events.first().value("file_bytes").toString(), QString::fromLatin1(name.toHex()));
            // The fixture's SHA-256 shows the tool read the file's contents through the raw name.
            QCOMPARE(events.first().value("file_sha256").toString(), kFixtureSha);
        }
    }

    void portsIsOneObject()
    {
        // Writes a ports map into the home's config, which init removes before the next test.
        QDir().mkpath(path("config/Zeq"));
        // COM4 maps to sim, COM5 to a device path and COM6 to a value holding a comma, which must
        // come back as unreadable.
        writeFile(path("config/Zeq/AT89C2051Programmer.ini"),
            "[Ports]\nCOM4=sim\nCOM5=/dev/at89-none\nCOM6=a, b\n");
        const ToolResult r = run({ "--json", "ports" });
        QCOMPARE(r.code, 0);
        QString problem;
        const Events events = parseLines(r.out, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(events.size(), 1);
        // All 18 ports come in one object; index 0 is COM1, and the test reads indexes 3, 4 and 5
        // as COM4, COM5 and COM6.
        const QJsonArray ports = events[0].value("ports").toArray();
        QCOMPARE(ports.size(), 18);
        QCOMPARE(ports[0].toObject().value("port").toString(), QString("COM1"));
        QCOMPARE(ports[3].toObject().value("source").toString(), QString("simulated"));
        QCOMPARE(ports[3].toObject().value("device").toString(), QString("sim"));
        QCOMPARE(ports[4].toObject().value("source").toString(), QString("mapped"));
        QCOMPARE(ports[4].toObject().value("device").toString(), QString("/dev/at89-none"));
        // For this mapping, found_device must be null rather than an empty string.
        QVERIFY(ports[4].toObject().value("found_device").isNull());
        QCOMPARE(ports[5].toObject().value("source").toString(), QString("unreadable"));
        // An unreadable entry has no device, only a non-empty problem text.
        QVERIFY(ports[5].toObject().value("device").isNull());
        QVERIFY(!ports[5].toObject().value("problem").toString().isEmpty());
        QVERIFY(events[0].value("devices").isArray());
    }

    // Progress lines come at most ten a second a port: a read of about 3.9 s, in real time,
    // reports its position 100 times.
    void progressAtMostTenASecond()
    {
        // false turns off virtual time, so durations and the progress rate are real.
        const ToolResult r = run({ "--port", "sim", "--port", "sim", "--chip", "AT89C1051",
                                     "--json", "read", path("back-{port}.bin") },
            false);
        QCOMPARE(r.code, 0);
        QString problem;
        const Events events = parseLines(r.out, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Each port is counted on its own, since the limit holds per port.
        for (const QString port : { "sim", "sim:2" }) {
            int progress = 0;
            for (const QJsonObject& event : ofKind(events, "progress"))
                progress += event.value("port") == port;
            const qint64 ms = resultOf(events, port).value("duration_ms").toInteger();
            // At most one line per 100 ms, plus one: a 3900 ms read allows 40 lines for a port,
            // and at least one must appear.
            QVERIFY2(progress >= 1 && progress <= ms / 100 + 1,
                qPrintable(QString("%1 progress lines in %2 ms").arg(progress).arg(ms)));
        }
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestJson)
#include "test_json.moc"
