#pragma once

#include "job/job.h"
#include "run/preparedrun.h"
#include "services.h"
#include "session/portoutcome.h"
#include "session/roundtally.h"
#include "session/sessionport.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class ProductionWindow;
}
class QThread;
class QTimer;

namespace at89::gui {

class ProductionTile;
class RoundRelay;
struct Round;

// The production window: a job at the top, a tile per port below, and rounds that run the job's
// steps on every port at once through the core's production session, as the tool's run does.
class ProductionWindow : public QWidget {
    Q_OBJECT

public:
    explicit ProductionWindow(const Services& services, QWidget* parent = nullptr);
    ~ProductionWindow() override;

    // Opens a job file; a job that does not read is shown in the error box. True when it opened.
    bool openJob(const QString& path);
    const job::Job& job() const { return m_job; }
    bool isRunning() const { return m_round != nullptr; }
    int tileCount() const { return int(m_tiles.size()); }
    ProductionTile& tile(int index) { return *m_tiles[std::size_t(index)]; }
    const session::RoundTally& counters() const { return m_counters; }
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
    bool saveJob();
    bool saveJobAs();
    bool saveJobTo(const QString& path);
    bool leaveUnsavedJob();
    void chooseImage();
    void chooseSerialFile();
    void chooseLogFile();

    void showJob();
    void showImage();
    void showFiles();
    void takeJobFromControls();
    void fillPortList();
    void makeTiles();
    void showHeldPorts();
    void showCounters();
    void setEditable(bool editable);

    // A round on every port (ports empty), or on the one tile given.
    void startRound(std::vector<int> tiles = {});
    void runRound(const std::vector<int>& tiles);
    void stopRound();
    void portStep(int tile, int step);
    void portProgress(int tile, int maximum, int position);
    void portOutcome(int tile, const session::PortOutcome& outcome, const QString& serial);
    void roundEnded();

    // The job's files as the tool takes them, from the job file's folder.
    QString jobArgument(const QString& path) const;
    // What a run of the job is prepared with besides the job.
    run::JobRunContext runContext() const;
    // The job file as messages name it.
    QString shownJob() const;
    // A refusal of the core as the window words it.
    static QString refusalText(const run::RunRefusal& refused);

    Ui::ProductionWindow* m_ui;
    Services m_services;
    job::Job m_job;
    QString m_jobPath; // empty for a job not saved yet
    bool m_unsaved = false;
    bool m_showing = false; // the controls are being filled from the job
    std::vector<ProductionTile*> m_tiles;
    QStringList m_tilePorts; // the job's port of each tile
    session::RoundTally m_counters;
    std::unique_ptr<Round> m_round;
    bool m_closeAfterRound = false;
    QTimer* m_deviceWatch;
    QStringList m_knownDevices;
};

} // namespace at89::gui
