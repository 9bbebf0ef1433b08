#pragma once

#include "settings/settingsschema.h"

#include <QString>

#include <memory>
#include <optional>

namespace at89::settings {
class SettingsStore;
} // namespace at89::settings

namespace at89::gui {

// The main window's twelve stored settings: read all at once, written all at once, and a save
// failure told once.
class MainWindowSettings {
public:
    explicit MainWindowSettings(std::shared_ptr<settings::SettingsStore> store);

    // The stored values, or none when any of them cannot be used: the settings file may not be
    // read, a value is missing or no number, or the language is none there is. A port or chip
    // index out of range is no reason (the list shows no selection); a window edge beyond any
    // screen by far is brought within reach.
    std::optional<settings::ProgramSettings> load() const;

    // Writes all twelve. Raises AppError when they cannot be written, unless the same failure
    // was raised before and forgetShownFailure() was not called since: a store that cannot be
    // written fails every save the same way, each mouse move's too.
    void save(const settings::ProgramSettings& current);
    // The next failure is told again, even when it is the one told last.
    void forgetShownFailure() { m_shownFailure.clear(); }

private:
    std::shared_ptr<settings::SettingsStore> m_store;
    QString m_shownFailure; // the failure last raised; empty after a save went through
};

} // namespace at89::gui
