/*
 * Drives the command-line tool and the database library against a PostgreSQL server that the test
 * runs. It checks how they behave when that server freezes, stops, refuses a connection or a
 * right, or serves several databases. Every slot skips when m_skip holds a reason. Most slots get
 * a database of their own from freshName, and each tool run gets its own home folder through
 * environment, so cache, config and spool never mix between slots. Slots that must act mid-run use
 * QProcess and poll for a 'reserved' row carrying the run's pid before they freeze, stop or
 * revoke. initTestCase must start the server first, and cleanupTestCase stops it.
 */
#include "database/connection.h"
#include "database/connectionuri.h"
#include "database/databaselog.h"
#include "database/schema.h"
#include "database/serialseries.h"
#include "pgserver.h"
#include "processsignal.h"
#include "toolrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace at89::database;
using at89::common::failure;
using at89::production::LogRecord;
using at89::production::SerialNumber;
using at89::production::SerialTaken;

namespace {

// A parse failure here means the test wrote a bad URL, so qFatal ends the whole run instead of
// failing one slot.
ConnectionUri uriOf(const QString& text)
{
    const auto uri = parseConnectionUri(text);
    if (!uri)
        qFatal("%s", qPrintable(uri.error()));
    return *uri;
}

// Rows differ only by port, so the slots tell them apart by port alone when they read at89_log
// back.
LogRecord record(const QString& port)
{
    LogRecord line;
    line.time = QDateTime::currentDateTimeUtc();
    line.host = QStringLiteral("host");
    line.port = port;
    line.device = QStringLiteral("sim");
    line.chip = QStringLiteral("AT89C2051");
    line.command = QStringLiteral("auto");
    line.result = QStringLiteral("Auto Programming Success");
    line.durationMs = 1;
    return line;
}

// A file that cannot be opened reads as an empty string, so a missing spool compares equal to an
// emptied one.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// A station against a server that freezes, refuses, or is shared by several databases: no
// hang, no row in the wrong database, no refusal reported as success. Against a real
// PostgreSQL server the test starts in a folder of its own.
class TestDatabaseFaults : public QObject {
    Q_OBJECT

    PgServer m_server;
    // The reason from m_server.missing(); empty means the server is usable and every slot runs.
    QString m_skip;
    // Root of every per-slot folder and of the shared image file.
    QTemporaryDir m_home;
    // Only grows, so each call of freshName names a database not used before in this run.
    int m_databases = 0;

    QString freshName()
    {
        // Pre-increment makes the first name "f1", then "f2", and so on.
        const QString name = QStringLiteral("f%1").arg(++m_databases);
        if (!m_server.createDatabase(name))
            qFatal("CREATE DATABASE %s failed", qPrintable(name));
        return name;
    }
    QString freshDatabase() { return m_server.uri(freshName()); }
    static QString nameOf(const QString& url) { return url.section('/', 3).section('?', 0, 0); }

    QString image()
    {
        // Written once and then reused by every run: 0x3F0 filler bytes followed by 16 FF bytes,
        // 0x400 bytes in all.
        const QString path = m_home.filePath("image.bin");
        QFile file(path);
        // Free (FF) where the serial number goes, at 3F0.
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(QByteArray(0x3F0, '\x5a') + QByteArray(0x10, '\xff'));
        return path;
    }

    // Runs that the test must catch while they are still working pass false for virtualTime; setup
    // runs keep the default.
    QProcessEnvironment environment(const QString& home, bool virtualTime = true)
    {
        QDir().mkpath(home);
        QTemporaryDir scratch;
        QProcessEnvironment env = toolEnvironment(scratch, virtualTime, {});
        // QProcessEnvironment::insert replaces any value toolEnvironment set, so cache, config and
        // HOME all sit under the given home.
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("HOME", home);
        return env;
    }
    // Lies under the config home that environment sets, so each home has its own spool.
    static QString spoolOf(const QString& home)
    {
        return home + "/config/Zeq/AT89C2051Programmer-log-spool.jsonl";
    }

