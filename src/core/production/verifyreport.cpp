/*
 * Compares an image with what the chip sent back and formats the outcome. compareReadBack walks
 * the image byte by byte, counting each mismatch and each byte that never arrived. It keeps every
 * difference, plus formatted lines for the first kListedDifferences. summary turns the counts into
 * one sentence from the message table.
 */
#include "verifyreport.h"

#include <QCoreApplication>

#include <algorithm>

using at89::i18n::Message;
using at89::i18n::messageText;
using at89::image::hexWordDigits;
using at89::image::ImageBuffer;

namespace at89::production {

QString hexByte(std::uint8_t value)
{
    // Two digits padded with '0', then upper case: 0x7 gives 07 and 0xAB gives AB.
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString hexAddress(int address)
{
    return QString::fromLatin1(hexWordDigits(static_cast<std::uint16_t>(address)));
}

QString VerifyReport::summary(int language) const
{
    const auto text = [language](Message message) { return messageText(message, language); };
    if (differing == 0)
        return text(Message::VerifyAllMatch).arg(compared);
    if (differing == 1)
        return text(Message::VerifyOneDiffers).arg(hexAddress(firstDifference));
    return text(Message::VerifyDiffer).arg(differing).arg(hexAddress(firstDifference));
}

VerifyReport compareReadBack(
    const ImageBuffer& image, std::span<const std::uint8_t> readBack, int received, int length)
{
    VerifyReport report;
    // A negative length compares nothing, and a length past the image stops at its end.
    report.compared = std::clamp(length, 0, int(image.size()));
    // Bytes past arrived count as differing: with 2048 compared and received 1500, bytes 1500 to
    // 2047 all differ.
    const int arrived = std::clamp(received, 0, std::min(report.compared, int(readBack.size())));
    for (int address = 0; address < report.compared; ++address) {
        const std::uint8_t expected = image[std::size_t(address)];
        const bool came = address < arrived;
        if (came && readBack[std::size_t(address)] == expected)
            continue;
        if (report.differing == 0)
            report.firstDifference = address;
        ++report.differing;
        report.differences.push_back({ address, expected,
            came ? std::optional(readBack[std::size_t(address)]) : std::nullopt });
        // differing and differences keep counting past the listed lines; only the text list is cut
        // short.
        if (report.lines.size() < VerifyReport::kListedDifferences)
            report.lines << QCoreApplication::translate("production", "%1: expected %2, read %3")
                                .arg(hexAddress(address), hexByte(expected),
                                    came ? hexByte(readBack[std::size_t(address)])
                                         : QStringLiteral("--"));
    }
    return report;
}

} // namespace at89::production
