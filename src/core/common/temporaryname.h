#pragma once

#include <QByteArray>

namespace at89::common {

// The temporary file a save writes beside its target before renaming it into the target's place,
// named so that a run which finds one left by a run that died can tell it is one.

// A fresh name beside target (a path): target's name, a dot and five random lower-case letters
// or digits.
QByteArray temporaryNameFor(const QByteArray& target);
// Whether fileName (a name alone, without its folder) is one that temporaryNameFor gives for a
// target whose name alone is targetName.
bool isTemporaryNameOf(const QByteArray& fileName, const QByteArray& targetName);
// Removes the temporary files of target's naming pattern from its folder. Call only while no
// save of target can be under way: under the lock every save of it holds.
void removeLeftTemporaryFiles(const QByteArray& target);

} // namespace at89::common
