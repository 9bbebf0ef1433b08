/*
 * Turns the image's first bytes into Intel HEX text: 16-byte data records from address 0, then the
 * end-of-file record. appendRecord writes each field as two upper-case hex digits through
 * appendByte, which also keeps the running byte sum for the checksum. saveIntelHexFile saves that
 * text atomically and explains any failure.
 */
#include "image/intelhexwriter.h"

#include "common/nativefile.h"
#include "i18n/filetexts.h"

#include <algorithm>

using at89::common::NativePath;
using at89::common::saveFileAtomically;
using at89::common::Status;
using at89::i18n::explained;

namespace at89::image {

namespace {

constexpr int kRecordBytes = 16;
constexpr char kDigits[] = "0123456789ABCDEF";

void appendByte(QByteArray& text, std::uint8_t value, unsigned& sum)
{
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
    sum += value;
}

// ":" count, address, type, data, then the two's complement of the byte sum, then CR LF.
void appendRecord(
    QByteArray& text, std::uint16_t address, std::uint8_t type, const std::uint8_t* data, int count)
{
    unsigned sum = 0;
    text += ':';
    appendByte(text, static_cast<std::uint8_t>(count), sum);
    appendByte(text, static_cast<std::uint8_t>(address >> 8), sum);
    appendByte(text, static_cast<std::uint8_t>(address & 0xFF), sum);
    appendByte(text, type, sum);
    for (int i = 0; i < count; ++i)
        appendByte(text, data[i], sum);
    unsigned ignored = 0;
    // The checksum makes all of a record's bytes sum to 0 mod 256. It goes into a throwaway sum so
    // it is not added to itself. Example: the end record 00 00 00 01 sums to 1, giving 0xFF. A sum
    // of 0 gives 0x100, which the cast turns into 0x00.
    appendByte(text, static_cast<std::uint8_t>(0x100 - (sum & 0xFF)), ignored);
    text += "\r\n";
}

} // namespace

QByteArray intelHexText(const ImageBuffer& image, int size)
{
    // Example: a size of 1030 becomes 1024, which is 64 records. A negative size becomes 0, and
    // only the end-of-file record is written.
    const int covered = std::clamp(size, 0, int(kImageSize)) / kRecordBytes * kRecordBytes;
    QByteArray text;
    // 1 + 8 + 32 + 2 + 2 characters a record, and the end-of-file record.
    text.reserve(covered / kRecordBytes * 45 + 13);
    for (int address = 0; address < covered; address += kRecordBytes)
        appendRecord(
            text, static_cast<std::uint16_t>(address), 0x00, image.data() + address, kRecordBytes);
    appendRecord(text, 0, 0x01, nullptr, 0);
    return text;
}

Status saveIntelHexFile(const NativePath& path, const ImageBuffer& image, int size)
{
    return explained(saveFileAtomically(path, intelHexText(image, size)));
}

} // namespace at89::image
