#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

// The tool with standard error on a pseudo-terminal, as a bench's terminal has it (Unix only;
// link util).

// Nothing arrived at the far side of a pseudo-terminal.
inline bool terminalSilent(int master)
{
    pollfd fd { master, POLLIN, 0 };
    return ::poll(&fd, 1, 0) == 0;
}

// What the terminal received, standard output and the exit status of a run.
struct OnTerminal {
    QString problem; // why the run did not happen, else empty
    int exitCode = -1;
    QByteArray drawn;
    QString out;
};

// Runs the tool in env (in workingDirectory when given) with standard error on a
// pseudo-terminal `columns` wide (0: the system's default size); stdoutToo: standard output on
// the same terminal, as a user at the terminal has it.
inline OnTerminal runOnTerminal(const QProcessEnvironment& env, const QStringList& args,
    unsigned short columns = 0, const QString& workingDirectory = {}, bool stdoutToo = false)
{
    OnTerminal result;
    int master = -1;
    int slave = -1;
    char name[256];
    winsize size {};
    size.ws_col = columns;
    size.ws_row = 24;
    if (openpty(&master, &slave, name, nullptr, columns > 0 ? &size : nullptr) != 0) {
        result.problem = QStringLiteral("no pseudo-terminal: %1").arg(qt_error_string(errno));
        return result;
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    process.setStandardErrorFile(QString::fromLatin1(name));
    if (stdoutToo)
        process.setStandardOutputFile(QString::fromLatin1(name));
    process.start(QStringLiteral(AT89_CLI_PATH), args);
    if (!process.waitForFinished(30000))
        result.problem = QStringLiteral("the tool did not finish within 30 s");
    result.exitCode = process.exitCode();
    char buffer[4096];
    ssize_t got = 0;
    while (!terminalSilent(master) && (got = ::read(master, buffer, sizeof buffer)) > 0)
        result.drawn.append(buffer, got);
    ::close(slave);
    ::close(master);
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}
