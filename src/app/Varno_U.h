#pragma once

#include "image/chips.h"
#include "image/imagebuffer.h"
#include "link/protocol.h"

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

    void SavePara();

    // Handlers.
    void ComboBox1Change();
    void ComboBox2Change();
    void Exit1Click();
    void About1Click();
    void English1Click();
    void Chinese2Click();
    void Memo1MouseMove();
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
    Ui::TForm1* ui;
    ImageBuffer m_image {};
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Programmer> m_link;
    void FirstActivation();
    bool m_activatedOnce = false;
};

// The four windows, created once at start-up and kept until the program ends.
extern TForm1* Form1;
extern TForm4* Form4;

// Creates the windows in their start-up order and sets the references above.
void CreateForms();
void DestroyForms();
