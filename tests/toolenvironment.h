#pragma once

#include <QMap>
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
