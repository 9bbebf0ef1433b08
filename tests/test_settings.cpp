/*
 * Tests how the main window reads its settings file at start-up, writes its state back and reports
 * failed writes, all against INI text in a fresh temporary folder. Each test runs after init, and
 * `start()` builds a MainWindow whose SettingsStore asks this class for `places` on every access,
 * so `useStore` can move an open window's store mid-test. The helpers write and parse the INI text
 * directly, not through the store, so checks see exactly what is on disk. A mouse move over the
 * hex view is the tests' way to make the window save. Every message the window shows lands in
 * `shown()`, which lets tests count failures reported once.
 */
#include "controls.h"
#include "filehelpers.h"
#include "i18n/messages.h"
#include "lockandautodialog.h"
#include "mainwindow.h"
#include "operationdialog.h"
#include "settings/settingsstore.h"
#include "windowtest.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace at89::common;
using namespace at89::gui;
using namespace at89::i18n;
using namespace at89::settings;

namespace {

using ValueMap = QMap<QString, QString>;

// Values a first start writes, and every value after a reset caused by one unreadable or
// out-of-range entry; Language is 0 although init sets Chinese.
const ValueMap kDefaults {
    { "ComPortIndex", "0" },
    { "Device", "1" },
    { "Form1Top", "0" },
    { "Form1Left", "0" },
    { "blErase", "1" },
    { "blCheckBlank", "1" },
    { "blProgramming", "1" },
    { "blVerify", "1" },
    { "blWriteLockBit", "1" },
    { "blWriteLockBit1", "1" },
    { "blWriteLockBit2", "1" },
    { "Language", "0" },
};

// A store that differs from the defaults in every value.
const ValueMap kStored {
    { "ComPortIndex", "4" },
    { "Device", "2" },
    { "Form1Top", "33" },
    { "Form1Left", "-50" },
    { "blErase", "0" },
    { "blCheckBlank", "1" },
    { "blProgramming", "0" },
    { "blVerify", "1" },
    { "blWriteLockBit", "0" },
    { "blWriteLockBit1", "1" },
    { "blWriteLockBit2", "0" },
    { "Language", "0" },
};

// The options as bits, blErase first, for compact table rows.
int OptionBits(const Options& o)
{
    // Bit i is set for the i-th option, so all seven set gives 0x7F; kStored's blCheckBlank,
    // blVerify and blWriteLockBit1 give bits 1, 3 and 5, that is 0b0101010.
    const bool bits[] = { o.autoErase, o.autoCheckBlank, o.autoProgram, o.autoVerify,
        o.autoLockBits, o.lockBit1, o.lockBit2 };
    int result = 0;
    for (int i = 0; i < 7; ++i)
        result |= bits[i] ? 1 << i : 0;
    return result;
}

// The values with changes applied: name=value sets a value, name= removes it.
ValueMap Changed(ValueMap values, const QStringList& changes)
{
    for (const QString& change : changes) {
        // The name is the text before the first '=' and the value everything after it, so
        // "Form1Top=4294967296" splits into "Form1Top" and "4294967296", and any further '=' stays
        // in the value.
        const QString name = change.section('=', 0, 0);
        const QString value = change.section('=', 1);
        // Nothing after '=' (as in "Language=") removes the key, so a change can never store an
        // empty value.
        if (value.isEmpty())
            values.remove(name);
        else
            values[name] = value;
    }
    // The map was taken by value, so the constant maps passed in stay unchanged.
    return values;
}

// The start-up's visible results beyond the settings: captions, hex view, port and programmer.
void CheckStartUpCompleted(MainWindow& form)
{
    // Controls are looked up on the given window; the pointer lets the checks read like those in
    // the test class.
    const MainWindowControls controls(&form);
    const MainWindowControls* ui = &controls;
    QCOMPARE(ui->eraseButton->text(), QStringLiteral("Erase"));
    QCOMPARE(ui->checksumCaption->text(), QStringLiteral("Check Sum :"));
    // Shows the hex view has been filled, starting at address 0000.
    QVERIFY(ui->hexView->toPlainText().startsWith(QStringLiteral("0000  00 00")));
    // English is expected because each caller starts with no readable Language value, so the
    // defaults apply.
    QCOMPARE(ui->portStatusLabel->text(), messageEntry(Message::PortConnected, kLanguageEnglish));
    QVERIFY(form.programmer().isPresent());
}

} // namespace

