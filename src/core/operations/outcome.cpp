/*
 * Turns what the programmer's latest transfer left behind into an OperationOutcome for a read, a
 * verify, a programming run or the automatic sequence. Each outcome holds a success flag and a
 * result text. A failed verify with a read-back and a chip also gets a comparison report, plus a
 * note when fewer bytes came back than expected.
 */
#include "outcome.h"

#include "image/chips.h"
#include "link/programmer.h"

using at89::i18n::Message;
using at89::image::ChipInfo;
using at89::image::ImageBuffer;
using at89::link::Programmer;
using at89::production::compareReadBack;

namespace at89::operations {

QString OperationOutcome::verifyToolTip(int language) const
{
    if (!verifyReport)
        return {};
    QString text = verifyReport->summary(language);
    // The short read-back note, when there is one, goes on its own first line above the report's
    // summary.
    if (shortVerify)
        text.prepend(shortVerify->text(language) + QLatin1Char('\n'));
    return text;
}

QStringList OperationOutcome::verifyLines(int language) const
{
    if (!verifyReport)
        return {};
    // The summary comes first, followed by each line of the comparison report.
    return QStringList { verifyReport->summary(language) } + verifyReport->lines;
}

OperationOutcome readOutcome(const Programmer& programmer)
{
    OperationOutcome outcome;
    const std::uint32_t received = programmer.transferCount();
    const std::uint32_t expected = programmer.expectedCount();
    outcome.bytesReadBack = received;
    // With nothing received there is no last address to show.
    outcome.lastAddress = received > 0 ? static_cast<int>(received - 1) : -1;
    // A read succeeds only when at least the expected count arrived. For example, 4000 of 4096
    // gives ReadShort with both numbers, 0 of 4096 gives ReadNothing, and 0 of 0 gives
    // ReadSuccess.
    outcome.ok = received >= expected;
    // A short read-back is not the chip.
    if (received == 0 && expected > 0)
        outcome.result = ResultText::of(Message::ReadNothing, { QString::number(expected) });
    else if (received < expected)
        outcome.result = ResultText::of(
            Message::ReadShort, { QString::number(received), QString::number(expected) });
    else
        outcome.result = ResultText::of(Message::ReadSuccess);
    return outcome;
}

OperationOutcome verifyOutcome(const Programmer& programmer, bool same, const ImageBuffer& image,
    const std::vector<std::uint8_t>& readBack, const ChipInfo* chip)
{
    OperationOutcome outcome;
    const std::uint32_t received = programmer.transferCount();
    const std::uint32_t expected = programmer.expectedCount();
    outcome.bytesReadBack = received;
    outcome.ok = same;
    if (same) {
        outcome.result = ResultText::of(Message::VerifySuccess);
        return outcome;
    }
    outcome.result = ResultText::of(Message::VerifyFailed);
    // Without the bytes read back or the chip there is nothing to compare, so only VerifyFailed
    // remains.
    if (readBack.empty() || !chip)
        return outcome;
    // Compares only the bytes actually received, within the chip's flash size.
    outcome.verifyReport = compareReadBack(image, readBack, int(received), chip->flashSize);
    if (received < expected)
        outcome.shortVerify = ResultText::of(
            Message::VerifyShort, { QString::number(received), QString::number(expected) });
    return outcome;
}

OperationOutcome programmingOutcome(bool finished)
{
    OperationOutcome outcome;
    outcome.ok = finished;
    outcome.result
        = ResultText::of(finished ? Message::ProgrammingSuccess : Message::ProgrammingFailed);
    return outcome;
}

OperationOutcome autoOutcome(Message result, const Programmer& programmer, const ImageBuffer& image,
    const std::vector<std::uint8_t>& readBack, const ChipInfo* chip)
{
    // A sequence that failed its verify reports like a plain verify failure, with the same report.
    // Any other result carries only its message and counts as ok only when it is
    // AutoProgrammingSuccess.
    if (result == Message::VerifyFailed)
        return verifyOutcome(programmer, false, image, readBack, chip);
    OperationOutcome outcome;
    outcome.ok = result == Message::AutoProgrammingSuccess;
    outcome.result = ResultText::of(result);
    return outcome;
}

} // namespace at89::operations
