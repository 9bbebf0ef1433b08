#include "imagefit.h"

#include "i18n/messages.h"

using at89::i18n::Message;
using at89::i18n::messageText;

namespace at89::image {

ImageFit imageFit(const ImageExtent& extent, const ChipInfo& chip)
{
    const auto size = std::uint64_t(chip.flashSize);
    if (!extent.firstAddress || *extent.firstAddress >= size)
        return ImageFit::NothingInChip;
    if (extent.lastDataAddress && *extent.lastDataAddress >= size)
        return ImageFit::DataPastChip;
    return ImageFit::Fits;
}

QString addressText(std::uint64_t address)
{
    return QString::number(address, 16).toUpper().rightJustified(4, QLatin1Char('0'));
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
