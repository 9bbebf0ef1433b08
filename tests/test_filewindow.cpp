/*
 * Qt Test cases that drive a MainWindow wired to fake file dialogs and recorded messages, checking
 * how images are opened, summed, shown and saved. Before each test slot, init() builds a fresh
 * window whose Services carry FakeDialogs and RecordedMessages. FakeDialogs supplies the path and
 * the filter a dialog hands back, and logs every open and save call. RecordedMessages collects
 * errors and warnings. A test sets dialogs->path (left empty for a cancel), clicks a button or
 * triggers an action, then compares the caption, hex view, checksum label and image through
 * shown(), and checks the files in a temporary directory. One test runs the real SystemFileDialogs
 * and drives its dialog from a zero-delay timer.
 */
#include "controls.h"
#include "filehelpers.h"
#include "i18n/messages.h"
#include "image/digests.h"
#include "mainwindow.h"
#include "startfile.h"
#include "systemfiledialogs.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace at89::gui;
using namespace at89::i18n;
using namespace at89::image;

namespace {
// The filters of the open dialog (one per loader) and of the save dialog, as the user reads them.
const QString kRawOpen = QStringLiteral("*.bin;*.tsk (*.bin *.tsk)");
// The raw open filter puts two patterns in one entry, while the HEX loader offers only *.hex;
// dialog calls are compared against these exact strings.
const QString kHexOpen = QStringLiteral("*.hex (*.hex)");
const QString kRawSave = QStringLiteral("*.bin (*.bin)");
// The save filters differ from the open ones in their labels, and the save tests pick the written
// format by which of the two is left chosen.
const QString kHexSave = QStringLiteral("Intel HEX (*.hex)");
} // namespace

