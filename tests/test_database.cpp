/*
 * Tests PostgreSQL connection URLs, the shared serial-number series, the schema and the shared
 * log. The URL parsing and display tests need no server; the other tests run against a PostgreSQL
 * server that PgServer starts in its own folder, or they skip with the reason it gives. Each
 * server test creates a new database through freshDatabase, so no test sees another's rows. Tests
 * either call SerialSeries, DatabaseLog and ensureSchema in-process, or run the command-line tool
 * through runTool with a home folder of their own. The test then checks the tool's exit status,
 * its output and the rows it wrote, using SQL through PgServer.
 */
#include "database/connection.h"
#include "database/connectionuri.h"
#include "database/databaselog.h"
#include "database/schema.h"
#include "database/serialseries.h"
#include "pgserver.h"
#include "production/serialnumberfile.h"
#include "toolrun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>

using namespace at89::database;
using at89::production::LogRecord;
using at89::production::SerialNumber;
using at89::production::SerialTaken;

namespace {

// Parses a URL the test knows to be good; qFatal aborts the whole test binary, so a parse failure
// here is reported at once rather than as a confusing later failure.
ConnectionUri uriOf(const QString& text)
{
    const auto uri = parseConnectionUri(text);
    if (!uri)
        qFatal("%s", qPrintable(uri.error()));
    return *uri;
}

// Builds a request for the series named name, with station "bench-a", which
// seriesHandsOutEachNumberOnce expects back in the reserved rows; start is optional because an
// existing series may be opened without one.
SerialSeries::Request seriesRequest(
    const QString& name, std::optional<SerialNumber> start, int bytes = 2)
{
    return { name, start, bytes, QStringLiteral("bench-a"), {} };
}

// Fills a log line with fixed values apart from the time, port and serial number;
// logSpoolsWhileTheServerIsAway reads the duration 1234 and the serial number back out of the
// database.
LogRecord record(const QString& port, std::optional<SerialNumber> serial = std::nullopt)
{
    LogRecord line;
    line.time = QDateTime::currentDateTimeUtc();
    line.host = QStringLiteral("host");
    line.port = port;
    line.device = QStringLiteral("sim");
    line.chip = QStringLiteral("AT89C2051");
    line.command = QStringLiteral("auto");
    line.result = QStringLiteral("Auto Programming Success");
    line.durationMs = 1234;
    line.serialNumber = serial;
    return line;
}

} // namespace

// The connection URL, the shared serial-number series and the shared log, against a real
// PostgreSQL server the test starts in a folder of its own and stops at the end.
class TestDatabase : public QObject {
    Q_OBJECT

    PgServer m_server;
    // Empty when a server could be started; every server test checks it first and skips with this
    // text.
    QString m_skip; // why the server tests are skipped
    // Holds the tool's home folders, the image file and the rule folders; it is removed when the
    // test object is destroyed.
    QTemporaryDir m_home;
    // Counts the databases made so far; it names the next one and also numbers the rule folders.
    int m_databases = 0;

    // A database of the test's own, empty.
    QString freshDatabase()
    {
        // The counter is incremented before use, so the names run t1, t2, …;
        // contendingStationsEachGetANumber computes the same name in advance from m_databases + 1.
        const QString name = QStringLiteral("t%1").arg(++m_databases);
        if (!m_server.createDatabase(name))
            qFatal("CREATE DATABASE %s failed", qPrintable(name));
        return m_server.uri(name);
    }

    QString image()
    {
        // The file is written only the first time, and its contents never change, so every call
        // returns the same path and the same SHA-256 digest for the job files.
        const QString path = m_home.filePath("image.bin");
        QFile file(path);
        // Room for the serial number at 03F0, as firmware that takes one leaves it.
        QByteArray bytes(1024, '\x5a');
        bytes.replace(0x3F0, 4, QByteArray(4, '\xFF'));
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    // Gives the tool its own HOME, cache and config folders under home, so settings and spool
    // files of different stations do not mix; virtualTime is passed to toolEnvironment, and
    // fourStationsShareOneSeries turns it off for the runs it kills.
    QProcessEnvironment environment(
        const QString& home, const QMap<QString, QString>& switches = {}, bool virtualTime = true)
    {
        QDir().mkpath(home);
        QTemporaryDir scratch; // unused: toolEnvironment wants one; the paths are set below
        QProcessEnvironment env = toolEnvironment(scratch, virtualTime, switches);
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("HOME", home);
        return env;
    }

    // Runs the tool with the test's shared home folder; tests that need separate settings call
    // runTool with their own environment instead.
    ToolResult run(const QStringList& args, const QMap<QString, QString>& switches = {})
    {
        return runTool(environment(m_home.filePath("home"), switches), args);
    }

    // Arguments for an automatic run that takes its serial numbers from series in the database at
    // uri and writes them at 3F0. Each port is given as "sim". The log rows in toolSpoolsTheLog
    // show that repeated ports appear as sim, sim:2 and so on.
    QStringList seriesArgs(const QString& uri, const QString& series, int ports = 1)
    {
        QStringList args { "auto", image(), "--chip", "AT89C1051", "--quiet", "--serial-db", uri,
            "--serial-series", series, "--serial-address", "3F0" };
        for (int i = 0; i < ports; ++i)
            args << "--port"
                 << "sim";
        return args;
    }

private slots:
    // Starts the server once for the whole test case; when PgServer reports something missing, the
    // server is left unstarted and m_skip keeps the reason.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_skip = m_server.missing();
        if (m_skip.isEmpty()) {
            const QString started = m_server.start();
            QVERIFY2(started.isEmpty(), qPrintable(started));
        }
    }

