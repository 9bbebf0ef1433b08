/*
 * Writes the tool's text output: messages to standard error, results to standard output, where a
 * failed write throws Exit with kUsage. reportPorts prints each port's captured output, warnings
 * and errors, then a table with one aligned line per port and a tally of passed and failed ports,
 * and returns the worst status. onePortResultLine builds the same fields for a single port without
 * alignment.
 */
#include "terminal.h"

#include "common/linetext.h"
#include "image/chips.h"
#include "session/roundtally.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

using at89::common::displayWidth;
using at89::common::padToWidth;
using at89::common::printable;
using at89::i18n::languageIndex;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::image::chipAt;
using at89::session::PortOutcome;
using at89::session::RoundTally;
using at89::session::SessionPort;

namespace at89::cli {

void printErr(const QString& line)
{
    // Errors go through printable and are written without checking the result, so a failing
    // standard error never throws here.
    std::fprintf(stderr, "%s\n", printable(line).toUtf8().constData());
}

QString msg(Message message)
{
    return messageText(message).trimmed();
}

void writeOut(const QByteArray& bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    // errno is read at once, before the translation calls can change it; a short write and a
    // failed flush are both refused.
    if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
        const int error = errno;
        throw Exit { kUsage,
            QCoreApplication::translate("cli", "Cannot write to standard output: %1.")
                .arg(QString::fromLocal8Bit(std::strerror(error))) };
    }
}

void printOut(const QString& line)
{
    writeOut(printable(line).toUtf8() + '\n');
}

namespace {

// The serial number the port's chip was given, empty when it got none.
QString serialText(const SessionPort& port)
{
    return port.serialNumber
        ? QCoreApplication::translate("cli", "serial %1").arg(qulonglong(*port.serialNumber))
        : QString();
}

} // namespace

QString onePortResultLine(const SessionPort& port, int chip, const PortOutcome& outcome)
{
    // Fields are joined by two blanks, and the serial field is left out entirely when the port got
    // no number.
    QStringList fields { printable(port.label), QString::fromLatin1(chipAt(chip)->name) };
    if (const QString serial = serialText(port); !serial.isEmpty())
        fields << serial;
    fields << printable(outcome.result.in(languageIndex())) << durationText(outcome.durationMs);
    return fields.join(QStringLiteral("  "));
}

int reportPorts(const std::vector<SessionPort>& ports, int chip,
    const std::vector<PortOutcome>& outcomes, const BoardObserver& board)
{
    int status = kSuccess;
    std::optional<QString> outputFailed;
    // After the first failed write to standard output, further lines are dropped but the loop goes
    // on, so warnings and errors still reach standard error; the failure is reported once at the
    // end.
    auto out = [&outputFailed](const QString& line) {
        if (outputFailed)
            return;
        try {
            printOut(line);
        } catch (const Exit& exit) {
            outputFailed = exit.message;
        }
    };
    int labelWidth = 0;
    int serialWidth = 0;
    int resultWidth = 0;
    QStringList serials;
    QStringList results;
    QStringList labels;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const QString label = printable(ports[i].label);
        const PortOutcome& outcome = outcomes[i];
        // The port's own result line is skipped because the aligned table below gives the same
        // result.
        for (qsizetype k = 0; k < outcome.out.size(); ++k)
            if (k != outcome.resultLine)
                out(label + QStringLiteral(": ") + outcome.out[k]);
        for (const QString& warning : board.warnings(i))
            printErr(QStringLiteral("at89c2051-cli: ") + label + QStringLiteral(": ") + warning);
        for (const QString& error : outcome.errors)
            printErr(QStringLiteral("at89c2051-cli: ") + label + QStringLiteral(": ") + error);
        // The command's status is the largest any port returned.
        status = std::max(status, outcome.status);
        labels << label;
        serials << serialText(ports[i]);
        results << printable(outcome.result.in(languageIndex()));
        // Widths are measured in display columns, so labels and results with wide characters still
        // line up.
        labelWidth = std::max(labelWidth, displayWidth(label));
        serialWidth = std::max(serialWidth, displayWidth(serials.last()));
        resultWidth = std::max(resultWidth, displayWidth(results.last()));
    }
    // Each port's line names the chip it was given and, with serial numbers, its number.
    const QString chipName = QString::fromLatin1(chipAt(chip)->name);
    // The serial column appears only when some port got a number; ports without one are padded to
    // the column's width with blanks.
    for (std::size_t i = 0; i < ports.size(); ++i)
        out(padToWidth(labels[qsizetype(i)], labelWidth) + QStringLiteral("  ") + chipName
            + QStringLiteral("  ")
            + (serialWidth > 0
                    ? padToWidth(serials[qsizetype(i)], serialWidth) + QStringLiteral("  ")
                    : QString())
            + padToWidth(results[qsizetype(i)], resultWidth) + QStringLiteral("  ")
            + durationText(outcomes[i].durationMs));
    const RoundTally tally = RoundTally::of(outcomes);
    QString summary = QCoreApplication::translate("cli", "%1 passed, %2 failed")
                          .arg(tally.passed)
                          .arg(tally.failed);
    QStringList failed;
    // failedPorts holds port indexes, which name the printable labels gathered above.
    for (const int port : tally.failedPorts)
        failed << labels[port];
    if (!failed.isEmpty())
        summary += QStringLiteral(": ") + failed.join(QStringLiteral(", "));
    out(summary);
    // A failed write to standard output raises the status to at least kUsage even when every port
    // passed.
    if (outputFailed) {
        printErr(QStringLiteral("at89c2051-cli: ") + *outputFailed);
        status = std::max(status, int(kUsage));
    }
    return status;
}

} // namespace at89::cli