    // An "auto" run that writes a number of the given series at 3F0 of the image. Callers append
    // --serial-start only on a series' first run; each later run takes the next number.
    QStringList seriesArgs(const QString& uri, const QString& series)
    {
        return { "auto", image(), "--chip", "AT89C1051", "--quiet", "--port", "sim", "--serial-db",
            uri, "--serial-series", series, "--serial-address", "3F0" };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Start only when nothing is missing; a failed start fails the case with the server's
        // message.
        m_skip = m_server.missing();
        if (m_skip.isEmpty()) {
            const QString started = m_server.start();
            QVERIFY2(started.isEmpty(), qPrintable(started));
        }
    }

    // A server frozen while a chip is programmed (SIGSTOP on the postmaster and its backends):
    // SIGTERM ends the run with 143 at once; the number stays reserved and the log row
    // spooled, and standard error names both.
    void frozenServerStopsOnSignal()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString database = nameOf(url);
        const QString home = m_home.filePath("frozen");
        // The setup run uses 500, so the watched run below is given 501, the number named in the
        // error text checked later.
        QCOMPARE(runTool(environment(home),
                     seriesArgs(url, "F") << "--serial-start"
                                          << "500")
                     .code,
            0);
        const QString chip = home + "/cache/Zeq/simulated-chip.bin";
        // The chip file from the setup run must exist and is removed, so the end bytes checked
        // below can only come from the watched run.
        QVERIFY(QFile::remove(chip));

        QProcess run;
        run.setProcessEnvironment(environment(home, false));
        run.start(QStringLiteral(AT89_CLI_PATH),
            seriesArgs(url, "F") << "--log-db" << url << "--station"
                                 << "frozen");
        QVERIFY(run.waitForStarted());
        // Its number is reserved, its chip being programmed: the server freezes now.
        const QString reserved = QStringLiteral("SELECT count(*) FROM at89_serial_number WHERE "
                                                "pid = %1 AND state = 'reserved'")
                                     .arg(run.processId());
        // Polls for up to 30 s until this run's pid holds a reserved number, so the freeze starts
        // only after the reservation.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sql(reserved, database), QStringLiteral("1"), 30000);
        QElapsedTimer stopped;
        {
            PgServer::Freeze freeze(m_server);
            QVERIFY(freeze.frozen());
            // The chip is done (kept with its lock bits, after its last step); the run now waits
            // on the server.
            auto locked = [&] {
                QFile file(chip);
                // Looks only at the last two bytes of the chip file.
                return file.open(QIODevice::ReadOnly) && file.readAll().endsWith("\x01\x01");
            };
            QTRY_VERIFY_WITH_TIMEOUT(locked(), 60000);
            QVERIFY(run.state() == QProcess::Running);
            // An empty string means the signal was sent; otherwise it is the reason it was not.
            const QString notSent = SignalRunningProcess(run, SIGTERM);
            QVERIFY2(notSent.isEmpty(), qPrintable(notSent));
            // The clock starts after the signal, so ms counts only the tool's reaction; the 10 s
            // wait bounds it and 2 s is the limit checked.
            stopped.start();
            const bool ended = run.waitForFinished(10000);
            const qint64 ms = stopped.elapsed();
            // Thawed before any check on the outcome, so the kill below and the later SQL meet a
            // running server.
            freeze.thaw();
            // A run that outlived SIGTERM is killed and reaped so it cannot outlast the test; then
            // the failure is reported.
            if (!ended) {
                run.kill();
                run.waitForFinished();
            }
            QVERIFY2(ended, "the run did not end while the server was frozen");
            qInfo("ended %lld ms after SIGTERM", ms);
            QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
        }
        const QString err = QString::fromUtf8(run.readAllStandardError());
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        // 143 is 128 + 15, the SIGTERM number; with NormalExit it means the tool exited with this
        // code itself rather than being killed.
        QCOMPARE(run.exitCode(), 143);
        QVERIFY2(err.contains("number 501 of the serial-number series \"F\" is the chip's, but was "
                              "not marked used"),
            qPrintable(err));
        QVERIFY2(err.contains("went to the spool file"), qPrintable(err));
        // As many tool prefixes as line ends: no line of standard error lacks the prefix.
        QVERIFY2(err.count('\n') == err.count("at89c2051-cli: "), qPrintable(err));
        // Still one reserved row after the thaw: the interrupted run did not give its number back.
        QCOMPARE(m_server.sql(reserved, database), QStringLiteral("1"));
        QVERIFY(QFile(spoolOf(home)).size() > 0);
    }