// Each test gets a new folder and message record from init; cleanup destroys the window and
// restores English for the next test.
class TestSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The file the helpers read and write; usually the one in `places`, but a test may set them
    // apart to inspect one file of several.
    QString storePath;
    // Where the window's store is; a test may move it while the window is open.
    SettingsPlaces places;
    // Each entry is one message the window showed, in order.
    QStringList& shown() { return messages->errors; }
    // Shared with the window's services, so what the window reports is visible here.
    std::shared_ptr<RecordedMessages> messages;
    std::unique_ptr<MainWindow> form;
    // Wraps the current window's widgets; rebuilt by each `start()`.
    std::unique_ptr<MainWindowControls> ui;

    // Points the helpers and the window's store at one INI file in a single step.
    void useStore(const QString& path)
    {
        storePath = path;
        places = iniSettingsFile(path);
    }
    // The services of a window on this test's store; its dialogs place themselves beside it.
    Services services()
    {
        // The lambda reads `places` at each use, so a later `useStore` reaches a store the window
        // already holds.
        Services result = testServices();
        result.settings = std::make_shared<SettingsStore>([this] { return places; });
        result.messages = messages;
        return result;
    }
    // A path whose folder is a regular file: no one, root included, can write there.
    void useUnwritableStore()
    {
        // A regular file named "blocker" makes "blocker/…" unreachable as a folder; a failed
        // QVERIFY here leaves only this helper, and QTest still marks the test failed.
        QFile blocker(dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        useStore(dir->filePath("blocker/AT89C2051Programmer.ini"));
    }
    void writeStore(const ValueMap& values, const QByteArray& extra = {})
    {
        // Keys come out in QMap order (case-sensitive, uppercase first), and `extra` follows the
        // [General] group, so extra groups come after it.
        QByteArray text = "[General]\n";
        for (auto it = values.begin(); it != values.end(); ++it)
            text += it.key().toLatin1() + '=' + it.value().toLatin1() + '\n';
        QFile file(storePath);
        // WriteOnly truncates, so any earlier content is replaced.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text + extra);
    }
    QByteArray storeBytes() const
    {
        QFile file(storePath);
        // A missing or unreadable file yields an empty array, which storedValues turns into an
        // empty map.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The values of the [General] group, read from the file's text.
    ValueMap storedValues() const
    {
        ValueMap values;
        bool general = false;
        // Keys before any group header or in other groups are skipped, lines without '=' such as
        // "stray line" are ignored, and a repeated key keeps its last value.
        for (const QByteArray& raw : storeBytes().split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith('['))
                general = line == "[General]";
            else if (general && line.contains('='))
                values.insert(QString::fromLatin1(line.left(line.indexOf('='))),
                    QString::fromLatin1(line.mid(line.indexOf('=') + 1)));
        }
        return values;
    }
    void start()
    {
        // The tests check the file right after this, so start-up reads the store and writes back
        // what it applied before the constructor returns.
        form = std::make_unique<MainWindow>(services());
        ui = std::make_unique<MainWindowControls>(form.get());
    }
    // Where the dialog stands once the button opened it; it is closed again.
    static QPoint placeAtOpening(QDialog& dialog, QPushButton* opener)
    {
        // Stays a null QPoint if the zero timer has not fired by the time click() returns.
        QPoint place;
        // The dialog is the timer's context, so the lambda is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, &dialog, [&] {
            place = dialog.pos();
            dialog.close();
        });
        opener->click();
        return place;
    }

    void moveMouseOverHexView()
    {
        // Position (10, 10) in viewport coordinates with no buttons held.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so any save the move causes is done when this returns.
        QApplication::sendEvent(ui->hexView->viewport(), &move);
    }

