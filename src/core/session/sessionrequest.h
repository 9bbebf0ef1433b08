#pragma once

#include "image/digests.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "link/linetrace.h"
#include "operations/steps.h"
#include "production/logsink.h"
#include "production/productionlog.h"
#include "production/serialnumberfile.h"
#include "production/serialplacement.h"
#include "production/serialsource.h"
#include "session/simulatorswitches.h"
#include "settings/settingsschema.h"

#include <QString>

#include <memory>
#include <optional>

namespace at89::session {

// What every port of the session does, set up before any chip is touched and only read while
// the ports run.
struct SessionRequest {
    std::optional<operations::Operation> operation; // none: identify the programmer only
    int chip = settings::kDefaultChip;
    image::ImageBuffer image {}; // program, verify, auto: the file's image
    QString imageFile; // as messages show it
    image::Digests fileDigests; // program, verify, auto: of the file's bytes
    image::ImageKind readFormat = image::ImageKind::Raw; // read: how the files are saved
    bool lockBit1 = false; // lock
    bool lockBit2 = false;
    bool noErase = false; // auto
    bool noBlankCheck = false;
    bool noVerify = false;
    bool noLock = false;
    SimulatorSwitches switches;
    // The stop signals are caught for the whole session, and a port also stops before its next
    // step: with several ports, a log or serial numbers, where a stop must still be tidied up.
    bool catchInterrupts = false;
    // With catchInterrupts: the signals themselves are caught (the tool); a window stops its
    // round through ProductionSession::stop() alone and leaves the signals to end the program.
    bool catchSignals = true;
    std::optional<production::SerialPlacement> serial;
    // Where the numbers come from and the log lines go: a file of the bench's own, or a
    // database several benches share.
    production::SerialSource* serialFile = nullptr;
    production::LogSink* log = nullptr;
    QString host;
    // Every event on the ports' lines goes here when set.
    std::shared_ptr<link::LineTrace> trace;
    QString job; // the job file, when the session runs a job's steps

    // How the log names the command ("blank-check"; "job" for a job's run).
    QString commandName() const;
};

} // namespace at89::session
