#include "cli.h"
#include "common/nativepath.h"
#include "common/version.h"
#include "session/stopsignals.h"
#include "settings/settingsfile.h"
#include "settings/settingsstore.h"

#include "reportcommand.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

using at89::cli::CliTestSwitches;
using at89::cli::runCli;
using at89::common::commandLineArguments;
using at89::settings::programSettingsPlaces;
using at89::settings::SettingsStore;

namespace {

// What Qt and its drivers say (a database driver's complaint, a server's notice) reaches the
// terminal as the tool's own line, never raw.
void toolMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    const QByteArray line = "at89c2051-cli: " + message.simplified().toUtf8() + '\n';
    std::fputs(line.constData(), stderr);
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else: a stop while the tool starts is reported, not a silent end.
    at89::session::catchStopSignalsFromStart();
    qInstallMessageHandler(toolMessage);
    // File names are taken as bytes: Qt's own decoding loses those that are not UTF-8.
    const QStringList arguments = commandLineArguments(argc, argv);
    // The batch record's charts are drawn by Qt Widgets' graphics scene, on the offscreen
    // platform: no display, whatever the environment names. Every other command needs Qt Core
    // alone.
    std::unique_ptr<QCoreApplication> app;
    if (at89::cli::reportAsked(arguments)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("AT89C2051Programmer"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zeq"));
    QCoreApplication::setApplicationVersion(QStringLiteral(AT89_VERSION));

    // Switches of the tests, for the simulated programmer.
    const CliTestSwitches switches = at89::session::simulatorSwitchesFromEnvironment();

    // The program's own settings: the last port and chip, and the port map.
    const SettingsStore settings(programSettingsPlaces);
    return runCli(arguments, settings, switches);
}
