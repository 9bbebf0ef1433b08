#include "programmingrun.h"

#include "common/apperror.h"

const char* const kNoChipSelected
    = "No chip is selected. Pick AT89C1051, AT89C2051 or AT89C4051 in the Part Number list, "
      "then run the operation again.";

void requireChip(const ChipInfo* chip)
{
    if (!chip)
        throw AppError(kNoChipSelected);
}

ProgrammingRun::ProgrammingRun(Programmer& programmer, Host& host)
    : m_programmer(programmer)
    , m_host(host)
{
    m_programmer.setFinishProgramming([this] { finish(); });
}

bool ProgrammingRun::start(const ChipInfo* chip)
{
    requireChip(chip);
    stop();
    m_programmer.setPacketPosition(0);
    try {
        m_programmer.identify();
        m_programmer.warnIfNoResponse();
    } catch (...) {
        m_host.programmingFailed();
        throw;
    }
    if (!m_programmer.isPresent())
        return false;
    m_programmer.setPacketCounter(0);
    m_running = true;
    m_host.startTicks();
    return true;
}

void ProgrammingRun::tick()
{
    if (!m_running || m_inTick || m_programmer.isBusy())
        return;
    m_inTick = true;
    try {
        m_programmer.sendPacket();
    } catch (...) {
        // Still running: a packet failed. Otherwise the run had finished and what came after
        // it (the automatic sequence's verify, say) failed; that is not the programming's.
        const bool packetFailed = m_running;
        m_inTick = false;
        stop();
        if (packetFailed)
            m_host.programmingFailed();
        throw;
    }
    // Counted after the call, the finishing tick included; the next run starts from 0 again.
    m_programmer.setPacketCounter(m_programmer.packetCounter() + 1);
    m_inTick = false;
}

void ProgrammingRun::stop()
{
    m_running = false;
    m_host.stopTicks();
    m_programmer.setPacketCounter(0);
}

void ProgrammingRun::finish()
{
    stop();
    m_host.programmingFinished();
}

void TickPace::end()
{
    const std::int64_t now = m_clock.nowUs();
    if (now > dueUs())
        m_beganUs = now;
}

void runTicks(Clock& clock, ProgrammingRun& run, const std::function<bool()>& stop)
{
    TickPace pace(clock);
    pace.begin();
    while (run.isRunning() && !stop()) {
        pace.waitForNext();
        if (stop())
            break;
        pace.begin();
        run.tick();
        pace.end();
    }
}

AutoSequence::AutoSequence(ProgrammingRun& run)
    : m_run(run)
{
}

AutoStart AutoSequence::start(const AutoSteps& steps, const ChipInfo* chip)
{
    if (steps.programming)
        requireChip(chip);
    Programmer& link = m_run.programmer();
    if (steps.erase) {
        begin(Step::Erase);
        if (!link.eraseChip())
            return AutoStart::NoProgrammer;
    }
    if (steps.checkBlank) {
        begin(Step::BlankCheck);
        if (!link.checkBlankChip())
            return AutoStart::CheckBlankFailed;
    }
    if (!steps.programming)
        return AutoStart::NoProgramming;
    begin(Step::Program);
    return m_run.start(chip) ? AutoStart::Programming : AutoStart::NoProgrammer;
}

Message AutoSequence::finish(bool verify, bool writeLockBits, std::vector<std::uint8_t>* readBack)
{
    if (readBack)
        readBack->clear();
    Programmer& link = m_run.programmer();
    if (verify) {
        begin(Step::Verify);
        if (!link.verifyChip(readBack))
            return Message::VerifyFailed;
    }
    if (writeLockBits) {
        begin(Step::Lock);
        if (!link.writeLockBits(true, true))
            return Message::DeviceNoResponse;
    }
    return Message::AutoProgrammingSuccess;
}
