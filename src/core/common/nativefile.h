#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QFile;

// A file name as the system takes it. On Unix that is bytes, which need not be UTF-8 (a name
// made under another locale); turned into text and back, such bytes would be lost. On Windows
// it is the text.
class NativePath {
public:
    NativePath() = default;
    // A name typed or picked in a dialog.
    static NativePath fromText(const QString& path);
    // A command-line argument as commandLineArguments gives it, every byte kept.
    static NativePath fromArgument(const QString& argument);
#ifndef Q_OS_WIN
    const QByteArray& bytes() const
    {
        return m_bytes;
    }
#else
    const QString& text() const
    {
        return m_text;
    }
#endif
    // For messages: bytes that are not UTF-8 show as U+FFFD.
    QString shown() const;

private:
#ifndef Q_OS_WIN
    QByteArray m_bytes;
#else
    QString m_text;
#endif
};

// The program's arguments as text without losing a byte: on Unix a byte that is not part of
// valid UTF-8 becomes the lone code unit U+DC80..U+DCFF, which NativePath::fromArgument turns
// back into that byte. On Windows the arguments are text already.
QStringList commandLineArguments(int argc, char** argv);
QString argumentFromBytes(const QByteArray& bytes);

// Why a file could not be read or saved. The texts for the user are made in i18n/filetexts.
struct FileProblem {
    enum Kind {
        System, // the system's reason is in detail
        NotRegular, // a device, a pipe, a socket or a folder
        NoTemporaryFile, // no file could be made in folder; the system's reason is in detail
    };
    Kind kind = System;
    QString detail;
    QString folder;
    bool missing = false; // the file does not exist
};

using FileStatus = Result<void, FileProblem>;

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
