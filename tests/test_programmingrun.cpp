#include "common/apperror.h"
#include "link/virtualclock.h"
#include "operations/pacedrun.h"
#include "operations/programmingrun.h"
#include "simulator/simline.h"
#include "simulator/simprogrammer.h"

#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>

// The run and the automatic sequence without any window: what a terminal front end drives with
// its own timer.
class TestProgrammingRun : public QObject {
    Q_OBJECT

    struct Ui : ProgrammerUi {
        int warnings = 0;
        std::function<void()> beforePacket; // at the start of every sendPacket
        void setProgress(int, int) override { }
        void setProgressMaximum(int) override
        {
            if (beforePacket)
                beforePacket();
        }
        void showPortStatus(Message) override { }
        void showNoResponseWarning() override { ++warnings; }
        void refreshCaptions() override { }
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
        int stallAtSleep = -1; // the sleep (counted from 0) that takes 600 ms longer
        int sleeps = 0;
        void sleep(int ms) override
        {
            VirtualClock::sleep(ms);
            if (sleeps++ == stallAtSleep)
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
            *clock, ui, image, simulatedLines(box, clock), [this] { return chipIndex; });
        link->openPort(QStringLiteral("COM1"));
    }

    void runTakesOneTickPerPacketAndOneToFinish()
    {
        Host host;
        ProgrammingRun run(*link, host);
        QVERIFY(run.start(&kChips[0]));
        QVERIFY(host.ticking);
        for (int k = 0; k < 64; ++k) {
            run.tick();
            QCOMPARE(link->packetCounter(), k + 1);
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
        ProgrammingRun run(*link, host);
        QVERIFY(run.start(&kChips[0]));
        run.tick();
        run.stop();
        const auto before = box->record().size();
        run.tick();
        QCOMPARE(box->record().size(), before);
        QCOMPARE(link->packetCounter(), 0);
        QCOMPARE(host.finished, 0);
    }

    void absentProgrammerNeverStartsTicking()
    {
        box->faults.silent = true;
        Host host;
        ProgrammingRun run(*link, host);
        QVERIFY(!run.start(&kChips[0]));
        QCOMPARE(ui.warnings, 1);
        QVERIFY(!host.ticking && !run.isRunning());
    }

    void noChipIsRefusedBeforeAnythingIsSent()
    {
        Host host;
        ProgrammingRun run(*link, host);
        AutoSequence sequence(run);
        const auto before = box->record().size();
        QVERIFY_THROWS_EXCEPTION(AppError, run.start(nullptr));
        QVERIFY_THROWS_EXCEPTION(AppError, sequence.start({ true, true, true }, nullptr));
        QCOMPARE(box->record().size(), before);
        // Erase and blank check alone need no chip size.
        QCOMPARE(sequence.start({ true, true, false }, nullptr), AutoStart::NoProgramming);
    }

    // The tool's tick loop: after a stall, wherever it falls, the ticks go on 120 ms apart from
    // the last one; they never catch up with bunched packets.
    void tickLoopKeepsItsPaceAfterAStall_data()
    {
        QTest::addColumn<bool>("duringATick");
        QTest::newRow("stall while waiting for a tick") << false;
        QTest::newRow("stall inside a tick") << true;
    }
    void tickLoopKeepsItsPaceAfterAStall()
    {
        QFETCH(bool, duringATick);
        Host host;
        ProgrammingRun run(*link, host);
        QVERIFY(run.start(&kChips[0]));
        const std::size_t from = box->record().size();
        const std::int64_t started = clock->nowUs();
        int packets = 0;
        if (duringATick)
            ui.beforePacket = [&] {
                if (++packets == 20)
                    clock->stall();
            };
        else
            clock->stallAtSleep = clock->sleeps + 20;
        runTicks(*clock, run, [] { return false; });
        QCOMPARE(host.finished, 1);
        QVERIFY(!run.isRunning());
        const auto times = packetTimes(from);
        QCOMPARE(times.size(), std::size_t(64));
        QVERIFY(times.front() - started >= 120000);
        for (std::size_t k = 1; k < times.size(); ++k)
            QVERIFY2(times[k] - times[k - 1] >= 120000,
                qPrintable(QStringLiteral("packets %1 and %2: %3 us apart")
                               .arg(k - 1)
                               .arg(k)
                               .arg(times[k] - times[k - 1])));
        // The stall is in the run's length once, and nothing else is.
        QCOMPARE(clock->nowUs() - started, std::int64_t(65 * 120000 + 600000));
        QVERIFY(std::equal(image.begin(), image.begin() + 1024, box->flash.begin()));
    }

    void tickLoopStopsBeforeTheNextTick()
    {
        Host host;
        ProgrammingRun run(*link, host);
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
        ProgrammingRun run(*link, host);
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
        ProgrammingRun run(*link, host);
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
        ProgrammingRun run(*link, host);
        AutoSequence sequence(run);
        QStringList seen;
        std::size_t recordAtStop = 0;
        sequence.setStepObserver([&](AutoStep step) {
            static const char* const names[] = { "erase", "blank", "program", "verify", "lock" };
            seen << names[int(step)];
            if (step == AutoStep::Verify && fault == "stop at verify") {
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

    // The windows' ticks: each is due a full interval after the previous one returned, so a tick
    // that ran late (a busy machine) never brings the next packet closer; a tick that stops them
    // arms no other.
    void timerTicksAreDueAnIntervalAfterTheLastOneReturned()
    {
        TimerTicks ticks;
        QCOMPARE(ticks.timer().interval(), ProgrammingRun::kTickMs);
        QCOMPARE(ticks.timer().timerType(), Qt::PreciseTimer); // a run has hundreds of ticks
        int count = 0;
        int remainingAfterFirst = -1;
        ticks.setHandler([&] {
            ++count;
            QVERIFY(ticks.isTicking());
            QThread::msleep(50);
            if (count == 1)
                QTimer::singleShot(0, [&] { remainingAfterFirst = ticks.timer().remainingTime(); });
            else
                ticks.stop();
        });
        ticks.start();
        QVERIFY(ticks.isTicking());
        QTRY_COMPARE(count, 1);
        QTRY_VERIFY(remainingAfterFirst >= 0);
        QVERIFY2(remainingAfterFirst > 100, qPrintable(QString::number(remainingAfterFirst)));
        QTRY_COMPARE(count, 2);
        QVERIFY(!ticks.isTicking());
        QVERIFY(!ticks.timer().isActive());
        QTest::qWait(300);
        QCOMPARE(count, 2);
    }
};

QTEST_GUILESS_MAIN(TestProgrammingRun)
#include "test_programmingrun.moc"
