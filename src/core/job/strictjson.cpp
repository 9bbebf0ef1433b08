/*
 * Catches what a Qt JSON reader lets through silently: a NUL character in any string or key, and a
 * key repeated within one object. holdsNul walks a parsed value recursively. keyGivenTwice scans
 * the raw text with a stack of open objects and arrays, relying on the text already being valid
 * JSON.
 */
#include "strictjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <vector>

namespace at89::job {

bool holdsNul(const QString& text)
{
    return text.contains(QChar(u'\0'));
}

// Numbers, booleans and null hold no text and give false.
bool holdsNul(const QJsonValue& value)
{
    if (value.isString())
        return holdsNul(value.toString());
    if (value.isArray()) {
        const QJsonArray items = value.toArray();
        return std::any_of(items.begin(), items.end(),
            [](const QJsonValue& item) { return holdsNul(QJsonValue(item)); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (holdsNul(it.key()) || holdsNul(it.value()))
                return true;
    }
    return false;
}

std::pair<QString, QString> keyGivenTwice(const QByteArray& text)
{
    struct Level {
        bool object = false;
        QString key; // the key this value stands under in its parent object
        QSet<QString> keys;
    };
    std::vector<Level> levels;
    QString lastKey; // the last key read, for the value that follows it
    bool expectKey = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') {
            // A nested value records the key it stands under only when its parent is an object;
            // inside an array or at the top its key stays empty.
            levels.push_back(
                { c == '{', levels.empty() || !levels.back().object ? QString() : lastKey, {} });
            // After '{' the next string is a key; after '[' it is a value.
            expectKey = c == '{';
        } else if (c == '}' || c == ']') {
            if (!levels.empty())
                levels.pop_back();
            expectKey = false;
        } else if (c == ',') {
            // A comma inside an object makes the next string a key; inside an array, a value.
            expectKey = !levels.empty() && levels.back().object;
        } else if (c == '"') {
            qsizetype end = i + 1;
            // Steps over each backslash together with the character it escapes, so \" does not end
            // the string early.
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            if (expectKey && !levels.empty()) {
                const QByteArray token = text.mid(i, end - i + 1);
                lastKey = QJsonDocument::fromJson("[" + token + "]").array().at(0).toString();
                Level& level = levels.back();
                if (level.keys.contains(lastKey))
                    return { level.key, lastKey };
                level.keys.insert(lastKey);
                expectKey = false;
            }
            // Every string, key or value, is jumped over whole, so braces and commas inside it are
            // not counted.
            i = end;
        }
    }
    return {};
}

} // namespace at89::job
