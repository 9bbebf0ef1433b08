/*
 * Renders the image as text for the hex view and sums it. Each dump line is written in place at
 * fixed columns of a string filled with blanks. Only the first kShownSize bytes are covered.
 */
#include "imagebuffer.h"

namespace at89::image {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

void fillImage(ImageBuffer& image, std::uint8_t value)
{
    image.fill(value);
}

void formatHexWord(std::uint16_t value, char out[6])
{
    out[0] = kHexDigits[(value >> 12) & 0xF];
    out[1] = kHexDigits[(value >> 8) & 0xF];
    out[2] = kHexDigits[(value >> 4) & 0xF];
    out[3] = kHexDigits[value & 0xF];
    out[4] = ' ';
    out[5] = ' ';
}

void formatHexByte(std::uint8_t value, char out[3])
{
    out[0] = kHexDigits[value >> 4];
    out[1] = kHexDigits[value & 0xF];
    out[2] = ' ';
}

char dumpChar(std::uint8_t value)
{
    return (value >= 0x20 && value <= 0x7F) ? static_cast<char>(value) : '.';
}

std::string hexWordDigits(std::uint16_t value)
{
    char word[6];
    formatHexWord(value, word);
    // Only the four digits are kept; the two trailing blanks are dropped.
    return std::string(word, 4);
}

std::string hexViewText(const ImageBuffer& image)
{
    // Every line is 73 characters, and all of them are set below.
    std::string text(kHexViewLength, ' ');
    char* line = text.data();
    for (std::size_t j = 0; j < kDumpLines; ++j, line += kDumpLineLength) {
        const std::uint8_t* bytes = image.data() + j * kDumpBytesPerLine;
        formatHexWord(static_cast<std::uint16_t>(j * kDumpBytesPerLine), line);
        for (std::size_t k = 0; k < kDumpBytesPerLine; ++k) {
            // Byte k takes columns 6+3k to 8+3k, so the sixteenth byte ends at column 53. The
            // printable characters follow at columns 55 to 70.
            formatHexByte(bytes[k], line + 6 + 3 * k);
            line[55 + k] = dumpChar(bytes[k]);
        }
        // Column 29 is the blank that follows byte index 7.
        line[29] = '-'; // between the 8th and the 9th byte
        line[53] = ' ';
        line[54] = ' ';
        line[71] = '\r';
        line[72] = '\n';
    }
    return text;
}

std::uint16_t imageChecksum(const ImageBuffer& image)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < kShownSize; ++i)
        sum = static_cast<std::uint16_t>(sum + image[i]);
    return sum;
}

} // namespace at89::image
