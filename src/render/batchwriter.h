#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "report/batchrecord.h"

#include <QDateTime>

#include <optional>

namespace at89::render {

// Writes the record as an HTML page and/or a PDF (either may be left out), its charts drawn once
// for both. Each file is written whole through a temporary copy. Fails with the first file that
// could not be written, naming it.
common::Status writeBatchRecord(const report::BatchRecord& record,
    const std::optional<common::NativePath>& html, const std::optional<common::NativePath>& pdf,
    const QDateTime& written = QDateTime::currentDateTimeUtc());

} // namespace at89::render
