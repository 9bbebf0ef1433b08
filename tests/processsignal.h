#pragma once

#include <QProcess>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/types.h>

// Sends a signal to a child process while it still runs, and never otherwise. Once the child has
// exited, QProcess::processId() is 0, and kill(0, signal) would reach this test program's whole
// process group: ctest, or the CI script that runs it. Returns an empty text when the signal
// went out, else why it did not:
//
//     const QString notSent = SignalRunningProcess(process, SIGINT);
//     QVERIFY2(notSent.isEmpty(), qPrintable(notSent));
[[nodiscard]] inline QString SignalRunningProcess(QProcess& process, int signal)
{
    const qint64 pid = process.processId();
    if (process.state() != QProcess::Running || pid <= 0) {
        const QString how = process.state() == QProcess::NotRunning
            ? QStringLiteral("it is not running (exit status %1, standard error: \"%2\")")
                  .arg(process.exitCode())
                  .arg(process.isOpen()
                          ? QString::fromUtf8(process.readAllStandardError()).trimmed()
                          : QString())
            : QStringLiteral("it has no process id yet");
        return QStringLiteral("Signal %1 not sent to %2: %3")
            .arg(signal)
            .arg(process.program(), how);
    }
    if (::kill(static_cast<pid_t>(pid), signal) != 0)
        return QStringLiteral("Signal %1 to process %2 failed: %3")
            .arg(signal)
            .arg(pid)
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}
