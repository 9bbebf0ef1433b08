#pragma once

#include "operations/programmingrun.h"

#include "operations/rundialog.h"

#include <memory>

namespace Ui {
class LockAndAutoDialog;
}

// The lock-bit / automatic dialog. Its last two check boxes stand at the same place in both
// modes: sharedBox1 is Verify in Auto mode and lock bit 1 in Write Lock Bit mode, sharedBox2 is
// Write All Lock Bit and lock bit 2.
// In Write Lock Bit mode (code 5) RUN writes the ticked lock
// bits; in Auto mode (code 6) it runs the ticked steps, its programming on the operation
// dialog's timer, whose last tick comes back here through finishAutoSequence.
class LockAndAutoDialog : public RunDialog {
    Q_OBJECT

public:
    explicit LockAndAutoDialog(QWidget* parent = nullptr);
    ~LockAndAutoDialog() override;

    Ui::LockAndAutoDialog* ui() const { return m_ui; }

    // The end of the automatic sequence, run by the programming run's finishing tick with the
    // Verify and Write All Lock Bit boxes as they stand at that moment.
    void finishAutoSequence();
    // The automatic sequence stopped on an error: no result, RUN ready again.
    void autoSequenceStopped();

    // Handlers.
    void placeAndEnable() override;
    void onRunClicked();
    void onClose() override;

private:
    void runWriteLockBits();
    void startAutoSequence();
    AutoSequence& sequence();

    Ui::LockAndAutoDialog* m_ui;
    std::unique_ptr<AutoSequence> m_sequence;
};

extern LockAndAutoDialog* Form3;
