#include "common/apperror.h"
#include "link/realclock.h"
#include "link/virtualclock.h"
#include "operations/autosequence.h"
#include "operations/pacedrun.h"
#include "operations/programmingrun.h"
#include "operations/tickpace.h"
#include "operations/timerticks.h"
#include "simulator/simline.h"
#include "simulator/simprogrammer.h"

#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>

using namespace at89::common;
using namespace at89::i18n;
using namespace at89::image;
using namespace at89::link;
using namespace at89::operations;
using namespace at89::simulator;

// The run and the automatic sequence without any window: what a terminal front end drives with
// its own timer.
class TestProgrammingRun : public QObject {
    Q_OBJECT

    struct Ui : ProgrammerEvents {
        int warnings = 0;
        std::function<void()> beforePacket; // at the start of every tick's programmer command
        void progress(int, int) override { }
        void progressMaximum(int) override
        {
            if (beforePacket)
                beforePacket();
        }
        void portStatus(PortStatus) override { }
        void noAnswer() override { ++warnings; }
    };
    struct Host : ProgrammingRun::Host {
        bool ticking = false;
        int finished = 0;
        int failed = 0;
        std::function<void()> onFinish;
        void startTicks() override { ticking = true; }
        void stopTicks() override { ticking = false; }
        void programmingFailed() override { ++failed; }
        void programmingFinished() override
        {
            ++finished;
            if (onFinish)
                onFinish();
        }
    };

    // Virtual time that can stall once, as a stopped process or a busy machine does.
    struct StallingClock : VirtualClock {
        int stallAtWait = -1; // the wait for a tick (counted from 0) that ends 600 ms late
        int waits = 0;
        void sleepUntil(std::int64_t us) override
        {
            VirtualClock::sleepUntil(us);
            if (waits++ == stallAtWait)
                stall();
        }
        void stall() { VirtualClock::sleep(600); }
    };

    // The moments, in us, at which the box received the first byte of each packet since from.
    std::vector<std::int64_t> packetTimes(std::size_t from) const
    {
        std::vector<std::int64_t> times;
        int inPacket = 0;
        const auto& record = box->record();
        for (std::size_t i = from; i < record.size(); ++i) {
            if (record[i].kind != SimulatedProgrammer::Event::Write)
                continue;
            if (inPacket == 0)
                times.push_back(record[i].us);
            inPacket = (inPacket + 1) % 17;
        }
        return times;
    }

    std::shared_ptr<StallingClock> clock;
    std::shared_ptr<SimulatedProgrammer> box;
    Ui ui;
    ImageBuffer image {};
    int chipIndex = 0;
    std::unique_ptr<Programmer> link;

private slots:
    void init()
    {
        clock = std::make_shared<StallingClock>();
        box = std::make_shared<SimulatedProgrammer>(clock);
        ui = Ui {};
        chipIndex = 0;
        for (std::size_t a = 0; a < image.size(); ++a)
            image[a] = static_cast<std::uint8_t>(a ^ (a >> 8));
        link = std::make_unique<Programmer>(
            *clock, ui, simulatedLines(box, clock), [this] { return chipIndex; });
        (void)link->openPort(QStringLiteral("COM1"));
    }

    void runTakesOneTickPerPacketAndOneToFinish()
    {
        Host host;
        ProgrammingRun run(*link, image, host);
        QVERIFY(run.start(&kChips[0]));
        QVERIFY(host.ticking);
        for (int k = 0; k < 64; ++k) {
            run.tick();
            QCOMPARE(run.packetCounter(), k + 1);
        }
        QCOMPARE(host.finished, 0);
        run.tick();
        QCOMPARE(host.finished, 1);
        QVERIFY(!host.ticking && !run.isRunning());
        run.tick();
        QCOMPARE(host.finished, 1);
        QVERIFY(std::equal(image.begin(), image.begin() + 1024, box->flash.begin()));
    }

    void stoppedRunSendsNothingMore()
    {
        Host host;
        ProgrammingRun run(*link, image, host);
        QVERIFY(run.start(&kChips[0]));
        run.tick();
        run.stop();
        const auto before = box->record().size();
        run.tick();
        QCOMPARE(box->record().size(), before);
        QCOMPARE(run.packetCounter(), 0);
        QCOMPARE(host.finished, 0);
    }

    void absentProgrammerNeverStartsTicking()
    {
        box->faults.silent = true;
        Host host;
        ProgrammingRun run(*link, image, host);
        QVERIFY(!run.start(&kChips[0]));
        QCOMPARE(ui.warnings, 1);
        QVERIFY(!host.ticking && !run.isRunning());
    }

