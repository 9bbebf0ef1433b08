/*
 * Decides how the bytes a file supplied meet a chip, and turns addresses and chip names to and
 * from the text that the hex view, job files and messages use. imageFit compares the extent's
 * lowest supplied address and its highest non-padding address with the chip's flash size. The
 * message builders fill translated texts with the file name, the chip's name and last address, and
 * addresses formatted by addressText, so every message shows addresses the way the hex view does.
 */
#include "imagefit.h"

#include "i18n/messages.h"

#include <algorithm>

using at89::i18n::Message;
using at89::i18n::messageText;

namespace at89::image {

ImageFit imageFit(const ImageExtent& extent, const ChipInfo& chip)
{
    // Widened to 64 bits so the comparisons with the extent's 64-bit addresses never narrow either
    // side.
    const auto size = std::uint64_t(chip.flashSize);
    // This is checked first, so a file whose lowest byte already lies past the chip is
    // NothingInChip even when it also holds data there. Example: a 2048-byte chip and firstAddress
    // 0x900 give NothingInChip.
    if (!extent.firstAddress || *extent.firstAddress >= size)
        return ImageFit::NothingInChip;
    // Only non-padding bytes count. A 2048-byte chip with a file filled with 0xFF up to 4096 still
    // Fits if its last real byte lies below 2048.
    if (extent.lastDataAddress && *extent.lastDataAddress >= size)
        return ImageFit::DataPastChip;
    return ImageFit::Fits;
}

QString addressText(std::uint64_t address)
{
    // Example: 0x7F0 gives "7F0", padded to "07F0". For 0x12345 rightJustified does not cut, so it
    // gives "12345".
    return QString::number(address, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

std::optional<int> parseAddressText(const QString& text)
{
    QString digits = text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    // Leading zeros are dropped so that "0007F0" stays within the digit limit. One digit is always
    // kept, so "0000" becomes "0" and parses to 0.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Up to 7 hex digits can be at most 0xFFFFFFF, which still fits an int, so toInt cannot
    // overflow here.
    const bool hex = !digits.isEmpty() && digits.size() <= 7
        && std::all_of(digits.begin(), digits.end(), [](QChar c) {
               const char16_t u = c.unicode();
               return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
           });
    if (!hex)
        return std::nullopt;
    return digits.toInt(nullptr, 16);
}

int chipByName(const QString& name)
{
    // Matching ignores case, so "at89c2051" finds the same entry as "AT89C2051". The first match
    // wins.
    for (int i = 0; i < static_cast<int>(kChips.size()); ++i)
        if (name.compare(
                QLatin1String(kChips[static_cast<std::size_t>(i)].name), Qt::CaseInsensitive)
            == 0)
            return i;
    return -1;
}

QString dataPastChipLine(const QString& shownFile, const ImageExtent& extent, const ChipInfo& chip)
{
    return messageText(Message::DataPastChip)
        .arg(shownFile, addressText(extent.lastDataAddress.value_or(0)),
            QString::fromLatin1(chip.name), QString::fromLatin1(chip.lastAddress));
}

QString nothingForChipLine(
    const QString& shownFile, const ImageExtent& extent, const ChipInfo& chip)
{
    if (!extent.firstAddress)
        return {};
    return messageText(Message::NothingForChip)
        .arg(shownFile, QString::fromLatin1(chip.name), QString::fromLatin1(chip.lastAddress),
            addressText(*extent.firstAddress));
}

QString dataPastChipQuestion(const ImageExtent& extent, const ChipInfo& chip)
{
    return messageText(Message::DataPastChipQuestion)
        .arg(addressText(extent.lastDataAddress.value_or(0)), QString::fromLatin1(chip.name),
            QString::fromLatin1(chip.lastAddress));
}

} // namespace at89::image
