#pragma once

#include "common/result.h"
#include "session/portoutcome.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace at89::session {

// What became of one chip in its socket.
enum class ChipOutcome { Passed, Failed, Stopped };

// A stopped chip was not tested: it is neither passed nor failed.
ChipOutcome chipOutcomeOf(const PortOutcome& outcome);

// The passed and failed chips of one socket: a socket that keeps failing is a bad socket or a
// bad box.
struct SocketCounts {
    int passed = 0;
    int failed = 0;
    bool operator==(const SocketCounts&) const = default;
};

// The chips a job has made: chips, not attempts. A round's socket holds one chip, so a socket
// run again within its round replaces that socket's outcome rather than adding a chip. Kept
// beside the job file, so that the counts outlive the window and a restart.
class ChipCounts {
public:
    int passed() const { return m_passed; }
    int failed() const { return m_failed; }
    int stopped() const { return m_stopped; }
    // Passed of the chips tested (passed and failed), in per cent; none before the first.
    std::optional<double> yieldPercent() const;
    // Of the tested chips: the last one's time and the average.
    std::optional<qint64> lastCycleMs() const { return m_lastCycleMs; }
    std::optional<qint64> averageCycleMs() const;
    // Tested chips per hour of round time (from each round's start to its end).
    std::optional<double> chipsPerHour() const;
    const QMap<QString, SocketCounts>& sockets() const { return m_sockets; }

    // A new round: the sockets hold new chips.
    void beginRound() { m_round.clear(); }
    // A socket's chip came out; a socket already counted in this round is replaced.
    void record(const QString& socket, const PortOutcome& outcome);
    // A round's time, from its start to its end.
    void addRoundTime(qint64 ms) { m_roundMs += ms; }

    QJsonObject toJson() const;
    static ChipCounts fromJson(const QJsonObject& json);

    // Where a job's counts are kept: beside the job file.
    static QString fileOf(const QString& jobFile);
    // Reads the counts of a job; none kept yet is zero counts. Refused with why for a file
    // that cannot be read or is not counts.
    static common::Result<ChipCounts> read(const QString& file);
    // Writes them whole, or leaves the old file as it was. Refused with why.
    common::Result<void> write(const QString& file) const;

    bool operator==(const ChipCounts&) const = default;

private:
    struct Entry {
        ChipOutcome outcome = ChipOutcome::Passed;
        qint64 ms = 0;
        bool operator==(const Entry&) const = default;
    };
    void add(const QString& socket, const Entry& entry, int sign);

    int m_passed = 0;
    int m_failed = 0;
    int m_stopped = 0;
    qint64 m_testedMs = 0; // the times of the tested chips, summed
    std::optional<qint64> m_lastCycleMs;
    qint64 m_roundMs = 0;
    QMap<QString, SocketCounts> m_sockets;
    QMap<QString, Entry> m_round; // each socket's chip in the round that runs or ran last
};

} // namespace at89::session
