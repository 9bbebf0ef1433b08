#pragma once

#include "common/result.h"

#include <QSettings>

#include <functional>
#include <memory>
#include <optional>
#include <span>

// Where a store lives: an INI file, or on Windows a registry key (NativeFormat).
struct SettingsPlace {
    QString name;
    QSettings::Format format = QSettings::IniFormat;
};

// The stores of the program: the one it reads and writes, and an earlier one that is only read,
// while the first holds no values at all (on Windows the machine-wide key that earlier
// installations wrote). The next save then writes the values into the first.
struct SettingsPlaces {
    SettingsPlace current;
    std::optional<SettingsPlace> earlier;
};

// One INI file and no earlier store.
inline SettingsPlaces iniSettingsFile(const QString& path)
{
    return SettingsPlaces { SettingsPlace { path, QSettings::IniFormat }, std::nullopt };
}

// The largest settings file that is read; the program's own file holds well under a kilobyte.
inline constexpr qint64 kMaxSettingsFileSize = 1024 * 1024;

// The integer stored under name, or nothing when it is missing or not a whole number that fits
// in 32 bits (in the INI file every value is text; in the registry it must be a DWORD).
std::optional<int> readStoredInt(const QSettings& settings, const char* name);

struct StoredValue {
    const char* name;
    int value;
};

struct LastSettingsWrite;

// Access to the twelve stored values and the port map. Every call opens the store afresh, so a
// file edited or removed while the program runs is seen by the next call. The places are asked
// for at every call as well (the program's own follow the environment: see settingsfile.h).
class SettingsStore {
public:
    using Places = std::function<SettingsPlaces()>;
    explicit SettingsStore(Places places);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    SettingsPlaces places() const { return m_places(); }

    // The store the values are read from: the current one, or the earlier one while the current
    // one holds no values. A settings file is read only when it is a regular file (or a link to
    // one) of at most kMaxSettingsFileSize bytes: anything else could block the program (a FIFO)
    // or fill its memory (a device). Such a store is not opened: the call fails with a sentence
    // that says why, for the user. A missing file opens as an empty store.
    Result<std::unique_ptr<QSettings>> open() const;

    // Writes the values in order into the current store. Raises AppError
    // "Failed to set data for '<name>'" naming the first value that could not be written; when
    // the settings file is in the way (not a regular file, or too large to have been read), a
    // second line says so and the file is left as it is. A link to the settings file stays a
    // link: its target receives the values. Saving the values that were last written, to the
    // same store that nobody changed since, costs a file status check and nothing more.
    void write(std::span<const StoredValue> values);

    // Changes the current store as apply says (it gets the store with no group begun, and
    // returns false when the store refused the change) and saves it, every other value kept.
    // Raises AppError "Failed to set data for '<what>'" as write() does, with the same second
    // line and the file left as it is when the settings file is in the way.
    void change(const char* what, const std::function<bool(QSettings&)>& apply);

private:
    Places m_places;
    std::unique_ptr<LastSettingsWrite> m_lastWrite;
};
