/*
 * Writes a batch record as an HTML page. The page holds a title, warnings for mixed firmware and
 * unreadable log lines, the totals, a summary table, the firmware digests, one section for each
 * chart subject and the serial numbers used. batchBodyHtml builds only the body and asks a
 * callback for each chart's markup by section title, so the same body serves a page with inline
 * SVG charts and a document whose charts are drawn elsewhere. batchHtml supplies that callback
 * from the charts of batchCharts, matched by title, and wraps the body in a complete document with
 * the style sheet and the language code.
 */
#include "batchhtml.h"

#include "i18n/language.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

using at89::report::BatchRecord;
using at89::report::NumberRange;
using at89::report::Outcomes;
using at89::report::SerialGap;
using at89::report::StationOutcomes;

namespace at89::render {

namespace {

// A text of the "report" context given by a variable (its source marked where it is written).
QString reportText(const char* source)
{
    // The key is looked up at run time, so a translation is found only if the text was marked for
    // the report context where it is written, as causeText does with QT_TRANSLATE_NOOP.
    return QCoreApplication::translate("report", source);
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString shownName(const QString& name)
{
    // An empty name shows as an em dash, so a cell never looks as if it were missing.
    return name.isEmpty() ? QStringLiteral("—") : escaped(name);
}

QString cell(const QString& html, bool number = false)
{
    // The n class right-aligns number cells through the td.n rule in the style sheet.
    return number ? QStringLiteral("<td class=\"n\">%1</td>").arg(html)
                  : QStringLiteral("<td>%1</td>").arg(html);
}

QString headRow(const QStringList& names)
{
    QString row = QStringLiteral("<tr>");
    for (const QString& name : names)
        row += QStringLiteral("<th>%1</th>").arg(name);
    return row + QStringLiteral("</tr>");
}

QString outcomeCells(const Outcomes& outcomes)
{
    return cell(QString::number(outcomes.passed), true)
        + cell(QString::number(outcomes.failed), true)
        + cell(QString::number(outcomes.stopped), true) + cell(yieldText(outcomes), true);
}

QString timeText(const QDateTime& time)
{
    // Converted to UTC whatever the time's own zone, so every time on the page reads in the same
    // zone.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

QString rangeText(const NumberRange& range)
{
    // A single number when the range holds one, otherwise first–last with an en dash: 7 to 7 gives
    // 7, and 7 to 12 gives 7–12.
    return range.first == range.last
        ? QString::number(range.first)
        : QStringLiteral("%1–%2").arg(QString::number(range.first), QString::number(range.last));
}

QString gapReasonText(SerialGap::Reason reason)
{
    switch (reason) {
    case SerialGap::GivenBack:
        return QCoreApplication::translate("report", "given back: its chip did not pass");
    case SerialGap::Reserved:
        return QCoreApplication::translate("report", "reserved by a station, never marked used");
    case SerialGap::Unknown:
        break;
    }
    // Unknown, and any value the switch does not name, reads as not in the log.
    return QCoreApplication::translate("report", "not in the log");
}

QString countedList(const std::vector<std::pair<QString, qint64>>& counts)
{
    QStringList items;
    // Each entry reads as name (count), so an entry with an empty name and 3 chips gives — (3).
    for (const auto& [name, count] : counts)
        items << QStringLiteral("%1 (%2)").arg(shownName(name), QString::number(count));
    return items.join(QStringLiteral(", "));
}

QString unreadableText(const BatchRecord& record)
{
    if (record.unreadable.empty())
        return {};
    // The map finds a source's line numbers, while order keeps the sources in the order they first
    // appear, which the map's sorted order would lose.
    std::map<QString, QStringList> bySource;
    QStringList order;
    for (const report::UnreadableLine& line : record.unreadable) {
        if (!bySource.count(line.source))
            order << line.source;
        bySource[line.source] << QString::number(line.line);
    }
    QString lines;
    // With one source its name is left out and only the line numbers are listed; with several,
    // each group is named, as in a.log 3, 7; b.log 12.
    if (order.size() == 1) {
        lines = bySource[order.first()].join(QStringLiteral(", "));
    } else {
        QStringList parts;
        for (const QString& source : order)
            parts << QStringLiteral("%1 %2").arg(
                escaped(source), bySource[source].join(QStringLiteral(", ")));
        lines = parts.join(QStringLiteral("; "));
    }
    const qsizetype count = qsizetype(record.unreadable.size());
    // Singular and plural are separate texts, so each translation can word them its own way.
    return count == 1
        ? QCoreApplication::translate("report", "1 line could not be read: %1").arg(lines)
        : QCoreApplication::translate("report", "%1 lines could not be read: %2")
              .arg(QString::number(count), lines);
}

// Serial ranges and gaps listed on the page; a batch with thousands of failures has thousands of
// gaps.
constexpr std::size_t kListed = 100;

const char* kStyle = R"(
@page { size: A4; margin: 15mm; }
body { font-family: "DejaVu Sans", "Liberation Sans", "WenQuanYi Micro Hei", sans-serif;
  font-size: 10pt; color: #222; max-width: 180mm; margin: 0 auto; }
h1 { font-size: 18pt; margin: 0 0 4pt 0; }
h2 { font-size: 13pt; margin: 14pt 0 4pt 0; break-after: avoid; }
table { border-collapse: collapse; margin: 4pt 0; }
th, td { border-bottom: 1px solid #ccc; padding: 2pt 8pt 2pt 0; text-align: left;
  vertical-align: top; }
td.n { text-align: right; }
.digest { font-family: "DejaVu Sans Mono", monospace; font-size: 8pt; word-break: break-all; }
.warning { background: #fff3cd; border: 1px solid #c69500; padding: 4pt 8pt; margin: 6pt 0; }
.figures td { font-size: 16pt; padding-right: 18pt; border: none; }
.figures th { border: none; font-weight: normal; padding-right: 18pt; }
section { break-inside: avoid; }
svg.chart { width: 100%; height: auto; display: block; }
)";

} // namespace

QString causeText(const QString& key)
{
    // Built once; the texts are translated at each call, not when the map is built. A key not in
    // the map is returned as it is.
    static const std::map<QString, const char*> words {
        { QStringLiteral("success"), QT_TRANSLATE_NOOP("report", "Passed") },
        { QStringLiteral("not-blank"), QT_TRANSLATE_NOOP("report", "Not blank") },
        { QStringLiteral("verify-failed"), QT_TRANSLATE_NOOP("report", "Verify failed") },
        { QStringLiteral("read-short"), QT_TRANSLATE_NOOP("report", "Short read-back") },
        { QStringLiteral("programming-failed"), QT_TRANSLATE_NOOP("report", "Programming failed") },
        { QStringLiteral("no-answer"), QT_TRANSLATE_NOOP("report", "No answer") },
        { QStringLiteral("line-lost"), QT_TRANSLATE_NOOP("report", "Line lost") },
        { QStringLiteral("port-cannot-open"), QT_TRANSLATE_NOOP("report", "Port cannot open") },
        { QStringLiteral("interrupted"), QT_TRANSLATE_NOOP("report", "Stopped by a signal") },
        { QStringLiteral("file-problem"), QT_TRANSLATE_NOOP("report", "File problem") },
        { QStringLiteral("error"), QT_TRANSLATE_NOOP("report", "Other error") },
    };
    const auto found = words.find(key);
    return found != words.end() ? reportText(found->second) : key;
}

QString yieldText(const Outcomes& outcomes)
{
    const std::optional<double> yield = outcomes.yield();
    // A fraction shown as a percent with one decimal, 0.987 giving 98.7 %; without a yield, an em
    // dash.
    return yield ? QString::number(*yield * 100, 'f', 1) + QStringLiteral(" %")
                 : QStringLiteral("—");
}

QString batchBodyHtml(const BatchRecord& record, const QDateTime& written,
    const std::function<QString(const QString& chartTitle)>& chartHtml)
{
    QString html;
    html
        += QStringLiteral("<h1>%1</h1>").arg(QCoreApplication::translate("report", "Batch record"));
    QStringList sources;
    for (const QString& source : record.sources)
        sources << escaped(source);
    // Lists the escaped sources and the time the record was written, in UTC.
    html += QStringLiteral("<p>%1</p>")
                .arg(QCoreApplication::translate("report", "From %1; written %2.")
                         .arg(sources.join(QStringLiteral(", ")), timeText(written)));
    // Only firmware entries that have a digest are counted; entries without one show as not
    // recorded in the table below.
    if (record.mixedFirmware())
        html += QStringLiteral("<p class=\"warning\"><b>%1</b></p>")
                    .arg(QCoreApplication::translate("report",
                        "More than one firmware in this batch: %1 different SHA-256 "
                        "digests (see Firmware below).")
                             .arg(std::count_if(record.firmware.begin(), record.firmware.end(),
                                 [](const report::FirmwareCount& f) {
                                     return !f.sha256.isEmpty();
                                 })));
    if (const QString unreadable = unreadableText(record); !unreadable.isEmpty())
        html += QStringLiteral("<p class=\"warning\" id=\"unreadable\">%1</p>").arg(unreadable);

    html += QStringLiteral("<table class=\"figures\" id=\"figures\">")
        + headRow({ QCoreApplication::translate("report", "Passed"),
            QCoreApplication::translate("report", "Failed"),
            QCoreApplication::translate("report", "Stopped"),
            QCoreApplication::translate("report", "Yield") })
        + QStringLiteral("<tr>") + outcomeCells(record.total) + QStringLiteral("</tr></table>");

    QStringList stations;
    for (const StationOutcomes& station : record.stations)
        stations << shownName(station.station);
    QString span = QStringLiteral("—");
    // When a first time is set, the last one is read as well; without a first time the span shows
    // a dash.
    if (record.first)
        span = QStringLiteral("%1 – %2").arg(timeText(*record.first), timeText(*record.last));
    html += QStringLiteral("<table id=\"batch\">");
    const auto summaryRow = [&html](const QString& name, const QString& value) {
        html += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>").arg(name, value);
    };
    summaryRow(QCoreApplication::translate("report", "Jobs"), countedList(record.jobs));
    summaryRow(QCoreApplication::translate("report", "Chips"), countedList(record.chips));
    summaryRow(QCoreApplication::translate("report", "Time span"), span);
    summaryRow(
        QCoreApplication::translate("report", "Stations"), stations.join(QStringLiteral(", ")));
    summaryRow(
        QCoreApplication::translate("report", "Lines counted"), QString::number(record.linesRead));
    html += QStringLiteral("</table>");

    html += QStringLiteral("<section><h2>%1</h2><table id=\"firmware\">")
                .arg(QCoreApplication::translate("report", "Firmware"))
        + headRow({ QCoreApplication::translate("report", "Files"),
            QCoreApplication::translate("report", "SHA-256"),
            QCoreApplication::translate("report", "Chips") });
    for (const report::FirmwareCount& firmware : record.firmware) {
        QStringList files;
        for (const QString& file : firmware.files)
            files << shownName(file);
        // A firmware's files go one per line in the first cell, and an empty digest shows as not
        // recorded.
        html += QStringLiteral("<tr>") + cell(files.join(QStringLiteral("<br>")))
            + QStringLiteral("<td class=\"digest\">%1</td>")
                  .arg(firmware.sha256.isEmpty()
                          ? QCoreApplication::translate("report", "not recorded")
                          : escaped(firmware.sha256))
            + cell(QString::number(firmware.count), true) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></section>");

    const auto chartSection = [&](const QString& title, const QString& table) {
        // chartHtml is called for every section, hours and cycle times included, and may return an
        // empty string.
        const QString chart = chartHtml(title);
        // A chart alone, where the charts are drawn elsewhere (the PDF's last pages), is left out.
        if (table.isEmpty() && chart.isEmpty())
            return;
        html += QStringLiteral("<section><h2>%1</h2>%2%3</section>")
                    .arg(escaped(title), table, chart);
    };
    if (!record.causes.empty()) {
        // Causes come in the record's order, and a key without a known text shows as the key
        // itself.
        QString table = QStringLiteral("<table id=\"causes\">")
            + headRow({ QCoreApplication::translate("report", "Cause"),
                QCoreApplication::translate("report", "Chips") });
        for (const auto& [key, count] : record.causes)
            table += QStringLiteral("<tr>") + cell(escaped(causeText(key)))
                + cell(QString::number(count), true) + QStringLiteral("</tr>");
        chartSection(QCoreApplication::translate("report", "Failures by cause"),
            table + QStringLiteral("</table>"));
    }
    const QStringList outcomeNames { QCoreApplication::translate("report", "Passed"),
        QCoreApplication::translate("report", "Failed"),
        QCoreApplication::translate("report", "Stopped"),
        QCoreApplication::translate("report", "Yield") };
    // The station and port tables are passed even when they have no rows, so these two sections
    // always appear.
    QString table = QStringLiteral("<table id=\"stations\">")
        + headRow(QStringList { QCoreApplication::translate("report", "Station") } + outcomeNames);
    for (const StationOutcomes& station : record.stations)
        table += QStringLiteral("<tr>") + cell(shownName(station.station))
            + outcomeCells(station.outcomes) + QStringLiteral("</tr>");
    chartSection(QCoreApplication::translate("report", "Yield per station"),
        table + QStringLiteral("</table>"));
    table = QStringLiteral("<table id=\"ports\">")
        + headRow(QStringList { QCoreApplication::translate("report", "Station"),
                      QCoreApplication::translate("report", "Port") }
            + outcomeNames);
    for (const StationOutcomes& port : record.ports)
        table += QStringLiteral("<tr>") + cell(shownName(port.station)) + cell(shownName(port.port))
            + outcomeCells(port.outcomes) + QStringLiteral("</tr>");
    chartSection(QCoreApplication::translate("report", "Yield per port"),
        table + QStringLiteral("</table>"));
    // Only a chart: no table is written for the hours or the cycle times.
    if (!record.hours.empty())
        chartSection(QCoreApplication::translate("report", "Yield per hour (UTC)"), QString());
    if (!record.cycleTimes.empty())
        chartSection(QCoreApplication::translate("report", "Cycle times"), QString());

    html += QStringLiteral("<section><h2>%1</h2>")
                .arg(QCoreApplication::translate("report", "Serial numbers"));
    if (record.serialRanges.empty()) {
        html += QStringLiteral("<p>%1</p>")
                    .arg(QCoreApplication::translate(
                        "report", "No chip that passed has a serial number."));
    } else {
        // A page, not a dump: the first of many are listed, all of them are in --json.
        const auto more = [](std::size_t count) {
            // Only the first kListed are shown: with 250 ranges, 100 are listed, followed by … and
            // 150 more.
            return count > kListed
                ? QCoreApplication::translate("report", "… and %1 more (all of them in --json)")
                      .arg(count - kListed)
                : QString();
        };
        QStringList ranges;
        for (std::size_t i = 0; i < std::min(record.serialRanges.size(), kListed); ++i)
            ranges << rangeText(record.serialRanges[i]);
        if (const QString rest = more(record.serialRanges.size()); !rest.isEmpty())
            ranges << rest;
        html += QStringLiteral("<p id=\"serials\">%1 %2</p>")
                    .arg(QCoreApplication::translate("report", "Used:"),
                        ranges.join(QStringLiteral(", ")));
        if (!record.serialGaps.empty()) {
            html += QStringLiteral("<table id=\"gaps\">")
                + headRow({ QCoreApplication::translate("report", "Gap"),
                    QCoreApplication::translate("report", "Why") });
            // Gaps are capped the same way, with their more line going under the table rather than
            // into it.
            for (std::size_t i = 0; i < std::min(record.serialGaps.size(), kListed); ++i)
                html += QStringLiteral("<tr>") + cell(rangeText(record.serialGaps[i].numbers))
                    + cell(gapReasonText(record.serialGaps[i].reason)) + QStringLiteral("</tr>");
            html += QStringLiteral("</table>");
            if (const QString rest = more(record.serialGaps.size()); !rest.isEmpty())
                html += QStringLiteral("<p>%1</p>").arg(rest);
        }
    }
    html += QStringLiteral("</section>");
    return html;
}

// charts is not const because chartSvg lays each chart out in a scene while drawing it.
QByteArray batchHtml(
    const BatchRecord& record, std::vector<BatchChart>& charts, const QDateTime& written)
{
    // Each chart whose title matches is rendered to SVG at that call; a title with no chart gives
    // no markup, which leaves a section without a table out of the page.
    const QString body = batchBodyHtml(record, written, [&charts](const QString& title) {
        for (BatchChart& chart : charts)
            if (chart.title == title)
                return QString::fromUtf8(chartSvg(*chart.chart));
        return QString();
    });
    // A language code such as pt_BR becomes pt-BR, the form the lang attribute takes. The style
    // sheet goes in raw, and the body is already HTML.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\">"
                          "<title>%2</title><style>%3</style></head><body>%4</body></html>\n")
        .arg(QString::fromLatin1(i18n::kLanguageCodes[i18n::languageIndex()])
                 .replace(QLatin1Char('_'), QLatin1Char('-')),
            QCoreApplication::translate("report", "Batch record"), QString::fromLatin1(kStyle),
            body)
        .toUtf8();
}

} // namespace at89::render
