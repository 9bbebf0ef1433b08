#pragma once

#include "operations/steps.h"
#include "session/chipcounts.h"
#include "session/portoutcome.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace at89::gui {

// One socket of the production window, readable from across the room: the whole tile takes the
// colour of its state, and says it in a large word beside an icon, so that no one has to tell
// it by colour alone. While a chip runs: the step, one bar across all the job's steps, the time
// so far and the serial number being written; after a failure the reason in words.
class ProductionTile : public QFrame {
    Q_OBJECT

public:
    enum class State { Idle, Waiting, Running, Passed, Failed, Stopped };

    explicit ProductionTile(QWidget* parent = nullptr);

    // The port as the job names it, and the device with its description.
    void setPort(const QString& port, const QString& device);
    // The port is held elsewhere (empty: it is free).
    void setHeld(const QString& text);
    // The steps a chip goes through, each with its share of the bar.
    void setPlan(std::vector<std::pair<operations::Step, int>> plan);
    // A chip is about to run; serialNumber is the number it will get (empty: none).
    void showWaiting(const QString& serialNumber);
    void showStep(operations::Step step);
    void showProgress(int maximum, int position);
    // The time so far of a chip that runs.
    void showElapsed();
    void showOutcome(const session::PortOutcome& outcome, const QString& serialNumber);
    void showSocketCounts(const session::SocketCounts& counts);
    State state() const { return m_state; }
    // Whether the last round failed or stopped this port (it may be run again alone).
    bool failed() const { return m_state == State::Failed || m_state == State::Stopped; }
    void setRunAgainEnabled(bool enabled);
    // The texts shown again in the language in force.
    void refreshCaptions();

signals:
    void runAgainClicked();

private:
    void showState(State state);
    void showOverallProgress(int maximum, int position);

    QLabel* m_stateIcon;
    QLabel* m_portLabel;
    QLabel* m_stateLabel;
    QLabel* m_deviceLabel;
    QLabel* m_stepLabel;
    QLabel* m_resultLabel;
    QProgressBar* m_progressBar;
    QLabel* m_serialLabel;
    QLabel* m_timeLabel;
    QLabel* m_socketCountsLabel;
    QPushButton* m_runAgainButton;
    State m_state = State::Idle;
    std::optional<operations::Step> m_step;
    std::vector<std::pair<operations::Step, int>> m_plan;
    int m_planTotal = 0;
    int m_stepStart = 0; // the bar's share of the steps before the one that runs
    int m_stepShare = 0;
    QElapsedTimer m_started;
    session::SocketCounts m_socketCounts;
};

} // namespace at89::gui
