/*
 * Declares the tool's options and turns parsed options and the settings file into checked choices:
 * the language, the chip, the ports, the image to load, the save format and the serial-number
 * placement. It also refuses one file named in two roles. Every refusal throws Exit with kUsage
 * and a one-line message, and warnings go to standard error through printErr. Settings are read
 * through openSettings, which warns and yields null when the store cannot be opened, so callers
 * fall back to ProgramSettings defaults. Images are loaded into a scratch buffer and copied to the
 * caller's buffer only after every check has passed, so a refused file leaves the caller's image
 * unchanged.
 */
#include "options.h"

#include "common/linetext.h"
#include "common/nativepath.h"
#include "common/result.h"
#include "i18n/filetexts.h"
#include "i18n/messages.h"
#include "image/chips.h"
#include "image/imagefit.h"
#include "ports/portnaming.h"
#include "production/portnames.h"
#include "session/porttargets.h"
#include "settings/settingsschema.h"
#include "settings/settingsstore.h"
#include "terminal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

using at89::common::NativePath;
using at89::common::oneLine;
using at89::common::printable;
using at89::common::Result;
using at89::common::Status;
using at89::i18n::kLanguageChinese;
using at89::i18n::kLanguageEnglish;
using at89::i18n::languageOfCode;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::i18n::noDataRecordsText;
using at89::i18n::openFailedText;
using at89::i18n::setLanguageIndex;
using at89::image::addressText;
using at89::image::chipAt;
using at89::image::chipByName;
using at89::image::ChipInfo;
using at89::image::dataPastChipLine;
using at89::image::Digests;
using at89::image::ImageBuffer;
using at89::image::ImageExtent;
using at89::image::ImageFit;
using at89::image::imageFit;
using at89::image::ImageKind;
using at89::image::kChips;
using at89::image::LoadedImage;
using at89::image::loadImageFile;
using at89::image::loadWarning;
using at89::image::nothingForChipLine;
using at89::image::parseAddressText;
using at89::ports::portNameAt;
using at89::production::ByteOrder;
using at89::production::FileRoles;
using at89::production::sameFile;
using at89::production::SerialNumberFile;
using at89::production::SerialPlacement;
using at89::settings::ProgramSettings;
namespace SettingKey = at89::settings::SettingKey;
using at89::settings::isListedPortIndex;
using at89::settings::readStoredInt;
using at89::settings::SettingsStore;

