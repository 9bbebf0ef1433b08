#pragma once

#include "settingsstore.h"

#include <QStandardPaths>

namespace at89::settings {

// The program's own settings stores. On Windows the per-user registry key
// HKEY_CURRENT_USER\Software\Zeq\AT89C2051Programmer, which a standard user may write; the
// machine-wide key HKEY_LOCAL_MACHINE\SOFTWARE\Zeq\AT89C2051Programmer, where earlier
// installations kept the settings, is read while the per-user key has no values. Elsewhere the
// INI file <config>/Zeq/AT89C2051Programmer.ini (<config> is $XDG_CONFIG_HOME or ~/.config),
// which may also hold the [Ports] map of port names to devices.
inline SettingsPlaces programSettingsPlaces()
{
#ifdef Q_OS_WIN
    return SettingsPlaces {
        { QStringLiteral("HKEY_CURRENT_USER\\Software\\Zeq\\AT89C2051Programmer"),
            QSettings::NativeFormat },
        SettingsPlace { QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zeq\\AT89C2051Programmer"),
            QSettings::NativeFormat },
    };
#else
    // The path QSettings gives the user-scope INI file of "Zeq"/"AT89C2051Programmer". Named
    // here, so that the file can be checked before QSettings opens it.
    return SettingsPlaces {
        { QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                + QStringLiteral("/Zeq/AT89C2051Programmer.ini"),
            QSettings::IniFormat },
        std::nullopt,
    };
#endif
}

} // namespace at89::settings
