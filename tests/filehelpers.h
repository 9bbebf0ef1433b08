#pragma once

#include <QFile>
#include <QTest>

#ifdef Q_OS_UNIX
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

// Small file helpers shared by the tests: files written and read, and the things that are no
// regular file (FIFOs, device nodes, sockets) that the program must refuse to read or write.

// Why a call failed; empty when it did not, so that a comparison with an empty text shows the
// reason of a failure.
template <typename R> QString failureText(const R& result)
{
    return result ? QString() : QString(result.error());
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

#ifdef Q_OS_UNIX
// The numbers of /dev/null and /dev/zero (which never ends), for device nodes a test makes:
// whatever a faulty write did to them could harm nothing.
inline dev_t nullDeviceNumbers()
{
    return makedev(1, 3);
}

inline dev_t zeroDeviceNumbers()
{
    return makedev(1, 5);
}

// Makes a FIFO at path; false when it cannot be made.
inline bool makeFifo(const QString& path, mode_t mode = 0600)
{
    return ::mkfifo(QFile::encodeName(path).constData(), mode) == 0;
}

// Makes a character device node with the given numbers at path; false when this user may not
// (it needs CAP_MKNOD).
inline bool makeDeviceNode(const QString& path, dev_t numbers, mode_t mode = 0600)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | mode, numbers) == 0;
}

// Leaves a Unix socket's name at path, as a server that has ended does.
inline bool makeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound
        = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}
#endif
