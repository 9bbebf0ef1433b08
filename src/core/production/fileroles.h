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

    // The serial-number file and its journal are checked, and neither they nor the lock may be
    // the log.
    void addSerialFile(const QString& name, const QString& file);
    // The first file written to that is another role's file too; nothing when each has its own.
    std::optional<Clash> clash() const;
};

} // namespace at89::production
