#pragma once

#include <QString>

#include <optional>

namespace at89::common {

// The owner, group and mode of a file, to give back to a file that someone else's save put in
// its place (QSettings writes a new file, owned by whoever runs the program).
struct FileOwnership {
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;
};
// Of the regular file behind the path (after its links); nothing when there is none, and on
// Windows.
std::optional<FileOwnership> fileOwnership(const QString& path);
// Gives the regular file behind the path that owner, group and mode, as far as the process may:
// root any of them, another user a group of its own and the mode of its own files.
void restoreFileOwnership(const QString& path, const FileOwnership& ownership);

} // namespace at89::common
