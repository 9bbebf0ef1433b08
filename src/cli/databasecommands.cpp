/*
 * Turns a database URL or a serial number given on the command line into a checked value, and runs
 * the series command, which either prints a serial series' state or gives one number back to it.
 * Every refusal is thrown as Exit, never returned. A database error becomes status kNoAnswer when
 * the database cannot be reached and kUsage for any other kind. runSeries checks the shape of its
 * arguments and --json before it reads the URL with databaseUri or the number with numberArgument,
 * so a malformed command never touches the database.
 */
#include "databasecommands.h"

#include "common/linetext.h"
#include "database/serialseries.h"
#include "run/preparedrun.h"
#include "terminal.h"

#include <QCoreApplication>

using at89::common::printable;
using at89::database::ConnectionUri;
using at89::database::DatabaseError;
using at89::database::SerialSeries;
using at89::production::SerialNumber;

namespace at89::cli {

namespace {

// The prefix names where the URL was given, such as a job's key, and is empty for a URL taken
// straight from the arguments.
[[noreturn]] void fail(const DatabaseError& error, const QString& prefix)
{
    throw Exit { error.kind == DatabaseError::Unreachable ? kNoAnswer : kUsage,
        prefix + error.message };
}

// A number as the series keeps them: decimal digits alone.
SerialNumber numberArgument(const QString& text, const QString& what)
{
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    // The first character must be a digit, so text that starts with a sign or a space is refused
    // whatever the conversion makes of it. Empty text is refused either way, and so is a value
    // above kLargestSerialNumber.
    if (!ok || text.isEmpty() || !text.front().isDigit()
        || number > production::kLargestSerialNumber)
        throw Exit { kUsage,
            QCoreApplication::translate("cli", "Unknown %1 \"%2\": give a whole number, 0 to %3.")
                .arg(what, printable(text))
                .arg(production::kLargestSerialNumber) };
    return number;
}

} // namespace

ConnectionUri databaseUri(const QString& url, const QString& prefix)
{
    // run::databaseUri returns a result; its error text is shown after the prefix.
    const auto uri = run::databaseUri(url);
    if (!uri)
        throw Exit { kUsage, prefix + uri.error() };
    return *uri;
}

SerialNumber serialStartOption(const QString& text)
{
    return numberArgument(text, QCoreApplication::translate("cli", "--serial-start"));
}

int runSeries(const Invocation& call)
{
    const QStringList& args = call.args;
    // args[0] is the command's name, so "series list URL NAME" makes 4 arguments and "series
    // release URL NAME NUMBER" makes 5. Any other count or subcommand gets the usage line.
    const bool list = args.value(1) == QLatin1String("list") && args.size() == 4;
    const bool release = args.value(1) == QLatin1String("release") && args.size() == 5;
    if (!list && !release)
        throw Exit { kUsage,
            QCoreApplication::translate("cli",
                "Usage: at89c2051-cli series list URL NAME | series release URL NAME NUMBER") };
    if (call.parser.isSet(QStringLiteral("json")))
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "series says what it found in plain text: leave out --json.") };
    // The URL is read only after both checks pass. It has no prefix because it came straight from
    // the arguments.
    const ConnectionUri uri = databaseUri(args[2], {});
    const QString& name = args[3];
    if (release) {
        const SerialNumber number
            = numberArgument(args[4], QCoreApplication::translate("cli", "number"));
        if (const auto released = SerialSeries::release(uri, name, number); !released)
            fail(released.error(), {});
        printOut(QCoreApplication::translate("cli",
            "Number %1 of the series \"%2\" is given back; it is handed out again before "
            "any new one.")
                     .arg(number)
                     .arg(printable(name)));
        return kSuccess;
    }
    // Listing prints the series' first number and width, the next number, the count used, the
    // numbers given back, and then the reservations.
    const auto state = SerialSeries::state(uri, name);
    if (!state)
        fail(state.error(), {});
    QStringList givenBack;
    for (const SerialNumber number : state->givenBack)
        givenBack << QString::number(number);
    printOut(
        QCoreApplication::translate("cli", "Series \"%1\" in the %2: first number %3, %4 bytes")
            .arg(printable(name), printable(uri.shown()))
            .arg(state->first)
            .arg(state->bytes));
    printOut(QCoreApplication::translate("cli", "Next number: %1").arg(state->next));
    printOut(QCoreApplication::translate("cli", "Used:        %1").arg(state->used));
    printOut(QCoreApplication::translate("cli", "Given back:  %1")
                 .arg(givenBack.isEmpty() ? QCoreApplication::translate("cli", "none")
                                          : givenBack.join(QStringLiteral(", "))));
    // "none" appears only when nothing is reserved. Otherwise each reservation gets its own line
    // with its station, process and start time in ISO form.
    if (state->reserved.empty())
        printOut(QCoreApplication::translate("cli", "Reserved:    none"));
    for (const SerialSeries::Reserved& reserved : state->reserved)
        printOut(QCoreApplication::translate("cli", "Reserved:    %1 by %2, process %3, since %4")
                     .arg(reserved.number)
                     .arg(printable(reserved.station))
                     .arg(reserved.pid)
                     .arg(reserved.since.toString(Qt::ISODate)));
    return kSuccess;
}

} // namespace at89::cli
