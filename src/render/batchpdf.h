#pragma once

#include "batchcharts.h"
#include "common/nativepath.h"
#include "common/result.h"
#include "report/batchrecord.h"

#include <QDateTime>

#include <vector>

namespace at89::render {

// The record as an A4 PDF: its text first, then its charts, two a page, as vectors. Written
// through a temporary file that then takes the target's place, so a failed write leaves an
// older file as it was.
common::Status writeBatchPdf(const common::NativePath& path, const report::BatchRecord& record,
    std::vector<BatchChart>& charts, const QDateTime& written);

} // namespace at89::render
