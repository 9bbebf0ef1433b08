#pragma once

#include "chips.h"
#include "imagebuffer.h"

#include <QString>

#include <bitset>
#include <cstdint>
#include <optional>

namespace at89::image {

// Where the bytes a file supplied lie, whether or not the image buffer could hold them: a raw
// file's bytes by their offset, a HEX file's where its records put them.
struct ImageExtent {
    std::optional<std::uint64_t> firstAddress; // the lowest address the file gave a byte for
    // The highest address of a byte that is not padding (0x00 or 0xFF).
    std::optional<std::uint64_t> lastDataAddress;
    // Which addresses the image buffer holds a byte of the file for: a byte left out (a HEX
    // gap, past the end of a short raw file) reads as the buffer's fill, not as the file's.
    std::bitset<kImageSize> supplied;

    bool wasSupplied(std::uint64_t address) const
    {
        return address < supplied.size() && supplied.test(std::size_t(address));
    }
    void supply(std::uint64_t address, std::uint8_t byte)
    {
        if (address < supplied.size())
            supplied.set(std::size_t(address));
        if (!firstAddress || address < *firstAddress)
            firstAddress = address;
        if (byte != 0x00 && byte != 0xFF && (!lastDataAddress || address > *lastDataAddress))
            lastDataAddress = address;
    }
};

// How a file meets a chip. Padding past the chip's last address is fine (a read saves 4096
// bytes whatever the chip, and files are often filled with 0xFF); anything else there is data
// the chip cannot hold. A file that gives no byte inside the chip has nothing to program.
enum class ImageFit { Fits, DataPastChip, NothingInChip };

ImageFit imageFit(const ImageExtent& extent, const ChipInfo& chip);

// An address as the hex view shows it: four upper-case hex digits, more when it needs them.
QString addressText(std::uint64_t address);
// An address typed as the hex view shows it (07F0), 0x in front allowed; nothing for text that
// is not up to 7 hex digits after its leading zeros.
std::optional<int> parseAddressText(const QString& text);
// The chip list's index of the chip of that name, in any case; -1 for a name of no chip.
int chipByName(const QString& name);

// For data past the chip, in the current language: one line for the command-line tool naming
// the file, and the windows' question whether to go on with the part that fits.
QString dataPastChipLine(const QString& shownFile, const ImageExtent& extent, const ChipInfo& chip);
QString dataPastChipQuestion(const ImageExtent& extent, const ChipInfo& chip);

// For the command-line tool: a file whose bytes all lie past the chip, naming where they begin;
// empty for a file that gave no byte at all (its own warning says that).
QString nothingForChipLine(
    const QString& shownFile, const ImageExtent& extent, const ChipInfo& chip);

} // namespace at89::image