// QTest runs every slot and data row on this one object, so dir and its files last across tests,
// while form, ui and the fakes are rebuilt for each one.
class TestFileWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> form;
    // Built over form in init, so it must be remade whenever form is;
    // startFileOpensAsFileOpenWould does this by calling init again.
    std::unique_ptr<MainWindowControls> ui;
    // Shared with the window through Services, so a path or leaveFilter set here is what the
    // window's next dialog call gets.
    std::shared_ptr<FakeDialogs> dialogs;
    // Lets tests count what the window reports: a failure must give exactly one error, and a
    // damaged HEX file exactly one warning.
    std::shared_ptr<RecordedMessages> messages;
    QTemporaryDir dir;

    // What a load or a save must leave alone when it fails or is cancelled.
    struct Shown {
        ImageBuffer image;
        QString view, checksum, caption;
        // The defaulted comparison covers all four fields, so a single check catches a change to
        // the image, the view, the checksum or the caption.
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const
    {
        return { form->image(), ui->hexView->toPlainText(), ui->checksumLabel->text(),
            form->windowTitle() };
    }

    // The same seven buttons, in the order that loadDisablesTheOperationButtonsInOrder expects
    // them to change.
    QList<QPushButton*> operationButtons() const
    {
        return { ui->eraseButton, ui->checkBlankButton, ui->programButton, ui->readButton,
            ui->verifyButton, ui->autoButton, ui->lockBitsButton };
    }
    // Used after loads, cancels and failures to show that the buttons a load disables always come
    // back.
    bool allOperationButtonsEnabled() const
    {
        for (QPushButton* button : operationButtons())
            if (!button->isEnabled())
                return false;
        return true;
    }

    // Loads a known image so that a later change would show.
    void loadKnownImage()
    {
        const QString path = dir.filePath(QStringLiteral("known.bin"));
        writeFile(path, QByteArray("known image"));
        dialogs->path = path;
        ui->openBinaryButton->click();
        QCOMPARE(form->windowTitle(), QStringLiteral("AT89C2051  Programmer - known.bin"));
        // Clears the log so that tests counting dialog calls see only their own.
        dialogs->openCalls.clear();
    }

private slots:
    void init()
    {
        // Captions and messages are compared as English text, so the language is set before the
        // window is built.
        setLanguageIndex(kLanguageEnglish);
        dialogs = std::make_shared<FakeDialogs>();
        messages = std::make_shared<RecordedMessages>();
        // Starts from the default test services and swaps in only the dialogs and the message
        // sink.
        Services services = testServices();
        services.fileDialogs = dialogs;
        services.messages = messages;
        form = std::make_unique<MainWindow>(services);
        ui = std::make_unique<MainWindowControls>(form.get());
    }
    // Only the window is destroyed here; the next init replaces ui and the fakes.
    void cleanup() { form.reset(); }

    // A file handed over by the desktop or the command line: the extension decides, in any
    // case; without a known one the first bytes do, and a raw image is what is left.
    void startFileIsTakenByNameThenByContents_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<StartFileKind>("kind");
        // A job document as the content sniffer expects it, and a two-record HEX image: one data
        // byte at address 0, then the end-of-file record.
        const QByteArray job = R"({"format": "at89c2051-job", "version": 1})";
        const QByteArray hex = ":0100000002FD\n:00000001FF\n";
        // The content "x" is neither JSON nor HEX, so only the name can make this a job.
        QTest::newRow("job by name, whatever inside")
            << "run.at89job" << QByteArray("x") << StartFileKind::Job;
        QTest::newRow("job name in capitals") << "RUN.AT89JOB" << job << StartFileKind::Job;
        QTest::newRow(".hex") << "a.hex" << QByteArray("\x02\x00") << StartFileKind::HexImage;
        QTest::newRow(".IHX") << "a.IHX" << hex << StartFileKind::HexImage;
        // A known raw extension wins even when the bytes are valid HEX text.
        QTest::newRow(".bin holding HEX text") << "a.bin" << hex << StartFileKind::RawImage;
        QTest::newRow(".tsk holding a job") << "a.tsk" << job << StartFileKind::RawImage;
        // With no known extension the contents decide, and a job is recognised by its format
        // field.
        QTest::newRow("no extension, a job") << "job" << job << StartFileKind::Job;
        QTest::newRow(".txt, a job") << "a.txt" << job << StartFileKind::Job;
        // JSON whose format is not the job's falls through to a raw image.
        QTest::newRow("JSON of another format")
            << "a.json" << QByteArray(R"({"format": "other"})") << StartFileKind::RawImage;
        // Leading CR, LF, space and tab are skipped before looking for the ':' record mark.
        QTest::newRow("HEX after blank lines")
            << "image" << QByteArray("\r\n \t" + hex) << StartFileKind::HexImage;
        // Any other byte before ':' makes the file raw.
        QTest::newRow("text before the record mark")
            << "image" << QByteArray("x:01") << StartFileKind::RawImage;
        QTest::newRow("empty") << "image" << QByteArray() << StartFileKind::RawImage;
        // The explicit size keeps the embedded NUL and the trailing ':' in the data; the first
        // byte is 0x02, not ':', so the file is raw.
        QTest::newRow("binary") << "image.rom" << QByteArray("\x02\x00\x30:", 4)
                                << StartFileKind::RawImage;
    }
    void startFileIsTakenByNameThenByContents()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(StartFileKind, kind);
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        QCOMPARE(startFileKind(path), kind);
    }

    void missingStartFileIsLeftToTheImageLoader()
    {
        // A missing file is not an error at this stage: it is classed as raw, and the loader
        // reports the failure when it opens it.
        QCOMPARE(startFileKind(dir.filePath(QStringLiteral("gone"))), StartFileKind::RawImage);
    }

    // The file given at start shows exactly as the same file opened with File > Open.
    void startFileOpensAsFileOpenWould_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ImageKind>("kind");
        // The explicit length keeps the 0x00 byte in the four-byte image.
        QTest::newRow("raw") << "given.bin" << QByteArray("\x02\x00\x30\xff", 4) << ImageKind::Raw;
        // One valid record with four bytes at address 0x0010, then end-of-file.
        QTest::newRow("HEX") << "given.ihx" << QByteArray(":0400100001020304E2\n:00000001FF\n")
                             << ImageKind::IntelHex;
    }
    void startFileOpensAsFileOpenWould()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(ImageKind, kind);
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        dialogs->path = path;
        (kind == ImageKind::Raw ? ui->openBinaryButton : ui->openHexButton)->click();
        const Shown fromTheMenu = shown();
        QVERIFY(messages->errors.isEmpty() && messages->warnings.isEmpty());

        // A second window with fresh fakes, so the empty openCalls below proves that openImageFile
        // opened no dialog.
        form.reset();
        init();
        form->openImageFile(path, kind);
        QCOMPARE(shown(), fromTheMenu);
        QVERIFY(dialogs->openCalls.isEmpty());
        QVERIFY(messages->errors.isEmpty() && messages->warnings.isEmpty());
    }

    void unreadableStartFileShowsTheOpenError()
    {
        const Shown before = shown();
        // A missing path given directly must leave the window as it was and report one error that
        // names the file.
        form->openImageFile(dir.filePath(QStringLiteral("gone.hex")), ImageKind::IntelHex);
        QCOMPARE(shown(), before);
        QCOMPARE(messages->errors.size(), 1);
        QVERIFY2(messages->errors.first().contains(QStringLiteral("gone.hex")),
            qPrintable(messages->errors.first()));
    }

    void loadsFromMenuAndButtons_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("filter");
        // The explicit length keeps all 16 bytes, including the NUL; the HEX row encodes the same
        // 16 bytes at address 0 with CR LF line ends.
        const QByteArray raw("Hello, 8051!\x00\x1F\x80\xFF", 16);
        const QByteArray hex(":1000000048656C6C6F2C203830353121001F80FF23\r\n:00000001FF\r\n");
        QTest::newRow("openBinaryButton") << "openBinaryButton"
                                          << "image.bin" << raw << kRawOpen;
        QTest::newRow("raw menu, .tsk") << "actionOpenBinary"
                                        << "image.tsk" << raw << kRawOpen;
        QTest::newRow("openHexButton") << "openHexButton"
                                       << "image.hex" << hex << kHexOpen;
        QTest::newRow("HEX menu") << "actionOpenHex"
                                  << "image.hex" << hex << kHexOpen;
    }
    void loadsFromMenuAndButtons()
    {
        QFETCH(QString, control);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, filter);
        const QString path = dir.filePath(file);
        writeFile(path, content);
        form->image()[5000] = 0x99; // cleared by the load though never shown
        dialogs->path = path;

        // A control name resolves to a push button or, failing that, to a QAction with that object
        // name.
        if (auto* button = form->findChild<QPushButton*>(control))
            button->click();
        else
            form->findChild<QAction*>(control)->trigger();

        QCOMPARE(dialogs->openCalls.size(), 1);
        // Each logged call pairs the filters offered with the filter passed in as chosen; here the
        // list holds only the loader's own filter.
        QCOMPARE(dialogs->openCalls[0].first, QStringList { filter });
        QCOMPARE(form->windowTitle(), QStringLiteral("AT89C2051  Programmer - ") + file);
        // The first view line shows the address, eight bytes, a '-', eight more, then the text
        // column, where 0x00, 0x1F, 0x80 and 0xFF each show as '.'.
        QCOMPARE(ui->hexView->toPlainText().section(QLatin1Char('\n'), 0, 0),
            QStringLiteral(
                "0000  48 65 6C 6C 6F 2C 20 38-30 35 31 21 00 1F 80 FF  Hello, 8051!...."));
        // The label is the byte sum in four hex digits: "Hello, 8051!" sums to 815, plus
        // 0+31+128+255 gives 1229 = 0x04CD; the zero bytes after it add nothing.
        QCOMPARE(ui->checksumLabel->text(), QStringLiteral("04CD"));
        // The load resets the whole buffer, not just the part the file covers.
        QCOMPARE(form->image()[5000], std::uint8_t(0));
        QVERIFY(allOperationButtonsEnabled());
        QVERIFY2(messages->errors.isEmpty() && messages->warnings.isEmpty(),
            qPrintable(messages->errors.join(messages->warnings.join(""))));
    }

    // The Check Sum label's tooltip: the file's digests and the selected chip's share of the
    // image (zlib's CRC-32 and sha256sum's values); the chip's follow the chip list.
    void checksumTooltipShowsTheDigests()
    {
        const QString path = dir.filePath(QStringLiteral("digits.bin"));
        // "123456789" is the usual CRC check string, whose CRC-32 is cbf43926.
        writeFile(path, QByteArray("123456789"));
        dialogs->path = path;
        ui->openBinaryButton->click();
        const QStringList tip = ui->checksumLabel->toolTip().split(QLatin1Char('\n'));
        QCOMPARE(tip.size(), 4);
        QCOMPARE(tip[0], QStringLiteral("File CRC-32 : cbf43926"));
        QCOMPARE(tip[1],
            QStringLiteral("File SHA-256 : "
                           "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225"));
        // The chip's share is the file padded with zeros to the chip size: 9 + 2039 = 2048 bytes
        // for the AT89C2051.
        QCOMPARE(tip[2],
            QStringLiteral("AT89C2051 image CRC-32 : ")
                + digestsOf(QByteArray("123456789") + QByteArray(2039, '\0')).crc32Text());
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // window's chip handler; index 0 gives 9 + 1015 = 1024 bytes.
        ui->chipList->setCurrentIndex(0);
        emit ui->chipList->activated(0);
        // value(3) yields an empty string if the tooltip has fewer lines, so a short tooltip fails
        // the comparison instead of reading out of range.
        QCOMPARE(ui->checksumLabel->toolTip().split(QLatin1Char('\n')).value(3),
            QStringLiteral("AT89C1051 image SHA-256 : ")
                + digestsOf(QByteArray("123456789") + QByteArray(1015, '\0')).sha256Text());
    }

    // Each loader offers its one filter. The raw loader chooses none, so that the dialog starts
    // on that one; the HEX loader keeps whatever the dialog was last left with.
    void rawLoaderChoosesNoFilterAndHexLoaderKeepsTheLastChoice()
    {
        const QString path = dir.filePath(QStringLiteral("x.hex"));
        writeFile(path, ":00000001FF\n");
        dialogs->path = path;
        ui->openHexButton->click(); // before any use nothing is chosen
        ui->openBinaryButton->click();
        ui->openHexButton->click(); // the HEX loader keeps the none the raw loader left
        dialogs->leaveFilter = kRawOpen; // the dialog was left on its only filter
        ui->openBinaryButton->click();
        ui->openHexButton->click();
        // Trace: the first HEX open passes ""; each raw open passes ""; the second HEX open gets
        // the "" the raw one left; after the dialog is left on kRawOpen, the last HEX open passes
        // kRawOpen, although that is not one of its filters.
        const QList<FakeDialogs::Call> want { { { kHexOpen }, "" }, { { kRawOpen }, "" },
            { { kHexOpen }, "" }, { { kRawOpen }, "" }, { { kHexOpen }, kRawOpen } };
        QCOMPARE(dialogs->openCalls, want);
        // The window reports the filter list of its most recent open call.
        QCOMPARE(form->openDialogFilters(), QStringList { kHexOpen });
    }

    void loadDisablesTheOperationButtonsInOrder()
    {
        // Records every change of the seven buttons' enabled state, in order.
        struct Recorder : QObject {
            QStringList changes;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // EnabledChange arrives after the state has changed, so isEnabled already gives
                // the new value.
                if (event->type() == QEvent::EnabledChange)
                    changes << watched->objectName()
                            + (static_cast<QWidget*>(watched)->isEnabled() ? "+" : "-");
                // Returning false lets every event through, so recording does not alter the
                // buttons.
                return false;
            }
        } recorder;
        const QList<QWidget*> buttons { ui->eraseButton, ui->checkBlankButton, ui->programButton,
            ui->readButton, ui->verifyButton, ui->autoButton, ui->lockBitsButton };
        for (QWidget* button : buttons)
            button->installEventFilter(&recorder);
        const QString path = dir.filePath(QStringLiteral("small.bin"));
        writeFile(path, "abc");
        dialogs->path = path;
        ui->openBinaryButton->click();
        QStringList want;
        // Expected: all seven disabled in list order, then all seven enabled in the same order,
        // fourteen changes with no repeats.
        for (const char* state : { "-", "+" })
            for (QWidget* button : buttons)
                want << button->objectName() + QLatin1String(state);
        QCOMPARE(recorder.changes, want);
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("open raw") << "openBinaryButton";
        QTest::newRow("open HEX") << "openHexButton";
        QTest::newRow("save") << "saveButton";
    }
    void cancellingChangesNothing()
    {
        QFETCH(QString, control);
        loadKnownImage();
        const Shown before = shown();
        // The listing is taken after loadKnownImage, so files left by earlier tests are included
        // and only a newly written file would differ.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        // An empty path is how the fake reports a cancelled dialog, for open and save alike.
        dialogs->path.clear();
        form->findChild<QPushButton*>(control)->click();
        QVERIFY(shown() == before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
        QVERIFY(messages->errors.isEmpty() && messages->warnings.isEmpty());
        QVERIFY(allOperationButtonsEnabled());
    }

    void unreadableFileShowsTheErrorAndChangesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing raw") << "openBinaryButton"
                                     << "gone.bin";
        QTest::newRow("missing HEX") << "openHexButton"
                                     << "gone.hex";
        QTest::newRow("directory raw") << "openBinaryButton"
                                       << "folder.bin";
        QTest::newRow("directory HEX") << "openHexButton"
                                       << "folder.hex";
    }
    void unreadableFileShowsTheErrorAndChangesNothing()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        loadKnownImage();
        // Both directories are made on every row; mkdir on one that already exists just returns
        // false.
        QDir(dir.path()).mkdir(QStringLiteral("folder.bin"));
        QDir(dir.path()).mkdir(QStringLiteral("folder.hex"));
        const Shown before = shown();
        dialogs->path = dir.filePath(name);
        form->findChild<QPushButton*>(control)->click();
        QVERIFY(shown() == before);
        QCOMPARE(messages->errors.size(), 1);
        // The message shows the path in native separators, so the expected text is converted the
        // same way.
        QVERIFY2(messages->errors[0].contains(QDir::toNativeSeparators(dialogs->path)),
            qPrintable(messages->errors[0]));
        // The error holds at least two lines: the file name first, then a non-blank reason.
        QVERIFY2(messages->errors[0].count(QLatin1Char('\n')) >= 1
                && !messages->errors[0].section('\n', 1).trimmed().isEmpty(),
            qPrintable(messages->errors[0])); // the reason follows the name
        QVERIFY(messages->warnings.isEmpty());
        QVERIFY(allOperationButtonsEnabled());
    }

    void damagedHexLoadsWhatIsWholeAndWarnsOnce()
    {
        const QString path = dir.filePath(QStringLiteral("damaged.hex"));
        writeFile(path,
            ":0400000001020304F2\r\n:0200100011229A\r\n:04002000010G0304E2\r\n:0100300055 7A\r\n"
            ":00000001FF\r\n");
        dialogs->path = path;
        ui->openHexButton->click();
        QCOMPARE(messages->warnings.size(), 1);
        // "3 damaged record" matches both the singular and the plural wording.
        QVERIFY2(messages->warnings[0].contains(QStringLiteral("3 damaged record")),
            qPrintable(messages->warnings[0]));
        QVERIFY2(messages->warnings[0].contains(QStringLiteral("line 2")),
            qPrintable(messages->warnings[0]));
        QVERIFY(messages->warnings[0].contains(QDir::toNativeSeparators(path)));
        QVERIFY(messages->errors.isEmpty());
        // The whole first record loads (bytes 1 to 4 at addresses 0 to 3), while the damaged
        // record at 0x10 leaves its bytes zero.
        QCOMPARE(form->image()[3], std::uint8_t(4));
        QCOMPARE(form->image()[0x10], std::uint8_t(0));
        QCOMPARE(form->windowTitle(), QStringLiteral("AT89C2051  Programmer - damaged.hex"));
        // 1+2+3+4 = 10, shown as 000A.
        QCOMPARE(ui->checksumLabel->text(), QStringLiteral("000A"));
        QVERIFY(allOperationButtonsEnabled());
    }

    void hexWithoutDataWarnsLikeADamagedFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("warned");
        QTest::newRow("empty") << "empty.hex" << QByteArray() << true;
        QTest::newRow("text without records")
            << "notes.hex" << QByteArray("not a HEX file\r\n") << true;
        QTest::newRow("end-of-file record only")
            << "eof.hex" << QByteArray(":00000001FF\r\n") << true;
        // An empty .bin loads as an empty raw image with no warning; only the HEX loader warns
        // about missing data.
        QTest::newRow("empty raw file is no HEX file") << "empty.bin" << QByteArray() << false;
    }
    void hexWithoutDataWarnsLikeADamagedFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, warned);
        loadKnownImage();
        const QString path = dir.filePath(file);
        writeFile(path, content);
        dialogs->path = path;
        (file.endsWith(QLatin1String(".hex")) ? ui->openHexButton : ui->openBinaryButton)->click();

        // It loads as any file: an empty image, named in the caption.
        QCOMPARE(form->windowTitle(), QStringLiteral("AT89C2051  Programmer - ") + file);
        // The known image loaded first is gone: a load with no data still replaces the buffer with
        // an all-default one.
        QCOMPARE(form->image(), ImageBuffer {});
        QCOMPARE(ui->checksumLabel->text(), QStringLiteral("0000"));
        QVERIFY(messages->errors.isEmpty());
        QVERIFY(allOperationButtonsEnabled());
        if (!warned) {
            QVERIFY2(messages->warnings.isEmpty(), qPrintable(messages->warnings.join('|')));
            return;
        }
        QCOMPARE(messages->warnings.size(), 1);
        QVERIFY2(messages->warnings[0].contains(QStringLiteral("holds no data records"))
                && messages->warnings[0].contains(QDir::toNativeSeparators(path)),
            qPrintable(messages->warnings[0]));
    }

    void saveWritesTheShownBytes()
    {
        const QString source = dir.filePath(QStringLiteral("1k.bin"));
        QByteArray kilobyte(1024, 0);
        // Each byte is i*7 cut to eight bits, for example i = 37 gives 259, stored as 0x03, so a
        // shifted or truncated save would show.
        for (int i = 0; i < kilobyte.size(); ++i)
            kilobyte[i] = char(i * 7);
        writeFile(source, kilobyte);
        dialogs->path = source;
        ui->openBinaryButton->click();
        const Shown before = shown();

        dialogs->path = dir.filePath(QStringLiteral("saved"));
        ui->actionSave->trigger();
        // The raw filter first and chosen, Intel HEX second.
        const QList<FakeDialogs::Call> want { { { kRawSave, kHexSave }, kRawSave } };
        QCOMPARE(dialogs->saveCalls, want);
        // The raw save writes the whole 4096-byte view: the 1024 loaded bytes, then 3072 zeros.
        // The name "saved" is kept with no extension added.
        QCOMPARE(readFile(dialogs->path), kilobyte + QByteArray(3072, 0)); // the name as typed
        QVERIFY(shown() == before);
        QVERIFY(messages->errors.isEmpty());
    }

    // The format follows the filter the user saved with, never the name, which stays as typed.
    // Intel HEX covers the selected chip, or the 4096 bytes of the view when none is selected,
    // and loads back as the same image.
    void saveFollowsTheChosenFilter_data()
    {
        QTest::addColumn<QString>("filter"); // what the dialog leaves chosen
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("chip");
        QTest::addColumn<int>("covered"); // bytes in the HEX file; 0: a raw image
        // Chip index 0, 1 and 2 select the 1024, 2048 and 4096-byte parts; -1 leaves none
        // selected, and HEX then covers all 4096 bytes.
        QTest::newRow("raw filter, .hex typed") << kRawSave << "chip.hex" << 1 << 0;
        QTest::newRow("HEX, AT89C1051, no extension typed") << kHexSave << "chip" << 0 << 1024;
        QTest::newRow("HEX, AT89C2051, .bin typed") << kHexSave << "chip.bin" << 1 << 2048;
        QTest::newRow("HEX, AT89C4051") << kHexSave << "chip.hex" << 2 << 4096;
        QTest::newRow("HEX, no chip selected") << kHexSave << "chip.hex" << -1 << 4096;
    }
    void saveFollowsTheChosenFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(int, chip);
        QFETCH(int, covered);
        ui->chipList->setCurrentIndex(chip);
        ImageBuffer& image = form->image();
        for (std::size_t a = 0; a < image.size(); ++a)
            image[a] = static_cast<std::uint8_t>(a * 13 + (a >> 8));
        const Shown before = shown();
        // A fresh directory, so its listing holds only what the save wrote.
        QTemporaryDir here;
        dialogs->path = here.filePath(name);
        dialogs->leaveFilter = filter;
        ui->saveButton->click();
        QVERIFY2(messages->errors.isEmpty(), qPrintable(messages->errors.join('|')));
        // Exactly one file, under the name as typed, whatever the filter.
        QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList { name });
        QVERIFY(shown() == before);

        const QByteArray bytes = readFile(dialogs->path);
        if (covered == 0) {
            // The raw format ignores the chip and writes all 4096 bytes of the view.
            QCOMPARE(bytes, QByteArray(reinterpret_cast<const char*>(image.data()), 4096));
            return;
        }
        // 16-byte records up to the end of the range, the end-of-file record, upper case, CR LF.
        const QList<QByteArray> lines = bytes.split('\n');
        // For 2048 bytes: 128 data lines, the end-of-file line, and the empty part after the last
        // '\n', giving 130 = 2048/16 + 2.
        QCOMPARE(lines.size(), covered / 16 + 2); // the last line end leaves an empty part
        QVERIFY(lines[0].startsWith(":10000000"));
        // The last data record starts at covered - 16; for 2048 bytes that is ":1007F0".
        const QByteArray last = QStringLiteral(":10%1")
                                    .arg(covered - 16, 4, 16, QLatin1Char('0'))
                                    .toUpper()
                                    .toLatin1();
        QVERIFY2(lines[covered / 16 - 1].startsWith(last), lines[covered / 16 - 1].constData());
        // Splitting on '\n' leaves the CR on each line, including the end-of-file record.
        QCOMPARE(lines[covered / 16], QByteArray(":00000001FF\r"));
        QCOMPARE(bytes.toUpper(), bytes);
        // Every LF is preceded by a CR.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));

        // Loaded back through the HEX loader: the same bytes over the range, zeros after it.
        const ImageBuffer saved = image;
        // Nothing is left chosen from the save when the HEX loader opens its dialog.
        dialogs->leaveFilter.clear();
        // dialogs->path still names the file just saved, so this loads it back.
        ui->openHexButton->click();
        QVERIFY(messages->warnings.isEmpty() && messages->errors.isEmpty());
        QVERIFY(std::equal(saved.begin(), saved.begin() + covered, form->image().begin()));
        // Past the covered range the reloaded image holds only zeros, because the loader clears
        // the buffer before filling it.
        QVERIFY(std::all_of(form->image().begin() + covered, form->image().end(),
            [](std::uint8_t b) { return b == 0; }));
    }

    // The system's own save dialog: the raw filter first and chosen, Intel HEX second; it gives
    // back the filter saved with and the name exactly as typed, whatever the filter's pattern.
    void systemSaveDialogGivesTheChosenFilter_data()
    {
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("typed");
        QTest::newRow("raw, no extension") << 1 << "typed";
        QTest::newRow("Intel HEX, no extension") << 2 << "typed";
        QTest::newRow("Intel HEX, .bin typed") << 2 << "typed.bin";
    }
    void systemSaveDialogGivesTheChosenFilter()
    {
        QFETCH(int, choose);
        QFETCH(QString, typed);
        QStringList offered;
        QString chosenAtOpening;
        // The lambda runs once the modal dialog's event loop turns inside saveFile below;
        // capturing by reference is sound because saveFile does not return until the dialog
        // closes.
        QTimer::singleShot(0, form.get(), [&] {
            QFileDialog* dialog = nullptr;
            // Looks for a visible Qt QFileDialog among the top-level widgets; if none is found,
            // the active modal widget is closed instead.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                    dialog = found;
            }
            if (!dialog) {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close(); // never leave the test hanging on a dialog not found
                return;
            }
            offered = dialog->nameFilters();
            chosenAtOpening = dialog->selectedNameFilter();
            // choose is one-based; value() gives an empty string for an index out of range.
            dialog->selectNameFilter(offered.value(choose - 1));
            dialog->selectFile(dir.filePath(typed));
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        });
        SystemFileDialogs system;
        const QStringList filters { kRawSave, kHexSave };
        // In and out: passed as the starting filter, then overwritten with the filter the dialog
        // was accepted with.
        QString chosen = kRawSave;
        const QString path = system.saveFile(form.get(), filters, chosen);
        QCOMPARE(offered, filters);
        // The dialog opens on the raw filter, as it was handed in.
        QCOMPARE(chosenAtOpening, offered[0]);
        QCOMPARE(path, dir.filePath(typed));
        QCOMPARE(chosen, offered[choose - 1]);
    }

    void failedSaveShowsTheErrorAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sizeLimit");
        QTest::addColumn<QString>("filter");
        QTest::newRow("target is a directory") << "folder.bin" << false << kRawSave;
        // plain.bin is a regular file, so no path can run through it as a folder.
        QTest::newRow("folder path through a regular file")
            << "plain.bin/inner.bin" << false << kRawSave;
        QTest::newRow("HEX, target is a directory") << "folder.bin" << false << kHexSave;
