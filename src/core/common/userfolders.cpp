#include "userfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace at89::common {

namespace {

UserFolder userFolder(QStandardPaths::StandardLocation location, const char* variable)
{
    UserFolder folder;
    folder.variables = QStringLiteral("HOME or %1").arg(QLatin1String(variable));
#ifndef Q_OS_WIN
    // Qt takes the variable when it names a folder by its full path, else the home, which is
    // the root folder when HOME is unset or empty.
    const QString named = qEnvironmentVariable(variable);
    if (!QDir::isAbsolutePath(named) && qEnvironmentVariable("HOME").isEmpty())
        return folder;
#else
    Q_UNUSED(variable);
#endif
    folder.path = QStandardPaths::writableLocation(location);
    return folder;
}

} // namespace

UserFolder userCacheFolder()
{
    return userFolder(QStandardPaths::GenericCacheLocation, "XDG_CACHE_HOME");
}

UserFolder userConfigFolder()
{
    return userFolder(QStandardPaths::GenericConfigLocation, "XDG_CONFIG_HOME");
}

} // namespace at89::common
