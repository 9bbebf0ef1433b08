#pragma once

#include "imagebuffer.h"
#include "imagefit.h"

#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>

namespace at89::image {

// Digit values of '0'..'9', 'a'..'f', 'A'..'F'; -1 for any other character.
int hexDigitValue(char c);
// Two and four hex digits, most significant first. Callers pass digits only.
std::uint8_t parseHexByte(const char digits[2]);
std::uint16_t parseHexWord(const char digits[4]);

// Damaged Intel HEX records: a wrong checksum, a character that is not a hex digit inside the
// record, or a record cut short by the end of the file. Such a record stores nothing.
struct HexReport {
    int badRecords = 0;
    qint64 firstBadLine = 0; // counted from 1; 0 when no record was bad
    int dataRecords = 0; // whole records that carry chip bytes (at least one)
};

// Scans Intel HEX text handed over in pieces of any size, storing data records in the image
// as they complete. Data addressed at 8192 or above is not stored, but counts in the extent.
class IntelHexReader {
public:
    explicit IntelHexReader(ImageBuffer& image);

    void feed(const char* data, std::size_t size);
    // Ends the scan; a record still open is cut short and counts as bad.
    HexReport finish();
    // Where the bytes of the whole records so far lie.
    const ImageExtent& extent() const { return m_extent; }

private:
    void endRecord();
    void badRecord();

    ImageBuffer& m_image;
    std::array<std::uint8_t, 5 + 255> m_record {}; // count, address, type, data, checksum
    std::size_t m_have = 0;
    std::size_t m_need = 0;
    char m_pair[2] {};
    bool m_haveHigh = false;
    bool m_inRecord = false;
    bool m_afterCR = false;
    qint64 m_line = 1;
    qint64 m_recordLine = 0;
    std::uint32_t m_base = 0; // set by extended address records
    HexReport m_report;
    ImageExtent m_extent;
};

// Stores the records of the text in the image (which it does not clear first).
HexReport readIntelHex(const char* data, std::size_t size, ImageBuffer& image);

} // namespace at89::image
