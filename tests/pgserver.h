#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

// A throwaway PostgreSQL cluster for one test program: made with initdb in a temporary folder,
// reached only through a Unix socket there (no TCP), trust for everyone on it, and removed
// afterwards, also when the test process dies. PostgreSQL refuses to run as root, so as root (CI,
// containers) the server runs as nobody, with the folder given to it.
class PgServer {
public:
    // The cluster's superuser, named at initdb.
    static constexpr const char* kUser = "at89test";

    // durable: the server's own default, fsync on (a benchmark's figure); the tests run without.
    explicit PgServer(bool durable = false)
        : m_bin(findBinFolder())
        , m_durable(durable)
    {
    }
    ~PgServer() { stop(); }
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Empty when the server's programs are there; else why the tests are skipped.
    QString missing() const
    {
        return m_bin.isEmpty()
            ? QStringLiteral("the PostgreSQL server is not installed (no initdb and pg_ctl under "
                             "/usr/lib/postgresql/*/bin); scripts/setup.sh installs it")
            : QString();
    }

    // Makes the cluster and starts it; empty on success, else what went wrong.
    QString start()
    {
        if (!missing().isEmpty())
            return missing();
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        if (::geteuid() == 0) {
            QProcess chown;
            chown.start("chown", { "nobody", m_dir.path() });
            chown.waitForFinished();
        }
        QString out;
        if (!runAsServer("initdb",
                { "-D", dataFolder(), "-U", kUser, "-A", "trust", "--no-sync", "-E", "UTF8" }, out))
            return QStringLiteral("initdb failed: ") + out;
        return startAgain();
    }
    // Starts the cluster made by start() again after stop(); empty on success. The server runs
    // as a child that gets SIGQUIT (immediate shutdown) when this process dies, so that a test
    // that crashes leaves no server behind.
    QString startAgain()
    {
        const QStringList server { QStringLiteral("setpriv"), QStringLiteral("--pdeathsig"),
            QStringLiteral("QUIT"), m_bin + QStringLiteral("/postgres"), QStringLiteral("-D"),
            dataFolder(), QStringLiteral("-c"), QStringLiteral("listen_addresses="),
            QStringLiteral("-c"), QStringLiteral("unix_socket_directories=") + m_dir.path(),
            QStringLiteral("-c"),
            m_durable ? QStringLiteral("fsync=on") : QStringLiteral("fsync=off"),
            QStringLiteral("-c"), QStringLiteral("max_connections=60") };
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(m_dir.filePath("server.log"), QIODevice::Append);
        m_process->setWorkingDirectory(m_dir.path());
        if (::geteuid() == 0)
            m_process->start(QStringLiteral("setpriv"),
                QStringList { QStringLiteral("--pdeathsig"), QStringLiteral("KILL"),
                    QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"),
                    QStringLiteral("--") }
                    + server);
        else
            m_process->start(server.first(), server.mid(1));
        if (!m_process->waitForStarted())
            return QStringLiteral("the server did not start: ") + m_process->errorString();
        m_running = true;
        // Ready once it answers on its socket.
        for (int i = 0; i < 300; ++i) {
            QString out;
            if (runAsServer("pg_isready", { "-q", "-h", m_dir.path(), "-U", kUser }, out))
                return {};
            if (m_process->waitForFinished(100))
                break;
        }
        stop();
        QFile log(m_dir.filePath("server.log"));
        log.open(QIODevice::ReadOnly);
        return QStringLiteral("the server did not become ready: ")
            + QString::fromLocal8Bit(log.readAll().right(2000));
    }
    void stop()
    {
        if (!m_running)
            return;
        QString out;
        runAsServer("pg_ctl", { "-D", dataFolder(), "-m", "fast", "-w", "stop" }, out);
        if (!m_process->waitForFinished(30000))
            m_process->kill();
        m_process->waitForFinished();
        m_running = false;
    }

