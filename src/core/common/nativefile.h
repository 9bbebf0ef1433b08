#pragma once

#include "fileproblem.h"
#include "nativepath.h"
#include "result.h"

#include <QByteArray>

class QFile;

namespace at89::common {

// Opens a regular file for reading. Anything else is refused without being opened: a pipe
// would block, a device might never end or act on being opened (a serial port raises DTR).
FileStatus openRegularFile(const NativePath& path, QFile& file, bool unbuffered = false);

struct FileRead {
    QByteArray bytes; // at most maxSize + 1 bytes: more than maxSize means the file is too long
    qint64 size = 0; // the file's size
};
// Reads a regular file, never more than maxSize + 1 bytes of it.
Result<FileRead, FileProblem> readRegularFile(const NativePath& path, qint64 maxSize);

// Refuses a save onto the path before anything is written when the path (after its symbolic
// links) names something that is not a regular file.
FileStatus checkSaveTarget(const NativePath& path);

// Puts the bytes in the file's place at once: they are written to a temporary file in the
// file's folder, flushed to the disk and renamed over the file, so that a failed save leaves an
// existing file as it was. A symbolic link stays a link and its target gets the bytes. There is
// no direct write into the file when no temporary file can be made: the save fails then. A
// replaced file's owner, group and mode stay, as far as the process may set them.
FileStatus saveFileAtomically(const NativePath& path, const QByteArray& bytes);

} // namespace at89::common
