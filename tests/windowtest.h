#pragma once

#include "application.h"
#include "fakes.h"

#include <QTemporaryDir>
#include <QTest>

// The application object's own message boxes: errors that escaped every handler of the windows.
inline const std::shared_ptr<RecordedMessages>& applicationMessages()
{
    static const auto messages = std::make_shared<RecordedMessages>();
    return messages;
}

// Runs a window test under the program's own application object, so that errors escaping
// handlers reach its error box (recorded here) as they do in the program. The windows load and
// save settings, so the test first moves the configuration and cache folders to a scratch folder
// of its own: run directly or under CTest, it never touches the user's real settings.
#define AT89_WINDOW_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QTemporaryDir scratch;                                                                     \
        if (!scratch.isValid())                                                                    \
            return 1;                                                                              \
        qputenv("HOME", QFile::encodeName(scratch.path()));                                        \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath("config")));                 \
        qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath("cache")));                   \
        at89::gui::Application app(argc, argv, applicationMessages());                             \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
