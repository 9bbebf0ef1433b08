#pragma once

#include <cstdint>

namespace at89::link {

// The conversation with the programmer box, byte for byte: what this program sends, what the box
// answers, and the pauses and queue sizes that keep the two in step. The protocol and the
// simulated box both speak from here, so that they cannot drift apart.
namespace wire {

// The line: 9600 baud, 8 data bits, no parity, 2 stop bits, so 11 bits a byte on the wire.
inline constexpr int kBaudRate = 9600;
inline constexpr int kBitsPerByte = 11;
inline constexpr std::int64_t kByteUs = kBitsPerByte * 1000000 / kBaudRate; // 1145 us

// The identification: after its reset the box sends 32 bytes that start with the tag.
inline constexpr char kTag[] = "Quillmar ";
inline constexpr int kTagLength = 9;
static_assert(sizeof kTag == kTagLength + 1);
inline constexpr int kIdentificationLength = 32;
// What is asked for at once for a short reply: the identification, the blank check's answer.
inline constexpr int kReplyLength = kIdentificationLength;

// Every command is a frame of 17 bytes: its letter first, then what the command needs.
inline constexpr int kFrameLength = 17;
// A programming packet carries 16 bytes of data after its letter.
inline constexpr int kPacketData = kFrameLength - 1;
// The most a read-back returns: the largest chip's flash.
inline constexpr int kReadBackLength = 4096;

enum class Command : std::uint8_t {
    Erase = 'E', // the whole frame is 'E'
    BlankCheck = 'C', // 'C', kBlankCheckMark, then 'C'
    Read = 'R', // 'R', the chip's letter, then 'R'
    Packet = 'P', // 'P' and 16 bytes of data
    LockBit = 'U', // 'U', the lock bit, 'U' and a closing 0x00
};
// The second byte of the blank check frame.
inline constexpr std::uint8_t kBlankCheckMark = 'B';
// The second byte of a lock bit frame.
enum class LockBit : std::uint8_t { One = '1', Two = '2' };
// The last byte of a lock bit frame.
inline constexpr std::uint8_t kLockBitEnd = 0x00;

// The blank check's one-byte answer.
enum class Reply : std::uint8_t {
    Blank = 'K',
    NotBlank = 'N',
};

constexpr std::uint8_t byteOf(Command command)
{
    return static_cast<std::uint8_t>(command);
}
constexpr std::uint8_t byteOf(LockBit bit)
{
    return static_cast<std::uint8_t>(bit);
}
constexpr std::uint8_t byteOf(Reply reply)
{
    return static_cast<std::uint8_t>(reply);
}

// Pauses, in milliseconds.
// Each of the four phases of the DTR pulses that reset the box.
inline constexpr int kDtrPhaseMs = 200;
// After each byte of a frame (packets excepted: their bytes follow each other at once).
inline constexpr int kFrameByteMs = 10;
// After an erase or blank check frame, before the box's answer is read or dropped.
inline constexpr int kFrameAnswerMs = 100;
// After a lock bit frame, while the box writes the bit.
inline constexpr int kLockBitMs = 150;
// The wait before a read-back is taken in this many steps of the chip's own length.
inline constexpr int kReadWaitSteps = 100;

// The line's input and output queue sizes, set before each command.
struct QueueSizes {
    int input;
    int output;
};
inline constexpr QueueSizes kOpenQueues { 4, 4 };
inline constexpr QueueSizes kIdentifyQueues { 36, 36 };
inline constexpr QueueSizes kEraseQueues { 32, 16 };
inline constexpr QueueSizes kReadQueues { kReadBackLength, 16 };
inline constexpr QueueSizes kLockBitQueues { 16, 16 };

} // namespace wire

} // namespace at89::link
