/*
 * Runs the command-line tool's report command as a child process and checks everything it
 * produces: the exact JSON figures for two fixture logs, how filters and damaged CSV lines change
 * them, the refusals that end with status 2, the same figures counted from a database log, and the
 * HTML and PDF renderings as read back by chromium and pdftotext. Every test goes through run(),
 * which uses the temporary folder as the working directory. initTestCase must come first: it
 * writes production.csv and early.csv there, and it starts the database server whose status
 * decides whether the database test runs. The database and browser tests skip themselves when the
 * server or the program is not available.
 */
#include "csvreader.h"
#include "database/schema.h"
#include "filehelpers.h"
#include "pgserver.h"
#include "report/resultcause.h"
#include "reportfixture.h"
#include "toolrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace reportfixture;

namespace {

// Parses text as one JSON object. When the text is not an object, because the JSON is bad or is an
// array, problem gets the parser's message plus the first 300 characters and an empty object is
// returned. On success problem is left as it was, so every caller passes in an empty one.
QJsonObject parsedObject(const QString& text, QString* problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // The check is on the document's shape, so an array that parses cleanly still sets problem,
    // with the parser's message reporting no error.
    if (!document.isObject())
        *problem = error.errorString() + QStringLiteral(": ") + text.left(300);
    return document.object();
}

// Builds the counts the report gives for one group. Yield is passed divided by all three counts
// together and is null when that total is zero; for example 8 passed, 4 failed and 1 stopped gives
// 8/13 ≈ 0.615.
QJsonObject outcomes(qint64 passed, qint64 failed, qint64 stopped)
{
    // Stopped runs are part of the denominator, so a stop lowers the yield just as a failure does.
    const qint64 total = passed + failed + stopped;
    return { { "passed", passed }, { "failed", failed }, { "stopped", stopped },
        { "yield", total ? QJsonValue(double(passed) / double(total)) : QJsonValue() } };
}

// The same counts tagged with a station and a port: the shape of one entry in by_port.
QJsonObject portOutcomes(
    const char* station, const char* port, qint64 passed, qint64 failed, qint64 stopped)
{
    QJsonObject object = outcomes(passed, failed, stopped);
    object.insert("station", station);
    object.insert("port", port);
    return object;
}

// A serial range or gap. Reason is added only when it is given, so serial_ranges entries have two
// keys and serial_gaps entries have three.
QJsonObject range(qint64 first, qint64 last, const char* reason = nullptr)
{
    QJsonObject object { { "first", first }, { "last", last } };
    if (reason)
        object.insert("reason", reason);
    return object;
}

// A program of the system's, or empty.
QString program(const char* name)
{
    // findExecutable searches PATH and returns an empty string when it finds nothing; the browser
    // and PDF tests skip on that.
    return QStandardPaths::findExecutable(QLatin1String(name));
}

} // namespace

