// Feeds an arbitrary value to the [Ports] group of a settings file, as a hand edit could leave
// it: the port map reads it, lists it and writes it back, and a value that reads is one device
// name without a NUL.
#include "ports/portlisting.h"
#include "ports/portmap.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

using at89::ports::EntryProblem;
using at89::ports::formatPortListing;
using at89::ports::makePortListing;
using at89::ports::PortMap;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path
        = QDir::tempPath() + QStringLiteral("/fuzz-ports-%1.ini").arg(::getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write("[General]\nLanguage=1\n\n[Ports]\nCOM3=");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
        file.write("\nCOM4=sim\n");
    }
    PortMap map;
    {
        QSettings settings(path, QSettings::IniFormat);
        map = PortMap::fromSettings(settings);
        PortMap::unknownKeys(settings);
    }
    for (int port = PortMap::kFirstPort; port <= PortMap::kLastPort; ++port) {
        const QString device = map.device(port);
        if (map.problem(port) == EntryProblem::None && device.contains(QChar(u'\0')))
            __builtin_trap();
        if (map.problem(port) != EntryProblem::None && !device.isEmpty())
            __builtin_trap();
        map.source(port);
    }
    formatPortListing(makePortListing(map, {}));
    {
        QSettings settings(path, QSettings::IniFormat);
        map.setEntry(5, QStringLiteral("sim:2"));
        map.writeTo(settings);
    }
    QFile::remove(path);
    return 0;
}
