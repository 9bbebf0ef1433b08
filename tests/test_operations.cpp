/*
 * Qt Test suite that drives the main window's operation dialog and lock-and-auto dialog against a
 * SimulatedProgrammer on a VirtualClock, with ManualTicks advanced by hand, recorded message boxes
 * and fake file dialogs. Each test function gets a fresh window from init(), opens a dialog
 * through the main window's button inside WhileOpen, acts while the modal loop runs, then checks
 * the box's record, flash and lock bits, the result labels, the main window's labels and the
 * stored settings. mark() and WritesSince together measure what went over the line between two
 * points of a test. Data-driven tests pair a _data function that fills QTest columns with a body
 * that QFETCHes them.
 */
#include "aboutdialog.h"
#include "controls.h"
#include "filehelpers.h"
#include "i18n/filetexts.h"
#include "i18n/messages.h"
#include "link/virtualclock.h"
#include "lockandautodialog.h"
#include "mainwindow.h"
#include "operationdialog.h"
#include "operations/pacedrun.h"
#include "operations/timerticks.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"
#include "simulator/simprogrammer.h"
#include "windowtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>

using namespace at89::gui;
using namespace at89::i18n;
using namespace at89::image;
using namespace at89::link;
using namespace at89::operations;
using namespace at89::settings;
using namespace at89::simulator;

// QTest columns and QFETCH can carry only types known to the meta-type system, so the callbacks,
// operations and messages used as test data are declared here.
Q_DECLARE_METATYPE(std::function<void()>)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Message)

namespace {

using Kind = SimulatedProgrammer::Event::Kind;

// Runs body while the dialog that open() shows modally is open, then closes it (also when a
// check in body failed, so the test never hangs on a modal loop).
void WhileOpen(
    QDialog* dialog, const std::function<void()>& open, const std::function<void()>& body)
{
    // The zero-delay timer is queued before open() and only fires once the event loop runs, which
    // is inside the modal loop that open() enters, so body() sees the dialog already shown; the
    // dialog as context object drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [&] {
        body();
        // Body may already have closed the dialog (Esc, Cancel, close()); closing only a
        // still-visible dialog ends the modal loop in every other case, so open() returns.
        if (dialog->isVisible())
            dialog->close();
    });
    open();
}

// The hex view's text as the view holds it (its lines end in a plain line break).
QString HexView(const ImageBuffer& image)
{
    // hexViewText yields Latin-1 bytes with CRLF line ends; folding them to LF makes the result
    // comparable with the hex view's toPlainText().
    return QString::fromLatin1(hexViewText(image))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The bytes the programmer received from record index from onward: only Write events count, so DTR
// pulses and other events in the record are skipped, and each value is narrowed to a byte.
std::vector<std::uint8_t> WritesSince(const SimulatedProgrammer& box, std::size_t from)
{
    std::vector<std::uint8_t> bytes;
    const auto& record = box.record();
    for (std::size_t i = from; i < record.size(); ++i) {
        if (record[i].kind == Kind::Write)
            bytes.push_back(static_cast<std::uint8_t>(record[i].value));
    }
    return bytes;
}

} // namespace

// Each private slot is one test; fields are rebuilt by init() before every test and the window is
// dropped by cleanup() after it, so no state passes from one test to the next.
class TestOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settingsDir;
    // Shared between the simulated box and the services, so the box and the window see the same
    // virtual time.
    std::shared_ptr<VirtualClock> clock;
    // Tests read its record(), flash and lock bits, and set its faults (notBlank, silent,
    // readBackLimit, dropLineAfter, corruptAt) to steer the next run.
    std::shared_ptr<SimulatedProgrammer> box;
    // The message boxes shown (and dismissed): errors, warnings and no-response warnings.
    std::shared_ptr<RecordedMessages> messages;
    // Tests advance a run by calling tick() themselves; isTicking() tells whether a paced run
    // still waits for ticks.
    std::shared_ptr<ManualTicks> ticks;
    // Its path is what the window's open buttons receive when they ask for a file.
    std::shared_ptr<FakeDialogs> dialogs;
    std::unique_ptr<MainWindow> window;

    // Starts from testServices for the box and clock, then puts in this test's own settings store,
    // message recorder, ticks and file dialogs; programmingRunsOnTheTimer swaps the ticks before
    // building a second window from it.
    Services services()
    {
        Services result = testServices(box, clock);
        // The store is given a factory rather than a file, so settings.ini is opened in this
        // test's temporary directory whenever the store needs it.
        result.settings = std::make_shared<SettingsStore>([this] {
            return iniSettingsFile(settingsDir->filePath(QStringLiteral("settings.ini")));
        });
        result.messages = messages;
        result.ticks = ticks;
        result.fileDialogs = dialogs;
        return result;
    }
    // The dialogs belong to the window, so these pointers change whenever makeWindow builds a new
    // one.
    OperationDialog* operationDialog() { return &window->operationDialog(); }
    LockAndAutoDialog* lockDialog() { return &window->lockAndAutoDialog(); }
    std::unique_ptr<MainWindowControls> mainControls;
    std::unique_ptr<OperationDialogControls> operationControls;
    std::unique_ptr<LockAndAutoDialogControls> lockControls;
    MainWindowControls* main() { return mainControls.get(); }
    OperationDialogControls* op() { return operationControls.get(); }
    LockAndAutoDialogControls* lock() { return lockControls.get(); }

    // The controls wrappers hold pointers into the new window, so they are rebuilt right after it;
    // a chip is then picked through the same path a user's pick takes.
    void makeWindow(const Services& services)
    {
        window = std::make_unique<MainWindow>(services);
        mainControls = std::make_unique<MainWindowControls>(window.get());
        operationControls = std::make_unique<OperationDialogControls>(operationDialog());
        lockControls = std::make_unique<LockAndAutoDialogControls>(lockDialog());
        // Index 0 is the chip the data rows call AT89C1051 (1024 bytes, 64 packets in the tests
        // below).
        selectChip(0);
    }

    // QComboBox::activated is emitted only for user interaction, not by setCurrentIndex, so it is
    // emitted by hand to reach the window's handler for a picked chip.
    void selectChip(int index)
    {
        main()->chipList->setCurrentIndex(index);
        emit main()->chipList->activated(index);
    }
    // An image that is different at every address of the largest chip.
    void fillImage()
    {
        // Example: address 0 holds 03 and address 256 holds (1792 + 1 + 3) & FF = 04; without the
        // a / 256 term, 256 * 7 is a multiple of 256 and address 256 would repeat address 0.
        ImageBuffer& image = window->image();
        for (std::size_t a = 0; a < image.size(); ++a)
            image[a] = static_cast<std::uint8_t>((a * 7 + a / 256 + 3) & 0xFF);
    }
    // A position in the box's record; a later mark() differing from it means something reached the
    // line, and WritesSince(*box, mark) gives the bytes since.
    std::size_t mark() const { return box->record().size(); }

    // The main window's button for the operation, and the dialog it opens.
    QPushButton* opener(Operation operation)
    {
        // Every enumerator is handled; the nullptr return only covers a value outside the
        // enumeration.
        switch (operation) {
        case Operation::Erase:
            return main()->eraseButton;
        case Operation::CheckBlank:
            return main()->checkBlankButton;
        case Operation::Programming:
            return main()->programButton;
        case Operation::Read:
            return main()->readButton;
        case Operation::Verify:
            return main()->verifyButton;
        case Operation::WriteLockBit:
            return main()->lockBitsButton;
        case Operation::Auto:
            return main()->autoButton;
        }
        return nullptr;
    }
    // Write Lock Bit and Auto share the lock-and-auto dialog, which switches its mode; every other
    // operation opens the operation dialog.
    static bool inOperationDialog(Operation operation)
    {
        return operation != Operation::WriteLockBit && operation != Operation::Auto;
    }
    QDialog* dialogOf(Operation operation)
    {
        if (inOperationDialog(operation))
            return operationDialog();
        return lockDialog();
    }

