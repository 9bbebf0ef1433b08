/*
 * Checks where a serial number goes in a chip image and writes it there: 1 to 4 bytes at address,
 * in the chosen byte order. check tests the span against the chip's flash. checkNumber tests that
 * the value fits in those bytes. checkImage refuses an image whose supplied data lies under the
 * span unless overwrite is set. write then stores the number's bytes.
 */
#include "serialplacement.h"

#include <QCoreApplication>

#include <algorithm>

using at89::common::failure;
using at89::common::Status;
using at89::image::ChipInfo;
using at89::image::ImageBuffer;
using at89::image::ImageExtent;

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
    // A byte count outside 1..4 gives 0, so checkNumber accepts only the number 0; with 2 bytes
    // the result is 2^16 − 1 = 65535.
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
    // The last allowed address is flashSize − bytes: with 4096 bytes of flash and 2 bytes, address
    // 4094 is accepted and it fills 4094..4095.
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

std::optional<int> SerialPlacement::firmwareUnder(
    const ImageBuffer& image, const ImageExtent& extent) const
{
    // Only the span clipped to the image is scanned. A byte counts only if the image file supplied
    // it and it is not 0xFF. With address 0x10, 2 bytes and a supplied 0x3C at 0x11, the result is
    // 0x11.
    for (int at = std::max(address, 0); at < address + bytes && at < int(image.size()); ++at)
        if (extent.wasSupplied(std::uint64_t(at)) && image[std::size_t(at)] != 0xFF)
            return at;
    return std::nullopt;
}

Status SerialPlacement::checkImage(
    const ImageBuffer& image, const ImageExtent& extent, const QString& shownFile) const
{
    if (overwrite)
        return {};
    const std::optional<int> firmware = firmwareUnder(image, extent);
    if (!firmware)
        return {};
    // With 2 bytes at 0x10 the range reads "0010..0011".
    const QString range = bytes == 1
        ? hexDigits(address)
        : QStringLiteral("%1..%2").arg(hexDigits(address), hexDigits(address + bytes - 1));
    return failure(QCoreApplication::translate("production",
        "%1 holds data at %2, where the serial number would go (its byte at %3 is %4).")
                       .arg(shownFile, range, hexDigits(*firmware),
                           QStringLiteral("%1")
                               .arg(image[std::size_t(*firmware)], 2, 16, QLatin1Char('0'))
                               .toUpper()));
}

void SerialPlacement::write(ImageBuffer& image, SerialNumber number) const
{
    // A placement that does not fit the image leaves it unchanged; check reports those cases with
    // a reason.
    if (bytes < 1 || bytes > 4 || address < 0 || address > int(image.size()) - bytes)
        return;
    for (int i = 0; i < bytes; ++i) {
        // i counts from the least significant byte. Writing 0x1234 in 2 bytes at 0x10 gives 0x34
        // at 0x10 and 0x12 at 0x11 in little-endian order, and the reverse in big-endian order.
        const int at = order == ByteOrder::Little ? address + i : address + bytes - 1 - i;
        // The cast keeps the low 8 bits of each shift; bits above 8 × bytes are never written.
        image[std::size_t(at)] = static_cast<std::uint8_t>(number >> (8 * i));
    }
}

} // namespace at89::production
