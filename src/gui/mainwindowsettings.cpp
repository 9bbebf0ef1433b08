#include "mainwindowsettings.h"

#include "common/apperror.h"
#include "i18n/language.h"
#include "settings/settingsstore.h"

#include <QSettings>
#include <QWidget>

#include <algorithm>

using at89::common::AppError;
using at89::i18n::isValidLanguage;
using at89::settings::ProgramSettings;
namespace SettingKey = at89::settings::SettingKey;
using at89::settings::readStoredInt;
using at89::settings::storedValues;

namespace at89::gui {

namespace {

// A stored window edge, applied as it is unless it lies beyond any screen by far: Qt adds the
// window's size to it (and the dialogs their offsets), which must stay within an int.
int windowEdge(int stored)
{
    return std::clamp(stored, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace

MainWindowSettings::MainWindowSettings(std::shared_ptr<settings::SettingsStore> store)
    : m_store(std::move(store))
{
}

std::optional<ProgramSettings> MainWindowSettings::load() const
{
    // Null when the settings file may not be read: then every read fails.
    const std::unique_ptr<QSettings> stored = m_store->open().value_or(nullptr);
    if (!stored)
        return std::nullopt;
    bool readable = true;
    auto read = [&](const char* name) {
        const std::optional<int> value = readable ? readStoredInt(*stored, name) : std::nullopt;
        readable = value.has_value();
        return value.value_or(0);
    };
    ProgramSettings settings;
    settings.portIndex = read(SettingKey::kPortIndex);
    settings.chip = read(SettingKey::kChip);
    settings.windowTop = windowEdge(read(SettingKey::kWindowTop));
    settings.windowLeft = windowEdge(read(SettingKey::kWindowLeft));
    settings.options.autoErase = read(SettingKey::kAutoErase) != 0;
    settings.options.autoCheckBlank = read(SettingKey::kAutoCheckBlank) != 0;
    settings.options.autoProgram = read(SettingKey::kAutoProgram) != 0;
    settings.options.autoVerify = read(SettingKey::kAutoVerify) != 0;
    settings.options.autoLockBits = read(SettingKey::kAutoLockBits) != 0;
    settings.options.lockBit1 = read(SettingKey::kLockBit1) != 0;
    settings.options.lockBit2 = read(SettingKey::kLockBit2) != 0;
    settings.language = read(SettingKey::kLanguage);
    if (!readable || !isValidLanguage(settings.language))
        return std::nullopt;
    return settings;
}

void MainWindowSettings::save(const ProgramSettings& current)
{
    try {
        m_store->write(storedValues(current));
    } catch (const AppError& error) {
        const QString failure = QString::fromUtf8(error.what());
        if (failure == m_shownFailure)
            return;
        m_shownFailure = failure;
        throw;
    }
    m_shownFailure.clear();
}

} // namespace at89::gui
