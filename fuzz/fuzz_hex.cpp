// Feeds arbitrary text to the Intel HEX reader, whole and in pieces of varying size.
#include "image/intelhexreader.h"

#include <cstddef>
#include <cstdint>

using at89::image::HexReport;
using at89::image::ImageBuffer;
using at89::image::IntelHexReader;
using at89::image::readIntelHex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    ImageBuffer whole {};
    const HexReport wholeReport = readIntelHex(text, size, whole);

    // The same text handed over in pieces must give the same image and the same report.
    ImageBuffer pieces {};
    IntelHexReader reader(pieces);
    std::size_t offset = 0;
    std::size_t step = size ? (data[0] % 7) + 1 : 1;
    while (offset < size) {
        const std::size_t n = std::min(step, size - offset);
        reader.feed(text + offset, n);
        offset += n;
        step = step * 3 % 11 + 1;
    }
    const HexReport piecesReport = reader.finish();
    if (whole != pieces || wholeReport.badRecords != piecesReport.badRecords
        || wholeReport.dataRecords != piecesReport.dataRecords
        || wholeReport.firstBadLine != piecesReport.firstBadLine)
        __builtin_trap();
    return 0;
}
