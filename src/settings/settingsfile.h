#pragma once

#include <QSettings>

#include <memory>

// The program's settings store. On Windows the registry key
// HKEY_LOCAL_MACHINE\SOFTWARE\Zeq\AT89C2051Programmer; elsewhere the INI file
// <config>/Zeq/AT89C2051Programmer.ini (<config> is $XDG_CONFIG_HOME or ~/.config), which may
// also hold the [Ports] map of port names to devices.
inline std::unique_ptr<QSettings> OpenSettingsFile()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Zeq\\AT89C2051Programmer"),
        QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
        QStringLiteral("Zeq"), QStringLiteral("AT89C2051Programmer"));
#endif
}
