#pragma once

#include "i18n/messages.h"
#include "operations/resulttext.h"
#include "production/verifyreport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace at89::link {
class Programmer;
} // namespace at89::link
namespace at89::image {
struct ChipInfo;
} // namespace at89::image

namespace at89::operations {

// What a read, a verify, a programming run or the automatic sequence came to, worked out once
// for the windows and the tool alike, which only show it.
struct OperationOutcome {
    ResultText result;
    bool ok = false;
    // Read: the last address that arrived, -1 when none did.
    int lastAddress = -1;
    // Read and verify: how many of the chip's bytes came back.
    std::optional<std::uint32_t> bytesReadBack;
    // A failed verify that read the chip: how many bytes differ and where.
    std::optional<production::VerifyReport> verifyReport;
    // A failed verify that brought fewer bytes than the chip holds: "Verify Failed: N of M
    // bytes came back".
    std::optional<ResultText> shortVerify;

    // The line that tells the result where a short read-back is more than "Verify Failed".
    const ResultText& headline() const { return shortVerify ? *shortVerify : result; }
    // The verify report as the windows' tooltip shows it: the short read-back above the
    // summary. Empty without a report.
    QString verifyToolTip(int language) const;
    // The verify report as the tool prints it below the result: the summary, then the first
    // differing bytes, one a line.
    QStringList verifyLines(int language) const;
};

// What the chip's read-back came to (Programmer::readChip just ran): success when every byte
// of the chip came back, else how many did.
OperationOutcome readOutcome(const link::Programmer& programmer);

// How a programming run ended: all its packets sent, or not.
OperationOutcome programmingOutcome(bool finished);

// What the automatic sequence's end came to, from AutoSequence::finish's result and what its
// verify read back.
OperationOutcome autoOutcome(i18n::Message result, const link::Programmer& programmer,
    const image::ImageBuffer& image, const std::vector<std::uint8_t>& readBack,
    const image::ChipInfo* chip);

// What a verify came to (Programmer::verifyChip just ran and said same or not): on a failure
// that read the chip, the report of image against readBack over the chip's size.
OperationOutcome verifyOutcome(const link::Programmer& programmer, bool same,
    const image::ImageBuffer& image, const std::vector<std::uint8_t>& readBack,
    const image::ChipInfo* chip);

} // namespace at89::operations
