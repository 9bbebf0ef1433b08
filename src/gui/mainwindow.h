#pragma once

#include "image/chips.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "image/imagesource.h"
#include "link/programmer.h"
#include "mainwindowsettings.h"
#include "operationhost.h"
#include "operations/programmingrun.h"
#include "services.h"
#include "settings/options.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class MainWindow;
}
namespace at89::gui {
class AboutDialog;
class LockAndAutoDialog;
class OperationDialog;
class PortMapDialog;
class PortStatusDisplay;
class ProductionWindow;
class WindowProgrammerEvents;

// The main window: chip and port lists, the operation buttons, the hex view of the image
// buffer with its checksum, and the menus. It owns the programmer, the image and the dialogs,
// and lends the dialogs what they work on.
class MainWindow : public QMainWindow, public OperationHost {
    Q_OBJECT

public:
    explicit MainWindow(const Services& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    OperationDialog& operationDialog() { return *m_operationDialog; }
    LockAndAutoDialog& lockAndAutoDialog() { return *m_lockAndAutoDialog; }
    AboutDialog& aboutDialog() { return *m_aboutDialog; }
    // The port map window, made when it is first wanted.
    PortMapDialog& portMapDialog();
    // Opens (or raises) the production window; with a path, opens that job in it, a job that
    // does not read shown as the window shows it.
    void showProduction(const QString& jobPath = {});
    // The production window, once it was opened.
    ProductionWindow* productionWindow() { return m_productionWindow.get(); }

    image::ImageBuffer& image() override { return m_image; }
    const image::ImageSource* imageSource() const override
    {
        return m_imageSource ? &*m_imageSource : nullptr;
    }
    // The hex view shows the image buffer anew.
    void showHexView();

    // Opens a file handed to the program as File > Open would: an image into the hex view, by
    // the loader its kind calls for; errors and warnings in the usual message boxes.
    void openImageFile(const QString& path, image::ImageKind kind);

    // The options of the lock-bit and automatic dialog; every save of the settings stores them.
    settings::Options& options() { return m_options; }

    // The programmer on the selected port.
    link::Programmer& programmer() override { return *m_programmer; }
    operations::PacedRun& pacedRun() override { return *m_pacedRun; }

    // The selected chip, or nullptr with no selection.
    const image::ChipInfo* selectedChip() const override;

    // The filters the open dialog was last given.
    const QStringList& openDialogFilters() const { return m_openFilters; }

    // What the programmer commands show here (through WindowProgrammerEvents).
    void setProgress(int maximum, int position);
    void setProgressMaximum(int maximum);
    void showPortStatus(i18n::Message message);
    void showOpenFailure(const link::PortOpenFailure& failure);
    void showNoResponseWarning();
    // The captions in the current language (after every identification too).
    void refreshCaptions();

    // What the dialogs need from here.
    MessagePresenter& messages() override { return m_messages; }
    QPoint mainWindowPosition() const override;
    void showReadImage(int lastAddress) override;
    void storeOptions(const settings::Options& options) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Start-up, run by the constructor; an error it raises ends it early and is shown.
    void startUp();
    void fillLists();
    void showStopAddress();
    void showChecksum();
    int chipIndex() const;

    // The stored settings: loadSettings applies them (the defaults, written back, when any of
    // them cannot be read); saveSettings writes all twelve (MainWindowSettings::save).
    void loadSettings();
    void saveSettings();

    // Handlers.
    void onChipChanged();
    void onPortChanged();
    // The operation buttons: each opens the dialog of its operation.
    void openOperation(operations::Operation operation);
    // The port map window; when OK changed the selected port's entry, the port opens again as
    // on a port change.
    void showPortMap();
    void setLanguage(int language);
    // The check mark on the language's menu item alone (none for -1).
    void checkLanguage(int language);
    void openBinaryImage();
    void openHexImage();
    void saveImage();

    void loadImage(image::ImageKind kind);
    void setOperationButtonsEnabled(bool enabled);
    void activateOnce();
    void showPortDevice();
    bool refuseRoundPort();
    std::function<void()> operationSlot(operations::Operation operation);

    Ui::MainWindow* m_ui;
    Services m_services;
    MessagePresenter& m_messages;
    MainWindowSettings m_settings;
    // The open dialog's filters as the last load set them, and the one it was left with.
    QStringList m_openFilters;
    QString m_openChosenFilter;
    image::ImageBuffer m_image {};
    std::optional<image::ImageSource> m_imageSource; // the file m_image holds, if it holds one
    settings::Options m_options {};
    std::unique_ptr<WindowProgrammerEvents> m_programmerEvents;
    std::unique_ptr<link::Programmer> m_programmer;
    std::unique_ptr<operations::PacedRun> m_pacedRun;
    // The operation of the dialog opened last.
    operations::Operation m_operation = operations::Operation::Erase;
    std::unique_ptr<OperationDialog> m_operationDialog;
    std::unique_ptr<LockAndAutoDialog> m_lockAndAutoDialog;
    std::unique_ptr<AboutDialog> m_aboutDialog;
    std::unique_ptr<PortMapDialog> m_portMapDialog;
    std::unique_ptr<PortStatusDisplay> m_portStatus;
    std::unique_ptr<ProductionWindow> m_productionWindow;
    // Whether the port of the list is open here, and the list's index it was opened from.
    bool m_portHeld = false;
    int m_heldPortIndex = -1;
    bool m_activatedOnce = false;
};

} // namespace at89::gui
