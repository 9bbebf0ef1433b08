#include "link/programmer.h"

#include "common/apperror.h"
#include "image/chips.h"
#include "link/wireformat.h"

#include <algorithm>
#include <cstring>

using at89::common::AppError;
using at89::image::chipAt;
using at89::image::ChipInfo;
using at89::image::kChips;

namespace at89::link {

// Marks a command as running. A command started from inside another one's wait (a timer event
// delivered while the windows keep painting) is refused.
class Programmer::Guard {
public:
    explicit Guard(Programmer& p)
        : m_p(p)
        , m_refused(p.m_waiting)
    {
        if (!m_refused)
            ++m_p.m_depth;
    }
    ~Guard()
    {
        if (!m_refused)
            --m_p.m_depth;
    }
    bool refused() const { return m_refused; }

private:
    Programmer& m_p;
    bool m_refused;
};

namespace {
// Flags a wait for the guard; a nested wait keeps the flag of the outer one.
class WaitScope {
public:
    explicit WaitScope(bool& flag)
        : m_flag(flag)
        , m_old(flag)
    {
        m_flag = true;
    }
    ~WaitScope() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

// The read command falls back to the AT89C2051's letter and wait when no chip is selected.
constexpr int kFallbackChip = 1;
} // namespace

Programmer::Programmer(Clock& clock, ProgrammerEvents& events, SerialLineFactory factory,
    std::function<int()> chipIndex)
    : m_clock(clock)
    , m_events(events)
    , m_factory(std::move(factory))
    , m_chipIndex(std::move(chipIndex))
{
}

Programmer::~Programmer() = default;

const ChipInfo& Programmer::selectedChip() const
{
    const ChipInfo* chip = chipAt(m_chipIndex ? m_chipIndex() : -1);
    if (!chip)
        throw NoChipSelected();
    return *chip;
}

// --- The line. Every call on a port that failed to open, or on none at all, is harmless; a call
// that finds the line lost ends the command there. ---

void Programmer::checkLine()
{
    if (!m_line || !m_line->lost())
        return;
    m_events.portStatus(PortStatus::Lost);
    throw LineLost(m_portName, m_line->device(), m_line->failureReason());
}

// A lost port is opened again before the next command uses it: plugging the adapter in again is
// all it takes. When it does not open, the command fails rather than talk to nothing. True when
// the port was opened again.
bool Programmer::reopenIfLost()
{
    if (!m_line || !m_line->lost())
        return false;
    m_line->close();
    const bool opened = m_line->open();
    m_events.portStatus(opened ? PortStatus::Connected : PortStatus::CannotOpen);
    if (!opened)
        m_events.openFailed(openFailure());
    if (m_line->lost())
        throw LineLost(m_portName, m_line->device(), m_line->failureReason());
    queue(wire::kOpenQueues);
    return true;
}

void Programmer::pause(int ms)
{
    WaitScope waiting(m_waiting);
    m_clock.sleep(ms);
}

void Programmer::purge()
{
    if (m_line) {
        m_line->purgeReceive();
        checkLine();
    }
}

void Programmer::write(std::uint8_t byte)
{
    if (m_line) {
        {
            WaitScope waiting(m_waiting);
            m_line->writeByte(byte);
        }
        checkLine();
    }
    m_transferCount = 1;
}

void Programmer::queue(wire::QueueSizes sizes)
{
    if (m_line) {
        m_line->setQueueSizes(sizes.input, sizes.output);
        checkLine();
    }
}

void Programmer::dtr(bool raised)
{
    if (m_line) {
        m_line->setDtr(raised);
        checkLine();
    }
}

int Programmer::read(std::uint8_t* buffer, int maxBytes)
{
    if (!m_line)
        return 0;
    int n = 0;
    {
        WaitScope waiting(m_waiting);
        n = std::clamp(m_line->read(buffer, maxBytes), 0, maxBytes);
    }
    checkLine();
    return n;
}

// --- The port. ---

common::Result<void, PortNotOpened> Programmer::openPort(const QString& portName)
{
    Guard guard(*this);
    if (guard.refused())
        return {};
    m_line.reset();
    m_portName = portName;
    if (m_factory)
        m_line = m_factory(portName);
    const bool ok = m_line && m_line->open();
    m_events.portStatus(ok ? PortStatus::Connected : PortStatus::CannotOpen);
    std::optional<PortOpenFailure> why;
    if (!ok && m_line) {
        why = openFailure();
        m_events.openFailed(*why);
    }
    queue(wire::kOpenQueues);
    if (!ok)
        return common::failure(PortNotOpened { why });
    return {};
}

PortOpenFailure Programmer::openFailure() const
{
    return PortOpenFailure { m_portName, m_line->device(), m_line->openError(),
        m_line->failureReason() };
}

void Programmer::closePort()
{
    Guard guard(*this);
    if (guard.refused())
        return;
    if (m_line)
        m_line->close();
    m_line.reset();
}

// --- Reset and identification. ---

void Programmer::dtrPulses(bool purgeBeforeLastDrop)
{
    dtr(true);
    pause(wire::kDtrPhaseMs);
    dtr(false);
    pause(wire::kDtrPhaseMs);
    dtr(true);
    pause(wire::kDtrPhaseMs);
    if (purgeBeforeLastDrop)
        purge();
    dtr(false);
    pause(wire::kDtrPhaseMs);
}

void Programmer::identifyUnguarded()
{
    queue(wire::kIdentifyQueues);
    dtrPulses(true);
    std::uint8_t reply[wire::kReplyLength] = {};
    read(reply, wire::kReplyLength); // the identification's own count is never looked at
    m_present = std::memcmp(reply, wire::kTag, wire::kTagLength) == 0;
    m_events.identified();
}

void Programmer::identify()
{
    Guard guard(*this);
    if (guard.refused())
        return;
    reopenIfLost();
    identifyUnguarded();
}

void Programmer::warnUnguarded()
{
    if (m_present)
        return;
    m_events.portStatus(PortStatus::NoAnswer);
    WaitScope waiting(m_waiting); // the box runs its own event loop
    m_events.noAnswer();
}

void Programmer::warnIfNoResponse()
{
    Guard guard(*this);
    if (!guard.refused())
        warnUnguarded();
}

// --- Frames. ---

void Programmer::sendFrame(const std::uint8_t (&frame)[wire::kFrameLength], FrameProgress progress)
{
    for (int i = 0; i < wire::kFrameLength; ++i) {
        write(frame[i]);
        if (progress == FrameProgress::AfterWrite)
            m_events.progress(wire::kFrameLength - 1, i);
        pause(wire::kFrameByteMs);
        purge();
        if (progress == FrameProgress::AfterPurge)
            m_events.progress(wire::kFrameLength - 1, i);
    }
}

// A lost port is opened again and a box that did not answer is asked again: true when the
// programmer answers now, else the no-response warning is shown.
bool Programmer::answeringProgrammer()
{
    if (reopenIfLost() || !m_present)
        identifyUnguarded();
    warnUnguarded();
    return m_present;
}

CommandResult Programmer::eraseChip()
{
    Guard guard(*this);
    if (guard.refused())
        return CommandResult::Refused;
    // A line lost inside a frame leaves the box holding part of it. Every other command resets
    // the box with its DTR pulses first; the erase does not, so after the port came back the box
    // is reset and identified first, or its next frame would start in the middle of the old one.
    if (!answeringProgrammer())
        return CommandResult::NoAnswer;
    std::uint8_t frame[wire::kFrameLength];
    std::fill(std::begin(frame), std::end(frame), wire::byteOf(wire::Command::Erase));
    queue(wire::kEraseQueues);
    sendFrame(frame, FrameProgress::AfterWrite);
    pause(wire::kFrameAnswerMs);
    purge();
    return CommandResult::Done;
}

CommandResult Programmer::checkBlankChip()
{
    Guard guard(*this);
    if (guard.refused())
        return CommandResult::Refused;
    reopenIfLost();
    std::uint8_t frame[wire::kFrameLength];
    std::fill(std::begin(frame), std::end(frame), wire::byteOf(wire::Command::BlankCheck));
    frame[1] = wire::kBlankCheckMark;
    dtrPulses(false);
    sendFrame(frame, FrameProgress::AfterPurge);
    pause(wire::kFrameAnswerMs);
    std::uint8_t reply[wire::kReplyLength] = {};
    m_transferCount = static_cast<std::uint32_t>(read(reply, wire::kReplyLength));
    if (reply[0] == wire::byteOf(wire::Reply::Blank))
        return CommandResult::Done;
    return m_transferCount == 0 ? CommandResult::NoAnswer : CommandResult::NotBlank;
}

void Programmer::readChipUnguarded(std::uint8_t* target)
{
    m_expectedCount = 0;
    identifyUnguarded();
    queue(wire::kReadQueues);
    warnUnguarded();
    if (!m_present)
        return;
    const ChipInfo* chip = chipAt(m_chipIndex ? m_chipIndex() : -1);
    if (!chip)
        chip = &kChips[kFallbackChip];
    m_expectedCount = static_cast<std::uint32_t>(chip->flashSize);
    std::uint8_t frame[wire::kFrameLength];
    std::fill(std::begin(frame), std::end(frame), wire::byteOf(wire::Command::Read));
    frame[1] = static_cast<std::uint8_t>(chip->letter);
    sendFrame(frame, FrameProgress::None);
    // The whole wait is taken even when the reply is complete earlier: the box sends the chip
    // at its own pace and the read below takes everything in one go.
    for (int s = 0; s < wire::kReadWaitSteps; ++s) {
        m_events.progress(wire::kReadWaitSteps, s);
        pause(chip->readWaitStepMs);
    }
    m_transferCount = static_cast<std::uint32_t>(read(target, wire::kReadBackLength));
}

void Programmer::readChip(std::uint8_t* target)
{
    Guard guard(*this);
    if (guard.refused())
        return;
    reopenIfLost();
    readChipUnguarded(target);
}

// --- Programming. ---

void Programmer::sendPacket(std::span<const std::uint8_t> data, int packet, int packets)
{
    Guard guard(*this);
    if (guard.refused())
        return;
    reopenIfLost();
    m_events.progressMaximum(packets);
    if (data.size() != wire::kPacketData)
        throw AppError("The programming run has gone past the end of the image buffer.");
    std::uint8_t frame[wire::kFrameLength];
    frame[0] = wire::byteOf(wire::Command::Packet);
    std::copy(data.begin(), data.end(), frame + 1);
    // Packet bytes follow each other as fast as the line takes them: no pause here.
    for (const std::uint8_t byte : frame) {
        write(byte);
        purge();
    }
    m_events.progress(packets, packet);
    purge();
}

void Programmer::skipPacket(int packets)
{
    Guard guard(*this);
    if (guard.refused())
        return;
    reopenIfLost();
    m_events.progressMaximum(packets);
}

void Programmer::purgeInput()
{
    Guard guard(*this);
    if (!guard.refused())
        purge();
}

// --- Lock bits. ---

void Programmer::writeLockBit(wire::LockBit which)
{
    std::uint8_t frame[wire::kFrameLength];
    std::fill(std::begin(frame), std::end(frame), wire::byteOf(wire::Command::LockBit));
    frame[1] = wire::byteOf(which);
    frame[wire::kFrameLength - 1] = wire::kLockBitEnd;
    queue(wire::kLockBitQueues);
    dtrPulses(false);
    sendFrame(frame, FrameProgress::AfterPurge);
    pause(wire::kLockBitMs);
}

CommandResult Programmer::writeLockBits(bool lockBit1, bool lockBit2)
{
    Guard guard(*this);
    if (guard.refused())
        return CommandResult::Refused;
    if (!answeringProgrammer())
        return CommandResult::NoAnswer;
    if (lockBit1)
        writeLockBit(wire::LockBit::One);
    if (lockBit2)
        writeLockBit(wire::LockBit::Two);
    return CommandResult::Done;
}

// --- Verify. ---

CommandResult Programmer::verifyChip(
    std::span<const std::uint8_t> expected, std::vector<std::uint8_t>* readBack)
{
    if (readBack)
        readBack->clear();
    Guard guard(*this);
    if (guard.refused())
        return CommandResult::Refused;
    const ChipInfo& chip = selectedChip();
    reopenIfLost();
    std::vector<std::uint8_t> bytes(wire::kReadBackLength, 0);
    readChipUnguarded(bytes.data());
    if (!m_present)
        return CommandResult::NoAnswer;
    // Bytes that did not come back never compare equal, whatever the image holds there.
    const auto size = static_cast<std::size_t>(chip.flashSize);
    const bool same = m_transferCount >= static_cast<std::uint32_t>(chip.flashSize)
        && expected.size() >= size
        && std::equal(bytes.begin(), bytes.begin() + chip.flashSize, expected.begin());
    if (readBack)
        *readBack = std::move(bytes);
    return same ? CommandResult::Done : CommandResult::Mismatch;
}

} // namespace at89::link
