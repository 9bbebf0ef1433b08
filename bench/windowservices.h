#pragma once

// The services of a window in a benchmark: the lines and the clock it is given, its settings in
// a file of the benchmark's own (never the user's), the real ticks, and message boxes that go to
// standard error instead of waiting for a click.
#include "messagepresenter.h"
#include "operations/pacedrun.h"
#include "operations/timerticks.h"
#include "services.h"
#include "settings/settingsstore.h"
#include "systemfiledialogs.h"

#include <cstdio>

class PrintedMessages : public at89::gui::MessagePresenter {
public:
    void showError(const QString& message) override { print("error", message); }
    void showWarning(const QString& message) override { print("warning", message); }
    void showNoResponse(const QString& caption, const QString&) override { print("box", caption); }
    // Nobody to answer: the default, No.
    bool askYesNo(const QString& question) override
    {
        print("question", question);
        return false;
    }

private:
    static void print(const char* kind, const QString& message)
    {
        std::fprintf(stderr, "%s: %s\n", kind, message.toUtf8().constData());
    }
};

inline at89::gui::Services benchServices(at89::settings::SettingsStore::Places settings,
    std::shared_ptr<at89::link::Clock> clock, at89::link::SerialLineFactory lines)
{
    at89::gui::Services services;
    services.clock = std::move(clock);
    services.lines = std::move(lines);
    services.settings = std::make_shared<at89::settings::SettingsStore>(std::move(settings));
    services.fileDialogs = std::make_shared<at89::gui::SystemFileDialogs>();
    services.messages = std::make_shared<PrintedMessages>();
    services.ticks = std::make_shared<at89::operations::TimerTicks>(services.clock);
    return services;
}
