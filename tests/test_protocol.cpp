/*
 * Drives the programmer link against a simulated box on a virtual clock and checks each command's
 * exact line traffic, its verdicts and its handling of faults, lost lines and port naming.
 * RecordingUi and NotingHost write the window-side effects into the box's own event record, so
 * Trace can turn one ordered record of opens, DTR phases, queue sizes, writes, purges, reads,
 * pauses and notes into space-separated tokens. Helpers such as Pulses, Identify, Frame, ReadWait
 * and Packet build the expected token strings, and CompareTraces reports the first token where
 * actual and expected part. Each test slot gets a fresh clock, box, link and run from init, which
 * wraps the link's lines in WatchedLine and ties its chip lookup to the fixture's chip field;
 * cleanup tears them down in reverse.
 */
#include "common/apperror.h"
#include "image/chips.h"
#include "link/programmer.h"
#include "link/virtualclock.h"
#include "operations/errortext.h"
#include "operations/portstatusmessage.h"
#include "operations/programmingrun.h"
#include "ports/portmap.h"
#include "ports/portnaming.h"
#include "production/verifyreport.h"
#include "simulator/simline.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

using namespace at89::common;
using namespace at89::i18n;
using namespace at89::image;
using namespace at89::link;
using namespace at89::operations;
using namespace at89::ports;
using namespace at89::production;
using namespace at89::simulator;

namespace {
// Shows the commands' visible effects as notes in the box's record, so one trace holds the
// line and the window side in their true order.
class RecordingUi : public ProgrammerEvents {
public:
    // Keeps a reference to the box, which must outlive this object; cleanup resets ui before box
    // for that reason.
    explicit RecordingUi(SimulatedProgrammer& box)
        : m_box(box)
    {
    }
    // Notes maximum and position as "Pmax/pos", e.g. maximum 16 at frame byte 3 gives "P16/3", the
    // token Frame expects.
    void progress(int maximum, int position) override
    {
        m_box.note("P" + std::to_string(maximum) + "/" + std::to_string(position));
    }
    // A progress maximum alone appears as "PM" and the number, e.g. "PM128" at the start of each
    // packet for a 2048-byte chip.
    void progressMaximum(int maximum) override { m_box.note("PM" + std::to_string(maximum)); }
    // Converts the status to its message, keeps it for the tests' status checks, and records its
    // enum number, e.g. "S31" after an open and "S32" after an open that failed.
    void portStatus(PortStatus shown) override
    {
        status = portStatusMessage(shown);
        m_box.note("S" + std::to_string(static_cast<int>(status))); // the label's entry number
    }
    // Each unanswered-box warning is counted and also leaves "!" in the trace, so tests can check
    // both how many warnings came and where they fell among the line events.
    void noAnswer() override
    {
        ++warnings;
        m_box.note("!");
    }
    void identified() override { m_box.note("C"); }
    // Failed opens are only collected, not noted, so they leave no token in the trace.
    void openFailed(const PortOpenFailure& failure) override { openFailures << failure; }

