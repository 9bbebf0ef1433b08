#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace at89::production {

// The files of a run by their roles, as messages name them, and the file each argument names:
// one file, one role. A file the run writes to must be no other role's file.
struct FileRoles {
    struct Role {
        QString name;
        QString file;
    };
    struct Clash {
        Role one; // a file the run writes to
        Role other; // the other role's, the same file
    };
    std::vector<Role> checked; // the files the run writes to: the log, the serial-number file
    std::vector<Role> written; // what those must not be: the image, the files read saves ...
    // Standard output and standard error where they are files or pipes: no file of the run may
    // be one of them, or the tool's own output would land in it (or it in the output).
    std::vector<Role> streams;

    // The serial-number file and its journal are checked, and neither they nor the lock may be
    // the log.
    void addSerialFile(const QString& name, const QString& file);
    // Standard output and standard error, unless they are a terminal or a device such as
    // /dev/null, which take any amount of writing from anyone.
    void addStandardStreams();
    // The trace is written to, and no other file may be it (the log included).
    void addTrace(const QString& name, const QString& file)
    {
        checked.push_back({ name, file });
        written.push_back({ name, file });
    }
    // The first file written to that is another role's file too; nothing when each has its own.
    std::optional<Clash> clash() const;
};

} // namespace at89::production
