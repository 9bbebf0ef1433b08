#pragma once

#include "operations/programmingrun.h"

#include "operations/operationdialog.h"

#include <memory>

namespace Ui {
class TForm3;
}

// The lock-bit / automatic dialog. In Write Lock Bit mode (code 5) RUN writes the ticked lock
// bits; in Auto mode (code 6) it runs the ticked steps, its programming on the operation
// dialog's timer, whose last tick comes back here through FinishAutoSequence.
class TForm3 : public OperationDialog {
    Q_OBJECT

public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

    Ui::TForm3* Controls() const { return ui; }

    // The end of the automatic sequence, run by the programming run's finishing tick with the
    // Verify and Write All Lock Bit boxes as they stand at that moment.
    void FinishAutoSequence();
    // The automatic sequence stopped on an error: no result, RUN ready again.
    void AutoSequenceStopped();

    // Handlers.
    void FormActivate() override;
    void Button1Click();
    void FormClose() override;

private:
    void writeLockBits();
    void startAutoSequence();
    AutoSequence& sequence();

    Ui::TForm3* ui;
    std::unique_ptr<AutoSequence> m_sequence;
};

extern TForm3* Form3;
