#pragma once

#include <QByteArray>
#include <QString>

// Files named by an argument as commandLineArguments gives it (NativePath::fromArgument), for
// code that keeps such names as text: every byte kept, also of a name that is not UTF-8.
namespace at89::common {

// The name as the system takes it.
QByteArray nativeBytes(const QString& argument);
// Whether something is there (a link is not followed).
bool existsAt(const QString& argument);
// Removes the file; false when it could not.
bool removeAt(const QString& argument);

// The name as Qt's file classes (QLockFile, QFileInfo) take it. Qt turns a name into bytes as
// UTF-8, so a folder whose name is not UTF-8 would be missed, or another one found; such a
// folder is reached through a descriptor of it instead, held while this lives.
class QtReachableName {
public:
    explicit QtReachableName(const QString& argument);
    ~QtReachableName();
    QtReachableName(const QtReachableName&) = delete;
    QtReachableName& operator=(const QtReachableName&) = delete;
    const QString& name() const { return m_name; }

private:
    QString m_name;
    int m_folder = -1;
};

} // namespace at89::common