    // libpq's URL form, read into the connection's parts; a password is refused without being
    // repeated.
    void uri_data()
    {
        // Each row gives a URL and either the part of the refusal expected or the parts it should
        // be read into.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // a part of the refusal; empty: read
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port"); // 0: none
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QStringList>("options");

        // The user, host, port and database are all taken from the authority and path.
        QTest::newRow("everything") << "postgresql://ann@db.example:6543/prod"
                                    << ""
                                    << "db.example" << 6543 << "ann"
                                    << "prod" << QStringList();
        QTest::newRow("short scheme") << "postgres://db/prod"
                                      << ""
                                      << "db" << 0 << ""
                                      << "prod" << QStringList();
        // A URL with nothing after the scheme is accepted and leaves every part empty, so libpq's
        // own defaults apply.
        QTest::newRow("defaults only") << "postgresql://"
                                       << ""
                                       << "" << 0 << ""
                                       << "" << QStringList();
        QTest::newRow("socket folder") << "postgresql://ann@/prod?host=/run/postgresql"
                                       << ""
                                       << "/run/postgresql" << 0 << "ann"
                                       << "prod" << QStringList();
        // An escaped slash in the host makes it a socket folder: %2F decodes to "/".
        QTest::newRow("socket folder escaped") << "postgresql://%2Fvar%2Frun/prod"
                                               << ""
                                               << "/var/run" << 0 << ""
                                               << "prod" << QStringList();
        QTest::newRow("ipv6") << "postgresql://[::1]:5433/prod"
                              << ""
                              << "::1" << 5433 << ""
                              << "prod" << QStringList();
        QTest::newRow("query names the parts")
            << "postgresql:///?dbname=prod&user=ann&port=5434&host=db"
            << ""
            << "db" << 5434 << "ann"
            << "prod" << QStringList();
        // Accepted parameters come back as options in key='value' form, in the order they were
        // given.
        QTest::newRow("ssl and timeout passed on")
            << "postgresql://db/prod?sslmode=verify-full&connect_timeout=3"
            << ""
            << "db" << 0 << ""
            << "prod" << QStringList { "sslmode='verify-full'", "connect_timeout='3'" };
        // The value decodes to it's a\b; inside the quotes, the single quote and the backslash are
        // each escaped with a backslash.
        QTest::newRow("quote in a value escaped")
            << "postgresql://db/p?application_name=it%27s%20a%5Cb"
            << ""
            << "db" << 0 << ""
            << "p" << QStringList { "application_name='it\\'s a\\\\b'" };
        QTest::newRow("escaped user and database") << "postgresql://a%40b@db/x%20y"
                                                   << ""
                                                   << "db" << 0 << "a@b"
                                                   << "x y" << QStringList();
        // The ports 65535 and 1 are the ends of the accepted range; the rows below refuse 65536
        // and 0.
        QTest::newRow("largest port") << "postgresql://db:65535/p"
                                      << ""
                                      << "db" << 65535 << ""
                                      << "p" << QStringList();
        QTest::newRow("smallest port") << "postgresql://db:1/p"
                                       << ""
                                       << "db" << 1 << ""
                                       << "p" << QStringList();

        // Every refused row expects the parts to stay empty; only the error column matters to
        // uri().
        auto refused = [](const char* name, const char* text, const char* error) {
            QTest::newRow(name) << text << error << "" << 0 << ""
                                << "" << QStringList();
        };
        refused("port past the largest", "postgresql://db:65536/p", "no port number");
        refused("port zero", "postgresql://db:0/p", "no port number");
        refused("port not a number", "postgresql://db:x/p", "no port number");
        refused("colon without port", "postgresql://db:/p", "without a port");
        refused("other scheme", "mysql://db/p", "must begin with postgresql://");
        refused("no scheme", "db/p", "must begin with postgresql://");
        refused("password in user part", "postgresql://ann:s3cretPW@db/p", "holds a password");
        // A colon after the user counts as a password even when nothing follows it.
        refused("empty password", "postgresql://ann:@db/p", "holds a password");
        refused("password parameter", "postgresql://db/p?password=s3cretPW", "holds a password");
        // The colon is checked after %XX decoding, so %3A does not hide a password.
        refused("password behind an escaped colon", "postgresql://ann%3As3cretPW@db/p",
            "holds a password");
        refused("password in the user parameter", "postgresql://db/p?user=ann:s3cretPW",
            "holds a password");
        refused("parameter libpq does not know", "postgresql://db/p?foo=bar", "no such name");
        refused("several hosts", "postgresql://a,b/p", "several hosts");
        // A list of hosts is refused whether it is in the authority or in the host parameter.
        refused("several hosts in query", "postgresql:///p?host=a,b", "several hosts");
        refused("parameter without value", "postgresql://db/p?sslmode", "not key=value");
        refused("broken escape", "postgresql://db/p%2", "broken %XX");
        refused("unknown parameter name", "postgresql://db/p?SSL-Mode=x", "no such name");
        refused("semicolon in value", "postgresql://db/p?application_name=a;b", "holds a ;");
        refused("ipv6 unclosed", "postgresql://[::1/p", "closing ]");
        // libpq takes C strings: a NUL would cut the name it is in.
        refused("NUL escaped in the database", "postgresql://db/p%00x", "NUL character");
        refused("NUL escaped in a parameter", "postgresql://db/p?sslmode=require%00", "NUL");
        // A raw NUL character, not escaped, is refused in the same way as %00.
        QTest::newRow("NUL as it stands")
            << QStringLiteral("postgresql://db/p") + QChar(u'\0') + "x"
            << "NUL character"
            << "" << 0 << ""
            << "" << QStringList();
        // Decoding is done once: %25 becomes "%" and the following "00" stays text, so the
        // database is the four characters p%00.
        QTest::newRow("%2500 is no NUL") << "postgresql://db/p%2500"
                                         << ""
                                         << "db" << 0 << ""
                                         << "p%00" << QStringList();
    }
    // For refused rows, the refusal must contain the expected text and must never repeat the
    // password.
    void uri()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const auto uri = parseConnectionUri(text);
        if (!error.isEmpty()) {
            QVERIFY(!uri);
            QVERIFY2(uri.error().contains(error), qPrintable(uri.error()));
            QVERIFY(!uri.error().contains("s3cretPW"));
            return;
        }
        // uri.error() is only read when parsing failed, so the message argument is an empty string
        // on success.
        QVERIFY2(uri.ok(), qPrintable(uri.ok() ? QString() : uri.error()));
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(QStringList, options);
        QCOMPARE(uri->host, host);
        // A missing port is compared as 0, matching the column's convention.
        QCOMPARE(uri->port.value_or(0), port);
        QCOMPARE(uri->user, user);
        QCOMPARE(uri->database, database);
        QCOMPARE(uri->options, options);
    }

    // How messages name a database: what the URL names, else what libpq takes from its
    // environment; never the user or a parameter.
    void shown_data()
    {
        // pgHost and pgDatabase are set as PGHOST and PGDATABASE while shown() is called, and an
        // empty value means the variable is unset.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pgHost");
        QTest::addColumn<QString>("pgDatabase");
        QTest::addColumn<QString>("shown");
        // The URL's own host and database win over the environment. The user and the sslmode
        // parameter do not appear in the text.
        QTest::newRow("named") << "postgresql://ann@db:5433/prod?sslmode=require"
                               << "other"
                               << "other"
                               << "database \"prod\" on db:5433";
        QTest::newRow("socket folder") << "postgresql:///prod?host=/run/pg"
                                       << ""
                                       << ""
                                       << "database \"prod\" on /run/pg";
        QTest::newRow("from the environment") << "postgresql://"
                                              << "db2"
                                              << "line"
                                              << "database \"line\" on db2";
        // When neither the URL nor the environment names anything, the text falls back to
        // placeholder wording for the database and the socket.
        QTest::newRow("nothing anywhere") << "postgresql://"
                                          << ""
                                          << ""
                                          << "database \"(the default database)\" on the local "
                                             "socket";
    }
    // Changes the process environment for one call and puts it back before comparing, so a failing
    // comparison cannot leave PGHOST or PGDATABASE altered for later tests.
    void shown()
    {
        QFETCH(QString, text);
        QFETCH(QString, pgHost);
        QFETCH(QString, pgDatabase);
        QFETCH(QString, shown);
        // The test's own environment as it was afterwards, variables that were not set unset.
        auto setOrUnset = [](const char* name, const std::optional<QByteArray>& value) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        };
        auto current = [](const char* name) {
            // Keeps unset apart from set-to-empty, so that restoring can unset a variable the test
            // found unset.
            return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        };
        const std::optional<QByteArray> oldHost = current("PGHOST");
        const std::optional<QByteArray> oldDatabase = current("PGDATABASE");
        setOrUnset("PGHOST", pgHost.isEmpty() ? std::nullopt : std::optional(pgHost.toUtf8()));
        setOrUnset(
            "PGDATABASE", pgDatabase.isEmpty() ? std::nullopt : std::optional(pgDatabase.toUtf8()));
        // The environment is restored only after shown() has returned its text, because that text
        // is built from the variables.
        const QString result = uriOf(text).shown();
        setOrUnset("PGHOST", oldHost);
        setOrUnset("PGDATABASE", oldDatabase);
        QCOMPARE(result, shown);
    }

    // Numbers given back come first, smallest first; a number whose process went away stays
    // reserved, with its station and process, until a person gives it back.
    void seriesHandsOutEachNumberOnce()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        // Everything inside the block below uses one SerialSeries, which is destroyed at the
        // block's end while number 1003 is still reserved.
        const ConnectionUri uri = uriOf(freshDatabase());
        {
            auto series = SerialSeries::open(uri, seriesRequest("board", 1000));
            QVERIFY2(series.ok(), qPrintable(series ? QString() : series.error().message));
            SerialSeries& s = **series;
            QList<SerialNumber> taken;
            // 0xFFFF is the largest number two bytes hold, the width seriesRequest uses by
            // default.
            for (int i = 0; i < 3; ++i)
                taken << s.take(0xFFFF, {}).number;
            QCOMPARE(taken, (QList<SerialNumber> { 1000, 1001, 1002 }));
            // Giving back 1001 before 1000 checks that the order of return does not matter: the
            // next takes must come out as 1000 and then 1001.
            QVERIFY(s.giveBack(1001).ok());
            QVERIFY(s.giveBack(1000).ok());
            // A number marked used has left the reserved state, so giving it back afterwards must
            // fail.
            QVERIFY(s.markUsed(1002).ok());
            QVERIFY2(!s.giveBack(1002).ok(), "a used number is no longer reserved");
            taken.clear();
            for (int i = 0; i < 3; ++i)
                taken << s.take(0xFFFF, {}).number;
            // 1000 and 1001 come back first, smallest first. Then comes 1003, because 1002 is
            // used.
            QCOMPARE(taken, (QList<SerialNumber> { 1000, 1001, 1003 }));
            QVERIFY(s.markUsed(1000).ok() && s.markUsed(1001).ok());
            // 1003 is left reserved, as by a station that died.
        }
        const auto state = SerialSeries::state(uri, "board");
        QVERIFY(state.ok());
        // next is one past the highest number ever handed out, and used counts 1000, 1001 and
        // 1002. Nothing is given back, because both returned numbers were taken again.
        QCOMPARE(state->next, SerialNumber(1004));
        QCOMPARE(state->used, 3);
        QVERIFY(state->givenBack.empty());
        QCOMPARE(state->reserved.size(), std::size_t(1));
        QCOMPARE(state->reserved[0].number, SerialNumber(1003));
        QCOMPARE(state->reserved[0].station, QStringLiteral("bench-a"));
        // The reservation records the process that took it, here the test itself, since the series
        // ran in-process.
        QCOMPARE(state->reserved[0].pid, QCoreApplication::applicationPid());

        // Another run does not hand it out by itself.
        auto again = SerialSeries::open(uri, seriesRequest("board", std::nullopt));
        QVERIFY(again.ok());
        // Opening without a start is allowed because the series exists. The reserved 1003 is
        // skipped, so the new number 1004 comes out.
        QCOMPARE((*again)->take(0xFFFF, {}).number, SerialNumber(1004));
        QVERIFY((*again)->giveBack(1004).ok());
        // Released on a person's word, it is the next one out; once only.
        // Its station's connection is gone once the server has ended its session.
        QTRY_VERIFY_WITH_TIMEOUT(
            !SerialSeries::state(uri, "board")->reserved.at(0).connected, 30000);
        QVERIFY(SerialSeries::release(uri, "board", 1003, true).ok());
        // A second release of the same number is refused, because 1003 is no longer reserved after
        // the first release.
        const auto twice = SerialSeries::release(uri, "board", 1003, true);
        QVERIFY(!twice.ok() && twice.error().message.contains("is not reserved"));
        // 1003 and 1004 are both given back now, so they come out smallest first.
        QCOMPARE((*again)->take(0xFFFF, {}).number, SerialNumber(1003));
        QCOMPARE((*again)->take(0xFFFF, {}).number, SerialNumber(1004));
    }

    // Two stations want the smallest number given back: while one holds it in an open
    // transaction, the other is handed the next one at once. Were it to wait, it would wait for
    // the holder, who lets go only after it, and fail at the statement's time limit.
    void contendingStationsEachGetANumber()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        // Computed before freshDatabase increments the counter, so this is exactly the database
        // name freshDatabase is about to create; the holder connection needs the bare name.
        const QString name = QStringLiteral("t%1").arg(m_databases + 1);
        const ConnectionUri uri = uriOf(freshDatabase());
        auto series = SerialSeries::open(uri, seriesRequest("tray", 1000));
        QVERIFY2(series.ok(), qPrintable(series ? QString() : series.error().message));
        SerialSeries& s = **series;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(s.take(0xFFFF, {}).number, SerialNumber(1000 + i));
        QVERIFY(s.giveBack(1000).ok());
        // After this, 1000 and 1001 are given back, and 1002 stays reserved.
        QVERIFY(s.giveBack(1001).ok());

        // The other station, in the middle of taking 1000.
        {
            // A second connection of the test's own, apart from the series, stands in for another
            // station; the block scope ensures it is destroyed before removeDatabase below.
            QSqlDatabase holder
                = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("holder"));
            holder.setHostName(m_server.socketFolder());
            holder.setUserName(QString::fromLatin1(PgServer::kUser));
            holder.setDatabaseName(name);
            QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
            QVERIFY(holder.transaction());
            QSqlQuery lock(holder);
            // FOR UPDATE holds a row lock on 1000 until the transaction ends, as a station would
            // while it is taking that number.
            QVERIFY2(lock.exec(QStringLiteral("SELECT number FROM at89_serial_number WHERE series "
                                              "= 'tray' AND number = 1000 FOR UPDATE")),
                qPrintable(lock.lastError().text()));
            QVERIFY(lock.next());

            // take runs while the lock is held; the test expects 1001 at once, rather than a wait
            // on the locked row.
            const SerialTaken taken = s.take(0xFFFF, {});
            QVERIFY2(taken.number == SerialNumber(1001),
                qPrintable(QStringLiteral("handed %1").arg(qlonglong(taken.number))));
            // Rolling back drops the lock; finishing the query and closing the connection before
            // the block ends lets removeDatabase run with no connection still in use.
            QVERIFY(holder.rollback());
            lock.finish();
            holder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        // Let go, it is the next one out.
        QCOMPARE(s.take(0xFFFF, {}).number, SerialNumber(1000));
    }

    // One rule for every keeper of numbers: given back first, smallest first, then the next new
    // one, and none above what the bytes hold. The same source state (numbers handed out, some
    // given back) in a file and in a series; then the numbers a run of `ports` chips takes from
    // each, and those the job's check foresees from each.
    void serialRuleIsOneRule_data()
    {
        // Each row describes one starting state that is built identically in a serial-number file
        // and in a series, then the numbers a run of ports chips should take.
        QTest::addColumn<qlonglong>("start");
        QTest::addColumn<int>("handedOut"); // before the run, from start on
        QTest::addColumn<QList<qlonglong>>("givenBack"); // of those, in this order
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("ports");
        QTest::addColumn<QList<qlonglong>>("expected"); // taken before a refusal, if any
        QTest::addColumn<bool>("refused"); // a number above the largest the bytes hold
        using L = QList<qlonglong>;
        QTest::newRow("fresh series")
            << 1000LL << 0 << L {} << 2 << 3 << L { 1000, 1001, 1002 } << false;
        // Five numbers 1000 to 1004 are handed out, then 1003 and 1001 are given back. Three chips
        // take 1001, 1003 and then the new 1005.
        QTest::newRow("given back, smallest first")
            << 1000LL << 5 << L { 1003, 1001 } << 2 << 3 << L { 1001, 1003, 1005 } << false;
        QTest::newRow("the newest given back")
            << 1000LL << 3 << L { 1002 } << 2 << 2 << L { 1002, 1003 } << false;
        // Numbers 0 and 1 are handed out and 0 is given back, so three chips take 0, then the new
        // numbers 2 and 3.
        QTest::newRow("more ports than given back")
            << 0LL << 2 << L { 0 } << 2 << 3 << L { 0, 2, 3 } << false;
        QTest::newRow("up to the largest the byte holds")
            << 254LL << 0 << L {} << 1 << 2 << L { 254, 255 } << false;
        // One byte holds at most 255, so the third chip would need 256 and the run is refused
        // after 254 and 255.
        QTest::newRow("one past the largest")
            << 254LL << 0 << L {} << 1 << 3 << L { 254, 255 } << true;
        // 254 and 255 are handed out and 255 is given back. The first chip gets 255 again, and the
        // second would need 256.
        QTest::newRow("given back at the largest")
            << 254LL << 2 << L { 255 } << 1 << 2 << L { 255 } << true;
    }
    void serialRuleIsOneRule()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QFETCH(qlonglong, start);
        QFETCH(int, handedOut);
        QFETCH(QList<qlonglong>, givenBack);
        QFETCH(int, bytes);
        QFETCH(int, ports);
        QFETCH(QList<qlonglong>, expected);
        QFETCH(bool, refused);
        // Largest value the given number of bytes holds: 1 byte gives 255, 2 bytes give 65535.
        const SerialNumber largest = (SerialNumber(1) << (8 * bytes)) - 1;
        const QString uri = freshDatabase();
        // The folder number is the database count just raised by freshDatabase, so each row gets a
        // folder of its own.
        const QString folder = m_home.filePath(QStringLiteral("rule%1").arg(m_databases));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/serials.txt";
        {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            // The file holds only the start number, followed by a newline.
            text.write(QByteArray::number(start) + '\n');
        }
        at89::production::SerialNumberFile fileSource(at89::common::NativePath::fromText(file));
        auto series
            = SerialSeries::open(uriOf(uri), seriesRequest("rule", SerialNumber(start), bytes));
        QVERIFY2(series.ok(), qPrintable(series ? QString() : series.error().message));
        // The file source and the series are brought into the same state through the same calls,
        // so any difference afterwards lies in how each one picks numbers.
        std::vector<at89::production::SerialSource*> sources { &fileSource, series->get() };
        for (at89::production::SerialSource* source : sources) {
            for (int i = 0; i < handedOut; ++i)
                QVERIFY(source->take(largest, {}).ok());
            for (const qlonglong number : givenBack)
                QVERIFY(source->giveBack(SerialNumber(number)).ok());
        }

        // What the job's check foresees, from the file and from the series, before any is taken.
        QJsonArray portNames;
        // Port names are sim, sim:2, sim:3 and so on, one per chip in the row.
        for (int i = 1; i <= ports; ++i)
            portNames << (i == 1 ? QStringLiteral("sim") : QStringLiteral("sim:%1").arg(i));
        const QString imageFile = image();
        QFile imageRead(imageFile);
        QVERIFY(imageRead.open(QIODevice::ReadOnly));
        // The job file carries the image's SHA-256 digest, which is computed here from the image
        // itself.
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(imageRead.readAll(), QCryptographicHash::Sha256).toHex());
        QStringList foreseen;
        // Two job files are checked, first one using the serial-number file and then one using the
        // series; the check output is collected in that order.
        for (const bool fromSeries : { false, true }) {
            QJsonObject serial { { "address", "3F0" }, { "bytes", bytes } };
            if (fromSeries) {
                serial.insert("database", uri);
                serial.insert("series", "rule");
            } else
                serial.insert("file", file);
            const QJsonObject job { { "format", "at89c2051-job" }, { "version", 1 },
                { "chip", "AT89C1051" }, { "image", imageFile }, { "image_sha256", digest },
                { "steps", QJsonArray { "program" } }, { "ports", portNames },
                { "serial", serial } };
            const QString jobFile = folder + (fromSeries ? "/series.at89job" : "/file.at89job");
            QFile out(jobFile);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QJsonDocument(job).toJson());
            out.close();
            const ToolResult check = run({ "--job", jobFile, "check" });
            const QRegularExpressionMatch line
                = QRegularExpression("Serial: ([0-9, ]+) from").match(check.out);
            // A successful check contributes its list of numbers. Any other result contributes
            // "refused (code)", and refused rows expect code 2.
            foreseen << (check.code == 0 && line.hasMatch()
                    ? line.captured(1)
                    : QStringLiteral("refused (%1)").arg(check.code));
        }
        QStringList expectedText;
        for (const qlonglong number : expected)
            expectedText << QString::number(number);
        // Both sources must foresee the same result, and it must equal the numbers the row expects
        // to be taken.
        const QString foreseenRight
            = refused ? QStringLiteral("refused (2)") : expectedText.join(", ");
        QCOMPARE(foreseen, (QStringList { foreseenRight, foreseenRight }));

        // What a run takes from each, until a number does not fit.
        for (at89::production::SerialSource* source : sources) {
            QList<qlonglong> taken;
            bool stopped = false;
            for (int i = 0; i < ports && !stopped; ++i) {
                // Each source is tried in turn with one take per port; a take that does not fit
                // must say TooLarge, and no later ports are tried after that.
                const SerialTaken number = source->take(largest, {});
                if (number.ok())
                    taken << qlonglong(number.number);
                else {
                    QCOMPARE(number.outcome, SerialTaken::TooLarge);
                    stopped = true;
                }
            }
            QCOMPARE(taken, expected);
            QCOMPARE(stopped, refused);
        }
    }

    // A number above what the bytes hold is not handed out and not used up.
    void seriesStopsAtTheLargest()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const ConnectionUri uri = uriOf(freshDatabase());
        // A one-byte series starting at 254 leaves room for exactly two numbers.
        auto series = SerialSeries::open(uri, seriesRequest("one-byte", 254, 1));
        QVERIFY(series.ok());
        QCOMPARE((*series)->take(255, {}).number, SerialNumber(254));
        QCOMPARE((*series)->take(255, {}).number, SerialNumber(255));
        const SerialTaken past = (*series)->take(255, {});
        QCOMPARE(past.outcome, SerialTaken::TooLarge);
        QVERIFY(past.error.contains("larger than 255"));
        // next is 256, one past 255, so the refused take did not count as a handed-out number.
        QCOMPARE(SerialSeries::state(uri, "one-byte")->next, SerialNumber(256));
    }

    void seriesRefusals_data()
    {
        // Every row first makes the series "made" with start 500 and 2 bytes, then opens the
        // series named here with the row's start and width.
        QTest::addColumn<QString>("series");
        QTest::addColumn<qint64>("start"); // -1: none
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("error"); // empty: opens
        QTest::newRow("same start again") << "made" << qint64(500) << 2 << "";
        // An existing series may be opened without a start, and it keeps the one it began with.
        QTest::newRow("no start for a series that exists") << "made" << qint64(-1) << 2 << "";
        QTest::newRow("another start") << "made" << qint64(501) << 2 << "began at 500, not at 501";
        QTest::newRow("other bytes") << "made" << qint64(500) << 3 << "numbers of 2 bytes, not 3";
        QTest::newRow("unknown without start")
            << "unknown" << qint64(-1) << 2 << "has no serial-number series \"unknown\"";
    }
    void seriesRefusals()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QFETCH(QString, series);
        QFETCH(qint64, start);
        QFETCH(int, bytes);
        QFETCH(QString, error);
        const ConnectionUri uri = uriOf(freshDatabase());
        QVERIFY(SerialSeries::open(uri, seriesRequest("made", 500)).ok());
        const auto opened = SerialSeries::open(uri,
            seriesRequest(
                series, start < 0 ? std::nullopt : std::optional(SerialNumber(start)), bytes));
        if (error.isEmpty()) {
            QVERIFY(opened.ok());
            return;
        }
        QVERIFY(!opened.ok());
        // Refusals must be reported as something other than Unreachable, so they are not mistaken
        // for a server that cannot be reached.
        QVERIFY(opened.error().kind != DatabaseError::Unreachable);
        QVERIFY2(opened.error().message.contains(error), qPrintable(opened.error().message));
    }

    // Stations that come at once make the tables once; a schema newer than the program is
    // refused; a server that is not there is told apart from a refusal.
    void schema()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const ConnectionUri uri = uriOf(url);
        const QString database = url.section('/', 3).section('?', 0, 0);
        // A look makes nothing.
        const auto look = SerialSeries::state(uri, "s");
        QVERIFY(!look.ok());
        QCOMPARE(look.error().kind, DatabaseError::Missing);
        QVERIFY2(look.error().message.contains("holds no tables of this program yet"),
            qPrintable(look.error().message));
        QCOMPARE(m_server.sql("SELECT to_regclass('at89_schema') IS NULL", database),
            QStringLiteral("t"));

        // Each thread writes only its own slot, so the vector needs no lock; every slot starts as
        // a success holding an empty string.
        std::vector<DbResult<QString>> results(4, DbResult<QString>(QString()));
        std::vector<std::thread> stations;
        for (std::size_t i = 0; i < results.size(); ++i)
            stations.emplace_back([&, i] {
                // Each thread has its own Connection, so the four ensureSchema calls reach the
                // server at the same time, as separate stations would.
                Connection connection(uri);
                results[i] = ensureSchema(connection);
            });
        for (std::thread& station : stations)
            station.join();
        for (const auto& result : results)
            QVERIFY2(result.ok(), qPrintable(result ? QString() : result.error().message));
        // However the four calls interleaved, the schema table holds one row.
        QCOMPARE(m_server.sql("SELECT count(*) FROM at89_schema", database), QStringLiteral("1"));
        // Every station read the one id the first one made.
        for (const auto& result : results)
            QCOMPARE(*result, m_server.sql("SELECT database_id FROM at89_schema", database));

        QCOMPARE(m_server.sql("SELECT count(DISTINCT database_id) FROM at89_schema", database),
            QStringLiteral("1"));

        // Tables of the first version get their database id, once.
        m_server.sql("ALTER TABLE at89_schema DROP COLUMN database_id; UPDATE at89_schema SET "
                     "version = 1",
            database);
        // Reading the state of old tables reports Missing; the next line shows the version still
        // at 1 after that read.
        QVERIFY(SerialSeries::state(uri, "s").error().kind == DatabaseError::Missing);
        QCOMPARE(
            m_server.sql("SELECT max(version) FROM at89_schema", database), QStringLiteral("1"));
        // Opening a series brings the tables up to version 2 and gives them a database id.
        QVERIFY(SerialSeries::open(uri, seriesRequest("s", 1)).ok());
        QCOMPARE(m_server.sql("SELECT version || ' ' || (database_id IS NOT NULL) FROM at89_schema",
                     database),
            QStringLiteral("2 true"));

        // A version above the program's own (2) must be refused, as Refused rather than Missing.
        m_server.sql("UPDATE at89_schema SET version = 3", database);
        const auto newer = SerialSeries::open(uri, seriesRequest("s", 1));
        QVERIFY(!newer.ok());
        QCOMPARE(newer.error().kind, DatabaseError::Refused);
        QVERIFY2(newer.error().message.contains("version 3, newer than this program knows (2)"),
            qPrintable(newer.error().message));

        // The socket folder named in the URL has no server, so the error must be Unreachable and
        // must name the database and the folder.
        const auto away = SerialSeries::open(
            uriOf(QStringLiteral("postgresql://x@/y?host=") + m_home.filePath("nothing")),
            seriesRequest("s", 1));
        QVERIFY(!away.ok());
        QCOMPARE(away.error().kind, DatabaseError::Unreachable);
        QVERIFY2(away.error().message.contains("database \"y\" on " + m_home.filePath("nothing")),
            qPrintable(away.error().message));
    }

    // Lines the database cannot take wait in the spool, and arrive once when it is back: after
    // the next line, or when the next log opens.
    void logSpoolsWhileTheServerIsAway()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString database = url.section('/', 3).section('?', 0, 0);
        const ConnectionUri uri = uriOf(url);
        // The spool file lives under the test's home; both logs opened below use the same path.
        const QString spool = m_home.filePath("spool/log-spool.jsonl");
        // Returns the total count and the count of distinct ids, so a line stored twice would show
        // as two different numbers.
        auto count = [&] {
            return m_server.sql(
                "SELECT count(*) || ' ' || count(DISTINCT id) FROM at89_log", database);
        };
        QString notice;
        {
            auto log = DatabaseLog::open(uri, "bench-a", spool, &notice);
            QVERIFY(log.ok());
            QVERIFY(notice.isEmpty());
            // The first line goes straight into the database: one row, and nothing to report.
            QVERIFY((*log)->write(record("sim", 7), &notice).ok());
            QCOMPARE(count(), QStringLiteral("1 1"));

            m_server.stop();
            // With the server stopped, each write still succeeds; the notice says that the line
            // went to the spool file.
            for (const char* port : { "sim:2", "sim:3" }) {
                notice.clear();
                QVERIFY((*log)->write(record(port), &notice).ok());
                QVERIFY2(notice.contains("went to the spool file"), qPrintable(notice));
            }
            QCOMPARE(QFile(spool).size() > 0, true);
            QVERIFY(m_server.startAgain().isEmpty());
            notice.clear();
            // The next write after the restart sends the two spooled lines as well, giving 4 rows,
            // and empties the spool.
            QVERIFY((*log)->write(record("sim:4"), &notice).ok());
            QVERIFY2(notice.isEmpty(), qPrintable(notice));
            QCOMPARE(count(), QStringLiteral("4 4"));
            QCOMPARE(QFile(spool).size(), 0);

            // Away once more; this time the next log sends it.
            m_server.stop();
            // This line stays in the spool, because the log is destroyed at the end of the block
            // before the server is back.
            QVERIFY((*log)->write(record("sim:5"), &notice).ok());
        }
        QVERIFY(m_server.startAgain().isEmpty());
        // A line sent twice (the spool copied back by hand) is stored once.
        QFile copy(spool);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The whole spool, which holds only the sim:5 line, is read and appended again, so the
        // file holds that line twice.
        const QByteArray line = copy.readAll();
        copy.close();
        QVERIFY(copy.open(QIODevice::Append));
        copy.write(line);
        copy.close();
        notice.clear();
        // Opening a new log sends what is spooled; the count of 5 with 5 distinct ids shows the
        // duplicate line was stored once.
        QVERIFY(DatabaseLog::open(uri, "bench-a", spool, &notice).ok());
        QVERIFY(notice.isEmpty());
        QCOMPARE(count(), QStringLiteral("5 5"));
        QCOMPARE(QFile(spool).size(), 0);
        // Sorted by port, "sim" comes first: the line written with serial 7 and duration 1234 by
        // record().
        QCOMPARE(
            m_server.sql("SELECT port || ',' || station || ',' || coalesce(serial_number::text, "
                         "'-') || ',' || duration_ms FROM at89_log ORDER BY port LIMIT 1",
                database),
            QStringLiteral("sim,bench-a,7,1234"));
    }

    // The tool's options: what stops a run before any chip is touched, and with which status.
    void toolRefusals_data()
    {
        QTest::addColumn<QStringList>("extra");
        // When false, the URL names a socket folder with no server in it.
        QTest::addColumn<bool>("reachable"); // else the URL leads to no server
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown series without a start")
            << QStringList {} << true << 2 << "has no serial-number series \"S\"";
        QTest::newRow("another start")
            << QStringList { "--serial-start", "7" } << true << 2 << "began at 100, not at 7";
        QTest::newRow("server away")
            << QStringList { "--serial-start", "100" } << false << 3 << "cannot be reached";
        // A serial-number file together with a database series is refused with status 2.
        QTest::newRow("serial file too") << QStringList { "--serial-file", "x.txt" } << true << 2
                                         << "--serial-file and --serial-db";
        QTest::newRow("start without series") << QStringList { "--serial-start", "1" } << true << 2
                                              << "--serial-start is the first number";
    }
    void toolRefusals()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        QFETCH(QStringList, extra);
        QFETCH(bool, reachable);
        QFETCH(int, status);
        QFETCH(QString, error);
        // Unreachable rows use a socket folder with nothing in it, so no database is made for
        // them.
        const QString url = reachable
            ? freshDatabase()
            : QStringLiteral("postgresql://x@/y?host=") + m_home.filePath("nothing");
        // On a reachable server, a successful run first creates the series "made" with start 100,
        // which the "another start" row then contradicts.
        if (reachable)
            QCOMPARE(run(seriesArgs(url, "made") << "--serial-start"
                                                 << "100")
                         .code,
                0);
        // Only the "another start" row uses the existing series; the others ask for "S", which
        // does not exist.
        QStringList args = seriesArgs(url,
            QTest::currentDataTag() == QByteArray("another start") ? QStringLiteral("made")
                                                                   : QStringLiteral("S"));
        // This row drops the database options altogether and uses a serial-number file with
        // --serial-start.
        if (QTest::currentDataTag() == QByteArray("start without series"))
            args = QStringList { "auto", image(), "--port", "sim", "--chip", "AT89C1051",
                "--serial-file", "x.txt", "--serial-address", "3F0" };
        const ToolResult r = run(args + extra);
        QCOMPARE(r.code, status);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // Standard output stays empty, which the test takes to mean the run stopped before any
        // chip was touched.
        QVERIFY2(r.out.isEmpty(), "no chip was touched");
    }

    // A password in the URL is refused and never shown; so are two places for one thing, and
    // arguments series cannot use.
    void toolRefusesArguments_data()
    {
        // These rows need no server: each is refused while the arguments are read, with status 2.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::newRow("log") << QStringList { "identify", "--port", "sim", "--log-db",
            "postgresql://ann:Pa55word@db/p" }
                             << "holds a password";
        QTest::newRow("series list")
            << QStringList { "series", "list", "postgresql://db/p?password=Pa55word", "S" }
            << "holds a password";
        QTest::newRow("log and log-db") << QStringList { "identify", "--port", "sim", "--log",
            "x.csv", "--log-db", "postgresql://db/p" }
                                        << "--log and --log-db";
        QTest::newRow("series usage") << QStringList { "series", "list", "postgresql://db/p" }
                                      << "Usage: at89c2051-cli series list URL NAME";
        // "1e3" is not accepted as a number, and 1000000000000000000 is not accepted either.
        QTest::newRow("release of no number") << QStringList { "series", "release",
            "postgresql://db/p", "S", "1e3" } << "Unknown number \"1e3\"";
        QTest::newRow("release past the largest number")
            << QStringList { "series", "release", "postgresql://db/p", "S", "1000000000000000000" }
            << "Unknown number \"1000000000000000000\"";
    }
    void toolRefusesArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        const ToolResult r = run(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(error), qPrintable(r.err));
        // The password from the rows that carry one must not appear in any message.
        QVERIFY(!r.err.contains("Pa55word"));
    }

    // Without Qt's PostgreSQL driver (the tool copied beside a qt.conf that sends it to a
    // plugin folder with none) the database options stop and name the package; the rest works.
    void toolWithoutTheDriver_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        // Each database option stops with status 2; the last row uses no database and must succeed
        // silently.
        QTest::newRow("log-db") << QStringList { "identify", "--port", "sim", "--log-db",
            "postgresql://x@/y" }
                                << 2;
        QTest::newRow("serial-db") << (seriesArgs("postgresql://x@/y", "S") << "--serial-start"
                                                                            << "1")
                                   << 2;
        QTest::newRow("series list")
            << QStringList { "series", "list", "postgresql://x@/y", "S" } << 2;
        QTest::newRow("no database") << QStringList { "identify", "--port", "sim" } << 0;
    }
    void toolWithoutTheDriver()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        // The copied tool and its qt.conf are made once and reused by every row.
        const QString folder = m_home.filePath("nodriver");
        const QString tool = folder + "/at89c2051-cli";
        if (!QFile::exists(tool)) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::copy(QStringLiteral(AT89_CLI_PATH), tool));
            QFile conf(folder + "/qt.conf");
            QVERIFY(conf.open(QIODevice::WriteOnly));
            // The plugin folder named in qt.conf does not exist, so Qt finds no SQL drivers next
            // to the copied tool.
            conf.write("[Paths]\nPlugins=" + folder.toUtf8() + "/no-plugins\n");
        }
        QProcessEnvironment env = environment(m_home.filePath("home"));
        // QT_PLUGIN_PATH would let Qt find the driver elsewhere, so it is removed from the
        // environment.
        env.remove("QT_PLUGIN_PATH");
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(tool, args);
        QVERIFY(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), status);
        // Status 2 must come with the message naming the package to install; status 0 must leave
        // standard error empty.
        if (status == 2)
            QVERIFY2(err.contains("install the package libqt6sql6-psql"), qPrintable(err));
        else
            QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // Tables made by hand and a role that may do no more than the README grants: the tool
    // takes numbers, gives them back and logs with it.
    void toolWithTheLeastRights()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString database = url.section('/', 3).section('?', 0, 0);
        // The tables come from schemaStatements, run as the server's own user, because the bench
        // role below may not create them. The test treats a null result as a failed statement.
        QVERIFY(!m_server.sql(schemaStatements().join(";\n"), database).isNull());
        // The bench role gets the rights listed here and no more; revoking CREATE on public keeps
        // the tool from making tables of its own.
        QVERIFY(!m_server
                     .sql(QStringLiteral("CREATE ROLE bench_%1 LOGIN;\n"
                                         "GRANT CONNECT ON DATABASE %1 TO bench_%1;\n"
                                         "GRANT USAGE ON SCHEMA public TO bench_%1;\n"
                                         "GRANT SELECT ON at89_schema TO bench_%1;\n"
                                         "GRANT SELECT, INSERT, UPDATE ON at89_series, "
                                         "at89_serial_number TO bench_%1;\n"
                                         "GRANT SELECT (id), INSERT ON at89_log TO bench_%1;\n"
                                         "REVOKE CREATE ON SCHEMA public FROM PUBLIC;")
                              .arg(database),
                         database)
                     .isNull());
        // Replaces the test user in the URL with the bench role, for example "bench_t7@" for
        // database t7.
        const QString bench = QString(url).replace(
            QLatin1String(PgServer::kUser) + '@', QStringLiteral("bench_%1@").arg(database));
        // Two ports starting at 5 take 5 and 6, and both are logged through the bench role.
        const ToolResult first = run(seriesArgs(bench, "R", 2) << "--serial-start"
                                                               << "5"
                                                               << "--log-db" << bench);
        QVERIFY2(first.code == 0, qPrintable(first.err));
        // Box 2 loses its line after 40 and fails. Its chip's number 8 is given back, and the run
        // exits with status 3.
        const ToolResult failing = run(seriesArgs(bench, "R", 2) << "--log-db" << bench,
            { { "AT89_SIMULATE_DROP_LINE_AFTER", "40" }, { "AT89_SIMULATE_FAULTY_BOX", "2" } });
        QCOMPARE(failing.code, 3);
        // A permission refused by the server would appear in standard error; none may, so giving
        // back and logging work with these rights.
        QVERIFY2(!failing.err.contains("refused"), qPrintable(failing.err));
        // Releasing 8 is refused with status 2, because 8 is given back rather than reserved.
        QCOMPARE(run({ "series", "release", bench, "R", "8" }).code, 2); // given back, not reserved
        QVERIFY(run({ "series", "list", bench, "R" }).out.contains("Given back:  8"));
        // All four chips were logged, including the failed one with the number 8 it held at the
        // time.
        QCOMPARE(m_server.sql("SELECT string_agg(serial_number::text, ' ' ORDER BY "
                              "serial_number) FROM at89_log",
                     database),
            QStringLiteral("5 6 7 8"));
    }

    // A log the tool cannot reach keeps its lines in the spool beside the settings, says so,
    // and leaves the chip's status as it was; the next run sends them, once.
    void toolSpoolsTheLog()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString database = url.section('/', 3).section('?', 0, 0);
        const QString home = m_home.filePath("spooling");
        // The spool sits under the XDG_CONFIG_HOME set by environment(home), which this test alone
        // uses.
        const QString spool = home + "/config/Zeq/AT89C2051Programmer-log-spool.jsonl";
        m_server.stop();
        // Two ports are named while the server is stopped; the run still exits 0, and standard
        // error says the log cannot be reached and names the spool.
        const ToolResult away = runTool(environment(home),
            { "identify", "--port", "sim", "--port", "sim", "--log-db", url, "--station", "b7" });
        QVERIFY(m_server.startAgain().isEmpty());
        QCOMPARE(away.code, 0);
        QVERIFY2(away.err.contains("cannot be reached") && away.err.contains(spool),
            qPrintable(away.err));
        QCOMPARE(QFile(spool).size() > 0, true);

        // The second run with the server back sends the two spooled lines along with its own, and
        // reports nothing.
        const ToolResult back = runTool(
            environment(home), { "identify", "--port", "sim", "--log-db", url, "--station", "b7" });
        QCOMPARE(back.code, 0);
        QVERIFY2(back.err.isEmpty(), qPrintable(back.err));
        QCOMPARE(QFile(spool).size(), 0);
        // Ordered by port and time: the two "sim" rows from the two runs, then the first run's
        // sim:2.
        QCOMPARE(
            m_server.sql("SELECT string_agg(port || ' ' || station || ' ' || command || ' ' || "
                         "result, ',' ORDER BY port, time_utc) FROM at89_log",
                database),
            QStringLiteral("sim b7 identify Programmer present,sim b7 identify Programmer "
                           "present,sim:2 b7 identify Programmer present"));
    }

    // A job takes its numbers from a series and logs to the database; check says which numbers
    // a run would take, and the run takes them.
    void jobWithTheDatabase()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString database = url.section('/', 3).section('?', 0, 0);
        const QString image = this->image();
        QFile imageFile(image);
        QVERIFY(imageFile.open(QIODevice::ReadOnly));
        const QByteArray sha256
            = QCryptographicHash::hash(imageFile.readAll(), QCryptographicHash::Sha256).toHex();
        // The job names two ports, a series J starting at 40, and the same database for the log.
        const QJsonObject job { { "format", "at89c2051-job" }, { "version", 1 },
            { "chip", "AT89C1051" }, { "image", image }, { "image_sha256", QString(sha256) },
            { "steps", QJsonArray { "erase", "program", "verify" } },
            { "ports", QJsonArray { "sim", "sim:2" } },
            { "serial",
                QJsonObject { { "database", url }, { "series", "J" }, { "start", 40 },
                    { "address", "3F0" } } },
            { "log", url } };
        const QString jobFile = m_home.filePath("db.at89job");
        QFile file(jobFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(job).toJson());
        file.close();

        // check foresees 40 and 41 and names the series, the database and the socket folder it is
        // on.
        const ToolResult check = run({ "--job", jobFile, "check" });
        QCOMPARE(check.code, 0);
        QVERIFY2(check.out.contains(QStringLiteral("Serial: 40, 41 from the series \"J\" in the "
                                                   "database \"%1\" on %2")
                                        .arg(database, m_server.socketFolder())),
            qPrintable(check.out));
        QVERIFY2(
            check.out.contains("Log:    the database \"" + database + "\""), qPrintable(check.out));
        const ToolResult first = run({ "--job", jobFile, "run", "--station", "j1" });
        QVERIFY2(first.code == 0, qPrintable(first.err));
        // check does not use numbers up: it said 40 and 41 before the run, and after the run took
        // them it says 42 and 43.
        QCOMPARE(run({ "--job", jobFile, "check" }).out.contains("Serial: 42, 43 from"), true);
        // The run logged one row per chip with command "job" and the station given on its command
        // line.
        QCOMPARE(
            m_server.sql("SELECT string_agg(serial_number || ' ' || station || ' ' || command, "
                         "',' ORDER BY serial_number) FROM at89_log",
                database),
            QStringLiteral("40 j1 job,41 j1 job"));
    }

    // Four stations with four ports each take numbers from one series at once, 500 chips in
    // all, some failing through the simulated programmer's faults, and two more killed with
    // SIGKILL while their chips are programmed: every chip that succeeded has a number of its
    // own, numbers given back are handed out again, and the killed ones' numbers stay reserved.
    void fourStationsShareOneSeries()
    {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        const QString url = freshDatabase();
        const QString database = url.section('/', 3).section('?', 0, 0);
        // A first run of one chip creates series S from 1 and uses one number; the counting below
        // starts from that chip.
        QCOMPARE(run(seriesArgs(url, "S") << "--serial-start"
                                          << "1"
                                          << "--log-db" << url)
                     .code,
            0);

        // Two stations killed while their chips are programmed, in real time.
        QList<qint64> killed;
        for (int k = 0; k < 2; ++k) {
            QProcess victim;
            // Virtual time is turned off so programming takes real time, leaving a window in which
            // to kill the process.
            victim.setProcessEnvironment(
                environment(m_home.filePath(QStringLiteral("killed%1").arg(k)), {}, false));
            victim.start(QStringLiteral(AT89_CLI_PATH),
                seriesArgs(url, "S", 2) << "--log-db" << url << "--station"
                                        << "killed");
            QVERIFY(victim.waitForStarted());
            const QString reserved
                = QStringLiteral("SELECT count(*) FROM at89_serial_number WHERE pid = %1 AND "
                                 "state = 'reserved'")
                      .arg(victim.processId());
            // Waits up to 20 seconds until both of the victim's ports hold a reserved number, so
            // the kill comes after the reservation and before the numbers are used.
            QTRY_COMPARE_WITH_TIMEOUT(m_server.sql(reserved, database), QStringLiteral("2"), 20000);
            killed << victim.processId();
            ::kill(pid_t(victim.processId()), SIGKILL);
            QVERIFY(victim.waitForFinished());
        }

        constexpr int kStations = 4;
        constexpr int kPorts = 4;
        constexpr int kChips = 500;
        // started counts the chips already given a run. Runs of 4 take it from 1 to 497, and the
        // last run gets min(4, 500 − 497) = 3 ports, so exactly 500 chips are started.
        int started = 1; // the first run's chip
        int failures = 0;
        std::vector<std::unique_ptr<QProcess>> stations(kStations);
        std::vector<int> runs(kStations, 0);
        auto startRun = [&](int station) {
            const int ports = std::min(kPorts, kChips - started);
            started += ports;
            auto& process = stations[std::size_t(station)];
            process = std::make_unique<QProcess>();
            QMap<QString, QString> switches;
            // Every third run one box loses its line while it programs: that chip fails.
            if (++runs[std::size_t(station)] % 3 == 0) {
                switches["AT89_SIMULATE_DROP_LINE_AFTER"] = "40";
                switches["AT89_SIMULATE_FAULTY_BOX"] = QString::number(1 + station % ports);
                ++failures;
            }
            process->setProcessEnvironment(
                environment(m_home.filePath(QStringLiteral("station%1").arg(station)), switches));
            process->start(QStringLiteral(AT89_CLI_PATH),
                seriesArgs(url, "S", ports) << "--log-db" << url << "--station"
                                            << QStringLiteral("station%1").arg(station));
        };
        for (int i = 0; i < kStations; ++i)
            startRun(i);
        // Polls each running station for 10 ms in turn. A finished one must have exited normally
        // with 0, or with 3 for a faulty run, and is replaced by a new run while chips remain.
        for (bool busy = true; busy;) {
            busy = false;
            for (int i = 0; i < kStations; ++i) {
                auto& process = stations[std::size_t(i)];
                if (!process)
                    continue;
                busy = true;
                if (!process->waitForFinished(10))
                    continue;
                QVERIFY2(process->exitStatus() == QProcess::NormalExit
                        && (process->exitCode() == 0 || process->exitCode() == 3),
                    process->readAllStandardError().constData());
                process.reset();
                if (started < kChips)
                    startRun(i);
            }
        }
        // About 125 runs spread over four stations give dozens of faulty runs, so more than 10
        // proves the faults actually happened.
        QVERIFY(failures > 10);

        // Every chip's log row, once; the chips that succeeded each with a number of their own.
        QCOMPARE(m_server.sql("SELECT count(*) FROM at89_log", database), QString::number(kChips));
        QCOMPARE(m_server.sql("SELECT count(*) - count(DISTINCT serial_number) FROM at89_log WHERE "
                              "exit_status = 0",
                     database),
            QStringLiteral("0"));
        const QString failed
            = m_server.sql("SELECT count(*) FROM at89_log WHERE exit_status <> 0", database);
        // One failed chip per faulty run, so the failed rows equal failures.
        QCOMPARE(failed.toInt(), failures);
        // Each chip that succeeded used one number. The killed runs' numbers stay reserved, so
        // they are not in this count.
        QCOMPARE(
            m_server.sql("SELECT count(*) FROM at89_serial_number WHERE state = 'used'", database),
            QString::number(kChips - failures));
        // The numbers failing chips gave back went to later chips.
        QVERIFY(m_server
                    .sql("SELECT count(*) FROM at89_log f JOIN at89_log s ON s.serial_number = "
                         "f.serial_number AND s.exit_status = 0 AND s.time_utc > f.time_utc "
                         "WHERE f.exit_status <> 0",
                        database)
                    .toInt()
            > 0);
        // Only the killed stations' numbers are out, listed as reserved with their process.
        const ToolResult list = run({ "series", "list", url, "S" });
        QCOMPARE(list.code, 0);
        const QStringList reserved = list.out.split('\n').filter("Reserved:");
        // Two killed runs with two ports each leave four reserved lines, two for each killed
        // process.
        QCOMPARE(reserved.size(), 4);
        for (const qint64 pid : killed)
            QCOMPARE(reserved.filter(QStringLiteral("by killed, process %1,").arg(pid)).size(), 2);
        // Given back on a person's word.
        const QString number = reserved.first().section(' ', 1, 1, QString::SectionSkipEmpty);
        // The killed process is gone, so the release goes through with --force and the number then
        // shows as given back.
        const ToolResult release = run({ "series", "release", url, "S", number, "--force" });
        QVERIFY2(release.code == 0, qPrintable(release.err));
        QVERIFY(run({ "series", "list", url, "S" }).out.contains("Given back:  " + number));
    }

    // Stops the server that initTestCase started; if the server tests were skipped, none was
    // started.
    void cleanupTestCase() { m_server.stop(); }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, which the test needs for its
// application pid and QProcess.
QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
