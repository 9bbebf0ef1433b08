#include "resulttext.h"

using at89::i18n::messageEntry;

namespace at89::operations {

namespace {
QString filledIn(QString entry, const QStringList& arguments)
{
    for (const QString& argument : arguments)
        entry = entry.arg(argument);
    return entry;
}
} // namespace

QString ResultText::text(int language) const
{
    if (!message)
        return words;
    return filledIn(QString::fromUtf8(messageEntry(*message, language)), arguments);
}

QString ResultText::in(int language) const
{
    if (!message)
        return words;
    return filledIn(QString::fromUtf8(messageEntry(*message, language)).trimmed(), arguments);
}

} // namespace at89::operations
