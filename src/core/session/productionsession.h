#pragma once

#include "common/nativefile.h"
#include "image/digests.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "operations/outcome.h"
#include "operations/programmingrun.h"
#include "operations/steps.h"
#include "production/productionlog.h"
#include "production/serialnumbers.h"
#include "session/stopsignals.h"
#include "settings/settingsschema.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How a port's run, or the whole session, ended; the tool gives them as its exit statuses, a
// stopped run 128 + the signal (interruptedStatus()).
enum RunStatus { kRunSucceeded = 0, kRunFailed = 1, kRunFileProblem = 2, kRunNoAnswer = 3 };

// Ends a port's run, or the session before any chip is touched, with a status and one line
// that says why, and the result in a few words when it is more than that line.
struct PortFailure {
    int status;
    QString message;
    ResultText result = {};
    QStringList further = {}; // more that went wrong on the way out, a line each
};

// Switches for tests and benchmarks; they act on the simulated programmer only (sim ports).
struct SimulatorSwitches {
    // Virtual time: pauses and the box's replies take no real time.
    bool virtualTime = false;
    // The box's line drops after this many bytes (SimulatedProgrammer::Faults::dropLineAfter).
    std::int64_t dropLineAfter = -1;
    // The box's read-back stops after this many bytes (Faults::readBackLimit).
    int readBackLimit = -1;
    // The faults above act on this box alone (2 for sim:2); 0 for every box.
    int faultyBox = 0;
};

// One port of the session.
struct SessionPort {
    QString label; // what the user named ("COM3", "/dev/ttyUSB0"); sim:N for a second sim
    QString device; // what it opens: a device path, or "sim" / "sim:N"
    int box = 0; // the simulated box it attaches, 0 for a real port
    QString chipFile; // where that box keeps its chip
    QString readTarget; // read: the file it saves, {port} filled in
    QString unreadable; // why its [Ports] entry opens nothing, when it does not read
    std::optional<SerialNumber> serialNumber;
};

// What every port of the session does, set up before any chip is touched and only read while
// the ports run.
struct SessionRequest {
    std::optional<Operation> operation; // none: identify the programmer only
    int chip = kDefaultChip;
    ImageBuffer image {}; // program, verify, auto: the file's image
    QString imageFile; // as messages show it
    Digests fileDigests; // program, verify, auto: of the file's bytes
    ImageKind readFormat = ImageKind::Raw; // read: how the files are saved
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
    std::optional<SerialPlacement> serial;
    SerialNumberFile* serialFile = nullptr;
    ProductionLog* log = nullptr;
    QString host;

    // How the log names the command ("blank-check").
    QString commandName() const;
};

// What one port's run came to.
struct PortOutcome {
    int status = kRunSucceeded;
    QStringList out; // the report's lines (standard output in the tool)
    int resultLine = -1; // the line of out that tells the result, if one does
    QStringList errors; // one-line messages of what went wrong
    ResultText result;
    std::vector<Step> steps; // in the order they began
    std::optional<qint64> bytesReadBack;
    std::optional<std::uint16_t> fileChecksum;
    // Of the file's bytes: the image file, or the file read saved.
    std::optional<Digests> fileDigests;
    // Of the chip's size of the image as loaded (no serial number in it), or of the bytes read.
    std::optional<Digests> imageDigests;
    // A failed verify that read the chip: how many bytes differ and which.
    std::optional<VerifyReport> verifyReport;
    // Of the image the chip was programmed with, once a programming step began.
    std::optional<std::uint16_t> programmedChecksum;
    QByteArray programmedSha256;
    qint64 durationMs = 0;
};

// What a session tells as its ports run. Each call comes on the port's own thread, and must
// return soon: the port's pacing waits for it. A terminal serialises what it draws; a window
// takes the calls through queued connections.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    // The port's run begins, before its line is opened.
    virtual void portStarted(int port) { (void)port; }
    virtual void stepBegan(int port, Step step) = 0;
    // position of maximum (> 0 for a bar), as the programmer reports it.
    virtual void progress(int port, int maximum, int position) = 0;
    // The port's progress is over for now (the bar of its step is done).
    virtual void progressEnded(int port) { (void)port; }
    // A warning that does not change the port's result (the simulated chip's file).
    virtual void warning(int port, const QString& text) = 0;
    // The port's run is over: its outcome, serial number and log line settled.
    virtual void outcome(int port, const PortOutcome& outcome) = 0;
    virtual void logLineWritten(int port, const LogRecord& record)
    {
        (void)port;
        (void)record;
    }
};

// A production session: the request's command on every port at once, each port on a thread
// of its own at its box's pace, with its identification, progress, outcome and time. Serial
// numbers, the log, the read targets and stopping on a signal are its business.
class ProductionSession {
public:
    ProductionSession(SessionRequest request, std::vector<SessionPort> ports);
    ~ProductionSession();
    ProductionSession(const ProductionSession&) = delete;
    ProductionSession& operator=(const ProductionSession&) = delete;

    const SessionRequest& request() const { return m_request; }
    const std::vector<SessionPort>& ports() const { return m_ports; }

    // Before any chip is touched: from here on a stop signal only marks the session as stopped
    // (each port stops before its next step and still gives its serial number back), so that
    // no number taken is lost with it. Then one serial number for each port, when the request
    // places them. Throws PortFailure when a number cannot be had (the numbers taken go back).
    void prepare();

    // Runs every port, each on a thread of its own, and calls whileWaiting on this thread about
    // every 100 ms until all have ended. Returns the ports' outcomes, in the ports' order.
    std::vector<PortOutcome> run(
        SessionObserver& observer, const std::function<void()>& whileWaiting = {});

    // 128 + the signal when a stop signal came while the ports ran, even where a port was in
    // its last step and finished it: the caller is told the run was stopped, and each port's
    // result stays as it was. 0 otherwise.
    int stoppedStatus() const;

private:
    void finishPort(int index, PortOutcome& outcome, SessionObserver& observer);

    SessionRequest m_request;
    std::vector<SessionPort> m_ports;
    std::optional<InterruptScope> m_interrupts;
};

// read FILE: each port's own file, {port} filled in with the port's name. With several ports
// the name must hold {port}, and the names it give must differ; a target that will be refused
// is refused before the chip is read. Throws PortFailure.
void setReadTargets(const QString& file, std::vector<SessionPort>& ports);
