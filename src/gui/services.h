#pragma once

#include "link/clock.h"
#include "link/serialline.h"

#include <memory>

class FileDialogs;
class MessagePresenter;
class SettingsStore;
class TickSource;

// What the windows work with, made where the program starts (or by a test) and handed to the
// main window, which lends each dialog its part: the serial lines behind the port names, the
// clock that paces the commands, the settings store, the open and save dialogs, the message
// boxes and the ticks of a programming run.
struct Services {
    SerialLineFactory lines;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<MessagePresenter> messages;
    std::shared_ptr<TickSource> ticks;
};

// The program's lines: each port name opens the device the settings map it to (or the simulated
// programmer for "sim"); with simulateAll every port leads to the simulated programmer.
SerialLineFactory portLines(
    std::shared_ptr<Clock> clock, std::shared_ptr<const SettingsStore> settings, bool simulateAll);
