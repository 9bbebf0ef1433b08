#pragma once

#include "common/result.h"
#include "image/chips.h"
#include "link/clock.h"
#include "link/linelost.h"
#include "link/programmerevents.h"
#include "link/serialline.h"
#include "link/wireformat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace at89::link {

// What a programmer command came to. A lost line is no value of it: the command raises LineLost,
// which ends it (and the command around it).
enum class CommandResult {
    Done,
    Refused, // called from inside another command's wait (or its warning box): nothing sent
    NoAnswer, // no programmer answered: nothing sent, or nothing came back
    NotBlank, // the blank check found bytes programmed
    Mismatch, // the chip read back differs from the image, or less of it came back
};

// Why a port did not open: what its line said, when there was a line to open.
struct PortNotOpened {
    std::optional<PortOpenFailure> line;
};

// The conversation with the programmer box over one serial line: the port, the reset pulses,
// the identification and the chip commands, with their exact bytes and pauses.
class Programmer {
public:
    // chipIndex() reads the chip list's selection at the moment a command needs it.
    Programmer(Clock& clock, ProgrammerEvents& events, SerialLineFactory factory,
        std::function<int()> chipIndex);
    ~Programmer();

    // The port: openPort reports PortStatus::Connected or PortStatus::CannotOpen.
    //
    // When the line is lost during a command, the command raises LineLost at once, sending
    // nothing more, and reports PortStatus::Lost. The next command opens the port again first
    // (Connected or CannotOpen); when it does not open, that command raises
    // LineLost too, so a command never runs on a port that failed. A port that never opened
    // stays as it is: its commands send nothing and the identification finds no programmer.
    // Fails when the port did not open (a command refused from inside another one's wait
    // leaves the port as it was and fails nothing).
    common::Result<void, PortNotOpened> openPort(const QString& portName);
    void closePort();

    void identify();
    void warnIfNoResponse();
    // The erase and the lock bits get no answer from the box, so they go out only to a box that
    // answered: one that did not answer its latest identification is identified again first.
    // NoAnswer, with the no-response warning shown and nothing sent, when no programmer answers.
    CommandResult eraseChip();
    // Done when the box says the chip is blank, NotBlank when it says it is not, NoAnswer when
    // no reply came.
    CommandResult checkBlankChip();
    // Reads up to 4096 bytes into target (which must hold 4096); the count is transferCount(),
    // the chip's size expectedCount(): anything less is a short read-back.
    void readChip(std::uint8_t* target);
    // One programming packet: 'P' and the 16 bytes of data, shown as packet number packet of
    // packets on the progress bar. Data of any other length (a run gone past the end of the
    // image) raises AppError, sending nothing.
    void sendPacket(std::span<const std::uint8_t> data, int packet, int packets);
    // A programming run's tick that sends no packet (the one after the last): a lost port is
    // opened again and the progress bar's maximum stays packets.
    void skipPacket(int packets);
    // Empties what the line has received. Every packet ends with it; the run's last tick ends
    // with it too, after whatever followed the run's end.
    void purgeInput();
    // Lock bit 1 and/or 2, each a complete command of its own.
    CommandResult writeLockBits(bool lockBit1, bool lockBit2);
    // Reads the chip back and compares the chip's size of it with expected: Done when they are
    // the same, NoAnswer when no programmer answered. Mismatch also when fewer bytes than the
    // chip holds came back (transferCount() tells how many), or when expected is shorter than
    // the chip. readBack, when given, receives what came back (4096
    // bytes, zero past transferCount()) for a report of the differences; it is left empty when
    // nothing was read (no programmer, no chip, a lost line). Raises NoChipSelected, sending
    // nothing, when no chip is selected.
    CommandResult verifyChip(
        std::span<const std::uint8_t> expected, std::vector<std::uint8_t>* readBack = nullptr);
    // The selected chip. Raises NoChipSelected when none is.
    const image::ChipInfo& selectedChip() const;

    bool isPresent() const { return m_present; }
    // The device of the port's line ("/dev/ttyUSB0", "sim"); empty while no line is there.
    QString device() const { return m_line ? m_line->device() : QString(); }
    std::uint32_t transferCount() const { return m_transferCount; }
    std::uint32_t expectedCount() const { return m_expectedCount; }

    // True while a command is running; a timer tick that finds it set must not start another.
    // A command called from inside another one's wait (or its warning box) does nothing and
    // returns Refused: sendPacket then sends nothing, so check isBusy() before counting a packet.
    bool isBusy() const { return m_depth > 0; }

private:
    class Guard;
    // The commands' bodies; the public names wrap them in a Guard.
    void identifyUnguarded();
    void warnUnguarded();
    bool answeringProgrammer();
    void readChipUnguarded(std::uint8_t* target);
    void writeLockBit(wire::LockBit which);
    bool reopenIfLost();
    PortOpenFailure openFailure() const;
    void checkLine();
    void dtrPulses(bool purgeBeforeLastDrop);
    enum class FrameProgress { None, AfterWrite, AfterPurge };
    void sendFrame(const std::uint8_t (&frame)[wire::kFrameLength], FrameProgress progress);
    void pause(int ms);
    void purge();
    void write(std::uint8_t byte);
    void queue(wire::QueueSizes sizes);
    void dtr(bool raised);
    int read(std::uint8_t* buffer, int maxBytes);

    Clock& m_clock;
    ProgrammerEvents& m_events;
    SerialLineFactory m_factory;
    std::function<int()> m_chipIndex;
    std::unique_ptr<SerialLine> m_line;
    QString m_portName;
    bool m_present = false;
    std::uint32_t m_transferCount = 0;
    std::uint32_t m_expectedCount = 0;
    int m_depth = 0;
    bool m_waiting = false;
};

} // namespace at89::link
