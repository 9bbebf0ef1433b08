#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace at89::image {

inline constexpr std::size_t kImageSize = 8192;
// The hex view, the checksum and the raw save cover this many bytes, whatever the chip.
inline constexpr std::size_t kShownSize = 4096;
inline constexpr std::size_t kDumpBytesPerLine = 16;
inline constexpr std::size_t kDumpLines = kShownSize / kDumpBytesPerLine;
inline constexpr std::size_t kDumpLineLength = 73; // including CR LF
inline constexpr std::size_t kHexViewLength = kDumpLines * kDumpLineLength;

// The program's one copy of the chip contents; index a holds the chip's byte at address a.
using ImageBuffer = std::array<std::uint8_t, kImageSize>;

void fillImage(ImageBuffer& image, std::uint8_t value);

// Four upper-case hex digits of the value, then two blanks.
void formatHexWord(std::uint16_t value, char out[6]);
// Two upper-case hex digits, then one blank.
void formatHexByte(std::uint8_t value, char out[3]);
// The byte itself when printable (0x20..0x7F), otherwise '.'.
char dumpChar(std::uint8_t value);

// Four hex digits alone, as shown in the address and checksum labels.
std::string hexWordDigits(std::uint16_t value);

// The 256 dump lines of bytes 0..4095, each 73 characters ending in CR LF.
std::string hexViewText(const ImageBuffer& image);

// Plain byte sum of bytes 0..4095, modulo 65536.
std::uint16_t imageChecksum(const ImageBuffer& image);

} // namespace at89::image
