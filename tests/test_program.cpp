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
};

QTEST_GUILESS_MAIN(TestProgram)
#include "test_program.moc"
