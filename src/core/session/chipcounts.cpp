/*
 * Counts the chips a job has made, by outcome and by socket, and keeps them in a JSON file beside
 * the job. record turns each port's outcome into a passed, failed or stopped entry and keeps one
 * entry per socket for the current round. A socket run again within a round first has its earlier
 * entry taken back, then the new one added; beginRound clears that round map. The totals feed
 * yield, cycle time and throughput. toJson, fromJson, read and write carry all of it, round
 * included, across a restart.
 */
#include "chipcounts.h"

#include "operations/resulttext.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>

namespace at89::session {

namespace {

// What the counts file says it is, and its version.
constexpr char kCountsFormat[] = "at89c2051-counts";
// read refuses a file whose format or version differs from these, so counts of any other version
// start over rather than being read.
constexpr int kCountsVersion = 1;

// Names written for each round entry in the JSON; a value outside the three cases is written as
// failed.
const char* outcomeName(ChipOutcome outcome)
{
    switch (outcome) {
    case ChipOutcome::Passed:
        return "passed";
    case ChipOutcome::Failed:
        return "failed";
    case ChipOutcome::Stopped:
        return "stopped";
    }
    return "failed";
}

// Reverse of outcomeName: any name other than passed or stopped, including a missing or unknown
// one, reads as Failed.
ChipOutcome outcomeNamed(const QString& name)
{
    if (name == QLatin1String("passed"))
        return ChipOutcome::Passed;
    if (name == QLatin1String("stopped"))
        return ChipOutcome::Stopped;
    return ChipOutcome::Failed;
}

} // namespace

// Only a succeeded run counts as passed. A run whose result key equals the interrupted key,
// compared by content as C strings, is stopped; every other status or result is a failed chip.
ChipOutcome chipOutcomeOf(const PortOutcome& outcome)
{
    if (outcome.status == kRunSucceeded)
        return ChipOutcome::Passed;
    if (qstrcmp(outcome.result.key(), operations::ResultKey::kInterrupted) == 0)
        return ChipOutcome::Stopped;
    return ChipOutcome::Failed;
}

// Stopped chips are left out of the base: 9 passed, 1 failed and 3 stopped give 100 × 9 / 10 =
// 90.0.
std::optional<double> ChipCounts::yieldPercent() const
{
    const int tested = m_passed + m_failed;
    if (tested == 0)
        return std::nullopt;
    return 100.0 * m_passed / tested;
}

// Integer division of the summed tested times: chips taking 1000, 1000 and 1001 ms give 3001 / 3 =
// 1000.
std::optional<qint64> ChipCounts::averageCycleMs() const
{
    const int tested = m_passed + m_failed;
    if (tested == 0)
        return std::nullopt;
    return m_testedMs / tested;
}

// Round time comes only from addRoundTime. 30 tested chips over 1 800 000 ms give 30 × 3 600 000 /
// 1 800 000 = 60 per hour; no round time or no tested chip gives none.
std::optional<double> ChipCounts::chipsPerHour() const
{
    const int tested = m_passed + m_failed;
    if (tested == 0 || m_roundMs <= 0)
        return std::nullopt;
    return tested * 3600000.0 / double(m_roundMs);
}

// Adds (sign +1) or takes back (sign -1) one entry in both the totals and its socket's counts. A
// stopped chip only moves the stopped total, and its time is never summed. The socket's counts are
// created on first use even for a stopped chip, so such a socket appears with zero passed and
// failed.
void ChipCounts::add(const QString& socket, const Entry& entry, int sign)
{
    SocketCounts& counts = m_sockets[socket];
    switch (entry.outcome) {
    case ChipOutcome::Passed:
        m_passed += sign;
        counts.passed += sign;
        m_testedMs += sign * entry.ms;
        break;
    case ChipOutcome::Failed:
        m_failed += sign;
        counts.failed += sign;
        m_testedMs += sign * entry.ms;
        break;
    case ChipOutcome::Stopped:
        m_stopped += sign;
        break;
    }
}

void ChipCounts::record(const QString& socket, const PortOutcome& outcome)
{
    const Entry entry { chipOutcomeOf(outcome), outcome.durationMs };
    // A socket already recorded in this round had its chip replaced, so its earlier entry is taken
    // back before the new one is added. Socket A failing in 2000 ms, then passing in 1800 ms,
    // leaves failed one lower, passed one higher and the tested time 200 ms lower.
    if (const auto before = m_round.constFind(socket); before != m_round.cend())
        add(socket, *before, -1);
    add(socket, entry, +1);
    m_round.insert(socket, entry);
    // The last cycle follows only tested chips and is not taken back when a socket's entry is
    // replaced.
    if (entry.outcome != ChipOutcome::Stopped)
        m_lastCycleMs = entry.ms;
}

// Writes the per-socket counts and the current round along with the totals, so that after a
// restart within a round a socket run again still replaces its entry rather than adding a chip.
QJsonObject ChipCounts::toJson() const
{
    QJsonObject sockets;
    for (auto it = m_sockets.cbegin(); it != m_sockets.cend(); ++it)
        sockets.insert(
            it.key(), QJsonObject { { "passed", it->passed }, { "failed", it->failed } });
    QJsonObject round;
    for (auto it = m_round.cbegin(); it != m_round.cend(); ++it)
        round.insert(it.key(),
            QJsonObject {
                { "outcome", QLatin1String(outcomeName(it->outcome)) }, { "ms", double(it->ms) } });
    // Millisecond totals go in as doubles, the number type of JSON. last_cycle_ms is left out when
    // there is none, so fromJson restores it as empty.
    QJsonObject json { { "format", QLatin1String(kCountsFormat) }, { "version", kCountsVersion },
        { "passed", m_passed }, { "failed", m_failed }, { "stopped", m_stopped },
        { "tested_ms", double(m_testedMs) }, { "round_ms", double(m_roundMs) },
        { "sockets", sockets }, { "round", round } };
    if (m_lastCycleMs)
        json.insert("last_cycle_ms", double(*m_lastCycleMs));
    return json;
}

ChipCounts ChipCounts::fromJson(const QJsonObject& json)
{
    ChipCounts counts;
    // Missing or non-numeric keys read as 0, and negative counts are raised to 0. Format and
    // version are checked only in read, not here.
    counts.m_passed = std::max(json.value("passed").toInt(), 0);
    counts.m_failed = std::max(json.value("failed").toInt(), 0);
    counts.m_stopped = std::max(json.value("stopped").toInt(), 0);
    counts.m_testedMs = std::max<qint64>(qint64(json.value("tested_ms").toDouble()), 0);
    counts.m_roundMs = std::max<qint64>(qint64(json.value("round_ms").toDouble()), 0);
    if (json.contains("last_cycle_ms"))
        counts.m_lastCycleMs = qint64(json.value("last_cycle_ms").toDouble());
    const QJsonObject sockets = json.value("sockets").toObject();
    for (auto it = sockets.begin(); it != sockets.end(); ++it) {
        const QJsonObject socket = it.value().toObject();
        // Per-socket counts are clamped to 0 the same way; a socket value that is not an object
        // reads as zero counts.
        counts.m_sockets.insert(it.key(),
            { std::max(socket.value("passed").toInt(), 0),
                std::max(socket.value("failed").toInt(), 0) });
    }
    const QJsonObject round = json.value("round").toObject();
    for (auto it = round.begin(); it != round.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // Round entries keep their outcome by name, so an unknown name becomes a failed entry.
        counts.m_round.insert(it.key(),
            { outcomeNamed(entry.value("outcome").toString()),
                qint64(entry.value("ms").toDouble()) });
    }
    return counts;
}

// A job file jobs/a.job keeps its counts in jobs/a.job.counts.
QString ChipCounts::fileOf(const QString& jobFile)
{
    return jobFile + QStringLiteral(".counts");
}

common::Result<ChipCounts> ChipCounts::read(const QString& file)
{
    QFile in(file);
    // No counts file yet is not an error: the job starts from zero counts.
    if (!in.exists())
        return ChipCounts {};
    if (!in.open(QIODevice::ReadOnly))
        return common::failure(QCoreApplication::translate(
            "production", "The counts in %1 cannot be read: %2. They start again at zero.")
                                   .arg(file, in.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
    const QJsonObject json = document.object();
    // Text that does not parse, or whose object lacks this format or version, is refused rather
    // than read as zero counts.
    if (error.error != QJsonParseError::NoError
        || json.value("format").toString() != QLatin1String(kCountsFormat)
        || json.value("version").toInt() != kCountsVersion)
        return common::failure(QCoreApplication::translate(
            "production", "%1 holds no counts this program reads. They start again at zero.")
                                   .arg(file));
    return fromJson(json);
}

common::Result<void> ChipCounts::write(const QString& file) const
{
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // open, write or commit leaves the previous counts untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(toJson()).toJson()) < 0
        || !out.commit())
        return common::failure(
            QCoreApplication::translate("production", "The counts cannot be kept in %1: %2.")
                .arg(file, out.errorString()));
    return {};
}

} // namespace at89::session
