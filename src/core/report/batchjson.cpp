/*
 * Turns a finished BatchRecord into the JSON object scripts read. The totals sit at the top level
 * as counts plus yield, and each breakdown goes under its own key: station, port, hour, cycle
 * time, firmware, serial numbers and unreadable lines. Every key is inserted unconditionally, with
 * JSON null where a value is absent, so scripts never have to test whether a key exists.
 */
#include "batchjson.h"

#include <QJsonArray>

namespace at89::report {

namespace {

// yield() is empty when no chip was counted, so a record with no chips gives null instead of a
// number.
QJsonValue yieldValue(const Outcomes& outcomes)
{
    const std::optional<double> yield = outcomes.yield();
    return yield ? QJsonValue(*yield) : QJsonValue(QJsonValue::Null);
}

// The same four keys serve the totals and each station, port and hour entry, so every breakdown
// reads alike.
QJsonObject outcomesJson(const Outcomes& outcomes)
{
    return { { QStringLiteral("passed"), outcomes.passed },
        { QStringLiteral("failed"), outcomes.failed },
        { QStringLiteral("stopped"), outcomes.stopped },
        { QStringLiteral("yield"), yieldValue(outcomes) } };
}

// first and last are empty when no line counted; otherwise they are written in ISO form with
// milliseconds.
QJsonValue timeValue(const std::optional<QDateTime>& time)
{
    return time ? QJsonValue(time->toString(Qt::ISODateWithMs)) : QJsonValue(QJsonValue::Null);
}

// Names become keys, so this output is looked up by name. QJsonObject keeps its keys sorted, so
// the most-first order of causes does not survive here.
QJsonObject countsJson(const std::vector<std::pair<QString, qint64>>& counts)
{
    QJsonObject object;
    for (const auto& [name, count] : counts)
        object.insert(name, count);
    return object;
}

QJsonObject rangeJson(const NumberRange& range)
{
    return { { QStringLiteral("first"), range.first }, { QStringLiteral("last"), range.last } };
}

} // namespace

QJsonObject batchJson(const BatchRecord& record)
{
    QJsonObject json = outcomesJson(record.total);
    json.insert(QStringLiteral("sources"), QJsonArray::fromStringList(record.sources));
    json.insert(QStringLiteral("lines"), record.linesRead);
    json.insert(QStringLiteral("by_cause"), countsJson(record.causes));
    QJsonObject stations;
    // by_station is an object keyed by station name. by_port is an array, because a port name only
    // identifies a port together with its station.
    for (const StationOutcomes& station : record.stations)
        stations.insert(station.station, outcomesJson(station.outcomes));
    json.insert(QStringLiteral("by_station"), stations);
    QJsonArray ports;
    for (const StationOutcomes& port : record.ports) {
        QJsonObject entry = outcomesJson(port.outcomes);
        entry.insert(QStringLiteral("station"), port.station);
        entry.insert(QStringLiteral("port"), port.port);
        ports.append(entry);
    }
    json.insert(QStringLiteral("by_port"), ports);
    QJsonArray hours;
    for (const HourOutcomes& hour : record.hours) {
        QJsonObject entry = outcomesJson(hour.outcomes);
        // Hour starts are UTC and on the hour; Qt::ISODate writes them without milliseconds.
        entry.insert(QStringLiteral("hour"), hour.start.toString(Qt::ISODate));
        hours.append(entry);
    }
    json.insert(QStringLiteral("by_hour"), hours);
    QJsonArray cycles;
    for (const CycleTimeBin& bin : record.cycleTimes)
        cycles.append(QJsonObject { { QStringLiteral("from_ms"), bin.fromMs },
            { QStringLiteral("to_ms"), bin.toMs }, { QStringLiteral("count"), bin.count } });
    json.insert(QStringLiteral("cycle_times"), cycles);
    QJsonArray firmware;
    for (const FirmwareCount& f : record.firmware)
        firmware.append(QJsonObject {
            { QStringLiteral("sha256"),
                f.sha256.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(f.sha256) },
            { QStringLiteral("files"), QJsonArray::fromStringList(f.files) },
            { QStringLiteral("count"), f.count } });
    json.insert(QStringLiteral("firmware"), firmware);
    json.insert(QStringLiteral("firmware_mixed"), record.mixedFirmware());
    json.insert(QStringLiteral("jobs"), countsJson(record.jobs));
    json.insert(QStringLiteral("chips"), countsJson(record.chips));
    json.insert(QStringLiteral("first"), timeValue(record.first));
    json.insert(QStringLiteral("last"), timeValue(record.last));
    QJsonArray ranges;
    for (const NumberRange& range : record.serialRanges)
        ranges.append(rangeJson(range));
    json.insert(QStringLiteral("serial_ranges"), ranges);
    QJsonArray gaps;
    for (const SerialGap& gap : record.serialGaps) {
        QJsonObject entry = rangeJson(gap.numbers);
        // The reason is written as given-back, reserved or unknown, from serialGapKey.
        entry.insert(QStringLiteral("reason"), QLatin1String(serialGapKey(gap.reason)));
        gaps.append(entry);
    }
    json.insert(QStringLiteral("serial_gaps"), gaps);
    QJsonArray lines;
    QJsonArray unreadable;
    // Each unreadable line goes in twice: its number alone in unreadable_lines, and with its log's
    // name in unreadable. With several sources, a line number alone does not say which log it is
    // in.
    for (const UnreadableLine& line : record.unreadable) {
        lines.append(line.line);
        unreadable.append(QJsonObject {
            { QStringLiteral("source"), line.source }, { QStringLiteral("line"), line.line } });
    }
    json.insert(QStringLiteral("unreadable_lines"), lines);
    json.insert(QStringLiteral("unreadable"), unreadable);
    return json;
}

} // namespace at89::report
