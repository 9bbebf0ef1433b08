#pragma once

#include "i18n/messages.h"
#include "image/imagebuffer.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace at89::production {

// One byte of a failed verify: its address, the image's byte and what the chip gave, nothing
// for a byte that never came back.
struct ByteDifference {
    int address = 0;
    std::uint8_t expected = 0;
    std::optional<std::uint8_t> read;
};

// What a failed verify shows: how many bytes differ and where.
struct VerifyReport {
    static constexpr int kListedDifferences = 16;

    int compared = 0; // the compare length
    int differing = 0; // bytes that differ, a byte that never came back included
    int firstDifference = -1; // its address; -1 when every byte matched
    // The first kListedDifferences of them, "0123: expected 24, read 7E", or "read --" for a
    // byte that never came back. Addresses as the hex view shows them, bytes in upper-case hex.
    QStringList lines;
    std::vector<ByteDifference> differences; // every one of them, in address order

    bool same() const { return differing == 0; }
    // "3 bytes differ, the first at 0123." / "1 byte differs, at 0123." / "All 2048 bytes
    // match.", from the message table in the given language: a line of its own in the tool,
    // the result's tooltip in the windows.
    QString summary(int language = i18n::kLanguageEnglish) const;
};

// Compares image bytes 0..length-1 with the read-back. received is how many bytes came back
// (they are readBack[0..received-1]); any byte past it, or past the end of readBack, never
// arrived and differs whatever the image holds there. length is kept within the image.
VerifyReport compareReadBack(const image::ImageBuffer& image,
    std::span<const std::uint8_t> readBack, int received, int length);

// "0123" for address 0x123: the hex view's four digits.
QString hexAddress(int address);
// "7E": two upper-case hex digits.
QString hexByte(std::uint8_t value);

} // namespace at89::production
