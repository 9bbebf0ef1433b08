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
std::optional<std::string> toBig5(const char* utf8)
{
    iconv_t cd = iconv_open("CP950", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string in(utf8);
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

bool endsInBlank(const char* text)
{
    const std::string s(text);
    return !s.empty() && s.back() == ' ';
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void entry26IsAbsentAndOthersExist()
    {
        for (int k = 0; k < kMessageCount; ++k) {
            const auto message = static_cast<Message>(k);
            for (int language : { kLanguageEnglish, kLanguageChinese }) {
                if (k == 26)
                    QCOMPARE(messageEntry(message, language), nullptr);
                else
                    QVERIFY2(messageEntry(message, language) && *messageEntry(message, language),
                        qPrintable(QString::number(k)));
            }
        }
        QCOMPARE(messageEntry(static_cast<Message>(kMessageCount), kLanguageEnglish), nullptr);
        QCOMPARE(messageEntry(Message::Run, 2), nullptr);
    }

    void trailingBlanksAreKept()
    {
        using enum Message;
        const std::set<Message> english { CheckBlank, CheckBlankOk, CheckBlankFailed, Programming,
            ProgrammingSuccess, ProgrammingFailed, ReadFlashMemory, ReadSuccess, WriteLockBit,
            WriteLockBitSuccess, VerifySuccess, VerifyFailed, PortCannotOpen, DeviceNoResponse,
            PortLost };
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
        QCOMPARE(std::string(messageEntry(Message::PortSettings, kLanguageEnglish)),
            "COM. Port : 9600,N,8,2");
        QCOMPARE(std::string(messageEntry(Message::PortConnected, kLanguageEnglish)),
            "Connected 9600,N,8,1");
        QCOMPARE(std::string(messageEntry(Message::WriteLockBit, kLanguageChinese)),
            std::string(messageEntry(Message::WriteAllLockBits, kLanguageChinese)));
    }

    void chineseTextsEncodeInBig5()
    {
        for (int k = 0; k < kMessageCount; ++k) {
            if (k == 26)
                continue;
            const auto big5 = toBig5(messageEntry(static_cast<Message>(k), kLanguageChinese));
            QVERIFY2(big5.has_value(), qPrintable(QString::number(k)));
        }
        const auto warning = toBig5(kNoResponseWarning);
        QVERIFY(warning.has_value());
        QCOMPARE(warning->size(), std::size_t(92));
        QCOMPARE(std::count(warning->begin(), warning->end(), '\r'), 4);
    }

    // Texts filled in at run time: both languages take the same arguments, and each argument
    // appears once (a language may order them differently).
    void placeholdersMatchInBothLanguages()
    {
        const auto placeholders = [](const char* text) {
            std::multiset<char> found;
            for (const char* p = text; *p; ++p) {
                if (p[0] == '%' && p[1] >= '1' && p[1] <= '9')
                    found.insert(p[1]);
            }
            return found;
        };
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
        };
        for (int k = 0; k < kMessageCount; ++k) {
            if (k == 26)
                continue;
            const auto message = static_cast<Message>(k);
            const auto it = expected.find(message);
            const std::multiset<char> want
                = it == expected.end() ? std::multiset<char> {} : it->second;
            for (int language : { kLanguageEnglish, kLanguageChinese })
                QVERIFY2(placeholders(messageEntry(message, language)) == want,
                    qPrintable(QStringLiteral("entry %1, language %2").arg(k).arg(language)));
        }
    }

    // Each name stands for its own text: the English text of every named entry.
    void namesStandForTheirTexts_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("english");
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
        QCOMPARE(QString::fromUtf8(messageEntry(static_cast<Message>(message), kLanguageEnglish)),
            english);
    }

    void languageIndexTakesOnlyZeroOrOne()
    {
        QVERIFY(setLanguageIndex(kLanguageChinese));
        QCOMPARE(messageText(Message::Run), QStringLiteral("執行"));
        QVERIFY(!setLanguageIndex(7));
        QVERIFY(!setLanguageIndex(-1));
        QCOMPARE(languageIndex(), kLanguageChinese);
        QVERIFY(setLanguageIndex(kLanguageEnglish));
        QCOMPARE(messageText(Message::Run), QStringLiteral("RUN"));
    }
};

QTEST_APPLESS_MAIN(TestMessages)
#include "test_messages.moc"
