#pragma once

#include <array>
#include <cstdint>

namespace at89::image {

// The three chips the programmer handles, by the chip list's index.
struct ChipInfo {
    const char* name;
    int flashSize; // bytes programmed and verified
    const char* lastAddress; // flashSize - 1 as four hex digits
    char letter; // second byte of the read frame
    int readWaitStepMs; // one of the 100 steps waited before a read-back
    int packets; // 16-byte programming packets, flashSize / 16
};

inline constexpr std::array<ChipInfo, 3> kChips { {
    { "AT89C1051", 1024, "03FF", 'A', 20, 64 },
    { "AT89C2051", 2048, "07FF", 'B', 30, 128 },
    { "AT89C4051", 4096, "0FFF", 'C', 50, 256 },
} };

// The chip at a list index, or nullptr when the index names no chip (no selection).
inline const ChipInfo* chipAt(int index)
{
    if (index < 0 || index >= static_cast<int>(kChips.size()))
        return nullptr;
    return &kChips[static_cast<std::size_t>(index)];
}

} // namespace at89::image
