#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "digests.h"
#include "imagebuffer.h"
#include "imagefit.h"
#include "intelhexreader.h"

#include <QString>

class QIODevice;

namespace at89::image {

// Image files larger than this are refused before they are read: a 4 KB chip's HEX file is some
// 12 KB, and a file of gigabytes would be read for minutes.
inline constexpr qint64 kMaxImageFileSize = 16 * 1024 * 1024;

// Raw images (.bin, .tsk) hold the chip bytes from address 0; Intel HEX images hold records.
enum class ImageKind { Raw, IntelHex };

// How a file is read by its name: .hex and .ihx are Intel HEX, anything else raw.
ImageKind kindByName(const QString& path);

// What a file that was read supplied besides the bytes in the image.
struct LoadedImage {
    HexReport hex;
    bool noDataRecords = false; // an Intel HEX text without a single data record
    ImageExtent extent; // every byte the file supplied, also those the image cannot hold
    Digests fileDigests; // of every byte of the file, as read
};

// Clears the image and fills it from the device: the first 8192 bytes of a raw image, or the
// Intel HEX records. Either is read to its end in blocks, so that the extent covers every byte.
// Fails with the reason the device gives.
common::Result<LoadedImage> readImage(QIODevice& device, ImageKind kind, ImageBuffer& image);
// The same from a regular file. On failure the image is left partly filled: load into a scratch
// image.
common::Result<LoadedImage> loadImageFile(
    const common::NativePath& path, ImageKind kind, ImageBuffer& image);
common::Result<LoadedImage> loadImageFile(const QString& path, ImageKind kind, ImageBuffer& image);

// What the user must be told about a file that loaded: damaged records, or no data record at
// all. Empty when the file is sound. shownFile names the file in the text.
QString loadWarning(const LoadedImage& loaded, const QString& shownFile);

// Writes bytes 0..4095 to a temporary file beside the target and puts it in the target's place
// only once every byte is written, so a failed save leaves an existing file as it was. A target
// that is not a regular file is refused untouched; a symbolic link is written through.
// Fails with the reason, for the %2 of saveFailedText().
common::Status saveImageFile(const common::NativePath& path, const ImageBuffer& image);
common::Status saveImageFile(const QString& path, const ImageBuffer& image);

} // namespace at89::image
