#include "programmingrun.h"

#include "link/linelost.h"

#include <algorithm>
#include <span>

using at89::image::ChipInfo;
using at89::image::ImageBuffer;
using at89::image::kImageSize;
using at89::link::Programmer;

namespace at89::operations {

void requireChip(const ChipInfo* chip)
{
    if (!chip)
        throw link::NoChipSelected();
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

} // namespace at89::operations
