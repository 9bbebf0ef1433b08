// Several programmers at once: at89c2051-cli runs the automatic sequence on one simulated
// programmer, then on eight at once (with the production log and serial numbers), in real time
// and on a terminal, so that the progress lines are drawn. Prints the eight ports' wall time
// against one chip alone, each port's own time, and the tool's CPU time over the wall time
// (the share of one core). --quick uses the AT89C1051 rather than the AT89C2051.
// Then the tool's peak resident memory through real serial devices (pseudo-terminals, a box on
// the far side of each sending at the line's byte rate): a 4 KB verify against an identify, and
// sixteen ports verifying the AT89C4051 at once; --terminals runs only these.
#include "link/wireformat.h"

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

#include <poll.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace wire = at89::link::wire;

namespace {

struct Run {
    int status = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0; // the tool's, user and system
    double peakMb = 0; // the tool's peak resident size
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
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    ::close(slave);
    drain.join();
    ::close(master);
    return run;
}

// The programmer on the far side of a pseudo-terminal, as far as an identify and a verify need
// it. A terminal has no DTR line to reset it by, so while nothing else goes on it repeats its
// identification every 100 ms (the reset's purge drops those that come too early); a read frame
// ('R', 17 bytes 10 ms apart) is answered after 30 ms with the chip's bytes at 9600 baud 8N2,
// each handed to the terminal when its time on the line is over.
class TerminalBox {
public:
    explicit TerminalBox(const QByteArray& chip)
        : m_chip(chip)
    {
        termios raw {};
        cfmakeraw(&raw);
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
            std::perror("openpty");
            return;
        }
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_device = QString::fromLocal8Bit(name);
        m_thread = std::thread([this] { serve(); });
    }
    ~TerminalBox()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        // The tool has let go of the terminal by now: the box's own side holds it open until here.
        ::close(m_slave);
        ::close(m_master);
    }
    TerminalBox(const TerminalBox&) = delete;
    TerminalBox& operator=(const TerminalBox&) = delete;

    const QString& device() const { return m_device; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kByte = std::chrono::microseconds(wire::kByteUs);

    void serve()
    {
        QByteArray frame;
        Clock::time_point lastByte;
        Clock::time_point nextTag = Clock::now();
        Clock::time_point replyFrom;
        int replied = -1; // bytes of the read-back handed over; -1: no read-back going out
        while (!m_stop) {
            pollfd fd { m_master, POLLIN, 0 };
            ::poll(&fd, 1, 1);
            char in[64];
            const ssize_t got = ::read(m_master, in, sizeof in);
            const Clock::time_point now = Clock::now();
            for (ssize_t i = 0; i < got; ++i) {
                // Frame bytes come 10 ms apart: a long gap starts a new frame.
                if (now - lastByte > std::chrono::milliseconds(100))
                    frame.clear();
                lastByte = now;
                frame.append(in[i]);
                if (frame.size() == wire::kFrameLength) {
                    if (static_cast<std::uint8_t>(frame[0]) == wire::byteOf(wire::Command::Read)) {
                        replied = 0;
                        replyFrom = now + std::chrono::milliseconds(30);
                    }
                    frame.clear();
                }
            }
            if (replied >= 0) {
                if (now < replyFrom)
                    continue;
                const auto due = std::min<qsizetype>(m_chip.size(), (now - replyFrom) / kByte + 1);
                if (due > replied)
                    replied += std::max<int>(0,
                        int(::write(
                            m_master, m_chip.constData() + replied, size_t(due - replied))));
                if (replied == m_chip.size()) {
                    replied = -1;
                    nextTag = now + std::chrono::milliseconds(100);
                }
            } else if (now >= nextTag) {
                QByteArray tag(wire::kIdentificationLength, ' ');
                tag.replace(0, wire::kTagLength, wire::kTag);
                // A full terminal (nobody reading yet) takes nothing; the next one comes.
                [[maybe_unused]] const ssize_t sent
                    = ::write(m_master, tag.constData(), size_t(tag.size()));
                nextTag = now + std::chrono::milliseconds(100);
            }
        }
    }

    QByteArray m_chip;
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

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

// Eight simulated programmers at once against one alone: the automatic sequence's wall time and
// the tool's CPU share. Adds the figures to the table; false when a run failed.
bool simulatedFigures(bool quick, const QTemporaryDir& home, QStringList& table)
{
    const char* chip = quick ? "AT89C1051" : "AT89C2051";
    const int size = quick ? 1024 : 2048;
    constexpr int kPorts = 8;

    const QString image = home.filePath("image.bin");
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + (i >> 8));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        QFile serials(home.filePath("serials.txt"));
        if (!serials.open(QIODevice::WriteOnly) || serials.write("1000\n") != 5)
            return false;
    }
    const QStringList common { "--chip", chip, "--serial-file", home.filePath("serials.txt"),
        "--serial-address", "10", "--serial-overwrite", "auto", image };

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
    table << QString::asprintf("| %d ports, wall time / one chip alone | %.4f | <= 1.02 |", kPorts,
        eight.wallSeconds / alone.wallSeconds);
    table << QString::asprintf("| %d ports, CPU / wall time (one core) | %.2f %% | < 5 %% |",
        kPorts, 100.0 * eight.cpuSeconds / eight.wallSeconds);
    return alone.status == 0 && eight.status == 0;
}