private slots:
    void init()
    {
        // A fresh folder per test; the previous one is removed when its QTemporaryDir is replaced.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        useStore(dir->filePath("AT89C2051Programmer.ini"));
        messages = std::make_shared<RecordedMessages>();
        setLanguageIndex(kLanguageChinese); // start-up must set it either way
    }
    void cleanup()
    {
        // The window goes before the next init replaces `dir`, so anything it does while being
        // destroyed still finds this test's folder.
        form.reset();
        setLanguageIndex(kLanguageEnglish);
    }

    // What the store remembers of its last write stands for that file alone: the same values
    // go to a store that has moved elsewhere.
    void sameValuesAreWrittenToAStoreMovedElsewhere()
    {
        // A bare store on the same `places`, with no window in between.
        SettingsStore store([this] { return places; });
        // One name and its integer value.
        const StoredValue values[] = { { "Device", 2 } };
        store.write(values);
        QCOMPARE(storedValues()["Device"], QStringLiteral("2"));
        // Had the store skipped values equal to its last write, moved.ini would lack Device and
        // the next check would fail.
        useStore(dir->filePath("moved.ini"));
        store.write(values);
        QCOMPARE(storedValues()["Device"], QStringLiteral("2"));
    }

    void firstStartStoresTheDefaultsAndTheNextStartReadsThemBack()
    {
        start();
        // Chip index 1 gives stop address 07FF; index 0 gives 03FF and index 2 gives 0FFF in the
        // other tests.
        QCOMPARE(ui->portList->currentIndex(), 0);
        QCOMPARE(ui->chipList->currentIndex(), 1);
        QCOMPARE(ui->stopAddressLabel->text(), QStringLiteral("07FF"));
        QCOMPARE(form->pos(), QPoint(0, 0));
        QCOMPARE(OptionBits(form->options()), 0x7F);
        // Start-up set English over the Chinese chosen in init, since nothing was read.
        QCOMPARE(languageIndex(), kLanguageEnglish);
        // No language item is marked when no Language value was read.
        QVERIFY(!ui->actionEnglish->isChecked());
        QVERIFY(!ui->actionChinese->isChecked());
        QCOMPARE(storedValues(), kDefaults);
        QVERIFY(shown().isEmpty());

        // The second start reads these bytes back; a save after it must reproduce them byte for
        // byte.
        const QByteArray first = storeBytes();
        form.reset();
        start();
        QCOMPARE(ui->portList->currentIndex(), 0);
        QCOMPARE(ui->chipList->currentIndex(), 1);
        QCOMPARE(form->pos(), QPoint(0, 0));
        QCOMPARE(OptionBits(form->options()), 0x7F);
        // This time the value is read back, so the mark is set.
        QVERIFY(ui->actionEnglish->isChecked()); // read back this time, so the mark is set
        QVERIFY(!ui->actionChinese->isChecked());
        moveMouseOverHexView();
        QCOMPARE(storeBytes(), first);
    }

    // Rows with `reset` set put every value back to its defaults; others apply the file and may
    // save some values in a changed form.
    void startUpAppliesTheStoredFile_data()
    {
        QTest::addColumn<QStringList>("changes"); // name=value sets, name= removes
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("label3");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("savedChanges"); // how the next save differs from the file

        // blErase=0 blCheckBlank=1 blProgramming=0 blVerify=1 blWriteLockBit=0 ...1=1 ...2=0
        QTest::newRow("all stored")
            << QStringList {} << false << 4 << 2 << "0FFF" << 0 << QStringList {};
        // A missing value resets everything, not only that value.
        QTest::newRow("Language missing")
            << QStringList { "Language=" } << true << 0 << 1 << "07FF" << 0 << QStringList {};
        QTest::newRow("ComPortIndex missing")
            << QStringList { "ComPortIndex=" } << true << 0 << 1 << "07FF" << 0 << QStringList {};
        QTest::newRow("Device not a number")
            << QStringList { "Device=two" } << true << 0 << 1 << "07FF" << 0 << QStringList {};
        QTest::newRow("blWriteLockBit2 not whole") << QStringList { "blWriteLockBit2=1.5" } << true
                                                   << 0 << 1 << "07FF" << 0 << QStringList {};
        // 4294967296 is 2^32, beyond an int, so it counts as unreadable.
        QTest::newRow("Form1Top beyond 32 bits") << QStringList { "Form1Top=4294967296" } << true
                                                 << 0 << 1 << "07FF" << 0 << QStringList {};
        // Index 18 selects nothing (-1), and the next save stores -1.
        QTest::newRow("ComPortIndex 18") << QStringList { "ComPortIndex=18" } << false << -1 << 2
                                         << "0FFF" << 0 << QStringList { "ComPortIndex=-1" };
        // -1 is kept as it is and saved unchanged.
        QTest::newRow("ComPortIndex -1") << QStringList { "ComPortIndex=-1" } << false << -1 << 2
                                         << "0FFF" << 0 << QStringList {};
        // No chip is selected, so the stop address shows 0000 and the next save stores Device=-1.
        QTest::newRow("Device 3") << QStringList { "Device=3" } << false << 4 << -1 << "0000" << 0
                                  << QStringList { "Device=-1" };
        // Any value other than "0" reads as set and is saved as 1.
        QTest::newRow("boolean 5") << QStringList { "blErase=5" } << false << 4 << 2 << "0FFF" << 0
                                   << QStringList { "blErase=1" };
        // Language 0, 1 and 2 are applied; 3, 7, -1 and both int limits reset everything.
        QTest::newRow("Language 1")
            << QStringList { "Language=1" } << false << 4 << 2 << "0FFF" << 1 << QStringList {};
        QTest::newRow("Language 2")
            << QStringList { "Language=2" } << false << 4 << 2 << "0FFF" << 2 << QStringList {};
        QTest::newRow("Language 3")
            << QStringList { "Language=3" } << true << 0 << 1 << "07FF" << 0 << QStringList {};
        QTest::newRow("Language 7")
            << QStringList { "Language=7" } << true << 0 << 1 << "07FF" << 0 << QStringList {};
        QTest::newRow("Language -1")
            << QStringList { "Language=-1" } << true << 0 << 1 << "07FF" << 0 << QStringList {};
        QTest::newRow("Language largest") << QStringList { "Language=2147483647" } << true << 0 << 1
                                          << "07FF" << 0 << QStringList {};
        QTest::newRow("Language smallest") << QStringList { "Language=-2147483648" } << true << 0
                                           << 1 << "07FF" << 0 << QStringList {};
    }
    void startUpAppliesTheStoredFile()
    {
        QFETCH(QStringList, changes);
        QFETCH(bool, reset);
        QFETCH(int, port);
        QFETCH(int, device);
        QFETCH(QString, label3);
        QFETCH(int, language);
        QFETCH(QStringList, savedChanges);

        // kStored with this row's changes; the [Ports] group checks that groups the store does not
        // use survive saves.
        const ValueMap stored = Changed(kStored, changes);
        writeStore(stored, "[Ports]\nCOM3=/dev/ttyUSB0\n");
        // Compared below to show that reading alone leaves the file as it was.
        const QByteArray before = storeBytes();
        start();

        QCOMPARE(ui->portList->currentIndex(), port);
        QCOMPARE(ui->chipList->currentIndex(), device);
        QCOMPARE(ui->stopAddressLabel->text(), label3);
        QCOMPARE(languageIndex(), language);
        // The Erase caption follows the applied language.
        QCOMPARE(ui->eraseButton->text(), messageEntry(Message::Erase, language));
        QVERIFY(shown().isEmpty());
        // In a reset the defaults are written back at once, so the file equals kDefaults with no
        // mouse move.
        if (reset) {
            // Every value goes back to its default, not only the unreadable one.
            QCOMPARE(form->pos(), QPoint(0, 0));
            QCOMPARE(OptionBits(form->options()), 0x7F);
            for (const QAction* action : ui->menuLanguage->actions())
                QVERIFY(!action->isChecked());
            QCOMPARE(storedValues(), kDefaults);
        } else {
            // Applied as stored, even a position off the screen.
            QCOMPARE(form->pos(), QPoint(-50, 33));
            // Example: "boolean 5" keeps blErase=5, which is not "0", so the bits are 0b0101011,
            // that is 43.
            const bool erase = stored["blErase"] != "0";
            QCOMPARE(OptionBits(form->options()), 0b0101010 | (erase ? 1 : 0));
            // The mark on the stored language's item alone (English, Traditional, Simplified).
            const QList<QAction*> actions = ui->menuLanguage->actions();
            // Three language items; only the one at the stored index is marked.
            QCOMPARE(actions.size(), 3);
            for (int k = 0; k < actions.size(); ++k)
                QCOMPARE(actions[k]->isChecked(), k == language);
            QCOMPARE(storeBytes(), before); // reading writes nothing
            moveMouseOverHexView();
            // For example, "ComPortIndex 18" saves ComPortIndex=-1 and "boolean 5" saves
            // blErase=1.
            QCOMPARE(storedValues(), Changed(stored, savedChanges));
        }
        // Holds in both branches, even when the defaults are written back.
        QVERIFY(storeBytes().contains("[Ports]\nCOM3=/dev/ttyUSB0\n")); // the port map survives
    }

    void strayLineInTheFileIsNoWriteError()
    {
        start();
        // Edited by hand while the program runs, with a line that is not name=value.
        writeStore(kDefaults, "stray line\n");
        // options() gives a writable reference; the change reaches the file at the next save.
        form->options().autoVerify = false;
        moveMouseOverHexView();
        // A line that is not name=value in the file does not make the save fail.
        QVERIFY(shown().isEmpty());
        ValueMap expected = kDefaults;
        expected["blVerify"] = "0";
        QCOMPARE(storedValues(), expected);
    }

    void everySaveStoresTheCurrentState()
    {
        start();
        form->move(120, 45);
        // Language index 1 is Chinese, stored as Language=1.
        ui->actionChinese->trigger();
        ui->chipList->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is sent by hand as a user's pick
        // would be.
        emit ui->chipList->activated(0);
        QCOMPARE(ui->stopAddressLabel->text(), QStringLiteral("03FF"));
        ValueMap expected = kDefaults;
        expected["Device"] = "0";
        expected["Language"] = "1";
        expected["Form1Left"] = "120";
        expected["Form1Top"] = "45";
        // The position, language and chip are in the file once the chip change is handled, without
        // any mouse move.
        QCOMPARE(storedValues(), expected);

        form->options().autoVerify = false;
        moveMouseOverHexView();
        expected["blVerify"] = "0";
        QCOMPARE(storedValues(), expected);

        // A file removed or changed behind the program's back is written again by the next move.
        QVERIFY(QFile::remove(storePath));
        moveMouseOverHexView();
        QCOMPARE(storedValues(), expected);
        ValueMap edited = expected;
        // The edit keeps the file size, so the rewrite does not hinge on the size changing.
        edited["Device"] = "2"; // same size as before
        writeStore(edited);
        moveMouseOverHexView();
        QCOMPARE(storedValues(), expected);

        // Closing saves the same values again.
        form->close();
        QCOMPARE(storedValues(), expected);
    }

    void unwritableStoreAtStartUpIsShownOnceAndStartUpCompletes()
    {
        useUnwritableStore();
        start();
        const QString failure = QStringLiteral("Failed to set data for 'ComPortIndex'");
        // Exactly one message at start-up, naming ComPortIndex.
        QCOMPARE(shown(), QStringList { failure });
        QCOMPARE(ui->portList->currentIndex(), 0);
        QCOMPARE(ui->chipList->currentIndex(), 1);
        QCOMPARE(ui->stopAddressLabel->text(), QStringLiteral("07FF"));
        CheckStartUpCompleted(*form);

        // Every move tries again and fails the same way: nothing more is shown().
        for (int i = 0; i < 20; ++i)
            moveMouseOverHexView();
        // Twenty failing saves from mouse moves add nothing beyond the first message.
        QCOMPARE(shown().size(), 1);

        // A change of chip shows the failure again, once.
        QTest::keyClick(ui->chipList, Qt::Key_Down);
        // The Down key moves the chip from index 1 to 2; the handler's save shows the failure once
        // more.
        QCOMPARE(shown(), QStringList({ failure, failure }));
        moveMouseOverHexView();
        QCOMPARE(shown().size(), 2);

        // So does a change of language, at the next save.
        ui->actionChinese->trigger();
        moveMouseOverHexView();
        moveMouseOverHexView();
        // The language change shows the failure once, however many saves follow.
        QCOMPARE(shown().size(), 3);

        // A save that goes through ends it; the next failure is shown() again.
        useStore(dir->filePath("AT89C2051Programmer.ini"));
        moveMouseOverHexView();
        // The save reaches the writable file, and Language=1 shows the Chinese choice was kept.
        QCOMPARE(storedValues()["Language"], QStringLiteral("1"));
        QCOMPARE(shown().size(), 3);
        useUnwritableStore();
        moveMouseOverHexView();
        moveMouseOverHexView();
        // After one successful save, a new failure is shown again.
        QCOMPARE(shown().size(), 4);
    }

    void unwritableStoreIsReportedAndTheProgramGoesOn()
    {
        start();
        const QByteArray stored = storeBytes();
        useUnwritableStore();

        // The user picks the AT89C4051. The handler saves first and stops at the failed save:
        // the stop address still shows the AT89C2051's.
        QCOMPARE(ui->chipList->currentIndex(), 1);
        QCOMPARE(ui->stopAddressLabel->text(), QStringLiteral("07FF"));
        QTest::keyClick(ui->chipList, Qt::Key_Down);
        // Index 2, the AT89C4051.
        QCOMPARE(ui->chipList->currentIndex(), 2);
        QCOMPARE(shown(), QStringList { "Failed to set data for 'ComPortIndex'" });
        QCOMPARE(ui->stopAddressLabel->text(), QStringLiteral("07FF"));

        // The mouse moves' saves fail the same way and are not shown() again.
        moveMouseOverHexView();
        moveMouseOverHexView();
        QCOMPARE(shown().size(), 1);

        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        // Lets the event loop run until a zero timer fires, so work already queued has run before
        // the count is checked at close.
        QTRY_VERIFY(ran);

        // The window still closes when its last save fails: the user asked to quit.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // close() returns true though its save fails.
        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QCOMPARE(shown().size(), 1);

        useStore(dir->filePath("AT89C2051Programmer.ini"));
        // Every failed save went to the blocked path, so the first file is untouched.
        QCOMPARE(storeBytes(), stored); // the old file is left as it was
    }

