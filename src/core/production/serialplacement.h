#pragma once

#include "common/result.h"
#include "image/chips.h"
#include "image/imagebuffer.h"
#include "image/imagefit.h"
#include "serialnumbers.h"

#include <optional>

namespace at89::production {

enum class ByteOrder { Little, Big };

// Where a serial number goes in an image: bytes 1..4 at address, least significant byte first
// (Little) or last (Big).
struct SerialPlacement {
    int address = 0;
    int bytes = 2;
    ByteOrder order = ByteOrder::Little;
    // The number may go over bytes the image file holds: asked for on purpose, never assumed.
    bool overwrite = false;

    // The largest number the bytes hold (0 when the byte count is not 1..4).
    SerialNumber largest() const;
    // Refuses a placement that cannot be used on the chip: a byte count outside 1..4, or bytes
    // outside the chip's addresses. Check before any chip is touched.
    common::Status check(const image::ChipInfo& chip) const;
    // Refuses a number that needs more bytes than the placement has.
    common::Status checkNumber(SerialNumber number) const;
    // The first address of the number's bytes where the file as supplied holds firmware: a byte
    // it gave that is not 0xFF (0x00 is an instruction on these chips). A byte it left out is
    // free. Nothing when every byte there is free.
    std::optional<int> firmwareUnder(
        const image::ImageBuffer& image, const image::ImageExtent& extent) const;
    // Refuses a number that would go over firmware, unless overwrite asks for it: one line
    // naming shownFile, the number's addresses and the first byte of firmware there. Check
    // before any chip is touched.
    common::Status checkImage(const image::ImageBuffer& image, const image::ImageExtent& extent,
        const QString& shownFile) const;
    // Writes the number; call only once both checks have passed.
    void write(image::ImageBuffer& image, SerialNumber number) const;
};

} // namespace at89::production
