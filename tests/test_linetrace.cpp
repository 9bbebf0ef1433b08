#include "link/linetrace.h"
#include "link/programmer.h"
#include "link/virtualclock.h"
#include "link/wireformat.h"
#include "simulator/simline.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

using namespace at89::link;
using namespace at89::simulator;

namespace {

class QuietUi : public ProgrammerEvents {
public:
    void progress(int, int) override { }
    void portStatus(PortStatus) override { }
    void noAnswer() override { }
};

// One line of a trace, taken apart again.
struct TraceLine {
    std::int64_t us = -1;
    QString port;
    QString step;
    QString direction;
    QString event;
    QStringList rest; // what follows the event's name
    QByteArray bytes; // the hex bytes of a write or read
    QByteArray shown; // their printable form, between the bars
};

// Takes a trace apart; a line that does not have the trace's form fails the test.
std::vector<TraceLine> parseTrace(const QByteArray& text)
{
    std::vector<TraceLine> lines;
    for (const QByteArray& raw : text.split('\n')) {
        if (raw.isEmpty())
            continue;
        const QString line = QString::fromUtf8(raw);
        const QStringList fields = line.split(QLatin1Char(' '));
        TraceLine parsed;
        const QStringList time = fields.value(0).split(QLatin1Char('.'));
        bool ok = time.size() == 2 && time[1].size() == 3;
        parsed.us = time.value(0).toLongLong(&ok) * 1000 + time.value(1).toInt();
        if (!ok || fields.size() < 5)
            qFatal("not a trace line: %s", raw.constData());
        parsed.port = fields[1];
        parsed.step = fields[2];
        parsed.direction = fields[3];
        parsed.event = fields[4];
        parsed.rest = fields.mid(5);
        for (const QString& field : parsed.rest) {
            if (field.startsWith(QLatin1Char('|'))) {
                // The printable form may hold blanks: it runs to the line's last bar.
                const qsizetype from = raw.indexOf('|');
                parsed.shown = raw.mid(from + 1, raw.lastIndexOf('|') - from - 1);
                break;
            }
            if (field.size() == 2)
                parsed.bytes += QByteArray::fromHex(field.toLatin1());
        }
        lines.push_back(parsed);
    }
    return lines;
}

} // namespace

