/*
 * Converts file names between the system's bytes and Qt text without losing bytes that are not
 * UTF-8. decodeEscaped turns each invalid byte into the lone code unit U+DC00 + byte. On Unix,
 * encodeEscaped turns U+DC80..U+DCFF back into those bytes and encodes the rest as UTF-8, so an
 * argument survives a round trip through QString. On Windows NativePath keeps the text as given,
 * and commandLineArguments uses Qt's own list.
 */
#include "nativepath.h"

#include <QCoreApplication>
#include <QFile>

namespace at89::common {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Decodes UTF-8; a byte that is not part of a valid sequence becomes U+DC00 + byte.
QString decodeEscaped(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        // An ASCII byte maps straight to the same code unit.
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text += QChar(char16_t(lead));
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        // The lead byte gives the length of the sequence, its payload bits and the smallest code
        // point that length may encode; a stray continuation byte, or a lead of 0xF8 or above,
        // leaves length 0 and is escaped.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        }
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if (valid && (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid) {
            // Only the lead byte is escaped and decoding resumes at the next byte, so the two
            // bytes E9 41 become U+DCE9 and then 'A'.
            text += QChar(char16_t(kEscapeBase + lead));
            ++i;
            continue;
        }
        text += QString::fromUcs4(&code, 1);
        i += length;
    }
    return text;
}

#ifndef Q_OS_WIN

QByteArray encodeEscaped(const QString& text)
{
    QByteArray bytes;
    QString run;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A valid surrogate pair is kept as text; a lone surrogate outside the escape range is
        // kept in the run with the other text.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            run += text[i];
            run += text[++i];
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += run.toUtf8();
            run.clear();
            bytes += char(unit - kEscapeBase);
        } else {
            run += text[i];
        }
    }
    return bytes + run.toUtf8();
}

#endif

} // namespace

NativePath NativePath::fromText(const QString& path)
{
    NativePath result;
#ifndef Q_OS_WIN
    // fromText uses Qt's file-name encoding, while fromArgument restores escaped bytes.
    result.m_bytes = QFile::encodeName(path);
#else
    result.m_text = path;
#endif
    return result;
}

NativePath NativePath::fromArgument(const QString& argument)
{
    NativePath result;
#ifndef Q_OS_WIN
    result.m_bytes = encodeEscaped(argument);
#else
    result.m_text = argument;
#endif
    return result;
}

QString NativePath::shown() const
{
#ifndef Q_OS_WIN
    return QString::fromUtf8(m_bytes);
#else
    return m_text;
#endif
}

QString argumentFromBytes(const QByteArray& bytes)
{
    return decodeEscaped(bytes);
}

QStringList commandLineArguments(int argc, char** argv)
{
#ifndef Q_OS_WIN
    QStringList arguments;
    // Each argument is decoded on its own, so an invalid byte in one cannot affect the next.
    for (int i = 0; i < argc; ++i)
        arguments << argumentFromBytes(QByteArray(argv[i]));
    return arguments;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // On Windows argv is ignored and Qt's own argument list is used.
    return QCoreApplication::arguments();
#endif
}

} // namespace at89::common