    Message status = Message::Run; // no status shown yet
    int warnings = 0;
    // The failures handed to openFailed, in the order they came.
    QList<PortOpenFailure> openFailures;

private:
    SimulatedProgrammer& m_box;
};

// A programming run's owner, ticking by hand, that marks the run's end in the trace.
class NotingHost : public ProgrammingRun::Host {
public:
    NotingHost(SimulatedProgrammer& box, int& finished)
        : m_box(box)
        , m_finished(finished)
    {
    }
    // Empty because the tests call ProgrammingRun::tick themselves; no timer drives the run here.
    void startTicks() override { }
    void stopTicks() override { }
    // Counts finishes and notes "F", which appears between the run's final progress maximum and
    // its purge, as in "PM64 F X".
    void programmingFinished() override
    {
        ++m_finished;
        m_box.note("F");
    }

private:
    SimulatedProgrammer& m_box;
    int& m_finished;
};

// A clock that runs a hook during every pause, as the windows' event processing would.
class HookClock : public VirtualClock {
public:
    std::function<void()> duringSleep;
    // Advances the virtual time before the hook runs, so a hook sees the state after the pause;
    // lostLineStopsTheCommand uses this to ask whether the line is already dead at that moment.
    void sleep(int ms) override
    {
        VirtualClock::sleep(ms);
        if (duringSleep)
            duringSleep();
    }
};

// Passes every call on to the simulated line and counts the calls made on it once it was lost:
// a command must stop at the call that found the loss.
class WatchedLine : public SerialLine {
public:
    WatchedLine(std::unique_ptr<SerialLine> line, int& callsWhileLost)
        : m_line(std::move(line))
        , m_callsWhileLost(callsWhileLost)
    {
    }
    // Opening, closing and the state queries are passed on uncounted; only calls that act on the
    // line are counted.
    bool open() override { return m_line->open(); }
    void close() override { m_line->close(); }
    void setQueueSizes(int input, int output) override
    {
        count();
        m_line->setQueueSizes(input, output);
    }
    void setDtr(bool raised) override
    {
        count();
        m_line->setDtr(raised);
    }
    void purgeReceive() override
    {
        count();
        m_line->purgeReceive();
    }
    void writeByte(std::uint8_t byte) override
    {
        count();
        m_line->writeByte(byte);
    }
    int read(std::uint8_t* buffer, int maxBytes) override
    {
        count();
        return m_line->read(buffer, maxBytes);
    }
    bool lost() const override { return m_line->lost(); }
    QString failureReason() const override { return m_line->failureReason(); }
    QSerialPort::SerialPortError openError() const override { return m_line->openError(); }
    QString device() const override { return m_line->device(); }

private:
    // Checks the loss before forwarding: the call during which the line drops is not counted,
    // while any later call is, so a nonzero count means a command went on using a line it should
    // already have found lost.
    void count()
    {
        if (m_line->lost())
            ++m_callsWhileLost;
    }
    // Owns the wrapped line; it is destroyed with this object.
    std::unique_ptr<SerialLine> m_line;
    int& m_callsWhileLost;
};

// The box's record as text: "+n" for n ms passing, then one token per event.
QString Trace(const std::vector<SimulatedProgrammer::Event>& record)
{
    using E = SimulatedProgrammer::Event;
    QStringList out;
    // The first event's time is the base, so a trace starts with its first event and shows only
    // the gaps between events; an empty record yields an empty string.
    std::int64_t last = record.empty() ? 0 : record.front().us;
    for (const E& e : record) {
        if (e.us != last) {
            const std::int64_t d = e.us - last;
            // Gaps in whole milliseconds print as "+n", others as "+nus", e.g. 200000 us gives
            // "+200" and 1500 us gives "+1500us".
            out << (d % 1000 == 0 ? QStringLiteral("+%1").arg(d / 1000)
                                  : QStringLiteral("+%1us").arg(d));
            last = e.us;
        }
        switch (e.kind) {
        case E::Open:
            out << QStringLiteral("O");
            break;
        case E::Close:
            out << QStringLiteral("Z");
            break;
        case E::Queue:
            out << QStringLiteral("Q%1/%2").arg(e.value).arg(e.value2);
            break;
        case E::Dtr:
            out << QStringLiteral("D%1").arg(e.value);
            break;
        case E::Write:
            // Writes show as two upper-case hex digits, e.g. byte 0x45 ('E') becomes "W45".
            out << QStringLiteral("W%1").arg(e.value, 2, 16, QLatin1Char('0')).toUpper();
            break;
        case E::Purge:
            out << QStringLiteral("X");
            break;
        case E::Read:
            out << QStringLiteral("R%1").arg(e.value);
            break;
        case E::Note:
            out << QString::fromStdString(e.text);
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

// Expected traces, built from the command's own description.
QString Pulses(bool purgeBeforeLastDrop)
{
    // Four DTR phases of 200 ms each: raise, drop, raise, drop; with purgeBeforeLastDrop true the
    // receive queue is purged just before the final drop, giving "D1 +200 D0 +200 D1 +200 X D0
    // +200".
    return QStringLiteral("D1 +200 D0 +200 D1 +200 %1D0 +200")
        .arg(purgeBeforeLastDrop ? QStringLiteral("X ") : QString());
}

QString Identify(bool answered)
{
    // Identification sets both queues to 36, pulses with the purge, reads with value 32 and notes
    // "C"; when unanswered, 40 ms pass between the read and the note.
    return QStringLiteral("Q36/36 ") + Pulses(true)
        + (answered ? QStringLiteral(" R32 C") : QStringLiteral(" R32 +40 C"));
}

// Where the progress note falls relative to each frame byte's pause and purge; WritePausePurge
// sends no progress at all.
enum class Order { WriteProgressPausePurge, WritePausePurgeProgress, WritePausePurge };

// Every frame byte is written, followed by 10 ms and a purge; progress counts bytes against 16, so
// a 17-byte frame's last byte reports "P16/16".
QString Frame(const QByteArray& bytes, Order order)
{
    QStringList out;
    for (int i = 0; i < bytes.size(); ++i) {
        const QString w = QStringLiteral("W%1")
                              .arg(static_cast<quint8>(bytes[i]), 2, 16, QLatin1Char('0'))
                              .toUpper();
        const QString p = QStringLiteral("P16/%1").arg(i);
        switch (order) {
        case Order::WriteProgressPausePurge:
            out << w << p << QStringLiteral("+10 X");
            break;
        case Order::WritePausePurgeProgress:
            out << w << QStringLiteral("+10 X") << p;
            break;
        case Order::WritePausePurge:
            out << w << QStringLiteral("+10 X");
            break;
        }
    }
    return out.join(QLatin1Char(' '));
}

// Builds the 100 progress steps of a read-back wait, each followed by stepMs ms; 30 ms steps wait
// 3000 ms in all.
QString ReadWait(int stepMs)
{
    QStringList out;
    for (int s = 0; s < 100; ++s)
        out << QStringLiteral("P100/%1 +%2").arg(s).arg(stepMs);
    return out.join(QLatin1Char(' '));
}

// A packet sets the progress maximum to the run's packet total, writes 'P' and the data bytes each
// followed by a purge with no pause, then reports the packet counter and purges once more; 16 data
// bytes make 17 writes.
QString Packet(const QByteArray& data, int total, int counter)
{
    QStringList out { QStringLiteral("PM%1").arg(total) };
    const QByteArray bytes = QByteArray("P") + data;
    for (char b : bytes)
        out << QStringLiteral("W%1 X")
                   .arg(static_cast<quint8>(b), 2, 16, QLatin1Char('0'))
                   .toUpper();
    out << QStringLiteral("P%1/%2 X").arg(total).arg(counter);
    return out.join(QLatin1Char(' '));
}

QByteArray Repeat(char c, int n)
{
    return QByteArray(n, c);
}

// 'U', the lock selector, 14 more 'U' and a NUL: 17 bytes like the other frames.
QByteArray LockFrame(char which)
{
    return QByteArray("U") + which + Repeat('U', 14) + QByteArray(1, '\0');
}
// Compares traces token by token and shows where they part.
void CompareTraces(const QString& actual, const QString& expected)
{
    // Splitting on single spaces means Trace and the builders must separate tokens by exactly one
    // space.
    const QStringList a = actual.split(QLatin1Char(' '));
    const QStringList e = expected.split(QLatin1Char(' '));
    // QStringList::value returns an empty string past the end, so a trace that is merely shorter
    // still parts at its first missing token.
    for (int i = 0; i < std::max(a.size(), e.size()); ++i) {
        if (a.value(i) != e.value(i)) {
            // Shows up to 14 tokens starting 6 before the mismatch, e.g. a mismatch at token 3
            // shows tokens 0 to 13.
            const int from = std::max(0, i - 6);
            // QFAIL returns only from this helper, so the calling test must check
            // QTest::currentTestFailed before it carries on.
            QFAIL(qPrintable(
                QStringLiteral("traces part at token %1\n   actual: ...%2\n expected: ...%3")
                    .arg(i)
                    .arg(a.mid(from, 14).join(' '), e.mid(from, 14).join(' '))));
        }
    }
}
} // namespace

// What a row does to the simulated programmer before the test drives it.
using BoxFault = std::function<void(SimulatedProgrammer&)>;
// Registers the function type so it can serve as a QTest data column.
Q_DECLARE_METATYPE(BoxFault)

class TestProtocol : public QObject {
    Q_OBJECT

    std::shared_ptr<HookClock> clock;
    // Shares the clock with the simulated lines and the link, so the link's pauses and the box's
    // timestamps run on one virtual time.
    std::shared_ptr<SimulatedProgrammer> box;
    std::unique_ptr<RecordingUi> ui;
    ImageBuffer image {};
    // Index of the selected chip, read by the link through a lambda at each call; -1 means none
    // selected, and tests change it before or between calls.
    int chip = 1;
    int finished = 0;
    // Filled by every WatchedLine the link makes; counts calls made on a line already lost.
    int callsWhileLost = 0;
    std::unique_ptr<Programmer> link;
    std::unique_ptr<NotingHost> host;
    std::unique_ptr<ProgrammingRun> run;

    // Opens COM1 on the box and starts the record afresh.
    void start()
    {
        (void)link->openPort(QStringLiteral("COM1"));
        // Drops the open's own events (the open, the status note and the queue request), so a
        // test's trace starts with the command under test.
        box->clearRecord();
    }
    QString trace() const { return Trace(box->record()); }
    // Starts a programming run on the selected chip, sends its first packets and starts the
    // record afresh.
    void runPackets(int packets)
    {
        // Start must succeed for the ticks to send packets; a failing QVERIFY returns from this
        // helper only.
        QVERIFY(run->start(chipAt(chip)));
        for (int k = 0; k < packets; ++k)
            run->tick();
        // The run's start and the packets sent so far leave the record, so a following tick's
        // trace holds only the next packet.
        box->clearRecord();
    }
    std::span<const std::uint8_t> imageBytes(std::size_t from, std::size_t count) const
    {
        // subspan takes from and count as given; callers keep them within the image.
        return std::span<const std::uint8_t>(image).subspan(from, count);
    }

private slots:
    void init()
    {
        // Everything is rebuilt for each test slot, so faults, records, counters and flags set by
        // one row never reach the next.
        clock = std::make_shared<HookClock>();
        box = std::make_shared<SimulatedProgrammer>(clock);
        ui = std::make_unique<RecordingUi>(*box);
        image.fill(0);
        chip = 1;
        finished = 0;
        callsWhileLost = 0;
        // The factory captures simulatedLines once and wraps each line it makes in a WatchedLine;
        // the chip getter reads this->chip at call time, not at construction.
        link = std::make_unique<Programmer>(
            *clock, *ui,
            [this, lines = simulatedLines(box, clock)](const QString& name) {
                return std::make_unique<WatchedLine>(lines(name), callsWhileLost);
            },
            [this] { return chip; });
        host = std::make_unique<NotingHost>(*box, finished);
        // The run keeps references to link, image and host, so those must outlive it.
        run = std::make_unique<ProgrammingRun>(*link, image, *host);
    }
    void cleanup()
    {
        // Reset in reverse order of creation: run refers to link and host, link to clock and ui,
        // ui and host to box.
        run.reset();
        host.reset();
        link.reset();
        ui.reset();
        box.reset();
        clock.reset();
    }

    // One row per command: exact bytes, order, pauses, DTR phases, queue requests and progress,
    // with the judgement at the end ("=...").
    void commandTrace_data()
    {
        // Each row names the command, the chip index, whether the box was identified beforehand,
        // and the full expected trace ending in "=" and the command's result.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("chipIndex");
        QTest::addColumn<bool>("identifiedFirst");
        QTest::addColumn<QString>("expected");

        // Sixteen bytes, one packet's worth; the "packet" command places the same bytes in the
        // image at offset 48.
        const QByteArray packetData = QByteArray::fromHex("00ff10205aa5c3e7017f80fe3c0d0a1b");
        // The AT89C2051 read frame: "RB" and 15 'R', 17 bytes, sent without progress notes.
        const QString readFrameB
            = Frame(QByteArray("RB") + Repeat('R', 15), Order::WritePausePurge);

        QTest::newRow("identify, box answers")
            << "identify" << 1 << false << Identify(true) + " =present";
        // With the box identified beforehand, the warning sends nothing and shows nothing: the
        // trace holds only the "=" note.
        QTest::newRow("warn while present") << "warn" << 1 << true << QStringLiteral("=");
        // Erase asks for queues of 32 and 16, sends 17 'E' bytes with progress before each pause,
        // then waits 100 ms and purges.
        QTest::newRow("erase")
            << "erase" << 1 << true
            << Frame(Repeat('E', 17), Order::WriteProgressPausePurge).prepend("Q32/16 ")
                + " +100 X =";
        // The blank check pulses without a purge, sends its frame with progress after each purge,
        // waits 100 ms, reads and waits 40 ms; "=1" is the check's Done.
        QTest::newRow("check blank") << "blank" << 1 << false
                                     << Pulses(false) + " "
                + Frame(QByteArray("CB") + Repeat('C', 15), Order::WritePausePurgeProgress)
                + " +100 R32 +40 =1";
        // Reading a 2048-byte chip: identification, 4096-byte queues, frame "RB", 100 steps of 30
        // ms, a read and 40 ms, then a transferCount of 2048.
        QTest::newRow("read AT89C2051")
            << "read" << 1 << false
            << Identify(true) + " Q4096/16 " + readFrameB + " " + ReadWait(30) + " R4096 +40 =2048";
        QTest::newRow("read AT89C1051") << "read" << 0 << false
                                        << Identify(true) + " Q4096/16 "
                + Frame(QByteArray("RA") + Repeat('R', 15), Order::WritePausePurge) + " "
                + ReadWait(20) + " R4096 +40 =1024";
        // The 4096-byte chip reads with "RC" and 50 ms steps, and no 40 ms follows its read.
        QTest::newRow("read AT89C4051") << "read" << 2 << false
                                        << Identify(true) + " Q4096/16 "
                + Frame(QByteArray("RC") + Repeat('R', 15), Order::WritePausePurge) + " "
                + ReadWait(50) + " R4096 =4096";
        QTest::newRow("read with no chip selected uses B and 30 ms")
            << "read" << -1 << false
            << Identify(true) + " Q4096/16 " + readFrameB + " " + ReadWait(30) + " R4096 +40 =2048";
        // Packet 3 of the 128 packets of a 2048-byte chip (2048 / 16): "P128/3" follows its 17
        // writes.
        QTest::newRow("program packet 3 of AT89C2051")
            << "packet" << 1 << true << Packet(packetData, 128, 3) + " =";
        // On a 1024-byte chip, the tick after the 64th packet only sets the maximum to 64, marks
        // the finish and purges.
        QTest::newRow("program packet after the last: finish")
            << "finish" << 0 << true << QStringLiteral("PM64 F X =");
        QTest::newRow("lock bit 1") << "lock1" << 1 << true
                                    << "Q16/16 " + Pulses(false) + " "
                + Frame(LockFrame('1'), Order::WritePausePurgeProgress) + " +150 =";
        QTest::newRow("lock bit 2") << "lock2" << 1 << true
                                    << "Q16/16 " + Pulses(false) + " "
                + Frame(LockFrame('2'), Order::WritePausePurgeProgress) + " +150 =";
        // Both lock bits take two full lock sequences, bit 1 first, each with its own queue
        // request, pulses and 150 ms wait.
        QTest::newRow("both lock bits") << "lockAll" << 1 << true
                                        << "Q16/16 " + Pulses(false) + " "
                + Frame(LockFrame('1'), Order::WritePausePurgeProgress) + " +150 Q16/16 "
                + Pulses(false) + " " + Frame(LockFrame('2'), Order::WritePausePurgeProgress)
                + " +150 =";
        // A box that did not answer its latest identification is asked again before the erase
        // and the lock bits, which get no answer of their own.
        QTest::newRow("erase, not identified yet") << "erase" << 1 << false
                                                   << Identify(true) + " "
                + Frame(Repeat('E', 17), Order::WriteProgressPausePurge).prepend("Q32/16 ")
                + " +100 X =";
        QTest::newRow("lock bit 1, not identified yet")
            << "lock1" << 1 << false
            << Identify(true) + " Q16/16 " + Pulses(false) + " "
                + Frame(LockFrame('1'), Order::WritePausePurgeProgress) + " +150 =";
        // The box's flash starts erased here, so comparing it with an image of FF gives "=1".
        QTest::newRow("verify AT89C2051 against an erased chip")
            << "verify" << 1 << false
            << Identify(true) + " Q4096/16 " + readFrameB + " " + ReadWait(30) + " R4096 +40 =1";
        // Handing the read-back out changes no byte and no pause.
        QTest::newRow("verify AT89C2051, the read-back handed out")
            << "verifyReadBack" << 1 << false
            << Identify(true) + " Q4096/16 " + readFrameB + " " + ReadWait(30) + " R4096 +40 =1";
    }
    void commandTrace()
    {
        QFETCH(QString, command);
        QFETCH(int, chipIndex);
        QFETCH(bool, identifiedFirst);
        QFETCH(QString, expected);

        // Takes effect at the link's next call, through the chip getter given in init.
        chip = chipIndex;
        start();
        if (identifiedFirst) {
            // Identifies first and drops its events, so the expected trace holds only the command
            // itself.
            link->identify();
            box->clearRecord();
        }
        // The erased chip reads back as FF; verify compares against an image of FF.
        image.fill(0xFF);
        QString result;
        if (command == "identify") {
            link->identify();
            result = link->isPresent() ? "present" : "absent";
        } else if (command == "warn") {
            link->warnIfNoResponse();
        } else if (command == "erase") {
            link->eraseChip();
        } else if (command == "blank") {
            result = QString::number(link->checkBlankChip() == CommandResult::Done);
        } else if (command == "read") {
            // The target holds 4096 bytes, enough for the largest chip, whatever chip the row
            // selects.
            std::vector<std::uint8_t> target(4096, 0);
            link->readChip(target.data());
            result = QString::number(link->transferCount());
        } else if (command == "packet") {
            const QByteArray data = QByteArray::fromHex("00ff10205aa5c3e7017f80fe3c0d0a1b");
            // Offset 48 is packet 3 (48 / 16), the packet the next tick sends after runPackets has
            // sent packets 0 to 2.
            std::copy(data.begin(), data.end(), image.begin() + 48);
            runPackets(3);
            run->tick();
            // Four packets of 16 bytes have gone out, so the run stands at byte 64.
            QCOMPARE(run->packetPosition(), 64);
        } else if (command == "finish") {
            // 64 packets of 16 bytes fill the 1024 bytes of chip 0; the following tick finishes
            // the run.
            runPackets(64);
            run->tick();
            QCOMPARE(finished, 1);
            QCOMPARE(run->packetPosition(), 1024);
        } else if (command == "lock1") {
            link->writeLockBits(true, false);
        } else if (command == "lock2") {
            link->writeLockBits(false, true);
        } else if (command == "lockAll") {
            link->writeLockBits(true, true);
        } else if (command == "verify") {
            result = QString::number(link->verifyChip(image) == CommandResult::Done);
        } else if (command == "verifyReadBack") {
            // Starts with 3 bytes of 0x55 to show that verify sizes the vector itself: 4096 bytes,
            // the chip's 2048 as read, zeros after.
            std::vector<std::uint8_t> readBack(3, 0x55);
            result = QString::number(link->verifyChip(image, &readBack) == CommandResult::Done);
            QCOMPARE(readBack.size(), std::size_t(4096));
            QVERIFY(std::equal(readBack.begin(), readBack.begin() + 2048, box->flash.begin()));
            QVERIFY(std::all_of(
                readBack.begin() + 2048, readBack.end(), [](auto b) { return b == 0; }));
        }
        box->note("=" + result.toStdString());
        CompareTraces(trace(), expected);
        // CompareTraces fails by returning from itself, so this return keeps a second failure from
        // being reported.
        if (QTest::currentTestFailed())
            return;
        // No command in these rows may warn of an unanswered box.
        QCOMPARE(ui->warnings, 0);
    }

    void identification_data()
    {
        QTest::addColumn<BoxFault>("fault");
        QTest::addColumn<bool>("present");
        // The delay is given in ms and stored in µs.
        const auto answerAfterMs = [](int ms) {
            return BoxFault(
                [ms](SimulatedProgrammer& box) { box.timing.identifyDelayUs = ms * 1000; });
        };
        const auto shortReply = [](int bytes) {
            return BoxFault([bytes](SimulatedProgrammer& box) { box.faults.shortReply = bytes; });
        };
        QTest::newRow("tag right") << BoxFault([](SimulatedProgrammer&) {}) << true;
        QTest::newRow("tag right, any tail") << BoxFault([](SimulatedProgrammer& box) {
            box.identificationTail = std::string(23, '\xA5');
        }) << true;
        QTest::newRow("one byte of the tag off")
            << BoxFault([](SimulatedProgrammer& box) { box.faults.wrongTag = true; }) << false;
        QTest::newRow("8 bytes only") << shortReply(8) << false;
        // The tag is 9 bytes long: 9 bytes identify the box, 8 do not.
        QTest::newRow("exactly the 9 tag bytes") << shortReply(9) << true;
        QTest::newRow("silent") << BoxFault([](SimulatedProgrammer& box) {
            box.faults.silent = true;
        }) << false;
        QTest::newRow("garbage") << BoxFault([](SimulatedProgrammer& box) {
            box.faults.garbage = true;
        }) << false;
        // An answer sent before the purge that precedes the last DTR drop is purged away, so the
        // box counts as absent.
        QTest::newRow("answer before the purge is lost")
            << BoxFault([](SimulatedProgrammer& box) { box.faults.answerBeforeLastDrop = true; })
            << false;
        // An answer at 150 ms counts; one at 240 ms comes too late for the read.
        QTest::newRow("answer by the end of the last phase") << answerAfterMs(150) << true;
        QTest::newRow("answer after the read limit") << answerAfterMs(240) << false;
    }
    void identification()
    {
        QFETCH(BoxFault, fault);
        QFETCH(bool, present);
        // The fault is set before start so it holds from the box's first identification.
        fault(*box);
        start();
        link->identify();
        QCOMPARE(link->isPresent(), present);
        // One identification resets the box once, whether or not it is answered.
        QCOMPARE(box->resets(), 1);

        // The warning follows the flag, and comes again on every call while it is false.
        link->warnIfNoResponse();
        // Called a second time to show the warning repeats while the box is absent.
        link->warnIfNoResponse();
        QCOMPARE(ui->warnings, present ? 0 : 2);
        QCOMPARE(ui->status, present ? Message::PortConnected : Message::DeviceNoResponse);
    }

    void blankCheckJudgement_data()
    {
        QTest::addColumn<int>("answerDelayMs");
        QTest::addColumn<bool>("programmed");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("blank");
        // The columns: answer delay in ms, a programmed byte in the flash, a silent box, and the
        // expected verdict.
        QTest::newRow("blank") << 30 << false << false << true;
        QTest::newRow("programmed chip") << 30 << true << false << false;
        QTest::newRow("no answer") << 30 << false << true << false;
        QTest::newRow("answer before the last purge is lost") << 5 << false << false << false;
        QTest::newRow("answer within the read limit") << 135 << false << false << true;
        QTest::newRow("answer after the read limit") << 150 << false << false << false;
    }
    void blankCheckJudgement()
    {
        QFETCH(int, answerDelayMs);
        QFETCH(bool, programmed);
        QFETCH(bool, silent);
        QFETCH(bool, blank);
        box->timing.answerDelayUs = answerDelayMs * 1000;
        box->faults.silent = silent;
        // One byte other than the erased value is enough to make the chip programmed.
        if (programmed)
            box->flash[100] = 0x12;
        start();
        QCOMPARE(link->checkBlankChip() == CommandResult::Done, blank);
    }

    // Each blank check decides afresh: an earlier pass does not carry over to a later silent or
    // not-blank answer.
    void secondBlankCheckUnansweredIsFalse()
    {
        start();
        QVERIFY(link->checkBlankChip() == CommandResult::Done);
        box->faults.silent = true;
        QVERIFY(link->checkBlankChip() != CommandResult::Done);
        box->faults.silent = false;
        box->faults.notBlank = true;
        QVERIFY(link->checkBlankChip() != CommandResult::Done);
    }

    void readBack_data()
    {
        QTest::addColumn<int>("chipIndex");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("dropEvery");
        QTest::addColumn<int>("received");
        // Columns: chip index, how many read-back bytes the box sends (-1 for all), drop every nth
        // byte (0 for none), and the transferCount expected.
        QTest::newRow("AT89C4051 whole") << 2 << -1 << 0 << 4096;
        QTest::newRow("cut short") << 1 << 1000 << 0 << 1000;
        QTest::newRow("nothing after the frame") << 0 << 0 << 0 << 0;
        // Chip 0 has 1024 bytes; losing one in 4 leaves 1024 - 256 = 768 received.
        QTest::newRow("every 4th byte lost") << 0 << -1 << 4 << 768;
    }
    void readBack()
    {
        QFETCH(int, chipIndex);
        QFETCH(int, limit);
        QFETCH(int, dropEvery);
        QFETCH(int, received);
        chip = chipIndex;
        // Byte a holds a*7 truncated to 8 bits, so a misplaced byte would show.
        for (int a = 0; a < SimulatedProgrammer::kFlashSize; ++a)
            box->flash[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(a * 7);
        box->faults.readBackLimit = limit;
        box->faults.dropEvery = dropEvery;
        start();
        // Filled with 0xAA so bytes that never arrived can be told apart.
        std::vector<std::uint8_t> target(4096, 0xAA);
        link->readChip(target.data());
        QVERIFY(link->isPresent());
        QCOMPARE(int(link->transferCount()), received);
        // The expected count is the chip's flash size even when fewer bytes came.
        QCOMPARE(int(link->expectedCount()), kChips[std::size_t(chipIndex)].flashSize);
        // With drops the received bytes shift, so positions are compared only when nothing was
        // dropped.
        if (dropEvery == 0) {
            for (int a = 0; a < received; ++a)
                QCOMPARE(target[std::size_t(a)], std::uint8_t(a * 7));
        }
        // Bytes that did not arrive keep what the target held.
        for (int a = received; a < 4096; ++a)
            QCOMPARE(target[std::size_t(a)], std::uint8_t(0xAA));
    }

    // Bytes that did not come back never compare equal: a chip read back short fails even
    // where the image holds the zeros the read-back buffer starts with.
    void verifyFailsOnAShortReadBack_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("same");
        QTest::newRow("whole chip") << -1 << true;
        QTest::newRow("100 bytes") << 100 << false;
        QTest::newRow("no byte") << 0 << false;
    }
    void verifyFailsOnAShortReadBack()
    {
        QFETCH(int, limit);
        QFETCH(bool, same);
        chip = 1;
        // Flash and image agree everywhere: 1 to 100 in the first 100 bytes, zeros after.
        box->flash.fill(0x00);
        image.fill(0x00);
        for (int a = 0; a < 100; ++a)
            box->flash[std::size_t(a)] = image[std::size_t(a)] = std::uint8_t(a + 1);
        box->faults.readBackLimit = limit;
        start();
        QCOMPARE(link->verifyChip(image) == CommandResult::Done, same);
        // The count is exactly the bytes the box sent, or all 2048 of chip 1.
        QCOMPARE(int(link->transferCount()), limit < 0 ? 2048 : limit);
        QCOMPARE(int(link->expectedCount()), 2048);
    }

    void readWithoutProgrammerSendsNothing()
    {
        box->faults.silent = true;
        start();
        std::vector<std::uint8_t> target(4096, 0xAA);
        link->readChip(target.data());
        box->note("=");
        // Silent box: unanswered identification, the 4096-byte queue request, status 33 and a
        // warning, then no frame and no wait.
        QCOMPARE(trace(), Identify(false) + " Q4096/16 S33 ! =");
        // No byte of the target is touched when nothing was read.
        QVERIFY(std::all_of(target.begin(), target.end(), [](auto b) { return b == 0xAA; }));
    }

    void verifyJudgement_data()
    {
        QTest::addColumn<int>("chipIndex");
        QTest::addColumn<int>("differAt");
        QTest::addColumn<int>("corruptAt");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("same");
        QTest::addColumn<int>("differing"); // in the report of the read-back handed out
        QTest::newRow("equal") << 2 << -1 << -1 << -1 << true << 0;
        // Chip 0 compares 1024 bytes, so byte 1023 is the last compared and byte 1024 lies outside
        // the chip.
        QTest::newRow("last compared byte differs") << 0 << 1023 << -1 << -1 << false << 1;
        QTest::newRow("difference beyond the chip") << 0 << 1024 << -1 << -1 << true << 0;
        // The box flips byte 700 on the line, so the read-back differs although flash and image
        // agree.
        QTest::newRow("byte corrupted on the line") << 1 << -1 << 700 << -1 << false << 1;
        // Chip 1 has 2048 bytes; reading back 2000 leaves 48 uncompared bytes, each counted as
        // differing in the report.
        QTest::newRow("read-back cut short") << 1 << -1 << -1 << 2000 << false << 48;
    }
    void verifyJudgement()
    {
        QFETCH(int, chipIndex);
        QFETCH(int, differAt);
        QFETCH(int, corruptAt);
        QFETCH(int, limit);
        QFETCH(bool, same);
        chip = chipIndex;
        for (int a = 0; a < SimulatedProgrammer::kFlashSize; ++a) {
            // Byte a holds a XOR 0x5A in its low 8 bits in both flash and image, e.g. byte 1 is
            // 0x5B.
            box->flash[std::size_t(a)] = std::uint8_t(a ^ 0x5A);
            image[std::size_t(a)] = std::uint8_t(a ^ 0x5A);
        }
        if (differAt >= 0)
            image[std::size_t(differAt)] ^= 1;
        box->faults.corruptAt = corruptAt;
        box->faults.readBackLimit = limit;
        start();
        QCOMPARE(link->verifyChip(image) == CommandResult::Done, same);

        // The read-back as it came, the corrupted byte too, for the report.
        std::vector<std::uint8_t> readBack;
        // The second verify hands out the read-back; both calls must reach the same verdict.
        QCOMPARE(link->verifyChip(image, &readBack) == CommandResult::Done, same);
        const int received = int(link->transferCount());
        QCOMPARE(received, limit < 0 ? kChips[std::size_t(chipIndex)].flashSize : limit);
        // The corrupted byte appears inverted (XOR 0xFF), just as it came over the line.
        for (int a = 0; a < received; ++a)
            QCOMPARE(readBack[std::size_t(a)],
                std::uint8_t(box->flash[std::size_t(a)] ^ (a == corruptAt ? 0xFF : 0x00)));
        // The report compares the received bytes and counts the rest of the chip's size as
        // differing.
        const VerifyReport report
            = compareReadBack(image, readBack, received, kChips[std::size_t(chipIndex)].flashSize);
        QTEST(report.differing, "differing");
    }

    void verifyWithoutProgrammerWarnsAndFails()
    {
        box->faults.silent = true;
        start();
        std::vector<std::uint8_t> readBack(4096, 0x55);
        QVERIFY(link->verifyChip(image, &readBack) != CommandResult::Done);
        // verify empties the vector it was handed when no read took place.
        QVERIFY(readBack.empty()); // nothing was read
        QCOMPARE(ui->warnings, 1);
        QCOMPARE(ui->status, Message::DeviceNoResponse);
    }

    void commandsNeedingTheChipRefuseWithoutOne()
    {
        chip = -1;
        start();
        // With no chip selected, the chip lookup and verify throw AppError before any line
        // traffic, and the link is not left busy.
        QVERIFY_THROWS_EXCEPTION(AppError, link->selectedChip());
        QVERIFY_THROWS_EXCEPTION(AppError, link->verifyChip(image));
        QCOMPARE(trace(), QString());
        QVERIFY(!link->isBusy());
        // A run whose chip is no longer selected sends nothing at its next tick.
        chip = 1;
        // Sends the run's first packet with chip 1, then deselects the chip.
        runPackets(1);
        chip = -1;
        // The tick throws, sends nothing and stops the run.
        QVERIFY_THROWS_EXCEPTION(AppError, run->tick());
        QCOMPARE(trace(), QString());
        QVERIFY(!run->isRunning());
        QVERIFY(!link->isBusy());
    }

    void programmingRunWritesTheChip()
    {
        chip = 0;
        // Each byte a holds a*13+1 in 8 bits, so no two neighbours are equal.
        for (std::size_t a = 0; a < image.size(); ++a)
            image[a] = std::uint8_t(a * 13 + 1);
        start();
        link->eraseChip();
        // Zero packets: starting the run makes its identification, and clearing the record leaves
        // only the packets in it.
        runPackets(0); // its identification
        while (finished == 0)
            run->tick();
        int writes = 0;
        for (const auto& e : box->record())
            writes += e.kind == SimulatedProgrammer::Event::Write;
        // 1024 bytes in 64 packets of 17 writes each ('P' and 16 data bytes) make 1088 writes.
        QCOMPARE(writes, 64 * 17);
        QCOMPARE(box->programAddress(), 1024);
        QVERIFY(std::equal(image.begin(), image.begin() + 1024, box->flash.begin()));
        // Bytes beyond chip 0's 1024 stay at the erased value.
        QVERIFY(std::all_of(
            box->flash.begin() + 1024, box->flash.end(), [](auto b) { return b == 0xFF; }));
        // The packets take no time of their own: all of them went out in the same instant.
        QCOMPARE(box->record().front().us, box->record().back().us);
        // A reset starts the next run at address 0 again.
        link->identify();
        QCOMPARE(box->programAddress(), 0);
    }

    void lockedChipTakesNoMorePackets()
    {
        chip = 0;
        image.fill(0x00);
        start();
        link->eraseChip();
        // With lock bit 1 set, the next identification and packet are sent, yet flash byte 0 keeps
        // the erased 0xFF instead of the image's 0x00.
        link->writeLockBits(true, false);
        link->identify();
        link->sendPacket(imageBytes(0, 16), 0, 64);
        QCOMPARE(box->flash[0], std::uint8_t(0xFF));
        link->eraseChip(); // erasing clears the lock bits
        QVERIFY(!box->lockBit1);
    }

    void packetPastTheImageIsRefused()
    {
        chip = 2;
        start();
        // Chip 2 has 4096 bytes in 256 packets; an 8-byte slice is short of a 16-byte packet, and
        // only the progress maximum goes out before the refusal.
        QVERIFY_THROWS_EXCEPTION(AppError, link->sendPacket(imageBytes(kImageSize - 8, 8), 0, 256));
        QCOMPARE(trace(), QStringLiteral("PM256"));
    }

    void failedPortIsHarmless()
    {
        // The line factory returns nullptr, so every open fails.
        Programmer noPort(
            *clock, *ui, [](const QString&) { return nullptr; }, [] { return 1; });
        const auto opened = noPort.openPort(QStringLiteral("COM0"));
        QCOMPARE(ui->status, Message::PortCannotOpen);
        QVERIFY(!opened); // with no line to tell why
        // The error holds no line, since none was made that could report why.
        QVERIFY(!opened.error().line);
        // Each later command runs without a line and without throwing, and closing twice is
        // allowed.
        noPort.identify();
        QVERIFY(!noPort.isPresent());
        noPort.warnIfNoResponse();
        QCOMPARE(ui->status, Message::DeviceNoResponse);
        // This is the test's only warning; the commands that follow add none before the test ends.
        QCOMPARE(ui->warnings, 1);
        noPort.eraseChip();
        QVERIFY(noPort.checkBlankChip() != CommandResult::Done);
        std::vector<std::uint8_t> target(4096);
        noPort.readChip(target.data());
        noPort.writeLockBits(true, true);
        QVERIFY(noPort.verifyChip(image) != CommandResult::Done);
        noPort.closePort();
        noPort.closePort();
    }

    // The line drops (an adapter pulled out) at byte n of the command's traffic, counted both
    // ways from its start: the command raises LineLost at the call that finds it, makes no
    // further call on the line, pauses no more, and the port status label says so.
    void lostLineStopsTheCommand_data()
    {
        // dropAfter counts bytes from the end of the identification done below; writesBefore is
        // the writes in the whole record, where that identification adds none.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("dropAfter");
        QTest::addColumn<int>("writesBefore"); // bytes the box took before the drop
        // Identification writes no bytes, so the drop at byte 10 falls inside its 32-byte reply.
        QTest::newRow("identify, inside the reply") << "identify" << 10 << 0;
        QTest::newRow("erase, inside the frame") << "erase" << 5 << 5;
        QTest::newRow("erase, its last byte") << "erase" << 17 << 17;
        QTest::newRow("blank check, inside the frame") << "blank" << 9 << 9;
        QTest::newRow("blank check, before the reply") << "blank" << 17 << 17;
        // Read starts with its own identification: bytes 1 to 32 are its reply, so 31 falls inside
        // and no write happens.
        QTest::newRow("read, inside the identification") << "read" << 31 << 0;
        // 32 reply bytes then 3 frame bytes: the drop comes after the third write.
        QTest::newRow("read, inside the frame") << "read" << 32 + 3 << 3;
        // 32 + 17 + 100: the whole 17-byte frame went out and 100 read-back bytes came in.
        QTest::newRow("read, inside the read-back") << "read" << 32 + 17 + 100 << 17;
        QTest::newRow("verify, inside the read-back") << "verify" << 32 + 17 + 1000 << 17;
        QTest::newRow("packet, inside it") << "packet" << 7 << 7;
        QTest::newRow("lock bit 1, inside the frame") << "lock1" << 4 << 4;
        QTest::newRow("lock bit 2, inside the frame") << "lock2" << 16 << 16;
        // The first lock frame's 17 bytes plus 2 of the second: 19 writes.
        QTest::newRow("both lock bits, inside the second") << "lockAll" << 17 + 2 << 19;
    }
    void lostLineStopsTheCommand()
    {
        QFETCH(QString, command);
        QFETCH(int, dropAfter);
        QFETCH(int, writesBefore);
        chip = 1;
        start();
        link->identify(); // as the program does when it opens a port
        // The drop point is absolute on the box's byte count, so the count already used is added.
        box->faults.dropLineAfter = box->lineBytes() + dropAfter;
        int pausesAfterDrop = 0;
        // Counts pauses taken after the line died; the hook runs after each pause.
        clock->duringSleep = [&] { pausesAfterDrop += box->lineAlive() ? 0 : 1; };
        bool raised = false;
        try {
            if (command == "identify") {
                link->identify();
            } else if (command == "erase") {
                link->eraseChip();
            } else if (command == "blank") {
                link->checkBlankChip();
            } else if (command == "read") {
                std::vector<std::uint8_t> target(4096);
                link->readChip(target.data());
            } else if (command == "verify") {
                link->verifyChip(image);
            } else if (command == "packet") {
                link->sendPacket(imageBytes(0, 16), 0, 128);
            } else if (command == "lock1") {
                link->writeLockBits(true, false);
            } else if (command == "lock2") {
                link->writeLockBits(false, true);
            } else if (command == "lockAll") {
                link->writeLockBits(true, true);
            }
        } catch (const LineLost& lost) {
            raised = true;
            QCOMPARE(lost.port(), QStringLiteral("COM1"));
            QCOMPARE(lost.device(), QStringLiteral("sim"));
            // The simulated line reports this reason when it drops.
            QCOMPARE(lost.reason(), QStringLiteral("Input/output error"));
            QCOMPARE(errorText(lost),
                QStringLiteral("The programmer's port COM1 (sim) stopped working: Input/output "
                               "error. Check the cable; the next command opens the port again."));
        }
        // Cleared before the checks so any later pause runs without the hook.
        clock->duringSleep = {};
        QVERIFY(raised);
        // No call was made on the line after the one that met the drop.
        QCOMPARE(callsWhileLost, 0);
        // At most the pause that follows a frame byte passes before the next call finds the drop.
        QVERIFY2(pausesAfterDrop <= 1, qPrintable(QString::number(pausesAfterDrop)));
        int writes = 0;
        for (const auto& e : box->record())
            writes += e.kind == SimulatedProgrammer::Event::Write ? 1 : 0;
        // The record holds every write since start, including the identification's, of which there
        // are none.
        QCOMPARE(writes, writesBefore);
        QCOMPARE(ui->status, Message::PortLost);
        QCOMPARE(ui->warnings, 0);
        // The failed command leaves the link free for the next one, and no run finished.
        QVERIFY(!link->isBusy());
        QCOMPARE(finished, 0);
    }

    // The next command opens a lost port again; while the adapter is still out that command
    // fails too, sending nothing; plugged in again, it simply works.
    void nextCommandOpensTheLostPortAgain()
    {
        start();
        box->flash.fill(0x12);
        // The drop falls after the third 'E' of the erase frame, leaving the box holding three
        // frame bytes.
        box->faults.dropLineAfter = box->lineBytes() + 3;
        QVERIFY_THROWS_EXCEPTION(LineLost, link->eraseChip());
        QCOMPARE(ui->status, Message::PortLost);

        box->clearRecord();
        // The line is still down, so reopening fails and the command raises LineLost with the
        // open's reason before sending anything.
        try {
            link->eraseChip();
            QFAIL("erased on an unplugged adapter");
        } catch (const LineLost& lost) {
            QCOMPARE(lost.reason(), QStringLiteral("No such file or directory"));
        }
        QCOMPARE(ui->status, Message::PortCannotOpen);
        // Only the status note: a failed open leaves no open event and no traffic.
        QCOMPARE(trace(), QStringLiteral("S32"));
        // The window hears why, as after any open that failed.
        QCOMPARE(ui->openFailures.size(), 1);
        QCOMPARE(ui->openFailures[0].portName, QStringLiteral("COM1"));
        QCOMPARE(ui->openFailures[0].device, QStringLiteral("sim"));
        QCOMPARE(ui->openFailures[0].error, QSerialPort::DeviceNotFoundError);
        QCOMPARE(ui->openFailures[0].reason, QStringLiteral("No such file or directory"));

        // -1 keeps the line up from now on.
        box->faults.dropLineAfter = -1;
        box->clearRecord();
        // Taken before the command, to show that exactly one reset comes with reopening.
        const int resets = box->resets();
        link->eraseChip();
        QCOMPARE(ui->status, Message::PortConnected);
        // The box still held the three bytes of the cut frame: it is reset and identified
        // before the erase frame, which then stands on its own.
        QVERIFY2(trace().startsWith(QStringLiteral("O S31 Q4/4 Q36/36 D1 +200 D0 +200 D1 +200 X "
                                                   "D0 +200 R32 C Q32/16 W45 P16/0 +10 X W45")),
            qPrintable(trace()));
        QCOMPARE(box->resets(), resets + 1);
        QVERIFY(link->isPresent());
        // No bytes of the cut frame remain pending in the box.
        QCOMPARE(box->pendingFrameBytes(), 0);
        // The erase reached the flash, which was filled with 0x12 before.
        QCOMPARE(box->flash[0], std::uint8_t(0xFF));
        QCOMPARE(callsWhileLost, 0);
    }

    void portChangeClosesTheOldLine()
    {
        start();
        link->closePort();
        (void)link->openPort(QStringLiteral("COM2"));
        // Closing shows "Z", the new open "O", the connected status and queue sizes of 4 and 4.
        QCOMPARE(trace(), QStringLiteral("Z O S31 Q4/4"));
    }

    // What each command came to, as a value: done, refused (called from inside another
    // command's wait), no answer, not blank, a mismatch; a lost line ends the command instead.
    void commandResult_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("result");

        // Each of the four commands gets done, refused, no answer and line lost rows; blank and
        // verify get extra rows.
        const QStringList commands { "erase", "blank", "lock", "verify" };
        for (const QString& command : commands) {
            const QByteArray name = command.toLatin1();
            QTest::newRow(name + ", done") << command << "none"
                                           << "done";
            QTest::newRow(name + ", refused inside a wait") << command << "reentered"
                                                            << "refused";
            QTest::newRow(name + ", silent box") << command << "silent"
                                                 << "no answer";
            QTest::newRow(name + ", line lost") << command << "lost"
                                                << "line lost";
        }
        QTest::newRow("blank, programmed chip") << "blank"
                                                << "programmed"
                                                << "not blank";
        QTest::newRow("blank, the box says not blank") << "blank"
                                                       << "notBlank"
                                                       << "not blank";
        QTest::newRow("verify, programmed chip") << "verify"
                                                 << "programmed"
                                                 << "mismatch";
        QTest::newRow("verify, short read-back") << "verify"
                                                 << "short"
                                                 << "mismatch";
        // 2047 of 2048 bytes: one missing byte is enough for a mismatch.
        QTest::newRow("verify, one byte short") << "verify"
                                                << "oneShort"
                                                << "mismatch";
    }
    void commandResult()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(QString, result);

        chip = 1;
        start();
        // Verify compares against FF, the erased chip's content.
        image.fill(0xFF); // the erased chip
        // For "lost", the drop comes 3 bytes into the command's traffic.
        if (fault == "silent")
            box->faults.silent = true;
        else if (fault == "programmed")
            box->flash[100] = 0x12;
        else if (fault == "notBlank")
            box->faults.notBlank = true;
        else if (fault == "short")
            box->faults.readBackLimit = 100;
        else if (fault == "oneShort")
            box->faults.readBackLimit = 2047;
        else if (fault == "lost")
            box->faults.dropLineAfter = box->lineBytes() + 3;
        // Shadows the run member; returns the CommandResult of the chosen command, and of verify
        // for any other name.
        auto run = [&] {
            if (command == "erase")
                return link->eraseChip();
            if (command == "blank")
                return link->checkBlankChip();
            if (command == "lock")
                return link->writeLockBits(true, true);
            return link->verifyChip(image);
        };
        auto name = [](CommandResult value) {
            switch (value) {
            case CommandResult::Done:
                return QStringLiteral("done");
            case CommandResult::Refused:
                return QStringLiteral("refused");
            case CommandResult::NoAnswer:
                return QStringLiteral("no answer");
            case CommandResult::NotBlank:
                return QStringLiteral("not blank");
            case CommandResult::Mismatch:
                return QStringLiteral("mismatch");
            }
            // Reached only for a value outside the listed cases.
            return QStringLiteral("?");
        };
        QString came;
        try {
            if (fault == "reentered") {
                // The command asked for from a timer event inside the identification's wait.
                clock->duringSleep = [&] {
                    // Only the first pause calls the command; later pauses of the same
                    // identification leave the result alone.
                    if (came.isEmpty())
                        came = name(run());
                };
                // The identification is the outer command whose wait the inner one tries to enter;
                // the rows expect Refused.
                link->identify();
                clock->duringSleep = {};
            } else {
                came = name(run());
            }
        } catch (const LineLost&) {
            came = QStringLiteral("line lost");
        }
        QCOMPARE(came, result);
        // A silent box makes erase, lock and verify warn once; the blank check reports no answer
        // without a warning.
        QCOMPARE(ui->warnings, fault == "silent" && command != "blank" ? 1 : 0);
    }

    // A timer event delivered while a command waits must not start another command.
    void commandsDoNotReenter()
    {
        start();
        int tries = 0;
        clock->duringSleep = [&] {
            ++tries;
            // The link counts as busy during each of the identification's pauses.
            QVERIFY(link->isBusy());
            link->sendPacket(imageBytes(0, 16), 0, 64);
            link->eraseChip();
        };
        link->identify();
        clock->duringSleep = {};
        // An answered identification pauses four times, once after each of its four DTR phases,
        // and each pause tried both commands.
        QCOMPARE(tries, 4);
        QVERIFY(!link->isBusy());
        // Neither the packet nor the erase wrote a byte.
        for (const auto& e : box->record())
            QVERIFY(e.kind != SimulatedProgrammer::Event::Write);
        QVERIFY(link->isPresent());
    }

    void portNames_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // Port names are "COM" and the index plus one, e.g. index 9 gives "COM10".
        QTest::newRow("first") << 0 << "COM1";
        QTest::newRow("last single digit") << 8 << "COM9";
        QTest::newRow("first two digits") << 9 << "COM10";
        QTest::newRow("last of the list") << 17 << "COM18";
        // An index of -1 yields COM0.
        QTest::newRow("no selection") << -1 << "COM0";
        // The sum is taken wide enough not to overflow: INT_MAX gives 2147483648 and INT_MIN gives
        // -2147483647.
        QTest::newRow("largest stored index") << 2147483647 << "COM2147483648";
        QTest::newRow("smallest stored index") << -2147483647 - 1 << "COM-2147483647";
    }
    void portNames()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(portNameAt(index), name);
    }

    void portDevices()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath("p.ini"), QSettings::IniFormat);
        // Entries in the Ports group map a port name to a device path, or to "sim".
        settings.setValue("Ports/COM3", "/dev/ttyUSB0");
        settings.setValue("Ports/COM4", "sim");
        QCOMPARE(portDevice("COM3", &settings), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(portDevice("COM4", &settings), QStringLiteral("sim"));
#ifndef Q_OS_WIN
        // Without an entry, COMn maps to /dev/ttyS with n-1, e.g. COM18 to /dev/ttyS17, also with
        // no settings at all; COM0 maps to nothing.
        QCOMPARE(portDevice("COM1", &settings), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(portDevice("COM18", nullptr), QStringLiteral("/dev/ttyS17"));
        QCOMPARE(portDevice("COM0", &settings), QString());
#endif
    }

    void portMapKeysMatchInAnyCase_data()
    {
        QTest::addColumn<QByteArray>("ports"); // the [Ports] group's lines
        QTest::addColumn<QString>("device"); // what COM3 opens
        QTest::addColumn<QStringList>("unknown");
        QTest::newRow("upper case") << QByteArray("COM3=sim\n") << "sim" << QStringList {};
        QTest::newRow("lower case") << QByteArray("com3=sim\n") << "sim" << QStringList {};
        QTest::newRow("mixed case") << QByteArray("Com3=sim\n") << "sim" << QStringList {};
        // When both cases of a key are present, the upper-case one decides, whatever its place in
        // the file.
        QTest::newRow("upper case wins, written last")
            << QByteArray("com3=/dev/ttyUSB1\nCOM3=sim\n") << "sim" << QStringList {};
        QTest::newRow("upper case wins, written first")
            << QByteArray("COM3=sim\ncom3=/dev/ttyUSB1\n") << "sim" << QStringList {};
#ifdef Q_OS_WIN
        const QString unmapped = "COM3";
#else
        const QString unmapped = "/dev/ttyS2";
#endif
        // COM19 lies beyond the 18 ports, COM03 has a leading zero, com0 and ttyUSB0 name no port;
        // com18 is accepted and so not listed. COM3 has no entry here and opens the platform
        // default.
        QTest::newRow("names no port")
            << QByteArray("COM19=sim\ncom0=sim\nCOM03=sim\nttyUSB0=/dev/ttyUSB0\ncom18=sim\n")
            << unmapped << QStringList { "COM03", "COM19", "com0", "ttyUSB0" };
    }
    void portMapKeysMatchInAnyCase()
    {
        QFETCH(QByteArray, ports);
        QFETCH(QString, device);
        QFETCH(QStringList, unknown);
        QTemporaryDir dir;
        QFile file(dir.filePath("p.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written raw so the file holds exactly the row's lines under the [Ports] heading.
        file.write("[Ports]\n" + ports);
        file.close();
        const QSettings settings(file.fileName(), QSettings::IniFormat);
        QCOMPARE(portDevice("COM3", &settings), device);
        QStringList found = PortMap::unknownKeys(settings);
        // Sorted because the order of the keys is not part of the comparison.
        found.sort();
        QCOMPARE(found, unknown);
    }
};

// Runs the tests without a GUI application; the moc include supplies the meta-object code for the
// class declared in this file.
QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
