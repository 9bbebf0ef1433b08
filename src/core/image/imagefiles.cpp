#include "imagefiles.h"

#include "i18n/filetexts.h"

#include <QFile>

#include <vector>

using at89::common::failure;
using at89::common::FileStatus;
using at89::common::NativePath;
using at89::common::openRegularFile;
using at89::common::Result;
using at89::common::saveFileAtomically;
using at89::common::Status;
using at89::i18n::damagedRecordsText;
using at89::i18n::explained;
using at89::i18n::fileProblemText;
using at89::i18n::noDataRecordsText;

namespace at89::image {

namespace {

constexpr std::array<std::int8_t, 256> makeDigitTable()
{
    std::array<std::int8_t, 256> table {};
    for (auto& value : table)
        value = -1;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = static_cast<std::int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[c] = static_cast<std::int8_t>(c - 'A' + 10);
    return table;
}
constexpr std::array<std::int8_t, 256> kDigits = makeDigitTable();

inline int digitOf(char c)
{
    return kDigits[static_cast<unsigned char>(c)];
}

// A stray character counts as 0; the reader never passes one.
inline int digitOrZero(char c)
{
    const int value = digitOf(c);
    return value < 0 ? 0 : value;
}

enum RecordType : std::uint8_t {
    kExtendedSegmentAddress = 0x02,
    kStartSegmentAddress = 0x03,
    kExtendedLinearAddress = 0x04,
    kStartLinearAddress = 0x05,
};

constexpr std::size_t kHexBlock = 64 * 1024;

} // namespace

int hexDigitValue(char c)
{
    return digitOf(c);
}

std::uint8_t parseHexByte(const char digits[2])
{
    return static_cast<std::uint8_t>(digitOrZero(digits[0]) * 16 + digitOrZero(digits[1]));
}

std::uint16_t parseHexWord(const char digits[4])
{
    return static_cast<std::uint16_t>(parseHexByte(digits) * 256 + parseHexByte(digits + 2));
}

IntelHexReader::IntelHexReader(ImageBuffer& image)
    : m_image(image)
{
}

void IntelHexReader::feed(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (m_inRecord) {
            const int digit = digitOf(c);
            if (digit >= 0) {
                if (!m_haveHigh) {
                    m_pair[0] = c;
                    m_haveHigh = true;
                    continue;
                }
                m_pair[1] = c;
                m_haveHigh = false;
                const std::uint8_t byte = parseHexByte(m_pair);
                m_record[m_have++] = byte;
                if (m_have == 1)
                    m_need = 5 + byte;
                else if (m_have == m_need)
                    endRecord();
                continue;
            }
            // Not a hex digit: the record ends here, damaged, and the character is scanned
            // as one outside a record (it may be the ':' of the next record).
            badRecord();
        }
        if (c == ':') {
            m_inRecord = true;
            m_have = 0;
            m_need = 0;
            m_haveHigh = false;
            m_recordLine = m_line;
            m_afterCR = false;
        } else if (c == '\n') {
            if (!m_afterCR)
                ++m_line;
            m_afterCR = false;
        } else if (c == '\r') {
            ++m_line;
            m_afterCR = true;
        } else {
            m_afterCR = false;
        }
    }
}

HexReport IntelHexReader::finish()
{
    if (m_inRecord)
        badRecord();
    return m_report;
}

void IntelHexReader::badRecord()
{
    m_inRecord = false;
    if (m_report.badRecords++ == 0)
        m_report.firstBadLine = m_recordLine;
}

