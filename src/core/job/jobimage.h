#pragma once

#include "common/nativepath.h"
#include "common/result.h"
#include "image/digests.h"
#include "image/imagefiles.h"

#include <QByteArray>
#include <QString>

// A job's image file, read whole so that the bytes loaded are the bytes whose digest was
// compared with the job's.
namespace at89::job {

using image::kMaxImageFileSize;

struct ImageFileBytes {
    QByteArray bytes;
    image::Digests digests; // of the file's bytes, taken once for the job's check and the log
};

// The file's bytes and their digest, or why they cannot be read.
common::Result<ImageFileBytes> readImageFileBytes(const common::NativePath& path);

} // namespace at89::job
