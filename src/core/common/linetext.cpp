/*
 * Prepares text for a terminal line. oneLine folds a message of several lines into sentences, and
 * printable escapes characters that could end a line or steer the terminal. The width functions
 * count terminal columns, two for each wide East Asian character, so that padToWidth and
 * cutToWidth can line up columns. Widths are counted per code point after toUcs4, so a surrogate
 * pair counts as one character.
 */
#include "linetext.h"

#include <QStringList>

#include <algorithm>

namespace at89::common {

QString oneLine(const QString& text)
{
    // Empty lines are dropped, so blank lines and a trailing newline add no empty sentences.
    QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only the last line is left as it is. Each earlier line gets a period unless it already ends
    // in ':' or '.', so "Cannot open\nAccess denied" becomes "Cannot open. Access denied".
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

namespace {

// East Asian wide and full-width characters, as terminals draw them.
bool isWide(char32_t c)
{
    // Checked on whole code points; U+303F is cut out of the CJK range, so it counts as one
    // column.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

int displayWidth(const QString& text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4())
        width += isWide(c) ? 2 : 1;
    return width;
}

QString padToWidth(const QString& text, int width)
{
    // Padding is measured in columns, not code units: padding "日本" (4 columns) to 6 adds two
    // blanks, and a text already wider gets none.
    return text + QString(std::max(0, width - displayWidth(text)), QLatin1Char(' '));
}

QString cutToWidth(const QString& text, int width)
{
    QString cut;
    int used = 0;
    for (const char32_t c : text.toUcs4()) {
        // A wide character that would cross the limit is left out whole: cutting "a日" to 2 columns
        // keeps only "a".
        used += isWide(c) ? 2 : 1;
        if (used > width)
            break;
        cut += QString::fromUcs4(&c, 1);
    }
    return cut;
}

} // namespace at89::common