    // What stands at the spool's path, or its lock's, and is no file: refused at once.
    void oddSpoolRefused_data()
    {
        // Appended to the spool path; "-rejected" instead picks the path from
        // DatabaseLog::rejectedPath.
        QTest::addColumn<QString>("suffix");
        // Whether --log-db names a live database or a socket folder where no server listens.
        QTest::addColumn<bool>("reachable");
        QTest::newRow("fifo at the spool, server away") << "" << false;
        QTest::newRow("fifo at the spool, server there") << "" << true;
        QTest::newRow("fifo at the lock") << ".lock" << false;
        QTest::newRow("fifo at the rejected lines") << "-rejected" << true;
    }
    void oddSpoolRefused()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QFETCH(QString, suffix);
        QFETCH(bool, reachable);
        // A home per data row, so a FIFO made for one row never stands at another row's path.
        const QString home = m_home.filePath(QStringLiteral("fifo%1").arg(QTest::currentDataTag()));
        QString path = spoolOf(home);
        if (suffix == "-rejected")
            path = DatabaseLog::rejectedPath(path);
        else
            path += suffix;
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // mkfifo returns 0 on success; the FIFO is readable and writable by the owner only.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QString url = reachable
            ? freshDatabase()
            : QStringLiteral("postgresql://x@/y?host=") + m_home.filePath("nothing");
        const ToolResult r
            = runTool(environment(home), { "identify", "--port", "sim", "--log-db", url });
        // Every row, server up or not, gives status 2 and prints nothing on standard output.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("is no regular file"), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    // Two services of one server, one spool: each row reaches its own database, whether it was
    // spooled with the database's id (away mid-run) or before any was known (away at the
    // start); the spool holds neither the URL nor the user.
    void rowsGoWhereTheyBelong()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString a = freshName();
        const QString b = freshName();
        const QString services = m_home.filePath("pg_service.conf");
        QFile file(services);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two entries with the same host and user, each naming its own database.
        for (const QString& name : { a, b })
            file.write(QStringLiteral("[%1]\nhost=%2\nuser=%3\ndbname=%1\n\n")
                           .arg(name, m_server.socketFolder(), QLatin1String(PgServer::kUser))
                           .toUtf8());
        file.close();
        // Makes libpq read the entries above; unset again at the end of the slot.
        qputenv("PGSERVICEFILE", QFile::encodeName(services));
        const ConnectionUri uriA = uriOf("postgresql://?service=" + a);
        const ConnectionUri uriB = uriOf("postgresql://?service=" + b);
        const QString spool = m_home.filePath("services/spool.jsonl");
        QString notice;
        auto logA = DatabaseLog::open(uriA, "s", spool, &notice);
        auto logB = DatabaseLog::open(uriB, "s", spool, &notice);
        QVERIFY(logA.ok() && logB.ok());
        // Stopped after both opens, so each write is spooled under the database id that its open
        // learned.
        m_server.stop();
        QVERIFY((*logA)->write(record("a-known"), &notice).ok());
        QVERIFY((*logB)->write(record("b-known"), &notice).ok());
        {
            // Never reached in this run: the rows wait under the connection's digest.
            auto late = DatabaseLog::open(uriA, "s", spool, &notice);
            QVERIFY(late.ok());
            QVERIFY((*late)->write(record("a-unknown"), &notice).ok());
        }
        const QString spooled = readAll(spool);
        // Three lines, one per write made while the server was away.
        QCOMPARE(spooled.count('\n'), 3);
        // The spool holds neither the service name nor the user.
        QVERIFY(!spooled.contains("service") && !spooled.contains(PgServer::kUser));
        QVERIFY(m_server.startAgain().isEmpty());

