/*
 * Carries out the serials command on a serial-number file: list prints the next number, the
 * numbers given back and each reservation with the state of its holder, and release gives one
 * number back, passing --force on to the file. The argument count must match exactly, counting the
 * command word and the subcommand: three for list, four for release. Refusals and the file's own
 * errors all end in Exit with kUsage.
 */
#include "serialfilecommands.h"

#include "commands.h"
#include "common/linetext.h"
#include "i18n/messages.h"
#include "production/serialnumberfile.h"
#include "terminal.h"

#include <QCoreApplication>

using at89::common::NativePath;
using at89::common::printable;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::production::HolderState;
using at89::production::holderState;
using at89::production::Reservation;
using at89::production::SerialNumber;
using at89::production::SerialNumberFile;

namespace at89::cli {

namespace {

// A number as the file keeps them: decimal digits alone.
SerialNumber numberArgument(const QString& text)
{
    // The first-character check refuses text toULongLong may take, such as a sign or leading
    // blanks ("+5", " 5"); "007" passes as 7, and anything above kLargestSerialNumber is refused
    // too.
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    if (!ok || text.isEmpty() || !text.front().isDigit()
        || number > production::kLargestSerialNumber)
        throw Exit { kUsage,
            QCoreApplication::translate("cli", "Unknown %1 \"%2\": give a whole number, 0 to %3.")
                .arg(QCoreApplication::translate("cli", "number"), printable(text))
                .arg(production::kLargestSerialNumber) };
    return number;
}

Message stateMessage(HolderState state)
{
    // Elsewhere breaks out of the switch to the return below, which also answers any value outside
    // the enum.
    switch (state) {
    case HolderState::Running:
        return Message::HolderRunning;
    case HolderState::Gone:
        return Message::HolderGone;
    case HolderState::Elsewhere:
        break;
    }
    return Message::HolderElsewhere;
}

} // namespace

int runSerials(const Invocation& call)
{
    const QStringList& args = call.args;
    // "serials list FILE" gives three arguments and "serials release FILE NUMBER" four; any other
    // count or subcommand gets the usage message.
    const bool list = args.value(1) == QLatin1String("list") && args.size() == 3;
    const bool release = args.value(1) == QLatin1String("release") && args.size() == 4;
    if (!list && !release)
        throw Exit { kUsage,
            QCoreApplication::translate("cli",
                "Usage: at89c2051-cli serials list FILE | serials release FILE NUMBER "
                "[--force]") };
    // --json is refused rather than ignored, since this command prints plain text only.
    if (call.parser.isSet(QStringLiteral("json")))
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "serials says what it found in plain text: leave out --json.") };
    // --force has meaning only for release, so giving it with list is refused rather than ignored.
    if (list && call.parser.isSet(QStringLiteral("force")))
        throw Exit { kUsage,
            QCoreApplication::translate("cli", "--force goes with release, not with list.") };
    SerialNumberFile file(NativePath::fromArgument(args[2]));
    if (release) {
        const SerialNumber number = numberArgument(args[3]);
        // The force flag goes straight to the file's release, and its error text becomes the exit
        // message.
        if (const auto released = file.release(number, call.parser.isSet(QStringLiteral("force")));
            !released)
            throw Exit { kUsage, released.error() };
        printOut(
            messageText(Message::Released)
                .arg(number)
                .arg(messageText(Message::SerialFileSource).arg(printable(file.path().shown()))));
        return kSuccess;
    }
    // list only reads the file's state; any error reading it ends the command with that error's
    // text.
    const auto state = file.reserved();
    if (!state)
        throw Exit { kUsage, state.error() };
    // The numbers given back are printed in the file's order, joined with ", ", or as "none" when
    // there are none.
    QStringList givenBack;
    for (const SerialNumber number : state->numbers.givenBack)
        givenBack << QString::number(number);
    printOut(QCoreApplication::translate("cli", "Serial-number file \"%1\", journal \"%2\"")
                 .arg(printable(file.path().shown()), printable(file.journalPath())));
    printOut(QCoreApplication::translate("cli", "Next number: %1").arg(state->numbers.next));
    printOut(QCoreApplication::translate("cli", "Given back:  %1")
                 .arg(givenBack.isEmpty() ? QCoreApplication::translate("cli", "none")
                                          : givenBack.join(QStringLiteral(", "))));
    if (state->reservations.empty())
        printOut(QCoreApplication::translate("cli", "Reserved:    none"));
    // Each reservation shows its number, station, process id, start as ISO date-time and the state
    // holderState finds for its holder.
    for (const Reservation& reserved : state->reservations)
        printOut(messageText(Message::ReservedLine)
                     .arg(QString::number(reserved.number), printable(reserved.station),
                         QString::number(reserved.pid), reserved.since.toString(Qt::ISODate),
                         messageText(stateMessage(holderState(reserved)))));
    return kSuccess;
}

} // namespace at89::cli
