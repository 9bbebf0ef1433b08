#pragma once

#include "i18n/messages.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace at89::operations {

// Stable names of results for scripts, whatever the language and however the text changes.
namespace ResultKey {
inline constexpr const char* kSuccess = "success";
inline constexpr const char* kInterrupted = "interrupted";
inline constexpr const char* kFileProblem = "file-problem"; // a file could not be read or saved
inline constexpr const char* kError = "error"; // anything else that stopped the port
} // namespace ResultKey

// The key of a result of the message table: "success", "not-blank", "verify-failed",
// "read-short", "programming-failed", "no-answer", "line-lost", "port-cannot-open"; "error" for
// an entry that is no result.
const char* resultKey(i18n::Message message);

// A result in a few words: an entry of the message table with its arguments, or words of the
// caller's own with a key of the caller's: fixed words (a source text of the "session" context,
// shown in each language) or a message made for the occasion (in the language it was made in).
struct ResultText {
    std::optional<i18n::Message> message;
    QStringList arguments;
    QString words;
    const char* wordsKey = ResultKey::kError;
    const char* source = nullptr; // the words as a source text, for fixed words

    static ResultText of(i18n::Message message, const QStringList& arguments = {})
    {
        return { message, arguments, {} };
    }
    static ResultText plain(const QString& words, const char* key = ResultKey::kError)
    {
        return { std::nullopt, {}, words, key };
    }
    static ResultText fixed(const char* source, const char* key)
    {
        return { std::nullopt, {}, QString::fromUtf8(source), key, source };
    }
    static ResultText interrupted()
    {
        return fixed(QT_TRANSLATE_NOOP("session", "Interrupted"), ResultKey::kInterrupted);
    }
    bool isEmpty() const { return !message && words.isEmpty(); }
    // The result's stable key (ResultKey, resultKey()).
    const char* key() const { return message ? resultKey(*message) : wordsKey; }
    // As the message table has it, blanks included (the windows' labels and boxes).
    QString text(int language) const;
    // Without the blanks around it (a line of the tool, a field of the log).
    QString in(int language) const;
};

} // namespace at89::operations
