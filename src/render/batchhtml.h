#pragma once

#include "batchcharts.h"
#include "report/batchrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace at89::render {

// The record as one self-contained HTML page in the language in force: its charts inline as
// <svg>, no script, nothing fetched; it prints on A4. written: when the record was made.
QByteArray batchHtml(
    const report::BatchRecord& record, std::vector<BatchChart>& charts, const QDateTime& written);

// The record's text as HTML, each chart's place filled by chartHtml(its title) (empty: the
// chart is not in the text, as in the PDF, which draws them itself).
QString batchBodyHtml(const report::BatchRecord& record, const QDateTime& written,
    const std::function<QString(const QString& chartTitle)>& chartHtml);

// A cause's key in words ("verify-failed": "Verify failed").
QString causeText(const QString& key);
// Yield as a percentage with one decimal ("97.5 %"), or a dash without chips.
QString yieldText(const report::Outcomes& outcomes);

} // namespace at89::render
