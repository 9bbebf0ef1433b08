#pragma once

#include <QString>

namespace at89::common {

// The user's folders for the program's own files. Without a home and without the variable that
// names the folder, there is none: the files are not made at the root of the file system, which
// is where the usual rules would put them then.
struct UserFolder {
    QString path; // empty when there is none
    QString variables; // what to set to have one ("HOME or XDG_CACHE_HOME")
};
UserFolder userCacheFolder();
UserFolder userConfigFolder();

} // namespace at89::common
