#pragma once

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// The environment for a run of at89c2051-cli under test: its settings and its simulated chips in
// a folder of the test's own (never the user's), virtual time unless the test needs real time,
// and the test switches of the simulated programmer.
inline QProcessEnvironment toolEnvironment(
    const QTemporaryDir& home, bool virtualTime, const QMap<QString, QString>& switches)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("HOME", home.path());
    if (virtualTime)
        env.insert("AT89_SIMULATE_VIRTUAL_TIME", "1");
    for (auto it = switches.cbegin(); it != switches.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

// What a run of the tool came to: its exit status, standard output and standard error.
struct ToolResult {
    int code;
    QString out;
    QString err;
};

// Runs the tool with `args` in `env` (in workingDirectory when given) and waits for it (two
// minutes at most: a run that hangs comes back with status -1).
inline ToolResult runTool(
    const QProcessEnvironment& env, const QStringList& args, const QString& workingDirectory = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(AT89_CLI_PATH), args);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return { -1, {}, QStringLiteral("timed out") };
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Runs the tool with arguments of any bytes, which QProcess cannot pass: a shell makes each of
// them with printf from octal escapes.
inline ToolResult runToolBytes(const QProcessEnvironment& env, const QList<QByteArray>& args)
{
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray& arg : args) {
        script += QStringLiteral(" \"$(printf '");
        for (char c : arg)
            script += QStringLiteral("\\%1").arg(
                int(static_cast<unsigned char>(c)), 3, 8, QLatin1Char('0'));
        script += QStringLiteral("')\"");
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("/bin/sh"), { "-c", script, QStringLiteral(AT89_CLI_PATH) });
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return { -1, {}, QStringLiteral("timed out") };
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}