namespace at89::cli {

// Options given with a value name take a value. Those without one are switches, which callers test
// with isSet.
void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QCoreApplication::translate("cli",
        "Drives the AT89C1051/2051/4051 serial programmer from the command line.\n\n"
        "Commands:\n"
        "  dump FILE         print the hex view of a .bin, .tsk or .hex file, its CRC-32\n"
        "                    and SHA-256, those of the image for the chip, and its checksum\n"
        "  ports             list COM1..COM18 with the device each opens, and the serial\n"
        "                    devices found\n"
        "  identify          reset and identify the programmer\n"
        "  erase             erase the chip\n"
        "  blank-check       check that the chip is blank\n"
        "  program FILE      program the chip with FILE\n"
        "  read FILE         read the chip and save it to FILE: its 4096-byte image, or\n"
        "                    Intel HEX covering the chip for .hex and .ihx (see --format)\n"
        "  verify FILE       compare the chip with FILE; when they differ, how many bytes\n"
        "                    and the first 16 of them\n"
        "  lock 1|2|all      write lock bit 1, 2 or both\n"
        "  auto FILE         erase, check blank, program, verify and lock\n"
        "  run               with --job FILE: run the job's steps on its ports\n"
        "  check             with --job FILE: read the job and its image, say what a run\n"
        "                    would do, and send nothing\n"
        "  series list URL NAME\n"
        "                    show a shared serial-number series: the next number, the\n"
        "                    numbers given back and those reserved, with their station\n"
        "  series release URL NAME NUMBER\n"
        "                    give back a number left reserved by a station that stopped\n"
        "  serials list FILE\n"
        "                    show a serial-number file: the next number, the numbers given\n"
        "                    back and those reserved by runs, with their station and process\n"
        "  serials release FILE NUMBER [--force]\n"
        "                    give back a number reserved by a run that is gone\n\n"
        "Several --port options run the command on all the ports at once (read then needs\n"
        "{port} in FILE); at the end one line per port says its result and time, and one\n"
        "line how many passed and failed.\n\n"
        "Exit status: 0 success, 1 the operation failed (not blank, verify failed, a short\n"
        "read-back), 2 bad usage or a file that cannot be read or written, 3 the programmer does\n"
        "not answer or its line stopped working, 128 + the signal's number: a command stopped\n"
        "by Ctrl-C (130), SIGTERM (143) or SIGHUP (129).\n"
        "With several ports: 0 when every port succeeded, else the highest status of any port."));
    parser.addPositionalArgument(QStringLiteral("command"),
        QCoreApplication::translate("cli", "What to do (above)."),
        QStringLiteral("COMMAND [ARGS]"));
    parser.addHelpOption();
    parser.addVersionOption();
    // The parser collects every --port given, in order, through values(); optionGivenTwice leaves
    // this option out so it may repeat.
    parser.addOption({ QStringLiteral("port"),
        QCoreApplication::translate("cli",
            "COM1..COM18 (through the port map of the settings file), a device path "
            "such as /dev/ttyUSB0 or /dev/serial/by-id/..., or sim for the simulated "
            "programmer: any name that ports shows. Default: the port the program "
            "last used. Up to 16 times for several ports at once; "
            "sim given again is another simulated programmer (sim:2, sim:3 ...)."),
        QStringLiteral("NAME") });
    parser.addOption({ QStringLiteral("chip"),
        QCoreApplication::translate(
            "cli", "AT89C1051, AT89C2051 or AT89C4051. Default: the chip the program last used."),
        QStringLiteral("CHIP") });
    // The fourth field makes "en" the default value, so value("lang") yields a code even when
    // --lang is absent.
    parser.addOption({ QStringLiteral("lang"),
        QCoreApplication::translate("cli",
            "Messages in en (English, the default), zh_TW or zh (Traditional Chinese) or zh_CN "
            "(Simplified Chinese)."),
        QStringLiteral("LANG"), QStringLiteral("en") });
    parser.addOption(
        { QStringLiteral("quiet"), QCoreApplication::translate("cli", "No progress bar.") });
    parser.addOption({ QStringLiteral("job"),
        QCoreApplication::translate("cli",
            "run, check: the job file (.at89job) that holds the chip, the image and its "
            "SHA-256, the steps, the ports, the serial numbers and the log. Goes with "
            "--json (run), --quiet and --lang only."),
        QStringLiteral("FILE") });
    parser.addOption({ QStringLiteral("json"),
        QCoreApplication::translate("cli",
            "Standard output in JSON Lines for scripts: one object a line, "
            "\"event\" and \"schema\" in each (see the manual page); no progress "
            "bar. Messages for people stay on standard error.") });
    parser.addOption({ QStringLiteral("accept-damaged"),
        QCoreApplication::translate("cli",
            "program, auto: program a HEX file that has damaged records (they are left "
            "out) instead of stopping.") });
    parser.addOption({ QStringLiteral("truncate-to-chip"),
        QCoreApplication::translate("cli",
            "program, verify, auto: use the part of FILE that fits the chip, 0000 to "
            "its last address, when FILE holds data past it (otherwise the command "
            "stops with status 2 before anything is sent).") });
    parser.addOption({ QStringLiteral("format"),
        QCoreApplication::translate("cli",
            "read: save as bin (the raw 4096-byte image) or hex (Intel HEX), whatever "
            "the file's name."),
        QStringLiteral("bin|hex") });
    parser.addOption({ QStringLiteral("no-erase"),
        QCoreApplication::translate("cli", "auto: do not erase first.") });
    parser.addOption({ QStringLiteral("no-blank-check"),
        QCoreApplication::translate("cli", "auto: do not check blank.") });
    parser.addOption({ QStringLiteral("no-verify"),
        QCoreApplication::translate("cli", "auto: do not verify.") });
    parser.addOption({ QStringLiteral("no-lock"),
        QCoreApplication::translate("cli", "auto: do not write lock bits.") });
    parser.addOption({ QStringLiteral("log"),
        QCoreApplication::translate("cli",
            "Append one CSV line per port and chip command to FILE (made, with a "
            "header line, when it is new). A file that is not such a log, or that is "
            "also the image, the serial-number file or a file read saves, is "
            "refused."),
        QStringLiteral("FILE") });
    parser.addOption({ QStringLiteral("serial-file"),
        QCoreApplication::translate("cli",
            "program, auto: take each chip's serial number from FILE (one number a "
            "line, the first the next new one); a chip that does not succeed gives "
            "its number back."),
        QStringLiteral("FILE") });
    parser.addOption({ QStringLiteral("serial-db"),
        QCoreApplication::translate("cli",
            "program, auto: take each chip's serial number from a series in a PostgreSQL "
            "database that several stations share, instead of a file: a libpq URL such as "
            "postgresql://user@host/prod or postgresql://user@/prod?host=/run/postgresql, with "
            "no password in it (libpq takes it from ~/.pgpass or PGPASSWORD). Needs "
            "--serial-series."),
        QStringLiteral("URL") });
    parser.addOption({ QStringLiteral("serial-series"),
        QCoreApplication::translate("cli",
            "The series of --serial-db the numbers come from. A new series needs "
            "--serial-start."),
        QStringLiteral("NAME") });
    parser.addOption({ QStringLiteral("serial-start"),
        QCoreApplication::translate("cli",
            "The first number of a new --serial-series (it is made with it and "
            "--serial-bytes); for a series that exists it must be the one it was made with."),
        QStringLiteral("N") });
    parser.addOption({ QStringLiteral("log-db"),
        QCoreApplication::translate("cli",
            "Store one row per port and chip command in the log of a PostgreSQL database "
            "(a libpq URL, as for --serial-db), with the CSV's columns and the station. While "
            "the database cannot be reached the rows wait in a spool file beside the settings "
            "and the next run sends them."),
        QStringLiteral("URL") });
    parser.addOption({ QStringLiteral("station"),
        QCoreApplication::translate("cli",
            "How the database names this station: its reserved serial numbers and its log "
            "rows. Default: the host name."),
        QStringLiteral("NAME") });
    parser.addOption({ QStringLiteral("serial-address"),
        QCoreApplication::translate(
            "cli", "Where the serial number goes in the image, in hex (07F0)."),
        QStringLiteral("ADDR") });
    parser.addOption({ QStringLiteral("serial-bytes"),
        QCoreApplication::translate(
            "cli", "The serial number's size: 1, 2 (default), 3 or 4 bytes."),
        QStringLiteral("N") });
    parser.addOption({ QStringLiteral("serial-order"),
        QCoreApplication::translate(
            "cli", "little (default: least significant byte first) or big."),
        QStringLiteral("ORDER") });
    parser.addOption({ QStringLiteral("force"),
        QCoreApplication::translate("cli",
            "serials release: give back a number whose run is gone, once you have checked that "
            "no chip that passed carries it (the chip on that bench, the log).") });
    parser.addOption({ QStringLiteral("serial-overwrite"),
        QCoreApplication::translate("cli",
            "Write the serial number over bytes the image file holds there. Without it a "
            "number that would go over firmware (any byte the file gives there but FF) stops "
            "the command before any chip is touched.") });
}

