#pragma once

#include <QSettings>

#include <functional>
#include <memory>
#include <optional>
#include <span>

// Access to the twelve stored values. Every call opens the store afresh, so a file edited or
// removed while the program runs is seen by the next call.

using SettingsFactory = std::function<std::unique_ptr<QSettings>()>;

// Tests point the store elsewhere; an empty factory restores the program's own store.
void SetSettingsFactory(SettingsFactory factory);
std::unique_ptr<QSettings> OpenSettingsStore();

// The integer stored under name, or nothing when it is missing or not a whole number that fits
// in 32 bits (in the INI file every value is text; in the registry it must be a DWORD).
std::optional<int> ReadStoredInt(const QSettings& settings, const char* name);

struct StoredValue {
    const char* name;
    int value;
};

// Writes the values in order. Raises AppError "Failed to set data for '<name>'" naming the first
// value that could not be written. Saving the values that were last written, to a store nobody
// changed since, costs a file status check and nothing more.
void WriteStoredValues(std::span<const StoredValue> values);