void IntelHexReader::endRecord()
{
    std::uint8_t sum = 0;
    for (std::size_t k = 0; k < m_need; ++k)
        sum = static_cast<std::uint8_t>(sum + m_record[k]);
    if (sum != 0) {
        // A record that fails its checksum stores nothing: which of its bytes is wrong is
        // unknown, and a wrong byte programmed into a chip is worse than a gap the user is told of.
        badRecord();
        return;
    }
    m_inRecord = false;
    const std::size_t count = m_record[0];
    const std::uint32_t address = static_cast<std::uint32_t>(m_record[1]) << 8 | m_record[2];
    const std::uint8_t type = m_record[3];
    const std::uint8_t* bytes = m_record.data() + 4;
    switch (type) {
    case kExtendedSegmentAddress:
    case kExtendedLinearAddress:
        // These carry an address, not chip bytes; it moves the data records that follow.
        if (count != 2) {
            badRecord();
            return;
        }
        m_base = static_cast<std::uint32_t>(bytes[0]) << 8 | bytes[1];
        m_base <<= (type == kExtendedSegmentAddress) ? 4 : 16;
        return;
    case kStartSegmentAddress:
    case kStartLinearAddress:
        return; // a start address: nothing for the chip
    default:
        break;
    }
    if (count > 0)
        ++m_report.dataRecords;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t at = std::uint64_t(m_base) + address + k;
        m_extent.supply(at, bytes[k]);
        if (at < kImageSize)
            m_image[at] = bytes[k];
    }
}

HexReport readIntelHex(const char* data, std::size_t size, ImageBuffer& image)
{
    IntelHexReader reader(image);
    reader.feed(data, size);
    return reader.finish();
}

Result<LoadedImage> readImage(QIODevice& device, ImageKind kind, ImageBuffer& image)
{
    LoadedImage result;
    fillImage(image, 0x00);
    IntelHexReader reader(image);
    DigestBuilder digests;
    std::vector<char> block(kHexBlock);
    std::uint64_t offset = 0;
    for (;;) {
        const qint64 got = device.read(block.data(), qint64(block.size()));
        if (got < 0)
            return failure(device.errorString());
        if (got == 0)
            break;
        digests.add(block.data(), std::size_t(got));
        if (kind == ImageKind::IntelHex) {
            reader.feed(block.data(), std::size_t(got));
            continue;
        }
        // A raw image: its byte at offset a is the chip's byte at address a.
        for (qint64 i = 0; i < got; ++i, ++offset) {
            const auto byte = static_cast<std::uint8_t>(block[std::size_t(i)]);
            result.extent.supply(offset, byte);
            if (offset < kImageSize)
                image[offset] = byte;
        }
    }
    if (kind == ImageKind::IntelHex) {
        result.hex = reader.finish();
        result.noDataRecords = result.hex.dataRecords == 0;
        result.extent = reader.extent();
    }
    result.fileDigests = digests.result();
    return result;
}

Result<LoadedImage> loadImageFile(const NativePath& path, ImageKind kind, ImageBuffer& image)
{
    QFile file;
    // Unbuffered: the reader reads in blocks of its own.
    if (const FileStatus opened = openRegularFile(path, file, true); !opened)
        return failure(fileProblemText(opened.error()));
    return readImage(file, kind, image);
}

Result<LoadedImage> loadImageFile(const QString& path, ImageKind kind, ImageBuffer& image)
{
    return loadImageFile(NativePath::fromText(path), kind, image);
}

QString loadWarning(const LoadedImage& loaded, const QString& shownFile)
{
    // Damaged records say more than the lack of data, which they may be the cause of.
    if (loaded.hex.badRecords > 0)
        return QString::fromUtf8(damagedRecordsText())
            .arg(shownFile, QString::number(loaded.hex.badRecords),
                QString::number(loaded.hex.firstBadLine));
    if (loaded.noDataRecords)
        return QString::fromUtf8(noDataRecordsText()).arg(shownFile);
    return {};
}

Status saveImageFile(const NativePath& path, const ImageBuffer& image)
{
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), qsizetype(kShownSize));
    return explained(saveFileAtomically(path, bytes));
}

Status saveImageFile(const QString& path, const ImageBuffer& image)
{
    return saveImageFile(NativePath::fromText(path), image);
}

} // namespace at89::image
