#pragma once

#include "nativepath.h"
#include "result.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace at89::common {

// A regular file that the threads of a process and several processes append to at once. Each
// append goes out in one write at the file's end (O_APPEND; append access on Windows), so that
// the appends of different writers never mix, under an exclusive lock on the file (flock; on
// Windows a lock on a byte far past the end), so that an append can look at the file before it
// decides on its bytes. A file system without such locks still gets whole appends.
class SharedAppendFile {
public:
    // Why the file did not open.
    struct OpenFailure {
        enum Kind {
            NotRegular, // a device, a pipe, a folder: refused without being opened
            System, // the system refused it; detail says why
            Unreadable, // its start could not be read; detail says why
            Rejected, // accept() refused its start
        } kind;
        QString detail;
    };
    // What an append finds under its lock.
    struct Found {
        bool known = false; // the file's size could be learnt
        qint64 size = 0;
        // The file's first startSize bytes (fewer in a shorter file, none when they could not be
        // read); not read for a file known to be empty.
        QByteArray start;
        bool lastLineOpen = false; // the last byte is no line end (an append cut short)
    };
    // Why an append did not reach the file whole.
    struct AppendFailure {
        // The file was deleted (or moved away) since it was opened, and opening it again at its
        // name failed.
        std::optional<OpenFailure> notMadeAgain;
        QString reason; // the system's reason; may be empty for a write cut short
        qsizetype written = -1; // the write was cut short after this many bytes of total
        qsizetype total = 0;
    };

    // Opens the file to append to, creating it empty. A file that is not empty has its first
    // startSize bytes handed to accept, which may refuse it. A file that may only be written
    // (not read) is used while it is empty.
    static Result<std::unique_ptr<SharedAppendFile>, OpenFailure> open(const NativePath& path,
        qsizetype startSize, std::function<bool(const QByteArray& start)> accept);
    ~SharedAppendFile();
    SharedAppendFile(const SharedAppendFile&) = delete;
    SharedAppendFile& operator=(const SharedAppendFile&) = delete;

    // Appends what compose makes of what it finds, after a file deleted since it was opened was
    // made again at its name (so that the appends do not go into a file nobody finds), and
    // flushes it to the disk. The threads of the process append one at a time.
    Result<void, AppendFailure> append(const std::function<QByteArray(const Found&)>& compose);

private:
    SharedAppendFile(const NativePath& path, qsizetype startSize,
        std::function<bool(const QByteArray& start)> accept);
    Result<void, OpenFailure> reopenWhenGone();

    NativePath m_path;
    qsizetype m_startSize;
    std::function<bool(const QByteArray& start)> m_accept;
    QMutex m_mutex;
#ifndef Q_OS_WIN
    int m_fd = -1;
#else
    void* m_handle = nullptr;
#endif
};

} // namespace at89::common
