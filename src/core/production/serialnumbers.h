#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace at89::production {

// Serial numbers are whole numbers 0..kLargestSerialNumber (18 decimal digits).
using SerialNumber = std::uint64_t;
inline constexpr SerialNumber kLargestSerialNumber = 999'999'999'999'999'999ULL;

// What a serial-number file holds.
//
// The file is plain text, one decimal number a line: the first line is the next new number,
// every further line a number given back (by a chip that did not succeed), to be handed out
// again before any new one. A line holds the digits 0-9 alone (at most 18 of them; leading
// zeros are read as decimal, "0042" is 42), with blanks or tabs around them allowed. Lines end
// in LF or CR LF; blank lines and a UTF-8 byte-order mark at the start are skipped. Anything
// else on a line (a sign, "0x", letters, digit separators) makes the file unusable, and so
// does a number given back that is not below the next new number or that is listed twice:
// handing it out would give two chips one number.
struct SerialNumbers {
    SerialNumber next = 0;
    std::vector<SerialNumber> givenBack; // ascending, each below next

    bool operator==(const SerialNumbers&) const = default;
};

// The one rule of handing out numbers, whatever keeps them (a file, a database's series): the
// numbers given back first, smallest first, then the next new one.
struct HandedOut {
    SerialNumber number = 0;
    bool givenBack = false; // it was a number given back; else a new one
};
// The number handed out next, as numbers stand.
HandedOut nextToHandOut(const SerialNumbers& numbers);
// Hands that number out: takes it from the numbers given back, or advances the next new one.
HandedOut handOut(SerialNumbers& numbers);
// The numbers count hands-out in a row would give, as numbers stand; nothing is taken.
std::vector<SerialNumber> numbersToHandOut(SerialNumbers numbers, std::size_t count);

// Reads the text of a serial-number file; a failure says why (naming the line, counted from 1).
common::Result<SerialNumbers> parseSerialNumbers(const QByteArray& text);
// The text as it is written back: the next number, then the numbers given back, smallest
// first, each line ending in LF.
QByteArray serialNumbersText(const SerialNumbers& numbers);

} // namespace at89::production
