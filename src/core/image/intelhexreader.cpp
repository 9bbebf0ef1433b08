#include "intelhexreader.h"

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

} // namespace at89::image
