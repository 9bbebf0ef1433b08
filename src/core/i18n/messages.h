#pragma once

#include "i18n/language.h"

#include <QString>

namespace at89::i18n {

// Every text that follows the chosen language, by name; the value is the entry's place in the
// table. The table holds the English; the other languages are in translations/*.ts, each entry
// told apart by its number. Entry 26 does not exist.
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
    VerifyAllMatch = 39,
    VerifyOneDiffers = 40,
    VerifyDiffer = 41,
    // Why a port does not open, and what fixes it. %1 is the device, unless said otherwise.
    PortBusy = 42,
    PortBusyFix = 43,
    PortBusyProcess = 44,
    PortBusyProcessFix = 45,
    PortBusyProgram = 46,
    PortBusyProgramFix = 47,
    PortNoGroupAccess = 48,
    PortUdevRuleFix = 49,
    PortFixAnd = 50,
    PortLoginAgain = 51,
    PortLoginAgainFix = 52,
    PortNotInGroup = 53,
    PortUsermodFix = 54,
    PortNoDevice = 55,
    PortNoDeviceWhy = 56,
    PortNoDeviceFix = 57,
    PortNotSerial = 58,
    PortNotSerialFix = 59,
    PortCannotBeOpened = 60,
    PortDoesNotOpen = 61,
    PortFixLine = 62,
    // The port map window.
    PortMapTitle = 63,
    PortMapPortColumn = 64,
    PortMapDeviceColumn = 65,
    PortMapDescriptionColumn = 66,
    PortMapDefault = 67,
    PortMapSimulated = 68,
    PortMapOtherPath = 69,
    PortMapNotFound = 70,
    PortMapNoDevices = 71,
    PortMapDeviceFor = 72,
    PortMapPath = 73,
    PortMapSimulateNotice = 74,
    Ok = 75,
    // A file with data past the selected chip. %1 the file, %2 its last data address, %3 the
    // chip, %4 the chip's last address.
    DataPastChip = 76,
    // %1 the image's last data address, %2 the chip, %3 the chip's last address.
    DataPastChipQuestion = 77,
    Yes = 78,
    No = 79,
    PortMapUnreadable = 80,
    // A file whose bytes all lie past the selected chip. %1 the file, %2 the chip, %3 the chip's
    // last address, %4 the file's first address.
    NothingForChip = 81,
    // A command refused without a chip: in the windows, and in the command-line tool.
    NoChipSelected = 82,
    NoChipGiven = 83,
    // The production window.
    ProductionTitle = 84,
    ProductionMenu = 85,
    JobImage = 86,
    JobSteps = 87,
    JobPorts = 88,
    JobSerial = 89,
    JobLog = 90,
    JobAlert = 91,
    JobNew = 92,
    JobOpen = 93,
    JobSave = 94,
    JobSaveAs = 95,
    RoundStart = 96,
    RoundStop = 97,
    TileRunAgain = 98,
    CountersReset = 99,
    Counters = 100,
    RoundSummary = 101,
    HeldByMainWindow = 102,
    RoundRefusedHeld = 103,
    PortUsedByRound = 104,
    ImageChangedQuestion = 105,
    CloseDuringRound = 106,
    JobNone = 107,
    TileWaiting = 108,
    RoundStopping = 109,
    JobImageLine = 110,
    JobChoose = 111,
    JobClear = 112,
    JobSerialLine = 113,
    JobFilter = 114,
    JobIncomplete = 115,
    JobNoImage = 116,
    JobNoSteps = 117,
    JobNoPorts = 118,
    JobUnsaved = 119,
    StepIdentify = 120,
    TileSerial = 121,
    TooManyPorts = 122,
    RoundStopped = 123,
    MostSignificant = 124,
    LeastSignificant = 125,
    JobUntitled = 126,
    SerialAddress = 127,
    SerialBytes = 128,
    OrderLittle = 129,
    OrderBig = 130,
    DatabaseJobRefused = 131,
    // A round refused before any chip is touched: the image's HEX records are damaged and the
    // job programs; %1 a file the job gives in two roles.
    DamagedImageRefused = 132,
    FileInTwoRoles = 133,
    // Where the serial number would go over the image's firmware: the production window's
    // choice to do it all the same, and its refusal of a round without it.
    SerialOverwrite = 134,
    SerialOverFirmwareRefused = 135,
    // Numbers reserved by runs, from a serial-number file or a shared series, as `serials` and
    // `series` show and release them. Refusals: %1 the number, %2 its source (SerialFileSource,
    // or the series), %3 the station, %4 the process, %5 the holder's state (HolderRunning ...).
    // ReservedLine: %1 the number, %2 the station, %3 the process, %4 since when, %5 the state.
    ReservedLine = 136,
    HolderRunning = 137,
    HolderGone = 138,
    HolderElsewhere = 139,
    ReleaseRefusedRunning = 140,
    ReleaseNeedsForce = 141,
    Released = 142,
    NotReserved = 143,
    SerialFileSource = 144,
};

// The table's length, entry 26 included.
inline constexpr int kMessageCount = 145;

// The text of the message in the given language; a null string for an entry that does not exist
// or a language that does not exist.
QString messageEntry(Message message, int language);

// The message in the current language, or in the language given, ready for a widget or a
// terminal; empty for an entry that does not exist.
QString messageText(Message message);
QString messageText(Message message, int language);

// The warning shown when the programmer does not answer; Chinese in every language.
// Each carriage return starts a new line.
extern const char* const kNoResponseWarning;
extern const char* const kNoResponseCaption;

} // namespace at89::i18n
