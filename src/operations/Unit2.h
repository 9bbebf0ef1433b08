#pragma once

#include "operations/programmingrun.h"

#include "operations/operationdialog.h"

#include <memory>

namespace Ui {
class TForm2;
}
class QTimer;

// The operation dialog: confirms and runs Erase, Check Blank, Programming, Read and Verify and
// shows the result. Its Timer1 paces every programming run, the automatic one included.
class TForm2 : public OperationDialog, private ProgrammingRun::Host {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    Ui::TForm2* Controls() const { return ui; }
    QTimer* Timer1() const { return m_timer1; }
    bool Timer1Running() const;
    // The run shared with the automatic sequence; made on first use, once the main window's
    // programmer exists.
    ProgrammingRun& Run();

    // Tests tick Timer1 themselves by calling Timer1Timer(); the timer then only records
    // whether it runs.
    static void SetManualTicks(bool manual);

    void RunOperation(int code);

    // Handlers.
    void FormActivate() override;
    void Button1Click();
    void Timer1Timer();
    void FormClose() override;

private:
    void startTicks() override;
    void stopTicks() override;
    void programmingFinished() override;
    void programmingFailed() override;

    void runOperation(int code);
    void begin();
    void end();

    Ui::TForm2* ui;
    QTimer* m_timer1;
    bool m_ticksOn = false;
    std::unique_ptr<ProgrammingRun> m_run;
};

extern TForm2* Form2;

// Sets a dialog label's font: 13 pixels high, black.
void SetDialogLabelStyle(QWidget* label);
