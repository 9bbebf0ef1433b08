#include "application.h"
#include "common/version.h"
#include "mainwindow.h"
#include "operations/errortext.h"
#include "operations/pacedrun.h"
#include "portclaims.h"
#include "productionwindow.h"
#include "programlines.h"
#include "services.h"
#include "settings/settingsfile.h"
#include "settings/settingsstore.h"
#include "startfile.h"
#include "systemfiledialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

using at89::gui::Application;
using at89::gui::MainWindow;
using at89::gui::ProductionWindow;
using at89::gui::Services;
using at89::gui::setProgramLines;
using at89::gui::StartFileKind;
using at89::gui::startFileKind;
using at89::gui::SystemFileDialogs;
using at89::image::ImageKind;
using at89::settings::programSettingsPlaces;
using at89::settings::SettingsStore;

namespace {

// Says "first paint" on standard output when the main window first paints, so that a benchmark
// can time the start-up from outside the process.
class FirstPaintReport : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            std::fputs("first paint\n", stdout);
            std::fflush(stdout);
            watched->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }
};

constexpr const char* kHelp = "Usage: at89c2051-programmer [--simulate] [FILE]\n"
                              "\n"
                              "Drives the AT89C1051/2051/4051 serial programmer from its window.\n"
                              "FILE, when given, is opened at start: a job (.at89job) in the\n"
                              "production window, an image (.bin, .tsk, .hex, .ihx) in the main\n"
                              "window as File > Open would.\n"
                              "\n"
                              "Options:\n"
                              "  --simulate     attach every port to the built-in simulated "
                              "programmer\n"
                              "                 for this run; nothing is stored about it\n"
                              "  -h, --help     show this help and exit\n"
                              "  -v, --version  show the version and exit\n"
                              "\n"
                              "For scripts and production runs see at89c2051-cli(1).\n";

// --help and --version are answered before anything needs a display.
int answerBeforeTheWindows(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* text = nullptr;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            text = kHelp;
        else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-v") == 0)
            text = "at89c2051-programmer " AT89_VERSION "\n";
        if (text)
            return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 2;
    }
    return -1;
}

// The file to open at start: the first argument that is not an option, made absolute from the
// folder the program was started in; empty when there is none.
QString startFile(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-')))
            return QFileInfo(arguments[i]).absoluteFilePath();
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (const int status = answerBeforeTheWindows(argc, argv); status >= 0)
        return status;
    try {
        // AT89_REPORT_FIRST_PAINT=1 (benchmarks only): report the main window's first paint.
        const bool reportFirstPaint = qEnvironmentVariableIntValue("AT89_REPORT_FIRST_PAINT") == 1;
        Application app(argc, argv);
        // --simulate: every port leads to the built-in simulated programmer for this run only.
        const bool simulate = Application::arguments().contains(QStringLiteral("--simulate"));
        Services services;
        services.settings = std::make_shared<SettingsStore>(programSettingsPlaces);
        services.switches = at89::session::simulatorSwitchesFromEnvironment();
        setProgramLines(services, simulate);
        services.fileDialogs = std::make_shared<SystemFileDialogs>();
        services.messages = app.messages();
        services.portClaims = std::make_shared<at89::gui::PortClaims>();
        services.openDocument = [](const QString& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        };
        MainWindow window(services);
        FirstPaintReport firstPaint;
        if (reportFirstPaint)
            window.installEventFilter(&firstPaint);
        window.show();
        // AT89_SCREENSHOT_JOB and AT89_SCREENSHOT_FILE (the README's picture only): the job in
        // the production window at 1280 x 800, a round started, and the window's picture saved
        // AT89_SCREENSHOT_AFTER_MS later (and at a quarter of its size in
        // AT89_SCREENSHOT_QUARTER_FILE, when given); then the program quits.
        const QString screenshotJob = qEnvironmentVariable("AT89_SCREENSHOT_JOB");
        if (!screenshotJob.isEmpty()) {
            window.showProduction(screenshotJob);
            ProductionWindow* production = window.productionWindow();
            production->resize(1280, 800);
            QTimer::singleShot(500, production, [production] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
                QCoreApplication::sendEvent(production, &press);
            });
            QTimer::singleShot(500 + qEnvironmentVariableIntValue("AT89_SCREENSHOT_AFTER_MS"),
                production, [production] {
                    const QPixmap shot = production->grab();
                    shot.save(qEnvironmentVariable("AT89_SCREENSHOT_FILE"));
                    if (const QString quarter
                        = qEnvironmentVariable("AT89_SCREENSHOT_QUARTER_FILE");
                        !quarter.isEmpty())
                        shot.scaled(shot.size() / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .save(quarter);
                    std::_Exit(0);
                });
        }
        // Once the window is up, so that an error about the file shows over it.
        if (const QString file = startFile(Application::arguments()); !file.isEmpty()) {
            QTimer::singleShot(0, &window, [&window, file] {
                const StartFileKind kind = startFileKind(file);
                if (kind == StartFileKind::Job)
                    window.showProduction(file);
                else
                    window.openImageFile(file,
                        kind == StartFileKind::HexImage ? ImageKind::IntelHex : ImageKind::Raw);
            });
        }
        return app.exec();
    } catch (const std::exception& error) {
        // The application object is gone by now: the message goes to standard error.
        std::fprintf(stderr, "%s\n", at89::operations::errorText(error).toUtf8().constData());
        return 1;
    }
}