// The batch record of production logs: its figures exactly, the lines it counts and those it
// cannot read, the page a browser shows and the PDF's text.
class TestReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The database server is started in initTestCase and stopped in cleanupTestCase.
    PgServer m_server;
    // Empty means the server is up; otherwise it holds the message the database test skips with.
    QString m_noServer; // why the database's record is not tested

    // Absolute path of a name inside the temporary folder.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The temporary folder is the working directory, so relative names such as production.csv in
    // the refusal rows resolve there.
    ToolResult run(const QStringList& args)
    {
        return runTool(toolEnvironment(m_dir, true, {}), args, m_dir.path());
    }

    // The figures of --json for the fixture's logs and the options.
    QJsonObject figures(const QStringList& options, QString* problem)
    {
        // Both fixture logs are always passed, so the figures cover production.csv and early.csv
        // together; the options come after --json.
        const ToolResult r
            = run(QStringList { "report", path("production.csv"), path("early.csv"), "--json" }
                + options);
        // A non-zero status becomes the problem, with stderr attached. The empty object returned
        // keeps the callers' value lookups harmless until their problem check fails.
        if (r.code != 0) {
            *problem = QStringLiteral("status %1: %2").arg(r.code).arg(r.err);
            return {};
        }
        // trimmed removes the whitespace and line end around the JSON text before it is parsed.
        return parsedObject(r.out.trimmed(), problem);
    }

    // Runs chromium headless on the page with the arguments; its standard output.
    QByteArray chromium(const QString& page, const QStringList& arguments, QString* problem)
    {
        // A fresh profile folder for each call keeps runs from sharing browser state. It is
        // deleted when the function returns, after the process has ended.
        QTemporaryDir profile;
        QProcess browser;
        browser.setProgram(program("chromium"));
        // The flags keep the headless browser from making background requests of its own, so the
        // network log in htmlInBrowser holds only what the page causes. The page comes last, as a
        // file: URL.
        browser.setArguments(
            QStringList { "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + profile.path() }
            + arguments + QStringList { QUrl::fromLocalFile(page).toString() });
        browser.start();
        // The wait is capped at 120000 ms. On timeout the browser is killed and waited for again,
        // so the QProcess is not destroyed while its process is still running.
        if (!browser.waitForFinished(120000)) {
            browser.kill();
            browser.waitForFinished();
            *problem = QStringLiteral("chromium did not finish within two minutes");
            return {};
        }
        // A non-zero exit records the last 2000 bytes of stderr but still returns the output, so
        // the caller's problem check fails and shows the reason.
        if (browser.exitCode() != 0)
            *problem = QStringLiteral("chromium ended with status %1: %2")
                           .arg(browser.exitCode())
                           .arg(QString::fromUtf8(browser.readAllStandardError().right(2000)));
        return browser.readAllStandardOutput();
    }

private slots:
    // Writes the two fixture logs once, for all the tests.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeFile(path("production.csv"), productionLog());
        writeFile(path("early.csv"), earlyLog());
        // missing() gives the reason no server can be used. Only when it is empty is start()
        // tried, and start()'s result replaces it, so an empty m_noServer always means a running
        // server.
        m_noServer = m_server.missing();
        if (m_noServer.isEmpty())
            m_noServer = m_server.start();
    }

    // Stops the server once all tests have run.
    void cleanupTestCase() { m_server.stop(); }

    // The cause of a line that carries no key, from its status and result as the log wrote
    // them.
    void causeOfOlderLines_data()
    {
        // Each row gives an exit status, a result text and the cause causeOf must return. The rows
        // show that both inputs matter. Status 129 is interrupted, while 128 with unknown text is
        // a plain error. Extra text after a colon or semicolon keeps the cause, but "Verify
        // Failedness" is not read as "Verify Failed".
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("cause");
        QTest::newRow("success") << 0 << "Auto Programming Success"
                                 << "success";
        QTest::newRow("verify") << 1 << "Verify Failed"
                                << "verify-failed";
        QTest::newRow("verify, short") << 1 << "Verify Failed: 10 of 2048 bytes came back"
                                       << "verify-failed";
        QTest::newRow("verify, a number not given back")
            << 1 << "Verify Failed; number 900 was not given back to serials.txt: disk full"
            << "verify-failed";
        QTest::newRow("not blank") << 1 << "Check Blank failed"
                                   << "not-blank";
        QTest::newRow("read short") << 1 << "Read 10 of 2048 bytes"
                                    << "read-short";
        QTest::newRow("programming") << 1 << "Programming Failed"
                                     << "programming-failed";
        QTest::newRow("no answer") << 3 << "Device No Response"
                                   << "no-answer";
        QTest::newRow("lost") << 3 << "COM Port Lost"
                              << "line-lost";
        QTest::newRow("stopped working")
            << 3
            << "The programmer's port sim (sim) stopped working: EIO. Check the cable; the "
               "next command opens the port again."
            << "line-lost";
        QTest::newRow("cannot open") << 3 << "COM Port Cannot Open"
                                     << "port-cannot-open";
        QTest::newRow("signal, 129") << 129 << "Interrupted"
                                     << "interrupted";
        QTest::newRow("status 128 is no signal") << 128 << "odd"
                                                 << "error";
        QTest::newRow("a file") << 2 << "Cannot save the file \"a.bin\""
                                << "file-problem";
        QTest::newRow("a text that only begins like a result") << 1 << "Verify Failedness"
                                                               << "error";
    }
    void causeOfOlderLines()
    {
        QFETCH(int, status);
        QFETCH(QString, result);
        // QTEST compares the result with the cause column of the current row.
        QTEST(at89::report::causeOf(status, result), "cause");
    }

    // Every figure of the fixture's record, exactly.
    void jsonFigures()
    {
        QString problem;
        // With no options the record covers both logs in full.
        const QJsonObject json = figures({}, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(json.value("event").toString(), QString("report"));
        QCOMPARE(json.value("schema").toInt(), 1);
        // Thirteen readable lines across both logs, which are exactly the 8 passed, 4 failed and 1
        // stopped below.
        QCOMPARE(json.value("lines").toInt(), 13);
        // Only the four outcome keys are compared, because the record carries many other keys.
        for (const char* key : { "passed", "failed", "stopped", "yield" })
            QCOMPARE(json.value(key), outcomes(8, 4, 1).value(key));
        // by_cause lists only lines that did not pass: 2+1+1 causes for the 4 failed lines and 1
        // for the stopped one. Successes get no entry.
        QCOMPARE(json.value("by_cause").toObject(),
            QJsonObject({ { "line-lost", 2 }, { "verify-failed", 1 }, { "not-blank", 1 },
                { "interrupted", 1 } }));
        // Per station: bench-1 has 6/1/0, bench-2 has 1/2/1 and bench-3 has 1/1/0, which add up to
        // the 8/4/1 above.
        QCOMPARE(json.value("by_station").toObject(),
            QJsonObject({ { "bench-1", outcomes(6, 1, 0) }, { "bench-2", outcomes(1, 2, 1) },
                { "bench-3", outcomes(1, 1, 0) } }));
        // by_port is an array, so order matters. The expected order is by station, then by port
        // text in byte order: "@sim" comes before "COM3" and "sim:2" comes after "COM4".
        QCOMPARE(json.value("by_port").toArray(),
            QJsonArray({ portOutcomes("bench-1", "@sim", 1, 0, 0),
                portOutcomes("bench-1", "COM3", 3, 1, 0), portOutcomes("bench-1", "COM4", 2, 0, 0),
                portOutcomes("bench-2", "COM3", 1, 1, 0), portOutcomes("bench-2", "COM4", 0, 1, 0),
                portOutcomes("bench-2", "sim:2", 0, 0, 1),
                portOutcomes("bench-3", "COM1", 1, 1, 0) }));
        // Firmware is grouped by digest: 10 lines with one digest, 2 lines with no digest grouped
        // under a null sha256, and 1 line with another digest. That makes 13 in total, and each
        // group lists its image files.
        QCOMPARE(json.value("firmware").toArray(),
            QJsonArray({ QJsonObject { { "sha256", QString::fromLatin1(kDigestA) },
                             { "files", QJsonArray { "fw.hex" } }, { "count", 10 } },
                QJsonObject { { "sha256", QJsonValue() }, { "files", QJsonArray { "fw.hex" } },
                    { "count", 2 } },
                QJsonObject { { "sha256", QString::fromLatin1(kDigestB) },
                    { "files", QJsonArray { "fw2.hex" } }, { "count", 1 } } }));
        // With more than one firmware group the batch counts as mixed.
        QCOMPARE(json.value("firmware_mixed").toBool(), true);
        // Jobs are keyed by the job text exactly as logged, so "tray.at89job" and
        // "jobs/tray.at89job" stay apart. The empty key counts the 2 lines with no job: 2+9+1+1 =
        // 13.
        QCOMPARE(json.value("jobs").toObject(),
            QJsonObject({ { "", 2 }, { "tray.at89job", 9 }, { "jobs/tray.at89job", 1 },
                { "other.at89job", 1 } }));
        QCOMPARE(json.value("chips").toObject(),
            QJsonObject({ { "AT89C2051", 12 }, { "AT89C4051", 1 } }));
        // First and last are the earliest and latest line times, written with milliseconds.
        QCOMPARE(json.value("first").toString(), QString("2026-12-13T07:58:00.000Z"));
        QCOMPARE(json.value("last").toString(), QString("2026-12-13T10:10:00.000Z"));
        // Serial numbers used, merged where they are consecutive: 999 to 1001 is three numbers in
        // one entry, while 1003 stands alone.
        QCOMPARE(json.value("serial_ranges").toArray(),
            QJsonArray(
                { range(999, 1001), range(1003, 1003), range(1005, 1006), range(1008, 1008) }));
        // The numbers missing between the ranges. 1002 and 1004 were given back and 1007 has no
        // known reason; databaseGivesTheSameFigures expects that 1007 to read as reserved.
        QCOMPARE(json.value("serial_gaps").toArray(),
            QJsonArray({ range(1002, 1002, "given-back"), range(1004, 1004, "given-back"),
                range(1007, 1007, "unknown") }));
        QCOMPARE(json.value("unreadable_lines").toArray(), QJsonArray({ 8, 10, 14 }));
        // Every unreadable entry names production.csv, the log that holds the damaged lines.
        for (const QJsonValue& line : json.value("unreadable").toArray())
            QCOMPARE(line.toObject().value("source").toString(), path("production.csv"));
        // Every hour of the span, with its chips.
        QJsonArray hours;
        // by_hour has one entry per clock hour from the first line's hour to the last line's hour,
        // each with its counts: 2+5+4+2 = 13.
        const QList<std::pair<const char*, QJsonObject>> expectedHours { { "2026-12-13T07:00:00Z",
                                                                             outcomes(1, 1, 0) },
            { "2026-12-13T08:00:00Z", outcomes(3, 2, 0) },
            { "2026-12-13T09:00:00Z", outcomes(2, 1, 1) },
            { "2026-12-13T10:00:00Z", outcomes(2, 0, 0) } };
        // counts is a copy of each pair's object, so inserting the hour leaves expectedHours
        // untouched.
        for (auto [hour, counts] : expectedHours) {
            counts.insert("hour", hour);
            hours.append(counts);
        }
        QCOMPARE(json.value("by_hour").toArray(), hours);
        // Bars 2 s wide from 2 s: 3.0, 5.0, 7.8, 9.0, 20.0 and eight from 24.5 to 25.1 s.
        const QList<int> counts { 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 8 };
        const QJsonArray bins = json.value("cycle_times").toArray();
        // The size is checked first, so bins[i] below stays in range.
        QCOMPARE(bins.size(), counts.size());
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(bins[i].toObject(),
                QJsonObject({ { "from_ms", 2000 + 2000 * i }, { "to_ms", 4000 + 2000 * i },
                    { "count", counts[i] } }));
    }

    // The filters, each at its boundary: --since counts a line at its very moment, --until
    // does not; --job-file compares the job's file name, whatever folder it was run from.
    void filters_data()
    {
        // Each row gives options added to both logs and the totals expected over all lines that
        // pass the filters.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("passed");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("stopped");
        QTest::newRow("none") << QStringList() << 8 << 4 << 1;
        QTest::newRow("station") << QStringList { "--station", "bench-2" } << 1 << 2 << 1;
        // A path in another folder still matches lines logged as tray.at89job or
        // jobs/tray.at89job: 6+3+1 = 10, the 9 plus the 1 of the jobs object.
        QTest::newRow("job file") << QStringList { "--job-file", "/elsewhere/tray.at89job" } << 6
                                  << 3 << 1;
        QTest::newRow("since, until")
            << QStringList { "--since", "2026-12-13T08:06:00Z", "--until", "2026-12-13T09:20:00Z" }
            << 3 << 2 << 1;
        // Moving --since one millisecond later drops one passed line. That shows a line sits
        // exactly at the earlier moment and that --since counts it.
        QTest::newRow("since, a millisecond later") << QStringList { "--since",
            "2026-12-13T08:06:00.001Z", "--until", "2026-12-13T09:20:00Z" }
                                                    << 2 << 2 << 1;
        // Moving --until one millisecond later adds one passed line. That shows a line sits
        // exactly at the --until moment and was left out.
        QTest::newRow("until, a millisecond later") << QStringList { "--since",
            "2026-12-13T08:06:00Z", "--until", "2026-12-13T09:20:00.001Z" }
                                                    << 4 << 2 << 1;
        QTest::newRow("all of them") << QStringList { "--station", "bench-1", "--job-file",
            "tray.at89job", "--since", "2026-12-13T08:06:00Z", "--until", "2026-12-13T09:20:00Z" }
                                     << 2 << 1 << 0;
        // A bare date is accepted; no line falls after it, so every count is zero.
        QTest::newRow("a day with nothing")
            << QStringList { "--since", "2026-12-15" } << 0 << 0 << 0;
    }
    void filters()
    {
        QFETCH(QStringList, options);
        QString problem;
        const QJsonObject json = figures(options, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QTEST(json.value("passed").toInt(), "passed");
        QTEST(json.value("failed").toInt(), "failed");
        QTEST(json.value("stopped").toInt(), "stopped");
        // Where nothing passed or failed, the yield is checked to be null rather than zero.
        if (json.value("passed").toInt() + json.value("failed").toInt() == 0)
            QVERIFY(json.value("yield").isNull());
        // The damaged lines are named whatever the filters.
        QCOMPARE(json.value("unreadable_lines").toArray(), QJsonArray({ 8, 10, 14 }));
    }

    // Damaged input is counted and named, never skipped silently, and the lines after it read.
    void damagedLines_data()
    {
        // The fixture's first line together with its line end, so every row starts the way a real
        // log does.
        const QByteArray header = productionLog().left(productionLog().indexOf('\n') + 1);
        // One valid line of 20 fields ending in CRLF; its status 0 and its cause make it a
        // success.
        const QByteArray good = "2026-12-13T08:05:00.000Z,b,COM3,d,AT89C2051,job,fw.hex,FC00,"
                                "FBF2,x,program,Programming Success,0,9000,,,,,,success\r\n";
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QList<int>>("unreadable");
        QTest::addColumn<int>("counted");
        QTest::newRow("good") << header + good + good << QList<int> {} << 2;
        QTest::newRow("LF line ends")
            << QByteArray(header + good).replace("\r\n", "\n") << QList<int> {} << 1;
        QTest::newRow("last line not ended") << header + good.chopped(2) << QList<int> {} << 1;
        // A repeated header is skipped: it is neither counted nor named.
        QTest::newRow("a second header") << header + good + header + good << QList<int> {} << 2;
        QTest::newRow("an empty line") << header + "\r\n" + good << QList<int> { 2 } << 1;
        QTest::newRow("a field less")
            << header + good.left(good.lastIndexOf(',')) + "\r\n" + good << QList<int> { 2 } << 1;
        QTest::newRow("a field more")
            << header + good.chopped(2) + ",x\r\n" + good << QList<int> { 2 } << 1;
        QTest::newRow("status no number")
            << header + QByteArray(good).replace(",0,9000,", ",zero,9000,") + good
            << QList<int> { 2 } << 1;
        QTest::newRow("a quoted line break counts as one line")
            << header + QByteArray(good).replace(",b,", ",\"b\r\nc\",") + "junk\r\n" + good
            << QList<int> { 4 } << 2;
        QTest::newRow("a line of 2 MB")
            << header + QByteArray(2 << 20, 'x') + "\r\n" + good << QList<int> { 2 } << 1;
        QTest::newRow("a stray quote inside a field spoils its line only")
            << header + QByteArray(good).replace(",b,", ",b\"x,") + good << QList<int> { 2 } << 1;
        QTest::newRow("a quote never closed")
            << header + good + "\"open\r\n" + good + good << QList<int> { 3 } << 1;
    }
    void damagedLines()
    {
        QFETCH(QByteArray, log);
        QFETCH(QList<int>, unreadable);
        writeFile(path("damaged.csv"), log);
        // The damaged log is read on its own. Status 0 shows that damaged lines alone never fail
        // the run.
        const ToolResult r = run({ "report", path("damaged.csv"), "--json" });
        QCOMPARE(r.code, 0);
        QString problem;
        const QJsonObject json = parsedObject(r.out.trimmed(), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QJsonArray lines;
        for (int line : unreadable)
            lines.append(line);
        QCOMPARE(json.value("unreadable_lines").toArray(), lines);
        QTEST(json.value("lines").toInt(), "counted");
    }

    // What stops the report, with status 2 and a message that says why; no record is written.
    void refusals_data()
    {
        // Paths here are relative to the temporary folder, which is the tool's working directory.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // With no --json, --html or --pdf there is nothing to write, so the usage line is printed.
        QTest::newRow("no output")
            << QStringList { "report", "production.csv" } << "Usage: at89c2051-cli report LOG.csv";
        QTest::newRow("no log") << QStringList { "report", "--json" }
                                << "Usage: at89c2051-cli report LOG.csv";
        // A CSV log and --log-db together are refused with the same usage line.
        QTest::newRow("a log and a database")
            << QStringList { "report", "production.csv", "--log-db", "postgresql://x@/y", "--json" }
            << "Usage: at89c2051-cli report LOG.csv";
        QTest::newRow("a missing log") << QStringList { "report", "missing.csv", "--json" }
                                       << "The log \"missing.csv\" cannot be read:";
        QTest::newRow("no log at all") << QStringList { "report", "notes.txt", "--json" }
                                       << "it does not begin with a log's header";
        QTest::newRow("a folder") << QStringList { "report", ".", "--json" }
                                  << "not a regular file";
        QTest::newRow("a time that is none") << QStringList { "report", "production.csv", "--json",
            "--since", "last week" } << "--since \"last week\" is no time";
        // The --html target is the log itself, and the comparison below checks that the log is
        // unchanged byte for byte.
        QTest::newRow("the record over the log") << QStringList { "report", "production.csv",
            "--html", "production.csv" } << "would overwrite the log";
        QTest::newRow("a folder that is not there") << QStringList { "report", "production.csv",
            "--html", "nowhere/record.html" } << "Cannot save the file";
        QTest::newRow("given twice")
            << QStringList { "report", "production.csv", "--html", "a.html", "--html", "b.html" }
            << "--html was given 2 times";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // notes.txt is rewritten for every row, so the "no log at all" row has a file that is not
        // a log.
        writeFile(path("notes.txt"), "shopping list\n");
        // The log as it was before the run, to show that no refusal changes it, including the one
        // that names it as the output.
        const QByteArray log = readFile(path("production.csv"));
        const ToolResult r = run(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(readFile(path("production.csv")), log);
        // The failed save into nowhere/ must not create that folder.
        QVERIFY(!QFile::exists(path("nowhere")));
    }

    // The shared log in a database gives the figures the CSV logs give for the same rows,
    // counted by the database; a number the series still holds reserved is named so.
    void databaseGivesTheSameFigures_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("every row") << QStringList();
        // The same filters as the "all of them" row in filters_data.
        QTest::newRow("filtered") << QStringList { "--station", "bench-1", "--job-file",
            "tray.at89job", "--since", "2026-12-13T08:06:00Z", "--until", "2026-12-13T09:20:00Z" };
    }
    void databaseGivesTheSameFigures()
    {
        QFETCH(QStringList, options);
        // Skips with the reason gathered in initTestCase.
        if (!m_noServer.isEmpty())
            QSKIP(qPrintable(m_noServer));
        // A static counter gives each data row its own database, r1 and then r2, so the rows never
        // see each other's inserts.
        static int made = 0;
        const QString database = QStringLiteral("r%1").arg(++made);
        QVERIFY(m_server.createDatabase(database));
        // Tables come from the tool's own schema statements; a null result from sql counts as a
        // failure.
        for (const QString& statement : at89::database::schemaStatements())
            QVERIFY(!m_server.sql(statement, database).isNull());
        // The fixture's readable lines as rows, the host as the station.
        QStringList values;
        // Makes an SQL string literal, doubling single quotes: it's becomes 'it''s'.
        const auto quoted = [](QString text) { return "'" + text.replace("'", "''") + "'"; };
        // Index 0 is the header, and index i is line i+1 of the file.
        const QList<QByteArray> production = productionLog().split('\n');
        for (int i = 1; i < production.size(); ++i) {
            // Skips the three unreadable lines, 8, 10 and 14, and the empty piece after the final
            // line end.
            if (i + 1 == 8 || i + 1 == 10 || i + 1 == 14 || production[i].isEmpty())
                continue;
            QString error;
            QStringList f = readCsv(production[i] + '\n', &error).value(0);
            // Production lines have 20 fields; early lines have 16.
            QVERIFY2(error.isEmpty() && f.size() == 20, qPrintable(error + production[i]));
            // The CSV holds such a port with a quote before the @, while the report shows it
            // without that quote (as @sim in by_port), so the row stores it the same way.
            if (f[2].startsWith("'@"))
                f[2].remove(0, 1);
            // Values follow the INSERT's column order: a new id, field 1 as both station and host,
            // field 0 as the time, fields 2 to 11 and 16 to 18 quoted, 12 and 13 bare as numbers,
            // and 14 and 15 bare or NULL when empty. Field 19, the logged cause, has no column.
            values << QStringList { "gen_random_uuid()", quoted(f[1]), quoted(f[0]), quoted(f[1]),
                quoted(f[2]), quoted(f[3]), quoted(f[4]), quoted(f[5]), quoted(f[6]), quoted(f[7]),
                quoted(f[8]), quoted(f[9]), quoted(f[10]), quoted(f[11]), f[12], f[13],
                f[14].isEmpty() ? "NULL" : f[14], f[15].isEmpty() ? "NULL" : f[15], quoted(f[16]),
                quoted(f[17]), quoted(f[18]) }
                          .join(",");
        }
        const QList<QByteArray> early = earlyLog().split('\n');
        for (int i = 1; i < early.size(); ++i) {
            if (early[i].isEmpty())
                continue;
            QString error;
            const QStringList f = readCsv(early[i] + '\n', &error).value(0);
            QVERIFY2(error.isEmpty() && f.size() == 16, qPrintable(error));
            // Early lines have no job, CRC-32 or SHA-256 fields, so those columns get empty text.
            values << QStringList { "gen_random_uuid()", quoted(f[1]), quoted(f[0]), quoted(f[1]),
                quoted(f[2]), quoted(f[3]), quoted(f[4]), quoted(f[5]), quoted(f[6]), quoted(f[7]),
                quoted(f[8]), quoted(f[9]), quoted(f[10]), quoted(f[11]), f[12], f[13],
                f[14].isEmpty() ? "NULL" : f[14], f[15].isEmpty() ? "NULL" : f[15], "''", "''",
                "''" }
                          .join(",");
        }
        // All rows go in with one multi-row INSERT, with the value lists joined by "), (".
        QVERIFY(!m_server
                     .sql("INSERT INTO at89_log (id, station, time_utc, host, port, device, chip, "
                          "command, image_file, file_checksum, programmed_checksum, "
                          "programmed_sha256, steps, result, exit_status, duration_ms, "
                          "bytes_read_back, serial_number, job, file_crc32, file_sha256) VALUES ("
                             + values.join("), (") + ")",
                         database)
                     .isNull());
        // A series s running from 999 to 1009, with 1007 reserved by bench-1. Only through this
        // row can the database report the gap at 1007 as reserved.
        QVERIFY(!m_server
                     .sql("INSERT INTO at89_series (name, first_number, next_number, bytes, "
                          "made_by) VALUES ('s', 999, 1009, 2, 't'); INSERT INTO "
                          "at89_serial_number (series, number, state, station, pid, taken_at) "
                          "VALUES ('s', 1007, 'reserved', 'bench-1', 1, now())",
                         database)
                     .isNull());

        QString problem;
        // The CSV figures for the same options, as the reference for the comparison.
        QJsonObject fromCsv = figures(options, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const ToolResult r
            = run(QStringList { "report", "--log-db", m_server.uri(database), "--json" } + options);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QJsonObject fromDatabase = parsedObject(r.out.trimmed(), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Rows from a database have no line numbers, so nothing is unreadable.
        QVERIFY(fromDatabase.value("unreadable_lines").toArray().isEmpty());
        // These keys describe where the lines came from (file paths and line numbers), so they are
        // removed from both sides before the comparison.
        for (const char* key : { "sources", "unreadable", "unreadable_lines" }) {
            fromCsv.remove(key);
            fromDatabase.remove(key);
        }
        // The CSV's unknown gap at 1007 is relabelled reserved; every other figure must match
        // exactly.
        QJsonArray gaps = fromCsv.value("serial_gaps").toArray();
        for (int i = 0; i < gaps.size(); ++i)
            if (gaps[i].toObject().value("first").toInt() == 1007) {
                QJsonObject gap = gaps[i].toObject();
                gap.insert("reason", "reserved");
                gaps[i] = gap;
            }
        fromCsv.insert("serial_gaps", gaps);
        QCOMPARE(fromDatabase, fromCsv);
    }

    // The page in a real browser: the figures in its DOM, nothing fetched from anywhere, and a
    // picture of it (tests/report-page.png in the build folder, to look at).
    void htmlInBrowser()
    {
        if (program("chromium").isEmpty())
            QSKIP("chromium is not installed (scripts/setup.sh installs it): the page is not "
                  "opened in a browser");
        const QString page = path("record.html");
        // bench-1 up to the time given: 5 passed and 1 failed, so the yield is 5/6 ≈ 83.3 %.
        const ToolResult r = run({ "report", path("production.csv"), path("early.csv"), "--html",
            page, "--station", "bench-1", "--until", "2026-12-13T10:06:00Z" });
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("6 chips: 5 passed, 1 failed, 0 stopped; yield 83.3 %."),
            qPrintable(r.out));
        QString problem;
        const QString netLog = path("net.json");
        // --dump-dom prints the page after it is parsed, and the net log records each request the
        // browser starts.
        const QString dom = QString::fromUtf8(
            chromium(page, { "--dump-dom", "--log-net-log=" + netLog }, &problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(
            dom.contains("<table class=\"figures\" id=\"figures\">"), qPrintable(dom.left(2000)));
        // The figures row of the table: passed, failed, stopped and yield cells, in that order.
        const QRegularExpression figures(
            "<td class=\"n\">5</td><td class=\"n\">1</td><td class=\"n\">0</td>"
            "<td class=\"n\">83.3 %</td>");
        QVERIFY2(figures.match(dom).hasMatch(), qPrintable(dom.left(3000)));
        QVERIFY(dom.contains("More than one firmware in this batch: 2 different SHA-256 digests"));
        QVERIFY(dom.contains("3 lines could not be read: 8, 10, 14"));
        QVERIFY(dom.contains(QString::fromLatin1(kDigestB)));
        // The serial ranges of the filtered lines, with an en dash between the first and last
        // number of each range.
        QVERIFY(dom.contains("1000–1001, 1005–1006, 1008"));
        QVERIFY(dom.contains("given back: its chip did not pass"));
        QCOMPARE(dom.count("<svg"), 5); // causes, stations, ports, hours, cycle times
        // Nothing that would fetch: no script, no link, no image, no frame, no address.
        for (const char* fetching :
            { "<script", "<link", "<img", "<iframe", "<object", "src=", "href=" })
            QVERIFY2(!dom.contains(QLatin1String(fetching)), fetching);
        // url() only for a gradient of the page's own.
        const QRegularExpression address("url\\(\\s*['\"]?(?!#)");
        QVERIFY2(!address.match(dom).hasMatch(), qPrintable(address.match(dom).captured()));
        // And the browser's own account: no request made for the page.
        const QJsonObject log = QJsonDocument::fromJson(readFile(netLog)).object();
        // An empty object means the file was missing or was not JSON.
        QVERIFY2(!log.isEmpty(), "chromium wrote no network log");
        // The net log numbers its event types; the number for URL_REQUEST_START_JOB is looked up
        // in its constants, with -1 when it is absent.
        const int startJob = log.value("constants")
                                 .toObject()
                                 .value("logEventTypes")
                                 .toObject()
                                 .value("URL_REQUEST_START_JOB")
                                 .toInt(-1);
        QVERIFY(startJob >= 0);
        for (const QJsonValue& event : log.value("events").toArray()) {
            const QJsonObject params = event.toObject().value("params").toObject();
            // Every job started on behalf of the local page must be for a file: URL, so the page
            // fetched nothing from a network.
            if (event.toObject().value("type").toInt() == startJob
                && params.value("network_isolation_key").toString().startsWith("file://"))
                QVERIFY2(params.value("url").toString().startsWith("file:"),
                    qPrintable(params.value("url").toString()));
        }

        // The picture is saved beside the test program. It is removed first, so the size check
        // below sees this run's file.
        const QString picture
            = QDir(QCoreApplication::applicationDirPath()).filePath("report-page.png");
        QFile::remove(picture);
        chromium(page, { "--screenshot=" + picture, "--window-size=900,2600", "--hide-scrollbars" },
            &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // The lower bound of 20000 bytes checks that a real picture was written, not an empty or
        // tiny file.
        QVERIFY(QFileInfo(picture).size() > 20000);
    }

    // Names from the log are text on the page, never markup.
    void namesAreEscaped()
    {
        if (program("chromium").isEmpty())
            QSKIP("chromium is not installed (scripts/setup.sh installs it)");
        QByteArray log = productionLog();
        // A script tag replaces the name bench-2 on every line that has it.
        log.replace(",bench-2,", ",<script>alert(1)</script>,");
        // The firmware name becomes a quoted CSV field holding an img tag, so its spaces stay
        // within one field.
        log.replace("fw2.hex", "\"<img src=x onerror=alert(2)>\"");
        writeFile(path("hostile.csv"), log);
        const QString page = path("hostile.html");
        QCOMPARE(run({ "report", path("hostile.csv"), "--html", page }).code, 0);
        QString problem;
        const QString dom = QString::fromUtf8(chromium(page, { "--dump-dom" }, &problem));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Neither tag may reach the parsed DOM as markup, and the script text must appear as
        // entities instead.
        QVERIFY(!dom.contains("<script"));
        QVERIFY(!dom.contains("<img"));
        QVERIFY(dom.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    }

    // The PDF says the same figures.
    void pdfText()
    {
        if (program("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed (scripts/setup.sh installs poppler-utils)");
        const QString pdf = path("record.pdf");
        const ToolResult r = run({ "report", path("production.csv"), path("early.csv"), "--pdf",
            pdf, "--station", "bench-1", "--until", "2026-12-13T10:06:00Z" });
        QCOMPARE(r.code, 0);
        // Every PDF file begins with this header.
        QVERIFY(readFile(pdf).startsWith("%PDF-"));
        QProcess text;
        // -layout keeps a table row's cells on one line, and "-" sends the text to standard
        // output.
        text.start(program("pdftotext"), { "-layout", pdf, "-" });
        QVERIFY(text.waitForFinished(60000));
        QCOMPARE(text.exitCode(), 0);
        // The fonts' ligatures (ﬁ) read as their letters.
        const QString words = QString::fromUtf8(text.readAllStandardOutput())
                                  .normalized(QString::NormalizationForm_KC)
                                  .simplified();
        // simplified collapses the -layout spacing to single spaces, so the header cells and their
        // values read as one run of words.
        QVERIFY2(words.contains("Passed Failed Stopped Yield 5 1 0 83.3 %"), qPrintable(words));
        QVERIFY(words.contains("More than one firmware in this batch"));
        QVERIFY(words.contains("3 lines could not be read: 8, 10, 14"));
        QVERIFY(words.contains("1000–1001, 1005–1006, 1008"));
        for (const char* chart :
            { "Failures by cause", "Yield per station", "Yield per port", "Cycle times" })
            QVERIFY2(words.contains(chart), chart);
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
