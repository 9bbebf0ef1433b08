#pragma once

#include "i18n/messages.h"
#include "settings/options.h"
#include "settings/settingsstore.h"

#include <array>

namespace at89::settings {

// The twelve values the program keeps between runs: their stored names, defaults and ranges.
// The names are the ones earlier versions wrote, so that their settings carry over; no other
// file spells them.
namespace SettingKey {
inline constexpr char kPortIndex[] = "ComPortIndex";
inline constexpr char kChip[] = "Device";
inline constexpr char kWindowTop[] = "Form1Top";
inline constexpr char kWindowLeft[] = "Form1Left";
inline constexpr char kAutoErase[] = "blErase";
inline constexpr char kAutoCheckBlank[] = "blCheckBlank";
inline constexpr char kAutoProgram[] = "blProgramming";
inline constexpr char kAutoVerify[] = "blVerify";
inline constexpr char kAutoLockBits[] = "blWriteLockBit";
inline constexpr char kLockBit1[] = "blWriteLockBit1";
inline constexpr char kLockBit2[] = "blWriteLockBit2";
inline constexpr char kLanguage[] = "Language";
} // namespace SettingKey

// The port list holds COM1..COM18, stored by their index 0..kPortCount - 1.
inline constexpr int kPortCount = 18;

// The chip list's index of the AT89C2051, the chip chosen when no settings say otherwise.
inline constexpr int kDefaultChip = 1;

// Whether a stored port index names a port of the list.
inline bool isListedPortIndex(int index)
{
    return index >= 0 && index < kPortCount;
}

// The stored values; a default-constructed one holds the defaults. The options' defaults are
// Options' own.
struct ProgramSettings {
    int portIndex = 0; // COM1
    int chip = kDefaultChip;
    int language = i18n::kLanguageEnglish;
    int windowTop = 0;
    int windowLeft = 0;
    Options options;
};

// The values as they are written, in the order SettingsStore::write tries them.
inline std::array<StoredValue, 12> storedValues(const ProgramSettings& settings)
{
    const Options& options = settings.options;
    return { {
        { SettingKey::kPortIndex, settings.portIndex },
        { SettingKey::kChip, settings.chip },
        { SettingKey::kLanguage, settings.language },
        { SettingKey::kWindowTop, settings.windowTop },
        { SettingKey::kWindowLeft, settings.windowLeft },
        { SettingKey::kAutoErase, options.autoErase ? 1 : 0 },
        { SettingKey::kAutoCheckBlank, options.autoCheckBlank ? 1 : 0 },
        { SettingKey::kAutoProgram, options.autoProgram ? 1 : 0 },
        { SettingKey::kAutoVerify, options.autoVerify ? 1 : 0 },
        { SettingKey::kAutoLockBits, options.autoLockBits ? 1 : 0 },
        { SettingKey::kLockBit1, options.lockBit1 ? 1 : 0 },
        { SettingKey::kLockBit2, options.lockBit2 ? 1 : 0 },
    } };
}

} // namespace at89::settings
