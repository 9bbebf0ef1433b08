// Feeds arbitrary text to the database URL reader; a URL that reads names itself in messages
// without its password, which it never holds.
#include "database/connectionuri.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using at89::database::parseConnectionUri;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto uri = parseConnectionUri(text);
    if (!uri)
        return 0;
    const QString shown = uri->shown();
    // A URL that reads holds no NUL in any part that goes to libpq.
    for (const QString& part : { uri->host, uri->user, uri->database, shown })
        if (part.contains(QChar(u'\0')))
            __builtin_trap();
    for (const QString& option : uri->options)
        if (option.contains(QChar(u'\0')))
            __builtin_trap();
    return 0;
}
