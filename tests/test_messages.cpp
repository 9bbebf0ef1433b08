/*
 * Qt Test cases for the message table and the text helpers, covering every language. Entries are
 * looked up by casting an int index to Message. Index 26 has no entry in any language, and
 * out-of-range messages or languages give a null string. The cases check that each entry exists,
 * that the translations are really loaded, the exact Traditional, Simplified and English texts
 * with their trailing blanks, that the Traditional texts encode in code page 950, and that the %n
 * placeholders agree across languages. The last cases cover the process-wide language index with
 * its validation, language codes, and the terminal column width helpers.
 */
#include "common/linetext.h"
#include "i18n/messages.h"

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <optional>
#include <set>
#include <string>

using namespace at89::i18n;

namespace {

// The text in Big5 (code page 950), or an empty optional when it cannot be encoded.
std::optional<std::string> toBig5(const QString& text)
{
    // iconv_open returns (iconv_t)-1 when the conversion is not supported, and that counts as
    // "cannot be encoded".
    iconv_t cd = iconv_open("CP950", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in = text.toStdString();
    // A CP950 character never takes more bytes than the UTF-8 of the same character (ASCII 1→1,
    // CJK 3→2), so twice the input plus slack cannot run out.
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    // One call converts the whole input; (size_t)-1 means a character had no CP950 form or the
    // conversion stopped, and either gives an empty optional.
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1))
        return std::nullopt;
    // outLeft is what stayed unused, so size − outLeft is the number of bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

bool endsInBlank(const QString& text)
{
    // Only a plain space counts as a blank; other whitespace does not.
    return text.endsWith(QLatin1Char(' '));
}

// Listed in language-index order; the cases that loop over every language use this list.
const QList<int> kEveryLanguage { kLanguageEnglish, kLanguageChinese, kLanguageSimplifiedChinese };

} // namespace

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void entry26IsAbsentAndOthersExist()
    {
        for (int k = 0; k < kMessageCount; ++k) {
            const auto message = static_cast<Message>(k);
            for (int language : kEveryLanguage) {
                // isNull, not isEmpty: entry 26 must be missing, not present with empty text.
                if (k == 26)
                    QVERIFY(messageEntry(message, language).isNull());
                else
                    QVERIFY2(
                        !messageEntry(message, language).isEmpty(), qPrintable(QString::number(k)));
            }
        }
        // kMessageCount is one past the last message, and kLanguageCount and -1 lie outside the
        // languages; each must give a null string and not fall back.
        QVERIFY(messageEntry(static_cast<Message>(kMessageCount), kLanguageEnglish).isNull());
        QVERIFY(messageEntry(Message::Run, kLanguageCount).isNull());
        QVERIFY(messageEntry(Message::Run, -1).isNull());
    }

    // Each translated entry comes from its language's translations, not from the English it
    // falls back to: no entry of a translation reads as its English.
    void translationsAreLoaded()
    {
        for (int language : { kLanguageChinese, kLanguageSimplifiedChinese })
            for (int k = 0; k < kMessageCount; ++k) {
                if (k == 26)
                    continue;
                const auto message = static_cast<Message>(k);
                // A translation equal to its English would show a fallback had been used, so each
                // of the two Chinese languages must differ from English at every entry.
                QVERIFY2(messageEntry(message, language) != messageEntry(message, kLanguageEnglish),
                    qPrintable(QStringLiteral("entry %1, language %2").arg(k).arg(language)));
            }
    }

    // The Traditional Chinese of the windows' entries, code point for code point, blanks
    // included.
    void traditionalTextsAsGiven_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("chinese");
        // Keyed by index, since 26 has no text; 3, 32 and 33 end in a blank, and 14 and 18 share
        // the same text.
        const std::map<int, const char*> texts { { 0, "執行" }, { 1, "取消" }, { 2, "抹除記憶體" },
            { 3, "抹除程式記憶體 " }, { 4, "抹除完畢" }, { 5, "檢查是否空白" },
            { 6, "檢查空白 成功" }, { 7, "檢查空白 失敗(不是空白)" }, { 8, "開始燒錄" },
            { 9, "燒錄成功" }, { 10, "燒錄失敗" }, { 11, "讀取 Flash 內容" },
            { 12, "讀取 Flash Memory 內容" }, { 13, "讀取完畢" }, { 14, "寫入保密位元" },
            { 15, "寫入保密位元完畢" }, { 16, "寫入保密位元 1" }, { 17, "寫入保密位元 2" },
            { 18, "寫入保密位元" }, { 19, "自動燒錄" }, { 20, "自動燒錄 成功" }, { 21, "檢驗內容" },
            { 22, "檢驗 成功" }, { 23, "檢驗 失敗" }, { 24, "IC 型號" },
            { 25, "通訊埠 : 9600,N,8,2" }, { 27, "起始位址 :" }, { 28, "結束位址 :" },
            { 29, "檢查值 :" }, { 30, "進度" }, { 31, "連線中 9600,N,8,1" },
            { 32, "通訊埠無法開啟 " }, { 33, "裝置沒有回應 " } };
        for (const auto& [k, text] : texts)
            QTest::newRow(qPrintable(QString::number(k))) << k << QString::fromUtf8(text);
    }
    void traditionalTextsAsGiven()
    {
        QFETCH(int, message);
        QFETCH(QString, chinese);
        QCOMPARE(messageEntry(static_cast<Message>(message), kLanguageChinese), chinese);
    }

    // Simplified Chinese in mainland terms, keeping the blanks and colons of the layout.
    void simplifiedTexts_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("chinese");
        auto row = [](Message message, const char* text) {
            // The data row is named by the expected text itself, so a failing row shows which text
            // differs.
            QTest::newRow(text) << static_cast<int>(message) << QString::fromUtf8(text);
        };
        row(Message::Run, "执行");
        row(Message::EraseFlashMemory, "擦除程序存储器 ");
        row(Message::PortSettings, "端口 : 9600,N,8,2");
        row(Message::StartAddress, "起始地址 :");
        row(Message::CheckSum, "校验和 :");
        row(Message::PortCannotOpen, "端口无法打开 ");
        row(Message::DeviceNoResponse, "设备无响应 ");
        row(Message::ProgrammingSuccess, "烧录成功");
    }
    void simplifiedTexts()
    {
        QFETCH(int, message);
        QFETCH(QString, chinese);
        QCOMPARE(messageEntry(static_cast<Message>(message), kLanguageSimplifiedChinese), chinese);
    }

    void trailingBlanksAreKept()
    {
        using enum Message;
        // These English entries end in a blank and every other must not; count == 1 turns set
        // membership into the bool that endsInBlank is compared with.
        const std::set<Message> english { CheckBlank, CheckBlankOk, CheckBlankFailed, Programming,
            ProgrammingSuccess, ProgrammingFailed, ReadFlashMemory, ReadSuccess, WriteLockBit,
            WriteLockBitSuccess, VerifySuccess, VerifyFailed, PortCannotOpen, DeviceNoResponse,
            PortLost };
        // Only four Chinese entries keep a trailing blank.
        const std::set<Message> chinese { EraseFlashMemory, PortCannotOpen, DeviceNoResponse,
            PortLost };
        for (int k = 0; k < kMessageCount; ++k) {
            if (k == 26)
                continue;
            const auto message = static_cast<Message>(k);
            QCOMPARE(
                endsInBlank(messageEntry(message, kLanguageEnglish)), english.count(message) == 1);
            QCOMPARE(
                endsInBlank(messageEntry(message, kLanguageChinese)), chinese.count(message) == 1);
        }
        QCOMPARE(messageEntry(Message::PortSettings, kLanguageEnglish),
            QStringLiteral("COM. Port : 9600,N,8,2"));
        QCOMPARE(messageEntry(Message::PortConnected, kLanguageEnglish),
            QStringLiteral("Connected 9600,N,8,1"));
        // The two lock-bit entries share one Traditional Chinese text, though their English texts
        // differ.
        QCOMPARE(messageEntry(Message::WriteLockBit, kLanguageChinese),
            messageEntry(Message::WriteAllLockBits, kLanguageChinese));
    }

    void chineseTextsEncodeInBig5()
    {
        for (int k = 0; k < kMessageCount; ++k) {
            if (k == 26)
                continue;
            const auto big5 = toBig5(messageEntry(static_cast<Message>(k), kLanguageChinese));
            QVERIFY2(big5.has_value(), qPrintable(QString::number(k)));
        }
        // The warning is stored as UTF-8 bytes; its CP950 form has a fixed size of 92 bytes and
        // holds four carriage returns.
        const auto warning = toBig5(QString::fromUtf8(kNoResponseWarning));
        QVERIFY(warning.has_value());
        QCOMPARE(warning->size(), std::size_t(92));
        QCOMPARE(std::count(warning->begin(), warning->end(), '\r'), 4);
    }

    // Texts filled in at run time: every language takes the same arguments, and each argument
    // appears once (a language may order them differently).
    void placeholdersMatchInEveryLanguage()
    {
        const auto placeholders = [](const QString& text) {
            // A multiset, so an argument used twice counts twice and the order of the arguments
            // does not matter.
            std::multiset<char> found;
            // Stops one short of the end so text[i + 1] stays in range; only % followed by a digit
            // 1–9 counts, so %10 would be read as %1.
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text[i] == QLatin1Char('%') && text[i + 1] >= QLatin1Char('1')
                    && text[i + 1] <= QLatin1Char('9'))
                    found.insert(char(text[i + 1].unicode()));
            }
            return found;
        };
        // Each message with run-time arguments maps to the multiset of digits every language must
        // contain.
        const std::map<Message, std::multiset<char>> expected {
            { Message::PortStoppedWorking, { '1', '2', '3' } },
            { Message::ReadShort, { '1', '2' } },
            { Message::ReadNothing, { '1' } },
            { Message::VerifyShort, { '1', '2' } },
            { Message::VerifyAllMatch, { '1' } },
            { Message::VerifyOneDiffers, { '1' } },
            { Message::VerifyDiffer, { '1', '2' } },
            { Message::PortBusy, { '1' } },
            { Message::PortBusyProcess, { '1', '2', '3' } },
            { Message::PortBusyProcessFix, { '1' } },
            { Message::PortBusyProgram, { '1', '2', '3', '4' } },
            { Message::PortBusyProgramFix, { '1', '2' } },
            { Message::PortNoGroupAccess, { '1', '2', '3', '4' } },
            { Message::PortUdevRuleFix, { '1', '2' } },
            { Message::PortFixAnd, { '1', '2' } },
            { Message::PortLoginAgain, { '1', '2' } },
            { Message::PortLoginAgainFix, { '1' } },
            { Message::PortNotInGroup, { '1', '2' } },
            // The group is named twice: in the sentence and in the command.
            { Message::PortUsermodFix, { '1', '1', '2' } },
            { Message::PortNoDevice, { '1' } },
            { Message::PortNoDeviceWhy, { '1', '2' } },
            { Message::PortNotSerial, { '1' } },
            { Message::PortDoesNotOpen, { '1', '2' } },
            { Message::PortFixLine, { '1' } },
            { Message::PortMapDefault, { '1' } },
            { Message::PortMapDeviceFor, { '1' } },
            { Message::DataPastChip, { '1', '2', '3', '4' } },
            // The chip's last address twice: where it ends and where the part that fits ends.
            { Message::DataPastChipQuestion, { '1', '2', '3', '3' } },
            { Message::NothingForChip, { '1', '2', '3', '4' } },
            { Message::Counters, { '1', '2', '3' } },
            { Message::RoundSummary, { '1', '2' } },
            { Message::RoundStopped, { '1', '2' } },
            { Message::RoundRefusedHeld, { '1' } },
            { Message::PortUsedByRound, { '1' } },
            { Message::ImageChangedQuestion, { '1', '2' } },
            { Message::JobImageLine, { '1', '2', '3' } },
            { Message::JobSerialLine, { '1', '2', '3', '4' } },
            { Message::JobIncomplete, { '1' } },
            { Message::TileSerial, { '1' } },
            { Message::TooManyPorts, { '1' } },
            { Message::FileInTwoRoles, { '1' } },
            { Message::ReservedLine, { '1', '2', '3', '4', '5' } },
            { Message::ReleaseRefusedRunning, { '1', '2', '3', '4', '5' } },
            { Message::ReleaseNeedsForce, { '1', '2', '3', '4', '5' } },
            { Message::Released, { '1', '2' } },
            { Message::NotReserved, { '1', '2' } },
            { Message::SerialFileSource, { '1' } },
        };
        for (int k = 0; k < kMessageCount; ++k) {
            if (k == 26)
                continue;
            const auto message = static_cast<Message>(k);
            const auto it = expected.find(message);
            // A message missing from the map must have no placeholder at all in any language.
            const std::multiset<char> want
                = it == expected.end() ? std::multiset<char> {} : it->second;
            for (int language : kEveryLanguage)
                QVERIFY2(placeholders(messageEntry(message, language)) == want,
                    qPrintable(QStringLiteral("entry %1, language %2").arg(k).arg(language)));
        }
    }

    // Each name stands for its own text: the English text of every named entry.
    void namesStandForTheirTexts_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("english");
        // The row name is the expected text, so a failure shows which text was expected.
        auto row = [](Message message, const char* text) {
            QTest::newRow(text) << static_cast<int>(message) << QString::fromUtf8(text);
        };
        row(Message::Run, "RUN");
        row(Message::Cancel, "Cancel");
        row(Message::Erase, "Erase");
        row(Message::EraseFlashMemory, "Erase Flash Memory");
        row(Message::EraseSuccess, "Erase Success");
        row(Message::CheckBlank, "Check Blank ");
        row(Message::CheckBlankOk, "Check Blank OK ");
        row(Message::CheckBlankFailed, "Check Blank failed ");
        row(Message::Programming, "Programming ");
        row(Message::ProgrammingSuccess, "Programming Success ");
        row(Message::ProgrammingFailed, "Programming Failed ");
        row(Message::ReadFlash, "Read Flash");
        row(Message::ReadFlashMemory, "Read Form Flash Memory ");
        row(Message::ReadSuccess, "Read Success ");
        row(Message::WriteLockBit, "Write Lock Bit ");
        row(Message::WriteLockBitSuccess, "Write Lock Bit Success ");
        row(Message::WriteLockBit1, "Write Lock Bit 1");
        row(Message::WriteLockBit2, "Write Lock Bit 2");
        row(Message::WriteAllLockBits, "Write All Lock Bit");
        row(Message::AutoProgramming, "Auto Programming");
        row(Message::AutoProgrammingSuccess, "Auto Programming Success");
        row(Message::Verify, "Verify");
        row(Message::VerifySuccess, "Verify Success ");
        row(Message::VerifyFailed, "Verify Failed ");
        row(Message::PartNumber, "Part Number");
        row(Message::PortSettings, "COM. Port : 9600,N,8,2");
        row(Message::StartAddress, "Start Address :");
        row(Message::StopAddress, "Stop Address :");
        row(Message::CheckSum, "Check Sum :");
        row(Message::Progress, "Progress");
        row(Message::PortConnected, "Connected 9600,N,8,1");
        row(Message::PortCannotOpen, "COM Port Cannot Open ");
        row(Message::DeviceNoResponse, "Device No Response ");
        row(Message::PortStoppedWorking,
            "The programmer's port %1 (%2) stopped working: %3. Check the cable; the next command "
            "opens the port again.");
        row(Message::PortLost, "COM Port Lost ");
        row(Message::ReadShort, "Read %1 of %2 bytes");
        row(Message::ReadNothing, "No byte of the chip's %1 bytes arrived");
        row(Message::VerifyShort, "Verify Failed: %1 of %2 bytes came back");
        row(Message::VerifyAllMatch, "All %1 bytes match.");
        row(Message::VerifyOneDiffers, "1 byte differs, at %1.");
        row(Message::VerifyDiffer, "%1 bytes differ, the first at %2.");
        row(Message::PortBusy, "Busy: another program holds %1");
        row(Message::PortBusyFix, "close that program, or pick another port");
        row(Message::PortBusyProcess, "Busy: process %2 holds %1 (lock file %3)");
        row(Message::PortBusyProcessFix, "end process %1, or pick another port");
        row(Message::PortBusyProgram, "Busy: %2 (process %3) holds %1 (lock file %4)");
        row(Message::PortBusyProgramFix, "close %1 (process %2), or pick another port");
        row(Message::PortNoGroupAccess,
            "Permission denied: %1 belongs to %2:%3 with mode %4, so no group of users may open "
            "it");
        row(Message::PortUdevRuleFix,
            "have udev give it to the group %1: put this line in "
            "/etc/udev/rules.d/99-serial.rules: %2, then run sudo udevadm control --reload-rules "
            "&& sudo udevadm trigger");
        row(Message::PortFixAnd, "%1; and %2");
        row(Message::PortLoginAgain,
            "Permission denied: you are in the group %2, which owns %1, but this login started "
            "before you were added");
        row(Message::PortLoginAgainFix,
            "log out and in again (or restart the computer), so that your login has the group %1");
        row(Message::PortNotInGroup,
            "Permission denied: %1 belongs to the group %2, and you are not in it");
        row(Message::PortUsermodFix,
            "add your user to the group %1, which owns %2: sudo usermod -aG %1 $USER, then log in "
            "again");
        row(Message::PortNoDevice, "No such device: %1");
        row(Message::PortNoDeviceWhy, "No such device: %1 (%2)");
        row(Message::PortNoDeviceFix,
            "plug the adapter in, or map the port to a device that is there");
        row(Message::PortNotSerial, "Not a serial device: %1");
        row(Message::PortNotSerialFix, "map the port to a serial device");
        row(Message::PortCannotBeOpened, "cannot be opened");
        row(Message::PortDoesNotOpen, "%1 does not open: %2");
        row(Message::PortFixLine, "To fix it: %1");
        row(Message::PortMapTitle, "Port Map");
        row(Message::PortMapPortColumn, "Port");
        row(Message::PortMapDeviceColumn, "Device");
        row(Message::PortMapDescriptionColumn, "Description");
        row(Message::PortMapDefault, "Default (%1)");
        row(Message::PortMapSimulated, "Simulated programmer (sim)");
        row(Message::PortMapOtherPath, "Other device path");
        row(Message::PortMapNotFound, "not found");
        row(Message::PortMapNoDevices, "No serial devices found");
        row(Message::PortMapDeviceFor, "Device for %1:");
        row(Message::PortMapPath, "Device path:");
        row(Message::PortMapSimulateNotice,
            "This run uses the simulated programmer on every port (--simulate). The map is saved "
            "all the same and is used when the program runs without --simulate.");
        row(Message::Ok, "OK");
        row(Message::DataPastChip, "%1 holds data up to %2; the %3 holds 0000..%4");
        row(Message::DataPastChipQuestion,
            "The image holds data up to %1, past the %2's last address %3. Go on with 0000..%3 "
            "only?");
        row(Message::Yes, "Yes");
        row(Message::No, "No");
        row(Message::NothingForChip,
            "%1 holds nothing for the %2 (0000..%3): its first byte is at %4");
    }
    void namesStandForTheirTexts()
    {
        QFETCH(int, message);
        QFETCH(QString, english);
        QCOMPARE(messageEntry(static_cast<Message>(message), kLanguageEnglish), english);
    }

    void languageIndexTakesKnownLanguagesOnly_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("run");
        QTest::newRow("-1") << -1 << false << QStringLiteral("執行");
        QTest::newRow("0") << 0 << true << QStringLiteral("RUN");
        QTest::newRow("1") << 1 << true << QStringLiteral("執行");
        QTest::newRow("2") << 2 << true << QStringLiteral("执行");
        QTest::newRow("3") << 3 << false << QStringLiteral("執行");
    }
    void languageIndexTakesKnownLanguagesOnly()
    {
        QFETCH(int, language);
        QFETCH(bool, accepted);
        QFETCH(QString, run);
        // Starting from Chinese shows that a rejected index leaves the language that was in force
        // unchanged.
        QVERIFY(setLanguageIndex(kLanguageChinese));
        QCOMPARE(setLanguageIndex(language), accepted);
        QCOMPARE(isValidLanguage(language), accepted);
        // An accepted index becomes the current language; for -1 and 3 it stays Chinese, and
        // messageText then reads Run in the current language.
        QCOMPARE(languageIndex(), accepted ? language : kLanguageChinese);
        QCOMPARE(messageText(Message::Run), run);
        // Puts English back so later cases start from it.
        QVERIFY(setLanguageIndex(kLanguageEnglish));
    }

    // Translated texts line up on a terminal by the columns they take: the wide characters of
    // Chinese take two, padding and cutting count so and never split a character.
    void textsTakeTheirColumns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<QString>("cut");
        // Each row gives the text, its width in columns, a column limit for cutting, and what the
        // cut leaves.
        QTest::newRow("ASCII") << QStringLiteral("Erase Success") << 13 << 5 << "Erase";
        QTest::newRow("Simplified")
            << QStringLiteral("擦除完毕") << 8 << 4 << QStringLiteral("擦除");
        // A limit of 5 falls inside the third wide character, which spans columns 5–6, so that
        // character is dropped and the cut keeps 擦除, 4 columns.
        QTest::newRow("cut inside a wide character")
            << QStringLiteral("擦除完毕") << 8 << 5 << QStringLiteral("擦除");
        QTest::newRow("mixed") << QStringLiteral("3 字节") << 6 << 4 << QStringLiteral("3 字");
        // U+2E7F is the last narrow code point and U+2E80 the first wide one; a one-column cut
        // cannot hold U+2E80, so nothing remains.
        QTest::newRow("last narrow before the wide range")
            << QStringLiteral("\u2E7F") << 1 << 1 << QStringLiteral("\u2E7F");
        QTest::newRow("first wide") << QStringLiteral("\u2E80") << 2 << 1 << QString();
        QTest::newRow("full-width letter")
            << QStringLiteral("\uFF21") << 2 << 2 << QStringLiteral("\uFF21");
        QTest::newRow("half-width katakana")
            << QStringLiteral("\uFF71") << 1 << 1 << QStringLiteral("\uFF71");
        // A code point beyond the basic plane is a surrogate pair in a QString but counts as one
        // wide character, 2 columns, and a one-column cut leaves neither half.
        QTest::newRow("beyond the basic plane")
            << QString::fromUcs4(U"\U00020000") << 2 << 1 << QString();
        QTest::newRow("empty") << QString() << 0 << 3 << QString();
    }
    void textsTakeTheirColumns()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, cutAt);
        QFETCH(QString, cut);
        using namespace at89::common;
        QCOMPARE(displayWidth(text), width);
        QCOMPARE(cutToWidth(text, cutAt), cut);
        // Padding widens a text up to 12 columns and never narrows a wider one: the empty text
        // pads to 12, and a text of width w > 12 stays at w.
        QCOMPARE(displayWidth(padToWidth(text, 12)), std::max(12, width));
        // A target below the text's width leaves it as it is; for the empty text the target is −1.
        QCOMPARE(padToWidth(text, width - 1), text); // as wide already: unchanged
    }

    void languagesByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("menuText");
        QTest::newRow("en") << QStringLiteral("en") << kLanguageEnglish
                            << QStringLiteral("&English");
        QTest::newRow("zh_TW") << QStringLiteral("zh_TW") << kLanguageChinese
                               << QStringLiteral("中文(&C)");
        QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << kLanguageSimplifiedChinese
                               << QStringLiteral("简体中文(&S)");
        // Only full codes are known: "zh" and the empty code give −1, and no menu text is checked
        // for them.
        QTest::newRow("zh") << QStringLiteral("zh") << -1 << QString();
        QTest::newRow("empty") << QString() << -1 << QString();
    }
    void languagesByCode()
    {
        QFETCH(QString, code);
        QFETCH(int, language);
        QFETCH(QString, menuText);
        QCOMPARE(languageOfCode(code), language);
        // Each known language's menu entry uses its own script and accelerator key.
        if (language >= 0)
            QCOMPARE(languageMenuText(language), menuText);
    }
};

QTEST_APPLESS_MAIN(TestMessages)
#include "test_messages.moc"
