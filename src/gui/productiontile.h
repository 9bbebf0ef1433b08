#pragma once

#include "operations/steps.h"
#include "session/portoutcome.h"

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace at89::gui {

// One port of the production window: the port and its device, the step running, the bar, the
// result in words beside an icon, the serial number the chip got and the time.
class ProductionTile : public QFrame {
    Q_OBJECT

public:
    explicit ProductionTile(QWidget* parent = nullptr);

    // The port as the job names it, and the device with its description.
    void setPort(const QString& port, const QString& device);
    // The port is held elsewhere (empty: it is free).
    void setHeld(const QString& text);
    void showWaiting();
    void showStep(operations::Step step);
    void showProgress(int maximum, int position);
    void showOutcome(const session::PortOutcome& outcome, const QString& serialNumber);
    // Whether the last round failed this port (it may be run again alone).
    bool failed() const { return m_failed; }
    void setRunAgainEnabled(bool enabled);
    // The texts shown again in the language in force.
    void refreshCaptions();

signals:
    void runAgainClicked();

private:
    enum class State { Idle, Waiting, Running, Passed, Failed };
    void showState(State state, const QString& text);

    QLabel* m_portLabel;
    QLabel* m_deviceLabel;
    QLabel* m_stepLabel;
    QProgressBar* m_progressBar;
    QLabel* m_resultIcon;
    QLabel* m_resultLabel;
    QLabel* m_serialLabel;
    QLabel* m_timeLabel;
    QPushButton* m_runAgainButton;
    bool m_failed = false;
    State m_state = State::Idle;
    std::optional<operations::Step> m_step;
};

} // namespace at89::gui
