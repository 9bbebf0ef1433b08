#pragma once

#include "operationhost.h"
#include "operations/autosequence.h"
#include "rundialog.h"
#include "settings/options.h"

#include <memory>

namespace Ui {
class LockAndAutoDialog;
}

namespace at89::gui {

// The lock-bit / automatic dialog. In Write Lock Bit mode (Operation::WriteLockBit) RUN writes the
// ticked lock bits; in Auto mode (Operation::Auto) it runs the ticked steps, its programming on the
// host's paced run, whose last tick comes back here through finishAutoSequence.
// The last two check boxes stand at the same place in both modes and mean what the mode says:
// read them through the accessors below.
class LockAndAutoDialog : public RunDialog {
    Q_OBJECT

public:
    explicit LockAndAutoDialog(OperationHost& host);
    ~LockAndAutoDialog() override;

    // Sets the captions and the boxes for the mode (Operation::WriteLockBit or Operation::Auto)
    // from the options and shows the dialog modally; returns when it closes, the mode's boxes
    // stored into the options through the host.
    void open(operations::Operation mode, const settings::Options& options);
    operations::Operation mode() const { return m_mode; }

    // The boxes in Auto mode.
    bool verifyChecked() const;
    bool lockAllChecked() const;
    // The boxes in Write Lock Bit mode.
    bool lockBit1Checked() const;
    bool lockBit2Checked() const;

    // The end of the automatic sequence, run by the programming run's finishing tick with the
    // Verify and Write All Lock Bit boxes as they stand at that moment.
    void finishAutoSequence();
    // The automatic sequence stopped on an error: no result, RUN ready again.
    void autoSequenceStopped();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onRunClicked() override;
    void onClose() override;
    void runWriteLockBits();
    void startAutoSequence();
    operations::AutoSequence& sequence();

    Ui::LockAndAutoDialog* m_ui;
    operations::Operation m_mode = operations::Operation::WriteLockBit;
    settings::Options m_options;
    std::unique_ptr<operations::AutoSequence> m_sequence;
};

} // namespace at89::gui
