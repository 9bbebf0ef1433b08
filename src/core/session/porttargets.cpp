/*
 * Turns the port names a session was given into SessionPort entries. COM names go through the
 * [Ports] map of the settings, device paths pass as they are, and sim forms become simulated
 * boxes. resolvePorts collects every entry first, then numbers the simulated boxes, checks that
 * each box has a chip file and refuses two names of one device, so a refusal comes before anything
 * is opened. simulateEveryPort then moves every port that has no box onto a box of its own. The
 * box number, device and chipFile of a simulated port are set together from the box number.
 */
#include "porttargets.h"

#include "common/userfolders.h"
#include "i18n/messages.h"
#include "ports/portmap.h"
#include "ports/portnaming.h"
#include "production/portnames.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <algorithm>

using at89::common::failure;
using at89::common::Result;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::ports::EntryProblem;
using at89::ports::entryProblemText;
using at89::ports::isSimulatedDevice;
using at89::ports::kSimulatedDeviceName;
using at89::ports::PortMap;
using at89::ports::simulatedBoxNumber;
using at89::production::sameDevice;

namespace at89::session {

namespace {

// "sim" given again is another box: the first "sim" is box 1, each further one the first box
// no other port names (sim:2, sim:3 ...). Ports that name a box (sim:2, or a port mapped to
// sim) keep it; two ports on one box are refused afterwards.
void numberSimulatedBoxes(std::vector<SessionPort>& ports)
{
    // Boxes that are named outright (sim:N, or a device that leads to a box) are reserved first,
    // so the repeated plain sim ports are numbered around them.
    std::vector<int> taken;
    for (const SessionPort& port : ports)
        if (port.box > 0)
            taken.push_back(port.box);
    // The first plain sim takes box 1 without looking at taken, so a port mapped to box 1 then
    // shares it and sameDeviceTwice refuses the pair. Example: sim, sim:2, sim, sim gives boxes 1,
    // 2, 3, 4, and the last two are labelled sim:3 and sim:4.
    bool first = true;
    for (SessionPort& port : ports) {
        if (port.box == -1) {
            int box = 1;
            while (!first && std::find(taken.begin(), taken.end(), box) != taken.end())
                ++box;
            first = false;
            taken.push_back(box);
            port.box = box;
            // Box 1 keeps the label the user gave, and later boxes are relabelled so that messages
            // and read targets tell them apart.
            if (box > 1)
                port.label = simulatedDeviceName(box);
        }
        // Every port on a box, whether numbered here or named before, gets the box's device name
        // and chip file, so two names of one box end with one device name.
        if (port.box > 0) {
            port.device = simulatedDeviceName(port.box);
            port.chipFile = simulatedChipPath(port.box);
        }
    }
}

// Two ports on one device would talk over each other: refused before anything is sent, also
// when the names differ (a device and its /dev/serial/by-id link, COM3 mapped to it).
QString sameDeviceTwice(const std::vector<SessionPort>& ports, bool fromJob)
{
    // fromJob picks how a port is named in the refusal: quoted as in the job file, or as the
    // --port option.
    auto named = [fromJob](const QString& label) {
        return fromJob ? QStringLiteral("\"%1\"").arg(label) : QStringLiteral("--port ") + label;
    };
    // Each pair is compared once. Ports whose map entry is unreadable are left out, because their
    // device is not a usable name. The first clashing pair is reported, and an empty string means
    // there is no clash.
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = i + 1; j < ports.size(); ++j)
            if (ports[i].unreadable.isEmpty() && ports[j].unreadable.isEmpty()
                && sameDevice(ports[i].device, ports[j].device))
                return QCoreApplication::translate(
                    "session", "%1 and %2 lead to one device, %3: give each device once.")
                    .arg(named(ports[i].label), named(ports[j].label), ports[i].device);
    return {};
}

} // namespace

QString simulatedChipPath(int box)
{
    // An empty cache path gives an empty result, and resolvePorts turns that into a refusal with
    // simulatedChipPlaceMissing.
    const QString cache = common::userCacheFolder().path;
    if (cache.isEmpty())
        return {};
    const QString dir = cache + QStringLiteral("/Zeq");
    if (box > 1)
        return dir + QStringLiteral("/simulated-chip-%1.bin").arg(box);
    return dir + QStringLiteral("/simulated-chip.bin");
}

QString simulatedChipPlaceMissing()
{
    return QCoreApplication::translate("session",
        "The simulated programmer keeps its chip in the user's cache folder, and there is "
        "none: set %1.")
        .arg(common::userCacheFolder().variables);
}

