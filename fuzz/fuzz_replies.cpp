// A programmer box that answers with the fuzzer's bytes: the identification, the blank-check
// reply and the read-back are judged from whatever arrives, in whatever pieces it arrives.
#include "image/imagebuffer.h"
#include "link/programmer.h"
#include "link/virtualclock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using at89::image::ImageBuffer;
using at89::link::LineLost;
using at89::link::PortStatus;
using at89::link::Programmer;
using at89::link::ProgrammerEvents;
using at89::link::SerialLine;
using at89::link::VirtualClock;

namespace {

class FuzzLine : public SerialLine {
public:
    FuzzLine(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool open() override { return m_size == 0 || m_data[0] != 0xFF; }
    void close() override { }
    void setQueueSizes(int, int) override { }
    void setDtr(bool) override { }
    void purgeReceive() override
    {
        // A purge throws away a few of the waiting bytes.
        if (m_pos < m_size)
            m_pos += m_data[m_pos] % 3;
    }
    void writeByte(std::uint8_t) override { }
    // With bit 6 of the first byte set, the line is lost once the input is used up.
    bool lost() const override { return m_size > 0 && (m_data[0] & 0x40) && m_pos >= m_size; }
    QString failureReason() const override { return QStringLiteral("Input/output error"); }
    QString device() const override { return QStringLiteral("fuzz"); }
    int read(std::uint8_t* buffer, int maxBytes) override
    {
        if (m_pos >= m_size || maxBytes <= 0)
            return 0;
        // The first byte of each piece says how long the piece is (up to 4096 bytes at once).
        const std::size_t want = (static_cast<std::size_t>(m_data[m_pos]) * 17) % 4097;
        ++m_pos;
        const std::size_t n
            = std::min({ want, m_size - m_pos, static_cast<std::size_t>(maxBytes) });
        std::copy(m_data + m_pos, m_data + m_pos + n, buffer);
        m_pos += n;
        return static_cast<int>(n);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class QuietUi : public ProgrammerEvents {
public:
    void progress(int, int) override { }
    void portStatus(PortStatus) override { }
    void noAnswer() override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VirtualClock clock;
    QuietUi ui;
    ImageBuffer image {};
    const int chip = size ? data[0] % 4 - (data[0] & 0x80 ? 1 : 0) : 1; // -1 .. 3
    auto factory = [data, size](const QString&) -> std::unique_ptr<SerialLine> {
        return std::make_unique<FuzzLine>(data, size);
    };
    Programmer programmer(clock, ui, factory, [chip] { return chip; });
    (void)programmer.openPort(QStringLiteral("COM1"));
    // A lost line ends each command with LineLost; the programmer must come out of it idle.
    auto run = [&](auto&& command) {
        try {
            command();
        } catch (const LineLost&) {
        } catch (const std::exception&) {
            // No chip selected: refused before anything is sent.
        }
        if (programmer.isBusy())
            __builtin_trap();
    };
    run([&] { programmer.identify(); });
    run([&] { (void)programmer.checkBlankChip(); });
    std::uint8_t target[4096] = {};
    run([&] { programmer.readChip(target); });
    if (programmer.transferCount() > 4096)
        __builtin_trap();
    run([&] { (void)programmer.verifyChip(image); });
    return 0;
}