#ifdef Q_OS_UNIX
    // What is in the way is neither read nor replaced; the size limit is the exact one.
    void settingsPathThatIsNoRegularFile_data()
    {
        // An empty reason means the file is read like any other.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "is not a regular file";
        QTest::newRow("folder") << "folder"
                                << "is not a regular file";
        QTest::newRow("link to a device") << "device link"
                                          << "is not a regular file";
        QTest::newRow("device node") << "device"
                                     << "is not a regular file";
        // kMaxSettingsFileSize is the limit the message names; a file one byte longer is refused.
        QTest::newRow("one byte over 1 MB") << "large"
                                            << "is larger than 1048576 bytes";
        QTest::newRow("exactly 1 MB") << "limit"
                                      << ""; // read as any other file
    }
    void settingsPathThatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // lstat needs the path in the file system's encoding.
        const QByteArray path = QFile::encodeName(storePath);
        QByteArray large;
        if (kind == "fifo") {
            QVERIFY(makeFifo(storePath));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(storePath));
        } else if (kind == "device link") {
            QVERIFY(QFile::link("/dev/null", storePath));
        } else if (kind == "device") {
            // Without permission to make the node, this row is skipped.
            if (!makeDeviceNode(storePath, nullDeviceNumbers()))
                QSKIP("making a device node needs root; the link to /dev/null covers devices");
        } else {
            // The kStored text padded with newlines: N bytes of text plus 1048576 − N newlines
            // makes exactly the limit, and "large" adds one more.
            writeStore(kStored);
            large = storeBytes();
            const qint64 size = kMaxSettingsFileSize + (kind == "large" ? 1 : 0);
            large += QByteArray(size - large.size(), '\n');
            QFile file(storePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(large), size);
        }
        // At the limit the file is read normally: port 4 and chip 2 come from kStored.
        if (reason.isEmpty()) {
            start();
            QVERIFY2(shown().isEmpty(), qPrintable(shown().join('\n')));
            QCOMPARE(ui->portList->currentIndex(), 4); // as stored
            QCOMPARE(ui->chipList->currentIndex(), 2);
            return;
        }
        struct stat before { };
        // lstat describes the path itself, not a link's target, so the link row checks the link is
        // not replaced.
        QCOMPARE(::lstat(path.constData(), &before), 0);

        // Start-up neither blocks nor stops: the defaults apply, and the failed write-back of
        // the defaults says why, once.
        start();
        QCOMPARE(shown().size(), 1);
        // The message starts with the failed write of the first value, then names the path and why
        // it is left alone.
        QVERIFY2(shown()[0].startsWith("Failed to set data for 'ComPortIndex'\nThe settings file \""
                     + storePath + "\" " + reason + ": it is neither read nor replaced."),
            qPrintable(shown()[0]));
        QCOMPARE(ui->portList->currentIndex(), 0);
        QCOMPARE(ui->chipList->currentIndex(), 1);
        QCOMPARE(ui->stopAddressLabel->text(), QStringLiteral("07FF"));
        CheckStartUpCompleted(*form);
        // Ten more failing saves and the close add no message.
        for (int i = 0; i < 10; ++i)
            moveMouseOverHexView();
        QCOMPARE(shown().size(), 1);
        form->close();
        QCOMPARE(shown().size(), 1);

        // What is at the path stays as it was.
        struct stat after { };
        QCOMPARE(::lstat(path.constData(), &after), 0);
        // Same inode and mode: nothing was removed, replaced or turned into a regular file.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        if (!large.isEmpty())
            QCOMPARE(storeBytes(), large);
    }
