// The cost of the settings save that every mouse move over the hex view runs, each move sent to
// the view as an event.
// The store lives in a temporary folder; the user's own settings are never touched.

#include "application.h"
#include "link/virtualclock.h"
#include "mainwindow.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"
#include "windowservices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>

using at89::gui::Application;
using at89::gui::MainWindow;
using at89::gui::Services;
using at89::link::VirtualClock;
using at89::operations::Step;
using at89::settings::iniSettingsFile;
using at89::simulator::simulatedLines;
using at89::simulator::SimulatedProgrammer;

namespace {

// Counts the error boxes, which go to standard error.
class CountedErrors : public PrintedMessages {
public:
    void showError(const QString& message) override
    {
        ++errors;
        PrintedMessages::showError(message);
    }
    long errors = 0;
};

// Mean microseconds per call of step(), over enough calls to last about half a second.
template <typename Step> double MeanMicroseconds(Step step)
{
    for (int i = 0; i < 20; ++i)
        step(i);
    QElapsedTimer timer;
    timer.start();
    int calls = 0;
    while (timer.nsecsElapsed() < 500'000'000) {
        for (int i = 0; i < 100; ++i)
            step(calls++);
    }
    return timer.nsecsElapsed() / 1000.0 / calls;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AT89C2051Programmer.ini"));
    QString storePath = path;
    auto clock = std::make_shared<VirtualClock>();
    Services services = benchServices([&storePath] { return iniSettingsFile(storePath); }, clock,
        simulatedLines(std::make_shared<SimulatedProgrammer>(clock), clock));
    const auto messages = std::make_shared<CountedErrors>();
    services.messages = messages;
    MainWindow form(services);
    QWidget* hexView = form.findChild<QPlainTextEdit*>(QStringLiteral("hexView"))->viewport();
    const auto moveMouse = [hexView] {
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(hexView, &move);
    };

    const double unchanged = MeanMicroseconds([&](int) { moveMouse(); });
    std::printf(
        "mouse move, nothing changed since the last save:     %8.1f us per save\n", unchanged);

    // The window moved (or another value changed) before each move: the file is written.
    const double moved = MeanMicroseconds([&](int i) {
        form.move(i % 2, 0);
        moveMouse();
    });
    std::printf("mouse move, window moved before each save:           %8.1f us per save\n", moved);

    // Someone else rewrote the file between the saves: it is written again.
    QByteArray other = "[General]\nComPortIndex=5\n";
    const double touched = MeanMicroseconds([&](int i) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(other + QByteArray(i % 7, '\n'));
        file.close();
        moveMouse();
    });
    std::printf("file rewritten by another program before each save: %8.1f us per save "
                "(includes that program's write)\n",
        touched);

    // A store that cannot be written: each save tries again, and the first one reports it.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    storePath = dir.filePath(QStringLiteral("blocker/AT89C2051Programmer.ini"));
    long saves = 0;
    const long reportedBefore = messages->errors;
    const double failing = MeanMicroseconds([&](int) {
        ++saves;
        moveMouse();
    });
    const long reported = messages->errors - reportedBefore;
    std::printf("store cannot be written:                           %8.1f us per save, "
                "%ld of %ld saves reported the error\n",
        failing, reported, saves);
    return reported == 1 ? 0 : 1;
}
