/*
 * Drives a chip programming run one packet per tick and reports its course to a host. Start
 * identifies the programmer and asks the host to start ticking. Each Tick sends one packet unless
 * the programmer is busy, and the programmer's FinishProgramming callback ends the run through
 * finish. Stop and finish both reset the packet count and stop the host's ticks. RunTicks paces
 * the same ticks from a clock instead of a timer, and AutoSequence puts erase and blank check
 * before a run and verify and lock bits after it.
 */
#include "programmingrun.h"

#include "common/apperror.h"

int OperationCode = 0;

const char* const kNoChipSelected
    = "No chip is selected. Pick AT89C1051, AT89C2051 or AT89C4051 in the Part Number list, "
      "then run the operation again.";

void RequireChip(const ChipInfo* chip)
{
    if (!chip)
        throw AppError(kNoChipSelected);
}

ProgrammingRun::ProgrammingRun(Programmer& programmer, Host& host)
    : m_programmer(programmer)
    , m_host(host)
{
    // The programmer reports the end of the last packet through this callback; finish then resets
    // the count, stops the ticks and tells the host the run succeeded.
    m_programmer.FinishProgramming = [this] { finish(); };
}

bool ProgrammingRun::Start(const ChipInfo* chip)
{
    RequireChip(chip);
    // An earlier run still going is stopped first, so its ticks end and its packet count is reset
    // before this one begins.
    Stop();
    m_programmer.PacketPosition = 0;
    try {
        m_programmer.IdentifyProgrammer();
        m_programmer.WarnIfNoResponse();
    } catch (...) {
        m_host.programmingFailed();
        throw;
    }
    // Without a programmer no ticks start and the caller gets false, which AutoSequence turns into
    // NoProgrammer.
    if (!m_programmer.Present())
        return false;
    m_programmer.PacketCounter = 0;
    m_programmer.PacketPosition = 0;
    m_running = true;
    m_host.startTicks();
    return true;
}

void ProgrammingRun::Tick()
{
    // m_inTick keeps a second tick from starting while one is still inside SendPacket.
    if (!m_running || m_inTick || m_programmer.Busy())
        return;
    m_inTick = true;
    try {
        m_programmer.SendPacket();
    } catch (...) {
        // Still running: a packet failed. Otherwise the run had finished and what came after
        // it (the automatic sequence's verify, say) failed; that is not the programming's.
        const bool packetFailed = m_running;
        m_inTick = false;
        Stop();
        if (packetFailed)
            m_host.programmingFailed();
        throw;
    }
    // Counted after the call, the finishing tick included; the next run starts from 0 again.
    ++m_programmer.PacketCounter;
    m_inTick = false;
}

void ProgrammingRun::Stop()
{
    m_running = false;
    m_host.stopTicks();
    m_programmer.PacketCounter = 0;
}

void ProgrammingRun::finish()
{
    m_programmer.PacketCounter = 0;
    m_running = false;
    m_host.stopTicks();
    m_host.programmingFinished();
}

void RunTicks(Clock& clock, ProgrammingRun& run, const std::function<bool()>& stop)
{
    std::int64_t previousEnd = clock.nowUs();
    while (run.Running() && !stop()) {
        // In microseconds. The sleep rounds up to whole milliseconds, so 2500 µs left sleeps 3 ms
        // and a tick never comes early.
        const std::int64_t wait = previousEnd + ProgrammingRun::kTickMs * 1000 - clock.nowUs();
        if (wait > 0)
            clock.sleep(static_cast<int>((wait + 999) / 1000));
        if (stop())
            break;
        run.Tick();
        previousEnd = clock.nowUs();
    }
}

AutoSequence::AutoSequence(ProgrammingRun& run)
    : m_run(run)
{
}

AutoBegin AutoSequence::Begin(const AutoSteps& steps, const ChipInfo* chip)
{
    if (steps.programming)
        RequireChip(chip);
    Programmer& link = m_run.Link();
    if (steps.erase)
        link.EraseChip();
    if (steps.checkBlank && !link.CheckBlankChip())
        return AutoBegin::CheckBlankFailed;
    if (!steps.programming)
        return AutoBegin::NoProgramming;
    return m_run.Start(chip) ? AutoBegin::Programming : AutoBegin::NoProgrammer;
}

int AutoSequence::Finish(bool verify, bool writeLockBits)
{
    Programmer& link = m_run.Link();
    // Lock bits are written only after a verify that passed or was not asked for.
    if (verify && !link.VerifyChip())
        return 23;
    if (writeLockBits)
        link.WriteAllLockBits();
    return 20;
}

void WriteLockBits(Programmer& programmer, bool lockBit1, bool lockBit2)
{
    if (lockBit1)
        programmer.WriteLockBit1();
    if (lockBit2)
        programmer.WriteLockBit2();
}