private slots:
    // Runs before each test function (and each data row).
    void init()
    {
        // Every test starts from a settings store of its own (first start: English, AT89C2051).
        settingsDir = std::make_unique<QTemporaryDir>();
        // setLanguageIndex takes no window, so a language left by an earlier test would otherwise
        // carry over into this one.
        setLanguageIndex(kLanguageEnglish);
        clock = std::make_shared<VirtualClock>();
        box = std::make_shared<SimulatedProgrammer>(clock);
        messages = std::make_shared<RecordedMessages>();
        ticks = std::make_shared<ManualTicks>();
        dialogs = std::make_shared<FakeDialogs>();
        makeWindow(services());
    }
    // Destroys the window, and with it both dialogs, before the next init() replaces the fields.
    void cleanup() { window.reset(); }

    // Form 2 stands for the operation dialog and form 3 for the lock-and-auto dialog; each row
    // gives a child's object name and the exact geometry it must have.
    void dialogControlsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        auto row = [](int form, const char* name, int x, int y, int w, int h) {
            QTest::addRow("%s.%s", form == 2 ? "operation" : "lockAndAuto", name)
                << form << QString::fromLatin1(name) << QRect(x, y, w, h);
        };
        row(2, "descriptionLabel", 0, 24, 224, 24);
        row(2, "resultLabel", 0, 72, 224, 24);
        row(2, "runButton", 16, 112, 89, 25);
        row(2, "cancelButton", 128, 112, 89, 25);
        row(3, "descriptionLabel", 24, 8, 185, 25);
        row(3, "eraseBox", 8, 40, 193, 17);
        row(3, "checkBlankBox", 8, 64, 193, 17);
        row(3, "programBox", 8, 88, 193, 17);
        row(3, "sharedBox1", 8, 112, 193, 17);
        row(3, "sharedBox2", 8, 136, 193, 17);
        row(3, "resultLabel", 24, 160, 185, 25);
        row(3, "runButton", 16, 192, 89, 25);
        row(3, "cancelButton", 112, 192, 89, 25);
    }
    // Besides the row's child, every row also checks both dialogs' fixed sizes, 226 by 141 and 215
    // by 220.
    void dialogControlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(int, form);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QDialog* dialog = form == 2 ? static_cast<QDialog*>(operationDialog()) : lockDialog();
        auto* widget = dialog->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QCOMPARE(operationDialog()->size(), QSize(226, 141));
        QCOMPARE(lockDialog()->size(), QSize(215, 220));
    }

    // The lock-and-auto dialog puts RUN and Cancel before the five boxes in its tab order.
    void tabOrderFollowsTheLayout_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("operation dialog") << 2 << QStringList { "runButton", "cancelButton" };
        QTest::newRow("lock-bit dialog")
            << 3
            << QStringList { "runButton", "cancelButton", "eraseBox", "checkBlankBox", "programBox",
                   "sharedBox1", "sharedBox2" };
    }
    // Walks the whole focus chain once from the first listed widget until it comes round to it
    // again, keeping only widgets that take Tab focus and are listed, so other widgets in the
    // chain do not disturb the compared order.
    void tabOrderFollowsTheLayout()
    {
        QFETCH(int, form);
        QFETCH(QStringList, order);
        QDialog* dialog = form == 2 ? static_cast<QDialog*>(operationDialog()) : lockDialog();
        QWidget* first = dialog->findChild<QWidget*>(order.first());
        QVERIFY(first);
        QStringList chain;
        QWidget* w = first;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && order.contains(w->objectName()))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != first);
        QCOMPARE(chain, order);
    }

    // Each opening starts on the control that comes first in the tab order (RUN, or OK in the
    // About box) and Tab goes on to the next, also after a run that disabled RUN and so moved the
    // focus to Cancel: a Return meant for the next opening must not close it. Once a run ends,
    // the focus is back on RUN.
    void openingFocusesTheFirstControl_data()
    {
        // For the About box the operation is not used; only okButton, webField and mailField are
        // checked.
        QTest::addColumn<QString>("dialog"); // what opens: an operation, or "About"
        QTest::addColumn<QStringList>("order"); // the first controls in the tab order
        // Programming and Auto disable RUN while their paced run goes on, so the focus moves to
        // Cancel; Write Lock Bit finishes at the click and RUN keeps the focus.
        QTest::addColumn<QString>("afterRun"); // the focus after RUN went, empty: no run
        QTest::newRow("Programming")
            << "Programming" << QStringList { "runButton", "cancelButton" } << "cancelButton";
        QTest::newRow("Write Lock Bit")
            << "WriteLockBit" << QStringList { "runButton", "cancelButton" } << "runButton";
        QTest::newRow("Auto") << "Auto" << QStringList { "runButton", "cancelButton", "eraseBox" }
                              << "cancelButton";
        QTest::newRow("About") << "About" << QStringList { "okButton", "webField", "mailField" }
                               << "";
    }
    // Opens the chosen dialog twice: the first opening runs twice by keyboard, the second only
    // checks that a new opening starts again on the first control.
    void openingFocusesTheFirstControl()
    {
        QFETCH(QString, dialog);
        QFETCH(QStringList, order);
        QFETCH(QString, afterRun);
        fillImage();
        // Default options tick every step, so Auto has work for every tick and the Return run
        // sends something for each dialog.
        window->options() = Options {}; // every step and both lock bits ticked
        const bool about = dialog == "About";
        // Any name other than the two listed maps to Auto, including About, where the operation
        // goes unused.
        const Operation operation = dialog == "Programming" ? Operation::Programming
            : dialog == "WriteLockBit"                      ? Operation::WriteLockBit
                                                            : Operation::Auto;
        QDialog* shown
            = about ? static_cast<QDialog*>(&window->aboutDialog()) : dialogOf(operation);
        // Returns "(none)" rather than an empty name when no widget has the focus, so a failed
        // comparison shows why.
        auto focused = [] {
            QWidget* widget = QApplication::focusWidget();
            return widget ? widget->objectName() : QStringLiteral("(none)");
        };
        // Opens the dialog, checks the focus through the tab order, then runs body.
        auto opening = [&](const std::function<void()>& body) {
            WhileOpen(
                shown,
                [&] {
                    if (about)
                        main()->actionAbout->trigger();
                    else
                        opener(operation)->click();
                },
                [&] {
                    // The application reports the focus widget only for the active window, so the
                    // dialog is activated and awaited before any focus is read.
                    shown->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(shown));
                    QCOMPARE(focused(), order.first());
                    // Example for Auto: order is RUN, Cancel, eraseBox, so two Tabs are sent and
                    // after each the focus must sit on the next name.
                    for (qsizetype k = 1; k < order.size(); ++k) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                        QCOMPARE(focused(), order[k]);
                    }
                    body();
                });
        };
        opening([&] {
            if (about)
                return;
            // The Tabs left the focus on the last listed control; one Backtab returns from Cancel
            // to RUN, and Auto's third entry needs a second one.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            if (order.size() > 2) // back from the first box to Cancel, then to RUN
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(focused(), QStringLiteral("runButton"));
            const std::size_t from = mark();
            // Return on RUN starts the operation; mark() moving proves bytes or pulses reached the
            // box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(mark() != from); // the run went out
            QCOMPARE(focused(), afterRun);
            // Once the run has ended, RUN has the focus again, as at opening: Space runs again
            // rather than pressing Cancel.
            while (ticks->isTicking())
                ticks->tick();
            QCOMPARE(focused(), QStringLiteral("runButton"));
            const std::size_t again = mark();
            // Space is the second key that presses a focused button; a changed mark proves it ran
            // again rather than cancelling.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(mark() != again);
            while (ticks->isTicking())
                ticks->tick();
            QCOMPARE(focused(), QStringLiteral("runButton"));
        });
        // The second opening's empty body leaves only the built-in checks of focus and Tab order
        // at opening.
        opening([] {});
    }

    // What each main-window button writes into its dialog before showing it.
    void openingFillsTheDialog_data()
    {
        // Every operation is checked in all three languages: the window caption stays the fixed
        // English text while the description and button texts come from messageText in the chosen
        // language.
        QTest::addColumn<int>("language");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Message>("description");
        using enum Operation;
        for (int language : { kLanguageEnglish, kLanguageChinese, kLanguageSimplifiedChinese }) {
            const char* l = language == kLanguageEnglish ? "en"
                : language == kLanguageChinese           ? "zh_TW"
                                                         : "zh_CN";
            QTest::addRow("%s Erase", l)
                << language << Erase << "Erase" << Message::EraseFlashMemory;
            QTest::addRow("%s CheckBlank", l)
                << language << CheckBlank << "CheckBlank" << Message::CheckBlank;
            QTest::addRow("%s Programming", l)
                << language << Programming << "Programming" << Message::Programming;
            QTest::addRow("%s Read", l) << language << Read << "Read" << Message::ReadFlashMemory;
            QTest::addRow("%s Verify", l) << language << Verify << "Verify" << Message::Verify;
            QTest::addRow("%s Write Lock Bit", l)
                << language << WriteLockBit << "Write Lock Bit" << Message::WriteLockBit;
            QTest::addRow("%s Auto", l)
                << language << Auto << "Auto Programming" << Message::AutoProgramming;
        }
    }
    // The options are the defaults with autoErase, autoVerify and lockBit2 cleared, so each box
    // checked below shows whether it follows its own option.
    void openingFillsTheDialog()
    {
        QFETCH(int, language);
        QFETCH(Operation, operation);
        QFETCH(QString, caption);
        QFETCH(Message, description);
        setLanguageIndex(language);
        Options& options = window->options();
        options = Options {};
        options.autoErase = false;
        options.autoVerify = false;
        options.lockBit2 = false;
        const bool single = inOperationDialog(operation);
        QDialog* dialog = dialogOf(operation);
        QLabel* result = single ? op()->resultLabel : lock()->resultLabel;
        // The result label is shown beforehand so that finding it hidden proves the opening hid
        // it.
        result->show();
        WhileOpen(
            dialog, [&] { opener(operation)->click(); },
            [&] {
                QCOMPARE(dialog->windowTitle(), caption);
                QVERIFY(
                    (single ? operationDialog()->operation() : lockDialog()->mode()) == operation);
                QVERIFY(!result->isVisible());
                QLabel* label1 = single ? op()->descriptionLabel : lock()->descriptionLabel;
                QCOMPARE(label1->text(), messageText(description));
                QPushButton* run = single ? op()->runButton : lock()->runButton;
                QPushButton* cancel = single ? op()->cancelButton : lock()->cancelButton;
                QCOMPARE(run->text(), messageText(Message::Run));
                QCOMPARE(cancel->text(), messageText(Message::Cancel));
                QVERIFY(run->isEnabled());
                // Erase's result label already holds EraseSuccess while it stays hidden.
                if (operation == Operation::Erase)
                    QCOMPARE(op()->resultLabel->text(), messageText(Message::EraseSuccess));
                // In Write Lock Bit mode the three step boxes are hidden and the two shared boxes
                // show lockBit1 (ticked) and lockBit2 (cleared).
                if (operation == Operation::WriteLockBit) {
                    QVERIFY(lock()->eraseBox->isHidden() && lock()->checkBlankBox->isHidden()
                        && lock()->programBox->isHidden());
                    QCOMPARE(lock()->sharedBox1->text(), messageText(Message::WriteLockBit1));
                    QCOMPARE(lock()->sharedBox2->text(), messageText(Message::WriteLockBit2));
                    QVERIFY(lock()->sharedBox1->isChecked());
                    QVERIFY(!lock()->sharedBox2->isChecked());
                }
                // In Auto mode the shared boxes serve as Verify and Write All Lock Bits; the
                // expected ticks false, true, true, false, true mirror autoErase, autoCheckBlank,
                // autoProgram, autoVerify and autoLockBits as set above.
                if (operation == Operation::Auto) {
                    QVERIFY(lock()->eraseBox->isVisible() && lock()->programBox->isVisible());
                    const QStringList texts { lock()->eraseBox->text(),
                        lock()->checkBlankBox->text(), lock()->programBox->text(),
                        lock()->sharedBox1->text(), lock()->sharedBox2->text() };
                    QCOMPARE(texts,
                        QStringList({ messageText(Message::EraseFlashMemory),
                            messageText(Message::CheckBlank), messageText(Message::Programming),
                            messageText(Message::Verify),
                            messageText(Message::WriteAllLockBits) }));
                    const QList<bool> checked { lock()->eraseBox->isChecked(),
                        lock()->checkBlankBox->isChecked(), lock()->programBox->isChecked(),
                        lock()->sharedBox1->isChecked(), lock()->sharedBox2->isChecked() };
                    QCOMPARE(checked, QList<bool>({ false, true, true, false, true }));
                }
            });
    }

    // The Language menu switches among the three languages; the main window's captions follow at
    // once, each dialog's texts at its next opening. Its window caption stays English.
    void languageMenuSwitchesTheWindowsAndDialogs()
    {
        // Expected texts for one language, written out literally so the test does not depend on
        // messageText for these.
        struct Texts {
            const char* erase; // the main window's Erase button
            const char* autoButton;
            const char* run;
            const char* cancel;
            const char* eraseDescription; // the operation dialog for Erase
            const char* lockBit1; // the lock-bit dialog's first box
            const char* eraseBox; // the automatic dialog's first box
        };
        const std::map<int, Texts> texts {
            { kLanguageEnglish,
                { "Erase", "Auto Programming", "RUN", "Cancel", "Erase Flash Memory",
                    "Write Lock Bit 1", "Erase Flash Memory" } },
            { kLanguageChinese,
                { "抹除記憶體", "自動燒錄", "執行", "取消", "抹除程式記憶體 ", "寫入保密位元 1",
                    "抹除程式記憶體 " } },
            { kLanguageSimplifiedChinese,
                { "擦除存储器", "自动烧录", "执行", "取消", "擦除程序存储器 ", "写入加密位 1",
                    "擦除程序存储器 " } },
        };
        // Each menu action is indexed by the language constant, which assumes the constants are
        // the menu positions 0 to 2.
        const QList<QAction*> items = main()->menuLanguage->actions();
        QCOMPARE(items.size(), 3);
        // The sequence passes through every language and switches both into and out of each,
        // including English to Simplified Chinese a second time.
        for (int language : { kLanguageSimplifiedChinese, kLanguageChinese, kLanguageEnglish,
                 kLanguageSimplifiedChinese, kLanguageEnglish }) {
            items[language]->trigger();
            const Texts& want = texts.at(language);
            // The menu items act as a group: only the item just triggered is checked.
            for (int k = 0; k < items.size(); ++k)
                QCOMPARE(items[k]->isChecked(), k == language);
            QCOMPARE(main()->eraseButton->text(), QString::fromUtf8(want.erase));
            QCOMPARE(main()->autoButton->text(), QString::fromUtf8(want.autoButton));
            WhileOpen(
                operationDialog(), [&] { main()->eraseButton->click(); },
                [&] {
                    // The window caption stays English whatever the language, while the
                    // description and buttons follow it.
                    QCOMPARE(operationDialog()->windowTitle(), QStringLiteral("Erase"));
                    QCOMPARE(
                        op()->descriptionLabel->text(), QString::fromUtf8(want.eraseDescription));
                    QCOMPARE(op()->runButton->text(), QString::fromUtf8(want.run));
                    QCOMPARE(op()->cancelButton->text(), QString::fromUtf8(want.cancel));
                });
            WhileOpen(
                lockDialog(), [&] { main()->lockBitsButton->click(); },
                [&] {
                    QCOMPARE(lockDialog()->windowTitle(), QStringLiteral("Write Lock Bit"));
                    QCOMPARE(lock()->sharedBox1->text(), QString::fromUtf8(want.lockBit1));
                    QCOMPARE(lock()->runButton->text(), QString::fromUtf8(want.run));
                    QCOMPARE(lock()->cancelButton->text(), QString::fromUtf8(want.cancel));
                });
            WhileOpen(
                lockDialog(), [&] { main()->autoButton->click(); },
                [&] {
                    QCOMPARE(lockDialog()->windowTitle(), QStringLiteral("Auto Programming"));
                    // In Auto mode the description label carries the same text as the main
                    // window's Auto button.
                    QCOMPARE(lock()->descriptionLabel->text(), QString::fromUtf8(want.autoButton));
                    QCOMPARE(lock()->eraseBox->text(), QString::fromUtf8(want.eraseBox));
                });
        }
    }

    // Every opening places the dialog again, wherever the user left it or the main window went.
    void dialogsStandBesideTheMainWindow_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QPoint>("offset");
        // Each dialog is placed at the main window's position plus this offset.
        QTest::newRow("operation dialog") << 2 << QPoint(182, 125);
        QTest::newRow("lock-bit dialog") << 3 << QPoint(162, 95);
    }
    void dialogsStandBesideTheMainWindow()
    {
        QFETCH(int, form);
        QFETCH(QPoint, offset);
        QDialog* dialog = form == 2 ? static_cast<QDialog*>(operationDialog()) : lockDialog();
        QPushButton* opener = form == 2 ? main()->readButton : main()->lockBitsButton;
        // The first position repeats, so the second opening shows the dialog placed again even
        // when the main window stayed put and only the user had moved the dialog.
        for (const QPoint mainAt : { QPoint(40, 30), QPoint(40, 30), QPoint(120, 70) }) {
            window->move(mainAt);
            QPoint placed;
            WhileOpen(
                dialog, [&] { opener->click(); },
                [&] {
                    placed = dialog->pos();
                    // Moving the dialog away makes the next opening prove it is placed anew rather
                    // than kept where it was left.
                    dialog->move(5, 7); // the user drags it away
                });
            QCOMPARE(placed, mainAt + offset);
        }
    }

    void escapeClosesFromAnyControl_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("control");
        QTest::newRow("operation dialog RUN") << 2 << "runButton";
        QTest::newRow("operation dialog Cancel") << 2 << "cancelButton";
        // An empty name sends the key to the dialog itself instead of a child.
        QTest::newRow("operation dialog itself") << 2 << "";
        QTest::newRow("lock-bit dialog RUN") << 3 << "runButton";
        QTest::newRow("lock-bit dialog Cancel") << 3 << "cancelButton";
        QTest::newRow("lock-bit dialog eraseBox") << 3 << "eraseBox";
        QTest::newRow("lock-bit dialog sharedBox2") << 3 << "sharedBox2";
        QTest::newRow("lock-bit dialog itself") << 3 << "";
    }
    void escapeClosesFromAnyControl()
    {
        QFETCH(int, form);
        QFETCH(QString, control);
        QDialog* dialog = form == 2 ? static_cast<QDialog*>(operationDialog()) : lockDialog();
        // Check Blank and Auto are used as openers; any opener of each dialog reaches the same Esc
        // handling.
        QPushButton* opener = form == 2 ? main()->checkBlankButton : main()->autoButton;
        bool closedByEsc = false;
        WhileOpen(
            dialog, [&] { opener->click(); },
            [&] {
                QWidget* target = control.isEmpty() ? dialog : dialog->findChild<QWidget*>(control);
                QVERIFY(target);
                QTest::keyClick(target, Qt::Key_Escape);
                // Read right after the key and before WhileOpen's own close, which would otherwise
                // hide the dialog even if Esc did nothing.
                closedByEsc = !dialog->isVisible();
            });
        QVERIFY(closedByEsc);
    }

    // Enter runs an operation only while RUN itself has the focus; on a check box, on Cancel or
    // on the dialog itself it sends nothing. Space on RUN runs too.
    void onlyRunTakesEnter_data()
    {
        QTest::addColumn<Operation>("operation"); // the operation the dialog opens with
        QTest::addColumn<QString>("control"); // empty: the dialog itself
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("runs");
        struct Dialog {
            Operation operation;
            const char* name;
            QStringList controls;
        };
        const QList<Dialog> dialogs {
            { Operation::CheckBlank, "Check Blank", { "cancelButton", "" } },
            { Operation::WriteLockBit, "Write Lock Bit",
                { "sharedBox1", "sharedBox2", "cancelButton", "" } },
            { Operation::Auto, "Auto",
                { "eraseBox", "checkBlankBox", "programBox", "sharedBox1", "sharedBox2",
                    "cancelButton", "" } },
        };
        // For each dialog, every listed control and the dialog itself get Return and keypad Enter
        // with no run expected; RUN alone gets Return, keypad Enter and Space with a run expected.
        for (const auto& [operation, name, controls] : dialogs) {
            for (const QString& control : controls) {
                for (int key : { int(Qt::Key_Return), int(Qt::Key_Enter) })
                    QTest::addRow("%s %s %s", name,
                        control.isEmpty() ? "dialog" : qPrintable(control),
                        key == Qt::Key_Return ? "Return" : "keypad Enter")
                        << operation << control << key << false;
            }
            for (int key : { int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space) })
                QTest::addRow("%s RUN %s", name,
                    key == Qt::Key_Return      ? "Return"
                        : key == Qt::Key_Enter ? "keypad Enter"
                                               : "Space")
                    << operation << QStringLiteral("runButton") << key << true;
        }
    }
    void onlyRunTakesEnter()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(bool, runs);
        // Every step and both lock bits ticked, so any run reaches the line and changes mark().
        window->options() = Options {}; // every step and both lock bits ticked
        QDialog* dialog = dialogOf(operation);
        std::size_t from = 0;
        bool sent = false;
        WhileOpen(
            dialog, [&] { opener(operation)->click(); },
            [&] {
                dialog->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                // The dialog itself cannot be checked for focus, so hasFocus is tested only for
                // named controls.
                QWidget* target = control.isEmpty() ? dialog : dialog->findChild<QWidget*>(control);
                QVERIFY(target);
                QVERIFY(target->isVisible());
                target->setFocus(Qt::TabFocusReason);
                if (!control.isEmpty())
                    QVERIFY(target->hasFocus());
                from = mark();
                // Qt reports the keypad Enter key with KeypadModifier, so it is sent that way.
                const auto modifier = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
                QTest::keyClick(target, Qt::Key(key), modifier);
                sent = mark() != from;
            });
        QCOMPARE(sent, runs);
        // Beyond an unchanged mark, also no byte was written since the key.
        if (!runs)
            QVERIFY(WritesSince(*box, from).empty());
    }

    void checkBlankReportsTheBox()
    {
        // Both outcomes are run in separate openings, each with the box's notBlank fault set
        // accordingly, and RUN must be enabled after either.
        for (bool blank : { true, false }) {
            box->faults.notBlank = !blank;
            WhileOpen(
                operationDialog(), [&] { main()->checkBlankButton->click(); },
                [&] {
                    op()->runButton->click();
                    QVERIFY(op()->resultLabel->isVisible());
                    QCOMPARE(op()->resultLabel->text(),
                        messageText(blank ? Message::CheckBlankOk : Message::CheckBlankFailed));
                    QVERIFY(op()->runButton->isEnabled());
                });
        }
    }

    void eraseShowsItsResultAndClearsTheChip()
    {
        // Flash starts non-blank so that FF at address 0 afterwards shows the erase reached the
        // chip.
        box->flash.fill(0x12);
        WhileOpen(
            operationDialog(), [&] { main()->eraseButton->click(); },
            [&] {
                op()->runButton->click();
                QVERIFY(op()->resultLabel->isVisible());
                QCOMPARE(op()->resultLabel->text(), messageText(Message::EraseSuccess));
            });
        QCOMPARE(box->flash[0], 0xFF);
    }

    // Verify compares the chip's size only; the last compared byte counts, the next does not.
    void verifyComparesTheChipSize_data()
    {
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("differentAt");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("1051 same") << 0 << -1 << true << "";
        QTest::newRow("1051 last byte") << 0 << 1023 << false << "1 byte differs, at 03FF.";
        QTest::newRow("1051 beyond") << 0 << 1024 << true << "";
        QTest::newRow("2051 last byte") << 1 << 2047 << false << "1 byte differs, at 07FF.";
        QTest::newRow("2051 beyond") << 1 << 2048 << true << "";
        QTest::newRow("4051 last byte") << 2 << 4095 << false << "1 byte differs, at 0FFF.";
    }
    // The image is copied into the box's flash, then bit 0 of one byte is flipped; differentAt −1
    // flips nothing. A flip at the chip's last address must fail with a tooltip naming it, one
    // past it must still succeed.
    void verifyComparesTheChipSize()
    {
        QFETCH(int, chip);
        QFETCH(int, differentAt);
        QFETCH(bool, success);
        QFETCH(QString, toolTip);
        selectChip(chip);
        fillImage();
        std::copy_n(window->image().begin(), box->flash.size(), box->flash.begin());
        if (differentAt >= 0)
            box->flash[static_cast<std::size_t>(differentAt)] ^= 0x01;
        WhileOpen(
            operationDialog(), [&] { main()->verifyButton->click(); },
            [&] {
                op()->runButton->click();
                QVERIFY(op()->resultLabel->isVisible());
                QCOMPARE(op()->resultLabel->text(),
                    messageText(success ? Message::VerifySuccess : Message::VerifyFailed));
                QCOMPARE(op()->resultLabel->toolTip(), toolTip);
            });
        // A verify never reports that the programmer failed to answer.
        QVERIFY(messages->noResponse.isEmpty());
    }

    // A failed verify keeps its result text; the label's tooltip tells how many bytes differ and
    // the first of them, in the language of the moment, and goes with the next result.
    void failedVerifyTellsWhatDiffersInTheToolTip_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("English") << kLanguageEnglish << "3 bytes differ, the first at 0123.";
        QTest::newRow("Chinese") << kLanguageChinese
                                 << QStringLiteral("3 位元組不同, 第一個位於 0123。");
        QTest::newRow("Simplified Chinese")
            << kLanguageSimplifiedChinese << QStringLiteral("3 字节不同，第一个位于 0123。");
    }
    void failedVerifyTellsWhatDiffersInTheToolTip()
    {
        QFETCH(int, language);
        QFETCH(QString, toolTip);
        // Chip index 2 (4096 bytes) holds all three changed addresses, 0123, 0456 and 0FFF; 0123
        // is the lowest, so the tooltip names it.
        selectChip(2);
        fillImage();
        std::copy_n(window->image().begin(), box->flash.size(), box->flash.begin());
        for (std::size_t a : { 0x0123, 0x0456, 0x0FFF })
            box->flash[a] ^= 0x5A;
        // Switched through the menu, as a user would, before the dialog opens, so the tooltip
        // comes out in that language.
        main()->menuLanguage->actions()[language]->trigger();
        WhileOpen(
            operationDialog(), [&] { main()->verifyButton->click(); },
            [&] {
                op()->runButton->click();
                QCOMPARE(op()->resultLabel->text(), messageText(Message::VerifyFailed));
                QCOMPARE(op()->resultLabel->toolTip(), toolTip);
                // Mended, the chip verifies: the success carries no report.
                std::copy_n(window->image().begin(), box->flash.size(), box->flash.begin());
                op()->runButton->click();
                QCOMPARE(op()->resultLabel->text(), messageText(Message::VerifySuccess));
                QCOMPARE(op()->resultLabel->toolTip(), QString());
            });
        // Nor does any other operation's result in a later opening.
        box->flash[0x0123] ^= 0x5A;
        WhileOpen(
            operationDialog(), [&] { main()->verifyButton->click(); },
            [&] {
                op()->runButton->click();
                QVERIFY(!op()->resultLabel->toolTip().isEmpty());
            });
        WhileOpen(
            operationDialog(), [&] { main()->checkBlankButton->click(); },
            [&] {
                op()->runButton->click();
                // The chip holds the image, not blanks, so the check fails; its result must carry
                // no tooltip of its own.
                QCOMPARE(op()->resultLabel->text(), messageText(Message::CheckBlankFailed));
                QCOMPARE(op()->resultLabel->toolTip(), QString());
            });
    }

    // Bytes that did not come back never compare equal, not even with zeros in the image.
    void verifyFailsOnAShortReadBack_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("100 bytes") << 100
                                   << "Verify Failed: 100 of 1024 bytes came back\n"
                                      "924 bytes differ, the first at 0064.";
        QTest::newRow("no byte") << 0
                                 << "Verify Failed: 0 of 1024 bytes came back\n"
                                    "1024 bytes differ, the first at 0000.";
    }
    void verifyFailsOnAShortReadBack()
    {
        QFETCH(int, limit);
        QFETCH(QString, toolTip);
        // The image is zero except its first limit bytes, which hold 1, 2, 3 …; the flash gets the
        // same bytes, so only the bytes that never came back can differ.
        ImageBuffer& image = window->image();
        image.fill(0x00);
        for (int a = 0; a < limit; ++a)
            image[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(a + 1);
        std::copy_n(image.begin(), box->flash.size(), box->flash.begin());
        // The box returns only this many bytes of its read-back.
        box->faults.readBackLimit = limit;
        WhileOpen(
            operationDialog(), [&] { main()->verifyButton->click(); },
            [&] {
                op()->runButton->click();
                QVERIFY(op()->resultLabel->isVisible());
                QCOMPARE(op()->resultLabel->text(), messageText(Message::VerifyFailed));
                QCOMPARE(op()->resultLabel->toolTip(), toolTip);
            });
        // A short read-back is reported through the result and tooltip, never through an error
        // box.
        QVERIFY(messages->errors.isEmpty());
    }

    // The line drops (the adapter pulled out) while an operation runs: the error box names the
    // port, its device and the reason; no success shows anywhere, only a programming run says
    // "Programming Failed "; RUN is ready again, and once the adapter is back the next RUN opens
    // the port again and works.
    void lostLineShowsNoSuccess_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("dropAfter"); // bytes on the line from the click
        QTest::addColumn<bool>("earlierRun"); // a successful run first, in the same opening
        QTest::addColumn<bool>("programmingFailed");
        QTest::addColumn<Message>("success"); // the result of the run after the adapter is back
        using enum Operation;

        const int identify = 32;
        const int frame = 17;
        // Two frames and one more byte: 17 + 17 + 1 = 35, the count the Auto rows put before
        // identify.
        const int erasedAndBlank = frame + frame + 1;
        QTest::newRow("Erase") << Erase << 5 << false << false << Message::EraseSuccess;
        QTest::newRow("Check Blank") << CheckBlank << 10 << true << false << Message::CheckBlankOk;
        QTest::newRow("Programming, its identification")
            << Programming << 20 << false << true << Message::ProgrammingSuccess;
        QTest::newRow("Programming, packet 6") << Programming << identify + 5 * frame + 3 << false
                                               << true << Message::ProgrammingSuccess;
        QTest::newRow("Read, the read-back")
            << Read << identify + frame + 500 << true << false << Message::ReadSuccess;
        QTest::newRow("Verify, the read-back")
            << Verify << identify + frame + 500 << true << false << Message::VerifySuccess;
        // 17 + 4 = 21 bytes: the first lock-bit frame goes out whole, and the line drops four
        // bytes into the second.
        QTest::newRow("Write Lock Bit, the second")
            << WriteLockBit << frame + 4 << true << false << Message::WriteLockBitSuccess;
        QTest::newRow("Auto, the erase")
            << Auto << 5 << false << false << Message::AutoProgrammingSuccess;
        // The box still holds the first bytes of the cut packet: the port opened again, it is
        // reset before the next run's erase, which would otherwise go out of step.
        QTest::newRow("Auto, packet 11") << Auto << erasedAndBlank + identify + 10 * frame + 8
                                         << false << true << Message::AutoProgrammingSuccess;
        // 35 + 32 + 64 * 17 + 32 + 17 + 300 = 1504 bytes: after all 64 AT89C1051 packets, a second
        // identify and a frame, 300 bytes into the verify's read-back.
        QTest::newRow("Auto, the verify")
            << Auto << erasedAndBlank + identify + 64 * frame + identify + frame + 300 << false
            << false << Message::AutoProgrammingSuccess;
    }
    void lostLineShowsNoSuccess()
    {
        QFETCH(Operation, operation);
        QFETCH(int, dropAfter);
        QFETCH(bool, earlierRun);
        QFETCH(bool, programmingFailed);
        QFETCH(Message, success);
        fillImage();
        // Only the Verify row needs a chip that already holds the image, so its successful runs
        // succeed.
        if (operation == Operation::Verify)
            std::copy_n(window->image().begin(), box->flash.size(), box->flash.begin());
        window->options() = Options {};
        const bool single = inOperationDialog(operation);
        QDialog* dialog = dialogOf(operation);
        QLabel* result = single ? op()->resultLabel : lock()->resultLabel;
        QPushButton* run = single ? op()->runButton : lock()->runButton;
        // One click plus 70 ticks covers a whole run of any operation on the AT89C1051: 64 packets
        // and the finishing tick take 65.
        auto runToTheEnd = [&] {
            run->click();
            ticks->tick(70); // a programming run of the AT89C1051 and its finishing tick
        };
        WhileOpen(
            dialog, [&] { opener(operation)->click(); },
            [&] {
                if (earlierRun) {
                    runToTheEnd();
                    QVERIFY(result->isVisible() && !result->text().isEmpty());
                    // The earlier run may have set lock bits; clearing them lets the checks below
                    // see only what the cut run wrote.
                    box->lockBit1 = box->lockBit2 = false;
                }
                // The drop point counts from the bytes already on the line, so it lands dropAfter
                // bytes into this run.
                box->faults.dropLineAfter = box->lineBytes() + dropAfter;
                runToTheEnd();
                QCOMPARE(messages->errors,
                    QStringList { QStringLiteral(
                        "The programmer's port COM1 (sim) stopped working: Input/output error. "
                        "Check the cable; the next command opens the port again.") });
                // Only a programming step that was cut shows ProgrammingFailed; every other cut
                // leaves the result hidden or empty.
                if (single && programmingFailed) {
                    QVERIFY(result->isVisible());
                    QCOMPARE(result->text(), messageText(Message::ProgrammingFailed));
                } else {
                    QVERIFY2(!result->isVisible() || result->text().isEmpty(),
                        qPrintable(result->text()));
                }
                // In Auto the cut programming step reports through the hidden operation dialog's
                // result label.
                if (!single && programmingFailed)
                    QCOMPARE(op()->resultLabel->text(), messageText(Message::ProgrammingFailed));
                QVERIFY(run->isEnabled());
                QVERIFY(!ticks->isTicking());
                QCOMPARE(main()->portStatusLabel->text(), messageText(Message::PortLost));
                QVERIFY(messages->warnings.isEmpty());
                if (operation
                    == Operation::Read) // the view shows the buffer as the cut read left it
                    QCOMPARE(main()->hexView->toPlainText(), HexView(window->image()));
                // Only the Write Lock Bit row cut after its first lock-bit frame, so only there is
                // lock bit 1 set; no row sets lock bit 2.
                QCOMPARE(box->lockBit1,
                    operation == Operation::WriteLockBit); // the first went out whole
                QVERIFY(!box->lockBit2);

                // −1 switches the drop off; the next run must reopen the port and end with the
                // row's success text.
                box->faults.dropLineAfter = -1;
                messages->errors.clear();
                runToTheEnd();
                QVERIFY(messages->errors.isEmpty());
                QCOMPARE(main()->portStatusLabel->text(), messageText(Message::PortConnected));
                QVERIFY(result->isVisible());
                QCOMPARE(result->text(), messageText(success));
            });
    }

    // The state of RUN and of an earlier result while a second command runs (every command
    // moves the progress bar, so its moves show the dialog mid-command).
    void runStateWhileTheCommandRuns_data()
    {
        // Untouched means RUN stays enabled and the earlier result visible for every progress-bar
        // move of the second run.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<bool>("untouched"); // RUN enabled and the earlier result visible
        QTest::newRow("Erase") << Operation::Erase << false;
        QTest::newRow("CheckBlank") << Operation::CheckBlank << false;
        QTest::newRow("Read") << Operation::Read << false;
        QTest::newRow("Verify") << Operation::Verify << true;
    }
    void runStateWhileTheCommandRuns()
    {
        QFETCH(Operation, operation);
        QFETCH(bool, untouched);
        fillImage();
        QList<bool> enabled;
        QList<bool> visible;
        WhileOpen(
            operationDialog(), [&] { opener(operation)->click(); },
            [&] {
                op()->runButton->click(); // an earlier result
                QVERIFY(op()->resultLabel->isVisible());
                // Each move of the progress bar during the second run records RUN's state and the
                // result's visibility; the connection is cut right after so later moves are not
                // counted.
                const auto connection = connect(
                    main()->progressBar, &QProgressBar::valueChanged, operationDialog(), [&] {
                        enabled << op()->runButton->isEnabled();
                        visible << op()->resultLabel->isVisible();
                    });
                op()->runButton->click();
                disconnect(connection);
            });
        // An empty list would make both comparisons pass without checking anything, so at least
        // one move is required.
        QVERIFY(!enabled.isEmpty());
        QCOMPARE(enabled, QList<bool>(enabled.size(), untouched));
        QCOMPARE(visible, QList<bool>(visible.size(), untouched));
    }

    // A read-back shorter than the chip shows what arrived, with a warning instead of the
    // success; with nothing at all, the stop address stays as it was.
    void readShowsTheChipAndTheLastAddressReceived_data()
    {
        // Limit −1 reads the whole chip; the last received address is received − 1, for example
        // 300 bytes give 012B (299).
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("received");
        QTest::addColumn<QString>("lastAddress");
        QTest::addColumn<QString>("warning"); // empty: "Read Success "
        QTest::newRow("1051 full") << 0 << -1 << 1024 << "03FF"
                                   << "";
        QTest::newRow("2051 full") << 1 << -1 << 2048 << "07FF"
                                   << "";
        QTest::newRow("4051 full") << 2 << -1 << 4096 << "0FFF"
                                   << "";
        QTest::newRow("cut short") << 1 << 300 << 300 << "012B"
                                   << "Read 300 of 2048 bytes";
        QTest::newRow("cut to 100") << 2 << 100 << 100 << "0063"
                                    << "Read 100 of 4096 bytes";
        QTest::newRow("one byte") << 1 << 1 << 1 << "0000"
                                  << "Read 1 of 2048 bytes";
        // With nothing received the stop address keeps the 0123 set before the run, and the
        // warning names the chip's 1024 bytes.
        QTest::newRow("nothing") << 0 << 0 << 0 << "0123"
                                 << "No byte of the chip's 1024 bytes arrived";
    }
    // Flash holds a % 251, so the pattern does not repeat on 256-byte boundaries (address 256
    // holds 5); the image starts as 77 everywhere so each byte's source shows.
    void readShowsTheChipAndTheLastAddressReceived()
    {
        QFETCH(int, chip);
        QFETCH(int, limit);
        QFETCH(int, received);
        QFETCH(QString, lastAddress);
        QFETCH(QString, warning);
        selectChip(chip);
        main()->stopAddressLabel->setText(QStringLiteral("0123")); // left by an earlier read
        for (std::size_t a = 0; a < box->flash.size(); ++a)
            box->flash[a] = static_cast<std::uint8_t>(a % 251);
        box->faults.readBackLimit = limit;
        window->image().fill(0x77);
        WhileOpen(
            operationDialog(), [&] { main()->readButton->click(); },
            [&] {
                op()->runButton->click();
                // An empty warning column means a full read with ReadSuccess; otherwise the result
                // stays hidden and exactly that warning is shown.
                if (warning.isEmpty()) {
                    QCOMPARE(op()->resultLabel->text(), messageText(Message::ReadSuccess));
                    QVERIFY(op()->resultLabel->isVisible());
                    QVERIFY(messages->warnings.isEmpty());
                } else {
                    QVERIFY(!op()->resultLabel->isVisible());
                    QCOMPARE(messages->warnings, QStringList { warning });
                }
                QVERIFY(op()->runButton->isEnabled());
            });
        QCOMPARE(main()->stopAddressLabel->text(), lastAddress);
        const ImageBuffer& image = window->image();
        // All 4096 addresses are checked: those received must hold the chip's bytes and all others
        // 0, even past the chip's own size.
        for (int a = 0; a < 4096; ++a) {
            const auto expected = a < received ? static_cast<std::uint8_t>(a % 251) : 0;
            QCOMPARE(image[static_cast<std::size_t>(a)], expected);
        }
        QCOMPARE(main()->hexView->toPlainText(), HexView(image));
        QCOMPARE(main()->checksumLabel->text(),
            QString::fromLatin1(hexWordDigits(imageChecksum(image))));
    }

    // Files against chips at RUN: data past the chip's last address asks first (No: nothing is
    // sent, no result shows, RUN is ready again; Yes: the part that fits); a file without a byte
    // for the chip gets the warning of a file without data and sends nothing; padding past the
    // chip (00, FF) is no data and asks nothing.
    void fileMustFitTheChip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("chip");
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("question"); // empty: none is asked
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("refused");

        // The generator is seeded with a fixed value, so the bytes are the same in every run.
        QByteArray random(4096, '\0');
        QRandomGenerator generator(4051);
        for (char& c : random)
            c = char(generator.bounded(256));
        // The last byte is set to A5, neither 00 nor FF, so the file has data at address 0FFF
        // rather than padding.
        random[4095] = char(0xA5); // data, not padding, at the last byte
        // 2048 bytes of pattern followed by 2048 zeros: the tail is padding and must not ask.
        QByteArray ownRead(4096, '\0'); // what a read of an AT89C2051 saves
        for (int a = 0; a < 2048; ++a)
            ownRead[a] = char((a * 5 + 1) & 0xFF);
        const QByteArray paddedWithFF = ownRead.left(2048) + QByteArray(2048, '\xFF');
        const QByteArray end(":00000001FF\n");
        const QByteArray endsAtLast = ":020000001234B8\n:0107FF0056A3\n" + end;
        const QByteArray onePast = ":020000001234B8\n:0108000056A1\n" + end;
        const QByteArray onlyPast = ":01100000AA45\n" + end;
        // Builds the expected question from the data's last address, the chip's name and the
        // chip's last address, through the same message text the window uses.
        const auto ask = [](const char* last, int chip) {
            return messageText(Message::DataPastChipQuestion)
                .arg(QLatin1String(last), QLatin1String(kChips[std::size_t(chip)].name),
                    QLatin1String(kChips[std::size_t(chip)].lastAddress));
        };
        const QString past1051 = ask("0FFF", 0);
        const QString past2051 = ask("0FFF", 1);
        using enum Operation;
        // Refused rows expect the warning of a file without data for the chip; an empty question
        // means none is asked.
        auto row = [](const char* name, const char* file, const QByteArray& content, int chip,
                       Operation operation, const QString& question, bool answer, bool refused) {
            QTest::newRow(name) << QString::fromLatin1(file) << content << chip << operation
                                << question << answer << refused;
        };
        row("4096 random bytes, AT89C1051, programming, No", "fw4k.bin", random, 0, Programming,
            past1051, false, false);
        row("4096 random bytes, AT89C1051, programming, Yes", "fw4k.bin", random, 0, Programming,
            past1051, true, false);
        row("4096 random bytes, AT89C2051, verify, No", "fw4k.bin", random, 1, Verify, past2051,
            false, false);
        row("4096 random bytes, AT89C2051, verify, Yes", "fw4k.bin", random, 1, Verify, past2051,
            true, false);
        row("4096 random bytes, AT89C2051, auto, No", "fw4k.bin", random, 1, Auto, past2051, false,
            false);
        row("4096 random bytes, AT89C2051, auto, Yes", "fw4k.bin", random, 1, Auto, past2051, true,
            false);
        row("4096 random bytes, AT89C4051", "fw4k.bin", random, 2, Programming, {}, false, false);
        row("own read of an AT89C2051", "read.bin", ownRead, 1, Auto, {}, false, false);
        row("padded with FF", "padded.bin", paddedWithFF, 1, Verify, {}, false, false);
        row("HEX ending at the last byte", "end.hex", endsAtLast, 1, Programming, {}, false, false);
        // A single byte past the AT89C2051 makes the question name 0800 as the data's last
        // address.
        row("HEX one byte past the last, No", "past.hex", onePast, 1, Programming, ask("0800", 1),
            false, false);
        // Data only outside the chip is refused with a warning and no question, whatever the
        // answer.
        row("HEX only past the chip, programming", "outside.hex", onlyPast, 1, Programming, {},
            true, true);
        row("HEX only past the chip, verify", "outside.hex", onlyPast, 1, Verify, {}, true, true);
        row("HEX only past the chip, auto", "outside.hex", onlyPast, 1, Auto, {}, true, true);
    }
    // Loads the row's file through the matching open button, answers the question as the row says,
    // and checks that a No or a refusal sends nothing and keeps the flash, while a run that goes
    // writes exactly the part that fits.
    void fileMustFitTheChip()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, chip);
        QFETCH(Operation, operation);
        QFETCH(QString, question);
        QFETCH(bool, answer);
        QFETCH(bool, refused);
        const ChipInfo& info = kChips[std::size_t(chip)];
        selectChip(chip);
        const QString path = settingsDir->filePath(name);
        writeFile(path, content);
        dialogs->path = path;
        (name.endsWith(QLatin1String(".hex")) ? main()->openHexButton : main()->openBinaryButton)
            ->click();
        // Messages shown while loading are cleared, so the checks see only what RUN produced.
        messages->clear(); // what the load said
        const ImageBuffer loaded = window->image();
        box->flash.fill(0xFF);
        // Verify only reads, so the chip is given the fitting part beforehand and the verify can
        // succeed.
        if (operation == Operation::Verify) // the chip holds the part that fits
            std::copy_n(loaded.begin(), info.flashSize, box->flash.begin());
        const auto before = box->flash;
        window->options() = Options {};
        messages->answer = answer;
        // A run goes unless the file was refused or a question was answered No.
        const bool goes = !refused && (question.isEmpty() || answer);
        const bool inOperation = inOperationDialog(operation);
        QPushButton* runButton = inOperation ? op()->runButton : lock()->runButton;
        QLabel* resultLabel = inOperation ? op()->resultLabel : lock()->resultLabel;
        const std::size_t from = mark();
        WhileOpen(
            dialogOf(operation), [&] { opener(operation)->click(); },
            [&] {
                runButton->click();
                QCOMPARE(messages->questions,
                    question.isEmpty() ? QStringList {} : QStringList { question });
                QCOMPARE(messages->warnings,
                    refused
                        ? QStringList { noDataRecordsText().arg(QDir::toNativeSeparators(path)) }
                        : QStringList {});
                if (!goes) {
                    QCOMPARE(mark(), from); // not even the reset pulses
                    QVERIFY(!resultLabel->isVisible());
                    QVERIFY(runButton->isEnabled());
                    QVERIFY(!ticks->isTicking());
                    return;
                }
                // Programming and Auto need their packets plus the finishing tick; Verify ends at
                // the click.
                if (operation != Operation::Verify)
                    ticks->tick(info.packets + 1);
                QVERIFY(resultLabel->isVisible());
                QCOMPARE(resultLabel->text(),
                    messageText(operation == Operation::Programming ? Message::ProgrammingSuccess
                            : operation == Operation::Verify        ? Message::VerifySuccess
                                                             : Message::AutoProgrammingSuccess));
            });
        if (goes)
            QVERIFY(
                std::equal(loaded.begin(), loaded.begin() + info.flashSize, box->flash.begin()));
        else
            QVERIFY(box->flash == before);
        QVERIFY(messages->errors.isEmpty());
    }

    // After a read the image holds the chip, not the file: nothing is asked.
    void readImageIsNoLongerTheFile()
    {
        // A 4096-byte file on the 2048-byte chip would ask at programming; the read in between
        // replaces the image with the chip.
        selectChip(1);
        const QString path = settingsDir->filePath(QStringLiteral("fw4k.bin"));
        writeFile(path, QByteArray(4096, '\x5A'));
        dialogs->path = path;
        main()->openBinaryButton->click();
        WhileOpen(
            operationDialog(), [&] { main()->readButton->click(); },
            [&] { op()->runButton->click(); });
        WhileOpen(
            operationDialog(), [&] { main()->programButton->click(); },
            [&] {
                op()->runButton->click();
                // The run started without a question: it is ticking its packets.
                QVERIFY(ticks->isTicking());
            });
        QVERIFY(messages->questions.isEmpty());
    }

    // Without a programmer Erase, Read and Programming warn, send nothing and stall until the
    // dialog closes; the image stays as it was.
    void noProgrammerStallsTheDialog_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("Erase") << Operation::Erase;
        QTest::newRow("Programming") << Operation::Programming;
        QTest::newRow("Read") << Operation::Read;
    }
    void noProgrammerStallsTheDialog()
    {
        QFETCH(Operation, operation);
        box->faults.silent = true;
        // The window's programmer identifies once so it has seen the box stay silent before the
        // run.
        window->programmer().identify(); // the box is silent since its latest identification
        window->image().fill(0x55);
        window->showHexView();
        const QString hexView = main()->hexView->toPlainText();
        const QString stopAddress = main()->stopAddressLabel->text();
        // Whatever the identification recorded is cleared, so the count below is the run's alone.
        messages->noResponse.clear();
        std::size_t from = 0;
        WhileOpen(
            operationDialog(), [&] { opener(operation)->click(); },
            [&] {
                from = mark();
                op()->runButton->click();
                // Exactly one no-response warning; RUN stays disabled, no result, no ticking, and
                // three more ticks write nothing.
                QCOMPARE(messages->noResponse.size(), 1);
                QVERIFY(!op()->runButton->isEnabled());
                QVERIFY(!op()->resultLabel->isVisible());
                QVERIFY(!ticks->isTicking());
                ticks->tick(3);
                QVERIFY(WritesSince(*box, from).empty());
                operationDialog()->close();
            });
        // After the dialog closed, RUN is enabled again for the next opening.
        QVERIFY(op()->runButton->isEnabled());
        QCOMPARE(main()->portStatusLabel->text(), messageText(Message::DeviceNoResponse));
        QCOMPARE(main()->hexView->toPlainText(), hexView);
        QCOMPARE(main()->stopAddressLabel->text(), stopAddress);
        // The image, hex view and stop address are exactly as before the run.
        QVERIFY(std::all_of(window->image().begin(), window->image().end(),
            [](std::uint8_t b) { return b == 0x55; }));
    }

    // One packet a tick, P packets of the image's bytes, then the finishing tick.
    void programmingSendsOnePacketPerTick_data()
    {
        QTest::addColumn<int>("chip");
        QTest::newRow("AT89C1051") << 0;
        QTest::newRow("AT89C2051") << 1;
        QTest::newRow("AT89C4051") << 2;
    }
    // Each tick sends one 17-byte frame, a 'P' followed by the next 16 image bytes; after the last
    // packet one more tick only finishes the run and shows the result.
    void programmingSendsOnePacketPerTick()
    {
        QFETCH(int, chip);
        selectChip(chip);
        const int packets = kChips[static_cast<std::size_t>(chip)].packets;
        fillImage();
        box->flash.fill(0xFF);
        WhileOpen(
            operationDialog(), [&] { main()->programButton->click(); },
            [&] {
                op()->runButton->click();
                QVERIFY(!op()->runButton->isEnabled());
                QVERIFY(ticks->isTicking());
                const std::size_t from = mark();
                for (int k = 0; k < packets; ++k) {
                    ticks->tick();
                    // Example: after the third tick 51 bytes have gone out.
                    QCOMPARE(WritesSince(*box, from).size(), std::size_t(17) * (k + 1));
                }
                QVERIFY(!op()->resultLabel->isVisible());
                ticks->tick(); // the finishing tick sends nothing
                const auto writes = WritesSince(*box, from);
                QCOMPARE(writes.size(), std::size_t(17) * packets);
                for (int k = 0; k < packets; ++k) {
                    QCOMPARE(writes[17 * k], std::uint8_t('P'));
                    QVERIFY(std::equal(writes.begin() + 17 * k + 1, writes.begin() + 17 * k + 17,
                        window->image().begin() + 16 * k));
                }
                QVERIFY(!ticks->isTicking());
                QVERIFY(op()->resultLabel->isVisible());
                QCOMPARE(op()->resultLabel->text(), messageText(Message::ProgrammingSuccess));
                QVERIFY(op()->runButton->isEnabled());
                QCOMPARE(main()->progressBar->maximum(), packets);
                // The bar's maximum is the packet count, and after the run it stands at the last
                // packet's index, packets − 1.
                QCOMPARE(main()->progressBar->value(), packets - 1);
                ticks->tick(2); // the timer is stopped: nothing more goes out
                QCOMPARE(WritesSince(*box, from).size(), std::size_t(17) * packets);
            });
        // Only the 16 * packets programmed bytes match the image; the flash above them stays at
        // the FF it was filled with.
        QVERIFY(std::equal(
            box->flash.begin(), box->flash.begin() + 16 * packets, window->image().begin()));
        QVERIFY(std::all_of(box->flash.begin() + 16 * packets, box->flash.end(),
            [](std::uint8_t b) { return b == 0xFF; }));
    }

    // Ten ticks send ten frames, 170 bytes, before Esc on Cancel closes the dialog; the closed run
    // keeps no packet count, so the next run starts from the image's first 16 bytes.
    void closingMidwayStopsTheRunAndTheNextStartsAtPacketZero()
    {
        fillImage();
        std::size_t from = 0;
        WhileOpen(
            operationDialog(), [&] { main()->programButton->click(); },
            [&] {
                op()->runButton->click();
                from = mark();
                ticks->tick(10);
                QTest::keyClick(op()->cancelButton, Qt::Key_Escape);
            });
        QVERIFY(!ticks->isTicking());
        QCOMPARE(window->pacedRun().run().packetCounter(), 0);
        // Ticks after closing must add nothing to the 170 bytes.
        ticks->tick(3); // a tick that was already due finds the run stopped
        QCOMPARE(WritesSince(*box, from).size(), std::size_t(170));
        WhileOpen(
            operationDialog(), [&] { main()->programButton->click(); },
            [&] {
                QVERIFY(op()->runButton->isEnabled());
                QVERIFY(!op()->resultLabel->isVisible());
                op()->runButton->click();
                from = mark();
                // 64 packets for the AT89C1051 and the finishing tick.
                ticks->tick(65);
                const auto writes = WritesSince(*box, from);
                QCOMPARE(writes.size(), std::size_t(17 * 64));
                QVERIFY(
                    std::equal(writes.begin() + 1, writes.begin() + 17, window->image().begin()));
                QCOMPARE(op()->resultLabel->text(), messageText(Message::ProgrammingSuccess));
            });
    }

    // Outside the tests the run rides on the dialog's own 120 ms timer.
    void programmingRunsOnTheTimer()
    {
        // A TimerTicks bound to the shared clock replaces the manual ticks, and the window is
        // built again with it.
        auto timerTicks = std::make_shared<TimerTicks>(clock);
        Services withTimer = services();
        withTimer.ticks = timerTicks;
        makeWindow(withTimer);
        const QTimer& timer = timerTicks->timer();
        WhileOpen(
            operationDialog(), [&] { main()->programButton->click(); },
            [&] {
                op()->runButton->click();
                QVERIFY(timer.isActive());
                // Up to two milliseconds early; the clock waits out the rest.
                QVERIFY2(timer.interval() >= 118 && timer.interval() <= 120,
                    qPrintable(QString::number(timer.interval())));
                QCOMPARE(timer.timerType(), Qt::PreciseTimer); // a run has hundreds of ticks
                // The run goes on by itself: the packets go out, one each time the timer fires.
                const std::size_t from = mark();
                // Real time passes here: the test waits up to ten seconds for three frames to go
                // out on the timer.
                QTRY_VERIFY_WITH_TIMEOUT(WritesSince(*box, from).size() >= 3 * 17, 10000);
                QVERIFY(timerTicks->isTicking());
                // Closing the dialog must stop both the timer and the paced run.
                operationDialog()->close();
                QVERIFY(!timer.isActive());
                QVERIFY(!timerTicks->isTicking());
            });
    }

    // A tick delivered while a packet is still going out (a nested event loop) is skipped.
    void ticksNeverOverlap()
    {
        fillImage();
        int nested = 0;
        // Every progress-bar move calls tick() again while the current tick is still running,
        // nesting ticks.
        connect(main()->progressBar, &QProgressBar::valueChanged, operationDialog(), [&] {
            ++nested;
            ticks->tick();
        });
        WhileOpen(
            operationDialog(), [&] { main()->programButton->click(); },
            [&] {
                op()->runButton->click();
                const std::size_t from = mark();
                ticks->tick(65);
                // The nested ticks happened, yet exactly 64 frames each starting with 'P' went
                // out, so a nested tick sent nothing.
                QVERIFY(nested > 0);
                const auto writes = WritesSince(*box, from);
                QCOMPARE(writes.size(), std::size_t(17 * 64));
                for (int k = 0; k < 64; ++k)
                    QCOMPARE(writes[17 * k], std::uint8_t('P'));
                QCOMPARE(op()->resultLabel->text(), messageText(Message::ProgrammingSuccess));
            });
    }

    void noChipRefusesBeforeSendingAnything_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("Programming") << Operation::Programming;
        QTest::newRow("Verify") << Operation::Verify;
        QTest::newRow("Auto") << Operation::Auto;
    }
    void noChipRefusesBeforeSendingAnything()
    {
        QFETCH(Operation, operation);
        // −1 leaves the list without a chip; activated is not emitted here.
        main()->chipList->setCurrentIndex(-1);
        window->options() = Options {};
        QDialog* dialog = dialogOf(operation);
        QPushButton* run = inOperationDialog(operation) ? op()->runButton : lock()->runButton;
        std::size_t from = 0;
        WhileOpen(
            dialog, [&] { opener(operation)->click(); },
            [&] {
                from = mark();
                // A real mouse click, unlike click(), goes through the button's event handling.
                QTest::mouseClick(run, Qt::LeftButton);
                QVERIFY(run->isEnabled());
                QVERIFY(!ticks->isTicking());
            });
        // One error box whose text mentions that no chip is selected, and no byte written.
        QCOMPARE(messages->errors.size(), 1);
        QVERIFY2(
            messages->errors[0].contains("No chip is selected"), qPrintable(messages->errors[0]));
        QVERIFY(WritesSince(*box, from).empty());
    }

    // The lock bits get no answer, so they go out only to a box that answered: a silent box is
    // asked again, and without an answer nothing is sent and no success shown.
    void writeLockBitWithoutAProgrammer()
    {
        box->faults.silent = true;
        // The window's programmer identifies once so it has seen the box stay silent before the
        // lock-bit run.
        window->programmer().identify(); // the box is silent since its latest identification
        messages->noResponse.clear();
        std::size_t from = 0;
        WhileOpen(
            lockDialog(), [&] { main()->lockBitsButton->click(); },
            [&] {
                from = mark();
                lock()->runButton->click();
                // The lock-bit run asks the box again, gets one no-response warning, shows no
                // result and writes nothing.
                QCOMPARE(messages->noResponse.size(), 1);
                QVERIFY(!lock()->resultLabel->isVisible());
            });
        QVERIFY(WritesSince(*box, from).empty());
        QVERIFY(!box->lockBit1 && !box->lockBit2);
        QCOMPARE(main()->portStatusLabel->text(), messageText(Message::DeviceNoResponse));
    }

    void writeLockBitWritesTheTickedBits_data()
    {
        QTest::addColumn<bool>("bit1");
        QTest::addColumn<bool>("bit2");
        QTest::newRow("none") << false << false;
        QTest::newRow("1") << true << false;
        QTest::newRow("2") << false << true;
        QTest::newRow("both") << true << true;
    }
    // Each ticked bit costs one 17-byte frame, so "none" writes nothing yet still shows the
    // success text.
    void writeLockBitWritesTheTickedBits()
    {
        QFETCH(bool, bit1);
        QFETCH(bool, bit2);
        window->options() = Options {};
        std::size_t from = 0;
        WhileOpen(
            lockDialog(), [&] { main()->lockBitsButton->click(); },
            [&] {
                lock()->sharedBox1->setChecked(bit1);
                lock()->sharedBox2->setChecked(bit2);
                from = mark();
                lock()->runButton->click();
                QVERIFY(lock()->resultLabel->isVisible());
                QCOMPARE(lock()->resultLabel->text(), messageText(Message::WriteLockBitSuccess));
            });
        QCOMPARE(box->lockBit1, bit1);
        QCOMPARE(box->lockBit2, bit2);
        QCOMPARE(WritesSince(*box, from).size(), std::size_t(17 * (int(bit1) + int(bit2))));
        // Each mode keeps its own boxes.
        QCOMPARE(window->options().lockBit1, bit1);
        QCOMPARE(window->options().lockBit2, bit2);
        QCOMPARE(window->options().autoVerify, true);
    }

    // The whole automatic sequence, then a read-back through the Read dialog.
    void autoProgrammingThenReadGivesTheImageBack_data()
    {
        QTest::addColumn<int>("chip");
        QTest::newRow("AT89C1051") << 0;
        QTest::newRow("AT89C2051") << 1;
        QTest::newRow("AT89C4051") << 2;
    }
    void autoProgrammingThenReadGivesTheImageBack()
    {
        QFETCH(int, chip);
        // The image matches the pattern over the chip's size and is zero above it, so the
        // read-back can be compared with the whole buffer.
        const ChipInfo& info = kChips[static_cast<std::size_t>(chip)];
        selectChip(chip);
        // Flash starts as all zeros, so the sequence must erase before the blank check passes.
        box->flash.fill(0x00); // not blank until erased
        ImageBuffer& image = window->image();
        image.fill(0x00);
        for (int a = 0; a < info.flashSize; ++a)
            image[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>((a * 13 + 5) & 0xFF);
        const ImageBuffer original = image;
        window->options() = Options {};
        WhileOpen(
            lockDialog(), [&] { main()->autoButton->click(); },
            [&] {
                lock()->runButton->click();
                QVERIFY(!lock()->runButton->isEnabled());
                QVERIFY(ticks->isTicking());
                // The chip's packets plus the finishing tick end the sequence.
                ticks->tick(info.packets + 1);
                QVERIFY(!ticks->isTicking());
                QVERIFY(lock()->resultLabel->isVisible());
                QCOMPARE(lock()->resultLabel->text(), QStringLiteral("Auto Programming Success"));
                QVERIFY(lock()->runButton->isEnabled());
                // The finishing tick sets the hidden operation dialog's result too, although
                // its next opening hides it again.
                QCOMPARE(op()->resultLabel->text(), messageText(Message::ProgrammingSuccess));
            });
        // Both lock bits were written by the last step.
        QVERIFY(box->lockBit1 && box->lockBit2);
        // The image is overwritten before the read, so matching the original proves the read
        // filled it from the chip.
        image.fill(0xEE);
        WhileOpen(
            operationDialog(), [&] { main()->readButton->click(); },
            [&] { op()->runButton->click(); });
        // A full read ends at the chip's last address.
        QCOMPARE(main()->stopAddressLabel->text(), QString::fromLatin1(info.lastAddress));
        QCOMPARE(main()->hexView->toPlainText(), HexView(original));
        QCOMPARE(main()->checksumLabel->text(),
            QString::fromLatin1(hexWordDigits(imageChecksum(original))));
        QVERIFY(messages->noResponse.isEmpty());
    }

    // Every way the automatic sequence ends early.
    void autoSequenceEndsEarly_data()
    {
        // prepare runs before RUN and midway after five ticks; both use this, so the data rows
        // capture this test object.
        QTest::addColumn<std::function<void()>>("prepare"); // before RUN
        QTest::addColumn<std::function<void()>>("midway"); // after the first ticks
        QTest::addColumn<QString>("result"); // empty: no result shown
        QTest::addColumn<bool>("runEnabled");
        QTest::addColumn<int>("packetsSent");
        QTest::addColumn<bool>("lockBits");
        QTest::addColumn<int>("warningsShown");
        QTest::addColumn<QString>("toolTip"); // the result's

        // A non-blank chip stops the sequence at the check with CheckBlankFailed: no packets, no
        // lock bits.
        QTest::newRow("not blank")
            << std::function<void()>([this] { box->faults.notBlank = true; })
            << std::function<void()>([] {}) << messageText(Message::CheckBlankFailed) << true << 0
            << false << 0 << "";
        // Without the programming step no result is shown and nothing is programmed.
        QTest::newRow("programming unticked")
            << std::function<void()>([this] { lock()->programBox->setChecked(false); })
            << std::function<void()>([] {}) << QString() << true << 0 << false << 0 << "";
        // A silent box with the blank check unticked: one no-response warning, no result, and RUN
        // stays disabled.
        QTest::newRow("no programmer") << std::function<void()>([this] {
            box->faults.silent = true;
            lock()->checkBlankBox->setChecked(false);
        }) << std::function<void()>([] {})
                                       << QString() << false << 0 << false << 1 << "";
        // Corrupting address 1000 after the packets started makes the verify fail with a tooltip
        // naming 03E8, which is 1000 in hex, and the lock bits stay unwritten.
        QTest::newRow("verify false")
            << std::function<void()>([] {})
            << std::function<void()>([this] { box->faults.corruptAt = 1000; })
            << messageText(Message::VerifyFailed) << true << 64 << false << 0
            << "1 byte differs, at 03E8.";
        // The same corruption with Verify unticked midway: the box is read when its step comes, so
        // the sequence succeeds and the lock bits are written.
        QTest::newRow("verify unticked midway")
            << std::function<void()>([] {}) << std::function<void()>([this] {
                   box->faults.corruptAt = 1000;
                   lock()->sharedBox1->setChecked(false);
               })
            << messageText(Message::AutoProgrammingSuccess) << true << 64 << true << 0 << "";
        // Unticking the lock-bit box midway still gives success, with the lock bits left
        // unwritten.
        QTest::newRow("lock bits unticked midway")
            << std::function<void()>([] {})
            << std::function<void()>([this] { lock()->sharedBox2->setChecked(false); })
            << messageText(Message::AutoProgrammingSuccess) << true << 64 << false << 0 << "";
    }
    void autoSequenceEndsEarly()
    {
        QFETCH(std::function<void()>, prepare);
        QFETCH(std::function<void()>, midway);
        QFETCH(QString, result);
        QFETCH(bool, runEnabled);
        QFETCH(int, packetsSent);
        QFETCH(bool, lockBits);
        QFETCH(int, warningsShown);
        QFETCH(QString, toolTip);
        fillImage();
        box->flash.fill(0x00);
        window->options() = Options {};
        messages->noResponse.clear();
        WhileOpen(
            lockDialog(), [&] { main()->autoButton->click(); },
            [&] {
                prepare();
                lock()->runButton->click();
                // The mark follows the click, so bytes sent at the click itself are not counted.
                const std::size_t from = mark();
                ticks->tick(5);
                midway();
                ticks->tick(70);
                // Packet bytes go out before the verify's reset pulses.
                int written = 0;
                const auto& record = box->record();
                // Counting stops at the first DTR event, so the read-back after the packets is not
                // counted.
                for (std::size_t i = from; i < record.size() && record[i].kind != Kind::Dtr; ++i)
                    written += record[i].kind == Kind::Write ? 1 : 0;
                QCOMPARE(written, 17 * packetsSent);
                QCOMPARE(lock()->resultLabel->text(), result);
                QCOMPARE(lock()->resultLabel->isVisible(), !result.isEmpty());
                QCOMPARE(lock()->resultLabel->toolTip(), toolTip);
                QCOMPARE(lock()->runButton->isEnabled(), runEnabled);
                QVERIFY(!ticks->isTicking());
            });
        // Both lock bits follow the row together: written in full or not at all.
        QCOMPARE(box->lockBit1, lockBits);
        QCOMPARE(box->lockBit2, lockBits);
        QCOMPARE(messages->noResponse.size(), warningsShown);
    }

    // A second RUN in the same opening starts from an empty result: one that ends with no result
    // text leaves none of the first run's.
    void secondAutoRunEmptiesTheEarlierResult()
    {
        window->options() = Options {};
        box->faults.notBlank = true;
        WhileOpen(
            lockDialog(), [&] { main()->autoButton->click(); },
            [&] {
                // First run: the non-blank chip fails the check.
                lock()->runButton->click();
                QCOMPARE(lock()->resultLabel->text(), messageText(Message::CheckBlankFailed));
                lock()->checkBlankBox->setChecked(false);
                lock()->programBox->setChecked(false);
                // With the check and programming unticked, the second run must end with an empty
                // but visible result, not the first run's text.
                lock()->runButton->click();
                QCOMPARE(lock()->resultLabel->text(), QString());
                QVERIFY(lock()->resultLabel->isVisible());
                QVERIFY(lock()->runButton->isEnabled());
            });
    }

    // A stalled automatic sequence keeps RUN disabled until the dialog opens again.
    void stalledAutoSequenceIsReadyAgainAtTheNextOpening()
    {
        window->options() = Options {};
        box->faults.silent = true;
        WhileOpen(
            lockDialog(), [&] { main()->autoButton->click(); },
            [&] {
                // The blank check is unticked before RUN on the silent box; the stall gives one
                // no-response warning and disables RUN.
                lock()->checkBlankBox->setChecked(false);
                lock()->runButton->click();
                QCOMPARE(messages->noResponse.size(), 1);
                QVERIFY(!lock()->runButton->isEnabled());
            });
        WhileOpen(
            lockDialog(), [&] { main()->autoButton->click(); },
            [&] {
                // A new opening enables RUN again and hides the result.
                QVERIFY(lock()->runButton->isEnabled());
                QVERIFY(!lock()->resultLabel->isVisible());
            });
    }

    // Unlike the other silent-box tests, the window's programmer does not identify beforehand; the
    // verify still warns once and fails with no tooltip.
    void verifyWithoutProgrammerWarnsAndFails()
    {
        box->faults.silent = true;
        WhileOpen(
            operationDialog(), [&] { main()->verifyButton->click(); },
            [&] {
                op()->runButton->click();
                QCOMPARE(op()->resultLabel->text(), messageText(Message::VerifyFailed));
                QCOMPARE(op()->resultLabel->toolTip(), QString()); // nothing was read
                QVERIFY(op()->resultLabel->isVisible());
                QVERIFY(op()->runButton->isEnabled());
            });
        QCOMPARE(messages->noResponse.size(), 1);
    }

    // Closing stores the boxes of the dialog's own mode into their options, in memory and in the
    // settings file, and leaves the other mode's options alone. Box k (1..5) is ticked in row r
    // when bit r of k is set, so any two boxes differ in some row; every option starts as the
    // opposite of the box it belongs to, so a store from the wrong box, from the other mode or
    // no store at all each shows.
    void closingStoresTheBoxesOfItsMode_data()
    {
        // Example: row r = 0 gives boxes true, false, true, false, true (k = 1, 3 and 5 are odd);
        // row r = 1 gives false, true, true, false, false.
        QTest::addColumn<Operation>("mode");
        QTest::addColumn<QList<bool>>(
            "boxes"); // the five boxes, top to bottom, when the dialog closes
        // The row index doubles as the way of closing, so each of the three ways is used in each
        // mode.
        QTest::addColumn<int>("closeBy"); // 0 Cancel, 1 Esc, 2 the close box
        for (Operation mode : { Operation::WriteLockBit, Operation::Auto }) {
            for (int r = 0; r < 3; ++r) {
                QList<bool> boxes;
                for (int k = 1; k <= 5; ++k)
                    boxes << (((k >> r) & 1) != 0);
                QTest::addRow("%s bit %d", mode == Operation::Auto ? "Auto" : "Write Lock Bit", r)
                    << mode << boxes << r;
            }
        }
    }
    // Sets every option opposite to its box, sets the boxes, closes one way, then compares the
    // seven options in memory and in settings.ini with the expected values.
    void closingStoresTheBoxesOfItsMode()
    {
        QFETCH(Operation, mode);
        QFETCH(QList<bool>, boxes);
        QFETCH(int, closeBy);
        const bool autoMode = mode == Operation::Auto;
        Options& options = window->options();
        options.autoErase = !boxes[0];
        options.autoCheckBlank = !boxes[1];
        options.autoProgram = !boxes[2];
        options.autoVerify = !boxes[3];
        options.autoLockBits = !boxes[4];
        // The lock bits share boxes 4 and 5 with Verify and the lock-bits step, so they too start
        // as the opposite of those boxes.
        options.lockBit1 = !boxes[3];
        options.lockBit2 = !boxes[4];
        const QList<QCheckBox*> checkBoxes { lock()->eraseBox, lock()->checkBlankBox,
            lock()->programBox, lock()->sharedBox1, lock()->sharedBox2 };
        WhileOpen(
            lockDialog(),
            [&] { (autoMode ? main()->autoButton : main()->lockBitsButton)->click(); },
            [&] {
                // The boxes of Write Lock Bit mode that are hidden get the values too: a store
                // from them shows as well.
                for (int k = 0; k < 5; ++k)
                    checkBoxes[k]->setChecked(boxes[k]);
                if (closeBy == 0)
                    lock()->cancelButton->click();
                else if (closeBy == 1)
                    QTest::keyClick(lock()->sharedBox1, Qt::Key_Escape);
                else
                    lockDialog()->close();
                QVERIFY(!lockDialog()->isVisible());
            });

        // Option name, its value after closing.
        const QList<QPair<const char*, bool>> expected {
            { "blErase", autoMode ? boxes[0] : !boxes[0] },
            { "blCheckBlank", autoMode ? boxes[1] : !boxes[1] },
            { "blProgramming", autoMode ? boxes[2] : !boxes[2] },
            { "blVerify", autoMode ? boxes[3] : !boxes[3] },
            { "blWriteLockBit", autoMode ? boxes[4] : !boxes[4] },
            { "blWriteLockBit1", autoMode ? !boxes[3] : boxes[3] },
            { "blWriteLockBit2", autoMode ? !boxes[4] : boxes[4] },
        };
        const Options& after = window->options();
        // Same order as expected, so index i pairs each option with its name.
        const QList<bool> inMemory { after.autoErase, after.autoCheckBlank, after.autoProgram,
            after.autoVerify, after.autoLockBits, after.lockBit1, after.lockBit2 };
        QSettings stored(
            settingsDir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        for (int i = 0; i < expected.size(); ++i) {
            const auto& [name, value] = expected[i];
            QVERIFY2(inMemory[i] == value, name);
            // The store writes booleans as "1" and "0"; a mismatch prints the name and the stored
            // value.
            QVERIFY2(
                stored.value(QLatin1String(name)).toString() == QLatin1String(value ? "1" : "0"),
                qPrintable(
                    QStringLiteral("%1 stored as %2")
                        .arg(QLatin1String(name), stored.value(QLatin1String(name)).toString())));
        }
    }

    // Erase and the blank check are unticked so programming starts at the click; seven ticks send
    // seven frames before the dialog is closed mid-run.
    void closingAutoMidwayStopsAndSavesTheBoxes()
    {
        fillImage();
        box->flash.fill(0xFF);
        window->options() = Options {};
        std::size_t from = 0;
        WhileOpen(
            lockDialog(), [&] { main()->autoButton->click(); },
            [&] {
                lock()->eraseBox->setChecked(false);
                lock()->checkBlankBox->setChecked(false);
                lock()->runButton->click();
                from = mark();
                ticks->tick(7);
                lockDialog()->close();
            });
        // Closing stopped the run and reset its packet count; five later ticks add nothing to the
        // 7 * 17 = 119 bytes.
        QVERIFY(!ticks->isTicking());
        QCOMPARE(window->pacedRun().run().packetCounter(), 0);
        ticks->tick(5);
        QCOMPARE(WritesSince(*box, from).size(), std::size_t(7 * 17));
        // The run never reached the lock bits.
        QVERIFY(!box->lockBit1 && !box->lockBit2);
        // Closing mid-run still stored the boxes: the two unticked steps are off, programming and
        // lock bit 1 stay on.
        QVERIFY(!window->options().autoErase && !window->options().autoCheckBlank);
        QVERIFY(window->options().autoProgram && window->options().lockBit1);
        {
            // Read from the file itself to show the store was written, not only the options in
            // memory.
            QSettings stored(
                settingsDir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
            QCOMPARE(stored.value("blErase").toString(), QStringLiteral("0"));
            QCOMPARE(stored.value("blProgramming").toString(), QStringLiteral("1"));
        }
        // A second run starts again at packet 0.
        WhileOpen(
            lockDialog(), [&] { main()->autoButton->click(); },
            [&] {
                // The next opening is ready again, and a full run of 64 packets plus the finishing
                // tick succeeds.
                QVERIFY(lock()->runButton->isEnabled());
                QVERIFY(!lock()->resultLabel->isVisible());
                lock()->runButton->click();
                ticks->tick(65);
                QCOMPARE(lock()->resultLabel->text(), messageText(Message::AutoProgrammingSuccess));
            });
        // The chip's first 1024 bytes, the AT89C1051's whole size, hold the image after the second
        // run.
        QVERIFY(std::equal(box->flash.begin(), box->flash.begin() + 1024, window->image().begin()));
    }
};

// TestOperations is declared in this .cpp, so the moc output included right after must be compiled
// with it.
AT89_WINDOW_TEST_MAIN(TestOperations)
#include "test_operations.moc"
