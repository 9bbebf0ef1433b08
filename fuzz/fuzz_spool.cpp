// Feeds an arbitrary line to the reader of the database log's spool: a line that is one of the
// database's rows gives the values the insert takes, any other stays.
#include "database/databaselog.h"
#include "production/productionlog.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <cstdint>

using at89::database::DatabaseLog;
using at89::production::logColumnNames;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto row = DatabaseLog::spooledRow(line, QStringLiteral("prod on db"));
    if (!row)
        return 0;
    if (row->value(QLatin1String("id")).toString().isEmpty())
        __builtin_trap();
    qsizetype total = 0;
    for (const QString& name : logColumnNames())
        total += row->value(name).toString().size();
    return total < 0 ? 1 : 0;
}
