/*
 * Builds JSON text by hand as bytes. jsonString escapes one string, and JsonObject appends "key":
 * value members to a buffer that starts with "{" and is closed only when json() is read.
 * writeJsonLine sends one object per line to standard output. Every add method goes through
 * member, which puts a comma before each member except the first, so members stay in the order
 * they were added. A command-line name is given as its shown text; on systems other than Windows,
 * when its bytes differ from that text's UTF-8, it is also given as hex bytes.
 */
#include "jsonobject.h"

#include "common/nativefile.h"
#include "terminal.h"

using at89::common::NativePath;
using at89::image::Digests;

namespace at89::cli {

QByteArray jsonString(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += '\\' + QByteArray(1, c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            out += QByteArray("\\u00") + QByteArray::number(byte, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out + '"';
}

QByteArray jsonArray(const std::vector<JsonObject>& objects)
{
    QByteArray out = "[";
    for (const JsonObject& object : objects) {
        // A size above 1 means something already follows the opening bracket, so a separator is
        // needed.
        if (out.size() > 1)
            out += ", ";
        out += object.json();
    }
    return out + ']';
}

JsonObject JsonObject::event(const char* name)
{
    JsonObject object;
    // Added first so that "event" and "schema" lead every event line.
    object.add("event", name).add("schema", qint64(kJsonSchema));
    return object;
}

JsonObject& JsonObject::member(const char* key, const QByteArray& value)
{
    // The same rule as the arrays: a comma only after the opening brace has been followed by a
    // member.
    if (m_json.size() > 1)
        m_json += ", ";
    m_json += jsonString(QLatin1String(key)) + ": " + value;
    return *this;
}

JsonObject& JsonObject::add(const char* key, const QString& text)
{
    return member(key, jsonString(text));
}

JsonObject& JsonObject::add(const char* key, const char* text)
{
    return member(key, jsonString(QString::fromUtf8(text)));
}

JsonObject& JsonObject::add(const char* key, qint64 number)
{
    return member(key, QByteArray::number(number));
}

JsonObject& JsonObject::add(const char* key, const std::optional<qint64>& number)
{
    return number ? add(key, *number) : addNull(key);
}

JsonObject& JsonObject::addNull(const char* key)
{
    return member(key, "null");
}

JsonObject& JsonObject::addText(const char* key, const QString& text)
{
    return text.isEmpty() ? addNull(key) : add(key, text);
}

JsonObject& JsonObject::addList(const char* key, const QStringList& texts)
{
    QByteArray list = "[";
    for (const QString& text : texts) {
        if (list.size() > 1)
            list += ", ";
        list += jsonString(text);
    }
    return member(key, list + ']');
}

JsonObject& JsonObject::addJson(const char* key, const QByteArray& json)
{
    return member(key, json);
}

JsonObject& JsonObject::addNames(const char* key, const QStringList& arguments)
{
    QStringList shown;
    QByteArray bytes = "[";
    bool other = false;
    for (const QString& argument : arguments) {
        const NativePath path = NativePath::fromArgument(argument);
        shown << path.shown();
        if (bytes.size() > 1)
            bytes += ", ";
#ifndef Q_OS_WIN
        // The bytes differ when the name is not valid UTF-8. Each name that matches gets null in
        // its place instead, so the two lists line up position by position.
        if (path.shown().toUtf8() != path.bytes()) {
            other = true;
            bytes += jsonString(QString::fromLatin1(path.bytes().toHex()));
            continue;
        }
#endif
        bytes += "null";
    }
    addList(key, shown);
    // key_bytes is written only when at least one name differs from its text.
    if (other)
        addJson((QByteArray(key) + "_bytes").constData(), bytes + ']');
    return *this;
}

JsonObject& JsonObject::addName(const char* key, const QString& argument)
{
    if (argument.isEmpty())
        return addNull(key);
    const NativePath path = NativePath::fromArgument(argument);
    const QString shown = path.shown();
    add(key, shown);
#ifndef Q_OS_WIN
    if (shown.toUtf8() != path.bytes())
        add((QByteArray(key) + "_bytes").constData(), QString::fromLatin1(path.bytes().toHex()));
#endif
    return *this;
}

JsonObject& JsonObject::addDigests(const char* key, const std::optional<Digests>& digests)
{
    // The member names are derived from the key; for example, "image" gives "image_crc32" and
    // "image_sha256".
    const QByteArray crc = QByteArray(key) + "_crc32";
    const QByteArray sha = QByteArray(key) + "_sha256";
    if (!digests)
        return addNull(crc.constData()).addNull(sha.constData());
    return add(crc.constData(), digests->crc32Text()).add(sha.constData(), digests->sha256Text());
}

void writeJsonLine(const JsonObject& object)
{
    // The newline ends the object's line, so each object takes exactly one line.
    writeOut(object.json() + '\n');
}

} // namespace at89::cli
