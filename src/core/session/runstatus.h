#pragma once

namespace at89::session {

// How a port's run, or the whole session, or a command of the tool ended; the tool gives them as
// its exit statuses, a stopped run 128 + the signal (StopToken::stoppedStatus()).
enum RunStatus {
    kRunSucceeded = 0,
    kRunFailed = 1, // the chip's result was a failure (not blank, verify failed, a short read)
    kRunFileProblem = 2, // a file could not be read or saved; the tool's usage errors too
    kRunNoAnswer = 3, // no programmer answered, or its line stopped working
};

} // namespace at89::session
