/*
 * Loads an image file into the program's buffer and saves the buffer back. loadImageFile opens the
 * file and rejects oversized ones before readImage reads it in 64 KiB blocks. Each block goes to
 * the digest builder, then either to IntelHexReader or is copied straight in as raw bytes.
 * loadWarning turns the hex counts into a message after loading. Saving writes the first
 * kShownSize bytes atomically, and kindByName picks the format from the file's suffix.
 */
#include "imagefiles.h"

#include "common/nativefile.h"
#include "i18n/filetexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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

constexpr std::size_t kHexBlock = 64 * 1024;

} // namespace

Result<LoadedImage> readImage(QIODevice& device, ImageKind kind, ImageBuffer& image)
{
    LoadedImage result;
    // The buffer is cleared first, so addresses the file does not cover read as zero. Its earlier
    // contents are gone even when the read fails partway.
    fillImage(image, 0x00);
    IntelHexReader reader(image);
    DigestBuilder digests;
    std::vector<char> block(kHexBlock);
    std::uint64_t offset = 0;
    for (;;) {
        // A negative count is a device error. The load stops there, leaving the buffer partly
        // filled.
        const qint64 got = device.read(block.data(), qint64(block.size()));
        if (got < 0)
            return failure(device.errorString());
        if (got == 0)
            break;
        // The file digests cover the bytes as stored, hex text included, not the decoded image.
        digests.add(block.data(), std::size_t(got));
        if (kind == ImageKind::IntelHex) {
            reader.feed(block.data(), std::size_t(got));
            // Hex text goes to the reader, which was given the buffer, in blocks of whatever size
            // the device returns.
            continue;
        }
        // A raw image: its byte at offset a is the chip's byte at address a.
        for (qint64 i = 0; i < got; ++i, ++offset) {
            const auto byte = static_cast<std::uint8_t>(block[std::size_t(i)]);
            // The extent sees every byte, even those past the buffer. In a 10000-byte raw file,
            // bytes 8192 to 9999 count toward the extent but are not stored.
            result.extent.supply(offset, byte);
            if (offset < kImageSize)
                image[offset] = byte;
        }
    }
    // The reader's counts and extent are taken only after the last block, once finish has run.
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
    // The size is checked before any byte is read, so an oversized file leaves the buffer
    // untouched.
    if (file.size() > kMaxImageFileSize)
        return failure(QCoreApplication::translate(
            "image", "it holds %1 bytes, more than an image file of any chip (at most %2).")
                           .arg(file.size())
                           .arg(kMaxImageFileSize));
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
        return damagedRecordsText().arg(shownFile, QString::number(loaded.hex.badRecords),
            QString::number(loaded.hex.firstBadLine));
    if (loaded.noDataRecords)
        return noDataRecordsText().arg(shownFile);
    return {};
}

Status saveImageFile(const NativePath& path, const ImageBuffer& image)
{
    // Only the first kShownSize bytes are saved, whichever chip is selected.
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), qsizetype(kShownSize));
    return explained(saveFileAtomically(path, bytes));
}

Status saveImageFile(const QString& path, const ImageBuffer& image)
{
    return saveImageFile(NativePath::fromText(path), image);
}

ImageKind kindByName(const QString& path)
{
    // The suffix is lower-cased, so "FW.HEX" counts as Intel HEX. Any other suffix, or none, means
    // raw.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return (suffix == QLatin1String("hex") || suffix == QLatin1String("ihx")) ? ImageKind::IntelHex
                                                                              : ImageKind::Raw;
}

} // namespace at89::image
