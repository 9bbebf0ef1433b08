// Several programmers at once: at89c2051-cli runs the automatic sequence on one simulated
// programmer, then on eight at once (with the production log and serial numbers), in real time
// and on a terminal, so that the progress lines are drawn. Prints the eight ports' wall time
// against one chip alone, each port's own time, and the tool's CPU time over the wall time
// (the share of one core). --quick uses the AT89C1051 rather than the AT89C2051.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct Run {
    int status = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0; // the tool's, user and system
};

// Runs the tool with its standard error on a terminal, which a thread keeps reading.
Run runTool(const QStringList& args, const QString& home)
{
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return {};
    }
    // Reads until the last holder of the terminal's other side has closed it.
    std::thread drain([master] {
        char buffer[4096];
        while (::read(master, buffer, sizeof buffer) > 0) { }
    });

    std::vector<QByteArray> storage;
    storage.push_back(QByteArray(AT89_CLI_PATH));
    for (const QString& arg : args)
        storage.push_back(arg.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const QByteArray cache = (home + "/cache").toUtf8();
    const QByteArray config = (home + "/config").toUtf8();
    const QByteArray output = (home + "/out.txt").toUtf8();

    QElapsedTimer wall;
    wall.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_CACHE_HOME", cache.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", config.constData(), 1);
        ::unsetenv("AT89_SIMULATE_VIRTUAL_TIME");
        ::dup2(slave, STDERR_FILENO);
        const int out = ::open(output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    Run run;
    run.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    ::close(slave);
    drain.join();
    ::close(master);
    return run;
}

// The duration_ms column of each line of the log.
QList<double> portSeconds(const QString& log)
{
    QFile file(log);
    QList<double> seconds;
    if (!file.open(QIODevice::ReadOnly))
        return seconds;
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QList<QByteArray> header = lines.value(0).trimmed().split(',');
    const auto column = header.indexOf("duration_ms");
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            seconds << lines[i].trimmed().split(',').value(column).toDouble() / 1000.0;
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const char* chip = quick ? "AT89C1051" : "AT89C2051";
    const int size = quick ? 1024 : 2048;
    constexpr int kPorts = 8;

    QTemporaryDir home;
    const QString image = home.filePath("image.bin");
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + (i >> 8));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        QFile serials(home.filePath("serials.txt"));
        if (!serials.open(QIODevice::WriteOnly) || serials.write("1000\n") != 5)
            return 1;
    }
    const QStringList common { "--chip", chip, "--serial-file", home.filePath("serials.txt"),
        "--serial-address", "10", "auto", image };

    std::printf("Automatic sequence on the %s, real time, progress on a terminal\n", chip);
    const Run alone = runTool(
        QStringList { "--port", "sim", "--log", home.filePath("alone.csv") } + common, home.path());
    std::printf("one chip alone:  %7.3f s wall (status %d), CPU %.3f s = %.2f %% of one core\n",
        alone.wallSeconds, alone.status, alone.cpuSeconds,
        100.0 * alone.cpuSeconds / alone.wallSeconds);

    QStringList ports;
    for (int i = 0; i < kPorts; ++i)
        ports << "--port"
              << "sim";
    const Run eight = runTool(
        ports + QStringList { "--log", home.filePath("eight.csv") } + common, home.path());
    std::printf("%d chips at once: %7.3f s wall (status %d), CPU %.3f s = %.2f %% of one core\n",
        kPorts, eight.wallSeconds, eight.status, eight.cpuSeconds,
        100.0 * eight.cpuSeconds / eight.wallSeconds);

    const QList<double> own = portSeconds(home.filePath("eight.csv"));
    const QList<double> single = portSeconds(home.filePath("alone.csv"));
    if (own.size() == kPorts && single.size() == 1) {
        const auto [least, most] = std::minmax_element(own.begin(), own.end());
        std::printf("each port's own time: %.3f .. %.3f s; the chip alone: %.3f s\n", *least, *most,
            single[0]);
    }
    std::printf("\n| Figure | Result | Target |\n|---|---|---|\n");
    std::printf("| %d ports, wall time / one chip alone | %.4f | <= 1.02 |\n", kPorts,
        eight.wallSeconds / alone.wallSeconds);
    std::printf("| %d ports, CPU / wall time (one core) | %.2f %% | < 5 %% |\n", kPorts,
        100.0 * eight.cpuSeconds / eight.wallSeconds);
    return alone.status == 0 && eight.status == 0 ? 0 : 1;
}
