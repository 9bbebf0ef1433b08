#pragma once

#include "report/batchrecord.h"

#include <QByteArray>
#include <QChart>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QRectF;

namespace at89::render {

// The record's charts, drawn by Qt Charts: each to inline SVG for the page, or onto a painter
// for the PDF. Needs a QApplication (the offscreen platform does: no display).
struct BatchChart {
    QString title;
    std::unique_ptr<QChart> chart;
};

// Failures by cause, yield per station and per port, yield per hour, the cycle times; a chart
// without anything to show is left out.
std::vector<BatchChart> batchCharts(const report::BatchRecord& record);

// The size the charts are laid out at, in pixels of 96 per inch: the width of an A4 page's text.
inline constexpr QSize kChartSize { 680, 300 };

// The chart as an <svg> element (no XML declaration), scaled to the page's width when printed.
QByteArray chartSvg(QChart& chart);
// Draws the chart into the target rectangle of the painter's device, as vectors.
void paintChart(QChart& chart, QPainter& painter, const QRectF& target);

} // namespace at89::render