// Only the options listed here are checked. --port is left out on purpose, and --log-db is among
// those checked. The first listed option found more than once is reported: "--chip A --chip B"
// gives "--chip was given 2 times; give it once." An empty string means no option was repeated.
QString optionGivenTwice(const QCommandLineParser& parser)
{
    // An option that takes one value, given twice, is a mistake in the script: which of the two
    // was meant is not for the tool to guess.
    for (const char* name : { "log", "chip", "lang", "format", "serial-file", "serial-address",
             "serial-bytes", "serial-order", "job", "serial-db", "serial-series", "serial-start",
             "log-db", "station" })
        if (const qsizetype count = parser.values(QLatin1String(name)).size(); count > 1)
            return QCoreApplication::translate("cli", "--%1 was given %2 times; give it once.")
                .arg(QLatin1String(name))
                .arg(count);
    return {};
}

// Every code other than "zh" goes through languageOfCode, and setLanguageIndex's result is
// returned as it stands.
bool setLanguage(const QString& lang)
{
    // zh, the tool's first Chinese, stays Traditional.
    const int language = lang == QLatin1String("zh") ? kLanguageChinese : languageOfCode(lang);
    return setLanguageIndex(language);
}

bool setLanguage(const QCommandLineParser& parser)
{
    return setLanguage(parser.value(QStringLiteral("lang")));
}

