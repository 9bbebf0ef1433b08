#pragma once

#include "ports/portdiagnosis.h"
#include "ports/portmap.h"
#include "ports/serialdevicesource.h"

#include <QDialog>

#include <optional>

namespace Ui {
class PortMapDialog;
}
namespace at89::gui {
class MessagePresenter;
} // namespace at89::gui
namespace at89::settings {
class SettingsStore;
} // namespace at89::settings

namespace at89::gui {

// The port map window: COM1..COM18 and where each leads. For the selected port the user picks a
// serial device found on the system (stored by its stable name, so that the port finds it again
// after re-plugging), the simulated programmer or the default, or types a device path. OK saves
// the [Ports] group of the settings; every other value stays as it is.
class PortMapDialog : public QDialog {
    Q_OBJECT

public:
    // simulated: this run has the simulated programmer on every port (--simulate); the window
    // says so, and still shows and saves the stored map.
    PortMapDialog(const ports::SerialDeviceSource& devices, settings::SettingsStore& settings,
        MessagePresenter& messages, bool simulated, QWidget* parent = nullptr);
    ~PortMapDialog() override;

    // Reads the stored map and the devices found, selects port (1..18) and shows the window
    // modally; problem, when given, tells why that port does not open and how to fix it. True
    // when OK saved the map.
    bool open(int port, const std::optional<ports::PortDiagnosis>& problem);

    // The map as it was read when the window opened, and as the user left it.
    const ports::PortMap& storedMap() const { return m_stored; }
    const ports::PortMap& map() const { return m_map; }
    // The port of the selected row (1..18), or 0.
    int selectedPort() const;

private:
    void onPortSelected();
    void onChoiceActivated(int index);
    void onPathEdited(const QString& text);
    void onOkClicked();

    void showTexts();
    void fillChoice();
    void showRow(int port);
    void showChoiceOf(int port);

    Ui::PortMapDialog* m_ui;
    const ports::SerialDeviceSource& m_deviceSource;
    settings::SettingsStore& m_settings;
    MessagePresenter& m_messages;
    bool m_simulated;
    QList<ports::SerialDevice> m_devices;
    ports::PortMap m_stored;
    ports::PortMap m_map;
    int m_problemPort = 0;
    std::optional<ports::PortDiagnosis> m_problem;
};

} // namespace at89::gui
