#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <utility>

// What a JSON reader lets through and a job must not hold.
namespace at89::job {

// Whether the text, or any text in the value (its items, its keys), holds a NUL character.
bool holdsNul(const QString& text);
bool holdsNul(const QJsonValue& value);

// The first key that an object of the text holds twice, with the key of the object that holds
// it (empty at the top); two empty texts when none is. A JSON object keeps the last of two, so
// that a job could say one thing to a reader and do another. The text must be valid JSON.
std::pair<QString, QString> keyGivenTwice(const QByteArray& text);

} // namespace at89::job
