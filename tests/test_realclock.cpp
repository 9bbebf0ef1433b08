#include "link/realclock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace at89::link;

namespace {
// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void postClick(QWidget* target)
{
    const QPointF at = target->rect().center();
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QCoreApplication::postEvent(target,
            new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
    }
}
} // namespace

// A wait in the windows keeps them painting and timers running, and drops the user's input so
// that nothing clicked during a command runs after it.
class TestRealClock : public QObject {
    Q_OBJECT

    std::unique_ptr<QPushButton> button;
    int clicks = 0;

private slots:
    void init()
    {
        clicks = 0;
        button = std::make_unique<QPushButton>(QStringLiteral("RUN"));
        connect(button.get(), &QPushButton::clicked, this, [this] { ++clicks; });
        button->show();
        QVERIFY(QTest::qWaitForWindowActive(button.get()));
        button->setFocus();
        // The button works outside a wait.
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCOMPARE(clicks, 1);
        clicks = 0;
    }
    void cleanup() { button.reset(); }

    void inputDuringAWaitIsDropped_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("mouse click") << 0;
        QTest::newRow("posted mouse click") << 1;
        QTest::newRow("space key") << 2;
    }
    void inputDuringAWaitIsDropped()
    {
        QFETCH(int, how);
        QPushButton* target = button.get();
        const auto click = [how, target] {
            switch (how) {
            case 0:
                QTest::mouseClick(target, Qt::LeftButton);
                break;
            case 1:
                postClick(target);
                break;
            default:
                QTest::keyClick(target, Qt::Key_Space);
                break;
            }
        };
        RealClock clock;
        PaintCounter counter;
        button->installEventFilter(&counter);
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(5);
        QTimer::singleShot(10, [&] {
            click();
            button->setText(QStringLiteral("busy")); // must be painted during the wait
        });
        // A wait inside the wait: the outer one must still drop what comes after it ends.
        QTimer::singleShot(20, [&] {
            clock.sleep(10);
            click();
        });
        clock.sleep(80);
        QCOMPARE(clicks, 0);
        QVERIFY(ticks >= 3);
        QVERIFY(counter.paints > 0);
        ticker.stop();
        QTest::qWait(20);
        QCOMPARE(clicks, 0);

        // Input counts again once the wait is over.
        click();
        QTRY_COMPARE(clicks, 1);
    }

    // A wait on a thread of its own (one port of several, say) takes its full time, runs that
    // thread's own event loop (a serial port's notifiers), and leaves the windows' input alone:
    // the input filter belongs to the application's thread. A thread Qt did not start gets its
    // event dispatcher from the wait's event loop, with no warning.
    void waitOnAnotherThread_data()
    {
        QTest::addColumn<bool>("qthread");
        QTest::newRow("QThread") << true;
        QTest::newRow("std::thread") << false;
    }
    void waitOnAnotherThread()
    {
        QFETCH(bool, qthread);
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtDebugMsg && type != QtInfoMsg)
                    warnings << text;
            });
        std::atomic<bool> waiting = false;
        std::atomic<int> ticks = 0;
        std::atomic<qint64> waitedNs = 0;
        auto work = [&] {
            QTimer ticker; // this thread's own timer
            QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
            if (qthread) // elsewhere a timer needs the dispatcher the wait makes
                ticker.start(5);
            RealClock clock;
            QElapsedTimer t;
            t.start();
            waiting = true;
            clock.sleep(150);
            waitedNs = t.nsecsElapsed();
        };
        std::unique_ptr<QThread> worker;
        std::thread plain;
        if (qthread) {
            worker.reset(QThread::create(work));
            worker->start();
        } else
            plain = std::thread(work);
        QTRY_VERIFY(waiting);
        QTest::mouseClick(button.get(), Qt::LeftButton);
        QCOMPARE(clicks, 1);
        if (qthread)
            QVERIFY(worker->wait(5000));
        else
            plain.join();
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QVERIFY(waitedNs >= 150 * 1000000LL);
        if (qthread)
            QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    }

    // The application quits during a wait while a click is still queued: the click is dropped,
    // not delivered once the wait returns. (Last: after a quit no event loop runs in this test.)
    void inputQueuedWhenTheApplicationQuitsIsDropped()
    {
        RealClock clock;
        QTimer::singleShot(5, [this] {
            postClick(button.get());
            QCoreApplication::exit(0);
        });
        QElapsedTimer t;
        t.start();
        clock.sleep(40);
        QVERIFY(t.nsecsElapsed() >= 40 * 1000000);
        QCoreApplication::processEvents();
        QCOMPARE(clicks, 0);
    }
};

QTEST_MAIN(TestRealClock)
#include "test_realclock.moc"
