#pragma once

#include "jsonobject.h"
#include "ports/portlisting.h"
#include "session/productionsession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// --json: the events of a run as JSON Lines on standard output, for scripts and test rigs.
namespace at89::cli {

// The one line of a run that fails before it starts.
JsonObject errorEvent(int status, const QString& message);
// What ports lists, as one object.
JsonObject portsEvent(const ports::PortListing& listing);

// The events of a production session, from every port's thread: start, step, progress
// (at most 10 a second a port), result, summary.
class JsonReport : public session::SessionObserver {
public:
    JsonReport(
        const session::SessionRequest& request, const std::vector<session::SessionPort>& ports);

    // imageArgument: the file a program, verify or auto command was given, else empty.
    void start(const QString& imageArgument);
    void stepBegan(int port, operations::Step step) override;
    void progress(int port, int maximum, int position) override;
    void warning(int port, const QString& text) override;
    void outcome(int port, const session::PortOutcome& outcome) override;
    // The last line: how many ports passed and failed, and the tool's status. Returns that
    // status, or 2 when standard output could not be written (the reason then on standard
    // error).
    int summary(const std::vector<session::PortOutcome>& outcomes, int status);

private:
    void write(const JsonObject& object);

    const session::SessionRequest& m_request;
    const std::vector<session::SessionPort>& m_ports;
    QMutex m_mutex; // one line at a time; guards m_outputFailed
    std::optional<QString> m_outputFailed;
    QElapsedTimer m_clock;
    // Each port's own, touched only by its thread.
    std::vector<operations::Step> m_steps;
    std::vector<qint64> m_lastProgressMs;
};

} // namespace at89::cli
