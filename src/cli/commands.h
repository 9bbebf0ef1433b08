#pragma once

#include "cli.h"
#include "operations/steps.h"
#include "options.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace at89::settings {
class SettingsStore;
} // namespace at89::settings

namespace at89::cli {

// The tool's commands as a table: the dispatcher reads a command's row, not its name.

struct Command;

// What a command runs with: the options, the arguments (the command's name first), the stored
// settings, the test switches, and its own row.
struct Invocation {
    const QCommandLineParser& parser;
    const QStringList& args;
    const settings::SettingsStore& settings;
    const CliTestSwitches& switches;
    const Command& command;
};

struct Command {
    QString name;
    QString arguments; // as the usage line shows them ("FILE", "1|2|all"); empty for none
    bool needsImage = false; // the argument is the image for the chip
    // What each port does, for the chip commands other than identify: the operation's steps.
    std::optional<operations::Operation> operation;
    int (*run)(const Invocation& call) = nullptr; // returns the exit status
    bool ownArguments = false; // run checks the arguments itself (several, some optional)
};

// Where a session's log and serial numbers come from (arguments; empty for none), and what goes
// in front of a refusal of either to name where it was given (a job's key).
struct SessionFiles {
    QString log;
    QString serialFile;
    // Or a database's: its URL, and the series with its first number (empty: none given).
    QString logDb;
    QString serialDb;
    QString serialSeries;
    QString serialStart;
    QString station; // empty: the host name
    QString trace; // where the lines' events go: a file, "-" for standard error; empty: nowhere
    QString logPrefix;
    QString tracePrefix;
    QString serialPrefix;
    bool alert = false; // the terminal's bell rings when a port does not succeed
};

// Runs a checked request on its ports: opens the log, takes the serial numbers, runs the
// production session and reports it, as --quiet and --json of parser ask (imageArgument: the
// image file as given, for --json). Returns the exit status.
int runSession(session::SessionRequest job, std::vector<PortTarget> ports,
    const SessionFiles& files, const QCommandLineParser& parser, const QString& imageArgument);

// Every command, in the order the help lists them.
const std::vector<Command>& commands();

// Runs the command that args[0] names; throws Exit for a command or arguments it does not
// know.
int runCommand(const QCommandLineParser& parser, const QStringList& args,
    const settings::SettingsStore& settings, const CliTestSwitches& switches);

} // namespace at89::cli
