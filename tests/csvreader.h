#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads CSV text strictly as RFC 4180 has it: fields apart by commas, each line ending in CR LF,
// a quoted field holding commas, line breaks and doubled quotes. Returns the rows, or nothing and
// why in error when the text breaks a rule (a quote in an unquoted field, text after a closing
// quote, a quoted field never closed, a line not ending in CR LF).
inline QList<QStringList> readCsv(const QByteArray& text, QString* error)
{
    QList<QStringList> rows;
    QStringList row;
    QByteArray field;
    qsizetype i = 0;
    auto fail = [&](const char* why) {
        *error = QStringLiteral("%1 at byte %2").arg(QLatin1String(why)).arg(i);
        return QList<QStringList>();
    };
    while (i < text.size()) {
        if (text[i] == '"') { // a quoted field, up to its closing quote
            for (++i;; ++i) {
                if (i >= text.size())
                    return fail("quoted field not closed");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i];
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                if (text[i] == '"')
                    return fail("quote in an unquoted field");
                field += text[i++];
            }
        }
        row << QString::fromUtf8(field);
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
            if (i == text.size())
                return fail("line not ended");
            continue;
        }
        if (text.mid(i, 2) != "\r\n")
            return fail(i < text.size() ? "text after a field" : "line not ended");
        i += 2;
        rows << row;
        row.clear();
    }
    error->clear();
    return rows;
}
