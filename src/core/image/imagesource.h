#pragma once

#include "image/digests.h"
#include "image/imagefit.h"

#include <QString>

namespace at89::image {

// The file an image was loaded from, as far as the chip check needs it.
struct ImageSource {
    QString shownFile;
    ImageExtent extent;
    Digests fileDigests; // of the file's bytes
};

} // namespace at89::image
