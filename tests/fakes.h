#pragma once

#include "link/virtualclock.h"
#include "messagepresenter.h"
#include "operations/pacedrun.h"
#include "services.h"
#include "settings/settingsfile.h"
#include "settings/settingsstore.h"
#include "simulator/simline.h"
#include "systemfiledialogs.h"

#include <QStringList>

#include <memory>

// The message boxes as a test sees them: recorded, none shown.
class RecordedMessages : public at89::gui::MessagePresenter {
public:
    void showError(const QString& message) override { errors << message; }
    void showWarning(const QString& message) override { warnings << message; }
    void showNoResponse(const QString& caption, const QString& text) override
    {
        if (onNoResponse)
            onNoResponse(caption, text);
        noResponse << caption;
    }
    bool askYesNo(const QString& question) override
    {
        questions << question;
        return answer;
    }
    void clear()
    {
        errors.clear();
        warnings.clear();
        noResponse.clear();
        questions.clear();
    }

    QStringList errors;
    QStringList warnings;
    QStringList noResponse; // the captions of the no-response boxes
    QStringList questions;
    bool answer = false; // what every question is answered
    std::function<void(const QString& caption, const QString& text)> onNoResponse;
};

// Gives the path a test chose, or cancels; records what the window asked for: the filters
// offered and the one chosen at the opening.
class FakeDialogs : public at89::gui::FileDialogs {
public:
    using Call = QPair<QStringList, QString>;

    QString openFile(QWidget*, const QStringList& filters, QString& chosen) override
    {
        openCalls << Call(filters, chosen);
        if (!leaveFilter.isEmpty())
            chosen = leaveFilter;
        return path;
    }
    QString saveFile(QWidget*, const QStringList& filters, QString& chosen) override
    {
        saveCalls << Call(filters, chosen);
        if (!leaveFilter.isEmpty())
            chosen = leaveFilter;
        return path;
    }

    QString path;
    QString leaveFilter; // the filter the dialog leaves chosen; empty: the one it opened on
    QList<Call> openCalls;
    QList<Call> saveCalls;
};

// Ticks that come only when the test calls tick(), as a timer event would: also after stop(), as
// a tick that was already due.
class ManualTicks : public at89::operations::TickSource {
public:
    void start() override { m_ticking = true; }
    void stop() override { m_ticking = false; }
    bool isTicking() const override { return m_ticking; }
    void tick()
    {
        if (m_handler)
            m_handler();
    }
    void tick(int count)
    {
        for (int i = 0; i < count; ++i)
            tick();
    }

private:
    bool m_ticking = false;
};

// The services of a window under test: the simulated programmer behind every port in virtual
// time, the program's settings places (the tests move them to a scratch folder), the system's
// file dialogs, recorded message boxes and ticks by hand. Change what a test needs.
inline at89::gui::Services testServices(
    std::shared_ptr<at89::simulator::SimulatedProgrammer> box = {},
    std::shared_ptr<at89::link::VirtualClock> clock = {})
{
    if (!clock)
        clock = std::make_shared<at89::link::VirtualClock>();
    if (!box)
        box = std::make_shared<at89::simulator::SimulatedProgrammer>(clock);
    at89::gui::Services services;
    services.clock = clock;
    services.lines = at89::simulator::simulatedLines(box, clock);
    services.settings
        = std::make_shared<at89::settings::SettingsStore>(at89::settings::programSettingsPlaces);
    services.fileDialogs = std::make_shared<at89::gui::SystemFileDialogs>();
    services.messages = std::make_shared<RecordedMessages>();
    services.ticks = std::make_shared<ManualTicks>();
    return services;
}
