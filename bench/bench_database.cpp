// The shared series and log on a local PostgreSQL server (a throwaway cluster on a Unix socket,
// as the tests make it): the time per number taken (reserved, then marked used) and per log
// row, and eight ports' automatic sequence in real time with the shared series against the same
// run with a serial-number file. --quick uses the AT89C1051.
#include "database/connectionuri.h"
#include "database/databaselog.h"
#include "database/serialseries.h"
#include "pgserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace at89::database;

namespace {

// Each of the two timed loops below runs this many times and divides its elapsed time by it, so
// the printed figures are means per operation.
constexpr int kRounds = 500;

// Runs the command-line tool once and returns its wall time in seconds, from start to exit. Cache,
// config and home all point into the temporary directory, so the tool reads and writes no one's
// real settings. waitForFinished(-1) waits without limit.
double secondsOfRun(const QTemporaryDir& home, const QStringList& args, int& status)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("HOME", home.path());
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(AT89_CLI_PATH), args);
    process.waitForFinished(-1);
    // exitCode has meaning only after a normal exit, so a crash is reported as -1. Any nonzero
    // status also prints the tool's standard error.
    status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (status != 0)
        std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --quick is recognised only as the first argument.
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    PgServer server;
    // start gives an empty string when the server is up and a message otherwise.
    if (const QString started = server.start(); !started.isEmpty()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(started));
        return 1;
    }
    const ConnectionUri uri = *parseConnectionUri(server.uri());
    QTemporaryDir home;
    QStringList table;
    bool ok = true;

    {
        auto series = SerialSeries::open(uri, { "bench", 1, 4, "bench" });
        if (!series) {
            std::fprintf(stderr, "%s\n", qPrintable(series.error().message));
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        // Each round reserves a number and then marks that same number used, so the figure covers
        // both calls. ok records whether the rounds succeeded.
        for (int i = 0; i < kRounds; ++i) {
            const auto taken = (*series)->take(0xFFFFFFFF, {});
            ok = ok && taken.ok() && (*series)->markUsed(taken.number).ok();
        }
        // Nanoseconds are turned into milliseconds and divided over the rounds: 1.5 s for 500
        // rounds gives 3.000 ms each.
        const double ms = double(timer.nsecsElapsed()) / 1e6 / kRounds;
        std::printf("%d numbers taken and marked used: %.3f ms each\n", kRounds, ms);
        table << QString::asprintf("| a number taken and marked used | %.3f ms | < 10 ms |", ms);
    }
    {
        QString notice;
        auto log = DatabaseLog::open(uri, "bench", home.filePath("spool.jsonl"), &notice);
        if (!log)
            return 1;
        at89::production::LogRecord record;
        record.time = QDateTime::currentDateTimeUtc();
        record.port = "sim";
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kRounds; ++i)
            ok = (*log)->write(record, &notice).ok() && ok;
        const double ms = double(timer.nsecsElapsed()) / 1e6 / kRounds;
        std::printf("%d log rows: %.3f ms each\n", kRounds, ms);
        table << QString::asprintf("| a log row | %.3f ms | < 10 ms |", ms);
    }
    {
        const char* chip = quick ? "AT89C1051" : "AT89C2051";
        // The image size follows the chip's flash: 1024 bytes for the AT89C1051 and 2048 for the
        // AT89C2051.
        const int size = quick ? 1024 : 2048;
        const QString image = home.filePath("image.bin");
        QFile file(image);
        QFile serials(home.filePath("serials.txt"));
        // Every image byte is 0x33. serials.txt holds the one start number 1000, and the write
        // must report all five bytes, newline included.
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, '\x33')) != size
            || !serials.open(QIODevice::WriteOnly) || serials.write("1000\n") != 5)
            return 1;
        file.close();
        serials.close();
        // Both runs share these arguments, so they differ only in where the serial numbers come
        // from.
        QStringList common { "--chip", chip, "--serial-address", "10", "--serial-overwrite",
            "--quiet", "auto", image };
        // Eight --port sim pairs give eight simulated programmers in the one run.
        for (int i = 0; i < 8; ++i)
            common << "--port"
                   << "sim";
        int fileStatus = 0;
        int seriesStatus = 0;
        const double withFile = secondsOfRun(home,
            common + QStringList { "--serial-file", home.filePath("serials.txt") }, fileStatus);
        // The series run starts at the same number, 1000, as the file.
        const double withSeries = secondsOfRun(home,
            common
                + QStringList { "--serial-db", server.uri(), "--serial-series", "eight",
                    "--serial-start", "1000" },
            seriesStatus);
        std::printf("8 ports, %s, real time: %.3f s with the file, %.3f s with the shared series\n",
            chip, withFile, withSeries);
        // A ratio above 1 is what the shared series adds: 10.2 s against 10.0 s gives 1.0200, just
        // inside the target.
        table << QString::asprintf(
            "| 8 ports with the shared series / with the file | %.4f | <= 1.02 |",
            withSeries / withFile);
        ok = ok && fileStatus == 0 && seriesStatus == 0;
    }
    // The figures come out as a Markdown table, one row per figure.
    std::printf("\n| Figure | Result | Target |\n|---|---|---|\n");
    for (const QString& row : table)
        std::printf("%s\n", row.toUtf8().constData());
    return ok ? 0 : 1;
}
