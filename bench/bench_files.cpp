// Prints how fast Intel HEX text is read (in memory and from a file) and how long the hex view
// takes to rebuild. Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include "application.h"
#include "image/imagefiles.h"
#include "image/intelhexreader.h"
#include "link/virtualclock.h"
#include "mainwindow.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"
#include "windowservices.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

using at89::common::Result;
using at89::gui::Application;
using at89::gui::MainWindow;
using at89::image::HexReport;
using at89::image::hexViewText;
using at89::image::ImageBuffer;
using at89::image::ImageKind;
using at89::image::LoadedImage;
using at89::image::loadImageFile;
using at89::image::readIntelHex;
using at89::link::VirtualClock;
using at89::settings::iniSettingsFile;
using at89::simulator::simulatedLines;
using at89::simulator::SimulatedProgrammer;

namespace {

// Data records of 32 bytes with CR LF, addresses running over the whole 16-bit range, so that
// most records land at 8192 or above and are dropped, as in a big file for a bigger chip.
std::string makeHexText(std::size_t minimumSize)
{
    // Each record holds the count 32, the big-endian address, type 0 and 32 data bytes, all
    // written as hex digits. The checksum is the two's complement of the byte sum, so a record's
    // bytes add to zero modulo 256.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(minimumSize + 128);
    std::uint16_t address = 0;
    std::uint8_t value = 0;
    while (text.size() < minimumSize) {
        // Only the first four entries are set here; the loop below fills the 32 data bytes.
        std::uint8_t bytes[4 + 32] = { 32, std::uint8_t(address >> 8), std::uint8_t(address), 0 };
        for (int k = 0; k < 32; ++k)
            bytes[4 + k] = value++;
        std::uint8_t sum = 0;
        text += ':';
        for (std::uint8_t b : bytes) {
            sum = std::uint8_t(sum + b);
            text += digits[b >> 4];
            text += digits[b & 15];
        }
        const std::uint8_t check = std::uint8_t(-sum);
        text += digits[check >> 4];
        text += digits[check & 15];
        text += "\r\n";
        // The address wraps from 65504 + 32 back to 0. Since 2048 records of 32 bytes also bring
        // value back to where it started, the text repeats the same 2048 records until it is long
        // enough.
        address = std::uint16_t(address + 32);
    }
    // The end-of-file record closes the text.
    text += ":00000001FF\r\n";
    return text;
}

// Gives decimal megabytes per second: 67.1 MB of text in 0.5 s gives about 134 MB/s.
double megabytesPerSecond(std::size_t bytes, qint64 nanoseconds)
{
    return double(bytes) / 1e6 / (double(nanoseconds) / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);

    // 64 << 20 asks for at least 67108864 bytes, and the last record may run past that.
    const std::string text = makeHexText(64u << 20);
    ImageBuffer image {};

    QElapsedTimer timer;
    double best = 0;
    // The fastest of three runs is kept.
    for (int run = 0; run < 3; ++run) {
        timer.start();
        const HexReport report = readIntelHex(text.data(), text.size(), image);
        const qint64 ns = timer.nsecsElapsed();
        if (report.badRecords != 0)
            std::printf("unexpected damaged records: %d\n", report.badRecords);
        best = std::max(best, megabytesPerSecond(text.size(), ns));
    }
    std::printf("Intel HEX scan in memory: %.1f MB of text, %.0f MB/s\n", text.size() / 1e6, best);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.hex"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
            std::printf("cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    best = 0;
    for (int run = 0; run < 3; ++run) {
        timer.start();
        // The file has just been written, so the three loads read it from the page cache.
        const Result<LoadedImage> result = loadImageFile(path, ImageKind::IntelHex, image);
        const qint64 ns = timer.nsecsElapsed();
        if (!result)
            std::printf("load failed: %s\n", qPrintable(result.error()));
        best = std::max(best, megabytesPerSecond(text.size(), ns));
    }
    std::printf("Intel HEX file load (file in the page cache): %.0f MB/s\n", best);

    const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    auto clock = std::make_shared<VirtualClock>();
    MainWindow form(benchServices([settingsFile] { return iniSettingsFile(settingsFile); }, clock,
        simulatedLines(std::make_shared<SimulatedProgrammer>(clock), clock)));
    auto* hexView = form.findChild<QPlainTextEdit*>(QStringLiteral("hexView"));
    constexpr int kRebuilds = 50;
    qint64 textNs = 0;
    qint64 viewNs = 0;
    for (int run = 0; run < kRebuilds; ++run) {
        // One byte changes before each rebuild. Building the text and setting it into the view are
        // timed apart.
        form.image()[run] = std::uint8_t(run * 7);
        timer.start();
        const std::string view = hexViewText(form.image());
        textNs += timer.nsecsElapsed();
        timer.start();
        hexView->setPlainText(QString::fromLatin1(view));
        viewNs += timer.nsecsElapsed();
    }
    // Both sums are divided over the 50 rebuilds to give mean milliseconds.
    std::printf(
        "Hex view rebuild: text %.3f ms, setting the view %.3f ms, total %.3f ms (mean of %d)\n",
        textNs / 1e6 / kRebuilds, viewNs / 1e6 / kRebuilds, (textNs + viewNs) / 1e6 / kRebuilds,
        kRebuilds);
    return 0;
}
