#pragma once

#include "image/digests.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "production/serialplacement.h"
#include "session/porttargets.h"
#include "session/productionsession.h"
#include "settings/settingsschema.h"

#include "production/fileroles.h"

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
inline constexpr int kMaxPorts = session::kMaxSessionPorts;

using PortTarget = session::SessionPort;

// The options' table, with the help text.
void addOptions(QCommandLineParser& parser);
// An option that takes one value given more than once: the message that refuses it, else
// empty.
QString optionGivenTwice(const QCommandLineParser& parser);
// Sets the language of --lang; false for a language the tool does not know.
bool setLanguage(const QCommandLineParser& parser);
// The language of a --lang value (en, zh_TW or zh, zh_CN); false, and no change, for another.
bool setLanguage(const QString& lang);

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

// How a file is read by its name: .hex and .ihx are Intel HEX, anything else raw.
image::ImageKind kindOf(const QString& path);
// The ports of a chip command (given: by --port, else the stored one) through the port map
// of store, sim given again numbered as a further box. Two names of one device are refused,
// named as options or, fromJob, as the job's ports.
std::vector<PortTarget> resolvePorts(
    const QStringList& ports, bool given, const QSettings* store, bool fromJob);

// Reads an image as the windows do, with a warning for damaged records. Returns the digests of
// the file's bytes.
image::Digests loadFile(const QString& argument, image::ImageBuffer& image);
// The image a chip is programmed with or verified against. Data the chip cannot hold stops the
// command unless the user asked for the part that fits; a file with no byte for the chip at all
// stops it whatever was asked. Returns the digests of the file's bytes.
// A serial number goes only where the file holds no firmware (see SerialPlacement::checkImage).
image::Digests loadFileForChip(const QString& argument, image::ImageBuffer& image,
    const image::ChipInfo& chip, bool truncateToChip, bool refuseDamaged,
    const std::optional<production::SerialPlacement>& serial);
// Throws Exit, with advice on how to ask for it on purpose, when serial would go over the
// firmware of the file at path.
void refuseSerialOverFirmware(const std::optional<production::SerialPlacement>& serial,
    const image::ImageBuffer& image, const image::ImageExtent& extent,
    const common::NativePath& path, const QString& advice);
// The same checks of an image that loaded. A damaged file stops the command with
// damagedRefusal after the warning; without one it is only warned about.
void checkImageForChip(const image::LoadedImage& result, const common::NativePath& path,
    const image::ChipInfo& chip, bool truncateToChip, const QString& damagedRefusal);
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

// Throws Exit when a file the run writes to is another role's file (one file, one role).
// oneFile says so: %1 and %3 the roles, %2 and %4 their files.
void refuseOneFileInTwo(const production::FileRoles& roles, const QString& oneFile);
// The same for a clash found already.
[[noreturn]] void refuseClash(const production::FileRoles::Clash& clash, const QString& oneFile);

} // namespace at89::cli
