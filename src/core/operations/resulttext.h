#pragma once

#include "i18n/messages.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace at89::operations {

// A result in a few words: an entry of the message table with its arguments, or words of the
// caller's own (English, whatever the language).
struct ResultText {
    std::optional<i18n::Message> message;
    QStringList arguments;
    QString words;

    static ResultText of(i18n::Message message, const QStringList& arguments = {})
    {
        return { message, arguments, {} };
    }
    static ResultText plain(const QString& words) { return { std::nullopt, {}, words }; }
    bool isEmpty() const { return !message && words.isEmpty(); }
    // As the message table has it, blanks included (the windows' labels and boxes).
    QString text(int language) const;
    // Without the blanks around it (a line of the tool, a field of the log).
    QString in(int language) const;
};

} // namespace at89::operations
