/*
 * Qt Test cases that check the main window against its fixed layout and its start-up state. init()
 * gives every case a fresh MainWindow, built from the test services with English set and the
 * settings file deleted. The case reaches the window's widgets through a MainWindowControls built
 * on that window. cleanup() destroys the window and empties the collected application messages, so
 * no case sees another case's state. The last case sends an event to a handler that throws, and
 * checks that the error lands in applicationMessages() while the event loop keeps running.
 */
#include "aboutdialog.h"
#include "controls.h"
#include "i18n/messages.h"
#include "lockandautodialog.h"
#include "mainwindow.h"
#include "operationdialog.h"
#include "operations/timerticks.h"
#include "programlines.h"
#include "settings/settingsstore.h"
#include "windowtest.h"

#include <QAbstractItemView>
#include <QAction>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QTimer>

using namespace at89::common;
using namespace at89::gui;
using namespace at89::i18n;

// An event handler that fails half-way and catches nothing itself: the application object is the
// last resort that shows the error. (The windows' own handlers catch theirs through runHandler;
// the settings tests cover that path.)
class ThrowingHandler : public QObject {
public:
    // Stays false when the handler throws before its last steps; the error test reads it to prove
    // the handler stopped at the throw.
    bool finished = false;
    // Only QEvent::User events throw; every other event goes to QObject::event so the object still
    // works normally.
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        throw AppError("Failed to set data for 'Device'");
        finished = true;
        return true;
    }
};

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> form;
    // Built on form in init, so it must be rebuilt whenever form is replaced; it holds no
    // ownership of the window's widgets.
    std::unique_ptr<MainWindowControls> ui;

