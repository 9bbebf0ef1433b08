#include "fileroles.h"

#include "common/nativepath.h"
#include "portnames.h"
#include "serialnumberfile.h"

#include <QCoreApplication>

using at89::common::NativePath;

namespace at89::production {

void FileRoles::addSerialFile(const QString& name, const QString& file)
{
    checked.push_back({ name, file });
    written.push_back(checked.back());
    written.push_back({ QCoreApplication::translate("cli", "the lock of %1").arg(name),
        SerialNumberFile(NativePath::fromArgument(file)).lockPath() });
}

std::optional<FileRoles::Clash> FileRoles::clash() const
{
    for (const Role& one : checked)
        for (const Role& other : written)
            if (one.name != other.name
                && sameFile(
                    NativePath::fromArgument(one.file), NativePath::fromArgument(other.file)))
                return Clash { one, other };
    return std::nullopt;
}

} // namespace at89::production