    void noChipIsRefusedBeforeAnythingIsSent()
    {
        Host host;
        ProgrammingRun run(*link, image, host);
        AutoSequence sequence(run);
        const auto before = box->record().size();
        QVERIFY_THROWS_EXCEPTION(AppError, run.start(nullptr));
        QVERIFY_THROWS_EXCEPTION(AppError, sequence.start({ true, true, true }, nullptr));
        QCOMPARE(box->record().size(), before);
        // Erase and blank check alone need no chip size.
        QCOMPARE(sequence.start({ true, true, false }, nullptr), AutoStart::NoProgramming);
    }

    // The tool's tick loop, each tick taking 3 ms before its packet goes out: the packets go out
    // exactly 120 ms apart, start to start. A stall moves the ticks after it on and they never
    // catch up; a stall inside a tick puts the next one 120 ms after its packet.
    void tickLoopKeepsItsPace_data()
    {
        QTest::addColumn<QString>("stall");
        QTest::addColumn<int>("stretched"); // the first gap (packet k-1 to k) not 120 ms; -1 none
        QTest::addColumn<QList<qint64>>("gaps"); // from that one on, those not 120 ms, in us
        QTest::addColumn<qint64>("length"); // the run's, in us
        const qint64 run = 65 * 120000 + 3000; // the finishing tick takes its 3 ms too
        QTest::newRow("no stall") << "" << -1 << QList<qint64> {} << run;
        QTest::newRow("stall while waiting for a tick")
            << "wait" << 20 << QList<qint64> { 720000 } << run + 600000;
        QTest::newRow("stall inside a tick")
            << "tick" << 19 << QList<qint64> { 720000, 123000 } << run + 603000;
    }
    void tickLoopKeepsItsPace()
    {
        QFETCH(QString, stall);
        QFETCH(int, stretched);
        QFETCH(QList<qint64>, gaps);
        QFETCH(qint64, length);
        Host host;
        ProgrammingRun run(*link, image, host);
        QVERIFY(run.start(&kChips[0]));
        const std::size_t from = box->record().size();
        const std::int64_t started = clock->nowUs();
        int ticks = 0;
        ui.beforePacket = [&] {
            clock->sleep(3);
            if (++ticks == 20 && stall == "tick")
                clock->stall();
        };
        if (stall == "wait")
            clock->stallAtWait = 20;
        runTicks(*clock, run, [] { return false; });
        QCOMPARE(host.finished, 1);
        QVERIFY(!run.isRunning());
        const auto times = packetTimes(from);
        QCOMPARE(times.size(), std::size_t(64));
        QCOMPARE(times.front() - started, std::int64_t(123000));
        for (std::size_t k = 1; k < times.size(); ++k) {
            const qsizetype late = qsizetype(k) - stretched;
            const qint64 expected
                = stretched >= 0 && late >= 0 && late < gaps.size() ? gaps[late] : 120000;
            QVERIFY2(times[k] - times[k - 1] == expected,
                qPrintable(QStringLiteral("packets %1 and %2: %3 us apart, not %4")
                               .arg(k - 1)
                               .arg(k)
                               .arg(times[k] - times[k - 1])
                               .arg(expected)));
        }
        QCOMPARE(clock->nowUs() - started, length);
        QVERIFY(std::equal(image.begin(), image.begin() + 1024, box->flash.begin()));
    }

    void tickLoopStopsBeforeTheNextTick()
    {
        Host host;
        ProgrammingRun run(*link, image, host);
        QVERIFY(run.start(&kChips[0]));
        const std::size_t from = box->record().size();
        int asked = 0;
        runTicks(*clock, run, [&] { return ++asked > 10; });
        QCOMPARE(packetTimes(from).size(), std::size_t(5)); // asked before and after each wait
        QVERIFY(run.isRunning());
        QCOMPARE(host.finished, 0);
    }

