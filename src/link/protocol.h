#pragma once

#include "common/apperror.h"
#include "image/imagebuffer.h"
#include "link/clock.h"
#include "link/serialline.h"

#include <cstdint>
#include <functional>
#include <memory>

// What the programmer commands show in the windows (or in a terminal).
class ProgrammerUi {
public:
    virtual ~ProgrammerUi() = default;
    // Maximum and position of the main window's progress bar.
    virtual void setProgress(int maximum, int position) = 0;
    // The maximum alone; the position stays (a programming run sets it before each packet).
    virtual void setProgressMaximum(int maximum) { (void)maximum; }
    // Message k of the table, in the current language, into the port status label.
    virtual void showPortStatus(int message) = 0;
    // Warning beep and the warning box "Warning" with the Chinese no-response text; returns when
    // the user has dismissed it.
    virtual void showNoResponseWarning() = 0;
    // The main window's captions in the current language (end of every identification).
    virtual void refreshCaptions() = 0;
};

// The serial line failed in the middle of a command (the adapter unplugged, a write that did not
// go out): the command stopped at once. what() is the message for the user, in the language of
// the moment it was raised.
class LineLost : public AppError {
public:
    LineLost(const QString& port, const QString& device, const QString& reason);

    const QString& port() const { return m_port; }
    const QString& device() const { return m_device; }
    const QString& reason() const { return m_reason; }

private:
    QString m_port;
    QString m_device;
    QString m_reason;
};

// The conversation with the programmer box over one serial line: the port, the reset pulses,
// the identification and the chip commands, with their exact bytes and pauses.
class Programmer {
public:
    // chipIndex() reads the chip list's selection at the moment a command needs it.
    Programmer(Clock& clock, ProgrammerUi& ui, ImageBuffer& image, SerialLineFactory factory,
        std::function<int()> chipIndex);
    ~Programmer();

    // The port: OpenPort shows message 31 or 32 in the port status label.
    //
    // When the line is lost during a command, the command raises LineLost at once, sending
    // nothing more, and the port status label shows message 35. The next command opens the
    // port again first (message 31 or 32); when it does not open, that command raises LineLost
    // too, so a command never runs on a port that failed. A port that never opened stays as it
    // is: its commands send nothing and the identification finds no programmer.
    void OpenPort(const QString& portName);
    void ClosePort();

    void IdentifyProgrammer();
    void WarnIfNoResponse();
    void EraseChip();
    bool CheckBlankChip();
    // Reads up to 4096 bytes into target (which must hold 4096); the count is TransferCount(),
    // the chip's size ExpectedCount(): anything less is a short read-back.
    void ReadChip(std::uint8_t* target);
    // One programming packet per call; calls the finish handler once the run has sent them all.
    // SendPacket and VerifyChip raise AppError, sending nothing, when no chip is selected.
    void SendPacket();
    void WriteLockBit1();
    void WriteLockBit2();
    void WriteAllLockBits();
    // False also when fewer bytes than the chip holds came back (TransferCount() tells how many).
    bool VerifyChip();

    bool Present() const { return m_present; }
    std::uint32_t TransferCount() const { return m_transferCount; }
    std::uint32_t ExpectedCount() const { return m_expectedCount; }

    // The programming run's state, owned by the run and advanced by SendPacket.
    std::uint16_t PacketCounter = 0;
    std::int32_t PacketPosition = 0;
    // Called by SendPacket, instead of a packet, once PacketCounter has reached the chip's total.
    std::function<void()> FinishProgramming;

    // True while a command is running; a timer tick that finds it set must not start another.
    // A command called from inside another one's wait (or its warning box) does nothing and
    // returns false: SendPacket then sends nothing, so check Busy() before counting a packet.
    bool Busy() const { return m_depth > 0; }

    // The identification reply starts with this tag.
    static constexpr char kTag[] = "Quillmar ";
    static constexpr int kTagLength = 9;

private:
    class Guard;
    // The commands' bodies; the public names wrap them in a Guard.
    void identify();
    void warn();
    void readChip(std::uint8_t* target);
    void writeLockBit(std::uint8_t which);
    bool reopenIfLost();
    void checkLine();
    void dtrPulses(bool purgeBeforeLastDrop);
    enum class FrameProgress { None, AfterWrite, AfterPurge };
    void sendFrame(const std::uint8_t (&frame)[17], FrameProgress progress);
    void pause(int ms);
    void purge();
    void write(std::uint8_t byte);
    void queue(int input, int output);
    void dtr(bool raised);
    int read(std::uint8_t* buffer, int maxBytes);

    Clock& m_clock;
    ProgrammerUi& m_ui;
    ImageBuffer& m_image;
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
