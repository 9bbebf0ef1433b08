#include "fileroles.h"

#include "common/nativepath.h"
#include "portnames.h"
#include "serialnumberfile.h"

#include <QCoreApplication>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using at89::common::NativePath;

namespace at89::production {

void FileRoles::addSerialFile(const QString& name, const QString& file)
{
    checked.push_back({ name, file });
    written.push_back(checked.back());
    const SerialNumberFile numbers(NativePath::fromArgument(file));
    written.push_back(
        { QCoreApplication::translate("cli", "the lock of %1").arg(name), numbers.lockPath() });
    // The journal is written by the run too: it may be no other role's file either.
    checked.push_back({ QCoreApplication::translate("cli", "the journal of %1").arg(name),
        numbers.journalPath() });
    written.push_back(checked.back());
}

void FileRoles::addStandardStreams()
{
#ifndef Q_OS_WIN
    const struct {
        int descriptor;
        const char* file;
        QString name;
    } kStreams[] = {
        { 1, "/dev/stdout", QCoreApplication::translate("cli", "standard output") },
        { 2, "/dev/stderr", QCoreApplication::translate("cli", "standard error") },
    };
    for (const auto& stream : kStreams) {
        struct stat info { };
        if (::fstat(stream.descriptor, &info) == 0 && !S_ISCHR(info.st_mode))
            streams.push_back({ stream.name, QString::fromLatin1(stream.file) });
    }
#endif
}

std::optional<FileRoles::Clash> FileRoles::clash() const
{
    for (const Role& stream : streams)
        for (const std::vector<Role>* roles : { &checked, &written })
            for (const Role& one : *roles)
                if (sameFile(
                        NativePath::fromArgument(one.file), NativePath::fromArgument(stream.file)))
                    return Clash { one, stream };
    for (const Role& one : checked)
        for (const Role& other : written)
            if (one.name != other.name
                && sameFile(
                    NativePath::fromArgument(one.file), NativePath::fromArgument(other.file)))
                return Clash { one, other };
    return std::nullopt;
}

} // namespace at89::production
