#pragma once

#include "job/job.h"
#include "ports/serialdevices.h"
#include "run/preparedrun.h"
#include "services.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Ui {
class ProductionWindow;
}
class QListWidgetItem;
class QTimer;
class QWidget;

namespace at89::gui {

// A device with the description the system gives it, as the port map shows it.
QString describedDevice(const QList<ports::SerialDevice>& devices, const QString& device);

// The job half of the production window: the job's controls, its file (new,
// open, save, save as), the files it names, and the port list in which its
// ports are ticked. Rounds are the window's; while one runs the editor is
// locked.
class JobEditor : public QObject {
    Q_OBJECT

public:
    // The editor works the controls of ui; window is the dialogs' parent.
    JobEditor(Ui::ProductionWindow& ui, const Services& services, QWidget* window);

    const job::Job& job() const { return m_job; }
    // The job's file; empty for a job not saved yet.
    const QString& jobPath() const { return m_jobPath; }
    // What a run of the job is prepared with besides the job.
    run::JobRunContext runContext() const;

    // A new job of every step, once unsaved changes may go. False when they may
    // not.
    bool newJob();
    // Opens a job file; a job that does not read is shown in the error box. True
    // when it opened.
    bool openJob(const QString& path);
    // The job file the user picks; empty when none.
    QString chooseJobFile();
    bool saveJob();
    bool saveJobAs();
    // True when the job may be left: nothing unsaved, or the user lets the
    // changes go.
    bool leaveUnsavedJob();
    // The changes are let go (the window closes): they are not asked about again.
    void letChangesGo() { m_unsaved = false; }
    // The image changed since the job was saved: the job takes its new digest,
    // and a job with a file is saved with it, so that the file and the log name
    // the same image. False when the save failed.
    bool takeImageDigest(const QByteArray& sha256);
    // While a round runs nothing of the job may change.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    // The job in the controls; the choice of byte orders in the language in
    // force.
    void showJob();
    void showFiles();
    void showSerialClash();
    void refreshOrderChoice();
    // The ports of the port map and the serial devices found, the job's own
    // first.
    void fillPortList();

signals:
    // The job's ports changed: the tiles follow.
    void portsChanged();

private:
    bool saveJobTo(const QString& path);
    void chooseImage();
    void chooseSerialFile();
    void chooseLogFile();
    void takeJobFromControls();
    void takePlacementFromControls();
    void portTicked(QListWidgetItem* item);
    void showImage();
    // The job's files as the tool takes them, from the job file's folder.
    QString jobArgument(const QString& path) const;
    QString shownJob() const;

    Ui::ProductionWindow& m_ui;
    Services m_services;
    QWidget* m_window;
    job::Job m_job;
    QString m_jobPath; // empty for a job not saved yet
    bool m_unsaved = false;
    bool m_showing = false; // the controls are being filled from the job
    bool m_locked = false;
    QTimer* m_deviceWatch;
    QStringList m_knownDevices;
};

} // namespace at89::gui
