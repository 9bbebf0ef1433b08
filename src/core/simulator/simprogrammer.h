#pragma once

#include "link/clock.h"
#include "link/wireformat.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace at89::simulator {

// The programmer box as far as its conversation tells: a reset by DTR pulses answered with the
// identification, 17-byte frames, a 4096-byte flash array, lock bits, and replies that arrive
// at the line's real byte rate (9600 baud, 8 data bits and 2 stop bits: 11 bits a byte).
// It only ever looks at the clock, so the same box serves tests in virtual time and the program
// in real time. Everything it sees is recorded with a time stamp.
class SimulatedProgrammer {
public:
    static constexpr int kFlashSize = link::wire::kReadBackLength;
    static constexpr std::int64_t kByteUs = link::wire::kByteUs; // 1145 us a byte on the line

    // Ways to make the box misbehave; all off by default.
    struct Faults {
        bool silent = false; // answers nothing at all
        bool wrongTag = false; // identification differs from the tag in one byte
        int shortReply = -1; // identification cut to this many bytes
        bool garbage = false; // every reply is noise
        int dropEvery = 0; // every n-th byte of the read-back is lost on the line
        int corruptAt = -1; // this byte of every reply arrives with its bits flipped
        int readBackLimit = -1; // the chip contents stop after this many bytes
        bool notBlank = false; // the blank check always says "not blank"
        bool answerBeforeLastDrop = false; // identifies on the second DTR rise, not the drop
        // The line goes dead, as when the adapter is pulled out, once this many bytes have
        // crossed it in both directions (bytes written to the box and bytes handed to reads,
        // counted from the box's start: see lineBytes()). Back to -1 is plugging it in again.
        std::int64_t dropLineAfter = -1;
    };

    // Delays of the box's own work, from the event that starts it to its first reply byte.
    struct Timing {
        int identifyDelayUs = 5000; // after the final DTR drop
        int answerDelayUs = 30000; // after a frame's last byte (blank check, read)
        int minDtrPhaseUs = 150000; // shorter DTR phases are ignored as glitches
    };

    struct Event {
        enum Kind {
            Open,
            Close,
            Queue, // value = input size, value2 = output size
            Dtr, // value = 1 raised, 0 dropped
            Write, // value = byte
            Purge,
            Read, // value = bytes asked for, value2 = bytes taken
            Note // text, added by a test (progress, messages ...)
        };
        std::int64_t us;
        Kind kind;
        int value = 0;
        int value2 = 0;
        std::string text;
    };

    explicit SimulatedProgrammer(std::shared_ptr<const link::Clock> clock);

    Faults faults;
    Timing timing;

    // The chip in the socket.
    std::array<std::uint8_t, kFlashSize> flash;
    bool lockBit1 = false;
    bool lockBit2 = false;
    // Bytes 9 to 31 of the identification.
    std::string identificationTail = "AT89Cx051 serial rev 1.2 \r\n";

    // Line side, called by the serial line attached to the box.
    void lineOpened();
    void lineClosed();
    void queueRequested(int input, int output);
    void setDtr(bool raised);
    void receive(std::uint8_t byte);
    void purge();
    // Takes up to maxBytes that have arrived by atUs, for a read that began at askedUs.
    int take(std::uint8_t* buffer, int maxBytes, std::int64_t atUs, std::int64_t askedUs);
    // When the n-th byte still on its way (1 = the next) arrives, or -1 with fewer pending.
    std::int64_t arrivalOf(int n) const;

    void note(std::string text);
    const std::vector<Event>& record() const { return m_record; }
    void clearRecord() { m_record.clear(); }

    // Bytes that have crossed the line so far, both directions.
    std::int64_t lineBytes() const { return m_lineBytes; }
    // False once the line has dropped (Faults::dropLineAfter): every call on it fails then.
    bool lineAlive() const
    {
        return faults.dropLineAfter < 0 || m_lineBytes < faults.dropLineAfter;
    }

    // What the box made of its input.
    int resets() const { return m_resets; }
    int programAddress() const { return m_address; }
    // Bytes of a frame begun and not yet complete.
    int pendingFrameBytes() const { return static_cast<int>(m_frame.size()); }

private:
    struct Pending {
        std::int64_t us;
        std::uint8_t byte;
    };
    void reset();
    void handleFrame();
    void send(const std::vector<std::uint8_t>& reply, std::int64_t startUs, int dropEvery = 0);
    void log(Event::Kind kind, int value = 0, int value2 = 0);

    std::shared_ptr<const link::Clock> m_clock;
    std::vector<Event> m_record;
    std::deque<Pending> m_out;
    std::vector<std::uint8_t> m_frame;
    bool m_dtr = false;
    std::int64_t m_dtrChangedUs = -1;
    int m_pulses = 0;
    int m_resets = 0;
    int m_address = 0;
    std::uint32_t m_noise = 0x2545F491;
    std::int64_t m_lineBytes = 0;
};

} // namespace at89::simulator
