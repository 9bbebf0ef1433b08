#pragma once

#include "settings/settingsschema.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

class QSettings;

namespace at89::ports {

// The device value that attaches the simulated programmer.
inline constexpr const char* kSimulatedDeviceName = "sim";

// True for "sim" in any case.
bool isSimulatedDevice(const QString& device);
// The simulated box a device name attaches: "sim" and "sim:1" box 1, "sim:N" box N (N from 1,
// decimal, no leading zero), in any case; the tool attaches one box per name. Nothing for any
// other name.
std::optional<int> simulatedBoxNumber(const QString& device);

// What a port of the list leads to.
enum class PortSource {
    Default, // no entry: the platform's own device for the port
    Mapped, // an entry names a device
    Simulated, // an entry names the simulated programmer
    Unreadable, // an entry that does not read as one device name: the port opens nothing
};

// Why a stored value is not one device name.
enum class EntryProblem {
    None,
    List, // several values ("sim, sim:2")
    Invalid, // @Invalid()
    Bytes, // @ByteArray(...)
    OtherType, // @Variant(...), @Rect(...), a number in the registry
    TooLong, // more than kMaxEntryBytes of UTF-8
    Nul, // holds a NUL character, which would cut the device's name
};
inline constexpr int kMaxEntryBytes = 4096;
// The problem in a few English words ("a list of values").
QString entryProblemText(EntryProblem problem);

// The [Ports] group of the settings file: which device COM1..COM18 each open. A port without
// an entry opens its default device (/dev/ttyS{n-1}; on Windows COMn itself). Keys match in any
// case ("com3=" maps COM3); when several spellings of one port are there, the upper-case one
// counts. Keys that name no port of the list (COM19=, COM03=, ttyUSB0=) map nothing. An entry
// whose value is not one device name is unreadable: its port opens nothing, rather than the
// default device the user did not ask for.
class PortMap {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = kFirstPort + settings::kPortCount - 1;

    // Reads the [Ports] group (of settings with no group begun).
    static PortMap fromSettings(const QSettings& settings);
    // The keys of the [Ports] group that name no port of the list, and so map nothing.
    static QStringList unknownKeys(const QSettings& settings);

    // Rewrites the [Ports] group: an upper-case key for each port with an entry, no other
    // spelling of the list's ports (a "com3=" goes, "COM3=" stays or comes); keys that name no
    // port of the list stay as they are, and so does every value outside the group. An entry
    // read from the settings and not changed by setEntry goes back with the value it had,
    // unreadable or not. QSettings keeps no comments: the file is written anew without them.
    // True when the store took it.
    bool writeTo(QSettings& settings) const;

    // The stored entry of COMn, trimmed; empty when there is none, when it is unreadable (or n
    // is out of the list).
    QString entry(int port) const;
    EntryProblem problem(int port) const;
    // Sets the entry of COMn; an empty (or blank) device removes it, so that the port opens its
    // default device. Ports out of the list are ignored.
    void setEntry(int port, const QString& device);

    // What COMn opens: the entry, else the default device; nothing for an unreadable entry.
    QString device(int port) const;
    PortSource source(int port) const;

    // The device a port without an entry opens.
    static QString defaultDevice(int port);
    // "COM1".."COM18".
    static QString portName(int port);
    // n for "COMn" of the list, in any case ("com3" is 3); -1 for any other name ("COM03",
    // "COM19", "/dev/ttyUSB0").
    static int portNumber(const QString& name);

    // The same ports lead to the same devices (and the same entries are unreadable).
    bool operator==(const PortMap& other) const;

private:
    std::array<QString, kLastPort> m_entries;
    std::array<EntryProblem, kLastPort> m_problems {};
    // The values as the settings held them, until setEntry changes one.
    std::array<std::optional<QVariant>, kLastPort> m_stored;
};

} // namespace at89::ports
