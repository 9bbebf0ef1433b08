#pragma once

#include "image/digests.h"
#include "operations/outcome.h"
#include "operations/steps.h"
#include "production/verifyreport.h"
#include "session/portfailure.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace at89::session {

// What one port's run came to.
struct PortOutcome {
    int status = kRunSucceeded;
    QStringList out; // the report's lines (standard output in the tool)
    int resultLine = -1; // the line of out that tells the result, if one does
    QStringList errors; // one-line messages of what went wrong
    operations::ResultText result;
    std::vector<operations::Step> steps; // in the order they began
    std::optional<qint64> bytesReadBack;
    std::optional<std::uint16_t> fileChecksum;
    // Of the file's bytes: the image file, or the file read saved.
    std::optional<image::Digests> fileDigests;
    // Of the chip's size of the image as loaded (no serial number in it), or of the bytes read.
    std::optional<image::Digests> imageDigests;
    // A failed verify that read the chip: how many bytes differ and which.
    std::optional<production::VerifyReport> verifyReport;
    // Of the image the chip was programmed with, once a programming step began.
    std::optional<std::uint16_t> programmedChecksum;
    QByteArray programmedSha256;
    qint64 durationMs = 0;
};

} // namespace at89::session