// Through pseudo-terminals: the tool's peak memory for an identify, a verify of the AT89C4051
// (its 4096 bytes trickling in during the read's pauses), and sixteen such verifies at once.
// Adds the figures to the table; false when a run failed.
bool terminalFigures(const QTemporaryDir& home, QStringList& table)
{
    constexpr int kPorts = 16;
    const QString image = home.filePath("chip4051.bin");
    QByteArray chip(4096, '\0');
    for (int i = 0; i < chip.size(); ++i)
        chip[i] = static_cast<char>(i * 13 + (i >> 8));
    {
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || file.write(chip) != chip.size())
            return false;
    }
    auto onTerminals = [&](int count, const QStringList& command) {
        std::vector<std::unique_ptr<TerminalBox>> boxes;
        QStringList args;
        for (int i = 0; i < count; ++i) {
            boxes.push_back(std::make_unique<TerminalBox>(chip));
            args << "--port" << boxes.back()->device();
        }
        return runTool(args + QStringList { "--chip", "AT89C4051" } + command, home.path());
    };
    const Run identify = onTerminals(1, { "identify" });
    const Run verify = onTerminals(1, { "verify", image });
    const Run many = onTerminals(kPorts, { "verify", image });
    std::printf("\nThrough pseudo-terminals, the tool's peak resident size:\n");
    std::printf(
        "identify:                  %6.1f MB (status %d)\n", identify.peakMb, identify.status);
    std::printf("verify AT89C4051:          %6.1f MB (status %d, %.3f s)\n", verify.peakMb,
        verify.status, verify.wallSeconds);
    std::printf("%d ports verify AT89C4051: %6.1f MB (status %d, %.3f s)\n", kPorts, many.peakMb,
        many.status, many.wallSeconds);
    table << QString::asprintf(
        "| 4 KB verify through a pseudo-terminal, peak above an identify | %.2f MB | <= 1 MB |",
        verify.peakMb - identify.peakMb);
    table << QString::asprintf(
        "| %d ports verifying AT89C4051 through pseudo-terminals, peak | %.1f MB | < 40 MB |",
        kPorts, many.peakMb);
    return identify.status == 0 && verify.status == 0 && many.status == 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    bool terminalsOnly = false;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::strcmp(argv[i], "--quick") == 0;
        terminalsOnly = terminalsOnly || std::strcmp(argv[i], "--terminals") == 0;
    }
    QTemporaryDir home;
    QStringList table;
    bool ok = terminalsOnly || simulatedFigures(quick, home, table);
    ok = terminalFigures(home, table) && ok;
    std::printf("\n| Figure | Result | Target |\n|---|---|---|\n");
    for (const QString& row : table)
        std::printf("%s\n", row.toUtf8().constData());
    return ok ? 0 : 1;
}
