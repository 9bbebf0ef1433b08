#pragma once

#include "application.h"

#include <QTest>

// Runs a window test under the program's own application object, so that errors escaping
// handlers reach its error box as they do in the program.
#define AT89_WINDOW_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
