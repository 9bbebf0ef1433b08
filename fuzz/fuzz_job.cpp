// Feeds arbitrary text to the job reader. A job that reads is written back and must read again
// as the same job: what the tool saves, it can open.
#include "job/jobfile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using at89::job::jobText;
using at89::job::parseJob;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto job = parseJob(text, QStringLiteral("fuzz.at89job"));
    if (!job)
        return 0;
    const QByteArray saved = jobText(*job);
    const auto again = parseJob(saved, QStringLiteral("fuzz.at89job"));
    if (!again || jobText(*again) != saved)
        __builtin_trap();
    return 0;
}