// The trace of a line: a decorator over the line that writes every event and changes nothing
// the line does.
class TestLineTrace : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // An identification, a programming packet and a read-back on the simulated box, traced in
    // virtual time: every line parses back, and line by line matches what the box saw, at the
    // microsecond the box saw it.
    void traceMatchesWhatTheBoxSaw()
    {
        const QString file = m_dir.filePath("trace.txt");
        {
            auto clock = std::make_shared<VirtualClock>();
            auto box = std::make_shared<SimulatedProgrammer>(clock);
            for (std::size_t a = 0; a < box->flash.size(); ++a)
                box->flash[a] = std::uint8_t(a * 7 + 3);
            auto opened = LineTrace::open(file);
            QVERIFY(opened);
            auto trace = std::make_shared<PortTrace>(*opened, QStringLiteral("sim:2"));
            trace->setClock(*clock, true);
            QuietUi ui;
            int chip = 1;
            Programmer link(*clock, ui, tracedLines(simulatedLines(box, clock), trace),
                [&chip] { return chip; });
            trace->setStep(QStringLiteral("identify"));
            QVERIFY(link.openPort(QStringLiteral("COM1")));
            link.identify();
            QVERIFY(link.isPresent());
            trace->setStep(QStringLiteral("erase"));
            QCOMPARE(link.eraseChip(), CommandResult::Done);
            trace->setStep(QStringLiteral("program"));
            std::vector<std::uint8_t> packet(16);
            for (int i = 0; i < 16; ++i)
                packet[std::size_t(i)] = std::uint8_t(0x41 + i);
            link.sendPacket(packet, 1, 64);
            trace->setStep(QStringLiteral("read"));
            std::vector<std::uint8_t> readBack(4096);
            link.readChip(readBack.data());
            QCOMPARE(int(link.transferCount()), 2048);
            link.closePort();

            QFile in(file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            const std::vector<TraceLine> lines = parseTrace(in.readAll());

            std::vector<SimulatedProgrammer::Event> seen;
            for (const auto& event : box->record())
                if (event.kind != SimulatedProgrammer::Event::Note)
                    seen.push_back(event);
            QCOMPARE(lines.size(), seen.size());
            QByteArray identification;
            QByteArray readBytes;
            QByteArray programBytes;
            QStringList steps;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const TraceLine& line = lines[i];
                const SimulatedProgrammer::Event& event = seen[i];
                const QByteArray where = QByteArray::number(qulonglong(i));
                QVERIFY2(line.us == event.us, where.constData());
                QCOMPARE(line.port, QStringLiteral("sim:2"));
                if (steps.isEmpty() || steps.last() != line.step)
                    steps << line.step;
                using Kind = SimulatedProgrammer::Event;
                switch (event.kind) {
                case Kind::Open:
                    QCOMPARE(line.event + line.direction, QStringLiteral("open="));
                    QCOMPARE(line.rest, QStringList({ "sim", "ok" }));
                    break;
                case Kind::Close:
                    QCOMPARE(line.event + line.direction, QStringLiteral("close="));
                    break;
                case Kind::Queue:
                    QCOMPARE(line.event + line.direction, QStringLiteral("queue="));
                    QCOMPARE(line.rest,
                        QStringList(
                            { QString::number(event.value), QString::number(event.value2) }));
                    break;
                case Kind::Dtr:
                    QCOMPARE(line.event + line.direction, QStringLiteral("dtr="));
                    QCOMPARE(line.rest, QStringList { QString::number(event.value) });
                    break;
                case Kind::Purge:
                    QCOMPARE(line.event + line.direction, QStringLiteral("purge="));
                    break;
                case Kind::Write:
                    QCOMPARE(line.event + line.direction, QStringLiteral("write>"));
                    QCOMPARE(line.bytes, QByteArray(1, char(event.value)));
                    QCOMPARE(line.shown.size(), 1);
                    if (line.step == QLatin1String("program"))
                        programBytes += line.bytes;
                    break;
                case Kind::Read:
                    QCOMPARE(line.event + line.direction, QStringLiteral("read<"));
                    QCOMPARE(line.rest.value(0),
                        QStringLiteral("%1/%2").arg(event.value2).arg(event.value));
                    QCOMPARE(line.bytes.size(), event.value2);
                    QCOMPARE(line.shown.size(), event.value2);
                    if (line.step == QLatin1String("identify"))
                        identification += line.bytes;
                    else if (line.step == QLatin1String("read"))
                        readBytes += line.bytes;
                    break;
                case Kind::Note:
                    break;
                }
            }
            QCOMPARE(steps, QStringList({ "identify", "erase", "program", "read" }));
            // The box's answer as the box sent it, its printable form readable.
            QCOMPARE(identification.size(), 32);
            QCOMPARE(identification,
                (QByteArray(at89::link::wire::kTag)
                    + QByteArray::fromStdString(box->identificationTail))
                    .left(32));
            // The packet: 'P' and its 16 bytes, which the box took as the chip's first bytes.
            QVERIFY(programBytes.contains(QByteArray("P") + QByteArray("ABCDEFGHIJKLMNOP")));
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(box->flash.data()), 16),
                QByteArray("ABCDEFGHIJKLMNOP"));
            // The block read back is the chip (after the read's own identification).
            QVERIFY(readBytes.size() >= 2048);
            QCOMPARE(readBytes.right(2048),
                QByteArray(reinterpret_cast<const char*>(box->flash.data()), 2048));
        }
    }

    // A line lost in the middle of a read: the bytes that came before the loss, then the loss
    // with the system's words.
    void lostLineIsTraced()
    {
        auto clock = std::make_shared<VirtualClock>();
        auto box = std::make_shared<SimulatedProgrammer>(clock);
        QByteArray text;
        {
            const QString file = m_dir.filePath("lost.txt");
            auto opened = LineTrace::open(file);
            QVERIFY(opened);
            auto trace = std::make_shared<PortTrace>(*opened, QStringLiteral("COM3"));
            trace->setClock(*clock, true);
            QuietUi ui;
            Programmer link(
                *clock, ui, tracedLines(simulatedLines(box, clock), trace), [] { return 1; });
            QVERIFY(link.openPort(QStringLiteral("COM3")));
            link.identify();
            box->faults.dropLineAfter = box->lineBytes() + 17 + 100;
            std::vector<std::uint8_t> readBack(4096);
            QVERIFY_THROWS_EXCEPTION(LineLost, link.readChip(readBack.data()));
            QFile in(file);
            QVERIFY(in.open(QIODevice::ReadOnly));
            text = in.readAll();
        }
        const std::vector<TraceLine> lines = parseTrace(text);
        const auto lost = std::find_if(lines.begin(), lines.end(),
            [](const TraceLine& line) { return line.event == QLatin1String("lost"); });
        QVERIFY2(lost != lines.end(), text.constData());
        QCOMPARE(lost->rest.join(' '), QStringLiteral("Input/output error"));
        QCOMPARE(lost->direction, QStringLiteral("="));
        // The read that met the drop, with the bytes that crossed before it; nothing is sent or
        // read after the loss.
        QVERIFY(lost != lines.begin());
        QCOMPARE(std::prev(lost)->event, QStringLiteral("read"));
        QVERIFY(!std::prev(lost)->bytes.isEmpty());
        for (auto line = std::next(lost); line != lines.end(); ++line)
            QVERIFY2(line->event != QLatin1String("write") && line->event != QLatin1String("read"),
                qPrintable(line->event));
    }

    void bytesShowHexAndPrintable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QByteArray()
                              << "|"
                                 "|";
        QTest::newRow("text and controls")
            << QByteArray("A\r\n~\x7f\x1f ", 7) << "41 0d 0a 7e 7f 1f 20 |A..~.. |";
        QTest::newRow("high bytes") << QByteArray("\x80\xff", 2) << "80 ff |..|";
    }
    void bytesShowHexAndPrintable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(traceBytes(
                     reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()))),
            shown);
    }

    // A trace that cannot be written is refused with the system's words, and a name with a NUL
    // in it names no file at all.
    void unwritableTraceIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no folder") << m_dir.filePath("missing/trace.txt");
        QTest::newRow("a folder") << m_dir.path();
        QTest::newRow("NUL") << m_dir.filePath(QStringLiteral("a") + QChar(0) + "b");
        QTest::newRow("empty") << QString();
    }
    void unwritableTraceIsRefused()
    {
        QFETCH(QString, name);
        const auto opened = LineTrace::open(name);
        QVERIFY(!opened);
        QVERIFY(!opened.error().isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath("a")));
    }
};

QTEST_GUILESS_MAIN(TestLineTrace)
#include "test_linetrace.moc"
