#pragma once

#include <QString>

// Every text that follows the chosen language, in English and Chinese (UTF-8), by name; the
// value is the entry's place in the table. Entry 26 does not exist.
enum class Message {
    Run = 0,
    Cancel = 1,
    Erase = 2,
    EraseFlashMemory = 3,
    EraseSuccess = 4,
    CheckBlank = 5,
    CheckBlankOk = 6,
    CheckBlankFailed = 7,
    Programming = 8,
    ProgrammingSuccess = 9,
    ProgrammingFailed = 10,
    ReadFlash = 11,
    ReadFlashMemory = 12,
    ReadSuccess = 13,
    WriteLockBit = 14,
    WriteLockBitSuccess = 15,
    WriteLockBit1 = 16,
    WriteLockBit2 = 17,
    WriteAllLockBits = 18,
    AutoProgramming = 19,
    AutoProgrammingSuccess = 20,
    Verify = 21,
    VerifySuccess = 22,
    VerifyFailed = 23,
    PartNumber = 24,
    PortSettings = 25,
    StartAddress = 27,
    StopAddress = 28,
    CheckSum = 29,
    Progress = 30,
    PortConnected = 31,
    PortCannotOpen = 32,
    DeviceNoResponse = 33,
    PortStoppedWorking = 34,
    PortLost = 35,
    ReadShort = 36,
    ReadNothing = 37,
    VerifyShort = 38,
    // Why a port does not open, and what fixes it. %1 is the device, unless said otherwise.
    PortBusy = 39,
    PortBusyFix = 40,
    PortBusyProcess = 41,
    PortBusyProcessFix = 42,
    PortBusyProgram = 43,
    PortBusyProgramFix = 44,
    PortNoGroupAccess = 45,
    PortUdevRuleFix = 46,
    PortFixAnd = 47,
    PortLoginAgain = 48,
    PortLoginAgainFix = 49,
    PortNotInGroup = 50,
    PortUsermodFix = 51,
    PortNoDevice = 52,
    PortNoDeviceWhy = 53,
    PortNoDeviceFix = 54,
    PortNotSerial = 55,
    PortNotSerialFix = 56,
    PortCannotBeOpened = 57,
    PortDoesNotOpen = 58,
    PortFixLine = 59,
    // The port map window.
    PortMapTitle = 60,
    PortMapPortColumn = 61,
    PortMapDeviceColumn = 62,
    PortMapDescriptionColumn = 63,
    PortMapDefault = 64,
    PortMapSimulated = 65,
    PortMapOtherPath = 66,
    PortMapNotFound = 67,
    PortMapNoDevices = 68,
    PortMapDeviceFor = 69,
    PortMapPath = 70,
    PortMapSimulateNotice = 71,
    Ok = 72,
};

// The table's length, entry 26 included.
inline constexpr int kMessageCount = 73;
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageChinese = 1;

// The text of the message in the given language; nullptr for an entry that does not exist
// or a language other than English and Chinese.
const char* messageEntry(Message message, int language);

// The language index in force: 0 English, 1 Chinese.
int languageIndex();
// Only 0 and 1 are accepted; returns false and keeps the current index otherwise.
bool setLanguageIndex(int language);
inline bool isValidLanguage(int language)
{
    return language == kLanguageEnglish || language == kLanguageChinese;
}

// The message in the current language, ready for a widget or a terminal; empty for an entry
// that does not exist.
QString messageText(Message message);

// The warning shown when the programmer does not answer; Chinese in both languages.
// Each carriage return starts a new line.
extern const char* const kNoResponseWarning;
extern const char* const kNoResponseCaption;
