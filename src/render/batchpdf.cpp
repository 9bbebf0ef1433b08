/*
 * Renders a batch record to an A4 PDF in memory, then saves the bytes in one step. The record's
 * text comes from batchBodyHtml with every chart slot left empty. A QTextDocument styled by
 * kPdfStyle lays it out and paints it page by page onto a QPdfWriter. The charts follow on fresh
 * pages, painted by paintChart, and only then is the finished buffer handed to saveFileAtomically.
 */
#include "batchpdf.h"

#include "batchhtml.h"
#include "common/nativefile.h"
#include "i18n/filetexts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

using at89::common::NativePath;
using at89::common::Status;
using at89::report::BatchRecord;

namespace at89::render {

namespace {

// The text's style in the PDF; Qt's rich text knows a part of CSS only.
const char* kPdfStyle = R"(
body { font-family: "DejaVu Sans", "WenQuanYi Micro Hei"; font-size: 9pt; }
h1 { font-size: 16pt; } h2 { font-size: 12pt; }
th { text-align: left; padding-right: 8px; } td { padding-right: 8px; }
.warning { background-color: #fff3cd; }
.digest { font-family: "DejaVu Sans Mono"; font-size: 7pt; }
)";

} // namespace

Status writeBatchPdf(const NativePath& path, const BatchRecord& record,
    std::vector<BatchChart>& charts, const QDateTime& written)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner scope because the PDF is completed only when
        // they are destroyed, so buffer.data() is read after the closing brace.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(QCoreApplication::translate("report", "Batch record"));
        writer.setCreator(QStringLiteral("at89c2051-cli"));
        QPainter painter(&writer);
        const QRectF page(0, 0, writer.width(), writer.height());

        QTextDocument text;
        // Laying the text out against the 300 dpi writer makes point sizes and page breaks match
        // the PDF's device units rather than some other device.
        text.documentLayout()->setPaintDevice(&writer);
        text.setDefaultStyleSheet(QString::fromLatin1(kPdfStyle));
        text.setHtml(batchBodyHtml(record, written, [](const QString&) { return QString(); }));
        text.setPageSize(page.size());
        const int pages = text.pageCount();
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            // Each page shows one slice of the document: the painter is shifted up by i page
            // heights and drawing is clipped to that slice, so for i = 1 document y from one to
            // two page heights lands at page y 0.
            painter.translate(0, -page.height() * i);
            text.drawContents(&painter, page.translated(0, page.height() * i));
            painter.restore();
        }
        // Two charts a page, each with its title, at the width of the text.
        const qreal scale = page.width() / kChartSize.width();
        const qreal chartHeight = kChartSize.height() * scale;
        QFont titleFont(QStringLiteral("DejaVu Sans"));
        titleFont.setPointSizeF(12);
        titleFont.setBold(true);
        painter.setFont(titleFont);
        const qreal titleHeight = painter.fontMetrics().height() * 1.6;
        // Starting y at a full page forces the first chart onto a new page after the text; with no
        // charts no page is added.
        qreal y = page.height(); // a new page first
        for (BatchChart& chart : charts) {
            if (y + titleHeight + chartHeight > page.height()) {
                writer.newPage();
                y = 0;
            }
            painter.setFont(titleFont);
            painter.drawText(QRectF(0, y, page.width(), titleHeight),
                Qt::AlignLeft | Qt::AlignVCenter, chart.title);
            y += titleHeight;
            paintChart(*chart.chart, painter, QRectF(0, y, page.width(), chartHeight));
            // A further title height of gap follows each chart, so a second chart shares the page
            // only when three title heights and two chart heights fit.
            y += chartHeight + titleHeight;
        }
    }
    return i18n::explained(common::saveFileAtomically(path, buffer.data()));
}

} // namespace at89::render