// An unset --chip returns the stored index unchecked. A set one must name a known chip, and a
// negative lookup result stops the command with the list of valid names.
int chipOption(const QCommandLineParser& parser, int stored)
{
    if (!parser.isSet(QStringLiteral("chip")))
        return stored;
    const int chip = chipByName(parser.value(QStringLiteral("chip")));
    if (chip < 0)
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "Unknown chip \"%1\": use AT89C1051, AT89C2051 or AT89C4051.")
                .arg(parser.value(QStringLiteral("chip"))) };
    return chip;
}

// When --chip is set, the -1 passed as stored is never returned, because chipOption then looks up
// the name. Otherwise the stored chip is used, or the ProgramSettings default when the store
// cannot be opened or holds no chip. The result is not checked against chipAt here.
int chosenChip(const QCommandLineParser& parser, const SettingsStore& settingsStore)
{
    if (parser.isSet(QStringLiteral("chip")))
        return chipOption(parser, -1);
    const std::unique_ptr<QSettings> store = openSettings(settingsStore);
    const int chip = ProgramSettings().chip;
    return store ? readStoredInt(*store, SettingKey::kChip).value_or(chip) : chip;
}

void warnAboutSettings(const QString& text)
{
    printErr(QStringLiteral("at89c2051-cli: ") + text);
}

// A settings file that cannot be opened is only a warning: the caller gets null and goes on with
// defaults.
std::unique_ptr<QSettings> openSettings(const SettingsStore& settingsStore)
{
    auto opened = settingsStore.open();
    if (!opened)
        warnAboutSettings(opened.error());
    return std::move(opened).value_or(nullptr);
}

void warnAboutUnknownPortKeys(const QSettings& store)
{
    for (const QString& warning : session::unknownPortKeyWarnings(store))
        warnAboutSettings(warning);
}

// Wraps the session's port resolution so that its error becomes a usage exit. Settings warnings
// raised during resolution are printed through warnAboutSettings.
std::vector<PortTarget> resolvePorts(
    const QStringList& ports, bool given, const QSettings* store, bool fromJob)
{
    auto resolved = session::resolvePorts(ports, given, store, fromJob, warnAboutSettings);
    if (!resolved)
        throw Exit { kUsage, resolved.error() };
    return std::move(resolved).value();
}

// The stored port index and chip are read first. The command-line options then override them, and
// the chip is checked only after that override, so a stored chip that --chip replaces is never
// refused.
Settings resolveSettings(const QCommandLineParser& parser, const SettingsStore& settingsStore)
{
    Settings result;
    const auto store = openSettings(settingsStore);
    auto stored = [&store](const char* name, int fallback) {
        return store ? readStoredInt(*store, name).value_or(fallback) : fallback;
    };
    const ProgramSettings defaults;
    int portIndex = stored(SettingKey::kPortIndex, defaults.portIndex);
    if (!isListedPortIndex(portIndex))
        portIndex = -1; // no port of the list: no selection, as in the windows
    result.chip = stored(SettingKey::kChip, defaults.chip);

    // Without --port the single port is the one named by the stored index, and resolvePorts is
    // told that no port was given.
    const QStringList ports = parser.isSet(QStringLiteral("port"))
        ? parser.values(QStringLiteral("port"))
        : QStringList { portNameAt(portIndex) };
    result.ports = resolvePorts(ports, parser.isSet(QStringLiteral("port")), store.get(), false);

    result.chip = chipOption(parser, result.chip);
    // A stored chip index that matches no chip, with no --chip to replace it, stops the command
    // with the English message.
    if (!chipAt(result.chip))
        throw Exit { kUsage, messageText(Message::NoChipGiven, kLanguageEnglish) };
    return result;
}

