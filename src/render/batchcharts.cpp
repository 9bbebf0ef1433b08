/*
 * Turns a batch record into Qt Charts and draws them. batchCharts builds one chart for each
 * non-empty part of the record, titled with the same translated text the HTML page uses for that
 * section, so a chart can be found by its title. To draw a chart, it is laid out at kChartSize in
 * a scene of its own, rendered, and then taken out of the scene again so that it stays owned by
 * its BatchChart. chartSvg renders it to inline SVG with ids made unique on the page, and
 * paintChart draws it onto any painter.
 */
#include "batchcharts.h"

#include "batchhtml.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>

using at89::report::BatchRecord;
using at89::report::StationOutcomes;

namespace at89::render {

namespace {

// The page's own face, whatever the platform's default.
QFont chartFont(qreal points = 8)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

void styleAxis(QAbstractAxis* axis)
{
    axis->setLabelsFont(chartFont());
    axis->setTitleFont(chartFont(8.5));
}

// No animation, so what is rendered right after layout is the final picture and not a frame of a
// transition; the legend is hidden and the chart title is left to the page.
std::unique_ptr<QChart> newChart()
{
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTheme(QChart::ChartThemeLight);
    chart->setBackgroundRoundness(0);
    chart->legend()->setVisible(false);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// Whole chips only: ticks 1, 2 or 5 times a power of ten apart.
QValueAxis* countAxis(qint64 most)
{
    // The step is the first of 1, 2, 5, 10, 20, 50, … that covers most in five steps, and the top
    // is most rounded up to a whole step. For most = 7 the step is 2 and the axis runs 0–8; for 23
    // it is 5 and 0–25; for 0 it is 1 and 0–1, so the axis never has zero length.
    auto* axis = new QValueAxis;
    qint64 step = 0;
    for (qint64 power = 1; step == 0; power *= 10)
        for (const qint64 factor : { 1, 2, 5 })
            if (step == 0 && most <= factor * power * 5)
                step = factor * power;
    const qint64 top = std::max<qint64>((most + step - 1) / step * step, step);
    axis->setRange(0, double(top));
    axis->setTickType(QValueAxis::TicksDynamic);
    // Ticks fall on multiples of the step counted from 0, not spread evenly over the range.
    axis->setTickAnchor(0);
    axis->setTickInterval(double(step));
    axis->setLabelFormat(QStringLiteral("%d"));
    styleAxis(axis);
    return axis;
}

QValueAxis* percentAxis()
{
    auto* axis = new QValueAxis;
    axis->setRange(0, 100);
    axis->setLabelFormat(QStringLiteral("%d %%"));
    // Six ticks put a line every 20 % from 0 to 100.
    axis->setTickCount(6);
    styleAxis(axis);
    return axis;
}

// Yield in percent, one bar a name.
std::unique_ptr<QChart> yieldBars(const QStringList& names, const QList<qreal>& yields)
{
    auto chart = newChart();
    auto* set = new QBarSet(QCoreApplication::translate("report", "Yield"));
    set->append(yields);
    set->setColor(QColor(0x2e, 0x7d, 0x32));
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    set->setLabelFont(chartFont());
    // @value is replaced by the bar's value with at most four significant digits, so 98.8 shows as
    // 98.8 %.
    series->setLabelsFormat(QStringLiteral("@value %"));
    series->setLabelsPrecision(4);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    styleAxis(categories);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    QValueAxis* percent = percentAxis();
    chart->addAxis(percent, Qt::AlignLeft);
    series->attachAxis(percent);
    return chart;
}

// The time axis shows local time; a UTC time placed where its clock reading falls in local time
// is shown as UTC.
QDateTime asShown(const QDateTime& utc)
{
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

qreal percentOf(const report::Outcomes& outcomes)
{
    // A fraction becomes a percent with one decimal: 0.98765 gives 987.65, rounded to 988, so
    // 98.8. A record without a yield counts as 0.
    return std::round(outcomes.yield().value_or(0) * 1000) / 10;
}

} // namespace

std::vector<BatchChart> batchCharts(const BatchRecord& record)
{
    std::vector<BatchChart> charts;
    if (!record.causes.empty()) {
        auto chart = newChart();
        auto* set = new QBarSet(QCoreApplication::translate("report", "Chips"));
        QStringList causes;
        qint64 most = 0;
        // The largest on top.
        for (auto cause = record.causes.rbegin(); cause != record.causes.rend(); ++cause) {
            // A horizontal bar series draws its first category at the bottom, so walking the
            // causes backwards puts the record's first cause at the top.
            causes << causeText(cause->first);
            set->append(qreal(cause->second));
            most = std::max(most, cause->second);
        }
        set->setColor(QColor(0xc6, 0x28, 0x28));
        auto* series = new QHorizontalBarSeries;
        series->append(set);
        series->setLabelsVisible(true);
        set->setLabelFont(chartFont());
        chart->addSeries(series);
        auto* names = new QBarCategoryAxis;
        names->append(causes);
        styleAxis(names);
        chart->addAxis(names, Qt::AlignLeft);
        series->attachAxis(names);
        QValueAxis* counts = countAxis(most);
        chart->addAxis(counts, Qt::AlignBottom);
        series->attachAxis(counts);
        charts.push_back(
            { QCoreApplication::translate("report", "Failures by cause"), std::move(chart) });
    }
    if (!record.stations.empty()) {
        QStringList names;
        QList<qreal> yields;
        for (const StationOutcomes& station : record.stations) {
            names << station.station;
            yields << percentOf(station.outcomes);
        }
        charts.push_back({ QCoreApplication::translate("report", "Yield per station"),
            yieldBars(names, yields) });
    }
    if (!record.ports.empty()) {
        QStringList names;
        QList<qreal> yields;
        // With one station the port alone names the bar. Otherwise the station goes before it, so
        // that equal port names on different stations stay apart.
        const bool oneStation = record.stations.size() == 1;
        for (const StationOutcomes& port : record.ports) {
            names << (oneStation ? port.port : port.station + QLatin1Char(' ') + port.port);
            yields << percentOf(port.outcomes);
        }
        charts.push_back(
            { QCoreApplication::translate("report", "Yield per port"), yieldBars(names, yields) });
    }
    if (!record.hours.empty()) {
        auto chart = newChart();
        auto* line = new QLineSeries;
        auto* points = new QScatterSeries;
        points->setMarkerSize(6);
        for (const report::HourOutcomes& hour : record.hours) {
            // An hour with no outcome has no yield; plotting it would draw a false 0 %.
            if (hour.outcomes.total() == 0)
                continue;
            // The middle of the hour.
            const qreal at = qreal(asShown(hour.start.addSecs(1800)).toMSecsSinceEpoch());
            line->append(at, percentOf(hour.outcomes));
            points->append(at, percentOf(hour.outcomes));
        }
        chart->addSeries(line);
        chart->addSeries(points);
        auto* time = new QDateTimeAxis;
        // Over 48 hours the time of day is dropped from the labels, which would crowd otherwise.
        time->setFormat(
            record.hours.size() > 48 ? QStringLiteral("MM-dd") : QStringLiteral("MM-dd HH:mm"));
        // The axis runs from the start of the first hour to the end of the last, so every mid-hour
        // point lies inside it.
        time->setRange(
            asShown(record.hours.front().start), asShown(record.hours.back().start.addSecs(3600)));
        // One tick more than there are hours, so 3 hours give 4 ticks, but never fewer than 2 or
        // more than 7.
        time->setTickCount(std::clamp(int(record.hours.size()) + 1, 2, 7));
        time->setLabelsAngle(-30);
        styleAxis(time);
        chart->addAxis(time, Qt::AlignBottom);
        QValueAxis* percent = percentAxis();
        chart->addAxis(percent, Qt::AlignLeft);
        for (auto* series :
            { static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(points) }) {
            series->attachAxis(time);
            series->attachAxis(percent);
        }
        charts.push_back(
            { QCoreApplication::translate("report", "Yield per hour (UTC)"), std::move(chart) });
    }
    if (!record.cycleTimes.empty()) {
        auto chart = newChart();
        auto* set = new QBarSet(QCoreApplication::translate("report", "Chips"));
        QStringList bins;
        qint64 most = 0;
        for (const report::CycleTimeBin& bin : record.cycleTimes) {
            // Bin edges are shown in seconds with one decimal: 1500 to 2000 ms reads 1.5–2.0.
            bins << QStringLiteral("%1–%2").arg(QString::number(double(bin.fromMs) / 1000, 'f', 1),
                QString::number(double(bin.toMs) / 1000, 'f', 1));
            set->append(qreal(bin.count));
            most = std::max(most, bin.count);
        }
        set->setColor(QColor(0x15, 0x65, 0xc0));
        auto* series = new QBarSeries;
        series->append(set);
        // Nearly the full width, so neighbouring bins almost touch, as in a histogram.
        series->setBarWidth(0.95);
        series->setLabelsVisible(true);
        set->setLabelFont(chartFont());
        chart->addSeries(series);
        auto* axis = new QBarCategoryAxis;
        axis->append(bins);
        styleAxis(axis);
        // Slanted, so that narrow bars keep their whole numbers.
        if (bins.size() > 6)
            axis->setLabelsAngle(-45);
        axis->setTitleText(QCoreApplication::translate("report", "Cycle time (s)"));
        chart->addAxis(axis, Qt::AlignBottom);
        series->attachAxis(axis);
        QValueAxis* counts = countAxis(most);
        chart->addAxis(counts, Qt::AlignLeft);
        series->attachAxis(counts);
        charts.push_back(
            { QCoreApplication::translate("report", "Cycle times"), std::move(chart) });
    }
    return charts;
}

namespace {

// Lays the chart out at the page's size in a scene of its own; the scene is handed back so that
// the chart stays in it while it is drawn.
std::unique_ptr<QGraphicsScene> laidOut(QChart& chart)
{
    auto scene = std::make_unique<QGraphicsScene>();
    scene->addItem(&chart);
    chart.setGeometry(QRectF(QPointF(0, 0), QSizeF(kChartSize)));
    scene->setSceneRect(chart.geometry());
    // The chart's layout settles through posted events.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return scene;
}

void release(QGraphicsScene& scene, QChart& chart)
{
    // The chart belongs to its caller, not to the scene.
    scene.removeItem(&chart);
}

} // namespace

QByteArray chartSvg(QChart& chart)
{
    const auto scene = laidOut(chart);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(kChartSize);
    generator.setViewBox(QRect(QPoint(0, 0), kChartSize));
    generator.setResolution(96);
    {
        // The painter ends at the close of this block, which finishes the SVG document before the
        // buffer is read.
        QPainter painter(&generator);
        scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(kChartSize)), scene->sceneRect());
    }
    // Taken out before the scene is destroyed at the end of this function, since a destroyed scene
    // deletes the items it still holds.
    release(*scene, chart);
    QByteArray svg = buffer.data();
    // Everything before the svg element, the XML declaration included, is cut off; with no svg
    // element the result is empty.
    const qsizetype start = svg.indexOf("<svg");
    svg = start >= 0 ? svg.mid(start) : QByteArray();
    // Drawn as wide as the page allows, on screen and on paper.
    // Ids are the page's: each chart's gradients get names of their own.
    static int charts = 0;
    // The count lasts for the life of the process, so ids also differ between pages written by the
    // same run.
    const QByteArray prefix = "chart" + QByteArray::number(++charts) + '-';
    svg.replace("id=\"gradient", "id=\"" + prefix + "gradient");
    svg.replace("url(#gradient", "url(#" + prefix + "gradient");
    const qsizetype tagEnd = svg.indexOf('>');
    // Inserted before the first '>' of the svg tag, so the page's svg.chart rule applies to it.
    if (tagEnd > 0)
        svg.insert(tagEnd, " class=\"chart\"");
    return svg;
}

void paintChart(QChart& chart, QPainter& painter, const QRectF& target)
{
    const auto scene = laidOut(chart);
    // The scene's whole rectangle is scaled into target, whatever the target's size.
    scene->render(&painter, target, scene->sceneRect());
    release(*scene, chart);
}

} // namespace at89::render
