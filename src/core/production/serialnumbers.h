#pragma once

#include "common/nativefile.h"
#include "image/chips.h"
#include "image/imagebuffer.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

// Reads the text of a serial-number file; a failure says why (naming the line, counted from 1).
Result<SerialNumbers> parseSerialNumbers(const QByteArray& text);
// The text as it is written back: the next number, then the numbers given back, smallest
// first, each line ending in LF.
QByteArray serialNumbersText(const SerialNumbers& numbers);

// The serial-number file shared by the ports of a run (threads: share one object) and by runs
// in several processes. take() and giveBack() each hold a lock on the file (FILE.lock beside
// it, a QLockFile, after the file's symbolic links) while they read it and write it back
// atomically, so no number is handed out twice and none is lost, whoever else takes numbers
// at the same time. A failed call leaves the file as it was.
//
// What stands at the lock path is looked at before the lock is tried: a FIFO, a device, a
// socket or a folder there is refused at once (opening it could block for ever), and a lock file
// that still does not read as one 100 ms later (one is empty for a moment while it is written)
// is reported as damaged and left where it is. A file with more than one name (hard links) is
// refused: two runs through two names would lock two lock files and share out one number twice.
class SerialNumberFile {
public:
    explicit SerialNumberFile(const NativePath& path, int lockTimeoutMs = 10000);

    struct Taken {
        enum Outcome {
            Ok, // number is the chip's
            TooLarge, // number would have been next, but is above the largest asked for
            Failed, // error says why
            Interrupted, // stopped asked for it while the lock was awaited; error says so
        };
        Outcome outcome = Failed;
        SerialNumber number = 0;
        QString error;
        bool ok() const { return outcome == Ok; }
    };

    // Hands out the smallest number given back, or else the next new one (and advances it). A
    // number above largest is not handed out: the file stays as it was (TooLarge), so a
    // command can stop before any chip is touched. While it waits for the lock it asks
    // stopped (when given) every few milliseconds, and gives up at once when it says so.
    Taken take(
        SerialNumber largest = kLargestSerialNumber, const std::function<bool()>& stopped = {});
    // Returns a number that take() handed out, for a chip that did not succeed. Fails with why
    // it could not ("number 900 was not given back to serials.txt: No space left on device").
    // Giving back the newest number lowers the next new number instead of
    // listing it: the file stays short and the numbers handed out are the same.
    Status giveBack(SerialNumber number);
    // The file as it stands, read under the lock.
    Result<SerialNumbers> read() const;

    const NativePath& path() const { return m_path; }
    // The lock file's name.
    QString lockPath() const;

private:
    // Why an update was not done: a sentence that names the file, and the reason alone.
    struct Refusal {
        QString message;
        QString reason;
        bool interrupted = false;
    };
    template <typename Change>
    Result<void, Refusal> update(Change change, const std::function<bool()>& stopped = {}) const;

    NativePath m_path;
    int m_lockTimeoutMs;
    // The threads of one process queue here, rather than in the lock file's polling.
    mutable QMutex m_mutex;
};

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
    Status check(const ChipInfo& chip) const;
    // Refuses a number that needs more bytes than the placement has.
    Status checkNumber(SerialNumber number) const;
    // Writes the number; call only once both checks have passed.
    void write(ImageBuffer& image, SerialNumber number) const;
};
