#pragma once

#include "common/result.h"
#include "image/chips.h"
#include "image/imagebuffer.h"
#include "serialnumbers.h"

namespace at89::production {

enum class ByteOrder { Little, Big };

// Where a serial number goes in an image: bytes 1..4 at address, least significant byte first
// (Little) or last (Big).
struct SerialPlacement {
    int address = 0;
    int bytes = 2;
    ByteOrder order = ByteOrder::Little;

    // The largest number the bytes hold (0 when the byte count is not 1..4).
    SerialNumber largest() const;
    // Refuses a placement that cannot be used on the chip: a byte count outside 1..4, or bytes
    // outside the chip's addresses. Check before any chip is touched.
    common::Status check(const image::ChipInfo& chip) const;
    // Refuses a number that needs more bytes than the placement has.
    common::Status checkNumber(SerialNumber number) const;
    // Writes the number; call only once both checks have passed.
    void write(image::ImageBuffer& image, SerialNumber number) const;
};

} // namespace at89::production
