#include "digests.h"

#include <algorithm>
#include <array>

namespace {

// The reflected polynomial of zlib's CRC-32, one table entry per byte value.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

} // namespace

QString Digests::crc32Text() const
{
    return QStringLiteral("%1").arg(crc32, 8, 16, QLatin1Char('0'));
}

std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data)
{
    crc = ~crc;
    for (const std::uint8_t byte : data)
        crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

DigestBuilder::DigestBuilder()
    : m_sha256(QCryptographicHash::Sha256)
{
}

void DigestBuilder::add(const char* data, std::size_t size)
{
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
    return digestsOf(std::span(image).first(std::size_t(std::clamp(size, 0, int(image.size())))));
}

QStringList digestLines(
    const std::optional<Digests>& file, const char* chipName, const std::optional<Digests>& image)
{
    QStringList lines;
    if (file)
        lines << QStringLiteral("File CRC-32 : ") + file->crc32Text()
              << QStringLiteral("File SHA-256 : ") + file->sha256Text();
    if (image) {
        const QString name = QString::fromLatin1(chipName);
        lines << name + QStringLiteral(" image CRC-32 : ") + image->crc32Text()
              << name + QStringLiteral(" image SHA-256 : ") + image->sha256Text();
    }
    return lines;
}