    // The postmaster and every process it started (its backends): what a frozen server is.
    QList<pid_t> processIds() const
    {
        QFile pidFile(dataFolder() + QStringLiteral("/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return {};
        const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toInt());
        if (postmaster <= 0)
            return {};
        QList<pid_t> pids { postmaster };
        const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool number = false;
            const pid_t pid = pid_t(entry.toInt(&number));
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // pid (name) state ppid ...: the name may hold blanks, the last ) ends it.
            const QByteArray text = stat.readAll();
            const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (rest.size() > 1 && pid_t(rest[1].toInt()) == postmaster)
                pids << pid;
        }
        return pids;
    }

    // The whole server stopped with SIGSTOP while it lives, and let go with SIGCONT when it
    // goes; a watchdog lets it go after a time whatever becomes of the test, so that a test
    // that dies leaves no server frozen for ever.
    class Freeze {
    public:
        explicit Freeze(const PgServer& server, int seconds = 30)
            : m_pids(server.processIds())
        {
            QStringList pids;
            for (const pid_t pid : m_pids)
                pids << QString::number(pid);
            QProcess::startDetached(QStringLiteral("/bin/sh"),
                { QStringLiteral("-c"),
                    QStringLiteral("sleep %1; kill -CONT %2 2>/dev/null")
                        .arg(seconds)
                        .arg(pids.join(QLatin1Char(' '))) });
            for (const pid_t pid : m_pids)
                ::kill(pid, SIGSTOP);
        }
        ~Freeze() { thaw(); }
        Freeze(const Freeze&) = delete;
        Freeze& operator=(const Freeze&) = delete;
        void thaw()
        {
            for (const pid_t pid : m_pids)
                ::kill(pid, SIGCONT);
            m_pids.clear();
        }
        bool frozen() const { return !m_pids.isEmpty(); }

    private:
        QList<pid_t> m_pids;
    };

    // The socket's folder.
    QString socketFolder() const { return m_dir.path(); }
    // A URI for database (made by createDatabase, or "postgres").
    QString uri(const QString& database = QStringLiteral("postgres")) const
    {
        return QStringLiteral("postgresql://%1@/%2?host=%3").arg(kUser, database, m_dir.path());
    }
    // Runs SQL through psql; its output (unaligned, tuples only), or a null string on failure
    // (with psql's message as a warning).
    QString sql(const QString& statement, const QString& database = QStringLiteral("postgres"))
    {
        QString out;
        if (!runAsServer("psql",
                { "-h", m_dir.path(), "-U", kUser, "-d", database, "-X", "-q", "-A", "-t", "-v",
                    "ON_ERROR_STOP=1", "-c", statement },
                out)) {
            qWarning("psql: %s", qPrintable(out));
            return {};
        }
        const QString result = out.trimmed();
        return result.isNull() ? QStringLiteral("") : result;
    }
    bool createDatabase(const QString& name)
    {
        return !sql(QStringLiteral("CREATE DATABASE %1").arg(name)).isNull();
    }

private:
    static QString findBinFolder()
    {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(found.begin(), found.end(),
            [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
        for (const QString& version : found) {
            const QString bin = versions.filePath(version + QStringLiteral("/bin"));
            if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()
                && QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
                return bin;
        }
        return {};
    }
    QString dataFolder() const { return m_dir.filePath("data"); }
    bool runAsServer(const QString& program, const QStringList& args, QString& out) const
    {
        QString path = m_bin + QLatin1Char('/') + program;
        if (!QFileInfo(path).isExecutable())
            path = program; // psql lives in /usr/bin
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(m_dir.path());
        if (::geteuid() == 0)
            process.start("runuser", QStringList { "-u", "nobody", "--", path } + args);
        else
            process.start(path, args);
        const bool done = process.waitForFinished(60000);
        out = QString::fromLocal8Bit(process.readAll());
        return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QString m_bin;
    bool m_durable = false;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process; // the server
    bool m_running = false;
};
