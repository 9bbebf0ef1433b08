/*
 * Computes two digests over the same bytes: a CRC-32 from slicing-by-8 tables built at compile
 * time, and SHA-256 through QCryptographicHash. DigestBuilder feeds each piece to both, so a file
 * read in blocks is hashed in a single pass. digestsOf and imageDigests wrap a builder given one
 * piece, and digestLines turns the results into display text.
 */
#include "digests.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace at89::image {

namespace {

// zlib's CRC-32 (the reflected polynomial EDB88320) eight bytes at a time ("slicing by 8"):
// table k gives a byte's share of the CRC when k more bytes follow it.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
// The constexpr lambda fills all eight tables at compile time, so no table is built while the
// program runs.
constexpr CrcTables kCrcTables = [] {
    CrcTables tables {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    // Each table moves the entry of the table before it one byte further: the value a byte leaves
    // once one more byte has followed it.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t n = 0; n < 256; ++n)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
    return tables;
}();

} // namespace

QString Digests::crc32Text() const
{
    // Width 8, base 16, padded with '0'; for example, 0x1A prints as "0000001a".
    return QStringLiteral("%1").arg(crc32, 8, 16, QLatin1Char('0'));
}

std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data)
{
    const auto& t = kCrcTables;
    // The value is inverted on the way in and again on the way out. A result can therefore be
    // passed back as crc to continue it, and empty data returns crc unchanged.
    crc = ~crc;
    const std::uint8_t* p = data.data();
    std::size_t left = data.size();
    // Each pass folds in eight bytes. The first four are mixed with the running value and looked
    // up in tables 7 to 4, because seven to four bytes follow them. The last four come straight
    // from the data.
    for (; left >= 8; left -= 8, p += 8) {
        // The bytes as a little-endian number, whatever the machine's order.
        const std::uint32_t low = crc
            ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                | std::uint32_t(p[3]) << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF]
            ^ t[4][low >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    // The bytes left over go in one at a time; 13 bytes make one eight-byte pass and then five
    // single steps.
    for (; left > 0; --left, ++p)
        crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

DigestBuilder::DigestBuilder()
    : m_sha256(QCryptographicHash::Sha256)
{
}

void DigestBuilder::add(const char* data, std::size_t size)
{
    // m_crc starts at 0 and carries over from one call to the next, so the pieces chain into one
    // CRC.
    m_crc = crc32(m_crc, { reinterpret_cast<const std::uint8_t*>(data), size });
    m_sha256.addData(QByteArrayView(data, qsizetype(size)));
}

Digests DigestBuilder::result() const
{
    return { m_crc, m_sha256.resultView().toByteArray().toHex() };
}

Digests digestsOf(std::span<const std::uint8_t> data)
{
    DigestBuilder builder;
    builder.add(reinterpret_cast<const char*>(data.data()), data.size());
    return builder.result();
}

Digests digestsOf(const QByteArray& data)
{
    DigestBuilder builder;
    builder.add(data.constData(), std::size_t(data.size()));
    return builder.result();
}

Digests imageDigests(const ImageBuffer& image, int size)
{
    // The clamp keeps the span inside the buffer: a size of -5 digests no bytes, and 10000 digests
    // all 8192.
    return digestsOf(std::span(image).first(std::size_t(std::clamp(size, 0, int(image.size())))));
}

QStringList digestLines(
    const std::optional<Digests>& file, const char* chipName, const std::optional<Digests>& image)
{
    QStringList lines;
    // An absent file digest drops both of its lines, and the same holds for the image below.
    if (file)
        lines << QCoreApplication::translate("image", "File CRC-32 : %1").arg(file->crc32Text())
              << QCoreApplication::translate("image", "File SHA-256 : %1").arg(file->sha256Text());
    if (image) {
        const QString name = QString::fromLatin1(chipName);
        lines << QCoreApplication::translate("image", "%1 image CRC-32 : %2")
                     .arg(name, image->crc32Text())
              << QCoreApplication::translate("image", "%1 image SHA-256 : %2")
                     .arg(name, image->sha256Text());
    }
    return lines;
}

} // namespace at89::image
