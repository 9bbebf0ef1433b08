#pragma once

#include "link/clock.h"
#include "link/serialline.h"
#include "ports/portfactssource.h"
#include "ports/serialdevicesource.h"
#include "ports/systemportfacts.h"
#include "ports/systemserialdevices.h"
#include "session/simulatorswitches.h"

#include <QString>

#include <functional>
#include <memory>

namespace at89::gui {
class FileDialogs;
class PortClaims;
class MessagePresenter;
} // namespace at89::gui
namespace at89::settings {
class SettingsStore;
} // namespace at89::settings
namespace at89::operations {
class TickSource;
} // namespace at89::operations

namespace at89::gui {

// What the windows work with, made where the program starts (or by a test) and handed to the
// main window, which lends each dialog its part: the serial lines behind the port names, the
// clock that paces the commands, the settings store, the open and save dialogs, the message
// boxes, the ticks of a programming run, who uses which port, and where the serial devices and the
// facts about a port that does not open come from (the system's, unless a test says otherwise).
struct Services {
    link::SerialLineFactory lines;
    // True when every port leads to the simulated programmer for this run (--simulate).
    bool simulateAll = false;
    std::shared_ptr<link::Clock> clock;
    std::shared_ptr<settings::SettingsStore> settings;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<MessagePresenter> messages;
    std::shared_ptr<operations::TickSource> ticks;
    std::shared_ptr<const ports::SerialDeviceSource> serialDevices
        = std::make_shared<ports::SystemSerialDevices>();
    std::shared_ptr<const ports::PortFactsSource> portFacts
        = std::make_shared<ports::SystemPortFacts>();
    // The simulated programmer's test switches for the production window's rounds, read once
    // where the program starts.
    session::SimulatorSwitches switches;
    // Which device the main window holds open and which a production round uses.
    std::shared_ptr<PortClaims> portClaims;
    // Opens a document the program wrote (a batch record) in the desktop's viewer; false when
    // none took it. Empty in tests: nothing is opened.
    std::function<bool(const QString& path)> openDocument;
};

} // namespace at89::gui
