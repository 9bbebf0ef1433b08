#pragma once

#include "image/digests.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// JSON objects written one a line, their members in a fixed order.
namespace at89::cli {

// Raised whenever a change would break a reader of the lines.
inline constexpr int kJsonSchema = 1;

// One JSON object, its members in the order they are added.
class JsonObject {
public:
    JsonObject() = default;
    // An event's line: "event" and "schema" first.
    static JsonObject event(const char* name);

    JsonObject& add(const char* key, const QString& text);
    JsonObject& add(const char* key, const char* text);
    JsonObject& add(const char* key, qint64 number);
    JsonObject& add(const char* key, const std::optional<qint64>& number); // null when none
    JsonObject& addNull(const char* key);
    // text, or null when it is empty.
    JsonObject& addText(const char* key, const QString& text);
    JsonObject& addList(const char* key, const QStringList& texts);
    JsonObject& addJson(const char* key, const QByteArray& json); // a value already JSON
    // A file or port name as commandLineArguments gives it: its text, bytes that are not UTF-8
    // as U+FFFD, and then beside it key_bytes, the name's bytes in hex. Null for no name.
    JsonObject& addName(const char* key, const QString& argument);
    // Names as addName gives one, in a list; key_bytes, when a name is not UTF-8, lists the
    // bytes of each in hex (null for those that are), so that two such names never look alike.
    JsonObject& addNames(const char* key, const QStringList& arguments);
    // key_crc32 and key_sha256, null without digests.
    JsonObject& addDigests(const char* key, const std::optional<image::Digests>& digests);

    QByteArray json() const { return m_json + '}'; }

private:
    JsonObject& member(const char* key, const QByteArray& value);
    QByteArray m_json = "{";
};

// A JSON string, its quotes included.
QByteArray jsonString(const QString& text);
// A JSON array of the objects.
QByteArray jsonArray(const std::vector<JsonObject>& objects);

// Writes one line to standard output; throws Exit as writeOut does.
void writeJsonLine(const JsonObject& object);
} // namespace at89::cli