        auto ports = [&](const QString& database) {
            return m_server.sql("SELECT coalesce(string_agg(port, ' ' ORDER BY port), '') FROM "
                                "at89_log",
                database);
        };
        // Opening B with the server back sends only B's line; A's two stay, leaving 3 − 1 = 2
        // lines.
        QVERIFY(DatabaseLog::open(uriB, "s", spool, &notice).ok());
        QCOMPARE(ports(b), QStringLiteral("b-known"));
        QCOMPARE(ports(a), QString(""));
        QCOMPARE(readAll(spool).count('\n'), 2);
        // Opening A sends both of its lines, including the one spooled before A's database was
        // known, and empties the spool.
        QVERIFY(DatabaseLog::open(uriA, "s", spool, &notice).ok());
        QCOMPARE(ports(a), QStringLiteral("a-known a-unknown"));
        QCOMPARE(ports(b), QStringLiteral("b-known"));
        QCOMPARE(readAll(spool), QString(""));
        qunsetenv("PGSERVICEFILE");
    }

    // A spooled line the database refuses for its content goes beside the spool, named, and
    // the lines after it are sent; a line that does not read goes with it.
    void badSpoolLineMovedAside()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const ConnectionUri uri = uriOf(url);
        const QString spool = m_home.filePath("aside/spool.jsonl");
        QString notice;
        // This first open, with the server up, leaves the at89_schema row whose database_id is
        // read next.
        QVERIFY(DatabaseLog::open(uri, "s", spool, &notice).ok());
        const QString id = m_server.sql("SELECT database_id FROM at89_schema", nameOf(url));
        QVERIFY(!id.isEmpty());
        QFile file(spool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Builds a line the way DatabaseLog::row does and tags it with this database's id, so each
        // line is addressed to this database.
        auto line = [&](const QString& port, const QString& rowId) {
            QJsonObject row = DatabaseLog::row(record(port), "s", rowId);
            row.insert("database", id);
            return QJsonDocument(row).toJson(QJsonDocument::Compact) + '\n';
        };
        // A row id the database refuses, then a line that is not JSON, then a well-formed row.
        file.write(line("bad", "not-an-id"));
        file.write("{damaged\n");
        file.write(line("good", "5d0c3a3e-8d4f-4a43-9a4e-1b1c6f0d2a11"));
        file.close();
        notice.clear();
        QVERIFY(DatabaseLog::open(uri, "s", spool, &notice).ok());
        const QString rejected = DatabaseLog::rejectedPath(spool);
        // The notice counts both moved lines and names the file they went to.
        QVERIFY2(notice.contains("2 lines of the spool file") && notice.contains(rejected),
            qPrintable(notice));
        // Only "good" reaches at89_log; the spool ends empty, and both bad lines sit in the
        // rejected file.
        QCOMPARE(m_server.sql("SELECT string_agg(port, ' ') FROM at89_log", nameOf(url)),
            QStringLiteral("good"));
        QCOMPARE(readAll(spool), QString(""));
        const QString aside = readAll(rejected);
        QVERIFY(aside.contains("not-an-id") && aside.contains("{damaged"));
    }

    // Known when the run connects, before any chip: a no is a no.
    void refusalStatuses_data()
    {
        QTest::addColumn<QString>("url"); // {db} the test's database, {socket} the server's
        QTest::addColumn<QString>("setup"); // SQL run first in the database
        // In the rows below, URL faults and a damaged at89_schema give 2, refusals by the server
        // give 3, and an unreachable server with only a log gives 0.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("malformed url") << "postgresql://h:x/{db}"
                                       << "" << 2 << "no port number";
        QTest::newRow("unknown parameter") << "postgresql:///{db}?host={socket}&foo=bar"
                                           << "" << 2 << "\"foo\"";
        QTest::newRow("invalid parameter value") << "postgresql:///{db}?host={socket}&sslmode=bogus"
                                                 << "" << 2 << "cannot be used";
        QTest::newRow("password in escaped user part")
            << "postgresql://ann%3Asecret@/{db}?host={socket}"
            << "" << 2 << "holds a password";
        QTest::newRow("authentication failed") << "postgresql://nobody_here@/{db}?host={socket}"
                                               << "" << 3 << "refused the connection";
        QTest::newRow("no such database") << "postgresql://at89test@/no_such_db?host={socket}"
                                          << "" << 3 << "refused the connection";
        QTest::newRow("no insert right")
            << "postgresql://bench_{db}@/{db}?host={socket}"
            << "REVOKE INSERT ON at89_log FROM bench_{db}" << 3 << "INSERT ON at89_log";
        QTest::newRow("empty schema table")
            << "postgresql://at89test@/{db}?host={socket}"
            << "DELETE FROM at89_schema" << 2 << "damaged table at89_schema";
        QTest::newRow("server away, log only")
            << "postgresql://at89test@/{db}?host={socket}/nothing"
            << "" << 0 << "went to the spool file";
    }
    void refusalStatuses()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QFETCH(QString, url);
        QFETCH(QString, setup);
        QFETCH(int, status);
        QFETCH(QString, error);
        const QString database = freshName();
        // The schema is made up front so that the grants and setup SQL have tables to act on.
        QVERIFY(!m_server.sql(schemaStatements().join(";\n"), database).isNull());
        // A login role per database with just enough rights to log; the "no insert right" row
        // takes its INSERT away again.
        QVERIFY(!m_server
                     .sql(QStringLiteral("CREATE ROLE bench_%1 LOGIN;\n"
                                         "GRANT SELECT ON at89_schema TO bench_%1;\n"
                                         "GRANT SELECT (id), INSERT ON at89_log TO bench_%1;")
                              .arg(database),
                         database)
                     .isNull());
        if (!setup.isEmpty())
            QVERIFY(!m_server.sql(QString(setup).replace("{db}", database), database).isNull());
        // {db} is filled in the URL here and in the setup SQL above; {socket} is filled only in
        // the URL.
        url.replace("{db}", database).replace("{socket}", m_server.socketFolder());
        const QString home = m_home.filePath(QStringLiteral("status-%1").arg(database));
        const ToolResult r
            = runTool(environment(home), { "identify", "--port", "sim", "--log-db", url });
        QCOMPARE(r.code, status);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        QVERIFY2(r.err.count('\n') == r.err.count("at89c2051-cli: "), qPrintable(r.err));
        // For a refusal, standard output stays empty.
        if (status != 0)
            QVERIFY2(r.out.isEmpty(), "no chip was touched");
    }

    // A right taken away between connecting and logging: the row is kept in the spool, the
    // status is at least 2 and the words say refused, not sent later.
    void rightRevokedBeforeTheRow()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString database = nameOf(url);
        const QString home = m_home.filePath("revoked");
        // The setup run uses number 1 of series R under the default user.
        QCOMPARE(runTool(environment(home),
                     seriesArgs(url, "R") << "--serial-start"
                                          << "1")
                     .code,
            0);
        // Rights to read the schema, take and mark numbers, and insert log rows, so that only the
        // INSERT revoked later is missing.
        QVERIFY(!m_server
                     .sql(QStringLiteral("CREATE ROLE bench_%1 LOGIN;\n"
                                         "GRANT SELECT ON at89_schema TO bench_%1;\n"
                                         "GRANT SELECT, UPDATE ON at89_series, "
                                         "at89_serial_number TO bench_%1;\n"
                                         "GRANT INSERT ON at89_serial_number TO bench_%1;\n"
                                         "GRANT SELECT (id), INSERT ON at89_log TO bench_%1;")
                              .arg(database),
                         database)
                     .isNull());
        // The same URL with the bench role as user.
        const QString bench = QString(url).replace(
            QLatin1String(PgServer::kUser) + '@', QStringLiteral("bench_%1@").arg(database));
        QProcess run;
        run.setProcessEnvironment(environment(home, false));
        run.start(QStringLiteral(AT89_CLI_PATH), seriesArgs(bench, "R") << "--log-db" << bench);
        QVERIFY(run.waitForStarted());
        const QString reserved = QStringLiteral("SELECT count(*) FROM at89_serial_number WHERE "
                                                "pid = %1 AND state = 'reserved'")
                                     .arg(run.processId());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sql(reserved, database), QStringLiteral("1"), 30000);
        // Revoked after the number is reserved but before the run writes its log row.
        QVERIFY(!m_server
                     .sql(QStringLiteral("REVOKE INSERT ON at89_log FROM bench_%1").arg(database),
                         database)
                     .isNull());
        QVERIFY(run.waitForFinished(60000));
        const QString err = QString::fromUtf8(run.readAllStandardError());
        // Status 2, and the message calls the line refused, not left for a later run.
        QCOMPARE(run.exitCode(), 2);
        QVERIFY2(err.contains("refused a log line") && !err.contains("the next run sends it"),
            qPrintable(err));
        QVERIFY(QFile(spoolOf(home)).size() > 0);
        // Nothing reached at89_log; the row is only in the spool.
        QCOMPARE(m_server.sql("SELECT count(*) FROM at89_log", database), QStringLiteral("0"));
    }

    // While one station holds the smallest given-back number in an open transaction, another
    // is handed the next one instead of waiting for it.
    void takingSkipsAHeldNumber()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const ConnectionUri uri = uriOf(freshDatabase());
        auto series = SerialSeries::open(uri, { "H", 10, 2, "a", {} });
        QVERIFY(series.ok());
        // The series starts at 10, so three takes give 10, 11 and 12.
        for (int i = 0; i < 3; ++i)
            QCOMPARE((*series)->take(0xFFFF, {}).number, SerialNumber(10 + i));
        // With 10 and 11 given back, the smallest given-back number is 10.
        QVERIFY((*series)->giveBack(10).ok() && (*series)->giveBack(11).ok());
        Connection holder(uri);
        // A separate connection opens a transaction and locks row 10 with FOR UPDATE; the lock
        // lasts until the rollback below.
        QVERIFY(holder
                    .run([&](QSqlDatabase& db) -> DbResult<void> {
                        if (!db.transaction()
                            || !holder.execute(
                                "SELECT number FROM at89_serial_number WHERE number = ? FOR "
                                "UPDATE",
                                { 10 })
                            || !holder.query().next())
                            return at89::common::failure(holder.error("a lock"));
                        return {};
                    })
                    .ok());
        // The take neither waits for the lock nor fails: it skips 10 and returns 11.
        const SerialTaken taken = (*series)->take(0xFFFF, {});
        QVERIFY2(taken.ok(), qPrintable(taken.error));
        QCOMPARE(taken.number, SerialNumber(11));
        QVERIFY(holder
                    .run([](QSqlDatabase& db) -> DbResult<void> {
                        // The rollback frees row 10, so the next take returns it.
                        db.rollback();
                        return {};
                    })
                    .ok());
        QCOMPARE((*series)->take(0xFFFF, {}).number, SerialNumber(10));
    }

    // The tool's own words: an empty station refused, one byte said so.
    void toolWords()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString home = m_home.filePath("words");
        // An explicitly empty --station is refused with status 2.
        const ToolResult empty = runTool(
            environment(home), { "identify", "--port", "sim", "--log-db", url, "--station", "" });
        QCOMPARE(empty.code, 2);
        QVERIFY2(empty.err.contains("--station needs a name"), qPrintable(empty.err));
        // A one-byte series starting at 3; the list must say "1 byte", singular.
        QCOMPARE(runTool(environment(home),
                     seriesArgs(url, "one") << "--serial-start"
                                            << "3"
                                            << "--serial-bytes"
                                            << "1")
                     .code,
            0);
        const ToolResult list = runTool(environment(home), { "series", "list", url, "one" });
        QCOMPARE(list.code, 0);
        QVERIFY2(list.out.contains("first number 3, 1 byte\n"), qPrintable(list.out));
    }

    // The server stopped between programming and marking: the chip keeps its number, the mark
    // waits in the spool (status 2, said so), and the next run sends it first.
    void markSentByTheNextRun()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString database = nameOf(url);
        const QString home = m_home.filePath("marks");
        // The setup run uses 70, so the watched run reserves 71.
        QCOMPARE(runTool(environment(home),
                     seriesArgs(url, "M") << "--serial-start"
                                          << "70")
                     .code,
            0);
        QProcess run;
        run.setProcessEnvironment(environment(home, false));
        run.start(QStringLiteral(AT89_CLI_PATH), seriesArgs(url, "M"));
        QVERIFY(run.waitForStarted());
        const QString reserved = QStringLiteral("SELECT count(*) FROM at89_serial_number WHERE "
                                                "pid = %1 AND state = 'reserved'")
                                     .arg(run.processId());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.sql(reserved, database), QStringLiteral("1"), 30000);
        m_server.stop();
        // Waits up to 120 s. The server is restarted before ended is checked, so later slots find
        // it running even if this run hung.
        const bool ended = run.waitForFinished(120000);
        QVERIFY(m_server.startAgain().isEmpty());
        QVERIFY(ended);
        const QString err = QString::fromUtf8(run.readAllStandardError());
        QCOMPARE(run.exitCode(), 2);
        QVERIFY2(err.contains("number 71 of the serial-number series \"M\" is the chip's, but "
                              "was not marked used")
                && err.contains("the next run sends it"),
            qPrintable(err));
        // 71 stays reserved, and its owner is reported as no longer connected.
        QVERIFY(runTool(environment(home), { "series", "list", url, "M" })
                    .out.contains(QRegularExpression("Reserved: +71 by .*no longer connected")));

        // The next run first sends the spooled mark for 71, then uses 72: Used counts 70, 71 and
        // 72, nothing stays reserved and the spool empties.
        const ToolResult next = runTool(environment(home), seriesArgs(url, "M"));
        QVERIFY2(next.code == 0, qPrintable(next.err));
        const ToolResult list = runTool(environment(home), { "series", "list", url, "M" });
        QVERIFY2(list.out.contains("Used:        3\n") && list.out.contains("Reserved:    none"),
            qPrintable(list.out));
        QCOMPARE(readAll(spoolOf(home)), QString(""));
    }

    // A number whose station is still connected is never released; a gone station's only with
    // --force, after saying what to check.
    void releaseOnlyWhatIsSurelyFree()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const ConnectionUri uri = uriOf(url);
        const QString home = m_home.filePath("release");
        // The series is held by this test process, so its connection is live and the listing shows
        // the test's own pid.
        auto live = SerialSeries::open(uri, { "L", 300, 2, "bench-live", {} });
        QVERIFY(live.ok());
        QCOMPARE((*live)->take(0xFFFF, {}).number, SerialNumber(300));
        auto list = [&] { return runTool(environment(home), { "series", "list", url, "L" }); };
        QVERIFY2(list().out.contains(QStringLiteral("Reserved:    300 by bench-live, process %1, "
                                                    "since ")
                                         .arg(QCoreApplication::applicationPid())),
            qPrintable(list().out));
        QVERIFY(list().out.contains("(still connected)"));
        // Both without and with --force, a number whose holder is still connected is refused.
        for (const QStringList& extra : { QStringList {}, QStringList { "--force" } }) {
            const ToolResult refused = runTool(
                environment(home), QStringList { "series", "release", url, "L", "300" } + extra);
            QCOMPARE(refused.code, 2);
            QVERIFY2(refused.err.contains("is held by bench-live")
                    && refused.err.contains("which "
                                            "is still "
                                            "connected"),
                qPrintable(refused.err));
        }
        QVERIFY(list().out.contains("Reserved:    300 by bench-live"));

        // Replacing the held series with a failure value ends the test's hold; the number stays
        // reserved.
        live = failure(DatabaseError {}); // the station goes; its number stays reserved
        // Gone once the server has ended its session.
        QTRY_VERIFY_WITH_TIMEOUT(list().out.contains("(no longer connected)"), 30000);
        // Without --force, a gone holder's number is still refused, with a warning that names
        // --force.
        const ToolResult unforced
            = runTool(environment(home), { "series", "release", url, "L", "300" });
        QCOMPARE(unforced.code, 2);
        QVERIFY2(unforced.err.contains("a chip that passed may carry it")
                && unforced.err.contains("--force"),
            qPrintable(unforced.err));
        QVERIFY(list().out.contains("Reserved:    300"));
        const ToolResult forced
            = runTool(environment(home), { "series", "release", url, "L", "300", "--force" });
        QVERIFY2(forced.code == 0, qPrintable(forced.err));
        QVERIFY(list().out.contains("Given back:  300"));
        // --force does not apply to list and gives status 2.
        QCOMPARE(runTool(environment(home), { "series", "list", url, "L", "--force" }).code, 2);
    }

    // Stops the server started in initTestCase.
    void cleanupTestCase() { m_server.stop(); }
};

QTEST_GUILESS_MAIN(TestDatabaseFaults)
#include "test_databasefaults.moc"