private slots:
    void init()
    {
        // The language is process-wide state, so it is reset here; a case that switches language
        // would otherwise leak into the next case.
        setLanguageIndex(kLanguageEnglish);
        // Every case starts as on a first run (the store is in the tests' scratch folder).
        const Services services = testServices();
        // Deleting the store's file before the window reads it makes the window start from
        // defaults, as on a first run.
        QFile::remove(services.settings->open().value()->fileName());
        form = std::make_unique<MainWindow>(services);
        ui = std::make_unique<MainWindowControls>(form.get());
    }
    void cleanup()
    {
        // The window goes first, then the messages it may have raised are cleared, so
        // applicationMessages()->errors starts empty in the next case.
        form.reset();
        applicationMessages()->clear();
    }

    // The program's lines: under the virtual-time switch a simulated box's commands take no real
    // time and the programming run's ticks come at once, as in the production window; a real
    // port, or no switch, keeps real time.
    void programLinesFollowTheVirtualTimeSwitch_data()
    {
        QTest::addColumn<bool>("virtualTime");
        QTest::addColumn<bool>("simulateAll");
        QTest::addColumn<bool>("virtualClock");
        // The clock turns virtual only when the switch and --simulate are both on; each of the
        // other two rows keeps real time.
        QTest::newRow("switch, --simulate") << true << true << true;
        QTest::newRow("switch, a real port") << true << false << false;
        QTest::newRow("no switch, --simulate") << false << true << false;
    }
    void programLinesFollowTheVirtualTimeSwitch()
    {
        QFETCH(bool, virtualTime);
        QFETCH(bool, simulateAll);
        QFETCH(bool, virtualClock);
        Services services = testServices();
        services.switches.virtualTime = virtualTime;
        // setProgramLines decides from services.switches and simulateAll which lines, clock and
        // ticks the services get; everything checked below is read back from services.
        setProgramLines(services, simulateAll);
        QCOMPARE(services.simulateAll, simulateAll);
        const auto line = services.lines(QStringLiteral("COM3"));
        QVERIFY(line);
        QCOMPARE(
            line->device(), simulateAll ? QStringLiteral("sim") : QStringLiteral("/dev/ttyS2"));
        if (virtualClock) {
            // The identification's 800 ms of pauses, in no real time.
            QElapsedTimer real;
            real.start();
            const std::int64_t before = services.clock->nowUs();
            // A virtual clock adds the 800 ms to nowUs at once, 800 × 1000 = 800000 µs, while the
            // QElapsedTimer shows that less than 800 real milliseconds passed.
            services.clock->sleep(800);
            QCOMPARE(services.clock->nowUs() - before, std::int64_t(800000));
            QVERIFY(real.elapsed() < 800);
        }
        // The ticks must be TimerTicks; a null result fails the QVERIFY instead of crashing on the
        // calls below.
        auto* ticks = dynamic_cast<at89::operations::TimerTicks*>(services.ticks.get());
        QVERIFY(ticks);
        ticks->start();
        // A zero interval means the ticks fire as soon as the event loop runs, which is exactly
        // the virtual-clock case.
        QCOMPARE(ticks->timer().interval() == 0, virtualClock);
        ticks->stop();
    }

    void controlsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Each row is named after the widget's objectName, so a failure names the control that
        // moved.
        auto row = [](const char* name, int x, int y, int w, int h) {
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h);
        };
        row("openBinaryButton", 14, 20, 28, 28);
        row("openHexButton", 42, 20, 28, 28);
        row("saveButton", 70, 20, 28, 28);
        row("chipCaption", 136, 8, 145, 17);
        row("chipList", 136, 24, 153, 19);
        row("portCaption", 312, 8, 265, 17);
        row("portList", 312, 24, 73, 19);
        row("portStatusLabel", 396, 26, 285, 16);
        row("operationPanel", 8, 72, 120, 203);
        // Geometries are relative to the parent: the erase button sits 8,10 inside operationPanel,
        // and hexView's 8-pixel margin in its panel gives 553 − 16 = 537 by 361 − 16 = 345.
        row("eraseButton", 8, 10, 105, 26);
        row("autoButton", 8, 166, 105, 26);
        row("hexViewPanel", 136, 48, 553, 361);
        row("hexView", 8, 8, 537, 345);
        row("addressPanel", 8, 300, 120, 137);
        row("stopAddressLabel", 4, 64, 100, 16);
        row("checksumCaption", 16, 92, 81, 17);
        row("checksumLabel", 4, 108, 100, 16);
        row("progressCaption", 136, 416, 49, 13);
        row("progressBar", 200, 416, 481, 17);
    }
    void controlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto* widget = form->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
    }

    // Every label of the windows draws its text at the top of its rectangle, as the positions of
    // the layouts assume, with its own horizontal alignment.
    void labelsDrawAtTheTop_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("horizontal");
        auto rows = [](const char* window, const QStringList& names, Qt::Alignment horizontal) {
            for (const QString& name : names)
                QTest::addRow("%s %s", window, qPrintable(name))
                    << QString::fromLatin1(window) << name << int(horizontal);
        };
        rows("main", { "chipCaption", "portCaption", "portStatusLabel" }, Qt::AlignLeft);
        rows("main",
            { "startAddressCaption", "startAddressLabel", "stopAddressCaption", "stopAddressLabel",
                "checksumCaption", "checksumLabel" },
            Qt::AlignHCenter);
        rows("main", { "progressCaption" }, Qt::AlignRight);
        rows("operation", { "descriptionLabel", "resultLabel" }, Qt::AlignHCenter);
        rows("lockAndAuto", { "descriptionLabel", "resultLabel" }, Qt::AlignLeft);
        rows("about", { "titleLabel", "versionLabel", "noticeLabel" }, Qt::AlignLeft);
    }
    void labelsDrawAtTheTop()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(int, horizontal);
        // Maps each window name in the data rows to the window itself; the three dialogs are the
        // ones the main window owns.
        const QMap<QString, QWidget*> windows { { "main", form.get() },
            { "operation", &form->operationDialog() },
            { "lockAndAuto", &form->lockAndAutoDialog() }, { "about", &form->aboutDialog() } };
        const auto* label = windows[window]->findChild<QLabel*>(name);
        QVERIFY(label);
        // The vertical and horizontal parts are masked apart, so each half of the alignment is
        // checked on its own.
        QCOMPARE(int(label->alignment() & Qt::AlignVertical_Mask), int(Qt::AlignTop));
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), horizontal);
    }

    // The chip and port lists' items are 13 pixels high, in the open list too.
    void listItemsAreThirteenPixelsHigh()
    {
        for (QComboBox* list : { ui->chipList, ui->portList }) {
            QAbstractItemView* view = list->view();
            // The closed list's size hint for the first row is checked first; the rows are then
            // measured again in the open popup, which has its own view geometry.
            QCOMPARE(view->sizeHintForRow(0), 13);
            list->showPopup();
            // visualRect is only meaningful once the popup window has been laid out and shown, so
            // the test waits for it to be exposed.
            QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            for (int row = 0; row < list->count(); ++row)
                QCOMPARE(view->visualRect(list->model()->index(row, 0)).height(), 13);
            list->hidePopup();
        }
    }

    void windowHasFixedClientArea()
    {
        QCOMPARE(ui->centralWidget->size(), QSize(694, 442));
        // A minimum size equal to the maximum size means the user cannot resize the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->windowTitle(), QStringLiteral("AT89C2051  Programmer"));
    }

    void tabOrderFollowsTheLayout()
    {
        const QList<QWidget*> expected { ui->chipList, ui->eraseButton, ui->checkBlankButton,
            ui->programButton, ui->readButton, ui->verifyButton, ui->lockBitsButton, ui->autoButton,
            ui->hexView, ui->portList, ui->openBinaryButton, ui->saveButton, ui->openHexButton };
        QStringList chain;
        // Walks the circular focus chain from chipList until it returns there, keeping only the
        // listed widgets in the order they are met; other widgets in the chain are skipped.
        QWidget* w = expected.first();
        do {
            if (expected.contains(w))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != expected.first());
        QStringList names;
        for (QWidget* e : expected)
            names << e->objectName();
        QCOMPARE(chain, names);
    }

    void picturesAreCompiledIn()
    {
        QVERIFY(!form->windowIcon().isNull());
        for (QAbstractButton* button :
            { ui->openBinaryButton, ui->saveButton, ui->openHexButton }) {
            // The icons are asked for at 22×20, and the pixmap they return must be exactly that
            // size and not scaled down.
            const QPixmap pixmap = button->icon().pixmap(QSize(22, 20));
            QVERIFY(!pixmap.isNull());
            QCOMPARE(pixmap.size(), QSize(22, 20));
        }
        AboutDialog& about = form->aboutDialog();
        const AboutDialogControls aboutUi(&about);
        QCOMPARE(aboutUi.pictureLabel->pixmap().size(), QSize(140, 42));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Quillmar"));
        QCOMPARE(about.pos(), QPoint(342, 291));
        QCOMPARE(aboutUi.titleLabel->text(), QStringLiteral("AT89C2051 燒錄器"));
        QCOMPARE(aboutUi.versionLabel->text(), QStringLiteral("Rev : 1.2   Date : 2004.1.7"));
        // Each line fits its label in the box's own font; none is cut off.
        for (QLabel* label : { aboutUi.titleLabel, aboutUi.versionLabel, aboutUi.noticeLabel }) {
            // horizontalAdvance measures the text in the label's own font, so a label narrower
            // than its text would clip it.
            const int width = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(width <= label->width(),
                qPrintable(QStringLiteral("\"%1\" needs %2 pixels, %3 has %4")
                               .arg(label->text())
                               .arg(width)
                               .arg(label->objectName())
                               .arg(label->width())));
        }
        // The contact lines stand near the box's right edge: each fits the part of its field
        // that lies inside the box.
        for (QLineEdit* field : { aboutUi.webField, aboutUi.mailField }) {
            // A field can reach past the dialog's right edge; only the part up to that edge
            // counts. For example, a field 200 wide at x 300 in a 450-wide box shows 150.
            const int shown = std::min(field->width(), about.width() - field->x());
            const int width = field->fontMetrics().horizontalAdvance(field->text());
            QVERIFY2(width < shown,
                qPrintable(QStringLiteral("\"%1\" needs %2 pixels, %3 shows %4")
                               .arg(field->text())
                               .arg(width)
                               .arg(field->objectName())
                               .arg(shown)));
        }
    }

    void menusAreFixed()
    {
        QStringList titles;
        for (QAction* menu : form->menuBar()->actions())
            titles << menu->text();
        // Menu titles stay English whatever language is in force, and
        // languageSwitchesTheThirteenCaptions checks the same for the File menu.
        QCOMPARE(titles, QStringList({ "&File", "&Language", "&Help" }));
        // Each language in its own script, whatever the language in force.
        QStringList languages;
        for (QAction* item : ui->menuLanguage->actions()) {
            languages << item->text();
            QVERIFY(item->isCheckable());
        }
        QCOMPARE(languages, QStringList({ "&English", "中文(&C)", "简体中文(&S)" }));
        // The toolbar buttons carry no tooltip.
        QVERIFY(ui->openBinaryButton->toolTip().isEmpty());
    }

    void startUpFillsListsAndView()
    {
        // Index k holds COM(k+1): item 8 is COM9 and the last of the 18 items, index 17, is COM18.
        QCOMPARE(ui->portList->count(), 18);
        QCOMPARE(ui->portList->itemText(8), QStringLiteral("COM9"));
        QCOMPARE(ui->portList->itemText(17), QStringLiteral("COM18"));
        QCOMPARE(ui->chipList->count(), 3);
        QCOMPARE(ui->chipList->currentText(), QStringLiteral("AT89C2051"));
        // The default chip's stop address.
        QCOMPARE(ui->stopAddressLabel->text(), QStringLiteral("07FF"));
        QCOMPARE(ui->startAddressLabel->text(), QStringLiteral("0000"));
        QCOMPARE(ui->checksumLabel->text(), QStringLiteral("0000"));
        QCOMPARE(ui->autoButton->text(), QStringLiteral("Auto Programming"));
        QVERIFY(QFontInfo(ui->hexView->font()).fixedPitch());
        const QStringList lines = ui->hexView->toPlainText().split(QLatin1Char('\n'));
        // The view always shows 4 KiB: 256 lines of 16 bytes, 256 × 16 = 0x1000, so the last line
        // starts at 0FF0 whatever the chip's stop address.
        QCOMPARE(lines.size(), 257); // 256 lines and the empty one after the last line end
        QCOMPARE(lines[0],
            QStringLiteral(
                "0000  00 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00  ................"));
        QCOMPARE(lines[255].left(4), QStringLiteral("0FF0"));
    }

    void stopAddressFollowsTheChip_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address");
        QTest::newRow("AT89C1051") << 0 << "03FF";
        QTest::newRow("AT89C2051") << 1 << "07FF";
        QTest::newRow("AT89C4051") << 2 << "0FFF";
    }
    void stopAddressFollowsTheChip()
    {
        QFETCH(int, index);
        QFETCH(QString, address);
        // The image is marked and the view captured before the chip changes, so the checks below
        // show that neither is rewritten.
        form->image()[0] = 0x12;
        const QString view = ui->hexView->toPlainText();
        ui->chipList->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, and the window reacts to activated, so
        // the signal is sent by hand as a user's pick would send it.
        emit ui->chipList->activated(index);
        // The stop address is the chip's size minus one: 03FF for 1 KiB, 07FF for 2 KiB, 0FFF for
        // 4 KiB.
        QCOMPARE(ui->stopAddressLabel->text(), address);
        QCOMPARE(form->image()[0], std::uint8_t(0x12)); // a chip change leaves the image alone
        QCOMPARE(ui->hexView->toPlainText(), view);
    }

    void languageSwitchesTheThirteenCaptions()
    {
        const QList<QWidget*> captioned { ui->eraseButton, ui->checkBlankButton, ui->programButton,
            ui->readButton, ui->verifyButton, ui->lockBitsButton, ui->autoButton, ui->chipCaption,
            ui->portCaption, ui->startAddressCaption, ui->stopAddressCaption, ui->checksumCaption,
            ui->progressCaption };
        using enum Message;
        // Kept index for index with captioned: entries[i] is the caption expected on captioned[i].
        const Message entries[]
            = { Erase, CheckBlank, Programming, ReadFlash, Verify, WriteLockBit, AutoProgramming,
                  PartNumber, PortSettings, StartAddress, StopAddress, CheckSum, Progress };
        auto caption = [](QWidget* w) {
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                return b->text();
            return qobject_cast<QLabel*>(w)->text();
        };
        // Text set by hand must survive a language switch; only the thirteen captions are
        // re-translated.
        ui->portStatusLabel->setText(QStringLiteral("status"));
        const QList<QAction*> items = ui->menuLanguage->actions();
        // English appears twice in a row, so the second trigger checks that picking the language
        // already in force keeps its item checked and the captions as they are.
        for (int language : { kLanguageChinese, kLanguageEnglish, kLanguageEnglish,
                 kLanguageSimplifiedChinese, kLanguageChinese }) {
            // The menu's actions are indexed by language number, so items[language] is that
            // language's entry.
            items[language]->trigger();
            QCOMPARE(languageIndex(), language);
            // Exactly one language item is checked after each switch.
            for (int k = 0; k < items.size(); ++k)
                QCOMPARE(items[k]->isChecked(), k == language);
            for (int i = 0; i < captioned.size(); ++i)
                QCOMPARE(caption(captioned[i]), messageEntry(entries[i], language));
            QCOMPARE(ui->portStatusLabel->text(), QStringLiteral("status"));
            QCOMPARE(ui->stopAddressLabel->text(), QStringLiteral("07FF"));
            QCOMPARE(form->windowTitle(), QStringLiteral("AT89C2051  Programmer"));
            QCOMPARE(ui->actionChinese->text(), QStringLiteral("中文(&C)"));
            QCOMPARE(items[kLanguageSimplifiedChinese]->text(), QStringLiteral("简体中文(&S)"));
            QCOMPARE(ui->menuFile->title(), QStringLiteral("&File"));
        }
    }

    void errorEscapingAnEventReachesTheErrorBoxAndTheProgramGoesOn()
    {
        ThrowingHandler handler;
        QEvent event(QEvent::User);
        // sendEvent returns false because the application object caught the exception and the
        // handler never returned true.
        QCOMPARE(QCoreApplication::sendEvent(&handler, &event), false);
        QCOMPARE(applicationMessages()->errors,
            QStringList { QStringLiteral("Failed to set data for 'Device'") });
        QVERIFY(!handler.finished);
        // The event loop still runs and delivers the next event.
        bool ran = false;
        // A zero-delay timer only fires if the event loop still dispatches after the exception;
        // QTRY_VERIFY spins the loop until it does or times out.
        QTimer::singleShot(0, [&] { ran = true; });
        QTRY_VERIFY(ran);
    }
};

AT89_WINDOW_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
