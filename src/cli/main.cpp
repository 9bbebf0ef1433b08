#include "cli.h"
#include "common/nativepath.h"
#include "common/version.h"
#include "session/stopsignals.h"
#include "settings/settingsfile.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>

using at89::cli::CliTestSwitches;
using at89::cli::runCli;
using at89::common::commandLineArguments;
using at89::settings::programSettingsPlaces;
using at89::settings::SettingsStore;

int main(int argc, char** argv)
{
    // Before anything else: a stop while the tool starts is reported, not a silent end.
    at89::session::catchStopSignalsFromStart();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("AT89C2051Programmer"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zeq"));
    QCoreApplication::setApplicationVersion(QStringLiteral(AT89_VERSION));

    // Switches of the tests, for the simulated programmer.
    const CliTestSwitches switches = at89::session::simulatorSwitchesFromEnvironment();

    // The program's own settings: the last port and chip, and the port map.
    const SettingsStore settings(programSettingsPlaces);
    // File names are taken as bytes: Qt's own decoding loses those that are not UTF-8.
    return runCli(commandLineArguments(argc, argv), settings, switches);
}
