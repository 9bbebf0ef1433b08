// The production window in real time on simulated programmers: the wall time of a round of
// 16 tiles running the automatic sequence at once against one tile alone, the process's CPU
// share of a core during the 16, and its peak resident memory. --quick uses the AT89C1051.
// The settings and simulated chips live in a temporary folder, never the user's.
#include "application.h"
#include "benchutil.h"
#include "link/realclock.h"
#include "mainwindow.h"
#include "productionwindow.h"
#include "simulator/simline.h"
#include "simulator/simprogrammer.h"
#include "windowservices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using at89::gui::Application;
using at89::gui::MainWindow;
using at89::gui::ProductionWindow;
using at89::link::RealClock;
using at89::settings::iniSettingsFile;
using at89::simulator::simulatedLines;
using at89::simulator::SimulatedProgrammer;

namespace {

// A job of every step on `ports` simulated boxes (sim:2 on), its image filling the chip.
QString writeJob(const QTemporaryDir& dir, const char* chip, int size, int ports)
{
    // The image is exactly as large as the chip, filled with (i * 7 + 13) & 0xFF, e.g. bytes 13,
    // 20, 27 for i = 0, 1, 2.
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 7 + 13) & 0xFF);
    QFile imageFile(dir.filePath("fw.bin"));
    // A short write counts as failure, and an empty path tells the caller the job could not be
    // made.
    if (!imageFile.open(QIODevice::WriteOnly) || imageFile.write(image) != size)
        return {};
    imageFile.close();
    QJsonArray names;
    for (int i = 0; i < ports; ++i)
        names << QStringLiteral("sim:%1").arg(i + 2);
    const QJsonObject job { { "format", "at89c2051-job" }, { "version", 1 }, { "chip", chip },
        { "image", "fw.bin" },
        { "image_sha256",
            QString::fromLatin1(
                QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()) },
        { "steps", QJsonArray { "erase", "blank-check", "program", "verify", "lock" } },
        { "ports", names }, { "alert", false } };
    // The file name carries the port count, so the one-port and sixteen-port jobs sit side by side
    // while both refer to the same fw.bin.
    const QString path = dir.filePath(QStringLiteral("job%1.at89job").arg(ports));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QJsonDocument(job).toJson());
    return path;
}

// Wall and CPU seconds of one production round.
struct RoundFigures {
    double wallS = 0;
    double cpuS = 0;
};

RoundFigures timeRound(MainWindow& window, const QString& job)
{
    window.showProduction(job);
    ProductionWindow& production = *window.productionWindow();
    QEventLoop loop;
    // Connected before F5 is pressed, so the end of a round cannot be missed.
    QObject::connect(&production, &ProductionWindow::roundFinished, &loop, &QEventLoop::quit);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // Queued, so F5 reaches the window only once loop.exec() below is running and waiting for
    // roundFinished.
    QMetaObject::invokeMethod(
        &production,
        [&production] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
            QCoreApplication::sendEvent(&production, &press);
        },
        Qt::QueuedConnection);
    loop.exec();
    // Wall milliseconds become seconds, and CPU is the difference across the round, e.g. 0.30 s
    // over a 12 s round.
    return { double(wall.elapsed()) / 1000.0, cpuSeconds() - cpuBefore };
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    QTemporaryDir home;
    // Points HOME and the XDG folders into the temporary directory before the Application is
    // built, so settings and caches the program opens land there.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    Application app(argc, argv);
    // One clock and one simulated programmer serve every simulated line of both jobs.
    auto clock = std::make_shared<RealClock>();
    auto box = std::make_shared<SimulatedProgrammer>(clock);
    const QString settingsFile = home.filePath("bench.ini");
    MainWindow window(benchServices([settingsFile] { return iniSettingsFile(settingsFile); }, clock,
        simulatedLines(box, clock)));
    // --quick takes the AT89C1051 with a 1024-byte image; otherwise the AT89C2051 with 2048 bytes.
    const char* chip = quick ? "AT89C1051" : "AT89C2051";
    const int size = quick ? 1024 : 2048;
    const QString one = writeJob(home, chip, size, 1);
    const QString sixteen = writeJob(home, chip, size, 16);
    if (one.isEmpty() || sixteen.isEmpty()) {
        std::fprintf(stderr, "cannot write the jobs\n");
        return 1;
    }
    std::printf("production window, auto on the %s in real time\n", chip);
    // The single tile runs first and is the baseline that the sixteen-tile wall time is divided
    // by.
    const RoundFigures alone = timeRound(window, one);
    std::printf("  1 tile:   %.2f s wall\n", alone.wallS);
    const RoundFigures all = timeRound(window, sixteen);
    std::printf("  16 tiles: %.2f s wall, %.3f x one alone (target <= 1.02)\n", all.wallS,
        all.wallS / alone.wallS);
    std::printf(
        "  CPU during the 16: %.1f %% of a core (target < 5 %%)\n", 100.0 * all.cpuS / all.wallS);
    rusage usage {};
    // The peak covers the whole process up to here, both rounds included; ru_maxrss is in
    // kilobytes on Linux, hence the division by 1024.
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "  peak resident memory: %.1f MB (target < 100 MB)\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
