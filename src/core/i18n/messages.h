#pragma once

#include <QString>

// Every text that follows the chosen language, in English and Chinese (UTF-8).
// Entry 26 does not exist.

inline constexpr int kMessageCount = 39;
inline constexpr int kLanguageEnglish = 0;
inline constexpr int kLanguageChinese = 1;

// The text of entry k in the given language; nullptr for an entry that does not exist
// or a language other than English and Chinese.
const char* messageEntry(int k, int language);

// The language index in force: 0 English, 1 Chinese.
int languageIndex();
// Only 0 and 1 are accepted; returns false and keeps the current index otherwise.
bool setLanguageIndex(int language);
inline bool isValidLanguage(int language)
{
    return language == kLanguageEnglish || language == kLanguageChinese;
}

// Entry k in the current language, ready for a widget or a terminal; empty for an entry that
// does not exist.
QString messageText(int k);

// The warning shown when the programmer does not answer; Chinese in both languages.
// Each carriage return starts a new line.
extern const char* const kNoResponseWarning;
extern const char* const kNoResponseCaption;
