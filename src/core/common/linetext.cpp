#include "linetext.h"

#include <QStringList>

namespace at89::common {

QString oneLine(const QString& text)
{
    QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < parts.size(); ++i) {
        parts[i] = parts[i].trimmed();
        if (!parts[i].endsWith(QLatin1Char(':')) && !parts[i].endsWith(QLatin1Char('.')))
            parts[i] += QLatin1Char('.');
    }
    return parts.join(QLatin1Char(' ')).trimmed();
}

QString printable(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool format = u == 0x061C || u == 0x200E || u == 0x200F
            || (u >= 0x2028 && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069); // line breaks and text direction
        if (u == '\n')
            shown += QStringLiteral("\\n");
        else if (u == '\r')
            shown += QStringLiteral("\\r");
        else if (u == '\t')
            shown += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            shown
                += QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, u'0').toUpper();
        else if (format)
            shown += QStringLiteral("\\u") + QString::number(u, 16).toUpper();
        else
            shown += c;
    }
    return shown;
}

} // namespace at89::common
