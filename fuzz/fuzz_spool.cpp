// Feeds an arbitrary line to the reader of the database spool: a line that reads is one object,
// and deciding which database it is for never fails on it.
#include "database/connectionuri.h"
#include "database/spool.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>

using at89::database::parseConnectionUri;
using at89::database::Spool;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto uri = parseConnectionUri(QStringLiteral("postgresql://station@db/prod"));
    if (!uri)
        __builtin_trap();
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto row = Spool::lineObject(line);
    if (!row)
        return 0;
    // Both answers are taken; what they are depends on the line.
    volatile bool forKnown = Spool::isFor(*row, QStringLiteral("0123456789abcdef"), *uri);
    volatile bool forUnreached = Spool::isFor(*row, QString(), *uri);
    (void)forKnown;
    (void)forUnreached;
    return 0;
}
