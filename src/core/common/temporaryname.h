#pragma once

#include <QByteArray>

namespace at89::common {

// The name of a temporary file that is to take a file's place: beside it in its folder, the
// file's own name, a dot and five random characters of 0-9 and a-z ("log.csv.k3z0q"). A name so
// long that this would pass the 255 bytes a file system allows a name is cut short first, so
// that a file whose name is at the limit can still be saved.
inline constexpr qsizetype kMaxNameBytes = 255;
inline constexpr qsizetype kTemporarySuffixBytes = 5;

// The temporary name for target (a path) from a random number.
QByteArray temporaryNameFor(const QByteArray& target, quint32 random);

// Whether name (a path) is one that temporaryNameFor gives for target: a temporary file of a
// save of target that did not end, which may go once no save runs.
bool isTemporaryNameOf(const QByteArray& name, const QByteArray& target);

} // namespace at89::common