ImageKind kindOf(const QString& path)
{
    return image::kindByName(path);
}

// Reads an image as the windows do, into a scratch image; a file that cannot be read stops the
// command.
LoadedImage readImageArgument(const NativePath& path, const QString& argument, ImageBuffer& image)
{
    // The kind is chosen from the argument's name, while the native path is what gets opened and
    // what the message shows.
    Result<LoadedImage> result = loadImageFile(path, kindOf(argument), image);
    if (!result)
        throw Exit { kUsage,
            oneLine(openFailedText().arg(printable(path.shown()), result.error())) };
    return std::move(result).value();
}

// A file with damaged records, or a HEX file without data, is loaded with a warning; when it is
// about to be programmed, the tool stops there unless the user accepts the damage, since a
// script has nobody to read the warning.
void warnAboutDamage(const LoadedImage& loaded, const NativePath& path, const QString& refusal)
{
    const QString text = loadWarning(loaded, printable(path.shown()));
    if (text.isEmpty())
        return;
    const QString warning = oneLine(text);
    if (!refusal.isEmpty())
        throw Exit { kUsage, warning + QLatin1Char(' ') + refusal };
    printErr(warning);
}

// Loads with no chip checks: damage is only warned about, and the caller's image is replaced only
// after the load succeeded.
Digests loadFile(const QString& argument, ImageBuffer& image)
{
    const NativePath path = NativePath::fromArgument(argument);
    ImageBuffer scratch {};
    const LoadedImage result = readImageArgument(path, argument, scratch);
    warnAboutDamage(result, path, {});
    image = scratch;
    return result.fileDigests;
}

// The checks run in this order: fit to the chip, then damage, then the serial number against the
// scratch image. The caller's image is assigned only once all of them pass. With refuseDamaged
// false the refusal text is empty, so damaged records are only warned about.
Digests loadFileForChip(const QString& argument, ImageBuffer& image, const ChipInfo& chip,
    bool truncateToChip, bool refuseDamaged, const std::optional<SerialPlacement>& serial)
{
    const NativePath path = NativePath::fromArgument(argument);
    ImageBuffer scratch {};
    const LoadedImage result = readImageArgument(path, argument, scratch);
    checkImageForChip(result, path, chip, truncateToChip,
        refuseDamaged ? QCoreApplication::translate("cli",
            "Nothing was programmed; give --accept-damaged to program "
            "it all the same.")
                      : QString());
    refuseSerialOverFirmware(serial, scratch, result.extent, path,
        QCoreApplication::translate(
            "cli", "Nothing was programmed; give --serial-overwrite to write the number over it."));
    image = scratch;
    return result.fileDigests;
}

// Without a placement there is nothing to check. Otherwise the placement's own check against the
// image and its extent decides, and its message is followed by the advice.
void refuseSerialOverFirmware(const std::optional<SerialPlacement>& serial,
    const ImageBuffer& image, const ImageExtent& extent, const NativePath& path,
    const QString& advice)
{
    if (!serial)
        return;
    if (const Status free = serial->checkImage(image, extent, printable(path.shown())); !free)
        throw Exit { kUsage, free.error() + QLatin1Char(' ') + advice };
}

