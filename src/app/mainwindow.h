#pragma once

#include "image/chips.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "link/protocol.h"
#include "settings/options.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class MainWindow;
}
class AboutDialog;

// The main window: chip and port lists, the operation buttons, the hex view of the image
// buffer with its checksum, and the menus.
class MainWindow : public QMainWindow, public ProgrammerUi {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Ui::MainWindow* ui() const { return m_ui; }

    ImageBuffer& image() { return m_image; }

    // The options of the lock-bit and automatic dialog; saveSettings stores them.
    Options& options() { return m_options; }

    // The programmer on the selected port.
    Programmer& programmer() { return *m_programmer; }

    // Start-up, run by the constructor; an error it raises ends it early and is shown.
    void startUp();
    void fillLists();
    void showStopAddress();
    void showHexView();
    void showChecksum();

    // The selected chip, or nullptr with no selection.
    const ChipInfo* selectedChip() const;
    int chipIndex() const;

    // The stored settings: loadSettings applies them (the defaults, written back, when any of
    // them cannot be read); saveSettings writes all twelve and raises AppError when one cannot be
    // written, unless the same failure was raised before and nothing since called for showing it
    // again.
    void loadSettings();
    void saveSettings();

    // Handlers.
    void onChipChanged();
    // The operation buttons: each fills in a dialog, sets the operation code and opens it.
    void onEraseClicked();
    void onCheckBlankClicked();
    void onProgramClicked();
    void onReadClicked();
    void onVerifyClicked();
    void onLockBitsClicked();
    void onAutoClicked();
    void onPortChanged();
    void showAbout();
    void setLanguage(int language);
    void saveSettingsOnHover();
    void openBinaryImage();
    void openHexImage();
    void saveImage();

    // The open dialog's filter and filter index as the last load left them.
    QString openDialogFilter() const { return m_openFilter; }
    int openDialogFilterIndex() const { return m_openFilterIndex; }
    void onFirstActivation();
    void onClose();

    // What the programmer commands show here.
    void setProgress(int maximum, int position) override;
    void setProgressMaximum(int maximum) override;
    void showPortStatus(int message) override;
    void showNoResponseWarning() override;
    void refreshCaptions() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadImage(ImageKind kind);
    void setOperationButtonsEnabled(bool enabled);

    Ui::MainWindow* m_ui;
    QString m_openFilter = QStringLiteral("*.bin;*.tsk|*.bin;*.tsk|*.hex|*.hex");
    int m_openFilterIndex = 1;
    ImageBuffer m_image {};
    Options m_options {};
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Programmer> m_programmer;
    void activateOnce();
    bool m_activatedOnce = false;
    // The save failure last raised by saveSettings; empty after a save went through.
    QString m_shownSaveFailure;
};

// The four windows, created once at start-up and kept until the program ends.
extern MainWindow* Form1;
extern AboutDialog* Form4;

// Creates the windows in their start-up order and sets the references above.
void CreateForms();
void DestroyForms();
