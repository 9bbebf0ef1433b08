/*
 * Simulates the programmer box at the far end of a serial line. The line side reports DTR changes
 * and the bytes written to the box. The box answers by queueing reply bytes, each stamped with the
 * clock time at which it would arrive. Two full DTR pulses reset it and queue the identification.
 * Written bytes gather into fixed-length frames that handleFrame acts on: erase, blank check,
 * read-back, program packet or lock bit. send spaces each reply one byte time apart behind any
 * reply still pending and applies the set faults; take hands over only bytes whose time has come,
 * and each call is recorded with a time stamp.
 */
#include "simulator/simprogrammer.h"

#include "image/chips.h"
#include "link/wireformat.h"

#include <algorithm>

using at89::image::ChipInfo;
using at89::image::kChips;
using at89::link::Clock;
namespace wire = at89::link::wire;

namespace at89::simulator {

namespace {
// The flash size of the chip a read frame's letter names; 0 for a letter of no chip.
int chipSizeForLetter(std::uint8_t letter)
{
    // A linear scan of the chip table, where the first entry with a matching letter wins.
    for (const ChipInfo& chip : kChips) {
        if (static_cast<std::uint8_t>(chip.letter) == letter)
            return chip.flashSize;
    }
    // An unknown letter gives 0, and handleFrame then ignores the read frame.
    return 0;
}
} // namespace

SimulatedProgrammer::SimulatedProgrammer(std::shared_ptr<const Clock> clock)
    : m_clock(std::move(clock))
{
    // The chip starts erased, with every cell 0xFF, so a blank check on a new box reports blank.
    flash.fill(0xFF);
}

void SimulatedProgrammer::log(Event::Kind kind, int value, int value2)
{
    m_record.push_back(Event { m_clock->nowUs(), kind, value, value2, {} });
}

void SimulatedProgrammer::note(std::string text)
{
    m_record.push_back(Event { m_clock->nowUs(), Event::Note, 0, 0, std::move(text) });
}

void SimulatedProgrammer::lineOpened()
{
    log(Event::Open);
}

void SimulatedProgrammer::lineClosed()
{
    log(Event::Close);
}

void SimulatedProgrammer::queueRequested(int input, int output)
{
    log(Event::Queue, input, output);
}

void SimulatedProgrammer::setDtr(bool raised)
{
    // Every call is logged, even one that repeats the current level; only a change of level goes
    // on to the pulse counting.
    log(Event::Dtr, raised ? 1 : 0);
    if (raised == m_dtr)
        return;
    // Worked: with minDtrPhaseUs 150000, a change at 200000 after one at 100000 lasted 100000 us,
    // which is too short. The first change ever, with m_dtrChangedUs still -1, always counts as
    // long.
    const std::int64_t now = m_clock->nowUs();
    // The box counts full pulses: a high phase and the low phase before it, both long enough.
    const bool longPhase = m_dtrChangedUs < 0 || now - m_dtrChangedUs >= timing.minDtrPhaseUs;
    m_dtr = raised;
    m_dtrChangedUs = now;
    // A short phase is a glitch that restarts the count, but the new level and time are kept, so
    // the next phase is measured from this change.
    if (!longPhase) {
        m_pulses = 0;
        return;
    }
    // A rise ends a low phase and counts nothing, unless answerBeforeLastDrop is set and one full
    // pulse has already been counted; then the rise resets the box.
    if (raised) {
        if (m_pulses == 1 && faults.answerBeforeLastDrop)
            reset();
        return;
    }
    // A long high phase that ends in a drop completes one pulse, and the second pulse resets the
    // box and restarts the count.
    ++m_pulses;
    if (m_pulses == 2) {
        m_pulses = 0;
        if (!faults.answerBeforeLastDrop)
            reset();
    }
}

void SimulatedProgrammer::reset()
{
    // A reset discards any half-received frame and sets the programming address back to 0, so the
    // next packets start at the first flash cell.
    ++m_resets;
    m_frame.clear();
    m_address = 0;
    std::vector<std::uint8_t> reply(wire::kTag, wire::kTag + wire::kTagLength);
    for (char c : identificationTail)
        reply.push_back(static_cast<std::uint8_t>(c));
    // The reply is the tag followed by identificationTail, padded with spaces or cut to
    // kIdentificationLength.
    reply.resize(wire::kIdentificationLength, ' ');
    if (faults.wrongTag)
        reply[4] ^= 0x20;
    // shortReply is capped at the full length, so a larger value leaves the reply whole and 0
    // sends nothing.
    if (faults.shortReply >= 0)
        reply.resize(
            static_cast<std::size_t>(std::min(faults.shortReply, wire::kIdentificationLength)));
    send(reply, m_clock->nowUs() + timing.identifyDelayUs);
}

void SimulatedProgrammer::receive(std::uint8_t byte)
{
    log(Event::Write, byte);
    ++m_lineBytes;
    m_frame.push_back(byte);
    if (static_cast<int>(m_frame.size()) == wire::kFrameLength)
        handleFrame();
}

void SimulatedProgrammer::handleFrame()
{
    // A moved-from vector is in an unspecified state, so clear() makes sure the next frame starts
    // empty.
    const std::vector<std::uint8_t> frame = std::move(m_frame);
    m_frame.clear();
    const std::int64_t answerAt = m_clock->nowUs() + timing.answerDelayUs;
    // filledWith is true when every byte from index from to the end of the frame equals b; these
    // padding checks decide whether a frame counts as a command.
    auto filledWith = [&](std::uint8_t b, int from) {
        return std::all_of(
            frame.begin() + from, frame.end(), [b](std::uint8_t x) { return x == b; });
    };
    using wire::byteOf;
    using wire::Command;
    // A frame whose first byte is unknown, or whose padding fails its check, is taken without a
    // reply or any change of state. Packet frames have no padding check.
    switch (static_cast<Command>(frame[0])) {
    case Command::Erase:
        if (filledWith(byteOf(Command::Erase), 1)) {
            // Erase also clears both lock bits, which lets packets program the chip again.
            flash.fill(0xFF);
            lockBit1 = lockBit2 = false;
        }
        break;
    case Command::BlankCheck:
        if (frame[1] == wire::kBlankCheckMark && filledWith(byteOf(Command::BlankCheck), 2)) {
            // notBlank forces the NotBlank answer whatever the flash holds.
            const bool blank = !faults.notBlank
                && std::all_of(
                    flash.begin(), flash.end(), [](std::uint8_t x) { return x == 0xFF; });
            send({ byteOf(blank ? wire::Reply::Blank : wire::Reply::NotBlank) }, answerAt);
        }
        break;
    case Command::Read:
        if (const int size = chipSizeForLetter(frame[1]);
            size > 0 && filledWith(byteOf(Command::Read), 2)) {
            // The read-back starts at cell 0 and covers the flash size of the chip the letter
            // names, not the whole array.
            std::vector<std::uint8_t> reply(flash.begin(), flash.begin() + size);
            if (faults.readBackLimit >= 0 && faults.readBackLimit < size)
                reply.resize(static_cast<std::size_t>(faults.readBackLimit));
            // dropEvery is passed only here, so the read-back is the only reply that loses bytes.
            send(reply, answerAt, faults.dropEvery);
        }
        break;
    case Command::Packet:
        // Flash cells only go from 1 to 0 when programmed; a locked chip takes nothing.
        if (!lockBit1 && !lockBit2) {
            // Programming ANDs the data into the cells. The loop stops at kFlashSize, so a packet
            // near the end writes only its leading bytes.
            for (int i = 0; i < wire::kPacketData && m_address + i < kFlashSize; ++i)
                flash[static_cast<std::size_t>(m_address + i)]
                    &= frame[static_cast<std::size_t>(1 + i)];
        }
        // The address advances even on a locked chip, and it stops at kFlashSize, so later packets
        // write nothing.
        m_address = std::min(m_address + wire::kPacketData, kFlashSize);
        break;
    case Command::LockBit:
        // A lock-bit frame must end with kLockBitEnd and hold LockBit command bytes from index 2
        // up to the last byte. Byte 1 selects the bit, and any other value sets neither bit.
        if (frame.back() == wire::kLockBitEnd
            && std::all_of(frame.begin() + 2, frame.end() - 1,
                [](std::uint8_t x) { return x == byteOf(Command::LockBit); })) {
            if (frame[1] == byteOf(wire::LockBit::One))
                lockBit1 = true;
            else if (frame[1] == byteOf(wire::LockBit::Two))
                lockBit2 = true;
        }
        break;
    default:
        break;
    }
}

void SimulatedProgrammer::send(
    const std::vector<std::uint8_t>& reply, std::int64_t startUs, int dropEvery)
{
    // silent suppresses every reply, including the identification.
    if (faults.silent)
        return;
    // One transmitter: a reply waits for the previous one to leave the line.
    std::int64_t at = std::max(startUs, m_out.empty() ? startUs : m_out.back().us);
    // Each byte lands one byte time after the one before. Worked: if a queued reply ends at 50000
    // and a new one is asked to start at 40000, the new first byte arrives at 51145.
    for (std::size_t i = 0; i < reply.size(); ++i) {
        at += kByteUs;
        std::uint8_t byte = reply[i];
        // garbage replaces each byte with the next xorshift step. The generator's state carries
        // over between replies, so the noise is repeatable from the moment the box is created.
        if (faults.garbage) {
            m_noise ^= m_noise << 13;
            m_noise ^= m_noise >> 17;
            m_noise ^= m_noise << 5;
            byte = static_cast<std::uint8_t>(m_noise);
        }
        // corruptAt counts from the start of each reply, including bytes that dropEvery later
        // removes.
        if (faults.corruptAt >= 0 && static_cast<int>(i) == faults.corruptAt)
            byte ^= 0xFF;
        // A dropped byte still uses its time slot. With dropEvery 3, bytes 3, 6, 9 and so on
        // vanish, and the others keep their arrival times.
        if (dropEvery > 0 && (i + 1) % static_cast<std::size_t>(dropEvery) == 0)
            continue;
        m_out.push_back(Pending { at, byte });
    }
}

void SimulatedProgrammer::purge()
{
    log(Event::Purge);
    // Only bytes that have already arrived are discarded; bytes still in flight survive the purge
    // and arrive later.
    const std::int64_t now = m_clock->nowUs();
    while (!m_out.empty() && m_out.front().us <= now)
        m_out.pop_front();
}

int SimulatedProgrammer::take(
    std::uint8_t* buffer, int maxBytes, std::int64_t atUs, std::int64_t askedUs)
{
    // asked keeps the caller's request for the record after maxBytes has been cut.
    const int asked = maxBytes;
    // A line that drops in the middle of a reply hands over what crossed it before the drop.
    if (faults.dropLineAfter >= 0)
        maxBytes = static_cast<int>(
            std::clamp<std::int64_t>(faults.dropLineAfter - m_lineBytes, 0, maxBytes));
    int n = 0;
    // Bytes come out in arrival order, stopping at the first one not yet due at atUs.
    while (n < maxBytes && !m_out.empty() && m_out.front().us <= atUs) {
        buffer[n++] = m_out.front().byte;
        m_out.pop_front();
    }
    // Bytes taken here count toward lineBytes together with bytes written, and dropLineAfter is
    // compared against that total.
    m_lineBytes += n;
    // The read is stamped with askedUs, the time the read began, not with atUs.
    m_record.push_back(Event { askedUs, Event::Read, asked, n, {} });
    return n;
}

std::int64_t SimulatedProgrammer::arrivalOf(int n) const
{
    // n counts from 1, so arrivalOf(1) is the front of the queue.
    if (n < 1 || n > static_cast<int>(m_out.size()))
        return -1;
    return m_out[static_cast<std::size_t>(n - 1)].us;
}

} // namespace at89::simulator