QString simulatedDeviceName(int box)
{
    // Box 1 is the plain simulated device name, and box 2 gives sim:2.
    return box == 1 ? QString::fromLatin1(kSimulatedDeviceName) : QStringLiteral("sim:%1").arg(box);
}

QStringList unknownPortKeyWarnings(const QSettings& store)
{
    QStringList warnings;
    for (const QString& key : PortMap::unknownKeys(store))
        warnings << QCoreApplication::translate("session",
            "The [Ports] entry \"%1\" in \"%2\" names no port "
            "COM1..COM18; it is ignored.")
                        .arg(key, QDir::toNativeSeparators(store.fileName()));
    return warnings;
}

Result<std::vector<SessionPort>> resolvePorts(const QStringList& ports, bool given,
    const QSettings* store, bool fromJob, const std::function<void(const QString&)>& warn)
{
    std::vector<SessionPort> result;
    // The count is checked before any name is looked up, so too many ports fail without reading
    // the map.
    if (ports.size() > kMaxSessionPorts)
        return failure(QCoreApplication::translate(
            "session", "At most %1 ports at once: --port was given %2 times.")
                           .arg(kMaxSessionPorts)
                           .arg(ports.size()));
    bool mapChecked = false;
    for (const QString& port : ports) {
        SessionPort target;
        target.label = port;
        if (isSimulatedDevice(port))
            target.box = -1; // numbered below
        else if (ports::portNumber(port) >= 0) { // COM and a number: a port of the list or none
            // A COM-form name outside the map's list fails. When given is false, the name came
            // from the stored setting, so the message asks for a port instead of naming the bad
            // one.
            if (PortMap::portNumber(port) < 0)
                return failure(given ? QCoreApplication::translate("session",
                                   "Unknown port \"%1\": use COM1..COM18, a device path or sim.")
                                           .arg(port)
                                     : QCoreApplication::translate("session",
                                         "No port is selected: give --port COM1..COM18, a device "
                                         "path or sim."));
            // Unknown [Ports] keys are warned about only at the first COM name, and only when both
            // a store and warn exist. mapChecked is set even without them.
            if (store && !mapChecked && warn)
                for (const QString& warning : unknownPortKeyWarnings(*store))
                    warn(warning);
            mapChecked = true;
            const PortMap map = store ? PortMap::fromSettings(*store) : PortMap();
            const int number = PortMap::portNumber(port);
            target.device = map.device(number);
            // An entry that does not read as one device does not fail here: the reason is kept in
            // unreadable, and the pair check skips this port.
            if (const EntryProblem problem = map.problem(number); problem != EntryProblem::None)
                target.unreadable = QCoreApplication::translate("session",
                    "%1: the [Ports] entry %2 in \"%3\" does not read as one "
                    "device name (%4); nothing was opened. Give it one device "
                    "path, or pick one in the port map window.")
                                        .arg(messageText(Message::PortCannotOpen).trimmed(),
                                            PortMap::portName(number),
                                            QDir::toNativeSeparators(store->fileName()),
                                            entryProblemText(problem));
        } else
            target.device = port; // a device path
        // A name whose device leads to a simulated box, such as a COM port mapped to one, gets
        // that box here. Any other device gives 0, a real port.
        if (target.box == 0)
            target.box = simulatedBoxNumber(target.device).value_or(0);
        result.push_back(target);
    }
    // Numbering runs only after every entry is in, so the boxes named anywhere in the list are
    // known before plain sim ports are placed.
    numberSimulatedBoxes(result);
    for (const SessionPort& port : result)
        if (port.box > 0 && port.chipFile.isEmpty())
            return failure(simulatedChipPlaceMissing());
    if (const QString twice = sameDeviceTwice(result, fromJob); !twice.isEmpty())
        return failure(twice);
    return result;
}

void simulateEveryPort(std::vector<SessionPort>& ports)
{
    // Box 1 is reserved from the start, so it stays with whoever names it sim and is never handed
    // out here. Example: COM1, sim, COM2 gives COM1 box 2, sim keeps box 1, and COM2 gets box 3.
    std::vector<int> taken { 1 };
    for (const SessionPort& port : ports)
        if (port.box > 0)
            taken.push_back(port.box);
    int box = 2;
    for (SessionPort& port : ports) {
        if (port.box > 0)
            continue;
        while (std::find(taken.begin(), taken.end(), box) != taken.end())
            ++box;
        taken.push_back(box);
        port.box = box;
        port.device = simulatedDeviceName(box);
        port.chipFile = simulatedChipPath(box);
        // A port that is now on a box opens no map entry, so its unreadable reason no longer
        // applies.
        port.unreadable.clear();
    }
}

} // namespace at89::session
