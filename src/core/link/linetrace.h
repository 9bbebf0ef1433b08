#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "link/clock.h"
#include "link/serialline.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace at89::link {

// Every event on the lines of one command, one text line each, for whoever debugs a box:
//
//   <ms since the command began, three decimals> <port> <step> <direction> <event> [details]
//
// direction is ">" for bytes to the box, "<" for bytes from it and "=" for the line itself
// (open, close, queue sizes, DTR, purge, a lost line). Each line's time is when its call began.
// Several ports write into one trace from their own threads; each line is written whole.
class LineTrace {
public:
    // Standard error for "-", else the file, made or emptied. Fails with the system's words.
    static common::Result<std::shared_ptr<LineTrace>> open(const QString& argument);
    // Writes to out, which it closes at the end when owned.
    LineTrace(std::FILE* out, bool owned);
    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;

    // Microseconds since the trace was made, on the steady clock.
    std::int64_t elapsedUs() const;
    // One line of the trace, as the port's line gives it; thread-safe.
    void write(std::int64_t us, const QString& port, const QString& step, char direction,
        const std::string& event);
    // False once a line could not be written (a full disk): the command goes on without it.
    bool healthy() const;

private:
    std::FILE* m_out;
    bool m_owned;
    std::int64_t m_startNs;
    mutable std::mutex m_mutex;
    bool m_healthy = true;
};

// One port's share of a trace: its name, its clock and the step it is in. Lives on the port's
// thread.
class PortTrace {
public:
    PortTrace(std::shared_ptr<LineTrace> trace, QString port);

    // The clock the port runs on, which must outlive the port's lines. ownTime: a clock of the
    // port's own (virtual time), whose start is the command's start; otherwise times count from
    // the trace's start.
    void setClock(const Clock& clock, bool ownTime);
    void setStep(const QString& step) { m_step = step; }
    std::int64_t nowUs() const;
    void write(std::int64_t us, char direction, const std::string& event);

private:
    std::shared_ptr<LineTrace> m_trace;
    QString m_port;
    QString m_step = QStringLiteral("-");
    const Clock* m_clock = nullptr;
    std::int64_t m_originUs = 0;
};

// A serial line that tells a port trace everything done on it and passes it on unchanged: the
// line's pacing is the caller's and stays so.
class TracedLine : public SerialLine {
public:
    TracedLine(std::unique_ptr<SerialLine> line, std::shared_ptr<PortTrace> trace);
    // A line still open closes with it, and the trace says so.
    ~TracedLine() override;

    bool open() override;
    void close() override;
    void setQueueSizes(int input, int output) override;
    void setDtr(bool raised) override;
    void purgeReceive() override;
    void writeByte(std::uint8_t byte) override;
    int read(std::uint8_t* buffer, int maxBytes) override;
    bool lost() const override { return m_line->lost(); }
    QString failureReason() const override { return m_line->failureReason(); }
    QSerialPort::SerialPortError openError() const override { return m_line->openError(); }
    QString device() const override { return m_line->device(); }

private:
    // Notes the loss when the call that began at us lost the line.
    void noteLoss(std::int64_t us, bool wasLost);

    std::unique_ptr<SerialLine> m_line;
    std::shared_ptr<PortTrace> m_trace;
    bool m_open = false;
};

// The factory's lines, each traced into trace.
SerialLineFactory tracedLines(SerialLineFactory factory, std::shared_ptr<PortTrace> trace);

// Bytes in hex with their printable form: "41 54 0d |AT.|".
std::string traceBytes(const std::uint8_t* bytes, int count);

} // namespace at89::link
