// The batch record of a large log: a CSV log of 1,000,000 lines made up here, turned into the
// HTML page by the command-line tool as a child process (its wall time and peak resident size,
// from the system), and the same rows in a PostgreSQL database the benchmark starts, counted
// there. --rows N takes another number of lines.
#include "database/schema.h"
#include "pgserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

struct ChildRun {
    int status = -1;
    double seconds = 0;
    double peakMb = 0;
};

// Runs the tool with the arguments and waits for it: its status, wall time and peak resident
// size.
ChildRun runTool(const QStringList& arguments)
{
    QList<QByteArray> bytes { QByteArray(AT89_CLI_PATH) };
    for (const QString& argument : arguments)
        bytes << argument.toUtf8();
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    ChildRun run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return run;
}

// The fields of line i: four stations of four ports, one chip in twenty failing, one in two
// hundred stopped, serial numbers counting up with the failures' numbers given back.
QByteArray line(qint64 i)
{
    static const char* const kResults[]
        = { "Verify Failed", "COM Port Lost", "Check Blank failed" };
    static const char* const kKeys[] = { "verify-failed", "line-lost", "not-blank" };
    const bool stopped = i % 200 == 199;
    const bool failed = !stopped && i % 20 == 7;
    const qint64 ms = 1796371200000 + i * 3000; // 2026-12-04 onwards, a chip every 3 s
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    QByteArray text = time.toString(Qt::ISODateWithMs).toLatin1();
    text += ",bench-" + QByteArray::number(i % 4) + ",COM" + QByteArray::number(3 + i / 4 % 4)
        + ",/dev/ttyUSB" + QByteArray::number(i / 4 % 4)
        + ",AT89C2051,job,firmware.hex,FC00,FBF2,"
          "d90b793fd90b793fd90b793fd90b793fd90b793fd90b793fd90b793fd90b793f,"
          "identify erase blank-check program verify lock,";
    text += stopped ? "Interrupted" : failed ? kResults[i % 3] : "Auto Programming Success";
    text += "," + QByteArray(stopped ? "130" : failed ? (i % 3 == 1 ? "3" : "1") : "0");
    text += "," + QByteArray::number(24000 + i % 1500) + ",2048," + QByteArray::number(1000 + i)
        + ",tray.at89job,5be3d2a1,"
          "73c1e0f473c1e0f473c1e0f473c1e0f473c1e0f473c1e0f473c1e0f473c1e0f4,";
    text += stopped ? "interrupted" : failed ? kKeys[i % 3] : "success";
    return text + "\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 rows = 1000000;
    if (argc > 2 && std::strcmp(argv[1], "--rows") == 0)
        rows = QByteArray(argv[2]).toLongLong();
    QTemporaryDir dir;
    const QString log = dir.filePath("production.csv");
    {
        QFile file(log);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("time_utc,host,port,device,chip,command,image_file,file_checksum,"
                   "programmed_checksum,programmed_sha256,steps,result,exit_status,duration_ms,"
                   "bytes_read_back,serial_number,job,file_crc32,file_sha256,result_key\r\n");
        QByteArray chunk;
        for (qint64 i = 0; i < rows; ++i) {
            chunk += line(i);
            if (chunk.size() > (4 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    }
    // The server (perhaps running as nobody) reads the file for its COPY.
    QFile::setPermissions(
        dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(log, QFile::permissions(log) | QFile::ReadOther);
    std::printf("CSV log: %lld lines, %.1f MB\n", rows, double(QFileInfo(log).size()) / 1e6);

    const ChildRun csv = runTool({ "report", log, "--html", dir.filePath("record.html") });
    std::printf(
        "CSV log -> HTML: status %d, %.2f s, peak resident %.1f MB (goal: < 5 s, < 200 MB)\n",
        csv.status, csv.seconds, csv.peakMb);
    const ChildRun both = runTool({ "report", log, "--html", dir.filePath("record.html"), "--pdf",
        dir.filePath("record.pdf"), "--json" });
    std::printf("CSV log -> HTML, PDF and JSON: status %d, %.2f s, peak resident %.1f MB\n",
        both.status, both.seconds, both.peakMb);

    PgServer server;
    if (const QString started = server.start(); !started.isEmpty()) {
        std::printf("no PostgreSQL server: %s\n", qPrintable(started));
        return csv.status == 0 ? 0 : 1;
    }
    server.createDatabase("bench");
    for (const QString& statement : at89::database::schemaStatements())
        server.sql(statement, "bench");
    // The same rows, made by the server from the file (psql's \copy would do as well).
    server.sql(QStringLiteral(
                   "CREATE TEMP TABLE t (time_utc text, host text, port text, device text, chip "
                   "text, command text, image_file text, file_checksum text, programmed_checksum "
                   "text, programmed_sha256 text, steps text, result text, exit_status integer, "
                   "duration_ms bigint, bytes_read_back bigint, serial_number bigint, job text, "
                   "file_crc32 text, file_sha256 text, result_key text); "
                   "COPY t FROM '%1' WITH (FORMAT csv, HEADER true); "
                   "INSERT INTO at89_log (id, station, time_utc, host, port, device, chip, "
                   "command, image_file, file_checksum, programmed_checksum, programmed_sha256, "
                   "steps, result, exit_status, duration_ms, bytes_read_back, serial_number, job, "
                   "file_crc32, file_sha256) SELECT gen_random_uuid(), host, "
                   "time_utc::timestamptz, host, port, device, chip, command, image_file, "
                   "file_checksum, programmed_checksum, programmed_sha256, steps, result, "
                   "exit_status, duration_ms, bytes_read_back, serial_number, job, file_crc32, "
                   "file_sha256 FROM t")
                   .arg(log),
        "bench");
    // As a log that has been in use: its rows' commit hints set once, its statistics taken,
    // rather than every row's first reading paying for the load.
    server.sql(QStringLiteral("VACUUM ANALYZE at89_log"), "bench");
    std::printf(
        "database rows: %s\n", qPrintable(server.sql("SELECT count(*) FROM at89_log", "bench")));
    const ChildRun db
        = runTool({ "report", "--log-db", server.uri("bench"), "--html", dir.filePath("db.html") });
    std::printf("database -> HTML: status %d, %.2f s, peak resident %.1f MB (goal: < 3 s)\n",
        db.status, db.seconds, db.peakMb);
    server.stop();
    return csv.status == 0 && db.status == 0 ? 0 : 1;
}
