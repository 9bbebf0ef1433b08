#include "application.h"
#include "link/realclock.h"
#include "mainwindow.h"
#include "services.h"

#include <cstdio>
#include <exception>

namespace {

// Says "first paint" on standard output when the main window first paints, so that a benchmark
// can time the start-up from outside the process.
class FirstPaintReport : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            std::fputs("first paint\n", stdout);
            std::fflush(stdout);
            watched->removeEventFilter(this);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    try {
        // AT89_REPORT_FIRST_PAINT=1 (benchmarks only): report the main window's first paint.
        const bool reportFirstPaint = qEnvironmentVariableIntValue("AT89_REPORT_FIRST_PAINT") == 1;
        Application app(argc, argv);
        // --simulate: every port leads to the built-in simulated programmer for this run only.
        const bool simulate = Application::arguments().contains(QStringLiteral("--simulate"));
        auto clock = std::make_shared<RealClock>();
        SetAppServices(AppServices { portLines(clock, simulate), clock });
        CreateForms();
        FirstPaintReport firstPaint;
        if (reportFirstPaint)
            Form1->installEventFilter(&firstPaint);
        Form1->show();
        app.exec();
        DestroyForms();
    } catch (const std::exception& error) {
        Application::showError(error);
    }
    return 0;
}
