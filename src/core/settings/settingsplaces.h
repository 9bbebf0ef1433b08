#pragma once

#include <QSettings>
#include <QString>

#include <optional>

namespace at89::settings {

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

} // namespace at89::settings