#ifdef Q_OS_UNIX
        // A file size limit binds root as well: the disk is "full" after 1000 bytes.
        QTest::newRow("disk full over an existing file") << "old.bin" << true << kRawSave;
        // A named pipe as the target; it must still be a pipe afterwards.
        QTest::newRow("target is a pipe") << "pipe.bin" << false << kRawSave;
        QTest::newRow("HEX, disk full over an existing file") << "old.bin" << true << kHexSave;
        QTest::newRow("HEX, target is a pipe") << "pipe.bin" << false << kHexSave;
#endif
    }
    void failedSaveShowsTheErrorAndKeepsTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, sizeLimit);
        QFETCH(QString, filter);
        dialogs->leaveFilter = filter;
        QTemporaryDir here;
        QDir(here.path()).mkdir(QStringLiteral("folder.bin"));
        const QByteArray old("the user's earlier image, which must survive");
        writeFile(here.filePath(QStringLiteral("plain.bin")), old);
        writeFile(here.filePath(QStringLiteral("old.bin")), old);
#ifdef Q_OS_UNIX
        const QString pipe = here.filePath(QStringLiteral("pipe.bin"));
        // The FIFO is made before the listing is taken, so the listing includes it.
        QVERIFY(makeFifo(pipe, 0644));
#endif
        // Taken before the save, so a leftover temporary or partial file would change it.
        const QStringList entries
            = QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The 4096-byte raw image, or its larger HEX text, goes past the 1000-byte limit of the
        // size-limit rows.
        form->image().fill(0x5A);

        dialogs->path = here.filePath(name);
#ifdef Q_OS_UNIX
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of ending
        // the process.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (sizeLimit) {
            rlimit limited = saved;
            limited.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        ui->saveButton->click();
        // The limit and the handler are restored right after the click, before any check can
        // return early and leave them in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
#else
        ui->saveButton->click();
#endif
        QCOMPARE(messages->errors.size(), 1);
        QVERIFY2(messages->errors[0].contains(QDir::toNativeSeparators(dialogs->path)),
            qPrintable(messages->errors[0]));
        // The earlier file still holds its old content after the failed overwrite.
        QCOMPARE(readFile(here.filePath(QStringLiteral("old.bin"))), old);
        QCOMPARE(readFile(here.filePath(QStringLiteral("plain.bin"))), old);
        QVERIFY(QFileInfo(here.filePath(QStringLiteral("folder.bin"))).isDir());
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
#ifdef Q_OS_UNIX
        struct stat info { };
        // lstat checks the path itself, so the pipe must not have been replaced by a regular file.
        QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
#endif
        // Even after a failed save, every operation button stays enabled.
        QVERIFY(allOperationButtonsEnabled());
    }
};

AT89_WINDOW_TEST_MAIN(TestFileWindow)
#include "test_filewindow.moc"
