/*
 * Records the files of a run by role, then finds the first file written that is also another
 * role's file. Files are compared with sameFile, by what they lead to on the file system rather
 * than by their text. addSerialFile puts the serial-number file and its journal in both lists, and
 * the lock only among the written files.
 */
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
    const SerialNumberFile numbers(NativePath::fromArgument(file));
    written.push_back(
        { QCoreApplication::translate("cli", "the lock of %1").arg(name), numbers.lockPath() });
    // The journal is written by the run too: it may be no other role's file either.
    checked.push_back({ QCoreApplication::translate("cli", "the journal of %1").arg(name),
        numbers.journalPath() });
    written.push_back(checked.back());
}

std::optional<FileRoles::Clash> FileRoles::clash() const
{
    // A role is never compared with a role of the same name, so a file entered in both lists does
    // not clash with itself.
    for (const Role& one : checked)
        for (const Role& other : written)
            if (one.name != other.name
                && sameFile(
                    NativePath::fromArgument(one.file), NativePath::fromArgument(other.file)))
                return Clash { one, other };
    return std::nullopt;
}

} // namespace at89::production
