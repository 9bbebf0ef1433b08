#pragma once

#include "image/chips.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "link/protocol.h"
#include "settings/options.h"

#include <QMainWindow>

#include <memory>

namespace Ui {
class TForm1;
}
class TForm4;

// The main window: chip and port lists, the operation buttons, the hex view of the image
// buffer with its checksum, and the menus.
class TForm1 : public QMainWindow, public ProgrammerUi {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    Ui::TForm1* Controls() const { return ui; }

    ImageBuffer& Image() { return m_image; }

    // The options of the lock-bit and automatic dialog; SavePara stores them.
    Options& Opts() { return m_options; }

    // The programmer on the selected port.
    Programmer& Link() { return *m_link; }

    // Start-up, run by the constructor; an error it raises ends it early and is shown.
    void FormCreate();
    void FillLists();
    void ShowStopAddress();
    void RefreshCaptions();
    void ShowHexView();
    void ShowChecksum();

    // The selected chip, or nullptr with no selection.
    const ChipInfo* SelectedChip() const;
    int ChipIndex() const;

    // The stored settings: LoadPara applies them (the defaults, written back, when any of them
    // cannot be read); SavePara writes all twelve and raises AppError when one cannot be written,
    // unless the same failure was raised before and nothing since called for showing it again.
    void LoadPara();
    void SavePara();

    // Handlers.
    void ComboBox1Change();
    // The operation buttons: each fills in a dialog, sets the operation code and opens it.
    void EraseClick();
    void CheckBlankClick();
    void ProgrammingClick();
    void ReadClick();
    void VerifyClick();
    void LockFuseClick();
    void AutoClick();
    void ComboBox2Change();
    void Exit1Click();
    void About1Click();
    void English1Click();
    void Chinese2Click();
    void Memo1MouseMove();
    void OpenBINTSKFile1Click();
    void Open1Click();
    void Save1Click();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();

    // The open dialog's filter and filter index as the last load left them.
    QString OpenDialogFilter() const { return m_openFilter; }
    int OpenDialogFilterIndex() const { return m_openFilterIndex; }
    void FormActivate();
    void FormClose();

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
    void LoadImage(ImageKind kind);
    void SetOperationButtonsEnabled(bool enabled);

    Ui::TForm1* ui;
    QString m_openFilter = QStringLiteral("*.bin;*.tsk|*.bin;*.tsk|*.hex|*.hex");
    int m_openFilterIndex = 1;
    ImageBuffer m_image {};
    Options m_options {};
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Programmer> m_link;
    void FirstActivation();
    bool m_activatedOnce = false;
    // The save failure last raised by SavePara; empty after a save went through.
    QString m_shownSaveFailure;
};

// The four windows, created once at start-up and kept until the program ends.
extern TForm1* Form1;
extern TForm4* Form4;

// Creates the windows in their start-up order and sets the references above.
void CreateForms();
void DestroyForms();