// A file with no data for the chip prefers the chip-specific line, and falls back to the
// no-data-records text when that line is empty. Data past the chip is allowed only with
// truncateToChip. The damage check runs after the fit check, so a fit refusal wins over a damage
// refusal.
void checkImageForChip(const LoadedImage& result, const NativePath& path, const ChipInfo& chip,
    bool truncateToChip, const QString& damagedRefusal)
{
    switch (imageFit(result.extent, chip)) {
    case ImageFit::NothingInChip:
        if (const QString line = nothingForChipLine(printable(path.shown()), result.extent, chip);
            !line.isEmpty())
            throw Exit { kUsage, line };
        throw Exit { kUsage, oneLine(noDataRecordsText().arg(printable(path.shown()))) };
    case ImageFit::DataPastChip:
        if (!truncateToChip)
            throw Exit { kUsage, dataPastChipLine(printable(path.shown()), result.extent, chip) };
        break;
    case ImageFit::Fits:
        break;
    }
    warnAboutDamage(result, path, damagedRefusal);
}

// --format overrides the kind the file's name implies, and any value other than bin or hex stops
// the command.
ImageKind saveFormat(const QCommandLineParser& parser, const QString& argument)
{
    if (!parser.isSet(QStringLiteral("format")))
        return kindOf(argument);
    const QString format = parser.value(QStringLiteral("format"));
    if (format == QLatin1String("bin"))
        return ImageKind::Raw;
    if (format == QLatin1String("hex"))
        return ImageKind::IntelHex;
    throw Exit { kUsage,
        QCoreApplication::translate("cli", "Unknown format \"%1\": use bin or hex.").arg(format) };
}

// --serial-file FILE --serial-address ADDR [--serial-bytes N] [--serial-order little|big]: where
// each chip's number goes, checked against the chip. Nothing without them.
std::optional<SerialPlacement> serialPlacement(
    const QCommandLineParser& parser, bool programs, int chip)
{
    const bool file = parser.isSet(QStringLiteral("serial-file"));
    const bool database = parser.isSet(QStringLiteral("serial-db"));
    const bool series = parser.isSet(QStringLiteral("serial-series"));
    const bool start = parser.isSet(QStringLiteral("serial-start"));
    const bool address = parser.isSet(QStringLiteral("serial-address"));
    const bool bytes = parser.isSet(QStringLiteral("serial-bytes"));
    const bool order = parser.isSet(QStringLiteral("serial-order"));
    const bool overwrite = parser.isSet(QStringLiteral("serial-overwrite"));
    // When no serial option at all is given, there is no placement, whatever the command.
    if (!file && !database && !series && !start && !address && !bytes && !order && !overwrite)
        return std::nullopt;
    if (!programs)
        throw Exit { kUsage,
            QCoreApplication::translate("cli",
                "Serial numbers go into the chips being programmed: --serial-file and "
                "its options work with program and auto only.") };
    if (file && database)
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "--serial-file and --serial-db are two places for the numbers: give one.") };
    // A database and a series go together: one without the other is refused, whichever of the two
    // is missing.
    if (database != series)
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "A shared series needs both --serial-db URL and --serial-series NAME.") };
    if (start && !series)
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "--serial-start is the first number of a --serial-series.") };
    if (database && !address)
        throw Exit { kUsage,
            QCoreApplication::translate(
                "cli", "Serial numbers need both --serial-db URL and --serial-address ADDR.") };
    // Without a database, both a file and an address are required, so --serial-address alone is
    // refused here.
    if (!database && (!file || !address))
        throw Exit { kUsage,
            QCoreApplication::translate("cli",
                "Serial numbers need both --serial-file FILE and --serial-address "
                "ADDR.") };

    SerialPlacement placement;
    placement.overwrite = overwrite;
    // In hex, as the hex view shows addresses; 0x in front is allowed.
    const QString addressText = parser.value(QStringLiteral("serial-address"));
    const std::optional<int> parsed = parseAddressText(addressText);
    const bool ok = parsed.has_value();
    // The address is stored before validity is tested, but an unparsable text throws right after,
    // so the 0 never leaves this function.
    placement.address = parsed.value_or(0);
    if (!ok)
        throw Exit { kUsage,
            QCoreApplication::translate("cli",
                "Unknown --serial-address \"%1\": give the address in hex, as the hex "
                "view shows it (07F0 or 0x7F0).")
                .arg(addressText) };
    if (bytes) {
        const QString text = parser.value(QStringLiteral("serial-bytes"));
        // The text's index in the list plus one gives the size: "3" has index 2 and gives 3 bytes,
        // while "5" has index -1 and gives 0, which is refused. When --serial-bytes is absent, the
        // placement's own default size stays.
        placement.bytes = QStringList { "1", "2", "3", "4" }.indexOf(text) + 1;
        if (placement.bytes == 0)
            throw Exit { kUsage,
                QCoreApplication::translate(
                    "cli", "Unknown --serial-bytes \"%1\": use 1, 2, 3 or 4.")
                    .arg(text) };
    }
    if (order) {
        const QString text = parser.value(QStringLiteral("serial-order"));
        if (text == QLatin1String("little"))
            placement.order = ByteOrder::Little;
        else if (text == QLatin1String("big"))
            placement.order = ByteOrder::Big;
        else
            throw Exit { kUsage,
                QCoreApplication::translate(
                    "cli", "Unknown --serial-order \"%1\": use little or big.")
                    .arg(text) };
    }
    // The placement is checked against the chosen chip; chipAt(chip) is dereferenced, so chip must
    // be a valid index.
    if (const Status usable = placement.check(*chipAt(chip)); !usable)
        throw Exit { kUsage, usable.error() };
    return placement;
}

