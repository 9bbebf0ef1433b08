#include "common/apperror.h"
#include "link/virtualclock.h"
#include "operations/programmingrun.h"
#include "simulator/simline.h"
#include "simulator/simprogrammer.h"

#include <QTest>

// The run and the automatic sequence without any window: what a terminal front end drives with
// its own timer.
class TestProgrammingRun : public QObject {
    Q_OBJECT

    struct Ui : ProgrammerUi {
        int warnings = 0;
        void setProgress(int, int) override { }
        void showPortStatus(int) override { }
        void showNoResponseWarning() override { ++warnings; }
        void refreshCaptions() override { }
    };
    struct Host : ProgrammingRun::Host {
        bool ticking = false;
        int finished = 0;
        std::function<void()> onFinish;
        void startTicks() override { ticking = true; }
        void stopTicks() override { ticking = false; }
        void programmingFinished() override
        {
            ++finished;
            if (onFinish)
                onFinish();
        }
    };

    std::shared_ptr<VirtualClock> clock;
    std::shared_ptr<SimulatedProgrammer> box;
    Ui ui;
    ImageBuffer image {};
    int chipIndex = 0;
    std::unique_ptr<Programmer> link;

private slots:
    void init()
    {
        clock = std::make_shared<VirtualClock>();
        box = std::make_shared<SimulatedProgrammer>(clock);
        ui = Ui {};
        chipIndex = 0;
        for (std::size_t a = 0; a < image.size(); ++a)
            image[a] = static_cast<std::uint8_t>(a ^ (a >> 8));
        link = std::make_unique<Programmer>(
            *clock, ui, image, SimulatedLines(box, clock), [this] { return chipIndex; });
        link->OpenPort(QStringLiteral("COM1"));
    }

    void runTakesOneTickPerPacketAndOneToFinish()
    {
        Host host;
        ProgrammingRun run(*link, host);
        QVERIFY(run.Start(&kChips[0]));
        QVERIFY(host.ticking);
        for (int k = 0; k < 64; ++k) {
            run.Tick();
            QCOMPARE(link->PacketCounter, k + 1);
        }
        QCOMPARE(host.finished, 0);
        run.Tick();
        QCOMPARE(host.finished, 1);
        QVERIFY(!host.ticking && !run.Running());
        run.Tick();
        QCOMPARE(host.finished, 1);
        QVERIFY(std::equal(image.begin(), image.begin() + 1024, box->flash.begin()));
    }

    void stoppedRunSendsNothingMore()
    {
        Host host;
        ProgrammingRun run(*link, host);
        QVERIFY(run.Start(&kChips[0]));
        run.Tick();
        run.Stop();
        const auto before = box->record().size();
        run.Tick();
        QCOMPARE(box->record().size(), before);
        QCOMPARE(link->PacketCounter, 0);
        QCOMPARE(host.finished, 0);
    }

    void absentProgrammerNeverStartsTicking()
    {
        box->faults.silent = true;
        Host host;
        ProgrammingRun run(*link, host);
        QVERIFY(!run.Start(&kChips[0]));
        QCOMPARE(ui.warnings, 1);
        QVERIFY(!host.ticking && !run.Running());
    }

    void noChipIsRefusedBeforeAnythingIsSent()
    {
        Host host;
        ProgrammingRun run(*link, host);
        AutoSequence sequence(run);
        const auto before = box->record().size();
        QVERIFY_THROWS_EXCEPTION(AppError, run.Start(nullptr));
        QVERIFY_THROWS_EXCEPTION(AppError, sequence.Begin({ true, true, true }, nullptr));
        QCOMPARE(box->record().size(), before);
        // Erase and blank check alone need no chip size.
        QCOMPARE(sequence.Begin({ true, true, false }, nullptr), AutoBegin::NoProgramming);
    }

    void sequenceEndsWithVerifyAndLockBits()
    {
        Host host;
        ProgrammingRun run(*link, host);
        AutoSequence sequence(run);
        int result = -1;
        host.onFinish = [&] { result = sequence.Finish(true, true); };
        QCOMPARE(sequence.Begin({ true, true, true }, &kChips[0]), AutoBegin::Programming);
        for (int k = 0; k <= 64; ++k)
            run.Tick();
        QCOMPARE(result, 20);
        QVERIFY(box->lockBit1 && box->lockBit2);
    }
};

QTEST_GUILESS_MAIN(TestProgrammingRun)
#include "test_programmingrun.moc"
