#include "programmingrun.h"

#include "common/apperror.h"
#include "i18n/messages.h"

#include <algorithm>
#include <span>

void requireChip(const ChipInfo* chip)
{
    // In English whatever the language, as the other errors the core raises.
    if (!chip)
        throw AppError(messageText(Message::NoChipSelected, kLanguageEnglish).toStdString());
}

ProgrammingRun::ProgrammingRun(Programmer& programmer, const ImageBuffer& image, Host& host)
    : m_programmer(programmer)
    , m_image(image)
    , m_host(host)
{
}

bool ProgrammingRun::start(const ChipInfo* chip)
{
    requireChip(chip);
    stop();
    m_packetPosition = 0;
    try {
        m_programmer.identify();
        m_programmer.warnIfNoResponse();
    } catch (...) {
        m_host.programmingFailed();
        throw;
    }
    if (!m_programmer.isPresent())
        return false;
    m_packetCounter = 0;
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
        sendNext(m_programmer.selectedChip());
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
    ++m_packetCounter;
    m_inTick = false;
}

// The chip is the one selected at this tick: its packet count decides whether the run is over.
void ProgrammingRun::sendNext(const ChipInfo& chip)
{
    if (m_packetCounter >= chip.packets) {
        // The end comes inside the tick, before its closing purge, as a packet's data would.
        m_programmer.skipPacket(chip.packets);
        finish();
        m_programmer.purgeInput();
        return;
    }
    constexpr std::size_t kPacketBytes = 16;
    // What is left of the image, at most a packet: the programmer refuses a short one.
    const auto rest = std::span<const std::uint8_t>(m_image).subspan(
        std::min(static_cast<std::size_t>(m_packetPosition), kImageSize));
    m_programmer.sendPacket(
        rest.first(std::min(kPacketBytes, rest.size())), m_packetCounter, chip.packets);
    m_packetPosition += static_cast<std::int32_t>(kPacketBytes);
}

void ProgrammingRun::stop()
{
    m_running = false;
    m_host.stopTicks();
    m_packetCounter = 0;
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
        if (!link.verifyChip(m_run.image(), readBack))
            return Message::VerifyFailed;
    }
    if (writeLockBits) {
        begin(Step::Lock);
        if (!link.writeLockBits(true, true))
            return Message::DeviceNoResponse;
    }
    return Message::AutoProgrammingSuccess;
}