#endif

    void linkedSettingsFileStaysALink_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a file") << true;
        QTest::newRow("link to a file still to be made") << false;
    }
    void linkedSettingsFileStaysALink()
    {
        QFETCH(bool, targetExists);
        QVERIFY(QDir(dir->path()).mkdir("dotfiles"));
        // The real file lives elsewhere; the store path becomes a symbolic link to it.
        const QString target = dir->filePath("dotfiles/at89.ini");
        if (targetExists) {
            useStore(target);
            writeStore(kStored);
        }
        useStore(dir->filePath("AT89C2051Programmer.ini"));
        // In the second row the link dangles until the first save creates its target.
        QVERIFY(QFile::link(target, storePath));

        start();
        QVERIFY(shown().isEmpty());
        // Port 4 is read through the link when the target exists; otherwise the defaults apply.
        QCOMPARE(ui->portList->currentIndex(), targetExists ? 4 : 0);
        form->options().autoVerify = false;
        moveMouseOverHexView();
        QVERIFY(shown().isEmpty());
        QVERIFY(QFileInfo(storePath).isSymLink());
        QCOMPARE(QFileInfo(storePath).symLinkTarget(), target);
        // Both rows end with the values read or defaulted, plus the verify change.
        ValueMap expected = Changed(targetExists ? kStored : kDefaults, { "blVerify=0" });
        QCOMPARE(storedValues(), expected); // read through the link: the target's content
        // The save created no temporary or extra file beside the target.
        QCOMPARE(
            QDir(dir->filePath("dotfiles")).entryList(QDir::Files), QStringList { "at89.ini" });
    }

    // The user file is tried first; the machine file is read only when the user file has no values
    // in [General].
    void earlierStoreIsReadWhileTheCurrentOneHasNoValues_data()
    {
        QTest::addColumn<QByteArray>("current"); // the per-user store's file; empty: none
        QTest::addColumn<int>("port");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("no current store") << QByteArray() << 4 << QPoint(-50, 33);
        QTest::newRow("current store without values")
            << QByteArray("[Ports]\nCOM3=/dev/ttyUSB0\n") << 4 << QPoint(-50, 33);
        QTest::newRow("current store with values")
            << QByteArray("[General]\nComPortIndex=7\nDevice=0\nForm1Top=1\nForm1Left=2\n"
                          "blErase=1\nblCheckBlank=1\nblProgramming=1\nblVerify=1\n"
                          "blWriteLockBit=1\nblWriteLockBit1=1\nblWriteLockBit2=1\nLanguage=0\n")
            << 7 << QPoint(2, 1);
        // One value in the user file is enough to pass over the machine file, and the missing ones
        // reset everything to defaults.
        QTest::newRow("current store with one value: the defaults")
            << QByteArray("[General]\nLanguage=0\n") << 0 << QPoint(0, 0);
    }
    void earlierStoreIsReadWhileTheCurrentOneHasNoValues()
    {
        QFETCH(QByteArray, current);
        QFETCH(int, port);
        QFETCH(QPoint, position);
        // The machine-wide store of an earlier installation.
        useStore(dir->filePath("machine.ini"));
        writeStore(kStored);
        const QByteArray machine = storeBytes();
        const QString user = dir->filePath("user.ini");
        if (!current.isEmpty()) {
            QFile file(user);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(current);
        }
        const QString machinePath = storePath;
        // User file first, machine file second, both INI.
        places = SettingsPlaces { SettingsPlace { user, QSettings::IniFormat },
            SettingsPlace { machinePath, QSettings::IniFormat } };

        start();
        QVERIFY(shown().isEmpty());
        QCOMPARE(ui->portList->currentIndex(), port);
        QCOMPARE(form->pos(), position);

        // The next save writes the values into the current store; the earlier one is only read.
        moveMouseOverHexView();
        // The machine file keeps its bytes.
        QCOMPARE(storeBytes(), machine);
        storePath = user;
        // Port 4 means the machine values were read, so the user file now holds all of kStored.
        if (port == 4)
            QCOMPARE(storedValues(), kStored);
        else
            QCOMPARE(storedValues()["ComPortIndex"], QString::number(port));
        // A [Ports] group in the user file survives the save, and none is made where there was
        // none.
        QCOMPARE(storeBytes().contains("[Ports]"), current.contains("[Ports]"));
    }

    // Port and chip values beyond the lists select -1; positions are clamped to ±16777215, which
    // is 2^24 − 1.
    void extremeStoredValues_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("device");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QStringList>("savedChanges"); // how the next save differs from the file

        const QPoint stored(-50, 33);
        QTest::newRow("ComPortIndex largest") << QStringList { "ComPortIndex=2147483647" } << -1
                                              << 2 << stored << QStringList { "ComPortIndex=-1" };
        QTest::newRow("ComPortIndex smallest") << QStringList { "ComPortIndex=-2147483648" } << -1
                                               << 2 << stored << QStringList { "ComPortIndex=-1" };
        QTest::newRow("Device largest") << QStringList { "Device=2147483647" } << 4 << -1 << stored
                                        << QStringList { "Device=-1" };
        QTest::newRow("Device smallest") << QStringList { "Device=-2147483648" } << 4 << -1
                                         << stored << QStringList { "Device=-1" };
        QTest::newRow("boolean smallest") << QStringList { "blErase=-2147483648" } << 4 << 2
                                          << stored << QStringList { "blErase=1" };
        QTest::newRow("position at the limit")
            << QStringList { "Form1Top=16777215", "Form1Left=-16777215" } << 4 << 2
            << QPoint(-16777215, 16777215) << QStringList {};
        // 16777216 is one past the limit, so it is applied and saved as 16777215, the sign kept.
        QTest::newRow("position beyond the limit")
            << QStringList { "Form1Top=16777216", "Form1Left=-16777216" } << 4 << 2
            << QPoint(-16777215, 16777215)
            << QStringList { "Form1Top=16777215", "Form1Left=-16777215" };
        // Example: Form1Top=2147483647 becomes 16777215, and the save writes the clamped value.
        QTest::newRow("position largest")
            << QStringList { "Form1Top=2147483647", "Form1Left=2147483647" } << 4 << 2
            << QPoint(16777215, 16777215)
            << QStringList { "Form1Top=16777215", "Form1Left=16777215" };
        QTest::newRow("position smallest")
            << QStringList { "Form1Top=-2147483648", "Form1Left=-2147483648" } << 4 << 2
            << QPoint(-16777215, -16777215)
            << QStringList { "Form1Top=-16777215", "Form1Left=-16777215" };
    }
    void extremeStoredValues()
    {
        QFETCH(QStringList, changes);
        QFETCH(int, port);
        QFETCH(int, device);
        QFETCH(QPoint, position);
        QFETCH(QStringList, savedChanges);
        const ValueMap stored = Changed(kStored, changes);
        writeStore(stored);

        // The dialogs place themselves relative to the main window.
        start();
        QVERIFY(shown().isEmpty());
        QCOMPARE(ui->portList->currentIndex(), port);
        QCOMPARE(ui->chipList->currentIndex(), device);
        // Every row with a chip selected keeps kStored's Device=2, so the stop address is 0FFF.
        QCOMPARE(ui->stopAddressLabel->text(), QString(device < 0 ? "0000" : "0FFF"));
        QCOMPARE(form->pos(), position);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(
            placeAtOpening(form->operationDialog(), ui->eraseButton), position + QPoint(182, 125));
        QCOMPARE(placeAtOpening(form->lockAndAutoDialog(), ui->lockBitsButton),
            position + QPoint(162, 95));

        moveMouseOverHexView();
        QVERIFY(shown().isEmpty());
        // The save writes the applied values: clamped positions, -1 indexes, and 1 for a set
        // option.
        QCOMPARE(storedValues(), Changed(stored, savedChanges));
    }
};

AT89_WINDOW_TEST_MAIN(TestSettings)
#include "test_settings.moc"
