#pragma once

#include "image/digests.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "production/serialplacement.h"
#include "session/productionsession.h"
#include "settings/settingsschema.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QSettings;
namespace at89::settings {
class SettingsStore;
} // namespace at89::settings
namespace at89::image {
struct ChipInfo;
} // namespace at89::image

namespace at89::cli {

// The tool's options: their table, and the checks that turn them into one request before
// anything runs. A check that fails throws Exit.

// Ports one run may use at once.
inline constexpr int kMaxPorts = 16;

using PortTarget = session::SessionPort;

// The options' table, with the help text.
void addOptions(QCommandLineParser& parser);
// An option that takes one value given more than once: the message that refuses it, else
// empty.
QString optionGivenTwice(const QCommandLineParser& parser);
// Sets the language of --lang; false for a language the tool does not know.
bool setLanguage(const QCommandLineParser& parser);

// The ports and the chip of a chip command: the options, else the stored ones.
struct Settings {
    std::vector<PortTarget> ports;
    int chip = settings::kDefaultChip;
};
Settings resolveSettings(
    const QCommandLineParser& parser, const settings::SettingsStore& settingsStore);
// --chip when given (throws Exit for a chip the tool does not know), else stored.
int chipOption(const QCommandLineParser& parser, int stored);
// --chip, else the chip the program last used: a chip index, or one chipAt() knows nothing of.
int chosenChip(const QCommandLineParser& parser, const settings::SettingsStore& settingsStore);

void warnAboutSettings(const QString& text);
// The settings, or nothing with a warning: a settings file that may not be read counts as one
// without values, as in the windows.
std::unique_ptr<QSettings> openSettings(const settings::SettingsStore& settingsStore);
void warnAboutUnknownPortKeys(const QSettings& store);

// Reads an image as the windows do, with a warning for damaged records. Returns the digests of
// the file's bytes.
image::Digests loadFile(const QString& argument, image::ImageBuffer& image);
// The image a chip is programmed with or verified against. Data the chip cannot hold stops the
// command unless the user asked for the part that fits; a file with no byte for the chip at all
// stops it whatever was asked. Returns the digests of the file's bytes.
image::Digests loadFileForChip(const QString& argument, image::ImageBuffer& image,
    const image::ChipInfo& chip, bool truncateToChip, bool refuseDamaged);
// How read saves: --format when given, else by the name (.hex and .ihx are Intel HEX).
image::ImageKind saveFormat(const QCommandLineParser& parser, const QString& argument);
// --serial-file FILE --serial-address ADDR [--serial-bytes N] [--serial-order little|big]:
// where each chip's number goes, checked against the chip; programs tells whether the command
// programs chips. Nothing without them.
std::optional<production::SerialPlacement> serialPlacement(
    const QCommandLineParser& parser, bool programs, int chip);
// One file, one role: refused before any file is opened for writing. imageFile: args[1] is
// the image.
void refuseOneFileInTwoRoles(const QCommandLineParser& parser, bool imageFile,
    const QStringList& args, const std::vector<PortTarget>& ports);

} // namespace at89::cli
