#pragma once

#include "image/imagefit.h"

#include <QString>

// The file an image was loaded from, as far as the chip check needs it.
struct ImageSource {
    QString shownFile;
    ImageExtent extent;
};
