#pragma once

#include "operations/programmingrun.h"

#include "operations/rundialog.h"

#include <memory>

namespace Ui {
class OperationDialog;
}
class QTimer;

// The operation dialog: confirms and runs Erase, Check Blank, Programming, Read and Verify and
// shows the result. Its tick timer paces every programming run, the automatic one included.
class OperationDialog : public RunDialog, private ProgrammingRun::Host {
    Q_OBJECT

public:
    explicit OperationDialog(QWidget* parent = nullptr);
    ~OperationDialog() override;

    Ui::OperationDialog* ui() const { return m_ui; }
    QTimer* tickTimer() const { return m_tickTimer; }
    bool isTicking() const;
    // The run shared with the automatic sequence; made on first use, once the main window's
    // programmer exists.
    ProgrammingRun& run();

    // Tests tick themselves by calling onTick(); the timer then only records whether it runs.
    static void setManualTicks(bool manual);

    // Runs the operation on the programmer and shows its result.
    void runOperation(int code);

    // Handlers.
    void placeAndEnable() override;
    void onRunClicked();
    void onTick();
    void onClose() override;

private:
    void startTicks() override;
    void stopTicks() override;
    void programmingFinished() override;
    void programmingFailed() override;

    void perform(int code);
    void begin();
    void end();

    Ui::OperationDialog* m_ui;
    QTimer* m_tickTimer;
    bool m_ticksOn = false;
    std::unique_ptr<ProgrammingRun> m_run;
};

extern OperationDialog* Form2;

// Sets a dialog label's font: 13 pixels high, black.
void setDialogLabelStyle(QWidget* label);
