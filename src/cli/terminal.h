#pragma once

#include "boardobserver.h"
#include "i18n/messages.h"
#include "operations/resulttext.h"
#include "session/portfailure.h"
#include "session/portoutcome.h"
#include "session/runstatus.h"
#include "session/sessionport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace at89::cli {

// What the tool writes: standard output and error, a progress bar or the board, the summary of
// several ports. The statuses it ends with.

// The tool's names of the statuses a run ends with: one type from the core to the exit code.
inline constexpr session::RunStatus kSuccess = session::kRunSucceeded;
inline constexpr session::RunStatus kFailed = session::kRunFailed;
inline constexpr session::RunStatus kUsage = session::kRunFileProblem;
inline constexpr session::RunStatus kNoAnswer = session::kRunNoAnswer;

// Ends a command early with an exit status and one line for standard error, and the result in
// a few words when it is more than that line: the session's own failure, one type from the core to
// the exit code.
using Exit = session::PortFailure;

// One line for standard error.
void printErr(const QString& line);
// A message of the table, without the blanks around it.
QString msg(i18n::Message message);
// Writes to standard output at once. A write that fails (a full disk, a closed pipe) ends the
// command with status 2, whatever it did before: a script must not take a result it never got
// for success.
void writeOut(const QByteArray& bytes);
void printOut(const QString& line);

// One port's final line: "COM3  AT89C2051  Auto Programming Success  24.7 s".
QString onePortResultLine(
    const session::SessionPort& port, int chip, const session::PortOutcome& outcome);

// Several ports: each port's lines, marked with its name, in the order the ports were given
// (but the result, which its final line tells); then one line per port with its chip,
// serial number, result and time, and "7 passed, 1 failed: COM4". Returns the highest status of any
// port.
int reportPorts(const std::vector<session::SessionPort>& ports, int chip,
    const std::vector<session::PortOutcome>& outcomes, const BoardObserver& board);

} // namespace at89::cli
