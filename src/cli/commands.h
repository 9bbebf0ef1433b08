#pragma once

#include "cli.h"
#include "operations/steps.h"
#include "options.h"
#include "run/preparedrun.h"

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

// What goes in front of a refusal of the log or of the serial numbers to name where they were
// given (a job's key), and whether the terminal's bell rings when a port does not succeed.
struct SessionWording {
    QString logPrefix;
    QString serialPrefix;
    bool alert = false;
};

// Runs a prepared run on its ports: opens the log, takes the serial numbers, runs the
// production session and reports it, as --quiet and --json of parser ask. Returns the exit
// status.
int runSession(
    run::PreparedRun prepared, const SessionWording& wording, const QCommandLineParser& parser);

// Every command, in the order the help lists them.
const std::vector<Command>& commands();

// Runs the command that args[0] names; throws Exit for a command or arguments it does not
// know.
int runCommand(const QCommandLineParser& parser, const QStringList& args,
    const settings::SettingsStore& settings, const CliTestSwitches& switches);

} // namespace at89::cli