    // The line drops in the run's identification or in a packet: the run stops, the host hears
    // of the failure, and the error goes on. A drop after the last packet (the automatic
    // sequence's verify) is no failure of the programming.
    void lostLineStopsTheRun_data()
    {
        QTest::addColumn<int>("dropAfter"); // bytes from the start of the run
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("finished");
        QTest::newRow("in the identification") << 20 << 1 << 0;
        QTest::newRow("in packet 10") << 32 + 9 * 17 + 5 << 1 << 0;
        QTest::newRow("in the verify after the last packet") << 32 + 64 * 17 + 40 << 0 << 1;
    }
    void lostLineStopsTheRun()
    {
        QFETCH(int, dropAfter);
        QFETCH(int, failed);
        QFETCH(int, finished);
        Host host;
        ProgrammingRun run(*link, image, host);
        AutoSequence sequence(run);
        host.onFinish = [&] { sequence.finish(true, true); };
        box->faults.dropLineAfter = box->lineBytes() + dropAfter;
        bool raised = false;
        try {
            if (sequence.start({ false, false, true }, &kChips[0]) == AutoStart::Programming)
                runTicks(*clock, run, [] { return false; });
        } catch (const LineLost&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(host.failed, failed);
        QCOMPARE(host.finished, finished);
        QVERIFY(!host.ticking && !run.isRunning());
        QVERIFY(!box->lockBit1 && !box->lockBit2);
        const auto writes = box->record().size();
        run.tick();
        QCOMPARE(box->record().size(), writes);
    }

    void sequenceEndsWithVerifyAndLockBits()
    {
        Host host;
        ProgrammingRun run(*link, image, host);
        AutoSequence sequence(run);
        std::optional<Message> result;
        host.onFinish = [&] { result = sequence.finish(true, true); };
        QCOMPARE(sequence.start({ true, true, true }, &kChips[0]), AutoStart::Programming);
        for (int k = 0; k <= 64; ++k)
            run.tick();
        QVERIFY(result == Message::AutoProgrammingSuccess);
        QVERIFY(box->lockBit1 && box->lockBit2);
    }

    // The observer hears each step as it begins, only the steps that run; one that throws stops
    // the sequence before its step sends anything.
    void sequenceTellsItsSteps_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("result");
        QTest::newRow("all steps") << ""
                                   << "erase blank program verify lock"
                                   << "success";
        QTest::newRow("not blank") << "not blank"
                                   << "erase blank"
                                   << "not blank";
        QTest::newRow("verify fails") << "short read-back"
                                      << "erase blank program verify"
                                      << "verify failed";
        QTest::newRow("stopped before the verify") << "stop at verify"
                                                   << "erase blank program verify"
                                                   << "stopped";
    }
    void sequenceTellsItsSteps()
    {
        QFETCH(QString, fault);
        QFETCH(QString, steps);
        QFETCH(QString, result);
        box->faults.notBlank = fault == "not blank";
        if (fault == "short read-back")
            box->faults.readBackLimit = 100;
        Host host;
        ProgrammingRun run(*link, image, host);
        AutoSequence sequence(run);
        QStringList seen;
        std::size_t recordAtStop = 0;
        sequence.setStepObserver([&](Step step) {
            static const char* const names[]
                = { "identify", "erase", "blank", "program", "read", "verify", "lock" };
            seen << names[int(step)];
            if (step == Step::Verify && fault == "stop at verify") {
                recordAtStop = box->record().size();
                throw AppError("stopped");
            }
        });
        QString outcome;
        try {
            const AutoStart start = sequence.start({ true, true, true }, &kChips[0]);
            if (start == AutoStart::CheckBlankFailed)
                outcome = "not blank";
            else {
                QCOMPARE(start, AutoStart::Programming);
                runTicks(*clock, run, [] { return false; });
                outcome = sequence.finish(true, true) == Message::AutoProgrammingSuccess
                    ? "success"
                    : "verify failed";
            }
        } catch (const AppError&) {
            outcome = "stopped";
            QCOMPARE(box->record().size(), recordAtStop);
        }
        QCOMPARE(seen.join(' '), steps);
        QCOMPARE(outcome, result);
        QCOMPARE(box->lockBit1, result == "success");
    }

    // The windows' ticks keep the same pace on the real clock: each is due 120 ms after the
    // previous one began, the 50 ms a tick takes are not added; one that stalls past the interval
    // puts the next 120 ms after its end; a tick that stops them arms no other.
    void timerTicksAreDueAnIntervalAfterTheLastOneBegan()
    {
        auto realClock = std::make_shared<RealClock>();
        TimerTicks ticks(realClock);
        QCOMPARE(ticks.timer().timerType(), Qt::PreciseTimer); // a run has hundreds of ticks
        std::vector<std::int64_t> began;
        std::int64_t stalledEnd = 0;
        int remainingAfterFirst = -1;
        ticks.setHandler([&] {
            began.push_back(realClock->nowUs());
            QVERIFY(ticks.isTicking());
            QThread::msleep(began.size() == 2 ? 200 : 50);
            if (began.size() == 1)
                QTimer::singleShot(0, [&] { remainingAfterFirst = ticks.timer().remainingTime(); });
            else if (began.size() == 2)
                stalledEnd = realClock->nowUs();
            else
                ticks.stop();
        });
        const std::int64_t started = realClock->nowUs();
        ticks.start();
        QVERIFY(ticks.isTicking());
        QTRY_VERIFY(remainingAfterFirst >= 0);
        QVERIFY2(remainingAfterFirst <= 70, qPrintable(QString::number(remainingAfterFirst)));
        QTRY_COMPARE(began.size(), std::size_t(3));
        QVERIFY(began[0] - started >= 120000);
        QVERIFY(began[1] - began[0] >= 120000);
        QVERIFY(began[2] - stalledEnd >= 120000);
        QVERIFY(!ticks.isTicking());
        QVERIFY(!ticks.timer().isActive());
        QTest::qWait(300);
        QCOMPARE(began.size(), std::size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestProgrammingRun)
#include "test_programmingrun.moc"
