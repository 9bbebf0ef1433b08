#pragma once

#include "job/job.h"
#include "run/preparedrun.h"
#include "services.h"
#include "session/chipcounts.h"
#include "session/portoutcome.h"
#include "session/roundtally.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QDialog;
class QTimer;

namespace Ui {
class ProductionWindow;
}

namespace at89::gui {

class JobEditor;
class ProductionTile;
class RoundController;

// The production window: a job at the top (its editor), a tile per port below,
// and rounds that run the job's steps on every port at once through the core's
// production session, as the tool's run does.
class ProductionWindow : public QWidget {
    Q_OBJECT

public:
    explicit ProductionWindow(const Services& services, QWidget* parent = nullptr);
    ~ProductionWindow() override;

    // Opens a job file; a job that does not read is shown in the error box. True
    // when it opened.
    bool openJob(const QString& path);
    const job::Job& job() const;
    bool isRunning() const;
    int tileCount() const { return int(m_tiles.size()); }
    ProductionTile& tile(int index) { return *m_tiles[std::size_t(index)]; }
    // The chips the job has made, kept beside its file.
    const session::ChipCounts& counts() const { return m_counts; }
    // The texts shown again in the language in force.
    void refreshCaptions();

signals:
    // A round ended and its tiles, counters and summary show it.
    void roundFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void newJob();
    void openJobFile();
    void makeTiles();
    void showHeldPorts();
    void showCounters();
    void showJobSummary();
    void readCounts();
    void keepCounts();
    void resetCounts();
    void portFinished(int tile, const session::PortOutcome& outcome, const QString& serial);
    void setEditable(bool editable);

    // A round on every port (ports empty), or on the one tile given.
    // Run again: the tile's socket keeps its chip, whose outcome replaces the one before.
    void startRound(std::vector<int> tiles = {});
    void runRound(const std::vector<int>& tiles);
    void stopRound();
    void roundEnded(const session::RoundTally& tally, bool stopped, qint64 ms);

    // A refusal of the core as the window words it.
    static QString refusalText(const run::RunRefusal& refused);

    Ui::ProductionWindow* m_ui;
    Services m_services;
    JobEditor* m_editor;
    std::unique_ptr<RoundController> m_rounds;
    std::vector<ProductionTile*> m_tiles;
    QStringList m_tilePorts; // the job's port of each tile
    session::ChipCounts m_counts;
    QString m_countsFile; // empty for a job not saved yet: its counts live with the window
    // The chips of the round that runs, in the order they came out.
    std::vector<std::pair<int, session::ChipOutcome>> m_roundOutcomes;
    QDialog* m_editorDialog;
    QTimer* m_clock; // the running tiles' time
    bool m_closeAfterRound = false;
};

} // namespace at89::gui
