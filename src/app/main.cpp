#include "Varno_U.h"
#include "application.h"
#include "link/realclock.h"
#include "services.h"

#include <exception>

int main(int argc, char** argv)
{
    try {
        TApplication app(argc, argv);
        // --simulate: every port leads to the built-in simulated programmer for this run only.
        const bool simulate = TApplication::arguments().contains(QStringLiteral("--simulate"));
        auto clock = std::make_shared<RealClock>();
        SetAppServices(AppServices { PortLines(clock, simulate), clock });
        CreateForms();
        Form1->show();
        app.exec();
        DestroyForms();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
    return 0;
}
