/*
 * Builds the JSON Lines events of the command-line tool: a lone error event, a ports listing, and
 * through JsonReport the start, step, progress, result and summary events of a production session.
 * JsonReport is a session observer that each port's thread calls. Every event passes through
 * write, which holds a mutex so lines never interleave. The first write that throws Exit stores
 * its message, and every later line is then dropped. Each port's current step and last progress
 * time sit in vectors indexed by port number, so a progress line names the step that stepBegan
 * last announced for that port. summary reports a stored output failure on standard error and
 * raises the returned status.
 */
#include "jsonreport.h"

#include "common/linetext.h"
#include "common/nativefile.h"
#include "image/chips.h"
#include "production/verifyreport.h"
#include "session/roundtally.h"
#include "terminal.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>

using at89::common::NativePath;
using at89::common::oneLine;
using at89::common::printable;
using at89::i18n::kLanguageEnglish;
using at89::image::chipAt;
using at89::image::Digests;
using at89::image::hexWordDigits;
using at89::image::imageChecksum;
using at89::image::imageDigests;
using at89::operations::Operation;
using at89::operations::Step;
using at89::operations::stepLogName;
using at89::ports::DeviceLine;
using at89::ports::entryProblemText;
using at89::ports::PortLine;
using at89::ports::PortListing;
using at89::ports::PortSource;
using at89::ports::SerialDevice;
using at89::production::ByteDifference;
using at89::production::hexAddress;
using at89::production::hexByte;
using at89::production::VerifyReport;
using at89::session::PortOutcome;
using at89::session::RoundTally;
using at89::session::SessionPort;
using at89::session::SessionRequest;

