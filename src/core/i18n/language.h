#pragma once

#include "i18n/languagelist.h"

#include <QString>

#include <iterator>
#include <string_view>

namespace at89::i18n {

// The languages by index, as the Language setting stores them: English, the source of every
// text, then those translated (translations/*.ts), in the order CMake lists them.
inline constexpr const char* kLanguageCodes[] = { "en", AT89_LANGUAGE_CODES };
inline constexpr int kLanguageCount = int(std::size(kLanguageCodes));
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageChinese = 1; // Traditional
inline constexpr int kLanguageSimplifiedChinese = 2;
static_assert(std::string_view(kLanguageCodes[kLanguageChinese]) == "zh_TW");
static_assert(std::string_view(kLanguageCodes[kLanguageSimplifiedChinese]) == "zh_CN");

inline bool isValidLanguage(int language)
{
    return language >= 0 && language < kLanguageCount;
}

// The language index in force.
int languageIndex();
// Only the indexes of kLanguageCodes are accepted; returns false and keeps the current index
// otherwise. With an application object, the language's translations are installed in it, so
// that tr() and QCoreApplication::translate() follow.
bool setLanguageIndex(int language);

// The index of a code ("en", "zh_TW", "zh_CN"), or -1.
int languageOfCode(const QString& code);

// The text in the given language, whatever the language in force (a log, a report for
// scripts, the message table's columns); the source text when the language has none for it.
QString translated(
    int language, const char* context, const char* source, const char* disambiguation = nullptr);

// The language's menu caption, in its own script and with its access letter.
QString languageMenuText(int language);

} // namespace at89::i18n
