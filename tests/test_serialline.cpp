#include "link/programmer.h"
#include "link/qserialline.h"
#include "link/realclock.h"
#include "operations/errortext.h"
#include "operations/portstatusmessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

using namespace at89::i18n;
using namespace at89::link;
using at89::operations::portStatusMessage;

// The Qt serial line against a pseudo-terminal pair: the line opens the slave side, the test
// plays the programmer on the master side.
class TestSerialLine : public QObject {
    Q_OBJECT

    int master = -1;
    int slave = -1;
    QString slaveName;
    std::unique_ptr<QSerialLine> line;

    QByteArray readMaster(int atMost, int waitMs = 200)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < atMost && t.elapsed() < waitMs) {
            char buf[256];
            const ssize_t n
                = ::read(master, buf, std::min<int>(int(sizeof buf), atMost - int(got.size())));
            if (n > 0)
                got.append(buf, int(n));
            else
                QTest::qWait(1);
        }
        return got;
    }
    void writeMaster(const QByteArray& bytes)
    {
        QCOMPARE(::write(master, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }

private slots:
    void init()
    {
        char name[256] = {};
        QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        slaveName = QString::fromLocal8Bit(name);
        line = std::make_unique<QSerialLine>(slaveName);
        QVERIFY(line->open());
    }
    void cleanup()
    {
        line.reset();
        ::close(slave);
        if (master >= 0)
            ::close(master);
    }

    void lineSettingsApplied()
    {
        termios t {};
        QCOMPARE(tcgetattr(slave, &t), 0);
        QCOMPARE(cfgetospeed(&t), speed_t(B9600));
        QCOMPARE(cfgetispeed(&t), speed_t(B9600));
        QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
        QVERIFY(t.c_cflag & CSTOPB);
        QVERIFY(!(t.c_cflag & PARENB));
        QVERIFY(!(t.c_cflag & CRTSCTS));
        QVERIFY(!(t.c_iflag & (IXON | IXOFF)));
        // Raw bytes: no line editing, no translation of CR or LF.
        QVERIFY(!(t.c_lflag & ICANON));
        QVERIFY(!(t.c_oflag & OPOST));
    }

    void singleByteWritesGoOutAsTheyAre()
    {
        line->setDtr(true); // no DTR on a pty: ignored, the line goes on working
        line->setDtr(false);
        line->setQueueSizes(36, 36);
        for (int b : { 0x50, 0x00, 0x0D, 0x0A, 0xFF, 0x11, 0x13 }) {
            line->writeByte(std::uint8_t(b));
            QCOMPARE(readMaster(1), QByteArray(1, char(b)));
        }
        QCOMPARE(readMaster(1, 20), QByteArray());
        QVERIFY(!line->lost());
    }

    void purgeDropsWhatHasArrived()
    {
        writeMaster("stale");
        QTest::qWait(5);
        line->purgeReceive();
        writeMaster("fresh");
        std::uint8_t buf[32] = {};
        const int n = line->read(buf, 32);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), n), QByteArray("fresh"));
    }

    void readReturnsWithinTheLimit()
    {
        std::uint8_t buf[32] = {};
        QElapsedTimer t;
        t.start();
        QCOMPARE(line->read(buf, 32), 0);
        const qint64 idle = t.elapsed();
        QVERIFY2(idle >= 39 && idle < 400, qPrintable(QString::number(idle)));

        // All that was asked for is there: no waiting for the limit. The quickest of a few tries
        // counts, so a busy machine does not make it look slow.
        qint64 quickest = 1000;
        for (int i = 0; i < 3; ++i) {
            writeMaster(QByteArray(32, 'Q'));
            QTest::qWait(5);
            t.restart();
            QCOMPARE(line->read(buf, 32), 32);
            quickest = std::min(quickest, t.elapsed());
        }
        QVERIFY2(quickest < 39, qPrintable(QString::number(quickest)));
    }

    // A write that cannot leave gives up at its limit instead of hanging the command, and the
    // line goes on working once the far end catches up.
    void writeGivesUpAtItsLimit()
    {
        // Fill the terminal's queue towards the far end, which reads nothing meanwhile.
        const int filler = ::open(qPrintable(slaveName), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        QVERIFY(filler >= 0);
        // The terminal moves data on behind the scenes: fill until a whole round takes nothing.
        const QByteArray block(256, 'F');
        for (bool took = true; took;) {
            took = false;
            while (::write(filler, block.constData(), size_t(block.size())) > 0)
                took = true;
            QTest::qWait(20);
        }
        ::close(filler);

        QElapsedTimer t;
        t.start();
        line->writeByte(0x55);
        QVERIFY2(
            t.elapsed() >= 450 && t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        // A byte that does not go out loses the line, with the system's reason.
        QVERIFY(line->lost());
        QVERIFY(!line->failureReason().isEmpty());
        t.restart();
        line->writeByte(0x77); // nothing while lost, and no second wait
        QVERIFY2(t.elapsed() < 100, qPrintable(QString::number(t.elapsed())));

        // The far end catches up with what the system had taken; opened again, the line works
        // and the next byte goes out alone. (A byte the system took just as the limit passed
        // may be among what the far end reads first: it left the program in time. It must not
        // travel with the next frame.)
        for (QByteArray got; !(got = readMaster(4096, 20)).isEmpty();) { }
        QVERIFY(line->open());
        QVERIFY(!line->lost());
        line->writeByte(0x66);
        QCOMPARE(readMaster(4096, 100).toHex(), QByteArray("66"));
    }

    // A read-back trickles in while the command waits; nothing may be lost however much comes,
    // and none of it waits in Qt's own buffer, which takes a new block at every wake-up that
    // finds it holding something.
    void bytesArrivingDuringWaitsAreKept()
    {
        RealClock clock;
        QByteArray sent;
        for (int i = 0; i < 8192; ++i)
            sent.append(char(i * 31 + 7));
        for (int at = 0; at < sent.size(); at += 512) {
            writeMaster(sent.mid(at, 512));
            clock.sleep(2);
            QCOMPARE(line->port().bytesAvailable(), 0);
        }
        std::vector<std::uint8_t> got(8192);
        int n = line->read(got.data(), 4096);
        n += line->read(got.data() + n, 4096);
        QCOMPARE(n, 8192);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(got.data()), n), sent);
    }

    // Pauses pace the programmer: none may end early, not even when something ends the event
    // loops meanwhile, and timers keep running during them.
    void realClockPausesNeverEndEarly()
    {
        RealClock clock;
        for (const int ms : { 1, 2, 3, 5, 12 }) {
            QElapsedTimer t;
            t.start();
            clock.sleep(ms);
            QVERIFY2(t.nsecsElapsed() >= qint64(ms) * 1000000, qPrintable(QString::number(ms)));
        }
        bool ticked = false;
        QTimer::singleShot(1, [&] { ticked = true; });
        QTimer::singleShot(3, [] { QCoreApplication::exit(0); });
        QElapsedTimer t;
        t.start();
        clock.sleep(10);
        QVERIFY(t.nsecsElapsed() >= 10 * 1000000);
        QVERIFY(ticked);

        // After the quit no event loop runs any more; the pause still lasts, without spinning.
        const auto cpuUs = [] {
            rusage use {};
            getrusage(RUSAGE_SELF, &use);
            return qint64(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000000
                + use.ru_utime.tv_usec + use.ru_stime.tv_usec;
        };
        const qint64 cpuBefore = cpuUs();
        t.restart();
        clock.sleep(300);
        const qint64 wallUs = t.nsecsElapsed() / 1000;
        const qint64 cpu = cpuUs() - cpuBefore;
        QVERIFY(wallUs >= 300000);
        QVERIFY2(cpu < wallUs / 2, qPrintable(QStringLiteral("%1 of %2 us").arg(cpu).arg(wallUs)));
    }

    // The far end goes away (the master side closes, as a USB adapter pulled out hangs up its
    // tty): whichever call meets it loses the line; every call after it does nothing.
    void unpluggedDeviceLosesTheLine_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("DTR") << "dtr";
        QTest::newRow("purge") << "purge";
        QTest::newRow("write") << "write";
        QTest::newRow("read") << "read";
        QTest::newRow("during a pause") << "pause";
    }
    void unpluggedDeviceLosesTheLine()
    {
        QFETCH(QString, call);
        line->setDtr(true); // refused by a pseudo-terminal: no loss
        QVERIFY(!line->lost());
        ::close(master);
        master = -1;
        std::uint8_t buf[32] = {};
        if (call == "dtr") {
            line->setDtr(false);
        } else if (call == "purge") {
            line->purgeReceive();
        } else if (call == "write") {
            line->writeByte(0x45);
        } else if (call == "read") {
            QCOMPARE(line->read(buf, 32), 0);
        } else {
            // The event loop meets it while a command pauses; the next call reports it.
            RealClock().sleep(20);
            QVERIFY(line->port().error() != QSerialPort::NoError);
            QVERIFY(!line->lost());
            line->setQueueSizes(4, 4);
            line->purgeReceive();
        }
        QVERIFY(line->lost());
        QCOMPARE(line->failureReason(), QString::fromLocal8Bit(std::strerror(EIO)));
        line->writeByte(0x45);
        line->setDtr(true);
        QCOMPARE(line->read(buf, 32), 0);
        QVERIFY(line->lost());
    }

    // A command on a line that is lost midway stops at once with the port, the device and the
    // reason, and says so in the port status label.
    void commandStopsWhenTheLineIsLost()
    {
        struct StatusUi : ProgrammerEvents {
            QList<Message> statuses;
            int lastStep = -1;
            void progress(int, int position) override { lastStep = position; }
            void portStatus(PortStatus status) override { statuses << portStatusMessage(status); }
            void noAnswer() override { }
        } ui;
        RealClock clock;
        const QString device = slaveName;
        line.reset(); // the programmer opens the port itself
        Programmer link(
            clock, ui, [device](const QString&) { return std::make_unique<QSerialLine>(device); },
            [] { return 1; });
        (void)link.openPort(QStringLiteral("COM3"));
        QCOMPARE(ui.statuses, QList<Message>({ Message::PortConnected }));
        // The blank check sends its frame after its reset pulses (800 ms), whether or not a box
        // answers (the erase and the lock bits go out only to a box that answered).
        const int far = master;
        QTimer::singleShot(800 + 55, [&] {
            ::close(far);
            master = -1;
        });
        try {
            link.checkBlankChip();
            QFAIL("the blank check went on");
        } catch (const LineLost& lost) {
            QCOMPARE(lost.port(), QStringLiteral("COM3"));
            QCOMPARE(lost.device(), device);
            QVERIFY(!lost.reason().isEmpty());
            const QString text = at89::operations::errorText(lost);
            QVERIFY2(text.startsWith(QStringLiteral("The programmer's port COM3 (%1) stopped "
                                                    "working: %2.")
                                         .arg(device, lost.reason())),
                qPrintable(text));
        }
        // The blank check stopped inside its frame, at the first call after the loss (a frame
        // byte goes out every 10 ms; the far end left 55 ms into it).
        QVERIFY2(ui.lastStep >= 0 && ui.lastStep < 16, qPrintable(QString::number(ui.lastStep)));
        QCOMPARE(ui.statuses, QList<Message>({ Message::PortConnected, Message::PortLost }));
        QVERIFY(!link.isBusy());
    }

    void missingDeviceDoesNotOpen()
    {
        QSerialLine missing(QStringLiteral("/dev/no-such-tty-here"));
        QCOMPARE(missing.openError(), QSerialPort::NoError); // nothing tried yet
        QVERIFY(!missing.open());
        QVERIFY(!missing.lost()); // never opened: not lost
        QVERIFY(!missing.failureReason().isEmpty());
        QCOMPARE(missing.openError(), QSerialPort::DeviceNotFoundError);
        // Everything on it is harmless.
        missing.setDtr(true);
        missing.purgeReceive();
        missing.writeByte(0x45);
        std::uint8_t buf[4];
        QCOMPARE(missing.read(buf, 4), 0);

        struct StatusUi : ProgrammerEvents {
            Message status = Message::Run; // no status shown yet
            QList<PortOpenFailure> failures;
            void progress(int, int) override { }
            void portStatus(PortStatus shown) override { status = portStatusMessage(shown); }
            void openFailed(const PortOpenFailure& failure) override { failures << failure; }
            void noAnswer() override { }
        } ui;
        RealClock clock;
        Programmer link(
            clock, ui,
            [](const QString&) {
                return std::make_unique<QSerialLine>(QStringLiteral("/dev/no-such-tty-here"));
            },
            [] { return 1; });
        const auto opened = link.openPort(QStringLiteral("COM3"));
        QCOMPARE(ui.status, Message::PortCannotOpen);
        // The caller has the same as a value.
        QVERIFY(!opened);
        QVERIFY(opened.error().line.has_value());
        QCOMPARE(opened.error().line->device, QStringLiteral("/dev/no-such-tty-here"));
        // What the window needs to find out why: the port, its device and Qt's error.
        QCOMPARE(ui.failures.size(), 1);
        QCOMPARE(ui.failures[0].portName, QStringLiteral("COM3"));
        QCOMPARE(ui.failures[0].device, QStringLiteral("/dev/no-such-tty-here"));
        QCOMPARE(ui.failures[0].error, QSerialPort::DeviceNotFoundError);
        QCOMPARE(ui.failures[0].reason, missing.failureReason());
        (void)link.openPort(QStringLiteral("COM3"));
        link.closePort();
    }

    void secondOpenOfTheSamePortFails()
    {
        QSerialLine other(slaveName);
        QVERIFY(!other.open());
        // Qt's word for a port held by another is a permission error, kept for the diagnosis.
        QCOMPARE(other.openError(), QSerialPort::PermissionError);
        QVERIFY(!other.failureReason().isEmpty());
    }

    // A stable name (a link such as /dev/serial/by-id/...) opens the node it leads to, so that
    // the lock file carries the node's name, the one every other program looks for: whichever
    // name each side used, the second open is refused. (This test runs as root, for whom the
    // terminal's own exclusive mode does not hold: only the lock file keeps the second out.)
    void stableNameLocksTheNodesName()
    {
        QTemporaryDir dir;
        const QString byId = dir.filePath(QStringLiteral("usb-FTDI_FT232R_A50285BI-if00-port0"));
        QVERIFY(QFile::link(slaveName, byId));

        QSerialLine viaLink(byId);
        QVERIFY(!viaLink.open()); // the line of init() holds the node
        QCOMPARE(viaLink.openError(), QSerialPort::PermissionError);
        QCOMPARE(viaLink.device(), byId); // shown as the user stored it

        line.reset();
        QVERIFY(viaLink.open());
        QCOMPARE(viaLink.openError(), QSerialPort::NoError);
        QSerialPort byNode(slaveName);
        QVERIFY(!byNode.open(QIODevice::ReadWrite));
        QCOMPARE(byNode.error(), QSerialPort::PermissionError);
        viaLink.close();
        QVERIFY(byNode.open(QIODevice::ReadWrite));
    }
};

QTEST_GUILESS_MAIN(TestSerialLine)
#include "test_serialline.moc"
