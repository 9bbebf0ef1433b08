#include "resultcause.h"

#include "i18n/language.h"
#include "i18n/messages.h"
#include "operations/resulttext.h"

#include <QRegularExpression>

#include <vector>

using at89::i18n::kLanguageEnglish;
using at89::i18n::kMessageCount;
using at89::i18n::Message;
using at89::i18n::messageEntry;
using at89::operations::resultKey;
namespace ResultKey = at89::operations::ResultKey;

namespace at89::report {

namespace {

struct KnownResult {
    QRegularExpression text;
    QString key;
};

// Every result of the message table as the log writes it (trimmed, its arguments filled in),
// perhaps followed by "; " and a number that did not go back.
const std::vector<KnownResult>& knownResults()
{
    static const std::vector<KnownResult> known = [] {
        std::vector<KnownResult> results;
        for (int i = 0; i < kMessageCount; ++i) {
            const auto message = static_cast<Message>(i);
            const QString key = QString::fromLatin1(resultKey(message));
            const QString entry = messageEntry(message, kLanguageEnglish).trimmed();
            if (key == QLatin1String(ResultKey::kError) || entry.isEmpty())
                continue;
            QStringList parts = entry.split(QRegularExpression(QStringLiteral("%\\d")));
            for (QString& part : parts)
                part = QRegularExpression::escape(part);
            const QString pattern = parts.join(QStringLiteral(".*"));
            results.push_back({ QRegularExpression(QStringLiteral("^%1(; .*)?$").arg(pattern),
                                    QRegularExpression::DotMatchesEverythingOption),
                key });
        }
        return results;
    }();
    return known;
}

} // namespace

QString causeOf(int exitStatus, const QString& result)
{
    if (exitStatus == 0)
        return QString::fromLatin1(ResultKey::kSuccess);
    if (exitStatus > 128)
        return QString::fromLatin1(ResultKey::kInterrupted);
    for (const KnownResult& known : knownResults())
        if (known.key != QLatin1String(ResultKey::kSuccess) && known.text.match(result).hasMatch())
            return known.key;
    // Status 2 is a file that could not be read or saved; anything else stays unnamed.
    return QString::fromLatin1(exitStatus == 2 ? ResultKey::kFileProblem : ResultKey::kError);
}

} // namespace at89::report
