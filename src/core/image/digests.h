#pragma once

#include "image/imagebuffer.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace at89::image {

// Digests that trace a chip to its firmware: zlib's CRC-32 and SHA-256, over a file's bytes or
// the bytes a chip receives.
struct Digests {
    std::uint32_t crc32 = 0;
    QByteArray sha256; // lower-case hex digits, as sha256sum prints them

    // Eight lower-case hex digits, as zlib's users print a CRC-32.
    QString crc32Text() const;
    QString sha256Text() const { return QString::fromLatin1(sha256); }
};

// zlib's crc32(): crc is the value so far (0 to begin), the result the value with data added.
std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data);

// Both digests over bytes handed over in pieces.
class DigestBuilder {
public:
    DigestBuilder();
    void add(const char* data, std::size_t size);
    Digests result() const;

private:
    std::uint32_t m_crc = 0;
    QCryptographicHash m_sha256;
};

Digests digestsOf(std::span<const std::uint8_t> data);
Digests digestsOf(const QByteArray& data);
// Of image bytes 0..size-1, size kept within the image: what a chip of that flash size gets.
Digests imageDigests(const ImageBuffer& image, int size);

// The digests for people, a line each: "File CRC-32 : 17bc2a46", "File SHA-256 : ...", then
// "AT89C2051 image CRC-32 : ..." and its SHA-256; those without digests are left out.
QStringList digestLines(
    const std::optional<Digests>& file, const char* chipName, const std::optional<Digests>& image);

} // namespace at89::image
