#include "cli.h"

#include "commands.h"
#include "common/apperror.h"
#include "jsonreport.h"
#include "link/programmer.h"
#include "operations/errortext.h"
#include "options.h"
#include "session/stopsignals.h"
#include "terminal.h"

#include <QCoreApplication>

#include <csignal>

using at89::common::AppError;
using at89::common::failure;
using at89::link::LineLost;
using at89::operations::errorText;
using at89::session::PortFailure;
using at89::settings::SettingsStore;

namespace at89::cli {

namespace {

// --json among the arguments, before an argument "--" that ends the options.
bool jsonAsked(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--json"))
            return true;
    }
    return false;
}

// The --lang value among the arguments, before an argument "--" that ends the options; empty
// without one.
QString langAsked(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--lang") && i + 1 < arguments.size())
            return arguments[i + 1];
        if (argument.startsWith(QLatin1String("--lang=")))
            return argument.mid(7);
    }
    return {};
}

// Qt's help with the tool's name in its usage line, where Qt puts the path it was started by.
QString helpText(const QCommandLineParser& parser)
{
    QString text = parser.helpText();
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (arguments.isEmpty() || lineEnd < 0)
        return text;
    const qsizetype at = text.left(lineEnd).indexOf(arguments.constFirst());
    if (at >= 0)
        text.replace(at, arguments.constFirst().size(), QStringLiteral("at89c2051-cli"));
    return text;
}

} // namespace

int runCli(
    const QStringList& arguments, const SettingsStore& settings, const CliTestSwitches& switches)
{
#ifdef SIGPIPE
    // A closed pipe then shows as a failed write, reported like any other, rather than as a
    // signal that ends the tool without a word.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Known before the options are read, so that --help and the refusals of the options are in
    // that language too.
    setLanguage(langAsked(arguments));
    QCommandLineParser parser;
    addOptions(parser);
    // Known before the options are checked, so that a run refused for its options still says so
    // in JSON.
    bool json = jsonAsked(arguments);
    auto fail = [&json](int code, const QString& message) {
        printErr(QStringLiteral("at89c2051-cli: ") + message);
        if (json) {
            try {
                writeJsonLine(errorEvent(code, message));
            } catch (const Exit&) {
                // Standard output is gone: the line above has said it all.
            }
        }
        return code;
    };
    auto printed = [&](const QString& text) {
        try {
            writeOut(text.toUtf8() + '\n');
            return int(kSuccess);
        } catch (const Exit& exit) {
            return fail(exit.status, exit.message);
        }
    };

    if (!parser.parse(arguments)) {
        // Qt ends its sentence with a full stop; ours goes on after it.
        QString error = parser.errorText();
        if (error.endsWith(QLatin1Char('.')))
            error.chop(1);
        return fail(kUsage, QCoreApplication::translate("cli", "%1; see --help.").arg(error));
    }
    json = parser.isSet(QStringLiteral("json"));
    if (const QString twice = optionGivenTwice(parser); !twice.isEmpty())
        return fail(kUsage, twice);
    if (parser.isSet(QStringLiteral("help")))
        return printed(helpText(parser));
    if (parser.isSet(QStringLiteral("version")))
        return json
            ? printed(QString::fromUtf8(JsonObject::event("version")
                                            .add("version", QCoreApplication::applicationVersion())
                                            .json()))
            : printed(QStringLiteral("at89c2051-cli ") + QCoreApplication::applicationVersion());
    if (!setLanguage(parser))
        return fail(kUsage,
            QCoreApplication::translate(
                "cli", "Unknown language \"%1\": use en, zh_TW (or zh) or zh_CN.")
                .arg(parser.value(QStringLiteral("lang"))));

    const session::StopToken& stop = common::processStop();
    if (stop.isTripped())
        return fail(stop.stoppedStatus(),
            QCoreApplication::translate("cli", "%1 before the command began; nothing was done.")
                .arg(stop.stoppedBy()));
    try {
        const int status = runCommand(parser, parser.positionalArguments(), settings, switches);
        // A command that does not wait on anything outside ends before it would notice a stop;
        // the stop is told all the same, after what the command did.
        if (status == kSuccess && stop.isTripped())
            return fail(stop.stoppedStatus(),
                QCoreApplication::translate("cli", "%1 as the command ended; it was done.")
                    .arg(stop.stoppedBy()));
        return status;
    } catch (const PortFailure& failure) {
        // Exit is the same type: a command of the tool ends as a session does.
        // One line each: the failure, then each number that could not go back.
        fail(failure.status, failure.message);
        for (const QString& further : failure.further)
            printErr(QStringLiteral("at89c2051-cli: ") + further);
        return failure.status;
    } catch (const LineLost& lost) {
        return fail(kNoAnswer, errorText(lost));
    } catch (const AppError& error) {
        return fail(kUsage, errorText(error));
    }
}

} // namespace at89::cli
