#include "filehelpers.h"
#include "operations/resulttext.h"
#include "session/chipcounts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using at89::operations::ResultText;
using at89::session::ChipCounts;
using at89::session::PortOutcome;
using at89::session::SocketCounts;

namespace {

// 'p' passed, 'f' failed, 's' stopped, each taking ms.
PortOutcome outcome(char kind, qint64 ms)
{
    PortOutcome made;
    made.durationMs = ms;
    if (kind == 'f') {
        made.status = at89::session::kRunFailed;
        made.result = ResultText::plain(QStringLiteral("Verify failed"));
    } else if (kind == 's') {
        made.status = 130;
        made.result = ResultText::interrupted();
    }
    return made;
}

// Rounds written as "A:p B:f | B:p": a round per '|', a socket run again within its round as a
// round whose sockets are fewer, marked with a leading '+'.
ChipCounts played(const QString& rounds)
{
    ChipCounts counts;
    for (const QString& round : rounds.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QString chips = round.trimmed();
        if (!chips.startsWith(QLatin1Char('+')))
            counts.beginRound();
        else
            chips.remove(0, 1);
        for (const QString& chip : chips.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            counts.record(chip.section(QLatin1Char(':'), 0, 0),
                outcome(chip.section(QLatin1Char(':'), 1).at(0).toLatin1(), 10000));
        counts.addRoundTime(10000);
    }
    return counts;
}

} // namespace

// Chips are counted, not attempts: a stopped chip is neither passed nor failed, and a socket run
// again within its round replaces its chip's outcome. The counts outlive the window in a file
// of their own, and a damaged file is refused rather than taken for counts.
class ChipCountsTest : public QObject {
    Q_OBJECT

private slots:
    void chipsNotAttempts_data()
    {
        QTest::addColumn<QString>("rounds");
        QTest::addColumn<int>("passed");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("stopped");
        QTest::addColumn<SocketCounts>("socketB");
        QTest::addColumn<double>("yield"); // -1: none
        QTest::addColumn<double>("perHour"); // -1: none
        QTest::newRow("nothing yet") << "" << 0 << 0 << 0 << SocketCounts {} << -1.0 << -1.0;
        QTest::newRow("one round")
            << "A:p B:f" << 1 << 1 << 0 << SocketCounts { 0, 1 } << 50.0 << 720.0;
        QTest::newRow("all stopped: nothing tested")
            << "A:s B:s" << 0 << 0 << 2 << SocketCounts {} << -1.0 << -1.0;
        QTest::newRow("run again passes: one chip, passed")
            << "A:p B:f | +B:p" << 2 << 0 << 0 << SocketCounts { 1, 0 } << 100.0 << 360.0;
        QTest::newRow("run again fails again: still one failed chip")
            << "A:p B:f | +B:f" << 1 << 1 << 0 << SocketCounts { 0, 1 } << 50.0 << 360.0;
        QTest::newRow("stopped, then run again")
            << "A:s B:s | +B:p" << 1 << 0 << 1 << SocketCounts { 1, 0 } << 100.0 << 180.0;
        QTest::newRow("a new round holds new chips")
            << "A:p B:f | B:f" << 1 << 2 << 0 << SocketCounts { 0, 2 } << 100.0 / 3 << 540.0;
    }
    void chipsNotAttempts()
    {
        QFETCH(QString, rounds);
        const ChipCounts counts = played(rounds);
        QTEST(counts.passed(), "passed");
        QTEST(counts.failed(), "failed");
        QTEST(counts.stopped(), "stopped");
        QTEST(counts.sockets().value("B"), "socketB");
        QFETCH(double, yield);
        QFETCH(double, perHour);
        QCOMPARE(counts.yieldPercent().value_or(-1.0), yield);
        QCOMPARE(counts.chipsPerHour().value_or(-1.0), perHour);
        // Every tested chip took 10 s.
        if (counts.passed() + counts.failed() > 0) {
            QCOMPARE(counts.averageCycleMs(), std::optional<qint64>(10000));
            QCOMPARE(counts.lastCycleMs(), std::optional<qint64>(10000));
        }
    }

    void cycleTimes()
    {
        ChipCounts counts;
        counts.beginRound();
        counts.record("A", outcome('p', 20000));
        counts.record("B", outcome('f', 4000));
        counts.record("C", outcome('s', 1000)); // not tested: no cycle
        QCOMPARE(counts.lastCycleMs(), std::optional<qint64>(4000));
        QCOMPARE(counts.averageCycleMs(), std::optional<qint64>(12000));
        counts.record("B", outcome('p', 22000)); // B run again: its 4 s chip is gone
        QCOMPARE(counts.averageCycleMs(), std::optional<qint64>(21000));
    }

    // Written and read back the same, a run again after a restart included; a file that is no
    // counts is refused and left as it was.
    void keptBesideTheJob()
    {
        QTemporaryDir dir;
        const QString file = ChipCounts::fileOf(dir.filePath("tray.at89job"));
        QCOMPARE(file, dir.filePath("tray.at89job.counts"));
        QVERIFY(ChipCounts::read(file).ok()); // none kept yet: zero
        QCOMPARE(*ChipCounts::read(file), ChipCounts {});
        ChipCounts counts = played("A:p B:f C:s");
        QVERIFY(counts.write(file).ok());
        auto read = ChipCounts::read(file);
        QVERIFY(read.ok());
        QCOMPARE(*read, counts);
        read->record("B", outcome('p', 10000));
        counts.record("B", outcome('p', 10000));
        QCOMPARE(*read, counts);
        QCOMPARE(read->failed(), 0);

        for (const QByteArray& damaged :
            { QByteArray("{ not json"), QByteArray(R"({"format": "at89c2051-job", "version": 1})"),
                QByteArray(R"({"format": "at89c2051-counts", "version": 2})") }) {
            writeFile(file, damaged);
            const auto refused = ChipCounts::read(file);
            QVERIFY(!refused.ok());
            QVERIFY2(refused.error().contains(file), qPrintable(refused.error()));
            QCOMPARE(readFile(file), damaged);
        }
        // A folder that cannot be written: refused, said why.
        const auto unwritable = counts.write(dir.filePath("no-such-folder/tray.at89job.counts"));
        QVERIFY(!unwritable.ok());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ChipCountsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_chipcounts.moc"
