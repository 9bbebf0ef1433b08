#pragma once

#include "image/digests.h"
#include "ports/portlisting.h"
#include "session/productionsession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// --json: JSON Lines on standard output, one object a line, for scripts and test rigs.
namespace cli {

// Raised whenever a change would break a reader of the lines.
inline constexpr int kJsonSchema = 1;

// One JSON object, its members in the order they are added.
class JsonObject {
public:
    JsonObject() = default;
    // An event's line: "event" and "schema" first.
    static JsonObject event(const char* name);

    JsonObject& add(const char* key, const QString& text);
    JsonObject& add(const char* key, const char* text);
    JsonObject& add(const char* key, qint64 number);
    JsonObject& add(const char* key, const std::optional<qint64>& number); // null when none
    JsonObject& addNull(const char* key);
    // text, or null when it is empty.
    JsonObject& addText(const char* key, const QString& text);
    JsonObject& addList(const char* key, const QStringList& texts);
    JsonObject& addJson(const char* key, const QByteArray& json); // a value already JSON
    // A file or port name as commandLineArguments gives it: its text, bytes that are not UTF-8
    // as U+FFFD, and then beside it key_bytes, the name's bytes in hex.
    JsonObject& addName(const char* key, const QString& argument);
    // key_crc32 and key_sha256, null without digests.
    JsonObject& addDigests(const char* key, const std::optional<Digests>& digests);

    QByteArray json() const { return m_json + '}'; }

private:
    JsonObject& member(const char* key, const QByteArray& value);
    QByteArray m_json = "{";
};

// A JSON string, its quotes included.
QByteArray jsonString(const QString& text);
// A JSON array of the objects.
QByteArray jsonArray(const std::vector<JsonObject>& objects);

// Writes one line to standard output; throws Exit as writeOut does.
void writeJsonLine(const JsonObject& object);
// The one line of a run that fails before it starts.
JsonObject errorEvent(int status, const QString& message);
// The facts of ports and dump, each as one object.
JsonObject portsEvent(const PortListing& listing);

// The events of a production session, from every port's thread: start, step, progress
// (at most 10 a second a port), result, summary.
class JsonReport : public SessionObserver {
public:
    JsonReport(const SessionRequest& request, const std::vector<SessionPort>& ports);

    // imageArgument: the file a program, verify or auto command was given, else empty.
    void start(const QString& imageArgument);
    void stepBegan(int port, Step step) override;
    void progress(int port, int maximum, int position) override;
    void warning(int port, const QString& text) override;
    void outcome(int port, const PortOutcome& outcome) override;
    // The last line: how many ports passed and failed, and the tool's status. Returns that
    // status, or 2 when standard output could not be written (the reason then on standard
    // error).
    int summary(const std::vector<PortOutcome>& outcomes, int status);

private:
    void write(const JsonObject& object);

    const SessionRequest& m_request;
    const std::vector<SessionPort>& m_ports;
    QMutex m_mutex; // one line at a time; guards m_outputFailed
    std::optional<QString> m_outputFailed;
    QElapsedTimer m_clock;
    // Each port's own, touched only by its thread.
    std::vector<Step> m_steps;
    std::vector<qint64> m_lastProgressMs;
};

} // namespace cli
