#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "image/imagebuffer.h"

#include <QByteArray>
#include <QString>

namespace at89::image {

// Intel HEX out: one data record of 16 bytes for every 16 bytes of 0..size-1 (every record,
// blank or not, so the file covers the whole chip), then the end-of-file record. Upper-case
// digits, each record ending in CR LF: the format's own line end, what the tools on Windows
// expect and what every reader accepts (ours skips everything between records); the same
// bytes on every platform also give one checksum of the file, wherever it was made.
//
// size is the chip's flash size (1024, 2048 or 4096); it is rounded down to whole records and
// kept within the image. Addresses stay below 64 KB, so no extended address record is needed.
QByteArray intelHexText(const ImageBuffer& image, int size);

// Saves intelHexText(image, size) as the raw save does: atomically, a symbolic link written
// through, a target that is not a regular file refused untouched. Fails with the reason, for
// the %2 of saveFailedText().
common::Status saveIntelHexFile(const common::NativePath& path, const ImageBuffer& image, int size);

} // namespace at89::image