// One file, one role: a log line appended to the image, a chip saved over the log, a serial
// number written into the image would each spoil both files. Refused before any file is opened
// for writing, however the two names reach the one file (a symbolic link, a second hard link,
// {port}).
void refuseOneFileInTwoRoles(const QCommandLineParser& parser, bool imageFile,
    const QStringList& args, const std::vector<PortTarget>& ports)
{
    // Written roles are the image file (args[1], so args must then hold at least two entries) and
    // each port's read target. The read target is labelled with its port only when several ports
    // run. The log is added as a checked role.
    FileRoles roles;
    if (imageFile)
        roles.written.push_back({ QCoreApplication::translate("cli", "the image file"), args[1] });
    for (const PortTarget& port : ports)
        if (!port.readTarget.isEmpty())
            roles.written.push_back({ ports.size() > 1
                    ? QCoreApplication::translate("cli", "the file read saves for --port %1")
                          .arg(port.label)
                    : QCoreApplication::translate("cli", "the file read saves"),
                port.readTarget });
    // The serial file is added through FileRoles' own helper and is not pushed into a list
    // directly.
    if (parser.isSet(QStringLiteral("serial-file")))
        roles.addSerialFile(
            QStringLiteral("--serial-file"), parser.value(QStringLiteral("serial-file")));
    if (parser.isSet(QStringLiteral("log")))
        roles.checked.push_back({ QStringLiteral("--log"), parser.value(QStringLiteral("log")) });
    refuseOneFileInTwo(
        roles, QCoreApplication::translate("cli", "%1 \"%2\" and %3 \"%4\" are one file"));
}

// Throws only when the roles hold a clash; otherwise returns with nothing done.
void refuseOneFileInTwo(const FileRoles& roles, const QString& oneFile)
{
    if (const std::optional<FileRoles::Clash> clash = roles.clash())
        refuseClash(*clash, oneFile);
}

// oneFile takes four placeholders: the first role's name and file, then the other's, with each
// file shown as a native path. The closing advice is appended after the formatted text.
void refuseClash(const FileRoles::Clash& clash, const QString& oneFile)
{
    throw Exit { kUsage,
        oneFile.arg(clash.one.name, NativePath::fromArgument(clash.one.file).shown(),
            clash.other.name, NativePath::fromArgument(clash.other.file).shown())
            + QCoreApplication::translate("cli", ": give each its own file. Nothing was done.") };
}

} // namespace at89::cli
