/*
 * Maps each Message to an English text and a disambiguation, and returns that text in a chosen
 * language or in the one in force. The table is built with QT_TRANSLATE_NOOP3, which expands to a
 * plain {source, disambiguation} pair while leaving the texts visible to Qt's extraction tools;
 * the //: lines above some rows are notes for translators. A lookup goes through translated(),
 * which gives back the English source when the language has no translation for it. Two fixed texts
 * stand outside the table and never pass through a translator.
 */
#include "messages.h"

namespace at89::i18n {

namespace {

// One row of the table: the English source, which is also the lookup key, and the disambiguation
// that tells apart rows with the same source. A row with a null source has no text, as entry 26
// shows.
struct Entry {
    // The text exactly as written, trailing and inner blanks included. A translation is found only
    // by an exact match, so trimming a source here would lose its translation.
    const char* source;
    // In each row that has a text this is "entry N", with N the row's number. Rows whose English
    // is the same or differs only in blanks can therefore carry different translations.
    const char* disambiguation;
};

// Trailing and inner blanks are part of the texts. Several entries share an English text (or
// differ in blanks only) and not their translations: each has its number as disambiguation.
constexpr Entry kTable[kMessageCount] = {
    /* 0 */ QT_TRANSLATE_NOOP3("messages", "RUN", "entry 0"),
    /* 1 */ QT_TRANSLATE_NOOP3("messages", "Cancel", "entry 1"),
    /* 2 */ QT_TRANSLATE_NOOP3("messages", "Erase", "entry 2"),
    /* 3 */ QT_TRANSLATE_NOOP3("messages", "Erase Flash Memory", "entry 3"),
    /* 4 */ QT_TRANSLATE_NOOP3("messages", "Erase Success", "entry 4"),
    /* 5 */ QT_TRANSLATE_NOOP3("messages", "Check Blank ", "entry 5"),
    /* 6 */ QT_TRANSLATE_NOOP3("messages", "Check Blank OK ", "entry 6"),
    /* 7 */ QT_TRANSLATE_NOOP3("messages", "Check Blank failed ", "entry 7"),
    /* 8 */ QT_TRANSLATE_NOOP3("messages", "Programming ", "entry 8"),
    /* 9 */ QT_TRANSLATE_NOOP3("messages", "Programming Success ", "entry 9"),
    /* 10 */ QT_TRANSLATE_NOOP3("messages", "Programming Failed ", "entry 10"),
    /* 11 */ QT_TRANSLATE_NOOP3("messages", "Read Flash", "entry 11"),
    /* 12 */ QT_TRANSLATE_NOOP3("messages", "Read Form Flash Memory ", "entry 12"),
    /* 13 */ QT_TRANSLATE_NOOP3("messages", "Read Success ", "entry 13"),
    /* 14 */ QT_TRANSLATE_NOOP3("messages", "Write Lock Bit ", "entry 14"),
    /* 15 */ QT_TRANSLATE_NOOP3("messages", "Write Lock Bit Success ", "entry 15"),
    /* 16 */ QT_TRANSLATE_NOOP3("messages", "Write Lock Bit 1", "entry 16"),
    /* 17 */ QT_TRANSLATE_NOOP3("messages", "Write Lock Bit 2", "entry 17"),
    /* 18 */ QT_TRANSLATE_NOOP3("messages", "Write All Lock Bit", "entry 18"),
    /* 19 */ QT_TRANSLATE_NOOP3("messages", "Auto Programming", "entry 19"),
    /* 20 */ QT_TRANSLATE_NOOP3("messages", "Auto Programming Success", "entry 20"),
    /* 21 */ QT_TRANSLATE_NOOP3("messages", "Verify", "entry 21"),
    /* 22 */ QT_TRANSLATE_NOOP3("messages", "Verify Success ", "entry 22"),
    /* 23 */ QT_TRANSLATE_NOOP3("messages", "Verify Failed ", "entry 23"),
    /* 24 */ QT_TRANSLATE_NOOP3("messages", "Part Number", "entry 24"),
    /* 25 */ QT_TRANSLATE_NOOP3("messages", "COM. Port : 9600,N,8,2", "entry 25"),
    /* 26 */ { nullptr, nullptr },
    /* 27 */ QT_TRANSLATE_NOOP3("messages", "Start Address :", "entry 27"),
    /* 28 */ QT_TRANSLATE_NOOP3("messages", "Stop Address :", "entry 28"),
    /* 29 */ QT_TRANSLATE_NOOP3("messages", "Check Sum :", "entry 29"),
    /* 30 */ QT_TRANSLATE_NOOP3("messages", "Progress", "entry 30"),
    /* 31 */ QT_TRANSLATE_NOOP3("messages", "Connected 9600,N,8,1", "entry 31"),
    /* 32 */ QT_TRANSLATE_NOOP3("messages", "COM Port Cannot Open ", "entry 32"),
    /* 33 */ QT_TRANSLATE_NOOP3("messages", "Device No Response ", "entry 33"),
    //: %1 the port name, %2 its device, %3 the system's reason.
    /* 34 */
    QT_TRANSLATE_NOOP3("messages",
        "The programmer's port %1 (%2) stopped working: %3. Check the cable; the next command "
        "opens the port again.",
        "entry 34"),
    /* 35 */ QT_TRANSLATE_NOOP3("messages", "COM Port Lost ", "entry 35"),
    //: %1 the bytes that arrived, %2 the chip's size.
    /* 36 */ QT_TRANSLATE_NOOP3("messages", "Read %1 of %2 bytes", "entry 36"),
    /* 37 */ QT_TRANSLATE_NOOP3("messages", "No byte of the chip's %1 bytes arrived", "entry 37"),
    /* 38 */ QT_TRANSLATE_NOOP3("messages", "Verify Failed: %1 of %2 bytes came back", "entry 38"),
    //: What a verify found: %1 the bytes compared; the address of the one that differs; the
    //: count that differ, %2 the address of the first.
    /* 39 */ QT_TRANSLATE_NOOP3("messages", "All %1 bytes match.", "entry 39"),
    /* 40 */ QT_TRANSLATE_NOOP3("messages", "1 byte differs, at %1.", "entry 40"),
    /* 41 */ QT_TRANSLATE_NOOP3("messages", "%1 bytes differ, the first at %2.", "entry 41"),
    //: %1 the device as the user named it.
    /* 42 */ QT_TRANSLATE_NOOP3("messages", "Busy: another program holds %1", "entry 42"),
    /* 43 */ QT_TRANSLATE_NOOP3("messages", "close that program, or pick another port", "entry 43"),
    //: %1 the device, %2 the process id, %3 the lock file.
    /* 44 */
    QT_TRANSLATE_NOOP3("messages", "Busy: process %2 holds %1 (lock file %3)", "entry 44"),
    //: %1 the process id.
    /* 45 */ QT_TRANSLATE_NOOP3("messages", "end process %1, or pick another port", "entry 45"),
    //: %1 the device, %2 the program, %3 its process id, %4 the lock file.
    /* 46 */
    QT_TRANSLATE_NOOP3("messages", "Busy: %2 (process %3) holds %1 (lock file %4)", "entry 46"),
    //: %1 the program, %2 its process id.
    /* 47 */
    QT_TRANSLATE_NOOP3("messages", "close %1 (process %2), or pick another port", "entry 47"),
    //: %1 the device, %2 its owner, %3 its group, %4 its mode (0600).
    /* 48 */
    QT_TRANSLATE_NOOP3("messages",
        "Permission denied: %1 belongs to %2:%3 with mode %4, so no group of users may open it",
        "entry 48"),
    //: %1 the group for serial devices, %2 the rules line.
    /* 49 */
    QT_TRANSLATE_NOOP3("messages",
        "have udev give it to the group %1: put this line in /etc/udev/rules.d/99-serial.rules: "
        "%2, then run sudo udevadm control --reload-rules && sudo udevadm trigger",
        "entry 49"),
    //: Two fixes that are both needed.
    /* 50 */ QT_TRANSLATE_NOOP3("messages", "%1; and %2", "entry 50"),
    //: %1 the device node, %2 its group.
    /* 51 */
    QT_TRANSLATE_NOOP3("messages",
        "Permission denied: you are in the group %2, which owns %1, but this login started before "
        "you were added",
        "entry 51"),
    //: %1 the group.
    /* 52 */
    QT_TRANSLATE_NOOP3("messages",
        "log out and in again (or restart the computer), so that your login has the group %1",
        "entry 52"),
    //: %1 the device, %2 its group.
    /* 53 */
    QT_TRANSLATE_NOOP3("messages",
        "Permission denied: %1 belongs to the group %2, and you are not in it", "entry 53"),
    //: %1 the group, %2 the device node.
    /* 54 */
    QT_TRANSLATE_NOOP3("messages",
        "add your user to the group %1, which owns %2: sudo usermod -aG %1 $USER, then log in "
        "again",
        "entry 54"),
    /* 55 */ QT_TRANSLATE_NOOP3("messages", "No such device: %1", "entry 55"),
    //: %1 the device, %2 the system's reason.
    /* 56 */ QT_TRANSLATE_NOOP3("messages", "No such device: %1 (%2)", "entry 56"),
    /* 57 */
    QT_TRANSLATE_NOOP3(
        "messages", "plug the adapter in, or map the port to a device that is there", "entry 57"),
    /* 58 */ QT_TRANSLATE_NOOP3("messages", "Not a serial device: %1", "entry 58"),
    /* 59 */ QT_TRANSLATE_NOOP3("messages", "map the port to a serial device", "entry 59"),
    /* 60 */ QT_TRANSLATE_NOOP3("messages", "cannot be opened", "entry 60"),
    //: %1 the port name, %2 the reason.
    /* 61 */ QT_TRANSLATE_NOOP3("messages", "%1 does not open: %2", "entry 61"),
    //: %1 the fix.
    /* 62 */ QT_TRANSLATE_NOOP3("messages", "To fix it: %1", "entry 62"),
    /* 63 */ QT_TRANSLATE_NOOP3("messages", "Port Map", "entry 63"),
    /* 64 */ QT_TRANSLATE_NOOP3("messages", "Port", "entry 64"),
    /* 65 */ QT_TRANSLATE_NOOP3("messages", "Device", "entry 65"),
    /* 66 */ QT_TRANSLATE_NOOP3("messages", "Description", "entry 66"),
    //: %1 the device a port without an entry opens.
    /* 67 */ QT_TRANSLATE_NOOP3("messages", "Default (%1)", "entry 67"),
    /* 68 */ QT_TRANSLATE_NOOP3("messages", "Simulated programmer (sim)", "entry 68"),
    /* 69 */ QT_TRANSLATE_NOOP3("messages", "Other device path", "entry 69"),
    /* 70 */ QT_TRANSLATE_NOOP3("messages", "not found", "entry 70"),
    /* 71 */ QT_TRANSLATE_NOOP3("messages", "No serial devices found", "entry 71"),
    //: %1 the port name.
    /* 72 */ QT_TRANSLATE_NOOP3("messages", "Device for %1:", "entry 72"),
    /* 73 */ QT_TRANSLATE_NOOP3("messages", "Device path:", "entry 73"),
    /* 74 */
    QT_TRANSLATE_NOOP3("messages",
        "This run uses the simulated programmer on every port (--simulate). The map is saved all "
        "the same and is used when the program runs without --simulate.",
        "entry 74"),
    /* 75 */ QT_TRANSLATE_NOOP3("messages", "OK", "entry 75"),
    //: %1 the file, %2 its last data address, %3 the chip, %4 the chip's last address.
    /* 76 */
    QT_TRANSLATE_NOOP3("messages", "%1 holds data up to %2; the %3 holds 0000..%4", "entry 76"),
    //: %1 the image's last data address, %2 the chip, %3 the chip's last address.
    /* 77 */
    QT_TRANSLATE_NOOP3("messages",
        "The image holds data up to %1, past the %2's last address %3. Go on with 0000..%3 only?",
        "entry 77"),
    /* 78 */ QT_TRANSLATE_NOOP3("messages", "Yes", "entry 78"),
    /* 79 */ QT_TRANSLATE_NOOP3("messages", "No", "entry 79"),
    /* 80 */ QT_TRANSLATE_NOOP3("messages", "Unreadable entry, not one device name", "entry 80"),
    //: %1 the file, %2 the chip, %3 the chip's last address, %4 the file's first address.
    /* 81 */
    QT_TRANSLATE_NOOP3(
        "messages", "%1 holds nothing for the %2 (0000..%3): its first byte is at %4", "entry 81"),
    /* 82 */
    QT_TRANSLATE_NOOP3("messages",
        "No chip is selected. Pick AT89C1051, AT89C2051 or AT89C4051 in the Part Number list, then "
        "run the operation again.",
        "entry 82"),
    /* 83 */
    QT_TRANSLATE_NOOP3("messages",
        "No chip is selected: give --chip AT89C1051, AT89C2051 or AT89C4051.", "entry 83"),
    /* 84 */ QT_TRANSLATE_NOOP3("messages", "Production", "entry 84"),
    /* 85 */ QT_TRANSLATE_NOOP3("messages", "&Production...", "entry 85"),
    /* 86 */ QT_TRANSLATE_NOOP3("messages", "Image", "entry 86"),
    /* 87 */ QT_TRANSLATE_NOOP3("messages", "Steps", "entry 87"),
    /* 88 */ QT_TRANSLATE_NOOP3("messages", "Ports", "entry 88"),
    /* 89 */ QT_TRANSLATE_NOOP3("messages", "Serial numbers", "entry 89"),
    /* 90 */ QT_TRANSLATE_NOOP3("messages", "Log", "entry 90"),
    /* 91 */ QT_TRANSLATE_NOOP3("messages", "Alert when a round ends", "entry 91"),
    /* 92 */ QT_TRANSLATE_NOOP3("messages", "New", "entry 92"),
    /* 93 */ QT_TRANSLATE_NOOP3("messages", "Open...", "entry 93"),
    /* 94 */ QT_TRANSLATE_NOOP3("messages", "Save", "entry 94"),
    /* 95 */ QT_TRANSLATE_NOOP3("messages", "Save As...", "entry 95"),
    /* 96 */ QT_TRANSLATE_NOOP3("messages", "Start (F5)", "entry 96"),
    /* 97 */ QT_TRANSLATE_NOOP3("messages", "Stop (Esc)", "entry 97"),
    /* 98 */ QT_TRANSLATE_NOOP3("messages", "Run again", "entry 98"),
    /* 99 */ QT_TRANSLATE_NOOP3("messages", "Reset", "entry 99"),
    /* 100 */ QT_TRANSLATE_NOOP3("messages", "Passed: %1   Failed: %2   Total: %3", "entry 100"),
    /* 101 */ QT_TRANSLATE_NOOP3("messages", "%1 passed, %2 failed", "entry 101"),
    /* 102 */ QT_TRANSLATE_NOOP3("messages", "held by the main window", "entry 102"),
    /* 103 */
    QT_TRANSLATE_NOOP3("messages",
        "%1 is held by the main window: pick another port there, or take it out of the job. "
        "Nothing "
        "was sent.",
        "entry 103"),
    /* 104 */
    QT_TRANSLATE_NOOP3("messages",
        "%1 is in use by a round of the Production window: wait for the round to end, or pick "
        "another port.",
        "entry 104"),
    /* 105 */
    QT_TRANSLATE_NOOP3("messages",
        "The image changed since the job was saved.\nThe job's SHA-256:  %1\nThe file's SHA-256: "
        "%2\nTake the new image into the job and run the round with it?",
        "entry 105"),
    /* 106 */
    QT_TRANSLATE_NOOP3("messages",
        "A round is running. Stop every port between two packets and close the window?",
        "entry 106"),
    /* 107 */ QT_TRANSLATE_NOOP3("messages", "none", "entry 107"),
    /* 108 */ QT_TRANSLATE_NOOP3("messages", "Waiting", "entry 108"),
    /* 109 */ QT_TRANSLATE_NOOP3("messages", "Stopping between two packets...", "entry 109"),
    /* 110 */ QT_TRANSLATE_NOOP3("messages", "%1   checksum %2   SHA-256 %3", "entry 110"),
    /* 111 */ QT_TRANSLATE_NOOP3("messages", "Choose...", "entry 111"),
    /* 112 */ QT_TRANSLATE_NOOP3("messages", "Clear", "entry 112"),
    /* 113 */
    QT_TRANSLATE_NOOP3("messages", "%1   %2 byte(s) at %3, %4 significant first", "entry 113"),
    /* 114 */ QT_TRANSLATE_NOOP3("messages", "Production jobs (*.at89job)", "entry 114"),
    /* 115 */ QT_TRANSLATE_NOOP3("messages", "The job cannot run yet: %1", "entry 115"),
    /* 116 */ QT_TRANSLATE_NOOP3("messages", "choose an image.", "entry 116"),
    /* 117 */ QT_TRANSLATE_NOOP3("messages", "tick at least one step.", "entry 117"),
    /* 118 */ QT_TRANSLATE_NOOP3("messages", "tick at least one port.", "entry 118"),
    /* 119 */
    QT_TRANSLATE_NOOP3(
        "messages", "The job has changes that are not saved. Leave them?", "entry 119"),
    /* 120 */ QT_TRANSLATE_NOOP3("messages", "Identify", "entry 120"),
    /* 121 */ QT_TRANSLATE_NOOP3("messages", "S/N %1", "entry 121"),
    /* 122 */ QT_TRANSLATE_NOOP3("messages", "At most %1 ports in one job.", "entry 122"),
    /* 123 */ QT_TRANSLATE_NOOP3("messages", "Stopped: %1 passed, %2 failed", "entry 123"),
    /* 124 */ QT_TRANSLATE_NOOP3("messages", "most", "entry 124"),
    /* 125 */ QT_TRANSLATE_NOOP3("messages", "least", "entry 125"),
    /* 126 */ QT_TRANSLATE_NOOP3("messages", "(new job)", "entry 126"),
    /* 127 */ QT_TRANSLATE_NOOP3("messages", "Address", "entry 127"),
    /* 128 */ QT_TRANSLATE_NOOP3("messages", "Bytes", "entry 128"),
    /* 129 */ QT_TRANSLATE_NOOP3("messages", "least significant byte first", "entry 129"),
    /* 130 */ QT_TRANSLATE_NOOP3("messages", "most significant byte first", "entry 130"),
    /* 131 */
    QT_TRANSLATE_NOOP3("messages",
        "This job keeps its serial numbers or its log in a database, which this window does not "
        "reach: run it with at89c2051-cli --job FILE run. Nothing was sent.",
        "entry 131"),
    /* 132 */
    QT_TRANSLATE_NOOP3(
        "messages", "Nothing was programmed: mend the file and choose it again.", "entry 132"),
    /* 133 */
    QT_TRANSLATE_NOOP3("messages",
        "%1 is given in two of the job's roles (the image, the job file, the serial-number file "
        "and its lock, the log): give each its own file. Nothing was sent.",
        "entry 133"),
    /* 134 */ QT_TRANSLATE_NOOP3("messages", "Write over firmware", "entry 134"),
    /* 135 */
    QT_TRANSLATE_NOOP3("messages",
        "Nothing was programmed; tick \"Write over firmware\" to write the number over it.",
        "entry 135"),
    /* 136 */
    QT_TRANSLATE_NOOP3("messages", "Reserved:    %1 by %2, process %3, since %4 (%5)", "entry 136"),
    /* 137 */ QT_TRANSLATE_NOOP3("messages", "still running", "entry 137"),
    /* 138 */ QT_TRANSLATE_NOOP3("messages", "gone", "entry 138"),
    /* 139 */ QT_TRANSLATE_NOOP3("messages", "on another computer, not checked", "entry 139"),
    /* 140 */
    QT_TRANSLATE_NOOP3("messages",
        "Number %1 of %2 is held by %3, process %4, which is %5: it was not given back. That "
        "run gives it back, or keeps it for its chip, when the chip is done.",
        "entry 140"),
    /* 141 */
    QT_TRANSLATE_NOOP3("messages",
        "Number %1 of %2 is reserved by %3, process %4, which is %5; a chip that passed may "
        "carry it. Check the chip on that station's bench and its log rows or spool, then give "
        "the number back with --force.",
        "entry 141"),
    /* 142 */
    QT_TRANSLATE_NOOP3("messages",
        "Number %1 of %2 is given back; it is handed out again before any new one.", "entry 142"),
    /* 143 */
    QT_TRANSLATE_NOOP3("messages",
        "Number %1 of %2 is not reserved: only a reserved number is given back.", "entry 143"),
    /* 144 */ QT_TRANSLATE_NOOP3("messages", "the serial-number file \"%1\"", "entry 144"),
};

} // namespace

// A fixed string outside kTable, so no translator touches it and it reads the same whatever
// language is in force. Its line breaks are carriage returns.
const char* const kNoResponseWarning = "裝置沒有回應! 請確認:\r \r 1 . 通訊埠設定是否正確 \r 2 . "
                                       "RS232連結線接好沒 \r 3 . 電源有沒有給電";
// A fixed caption, also outside kTable and never translated.
const char* const kNoResponseCaption = "Warning";

QString messageEntry(Message message, int language)
{
    // The enum's value is used directly as the row's index, so each row must keep the position of
    // its Message value.
    const int k = static_cast<int>(message);
    // Four cases give an empty QString instead of a text: a value below 0, a value at or past
    // kMessageCount, a row with no source such as 26, and a language index outside kLanguageCodes.
    // Rows missing from the initializer list would be zero-filled by the language and so fall into
    // the null-source case.
    if (k < 0 || k >= kMessageCount || !kTable[k].source || !isValidLanguage(language))
        return {};
    // The context must match the "messages" given in the table. For Message 21 in language 1, the
    // lookup is ("messages", "Verify", "entry 21"). Without that translation, or for English,
    // which has no translator, the result is "Verify".
    return translated(language, "messages", kTable[k].source, kTable[k].disambiguation);
}

QString messageText(Message message)
{
    // The language is read at each call, so after setLanguageIndex() a new call returns the new
    // language's text.
    return messageText(message, languageIndex());
}

QString messageText(Message message, int language)
{
    // Uses the caller's language whatever the language in force, with the same empty result for
    // anything messageEntry cannot look up.
    return messageEntry(message, language);
}

} // namespace at89::i18n
