#pragma once

#include "session/portfailure.h"
#include "session/portlink.h"
#include "session/portoutcome.h"
#include "session/sessionobserver.h"
#include "session/sessionport.h"
#include "session/sessionrequest.h"
#include "session/stopsignals.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace at89::session {

// A production session: the request's command on every port at once, each port on a thread
// of its own at its box's pace, with its identification, progress, outcome and time. Serial
// numbers, the log, the read targets and stopping on a signal are its business.
class ProductionSession {
public:
    // lines makes each port's link (its clock and line) on the port's thread.
    ProductionSession(
        SessionRequest request, std::vector<SessionPort> ports, PortLinkFactory lines);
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

    // Stops the session as Ctrl-C does: each port stops before its next step, or between two
    // packets. Safe from any thread; the session's owner calls it (a window's Stop).
    void stop() { m_stop.trip(); }
    const StopToken& stopToken() const { return m_stop; }

    // Runs every port, each on a thread of its own, and calls whileWaiting on this thread about
    // every 100 ms until all have ended. Returns the ports' outcomes, in the ports' order.
    std::vector<PortOutcome> run(
        SessionObserver& observer, const std::function<void()>& whileWaiting = {});

    // 128 + the signal when a stop (a signal, or stop()) came while the ports ran, even where a
    // port was in its last step and finished it: the caller is told the run was stopped, and each
    // port's result stays as it was. 0 otherwise.
    int stoppedStatus() const;

private:
    void finishPort(int index, PortOutcome& outcome, SessionObserver& observer);

    SessionRequest m_request;
    std::vector<SessionPort> m_ports;
    PortLinkFactory m_lines;
    StopToken m_stop;
    std::optional<InterruptScope> m_interrupts;
};

// read FILE: each port's own file, {port} filled in with the port's name. With several ports
// the name must hold {port}, and the names it give must differ; a target that will be refused
// is refused before the chip is read. Throws PortFailure.
void setReadTargets(const QString& file, std::vector<SessionPort>& ports);

} // namespace at89::session
