#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace at89::report {

// How a chip's command ended, by its exit status: 0 passed, 128 + a signal stopped, anything
// else failed.
enum class Verdict { Passed, Failed, Stopped };
Verdict verdictOf(int exitStatus);

// Chips counted by how they ended.
struct Outcomes {
    qint64 passed = 0;
    qint64 failed = 0;
    qint64 stopped = 0;

    qint64 total() const { return passed + failed + stopped; }
    // Passed of all; none without chips.
    std::optional<double> yield() const;
    void add(Verdict verdict, qint64 count);
};

struct StationOutcomes {
    QString station;
    QString port; // empty for a station's own figures
    Outcomes outcomes;
};

struct FirmwareCount {
    QString sha256; // of the image file's bytes; empty for lines of logs that did not record it
    QStringList files; // the names it was programmed from
    qint64 count = 0;
};

struct HourOutcomes {
    QDateTime start; // UTC, on the hour
    Outcomes outcomes;
};

struct CycleTimeBin {
    qint64 fromMs = 0; // inclusive
    qint64 toMs = 0; // exclusive
    qint64 count = 0;
};

struct NumberRange {
    qint64 first = 0;
    qint64 last = 0;
};

// Numbers between two ranges of used ones, and what the source knows of them.
struct SerialGap {
    enum Reason { GivenBack, Reserved, Unknown };
    NumberRange numbers;
    Reason reason = Unknown;
};
const char* serialGapKey(SerialGap::Reason reason); // "given-back", "reserved", "unknown"

// A line of a log that is no log line.
struct UnreadableLine {
    QString source;
    qint64 line = 0; // from 1, the header being line 1
};

// What a production run made, in figures: what the record shows and --json gives.
struct BatchRecord {
    QStringList sources; // the logs read, or the database
    qint64 linesRead = 0; // the lines that counted, after the filters
    Outcomes total;
    std::vector<std::pair<QString, qint64>> causes; // of the chips that did not pass, most first
    std::vector<StationOutcomes> stations;
    std::vector<StationOutcomes> ports;
    std::vector<FirmwareCount> firmware; // most chips first
    std::vector<std::pair<QString, qint64>> jobs;
    std::vector<std::pair<QString, qint64>> chips;
    std::optional<QDateTime> first; // the span of the lines' times, UTC
    std::optional<QDateTime> last;
    std::vector<HourOutcomes> hours; // every hour from the first to the last
    std::vector<CycleTimeBin> cycleTimes;
    std::vector<NumberRange> serialRanges; // the numbers of the chips that passed
    std::vector<SerialGap> serialGaps;
    std::vector<UnreadableLine> unreadable;

    // More than one firmware digest in one batch: worth a look before it ships.
    bool mixedFirmware() const;
};

} // namespace at89::report
