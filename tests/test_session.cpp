/*
 * Tests a production session that runs one simulated programmer box per port, each on its own
 * thread, and reports every step, progress, warning, outcome and log line to a SessionObserver.
 * The observers here are called from those port threads, so RecordingObserver keeps its records
 * behind a mutex, and StopAtProgram runs a hook inside the program step. Each test builds a
 * request, calls prepare() and then run(). The tests check the call order and threads per port,
 * that a stop or signal ends only the session that owns it, and that the first stop signal's
 * status stands.
 */
#include "filehelpers.h"
#include "image/chips.h"
#include "lines/sessionlines.h"
#include "production/productionlog.h"
#include "session/productionsession.h"
#include "session/stopsignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <functional>
#include <set>
#include <vector>

using namespace at89::common;
using namespace at89::i18n;
using namespace at89::operations;
using namespace at89::production;
using namespace at89::session;

namespace {

// Records every call of the session with the thread it came on.
class RecordingObserver : public SessionObserver {
public:
    // One recorded call: which port it was for, a short text of what was said, and the thread it
    // arrived on, so the thread checks can tell the port threads from the caller's.
    struct Call {
        int port;
        QString what; // "started", a step's log name, "outcome", "log"
        Qt::HANDLE thread;
    };

    void portStarted(int port) override { record(port, QStringLiteral("started")); }
    void stepBegan(int port, Step step) override
    {
        // The step is recorded by its log name, the same word the log line uses, so the expected
        // lists can mix both.
        record(port, QString::fromLatin1(stepLogName(step)));
    }
    void progress(int port, int maximum, int position) override
    {
        (void)maximum;
        (void)position;
        // Progress can come many times per step, so it goes into a set of threads and not into the
        // call list; the expected step lists in the tests hold no progress entries.
        QMutexLocker lock(&m_mutex);
        m_progressThreads.insert({ port, QThread::currentThreadId() });
    }
    void warning(int port, const QString& text) override
    {
        record(port, QStringLiteral("warning ") + text);
    }
    void outcome(int port, const PortOutcome& outcome) override
    {
        // The result is taken in English so the expected texts hold whatever language the session
        // uses, e.g. "outcome Erase Success".
        record(port, QStringLiteral("outcome ") + outcome.result.in(kLanguageEnglish));
    }
    void logLineWritten(int port, const LogRecord& record) override
    {
        // The parameter named record hides the member function of that name, hence this->.
        this->record(port, QStringLiteral("log ") + record.steps.join(QLatin1Char(' ')));
    }

    // What one port was told, in order.
    QStringList of(int port) const
    {
        QStringList calls;
        for (const Call& call : m_calls)
            if (call.port == port)
                calls << call.what;
        return calls;
    }
    // The threads one port's calls came on, progress included.
    std::set<Qt::HANDLE> threadsOf(int port) const
    {
        std::set<Qt::HANDLE> threads;
        for (const Call& call : m_calls)
            if (call.port == port)
                threads.insert(call.thread);
        // Progress threads are added here, so a port whose progress came on a different thread
        // would show two threads.
        for (const auto& [p, thread] : m_progressThreads)
            if (p == port)
                threads.insert(thread);
        return threads;
    }

private:
    // Both ports call at the same time from their own threads; the lock keeps m_calls consistent.
    void record(int port, const QString& what)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.push_back({ port, what, QThread::currentThreadId() });
    }

    QMutex m_mutex;
    std::vector<Call> m_calls;
    // Pairs of port and thread, so repeated progress calls from one thread leave a single entry.
    std::set<std::pair<int, Qt::HANDLE>> m_progressThreads;
};

// Calls onProgram when the session's port begins programming, on the port's thread.
class StopAtProgram : public SessionObserver {
public:
    std::function<void()> onProgram;
    QStringList steps;

    void stepBegan(int, Step step) override
    {
        steps << QString::fromLatin1(stepLogName(step));
        // This runs on the port's thread before the program step goes on, so a stop, a raised
        // signal or a blocked mutex here takes effect at that point.
        if (step == Step::Program && onProgram)
            onProgram();
    }
    void progress(int, int, int) override { }
    void warning(int, const QString&) override { }
    void outcome(int, const PortOutcome&) override { }
};

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Two simulated boxes in virtual time, their chips kept in the test's folder.
    std::vector<SessionPort> twoBoxes() const
    {
        // Box 1 is device "sim" and box 2 "sim:2", each with its own chip file in the test's
        // folder.
        std::vector<SessionPort> ports(2);
        for (int i = 0; i < 2; ++i) {
            SessionPort& port = ports[std::size_t(i)];
            port.box = i + 1;
            port.label = port.device = i == 0 ? QStringLiteral("sim") : QStringLiteral("sim:2");
            port.chipFile = m_dir->filePath(QStringLiteral("chip-%1.bin").arg(i + 1));
        }
        return ports;
    }

