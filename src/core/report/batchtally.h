#pragma once

#include "batchrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <string_view>

#include <map>
#include <optional>
#include <vector>

namespace at89::report {

// The figures of a batch, gathered from lines one at a time (a CSV log read as a stream) or
// from counts a database has grouped already: each add takes how many chips it stands for.
// Nothing per line is kept but the serial numbers, which the ranges need.
class BatchTally {
public:
    void addOutcome(QByteArrayView station, QByteArrayView port, Verdict verdict,
        const QString& cause, qint64 count);
    void addHour(qint64 msecsSinceEpoch, Verdict verdict, qint64 count);
    void addFirmware(QByteArrayView sha256, QByteArrayView file, qint64 count);
    void addJob(QByteArrayView job, qint64 count);
    void addChip(QByteArrayView chip, qint64 count);
    void addSpan(qint64 firstMsecs, qint64 lastMsecs); // UTC milliseconds since the epoch
    void addCycleTime(qint64 durationMs, qint64 count);
    void addUsedSerial(qint64 number) { m_usedSerials.push_back({ number, number }); }
    // A run of numbers used without a gap (a database groups them so).
    void addUsedSerials(qint64 first, qint64 last) { m_usedSerials.push_back({ first, last }); }
    void addGivenBackSerial(qint64 number) { m_givenBackSerials.push_back(number); }
    void addReservedSerial(qint64 number) { m_reservedSerials.push_back(number); }
    void addUnreadable(const QString& source, qint64 line);
    void addSource(const QString& source) { m_sources << source; }
    void addLines(qint64 count) { m_lines += count; }

    // The record; the tally is spent.
    BatchRecord finish();

    // Names looked up without a copy: most lines name a station, a port or a file seen before.
    struct ByBytes {
        using is_transparent = void;
        static std::string_view view(QByteArrayView bytes)
        {
            return { bytes.data(), std::size_t(bytes.size()) };
        }
        bool operator()(QByteArrayView a, QByteArrayView b) const { return view(a) < view(b); }
    };
    template <typename T> using ByName = std::map<QByteArray, T, ByBytes>;

private:
    QStringList m_sources;
    qint64 m_lines = 0;
    Outcomes m_total;
    std::map<QString, qint64> m_causes;
    ByName<Outcomes> m_stations;
    ByName<ByName<Outcomes>> m_ports; // station, port
    std::map<qint64, Outcomes> m_hours; // by hours since the epoch
    ByName<ByName<qint64>> m_firmware; // digest, file, chips
    ByName<qint64> m_jobs;
    ByName<qint64> m_chips;
    std::optional<qint64> m_first;
    std::optional<qint64> m_last;
    std::map<qint64, qint64> m_cycleTimes; // by tenths of a second
    std::vector<NumberRange> m_usedSerials;
    std::vector<qint64> m_givenBackSerials;
    std::vector<qint64> m_reservedSerials;
    std::vector<UnreadableLine> m_unreadable;
};

} // namespace at89::report
