#pragma once

#include "operations/steps.h"
#include "production/productionlog.h"
#include "session/portoutcome.h"

#include <QString>

namespace at89::session {

// What a session tells as its ports run. Each call comes on the port's own thread, and must
// return soon: the port's pacing waits for it. A terminal serialises what it draws; a window
// takes the calls through queued connections.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    // The port's run begins, before its line is opened.
    virtual void portStarted(int port) { (void)port; }
    virtual void stepBegan(int port, operations::Step step) = 0;
    // position of maximum (> 0 for a bar), as the programmer reports it.
    virtual void progress(int port, int maximum, int position) = 0;
    // The port's progress is over for now (the bar of its step is done).
    virtual void progressEnded(int port) { (void)port; }
    // A warning that does not change the port's result (the simulated chip's file).
    virtual void warning(int port, const QString& text) = 0;
    // The port's run is over: its outcome, serial number and log line settled.
    virtual void outcome(int port, const PortOutcome& outcome) = 0;
    virtual void logLineWritten(int port, const production::LogRecord& record)
    {
        (void)port;
        (void)record;
    }
};

} // namespace at89::session
