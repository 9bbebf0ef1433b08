/*
 * Writes a batch record as HTML and/or PDF, drawing its charts once and passing the same charts to
 * both formats. HTML is written first, and a failure there returns at once, so the PDF is then not
 * attempted.
 */
#include "batchwriter.h"

#include "batchcharts.h"
#include "batchhtml.h"
#include "batchpdf.h"
#include "common/nativefile.h"
#include "i18n/filetexts.h"

#include <QCoreApplication>

using at89::common::failure;
using at89::common::NativePath;
using at89::common::Status;

namespace at89::render {

namespace {

// A failed status becomes the save-failed text carrying the path's shown form and the original
// error; a success passes through empty.
Status named(const NativePath& path, const Status& status)
{
    if (status)
        return {};
    return failure(i18n::saveFailedText().arg(path.shown(), status.error()));
}

} // namespace

Status writeBatchRecord(const report::BatchRecord& record, const std::optional<NativePath>& html,
    const std::optional<NativePath>& pdf, const QDateTime& written)
{
    std::vector<BatchChart> charts = batchCharts(record);
    if (html) {
        const Status saved = i18n::explained(
            common::saveFileAtomically(*html, batchHtml(record, charts, written)));
        if (!saved)
            return named(*html, saved);
    }
    if (pdf)
        if (const Status saved = writeBatchPdf(*pdf, record, charts, written); !saved)
            return named(*pdf, saved);
    return {};
}

} // namespace at89::render
