#include "controls.h"
#include "i18n/messages.h"
#include "link/virtualclock.h"
#include "mainwindow.h"
#include "settings/settingsfile.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"
#include "windowtest.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>

#include <optional>

using namespace at89::gui;
using namespace at89::i18n;
using namespace at89::link;
using namespace at89::settings;
using namespace at89::simulator;

namespace {
// Counts one kind of event delivered to the object it filters.
class EventCounter : public QObject {
public:
    EventCounter(QEvent::Type type, int& count)
        : m_type(type)
        , m_count(count)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    int& m_count;
};
} // namespace

// The main window with the simulated programmer behind every port, in virtual time.
class TestLinkWindow : public QObject {
    Q_OBJECT

    std::shared_ptr<VirtualClock> clock;
    std::shared_ptr<SimulatedProgrammer> box;
    Services services;
    std::unique_ptr<MainWindow> form;
    QStringList warnings;

    MainWindowControls controls() const { return MainWindowControls(form.get()); }

    void makeWindow()
    {
        form = std::make_unique<MainWindow>(services);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

private slots:
    void init()
    {
        QFile::remove(programSettingsPlaces().current.name); // every case starts from the defaults
        setLanguageIndex(kLanguageEnglish);
        clock = std::make_shared<VirtualClock>();
        box = std::make_shared<SimulatedProgrammer>(clock);
        services = testServices(box, clock);
        warnings.clear();
        auto messages = std::make_shared<RecordedMessages>();
        messages->onNoResponse = [this](const QString& caption, const QString& text) {
            QCOMPARE(caption, QStringLiteral("Warning"));
            QCOMPARE(text, noResponseText());
            warnings << text;
        };
        services.messages = messages;
    }
    void cleanup() { form.reset(); }

    void programmerPresentAtStartUp()
    {
        makeWindow();
        QCOMPARE(controls().portStatusLabel->text(), messageText(Message::PortConnected));
        QVERIFY(form->programmer().isPresent());
        QCOMPARE(box->resets(), 1);
        QVERIFY(warnings.isEmpty());
        // The identification ran before the window was shown: 4 phases of 200 ms.
        QCOMPARE(clock->nowUs(), std::int64_t(800000));
    }

    void nothingAnsweringWarnsOnceAtFirstActivation()
    {
        box->faults.silent = true;
        form = std::make_unique<MainWindow>(services);
        QCOMPARE(controls().portStatusLabel->text(), messageText(Message::PortConnected));
        QVERIFY(warnings.isEmpty()); // not before the window is shown
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(controls().portStatusLabel->text(), messageText(Message::DeviceNoResponse));
        QCOMPARE(warnings.size(), 1);

        // Activated again (after a box or another program): no second warning.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(warnings.size(), 1);
    }

    // Shown without being activated (no window manager, or the focus kept elsewhere): the
    // first showing stands in for the activation, once.
    void warningWithoutActivation()
    {
        box->faults.silent = true;
        form = std::make_unique<MainWindow>(services);
        form->setAttribute(Qt::WA_ShowWithoutActivating);
        form->show();
        QTRY_COMPARE(warnings.size(), 1);
        QCOMPARE(controls().portStatusLabel->text(), messageText(Message::DeviceNoResponse));
        form->hide();
        form->show();
        form->activateWindow();
        QTest::qWait(20);
        QCOMPARE(warnings.size(), 1);
    }

    void chineseStatusTexts()
    {
        box->faults.silent = true;
        makeWindow();
        QCOMPARE(warnings.size(), 1);
        controls().actionChinese->trigger();
        // The status label keeps its language until it is written again.
        QCOMPARE(controls().portStatusLabel->text(), messageEntry(Message::DeviceNoResponse, 0));
        emit controls().portList->activated(controls().portList->currentIndex());
        QCOMPARE(controls().portStatusLabel->text(), messageEntry(Message::DeviceNoResponse, 1));
        QCOMPARE(warnings.size(), 2);
        setLanguageIndex(kLanguageEnglish);
    }

    void portChangeReopensAndIdentifies()
    {
        // The stored port index as the box sees the identification's first DTR pulse.
        std::optional<int> storedAtPulse;
        services.lines
            = [this, &storedAtPulse, lines = simulatedLines(box, clock)](const QString& name) {
                  struct Watched : SerialLine {
                      std::unique_ptr<SerialLine> line;
                      std::optional<int>* stored;
                      const SettingsStore* settings;
                      bool open() override { return line->open(); }
                      void close() override { line->close(); }
                      void setQueueSizes(int in, int out) override { line->setQueueSizes(in, out); }
                      void setDtr(bool raised) override
                      {
                          if (raised && !*stored)
                              *stored = readStoredInt(*settings->open().value(), "ComPortIndex");
                          line->setDtr(raised);
                      }
                      void purgeReceive() override { line->purgeReceive(); }
                      void writeByte(std::uint8_t byte) override { line->writeByte(byte); }
                      int read(std::uint8_t* buffer, int maxBytes) override
                      {
                          return line->read(buffer, maxBytes);
                      }
                      bool lost() const override { return line->lost(); }
                      QString failureReason() const override { return line->failureReason(); }
                      QString device() const override { return line->device(); }
                  };
                  auto watched = std::make_unique<Watched>();
                  watched->line = lines(name);
                  watched->stored = &storedAtPulse;
                  watched->settings = services.settings.get();
                  return watched;
              };
        makeWindow();
        storedAtPulse.reset();
        box->clearRecord();
        box->faults.silent = true;
        QComboBox* ports = controls().portList;
        ports->setCurrentIndex(9);
        emit ports->activated(9);
        QCOMPARE(controls().portStatusLabel->text(), messageText(Message::DeviceNoResponse));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(!form->programmer().isPresent());
        const auto& rec = box->record();
        QVERIFY(rec.size() > 3);
        QCOMPARE(rec[0].kind, SimulatedProgrammer::Event::Close);
        QCOMPARE(rec[1].kind, SimulatedProgrammer::Event::Open);
        QCOMPARE(rec[2].kind, SimulatedProgrammer::Event::Queue);
        QCOMPARE(storedAtPulse, std::optional<int>(9)); // saved before the identification

        box->faults.silent = false;
        ports->setCurrentIndex(0);
        emit ports->activated(0);
        QCOMPARE(controls().portStatusLabel->text(), messageText(Message::PortConnected));
        QCOMPARE(warnings.size(), 1);
    }

    void portThatCannotOpen()
    {
        services.lines = [](const QString&) -> std::unique_ptr<SerialLine> { return nullptr; };
        form = std::make_unique<MainWindow>(services);
        QCOMPARE(controls().portStatusLabel->text(),
            messageText(Message::PortCannotOpen)); // from the start-up's openPort
        QVERIFY(warnings.isEmpty());
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(controls().portStatusLabel->text(), messageText(Message::DeviceNoResponse));
        QCOMPARE(warnings.size(), 1);
    }

    void readShowsProgressOnTheMainWindow()
    {
        makeWindow();
        std::vector<std::uint8_t> target(4096);
        form->programmer().readChip(target.data());
        QCOMPARE(controls().progressBar->maximum(), 100);
        QCOMPARE(controls().progressBar->value(), 99);
        QCOMPARE(form->programmer().transferCount(), 2048u);
    }

    // A progress step must not paint on the spot (that time would add to every paced step); the
    // event loop, which runs during the next pause, paints it, once for steps that came together.
    void progressPaintsInTheEventLoopNotOnTheSpot()
    {
        makeWindow();
        QProgressBar* bar = controls().progressBar;
        QCoreApplication::processEvents();
        int paints = 0;
        EventCounter counter(QEvent::Paint, paints);
        bar->installEventFilter(&counter);
        for (int i = 0; i < 17; ++i)
            form->setProgress(16, i);
        QCOMPARE(paints, 0);
        // Steps that came together are painted once, with the latest value.
        QTRY_VERIFY(paints > 0);
        QCOMPARE(paints, 1);
        paints = 0;
        QCOMPARE(bar->maximum(), 16);
        QCOMPARE(bar->value(), 16);
        form->setProgressMaximum(100);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 16);
        QTRY_VERIFY(paints > 0);
        QVERIFY(bar->updatesEnabled());

        // A step in the middle of a count that comes right after another shows a moment later;
        // it is not lost.
        form->setProgress(100, 0);
        form->setProgress(100, 50);
        QCOMPARE(bar->value(), 0);
        QTRY_COMPARE(bar->value(), 50);
        QVERIFY(bar->updatesEnabled());
    }
};

AT89_WINDOW_TEST_MAIN(TestLinkWindow)
#include "test_linkwindow.moc"
