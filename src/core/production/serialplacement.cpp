#include "serialplacement.h"

#include <QCoreApplication>

using at89::common::failure;
using at89::common::Status;
using at89::image::ChipInfo;
using at89::image::ImageBuffer;

namespace at89::production {

namespace {

// At least four upper-case hex digits, as the hex view shows an address.
QString hexDigits(int value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QString bytesWord(int bytes)
{
    return bytes == 1 ? QCoreApplication::translate("production", "1 byte")
                      : QCoreApplication::translate("production", "%1 bytes").arg(bytes);
}

} // namespace

SerialNumber SerialPlacement::largest() const
{
    if (bytes < 1 || bytes > 4)
        return 0;
    return (SerialNumber(1) << (8 * bytes)) - 1;
}

Status SerialPlacement::check(const ChipInfo& chip) const
{
    if (bytes < 1 || bytes > 4)
        return failure(
            QCoreApplication::translate("production", "A serial number takes 1 to 4 bytes, not %1.")
                .arg(bytes));
    if (address < 0 || address > chip.flashSize - bytes)
        return failure(
            QCoreApplication::translate("production",
                "The serial number at %1 (%2) lies outside the %3, whose addresses "
                "are 0000 to %4.")
                .arg(address < 0 ? QString::number(address) : hexDigits(address), bytesWord(bytes),
                    QString::fromLatin1(chip.name), QString::fromLatin1(chip.lastAddress)));
    return {};
}

Status SerialPlacement::checkNumber(SerialNumber number) const
{
    if (number <= largest())
        return {};
    return failure(QCoreApplication::translate(
        "production", "The serial number %1 does not fit in %2: at most %3 does.")
                       .arg(number)
                       .arg(bytesWord(bytes))
                       .arg(largest()));
}

void SerialPlacement::write(ImageBuffer& image, SerialNumber number) const
{
    if (bytes < 1 || bytes > 4 || address < 0 || address > int(image.size()) - bytes)
        return;
    for (int i = 0; i < bytes; ++i) {
        const int at = order == ByteOrder::Little ? address + i : address + bytes - 1 - i;
        image[std::size_t(at)] = static_cast<std::uint8_t>(number >> (8 * i));
    }
}

} // namespace at89::production
