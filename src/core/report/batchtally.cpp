/*
 * Does the counting behind a batch record. BatchTally's add methods fold single lines or
 * pre-grouped counts into ordered maps keyed by raw bytes. finish then turns those maps into the
 * sorted, filled-out vectors of a BatchRecord. Along the way it fills in empty hours, groups cycle
 * times into about twelve equal bins, merges used serial numbers into ranges and labels the
 * numbers between them. The record types' small helpers live here too: verdictOf, yield, add and
 * serialGapKey.
 */
#include "batchtally.h"

#include <algorithm>
#include <cmath>

namespace at89::report {

namespace {

constexpr qint64 kHourMs = 3600 * 1000;
constexpr qint64 kCycleStepMs = 100; // the cycle times are kept to a tenth of a second
constexpr int kCycleBins = 12; // about as many bars as a page shows well

QString text(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

// Copies a map into name-count pairs, highest count first; stable_sort keeps the map's own order
// among equal counts.
template <typename Map> std::vector<std::pair<QString, qint64>> mostFirst(const Map& counts)
{
    std::vector<std::pair<QString, qint64>> list;
    for (const auto& [name, count] : counts)
        list.emplace_back(name, count);
    std::stable_sort(
        list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return list;
}

// Sorted and deduplicated, so finish can lower_bound into these lists and visit each number once.
void sortUnique(std::vector<qint64>& numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

// A width for the bars that is 1, 2 or 5 times a power of ten, in tenths of a second.
qint64 roundWidth(qint64 span)
{
    // wanted is the span divided by kCycleBins, rounded up and at least 1. The loop returns the
    // first of 1, 2, 5, 10, 20, 50 and so on that reaches it. For a span of 75 tenths, wanted is 7
    // and the width is 10.
    const qint64 wanted = std::max<qint64>(1, (span + kCycleBins - 1) / kCycleBins);
    for (qint64 power = 1;; power *= 10)
        for (const qint64 factor : { 1, 2, 5 })
            if (factor * power >= wanted)
                return factor * power;
}

// The entry of a name, made on its first sight.
template <typename Map> typename Map::mapped_type& entry(Map& map, QByteArrayView name)
{
    // The transparent comparator finds the entry by view without copying; the name is copied into
    // a QByteArray only when its entry is first made.
    auto found = map.find(name);
    if (found == map.end())
        found = map.emplace(name.toByteArray(), typename Map::mapped_type {}).first;
    return found->second;
}

} // namespace

Verdict verdictOf(int exitStatus)
{
    if (exitStatus == 0)
        return Verdict::Passed;
    // Only statuses above 128 count as stopped, so 128 itself is a failure, while 130 (128 plus
    // signal 2) is stopped.
    return exitStatus > 128 ? Verdict::Stopped : Verdict::Failed;
}

std::optional<double> Outcomes::yield() const
{
    // No chips gives no yield; 45 passed of 50 gives 0.9.
    if (total() == 0)
        return std::nullopt;
    return double(passed) / double(total());
}

void Outcomes::add(Verdict verdict, qint64 count)
{
    (verdict == Verdict::Passed ? passed : verdict == Verdict::Failed ? failed : stopped) += count;
}

const char* serialGapKey(SerialGap::Reason reason)
{
    switch (reason) {
    case SerialGap::GivenBack:
        return "given-back";
    case SerialGap::Reserved:
        return "reserved";
    case SerialGap::Unknown:
        break;
    }
    return "unknown";
}

bool BatchRecord::mixedFirmware() const
{
    // Only non-empty digests count, so lines without a recorded digest never make a batch mixed on
    // their own.
    return std::count_if(firmware.begin(), firmware.end(), [](const FirmwareCount& f) {
        return !f.sha256.isEmpty();
    }) > 1;
}

void BatchTally::addOutcome(QByteArrayView station, QByteArrayView port, Verdict verdict,
    const QString& cause, qint64 count)
{
    // Each outcome lands in three places: the total, its station, and its port under that station.
    // A cause is kept only for chips that did not pass.
    m_total.add(verdict, count);
    entry(m_stations, station).add(verdict, count);
    entry(entry(m_ports, station), port).add(verdict, count);
    if (verdict != Verdict::Passed)
        m_causes[cause] += count;
}

void BatchTally::addHour(qint64 msecsSinceEpoch, Verdict verdict, qint64 count)
{
    // Floor division, also for times before the epoch: -1 ms falls in hour -1, not hour 0, so each
    // key stands for one whole hour.
    const qint64 hour = msecsSinceEpoch >= 0 ? msecsSinceEpoch / kHourMs
                                             : -((-msecsSinceEpoch + kHourMs - 1) / kHourMs);
    m_hours[hour].add(verdict, count);
}

void BatchTally::addFirmware(QByteArrayView sha256, QByteArrayView file, qint64 count)
{
    // Keyed by digest first, then by file, so one digest programmed from several file names stays
    // one firmware entry.
    entry(entry(m_firmware, sha256), file) += count;
}

void BatchTally::addJob(QByteArrayView job, qint64 count)
{
    entry(m_jobs, job) += count;
}

void BatchTally::addChip(QByteArrayView chip, qint64 count)
{
    entry(m_chips, chip) += count;
}

void BatchTally::addSpan(qint64 firstMsecs, qint64 lastMsecs)
{
    // The span only widens: it holds the earliest first and the latest last over all calls.
    m_first = m_first ? std::min(*m_first, firstMsecs) : firstMsecs;
    m_last = m_last ? std::max(*m_last, lastMsecs) : lastMsecs;
}

void BatchTally::addCycleTime(qint64 durationMs, qint64 count)
{
    // Negative durations count as 0; 1234 ms lands in tenth 12.
    m_cycleTimes[std::max<qint64>(durationMs, 0) / kCycleStepMs] += count;
}

void BatchTally::addUnreadable(const QString& source, qint64 line)
{
    m_unreadable.push_back({ source, line });
}

BatchRecord BatchTally::finish()
{
    BatchRecord record;
    record.sources = m_sources;
    record.linesRead = m_lines;
    record.total = m_total;
    record.causes = mostFirst(m_causes);
    // A fixed order for causes of equal counts, whatever the hash's.
    std::stable_sort(record.causes.begin(), record.causes.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // The maps compare raw bytes, so stations and ports come out in byte order of their names.
    for (const auto& [station, outcomes] : m_stations)
        record.stations.push_back({ text(station), {}, outcomes });
    for (const auto& [station, ports] : m_ports)
        for (const auto& [port, outcomes] : ports)
            record.ports.push_back({ text(station), text(port), outcomes });
    for (const auto& [sha, files] : m_firmware) {
        // count is the sum over the digest's files, and files lists each name it was programmed
        // from.
        FirmwareCount firmware { text(sha), {}, 0 };
        for (const auto& [file, count] : files) {
            firmware.files << text(file);
            firmware.count += count;
        }
        record.firmware.push_back(firmware);
    }
    // The sort is stable, so firmware with equal counts keeps the map's digest order.
    std::stable_sort(record.firmware.begin(), record.firmware.end(),
        [](const FirmwareCount& a, const FirmwareCount& b) { return a.count > b.count; });
    for (const auto& [job, count] : m_jobs)
        record.jobs.emplace_back(text(job), count);
    for (const auto& [chip, count] : m_chips)
        record.chips.emplace_back(text(chip), count);
    if (m_first) {
        // addSpan is the only place m_first and m_last are set, and it sets both together, so one
        // check covers both.
        record.first = QDateTime::fromMSecsSinceEpoch(*m_first, Qt::UTC);
        record.last = QDateTime::fromMSecsSinceEpoch(*m_last, Qt::UTC);
    }
    // Every hour of the span, those without a chip too, so the chart shows the pauses.
    if (!m_hours.empty())
        for (qint64 hour = m_hours.begin()->first; hour <= m_hours.rbegin()->first; ++hour) {
            const auto found = m_hours.find(hour);
            record.hours.push_back({ QDateTime::fromMSecsSinceEpoch(hour * kHourMs, Qt::UTC),
                found != m_hours.end() ? found->second : Outcomes {} });
        }
    if (!m_cycleTimes.empty()) {
        // Bins start at low rounded down to a multiple of width, and each tenth goes into bin
        // (tenth - start) / width. For tenths 12 to 86, the span is 75, the width 10 and start 10.
        // Tenth 12 falls in bin 0 (1000 to 2000 ms) and tenth 86 in bin 7 (8000 to 9000 ms).
        const qint64 low = m_cycleTimes.begin()->first;
        const qint64 width = roundWidth(m_cycleTimes.rbegin()->first - low + 1);
        const qint64 start = low / width * width;
        for (const auto& [tenth, count] : m_cycleTimes) {
            const qint64 bin = (tenth - start) / width;
            // Bins are added up to this one, so empty bins between busy ones still appear with
            // count 0.
            while (qint64(record.cycleTimes.size()) <= bin) {
                const qint64 from = start + qint64(record.cycleTimes.size()) * width;
                record.cycleTimes.push_back(
                    { from * kCycleStepMs, (from + width) * kCycleStepMs, 0 });
            }
            record.cycleTimes[std::size_t(bin)].count += count;
        }
    }
    // Sorting by first lets the merge below compare each range with the last one made, and nothing
    // else.
    std::sort(m_usedSerials.begin(), m_usedSerials.end(),
        [](const NumberRange& a, const NumberRange& b) { return a.first < b.first; });
    sortUnique(m_givenBackSerials);
    sortUnique(m_reservedSerials);
    for (const NumberRange& range : m_usedSerials) {
        // Ranges that overlap or touch merge, so 5-7 and 8-9 become 5-9. max keeps a range lying
        // inside the last one, such as 6-7 after 5-10, from shrinking it.
        if (!record.serialRanges.empty() && record.serialRanges.back().last + 1 >= range.first)
            record.serialRanges.back().last = std::max(record.serialRanges.back().last, range.last);
        else
            record.serialRanges.push_back(range);
    }
    // A gap is split where what is known of its numbers changes; only the known numbers are
    // visited, so a wide gap costs nothing.
    auto addGap = [&record](SerialGap::Reason reason, qint64 first, qint64 last) {
        // The previous gap grows only when the reason matches and it ends just before first, so a
        // run of consecutive numbers of one kind becomes one gap.
        if (!record.serialGaps.empty() && record.serialGaps.back().reason == reason
            && record.serialGaps.back().numbers.last + 1 == first)
            record.serialGaps.back().numbers.last = last;
        else
            record.serialGaps.push_back({ { first, last }, reason });
    };
    // Gaps are looked for only between merged ranges; numbers before the first range or after the
    // last are not reported.
    for (std::size_t i = 1; i < record.serialRanges.size(); ++i) {
        const qint64 low = record.serialRanges[i - 1].last + 1;
        const qint64 high = record.serialRanges[i].first - 1;
        std::vector<std::pair<qint64, SerialGap::Reason>> known;
        // Each sorted list is entered with lower_bound at low and read only up to high, so only
        // known numbers inside this gap are gathered.
        for (const auto& [numbers, reason] :
            { std::pair { &m_reservedSerials, SerialGap::Reserved },
                std::pair { &m_givenBackSerials, SerialGap::GivenBack } })
            for (auto at = std::lower_bound(numbers->begin(), numbers->end(), low);
                 at != numbers->end() && *at <= high; ++at)
                known.emplace_back(*at, reason);
        // Reserved wins over given back for a number both name: it is the later state.
        std::stable_sort(known.begin(), known.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        qint64 next = low;
        for (const auto& [number, reason] : known) {
            // A number already covered is skipped; this is the given-back entry of a number that
            // is also reserved.
            if (number < next)
                continue;
            // The numbers before a known one are unknown. For a gap of 10 to 20 with 12 reserved,
            // the result is unknown 10-11, reserved 12 and unknown 13-20.
            if (number > next)
                addGap(SerialGap::Unknown, next, number - 1);
            addGap(reason, number, number);
            next = number + 1;
        }
        if (next <= high)
            addGap(SerialGap::Unknown, next, high);
    }
    // finish sorts the serial lists in place and moves this list out, so a second call would not
    // see the same tally.
    record.unreadable = std::move(m_unreadable);
    return record;
}

} // namespace at89::report
