#include "common/version.h"
#include "processsignal.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The windows program as a process: started with --simulate on the offscreen platform it comes
// up, and with AT89_REPORT_FIRST_PAINT=1 it says so once at the main window's first paint, the
// line the start-up benchmark times from outside.
class TestProgram : public QObject {
    Q_OBJECT

private slots:
    void reportsItsFirstPaint()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", home.path());
        env.insert("AT89_REPORT_FIRST_PAINT", "1");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(AT89_PROGRAM_PATH), { "--simulate" });
        QVERIFY(program.waitForStarted());
        QByteArray out;
        while (!out.contains('\n') && program.waitForReadyRead(30000))
            out += program.readAllStandardOutput();
        // Still running: the report does not end the program.
        const QString notSent = SignalRunningProcess(program, SIGTERM);
        QVERIFY2(notSent.isEmpty(), qPrintable(notSent));
        QVERIFY(program.waitForFinished(10000));
        out += program.readAllStandardOutput();
        QCOMPARE(out, QByteArray("first paint\n"));
    }

    // --help and --version answer on standard output without a display: no window system is
    // reachable here (the xcb platform and no DISPLAY), which would end any start of the windows.
    void answersHelpAndVersionWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--version") << "--version"
                                   << "at89c2051-programmer " AT89_VERSION "\n";
        QTest::newRow("-v") << "-v"
                            << "at89c2051-programmer " AT89_VERSION "\n";
        QTest::newRow("--help") << "--help"
                                << "Usage: at89c2051-programmer [--simulate] [FILE]\n";
        QTest::newRow("-h") << "-h"
                            << "Usage: at89c2051-programmer [--simulate] [FILE]\n";
    }
    void answersHelpAndVersionWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(AT89_PROGRAM_PATH), { option });
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(out.startsWith(expected), qPrintable(out));
        QCOMPARE(program.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