private slots:
    // Runs before every test function, so each one starts with a new, empty folder for chips and
    // the log.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Each port runs on a thread of its own (never the caller's) and tells its steps in order,
    // then one outcome; the log line follows what the port did.
    void portsTellTheirStepsAndOneOutcome_data()
    {
        QTest::addColumn<Operation>("operation");
        // 0 means no faulty box; otherwise the box number whose read-back is cut short.
        QTest::addColumn<int>("faultyBox"); // its read-back stops after 100 bytes
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");

        const QStringList autoSteps { "started", "identify", "erase", "blank-check", "program",
            "verify", "lock" };
        const QString autoLog = "log identify erase blank-check program verify lock";
        QTest::newRow("erase") << Operation::Erase << 0
                               << QStringList { "started", "identify", "erase",
                                      "log identify erase", "outcome Erase Success" }
                               << QStringList { "started", "identify", "erase",
                                      "log identify erase", "outcome Erase Success" };
        QTest::newRow("auto") << Operation::Auto << 0
                              << autoSteps
                + QStringList { autoLog, "outcome Auto Programming Success" }
                              << autoSteps
                + QStringList { autoLog, "outcome Auto Programming Success" };
        // With box 2 reading back only 100 of 2048 bytes, its verify fails, lock never runs, and
        // its log line ends at verify; box 1 is unaffected.
        QTest::newRow("auto, the second box reads back short")
            << Operation::Auto << 2
            << autoSteps + QStringList { autoLog, "outcome Auto Programming Success" }
            << QStringList { "started", "identify", "erase", "blank-check", "program", "verify",
                   "log identify erase blank-check program verify",
                   "outcome Verify Failed: 100 of 2048 bytes came back" };
    }
    void portsTellTheirStepsAndOneOutcome()
    {
        QFETCH(Operation, operation);
        QFETCH(int, faultyBox);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);

        SessionRequest request;
        request.operation = operation;
        request.chip = 1; // AT89C2051
        for (std::size_t a = 0; a < request.image.size(); ++a)
            request.image[a] = std::uint8_t(a * 7 + 3);
        request.switches.virtualTime = true;
        // -1 when no box is faulty, so the read-back is not limited.
        request.switches.readBackLimit = faultyBox ? 100 : -1;
        request.switches.faultyBox = faultyBox;
        request.catchInterrupts = true;
        const auto log = ProductionLog::open(NativePath::fromText(m_dir->filePath("log.csv")));
        QVERIFY2(log, qPrintable(failureText(log)));
        request.log = log->get();

        ProductionSession session(request, twoBoxes(), at89::lines::sessionLines());
        session.prepare();
        RecordingObserver observer;
        int waits = 0;
        // The second argument is called on the caller's thread while it waits for the ports;
        // counting the calls proves the caller was not blocked silently.
        const std::vector<PortOutcome> outcomes = session.run(observer, [&] { ++waits; });

        QCOMPARE(observer.of(0), first);
        QCOMPARE(observer.of(1), second);
        QCOMPARE(int(outcomes.size()), 2);
        QCOMPARE(outcomes[0].status, int(kRunSucceeded));
        QCOMPARE(outcomes[1].status, faultyBox ? int(kRunFailed) : int(kRunSucceeded));
        QVERIFY(waits >= 1); // the caller's thread waited, and was called back
        QCOMPARE(session.stoppedStatus(), 0);

        const std::set<Qt::HANDLE> firstThreads = observer.threadsOf(0);
        const std::set<Qt::HANDLE> secondThreads = observer.threadsOf(1);
        // Each port's calls, progress included, came on exactly one thread, the two threads
        // differ, and neither is the test's own thread.
        QCOMPARE(int(firstThreads.size()), 1);
        QCOMPARE(int(secondThreads.size()), 1);
        QVERIFY(*firstThreads.begin() != *secondThreads.begin());
        QVERIFY(!firstThreads.count(QThread::currentThreadId()));
        QVERIFY(!secondThreads.count(QThread::currentThreadId()));
    }

    // Two sessions in one process, each with its own stop: the one stopped, by its owner or by
    // a signal while it owns the signals, ends in its program step; the other runs to its end.
    void aStopEndsOnlyItsOwnSession_data()
    {
        QTest::addColumn<int>("signal"); // 0: the owner's stop()
        QTest::addColumn<bool>("catchSignals"); // the stopped session owns the signals

        QTest::newRow("stop(), as a window's Stop") << 0 << false;
        QTest::newRow("stop() of the session owning the signals") << 0 << true;
        QTest::newRow("SIGINT") << SIGINT << true;
        QTest::newRow("SIGTERM") << SIGTERM << true;
    }
    void aStopEndsOnlyItsOwnSession()
    {
        QFETCH(int, signal);
        QFETCH(bool, catchSignals);

        // Only the stopped session may own the signals; the other never does, so a raised signal
        // can reach only the stopped one.
        auto request = [](bool ownsSignals) {
            SessionRequest request;
            request.operation = Operation::Auto;
            request.chip = 1; // AT89C2051
            request.switches.virtualTime = true;
            request.catchInterrupts = true;
            request.catchSignals = ownsSignals;
            return request;
        };
        auto onePort = [this](const QString& chipFile) {
            std::vector<SessionPort> ports(1);
            ports[0].box = 1;
            ports[0].label = ports[0].device = QStringLiteral("sim");
            ports[0].chipFile = m_dir->filePath(chipFile);
            return ports;
        };
        ProductionSession stopped(
            request(catchSignals), onePort("stopped.bin"), at89::lines::sessionLines());
        ProductionSession other(request(false), onePort("other.bin"), at89::lines::sessionLines());
        stopped.prepare();
        other.prepare();

        StopAtProgram stoppedSteps;
        stoppedSteps.onProgram = [&] {
            if (signal)
                std::raise(signal);
            else
                stopped.stop();
        };
        StopAtProgram otherSteps;
        std::vector<PortOutcome> otherOutcomes;
        // The other session starts programming only once the first was stopped.
        QMutex mutex;
        // Locked by the test thread before the other session starts; its program step waits on
        // this mutex until the stopped session's run has returned.
        mutex.lock();
        otherSteps.onProgram = [&] { QMutexLocker wait(&mutex); };
        // The other session runs on a separate thread so both sessions are live at once.
        std::unique_ptr<QThread> otherThread(
            QThread::create([&] { otherOutcomes = other.run(otherSteps); }));
        otherThread->start();
        const std::vector<PortOutcome> stoppedOutcomes = stopped.run(stoppedSteps);
        mutex.unlock();
        // A 60-second limit turns a hang into a failure instead of a stuck test run.
        QVERIFY(otherThread->wait(QDeadlineTimer(60000)));

        // The stopped status is 128 plus the signal; stop() counts as SIGINT, so it gives 130, and
        // SIGTERM gives 143.
        const int status = 128 + (signal ? signal : SIGINT);
        QCOMPARE(stopped.stoppedStatus(), status);
        QCOMPARE(stoppedOutcomes[0].status, status);
        // The stopped session's steps end at program, where the hook stopped it; the other still
        // runs verify and lock.
        QCOMPARE(
            stoppedSteps.steps, (QStringList { "identify", "erase", "blank-check", "program" }));
        QCOMPARE(other.stoppedStatus(), 0);
        QCOMPARE(otherOutcomes[0].status, int(kRunSucceeded));
        QCOMPARE(otherOutcomes[0].result.in(kLanguageEnglish), QString("Auto Programming Success"));
        QCOMPARE(otherSteps.steps,
            (QStringList { "identify", "erase", "blank-check", "program", "verify", "lock" }));
    }

    // Of two stop signals, the first one's status stands: a SIGINT after a SIGTERM leaves the
    // run stopped by SIGTERM, 143. A new scope starts without a stop.
    void firstStopSignalStands_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("SIGTERM, then Ctrl-C") << int(SIGTERM) << int(SIGINT);
        QTest::newRow("Ctrl-C, then SIGTERM") << int(SIGINT) << int(SIGTERM);
        QTest::newRow("SIGHUP, then SIGHUP") << int(SIGHUP) << int(SIGHUP);
    }
    void firstStopSignalStands()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        {
            StopToken token;
            // While the scope lives, stop signals are recorded in the token; the second raise does
            // not replace the first, so two SIGHUPs still give 129.
            const InterruptScope scope(token);
            QCOMPARE(token.signal(), 0);
            QCOMPARE(std::raise(first), 0);
            QCOMPARE(std::raise(second), 0);
            QCOMPARE(token.signal(), first);
            QCOMPARE(token.stoppedStatus(), 128 + first);
        }
        // Made after the first scope has ended: a fresh token starts at 0, so nothing from the
        // earlier signals carries over.
        StopToken nextToken;
        const InterruptScope next(nextToken);
        QCOMPARE(nextToken.signal(), 0);
    }
};

int main(int argc, char** argv)
{
    // The application object exists before any test runs, as the sessions' threads and Qt's timing
    // need it.
    QCoreApplication app(argc, argv);
    SessionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_session.moc"