namespace at89::cli {

namespace {

// Progress lines of one port at least this far apart.
constexpr qint64 kProgressGapMs = 100;

// One object per differing byte, in the report's order, with the address and the expected byte as
// hex. "read" is null when the difference holds no read byte, so a consumer can tell an unread
// byte from a wrong one.
QByteArray differencesJson(const VerifyReport& report)
{
    std::vector<JsonObject> list;
    list.reserve(report.differences.size());
    for (const ByteDifference& difference : report.differences) {
        JsonObject object;
        object.add("address", hexAddress(difference.address))
            .add("expected", hexByte(difference.expected));
        if (difference.read)
            object.add("read", hexByte(*difference.read));
        else
            object.addNull("read");
        list.push_back(object);
    }
    return jsonArray(list);
}

// An unreadable entry leaves the switch and falls to the final return. That return also covers any
// value outside the listed enumerators, so the function always returns a name.
const char* sourceName(PortSource source)
{
    switch (source) {
    case PortSource::Default:
        return "default";
    case PortSource::Mapped:
        return "mapped";
    case PortSource::Simulated:
        return "simulated";
    case PortSource::Unreadable:
        break;
    }
    return "unreadable";
}

} // namespace

// The status is written as a number beside the message, so a script can match this event's
// exit_status against the process status.
JsonObject errorEvent(int status, const QString& message)
{
    return JsonObject::event("error").add("exit_status", qint64(status)).add("message", message);
}

// Each port line names the device its name opens. "problem" is added only for unreadable entries.
// "found_device" takes the path of the listed device at deviceIndex, and is null when the index is
// negative, meaning the name opened no device that was found.
JsonObject portsEvent(const PortListing& listing)
{
    std::vector<JsonObject> ports;
    for (const PortLine& line : listing.ports) {
        JsonObject port;
        port.add("port", line.portName)
            .addText("device", line.device)
            .add("source", sourceName(line.source));
        if (line.source == PortSource::Unreadable)
            port.add("problem", entryProblemText(line.problem));
        if (line.deviceIndex >= 0)
            port.add("found_device", listing.devices[line.deviceIndex].device.path);
        else
            port.addNull("found_device");
        ports.push_back(port);
    }
    std::vector<JsonObject> devices;
    for (const DeviceLine& line : listing.devices) {
        const SerialDevice& device = line.device;
        JsonObject object;
        object.add("device", device.path)
            .addList("ports", line.ports)
            .addText("description", device.description)
            .addText("manufacturer", device.manufacturer)
            .addText("serial_number", device.serialNumber)
            .addText("usb_id", device.vendorProduct())
            .addText("stable_name", line.stableName);
        devices.push_back(object);
    }
    return JsonObject::event("ports")
        .addJson("ports", jsonArray(ports))
        .addJson("devices", jsonArray(devices));
}

// m_request and m_ports are held by reference, so the caller's objects must outlive the report.
// Each port's last progress time starts at -kProgressGapMs, so the first progress at clock time 0
// passes the gap test: 0 - (-100) = 100, which is not below 100.
JsonReport::JsonReport(const SessionRequest& request, const std::vector<SessionPort>& ports)
    : m_request(request)
    , m_ports(ports)
    , m_steps(ports.size(), Step::Identify)
    , m_lastProgressMs(ports.size(), -kProgressGapMs)
{
    m_clock.start();
}

// The lock covers both the failure check and the write, so lines from several port threads never
// mix. Once m_outputFailed is set, every later event is silently skipped, and summary reports the
// stored reason.
void JsonReport::write(const JsonObject& object)
{
    QMutexLocker lock(&m_mutex);
    if (m_outputFailed)
        return;
    try {
        writeJsonLine(object);
    } catch (const Exit& exit) {
        m_outputFailed = exit.message;
    }
}

// Without an image argument, file, file_checksum and both digest sets are null. With one, the
// checksum is taken over the loaded image, the file digests come from the request, and the image
// digests cover the chip's flash size only.
void JsonReport::start(const QString& imageArgument)
{
    QStringList ports;
    for (const SessionPort& port : m_ports)
        ports << port.label;
    JsonObject object = JsonObject::event("start");
    object.add("version", QCoreApplication::applicationVersion())
        .add("command", m_request.commandName())
        .add("chip", chipAt(m_request.chip)->name)
        .addNames("ports", ports);
    if (imageArgument.isEmpty())
        object.addNull("file").addNull("file_checksum").addDigests("file", std::nullopt);
    else
        object.addName("file", imageArgument)
            .add(
                "file_checksum", QString::fromLatin1(hexWordDigits(imageChecksum(m_request.image))))
            .addDigests("file", m_request.fileDigests);
    object.addDigests("image",
        imageArgument.isEmpty()
            ? std::nullopt
            : std::optional(imageDigests(m_request.image, chipAt(m_request.chip)->flashSize)));
    write(object);
}

// The step is stored before the event is written, so progress lines that follow on this port carry
// it.
void JsonReport::stepBegan(int port, Step step)
{
    m_steps[std::size_t(port)] = step;
    write(JsonObject::event("step")
              .addName("port", m_ports[std::size_t(port)].label)
              .add("step", stepLogName(step)));
}

// Progress with no known size is dropped. Otherwise at most one line per kProgressGapMs per port
// is written, so a final position that arrives within the gap may never appear. "done" is position
// + 1 clamped to 0..maximum: with maximum 4096, position 4095 gives 4096, position -1 gives 0, and
// position 5000 gives 4096.
void JsonReport::progress(int port, int maximum, int position)
{
    if (maximum <= 0)
        return;
    qint64& last = m_lastProgressMs[std::size_t(port)];
    const qint64 now = m_clock.elapsed();
    if (now - last < kProgressGapMs)
        return;
    last = now;
    write(JsonObject::event("progress")
              .addName("port", m_ports[std::size_t(port)].label)
              .add("step", stepLogName(m_steps[std::size_t(port)]))
              .add("done", qint64(std::clamp(position + 1, 0, maximum)))
              .add("total", qint64(maximum)));
}

// Warnings go to standard error as one line, never into the JSON stream. The port's label is put
// in front only when more than one port runs.
void JsonReport::warning(int port, const QString& text)
{
    const QString line = oneLine(text);
    printErr(m_ports.size() > 1 ? printable(m_ports[std::size_t(port)].label) + ": " + line : line);
}

// The result line carries the outcome's English text and its key, its time, the count of bytes
// read back, and the steps as log names. serial_number is null when the port got none.
void JsonReport::outcome(int port, const PortOutcome& outcome)
{
    const SessionPort& target = m_ports[std::size_t(port)];
    QStringList steps;
    for (const Step step : outcome.steps)
        steps << QLatin1String(stepLogName(step));
    JsonObject object = JsonObject::event("result");
    object.addName("port", target.label)
        .addName("device", target.device)
        .add("exit_status", qint64(outcome.status))
        .add("result", outcome.result.in(kLanguageEnglish))
        .add("result_key", outcome.result.key())
        .add("duration_ms", outcome.durationMs)
        .add("bytes_read_back", outcome.bytesReadBack)
        .add("serial_number",
            target.serialNumber ? std::optional(qint64(*target.serialNumber)) : std::nullopt)
        .addList("steps", steps)
        .addList("errors", outcome.errors);
    // Only a read saves a file, so only then are the target file, its checksum (null when none was
    // computed) and the file and image digests added.
    if (m_request.operation == Operation::Read) {
        object.addName("file", target.readTarget);
        if (outcome.fileChecksum)
            object.add("file_checksum", QString::fromLatin1(hexWordDigits(*outcome.fileChecksum)));
        else
            object.addNull("file_checksum");
        object.addDigests("file", outcome.fileDigests).addDigests("image", outcome.imageDigests);
    }
    // The differences list appears only when the outcome holds a verify report.
    if (outcome.verifyReport)
        object.addJson("differences", differencesJson(*outcome.verifyReport));
    write(object);
}

// The tally's failed port indexes are turned into labels. The summary line is written first, so a
// failure of that very write is also caught below.
int JsonReport::summary(const std::vector<PortOutcome>& outcomes, int status)
{
    const RoundTally tally = RoundTally::of(outcomes);
    QStringList failed;
    for (const int port : tally.failedPorts)
        failed << m_ports[std::size_t(port)].label;
    write(JsonObject::event("summary")
              .add("passed", qint64(tally.passed))
              .add("failed", qint64(tally.failed))
              .addNames("failed_ports", failed)
              .add("exit_status", qint64(status)));
    // The lock is taken only after write has returned, because write locks the same non-recursive
    // QMutex, and locking it here first would deadlock.
    QMutexLocker lock(&m_mutex);
    if (!m_outputFailed)
        return status;
    printErr(QStringLiteral("at89c2051-cli: ") + *m_outputFailed);
    // A broken standard output makes the status at least kUsage: status 1 becomes 2, while status
    // 3 stays 3.
    return std::max(status, int(kUsage));
}

} // namespace at89::cli
