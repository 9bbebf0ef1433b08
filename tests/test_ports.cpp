/*
 * Tests the serial-port layer: finding devices and their udev link names, choosing which name to
 * store for each device, reading and rewriting the COM1 to COM18 map in an INI settings file,
 * formatting the port listing, parsing lock files, and turning gathered system facts into a
 * diagnosis with a reason and advice in English or Chinese. Most tests build their inputs in
 * memory or in temporary folders. The Unix-only tests create pseudo-terminals, symlinks and lock
 * files and gather facts for real. The executable also serves as its own child process: main
 * checks an environment variable first and, when it is set, runs runUnprivilegedOpen instead of
 * the suite. This lets the root-only test restart itself, drop privileges and read back key=value
 * lines.
 */
#include "madeupdevices.h"
#include "ports/lockfilecontent.h"
#include "ports/portdiagnosis.h"
#include "ports/portlisting.h"
#include "ports/portmap.h"
#include "ports/serialdevices.h"
#include "ports/systemportfacts.h"
#include "ports/systemserialdevices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

using namespace at89::ports;

// QFETCH can only fetch types the meta-type system knows, so both enums are registered here to be
// used as data-table columns.
Q_DECLARE_METATYPE(PortProblem)
Q_DECLARE_METATYPE(EntryProblem)

namespace {

// Replaces the whole file with text. A failed QVERIFY2 or QCOMPARE here returns only from this
// helper, but QTest still records the failure, so the calling test is reported as failed.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(text), text.size());
}

// Returns the marker "<unreadable>" instead of an empty array, so a failed read never matches
// expected content that happens to be empty.
QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every key of a settings file outside [Ports], with its value.
QMap<QString, QVariant> valuesOutsidePorts(const QString& path)
{
    // In the INI format, QSettings reports keys of [General] with no prefix and keys of other
    // groups as "Group/key". Filtering on "Ports/" therefore keeps [General] and, for example,
    // "Notes/owner".
    QSettings settings(path, QSettings::IniFormat);
    QMap<QString, QVariant> values;
    for (const QString& key : settings.allKeys()) {
        if (!key.startsWith(QLatin1String("Ports/")))
            values.insert(key, settings.value(key));
    }
    return values;
}

// Sorted so that comparisons do not depend on the order QSettings returns keys in. The sort is
// case-sensitive, so "COM18" < "COM19" < "COM3" < "ttyUSB0".
QStringList portsKeys(const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Ports"));
    QStringList keys = settings.childKeys();
    keys.sort();
    return keys;
}

#ifdef Q_OS_UNIX
// Produces the same locale text that strerror gives, so expected reasons match the system words
// the diagnosis quotes.
QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A pseudo-terminal pair; the slave side stands in for a serial adapter.
struct PseudoTerminal {
    // -1 means that end is not open; the destructor closes only the ends that are open.
    int master = -1;
    int slave = -1;
    QString slaveName;

    bool open()
    {
        // openpty takes no buffer length, so the buffer must be large enough for any slave name.
        // Zeroing it keeps the name terminated.
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return false;
        // slaveName is the path of the slave node, such as a /dev/pts entry. Tests chown it, link
        // to it and open it by this name.
        slaveName = QString::fromLocal8Bit(name);
        return true;
    }
    // Closes both ends when the test scope ends, including when a QVERIFY returns early.
    ~PseudoTerminal()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
};

// The switch that makes this program the unprivileged child of the real permission check:
// "uid:gid:group,group,..." for the credentials it drops to.
const char* const kChildCredentials = "AT89_TEST_PORTS_DROP_TO";
// Variable that carries the device path the child opens.
const char* const kChildDevice = "AT89_TEST_PORTS_DEVICE";
// Variable that carries the path of a group file for the diagnosis to read instead of the
// system's. An empty value means the default places are used.
const char* const kChildGroupFile = "AT89_TEST_PORTS_GROUP_FILE";

// Started as root (a build folder may not be reachable by anyone else), drops to the given
// user and groups, opens the device as the program does and says on standard output what
// happened and why, one "key=value" line each.
int runUnprivilegedOpen(int argc, char** argv, const QByteArray& credentials, const QString& device,
    const QString& groupFile)
{
    // "65534:65534:" splits into three fields, the last one empty, so no supplementary group is
    // added. "65534:65534:20" adds the group 20.
    const QList<QByteArray> fields = credentials.split(':');
    // Every early exit prints a "skip=" line and returns 0. The parent then skips the test row
    // instead of reading the exit as a failure.
    if (fields.size() < 2) {
        std::printf("skip=bad credentials\n");
        return 0;
    }
    const uid_t uid = fields[0].toUInt();
    const gid_t gid = fields[1].toUInt();
    // Stays empty when no groups are given; setgroups with zero entries then clears every
    // supplementary group the root process had.
    std::vector<gid_t> groups;
    if (fields.size() > 2) {
        for (const QByteArray& g : fields[2].split(','))
            if (!g.isEmpty())
                groups.push_back(g.toUInt());
    }
    // Nothing of the place the test runs in is used after the drop: the build folder, and the
    // HOME and TMPDIR the tests get, may be closed to that user. A scratch folder of its own in
    // /tmp, which anyone may enter, holds the group file, read here while still root.
    char scratch[] = "/tmp/at89-unprivileged-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. The folder is given to the target user with mode 0755
    // so that, after the drop, that user can still read in it and remove it.
    if (!::mkdtemp(scratch) || ::chown(scratch, uid, gid) != 0 || ::chmod(scratch, 0755) != 0) {
        std::printf("skip=no scratch folder in /tmp: %s\n", std::strerror(errno));
        return 0;
    }
    // Keeps the folder name for the scope guard, which runs after the drop.
    const QByteArray folder(scratch);
    QString scratchGroupFile;
    // The copy is made while still root, because the original may lie in a folder closed to the
    // target user. The copy is readable by everyone, so the dropped process can read it.
    if (!groupFile.isEmpty()) {
        QFile from(groupFile);
        QFile to(QFile::decodeName(folder + "/group"));
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly)
            || to.write(from.readAll()) < 0
            || !to.setPermissions(
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther)) {
            std::printf("skip=cannot copy the group file\n");
            return 0;
        }
        // Only the copy's path is handed to the diagnosis; the original is not read after the
        // drop.
        scratchGroupFile = to.fileName();
    }
    ::setenv("HOME", scratch, 1);
    ::setenv("TMPDIR", scratch, 1);
    // Without these variables, Qt's standard locations fall back to HOME, which now points at the
    // scratch folder.
    for (const char* variable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" })
        ::unsetenv(variable);
    // Leaves the test's working folder, which may not be reachable after the drop.
    if (::chdir("/") != 0) {
        std::printf("skip=cannot enter /\n");
        return 0;
    }
    // Runs on every return after this point, including the skips that follow the drop. At that
    // time the process is already the target user, which owns the folder it removes.
    auto removeScratch = qScopeGuard([&] {
        if (!scratchGroupFile.isEmpty())
            QFile::remove(scratchGroupFile);
        ::rmdir(folder.constData());
    });
    // The order matters: setgroups and setgid need root, so they must come before setuid gives
    // root up.
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0
        || ::setuid(uid) != 0) {
        std::printf("skip=cannot drop privileges: %s\n", std::strerror(errno));
        return 0;
    }
    // If root can be taken back, the drop did not take hold, and any result would describe root
    // rather than the target user.
    if (::setuid(0) == 0) {
        std::printf("skip=root could be taken back\n");
        return 0;
    }
#ifdef Q_OS_LINUX
    // A process that changed its user may not be inspected, not even by the leak checker of a
    // sanitized build, unless it says so.
    ::prctl(PR_SET_DUMPABLE, 1);
#endif
    QCoreApplication app(argc, argv);
    QSerialPort port(device);
    // Opens the device the same way the program does. The parent compares the error number printed
    // next with QSerialPort::PermissionError.
    const bool opened = port.open(QIODevice::ReadWrite);
    std::printf("opened=%d\nqtError=%d\n", opened ? 1 : 0, int(port.error()));
    if (!opened) {
        // Default places unless a group file was copied into the scratch folder.
        SystemPortFacts::Places places;
        if (!scratchGroupFile.isEmpty())
            places.groupFile = scratchGroupFile;
        // The last argument 0 asks for the English wording, the same language number the diagnosis
        // tests use for English.
        const PortDiagnosis why = explainOpenFailure(
            SystemPortFacts(places), device, port.error(), port.errorString(), 0);
        // The parent splits each line at its first '=' only. A fix line holding a udev rule such
        // as GROUP="dialout" therefore keeps its own '=' signs in the value.
        std::printf("problem=%d\nreason=%s\nfix=%s\n", int(why.problem),
            why.reason.toLocal8Bit().constData(), why.fix.toLocal8Bit().constData());
    }
    // Always exits 0; every outcome is reported on standard output.
    return 0;
}
#endif

} // namespace

// QTest runs each private slot as one test. A slot named X_data builds a table whose rows are fed
// to X, one run per row, through QFETCH.
class TestPorts : public QObject {
    Q_OBJECT

private slots:
    // ---- Discovery

    void stableNamesAttachedFromTheLinkFolders()
    {
#ifndef Q_OS_UNIX
        // Skips the test where there are no udev link folders.
        QSKIP("the system keeps no serial links here");
#else
        // A scratch /dev: nodes, and udev's relative links to them.
        QTemporaryDir dev;
        // Empty regular files serve as device nodes; these tests only follow links to them and
        // never open them.
        QVERIFY(dev.isValid());
        const QString root = dev.path();
        QVERIFY(QDir(root).mkpath(QStringLiteral("serial/by-id")));
        QVERIFY(QDir(root).mkpath(QStringLiteral("serial/by-path")));
        for (const char* node : { "ttyUSB0", "ttyUSB1", "ttyACM0" })
            writeText(root + QLatin1Char('/') + QLatin1String(node), {});
        // A failed QVERIFY in this lambda returns only from the lambda, but the failure is still
        // recorded for the test.
        const auto link = [&](const char* target, const QString& name) {
            QVERIFY(QFile::link(QLatin1String(target), root + QLatin1Char('/') + name));
        };
        // The link targets are relative, as udev writes them. They resolve against the link's own
        // folder, so serial/by-id/../../ttyUSB0 leads to root/ttyUSB0.
        link("../../ttyUSB0", QStringLiteral("serial/by-id/usb-FTDI_A1-if00-port0"));
        link("../../ttyACM0", QStringLiteral("serial/by-id/usb-Pico_E66-if00"));
        // ttyUSB7 was never created, so this link leads nowhere and must not be attached to any
        // device.
        link("../../ttyUSB7", QStringLiteral("serial/by-id/usb-gone-if00-port0")); // unplugged
        // Two by-path links lead to the same node, and both are expected on it.
        link("../../ttyUSB0", QStringLiteral("serial/by-path/pci-0-usb-0:1:1.0-port0"));
        link("../../ttyUSB0", QStringLiteral("serial/by-path/pci-0-usbv2-0:1:1.0-port0"));
        link("../../ttyUSB1", QStringLiteral("serial/by-path/pci-0-usb-0:2:1.0-port0"));

        QList<SerialDevice> devices;
        for (const char* node : { "ttyUSB0", "ttyUSB1", "ttyACM0" }) {
            SerialDevice d;
            d.path = root + QLatin1Char('/') + QLatin1String(node);
            devices << d;
        }
        // attachStableNames fills byIdNames and byPathNames of the devices in place, each as a
        // full path under the given folder.
        attachStableNames(devices, root + QStringLiteral("/serial/by-id"),
            root + QStringLiteral("/serial/by-path"));

        QCOMPARE(devices[0].byIdNames,
            QStringList { root + QStringLiteral("/serial/by-id/usb-FTDI_A1-if00-port0") });
        QCOMPARE(devices[0].byPathNames,
            (QStringList { root + QStringLiteral("/serial/by-path/pci-0-usb-0:1:1.0-port0"),
                root + QStringLiteral("/serial/by-path/pci-0-usbv2-0:1:1.0-port0") }));
        QCOMPARE(devices[1].byIdNames, QStringList {}); // the one without a by-id name
        QCOMPARE(devices[1].byPathNames,
            QStringList { root + QStringLiteral("/serial/by-path/pci-0-usb-0:2:1.0-port0") });
        QCOMPARE(devices[2].byIdNames,
            QStringList { root + QStringLiteral("/serial/by-id/usb-Pico_E66-if00") });
        QCOMPARE(devices[2].byPathNames, QStringList {});

        // The names lead back to the devices, and to the nodes to open.
        QCOMPARE(findStoredDevice(devices, devices[0].byIdNames.front()), 0);
        QCOMPARE(findStoredDevice(devices, devices[1].byPathNames.front()), 1);
        // resolveDevicePath follows the link to the node, which is the path that would be opened.
        QCOMPARE(resolveDevicePath(devices[2].byIdNames.front()), devices[2].path);
        // A link of the user's own and a path with a detour reach the same node.
        QVERIFY(QFile::link(devices[1].path, root + QStringLiteral("/programmer")));
        QCOMPARE(findStoredDevice(devices, root + QStringLiteral("/programmer")), 1);
        // "/serial/../ttyACM0" normalizes to root/ttyACM0, which is device 2.
        QCOMPARE(findStoredDevice(devices, root + QStringLiteral("/serial/../ttyACM0")), 2);
        // A link that leads nowhere matches no device, even though its name is a by-id name.
        QCOMPARE(
            findStoredDevice(devices, root + QStringLiteral("/serial/by-id/usb-gone-if00-port0")),
            -1);

        // No link folders (no USB serial device plugged in since boot): nothing added.
        QList<SerialDevice> untouched = devices.mid(0, 1);
        untouched[0].byIdNames.clear();
        untouched[0].byPathNames.clear();
        attachStableNames(
            untouched, root + QStringLiteral("/none"), root + QStringLiteral("/none2"));
        QVERIFY(untouched[0].byIdNames.isEmpty() && untouched[0].byPathNames.isEmpty());
#endif
    }

    void systemDevicesAreWhatQtFinds()
    {
        // The real list of this machine: every device Qt reports, in the user's order, and no
        // stable names from folders that are not there.
        const QTemporaryDir empty;
        // Both link folders are paths under an empty temporary folder that do not exist, so no
        // stable names can be attached.
        const QList<SerialDevice> found = SystemSerialDevices(
            empty.path() + QStringLiteral("/a"), empty.path() + QStringLiteral("/b"))
                                              .devices();
        // Assumes the set of ports does not change between the two queries.
        QCOMPARE(found.size(), QSerialPortInfo::availablePorts().size());
        for (const SerialDevice& d : found)
            QVERIFY(d.byIdNames.isEmpty() && d.byPathNames.isEmpty());
    }

    void devicesSortInTheUsersOrder()
    {
        QList<SerialDevice> devices;
        // The paths are deliberately out of order, mixing prefixes and multi-digit numbers.
        for (const char* path : { "/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyACM1",
                 "/dev/ttyS1", "/dev/ttyACM0" }) {
            SerialDevice d;
            d.path = QLatin1String(path);
            devices << d;
        }
        sortDevices(devices);
        QStringList order;
        for (const SerialDevice& d : devices)
            order << d.path;
        // The prefixes sort alphabetically and the numbers numerically, so ttyS2 comes before
        // ttyS10, where a plain string sort would put ttyS10 first.
        QCOMPARE(order,
            (QStringList { "/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyS1", "/dev/ttyS2",
                "/dev/ttyS10", "/dev/ttyUSB0" }));
    }

    // The pair is written as four lower-case hex digits each, joined by a colon. For example,
    // 0x1A86 and 0x7523 give "1a86:7523".
    void vendorProductAsLsusbPrintsIt()
    {
        SerialDevice d;
        QCOMPARE(d.vendorProduct(), QString());
        d.vendorId = 0x0403;
        // With the vendor set but no product yet, the result is still empty.
        QCOMPARE(d.vendorProduct(), QString()); // half an id is none
        d.productId = 0x6001;
        QCOMPARE(d.vendorProduct(), QStringLiteral("0403:6001"));
        d.vendorId = 0x1A86;
        d.productId = 0x7523;
        QCOMPARE(d.vendorProduct(), QStringLiteral("1a86:7523"));
    }

    // ---- Stable names

    void storedNamePicksWhatSurvivesReplugging_data()
    {
        QTest::addColumn<QList<SerialDevice>>("devices");
        QTest::addColumn<QStringList>("stored");

        // The made-up list, in order: the built-in /dev/ttyS0, an adapter at /dev/ttyUSB0 with its
        // own by-id link, and two identical adapters at /dev/ttyUSB1 and /dev/ttyUSB2.
        const QList<SerialDevice> all = madeUpDevices();
        // The FTDI adapter has its own by-id name; the twins share one link, so both are stored
        // by socket, even the one that holds the link now; the built-in port has only its path.
        QTest::newRow("made-up list")
            << all << QStringList { "/dev/ttyS0", kFtdiById, kTwinAByPath, kTwinBByPath };

        // Alone, the adapter that has the link owns it.
        QTest::newRow("single CH340") << all.mid(2, 1) << QStringList { kCh340ById };

        // Both twins listing the same link (the moment udev rewrites it).
        QList<SerialDevice> bothLinked = all.mid(2, 2);
        bothLinked[1].byIdNames = { kCh340ById };
        QTest::newRow("twins both linked")
            << bothLinked << QStringList { kTwinAByPath, kTwinBByPath };

        // Twins without any by-path name: their paths are all that is left.
        QList<SerialDevice> noSockets = all.mid(2, 2);
        noSockets[0].byPathNames.clear();
        noSockets[1].byPathNames.clear();
        QTest::newRow("twins without sockets")
            << noSockets << QStringList { "/dev/ttyUSB1", "/dev/ttyUSB2" };

        // A two-port chip: the same vendor, product and serial number, but one link per
        // interface, so each port owns its name.
        const QString if00 = QStringLiteral("/dev/serial/by-id/usb-FTDI_Dual_RS232_FT1-if00-port0");
        const QString if01 = QStringLiteral("/dev/serial/by-id/usb-FTDI_Dual_RS232_FT1-if01-port0");
        // Vendor, product and serial number are identical, but the by-id names differ by
        // interface, so each by-id name belongs to exactly one port.
        QTest::newRow("two-port chip")
            << QList<SerialDevice> { usbDevice("/dev/ttyUSB3", "Dual RS232", "FTDI", "FT1", 0x0403,
                                         0x6010, { if00 }, { "/dev/serial/by-path/p-1.0" }),
                   usbDevice("/dev/ttyUSB4", "Dual RS232", "FTDI", "FT1", 0x0403, 0x6010, { if01 },
                       { "/dev/serial/by-path/p-1.1" }) }
            << QStringList { if00, if01 };

        // Cheap clones that all report the same serial number are twins too.
        QTest::newRow("same fake serial") << QList<SerialDevice> {
            usbDevice("/dev/ttyUSB5", "CP2102", "Silicon Labs", "0001", 0x10c4, 0xea60,
                { "/dev/serial/by-id/usb-SL_0001" }, { "/dev/serial/by-path/p-2" }),
            usbDevice("/dev/ttyUSB6", "CP2102", "Silicon Labs", "0001", 0x10c4, 0xea60, {},
                { "/dev/serial/by-path/p-3" })
        } << QStringList { "/dev/serial/by-path/p-2", "/dev/serial/by-path/p-3" };
    }
    void storedNamePicksWhatSurvivesReplugging()
    {
        QFETCH(QList<SerialDevice>, devices);
        QFETCH(QStringList, stored);
        QStringList got;
        // Asks for a stored name for every index of the table's list.
        for (qsizetype i = 0; i < devices.size(); ++i)
            got << stableDeviceName(devices, i);
        QCOMPARE(got, stored);
        // Whatever is stored leads back to the device it was stored for.
        for (qsizetype i = 0; i < devices.size(); ++i)
            QCOMPARE(findStoredDevice(devices, got[i]), i);
        // An index one past the end yields an empty name.
        QCOMPARE(stableDeviceName(devices, devices.size()), QString());
    }

    void storedNamesLeadToDevices()
    {
        const QList<SerialDevice> devices = madeUpDevices();
        QCOMPARE(findStoredDevice(devices, kFtdiById), 1);
        QCOMPARE(findStoredDevice(devices, kFtdiByPath), 1);
        // The plain node path also finds the adapter, because its path is /dev/ttyUSB0.
        QCOMPARE(findStoredDevice(devices, QStringLiteral("/dev/ttyUSB0")), 1);
        // Blanks around a stored name are trimmed before matching, so this finds index 3.
        QCOMPARE(findStoredDevice(devices, QStringLiteral("  /dev/ttyUSB2 ")), 3);
        // The shared link leads to whichever twin holds it now.
        QCOMPARE(findStoredDevice(devices, kCh340ById), 2);
        QCOMPARE(findStoredDevice(devices, QStringLiteral("/dev/ttyUSB9")), -1);
        // Neither "sim" nor an empty name matches a device.
        QCOMPARE(findStoredDevice(devices, QStringLiteral("sim")), -1);
        QCOMPARE(findStoredDevice(devices, QString()), -1);
        // A name that is not a link, or does not exist, comes back from resolveDevicePath
        // unchanged.
        QCOMPARE(resolveDevicePath(QStringLiteral("sim")), QStringLiteral("sim"));
        QCOMPARE(resolveDevicePath(QStringLiteral("/no/such/device")),
            QStringLiteral("/no/such/device"));
    }

    void shortNameShownBesideAStoredName()
    {
        const QList<SerialDevice> devices = madeUpDevices();
        // A stored link name gets the base name of its node to show beside it.
        QCOMPARE(shortDeviceName(devices, kFtdiById), QStringLiteral("ttyUSB0"));
        QCOMPARE(shortDeviceName(devices, kTwinBByPath), QStringLiteral("ttyUSB2"));
        // The node itself, the simulated programmer and a device that is not there: nothing.
        QCOMPARE(shortDeviceName(devices, QStringLiteral("/dev/ttyUSB0")), QString());
        QCOMPARE(shortDeviceName(devices, QStringLiteral("sim")), QString());
        QCOMPARE(shortDeviceName(devices, QStringLiteral("/dev/serial/by-id/usb-gone")), QString());
#ifdef Q_OS_UNIX
        // A link the list does not know: the file system tells where it leads.
        QTemporaryDir dir;
        writeText(dir.filePath(QStringLiteral("ttyACM0")), {});
        const QString link = dir.filePath(QStringLiteral("usb-Pico_E66-if00"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("ttyACM0")), link));
        // With an empty device list, the link is followed on disk, giving the target's base name.
        QCOMPARE(shortDeviceName({}, link), QStringLiteral("ttyACM0"));
        // A plain file, not a link, has no short name to add.
        QCOMPARE(shortDeviceName({}, dir.filePath(QStringLiteral("ttyACM0"))), QString());
#endif
    }

    // ---- The port map

    void mapReadsKeysInAnyCase_data()
    {
        QTest::addColumn<QByteArray>("ports");
        QTest::addColumn<QStringList>("devices"); // COM1..COM18
        QTest::addColumn<QList<PortSource>>("sources");

        QStringList defaults;
        QList<PortSource> defaultSources;
        // Port n defaults to defaultDevice(n) with the source Default. Each row starts from these
        // 18 values and changes only the ports it maps.
        for (int n = 1; n <= 18; ++n) {
            defaults << PortMap::defaultDevice(n);
            defaultSources << PortSource::Default;
        }
        QTest::newRow("empty") << QByteArray() << defaults << defaultSources;

        QStringList d = defaults;
        QList<PortSource> s = defaultSources;
        // Index 2 is COM3, because ports are numbered from 1.
        d[2] = QStringLiteral("/dev/ttyUSB0");
        s[2] = PortSource::Mapped;
        QTest::newRow("lower case") << QByteArray("com3=/dev/ttyUSB0\n") << d << s;
        QTest::newRow("mixed case") << QByteArray("Com3=/dev/ttyUSB0\n") << d << s;
        // Wherever it stands among the three spellings, the upper-case key's value is taken.
        QTest::newRow("upper case wins")
            << QByteArray("com3=/dev/ttyUSB9\nCOM3=/dev/ttyUSB0\nCom3=/dev/ttyUSB8\n") << d << s;
        QTest::newRow("blanks trimmed") << QByteArray("COM3=  /dev/ttyUSB0  \n") << d << s;

        d = defaults;
        s = defaultSources;
        d[0] = QStringLiteral("SIM");
        s[0] = PortSource::Simulated;
        // The simulated value keeps the case it was written in, and its source is Simulated.
        d[17] = QStringLiteral("sim");
        s[17] = PortSource::Simulated;
        QTest::newRow("sim in any case") << QByteArray("COM1=SIM\ncom18=sim\n") << d << s;
        d[0] = QStringLiteral("sim:2"); // the tool's second simulated box
        d[17] = QStringLiteral("SIM:1");
        QTest::newRow("a simulated box by number")
            << QByteArray("COM1=sim:2\ncom18=SIM:1\n") << d << s;

        // COM0 and COM19 are outside 1 to 18; COM03 has a leading zero; "ttyUSB0" and "COM" carry
        // no port number. None of them changes any port.
        QTest::newRow("names no port of the list")
            << QByteArray("COM0=/a\nCOM19=/b\nCOM03=/c\nttyUSB0=/d\nCOM=/e\n") << defaults
            << defaultSources;
        // A value that is empty or only blanks counts as no entry, so the port opens its default
        // device.
        QTest::newRow("empty entry opens the default")
            << QByteArray("COM2=\ncom5=   \n") << defaults << defaultSources;
    }
    void mapReadsKeysInAnyCase()
    {
        QFETCH(QByteArray, ports);
        QFETCH(QStringList, devices);
        QFETCH(QList<PortSource>, sources);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // The [General] group is there to show that keys outside [Ports] do not reach the map.
        writeText(path, "[General]\nComPortIndex=2\n\n[Ports]\n" + ports);
        const PortMap map = PortMap::fromSettings(QSettings(path, QSettings::IniFormat));
        QStringList got;
        QList<PortSource> gotSources;
        // Reads all 18 ports, so an entry leaking into the wrong port would also show up.
        for (int n = 1; n <= 18; ++n) {
            got << map.device(n);
            gotSources << map.source(n);
        }
        QCOMPARE(got, devices);
        QCOMPARE(gotSources, sources);
    }

    void portNamesAndDefaults()
    {
        QCOMPARE(PortMap::portName(1), QStringLiteral("COM1"));
        QCOMPARE(PortMap::portName(18), QStringLiteral("COM18"));
        QCOMPARE(PortMap::portNumber(QStringLiteral("com18")), 18);
        QCOMPARE(PortMap::portNumber(QStringLiteral("COM9")), 9);
        // Every one of these strings, the empty one included, names no port.
        for (const char* other : { "COM0", "COM19", "COM03", "COM", "/dev/ttyUSB0", "sim", "" })
            QCOMPARE(PortMap::portNumber(QLatin1String(other)), -1);
#ifdef Q_OS_WIN
        // On Windows, port n defaults to the system's own COMn.
        QCOMPARE(PortMap::defaultDevice(3), QStringLiteral("COM3"));
#else
        // Elsewhere, port n defaults to /dev/ttyS(n-1): COM1 is /dev/ttyS0 and COM18 is
        // /dev/ttyS17.
        QCOMPARE(PortMap::defaultDevice(1), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(PortMap::defaultDevice(18), QStringLiteral("/dev/ttyS17"));
#endif
        // Port numbers outside 1 to 18 have no default device.
        QCOMPARE(PortMap::defaultDevice(19), QString());
        PortMap map;
        map.setEntry(19, QStringLiteral("/dev/ttyUSB0")); // no such port: ignored
        map.setEntry(0, QStringLiteral("/dev/ttyUSB0"));
        // Entries for port 0 and port 19 are dropped, so the map still equals one made by the
        // default constructor.
        QCOMPARE(map, PortMap());
        // Blanks around the value are trimmed when the entry is stored.
        map.setEntry(4, QStringLiteral(" /dev/ttyUSB0 "));
        QCOMPARE(map.entry(4), QStringLiteral("/dev/ttyUSB0"));
        map.setEntry(4, QStringLiteral("  "));
        // A value of only blanks clears the entry, so the port is back on its default.
        QCOMPARE(map.source(4), PortSource::Default);
    }

    void writingRewritesOnlyThePortsGroup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("AT89C2051Programmer.ini"));
        // Twelve [General] keys, including a negative value, a [Ports] group with case duplicates
        // and keys that name no port, and a [Notes] group with a quoted value that holds a comma.
        writeText(path,
            "[General]\n"
            "ComPortIndex=2\nDevice=1\nForm1Top=120\nForm1Left=-40\nblErase=1\nblCheckBlank=0\n"
            "blProgramming=1\nblVerify=1\nblWriteLockBit=0\nblWriteLockBit1=1\nblWriteLockBit2=0\n"
            "Language=1\n"
            "\n[Ports]\n"
            "com3=/dev/ttyUSB9\nCOM3=/dev/ttyUSB0\ncom5=sim\nCOM7=/dev/ttyACM0\n"
            "COM19=/dev/ttyUSB3\nttyUSB0=x\n"
            "\n[Notes]\nowner=\"Lab 2, bench 4\"\n");
        const QMap<QString, QVariant> before = valuesOutsidePorts(path);
        // 12 [General] keys plus Notes/owner make 13 values outside [Ports].
        QCOMPARE(before.size(), 13);

        PortMap map = PortMap::fromSettings(QSettings(path, QSettings::IniFormat));
        // Of com3 and COM3, the upper-case key's value wins.
        QCOMPARE(map.entry(3), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(map.entry(5), QStringLiteral("sim"));
        map.setEntry(3, kFtdiById); // picked from the list of devices
        map.setEntry(5, QString()); // back to the default
        map.setEntry(18, QStringLiteral("sim"));
        {
            QSettings settings(path, QSettings::IniFormat);
            QVERIFY(map.writeTo(settings));
        }

        // Upper-case keys only, the lower-case duplicates gone, the unknown keys kept.
        QCOMPARE(portsKeys(path), (QStringList { "COM18", "COM19", "COM3", "COM7", "ttyUSB0" }));
        const QByteArray text = readText(path);
        // Checks the raw text, because QSettings treats keys case-sensitively and could otherwise
        // keep a lower-case copy unnoticed.
        QVERIFY2(!text.contains("com3=") && !text.contains("com5="), text.constData());
        // Reading the file back gives the same map that was written.
        QCOMPARE(PortMap::fromSettings(QSettings(path, QSettings::IniFormat)), map);
        QSettings after(path, QSettings::IniFormat);
        QCOMPARE(
            after.value(QStringLiteral("Ports/COM19")).toString(), QStringLiteral("/dev/ttyUSB3"));
        QCOMPARE(after.value(QStringLiteral("Ports/ttyUSB0")).toString(), QStringLiteral("x"));
        // The twelve values and every other group as they were.
        QCOMPARE(valuesOutsidePorts(path), before);

        // Writing the same map again changes nothing.
        {
            QSettings settings(path, QSettings::IniFormat);
            QVERIFY(map.writeTo(settings));
        }
        // The second write leaves the file byte for byte the same.
        QCOMPARE(readText(path), text);

        // An empty map leaves only the keys that name no port.
        {
            QSettings settings(path, QSettings::IniFormat);
            QVERIFY(PortMap().writeTo(settings));
        }
        // With no entries, only the keys that name no port remain in the group.
        QCOMPARE(portsKeys(path), (QStringList { "COM19", "ttyUSB0" }));
        QCOMPARE(valuesOutsidePorts(path), before);
    }

    // A value that is not one device name is unreadable: its port opens nothing rather than
    // the default device, the listing says why, and a save writes it back as it was, as it does
    // every entry nobody changed.
    void unreadableEntries_data()
    {
        QTest::addColumn<QByteArray>("value"); // as the file has it
        QTest::addColumn<EntryProblem>("problem");
        QTest::addColumn<QString>("entry");
        // The character is two bytes in UTF-8, so the next rows can tell a byte count from a
        // character count.
        const QByteArray two = QStringLiteral("é").toUtf8();
        // Unquoted, the comma makes QSettings read a list of two strings rather than one name.
        QTest::newRow("a list") << QByteArray("sim, sim:2") << EntryProblem::List << QString();
        // Values starting with @ are decoded by QSettings into other types; none of them is a
        // plain device name.
        QTest::newRow("@Invalid()")
            << QByteArray("@Invalid()") << EntryProblem::Invalid << QString();
        QTest::newRow("@ByteArray")
            << QByteArray("@ByteArray(/dev/ttyUSB0)") << EntryProblem::Bytes << QString();
        QTest::newRow("@Size") << QByteArray("@Size(1 2)") << EntryProblem::OtherType << QString();
        // "/dev/" is 5 bytes, plus 4092 gives 4097 bytes, one over the 4096 that the next row
        // shows is still accepted.
        QTest::newRow("4097 bytes")
            << "/dev/" + QByteArray(4092, 'x') << EntryProblem::TooLong << QString();
        QTest::newRow("4096 bytes") << "/dev/" + QByteArray(4091, 'x') << EntryProblem::None
                                    << "/dev/" + QString(4091, QLatin1Char('x'));
        // 5 + 2 × 2046 = 4097 bytes in only 2051 characters: the limit counts bytes, not
        // characters.
        QTest::newRow("4097 bytes, 2051 characters")
            << "/dev/" + two.repeated(2046) << EntryProblem::TooLong << QString();
        // 5 + 2 × 2045 + 1 = 4096 bytes, also 2051 characters, which is accepted.
        QTest::newRow("4096 bytes, 2051 characters") << "/dev/" + two.repeated(2045)
                + "x" << EntryProblem::None << "/dev/" + QStringLiteral("é").repeated(2045) + "x";
        // A NUL would cut the name: /dev/ttyS0 would open, which the entry does not name.
        QTest::newRow("a NUL in it")
            << QByteArray("/dev/ttyS0\\0x") << EntryProblem::Nul << QString();
        QTest::newRow("a NUL escaped in quotes")
            << QByteArray("\"sim\\x0\"") << EntryProblem::Nul << QString();
        // In quotes, the comma stays part of one string, so it is a valid name.
        QTest::newRow("quoted, a comma in it")
            << QByteArray("\"/dev/a, b\"") << EntryProblem::None << QStringLiteral("/dev/a, b");
        // Blanks inside the quotes are still trimmed from the name.
        QTest::newRow("blanks around") << QByteArray("\" /dev/ttyUSB0 \"") << EntryProblem::None
                                       << QStringLiteral("/dev/ttyUSB0");
    }
    void unreadableEntries()
    {
        QFETCH(QByteArray, value);
        QFETCH(EntryProblem, problem);
        QFETCH(QString, entry);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // COM4 and COM6 sit beside the entry under test, so later checks can see that only the
        // ports that were changed are rewritten.
        writeText(path,
            "[General]\nLanguage=1\n\n[Ports]\nCOM3=" + value + "\nCOM4=/dev/ttyUSB1\nCOM6=x\n");
        // The raw value as QSettings decodes it, kept to compare with after the save.
        const QVariant stored = QSettings(path, QSettings::IniFormat).value("Ports/COM3");
        PortMap map = PortMap::fromSettings(QSettings(path, QSettings::IniFormat));
        QCOMPARE(map.problem(3), problem);
        QCOMPARE(map.entry(3), entry);
        // An unreadable entry gives an empty device, so nothing is opened, rather than falling
        // back to the default.
        QCOMPARE(map.device(3), entry);
        QCOMPARE(map.source(3) == PortSource::Unreadable, problem != EntryProblem::None);
        QCOMPARE(map.device(4), QStringLiteral("/dev/ttyUSB1"));
        // The listing is made without devices, so only the port lines matter here.
        const QString listing = formatPortListing(makePortListing(map, {}));
        // The line shows "-" for the device and the problem's text, but only when there is a
        // problem.
        QCOMPARE(listing.contains(QStringLiteral("COM3   - (unreadable: %1, not one device name)\n")
                                      .arg(entryProblemText(problem))),
            problem != EntryProblem::None);

        // Saved with a change of another port: every other value as it was.
        map.setEntry(5, QStringLiteral("sim"));
        // Clearing COM6 must remove its key, while COM3 must survive untouched.
        map.setEntry(6, QString());
        {
            QSettings settings(path, QSettings::IniFormat);
            QVERIFY(map.writeTo(settings));
        }
        QSettings saved(path, QSettings::IniFormat);
        // Value and type both survive; a byte array, for example, is written back as a byte array.
        QCOMPARE(saved.value("Ports/COM3"), stored);
        QCOMPARE(saved.value("Ports/COM3").typeId(), stored.typeId());
        QCOMPARE(saved.value("Ports/COM4").toString(), QStringLiteral("/dev/ttyUSB1"));
        QCOMPARE(saved.value("Ports/COM5").toString(), QStringLiteral("sim"));
        QVERIFY(!saved.contains("Ports/COM6"));
        // Reading the saved file gives the same map, unreadable entry included.
        QCOMPARE(PortMap::fromSettings(saved), map);

        // A device given for the port replaces the value.
        map.setEntry(3, QStringLiteral("/dev/ttyACM0"));
        // Setting a device for the port replaces the unreadable value, and its source becomes
        // Mapped.
        QCOMPARE(map.source(3), PortSource::Mapped);
        {
            QSettings settings(path, QSettings::IniFormat);
            QVERIFY(map.writeTo(settings));
        }
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Ports/COM3"),
            QVariant(QStringLiteral("/dev/ttyACM0")));
    }

    // A hand-edited group may hold a line Qt cannot read: Qt then reports a format error even
    // after the file was written whole, which is no failure of the save.
    void writingAFileWithUnreadableLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // The line with no '=' is what makes QSettings report a format error.
        writeText(path, "[General]\nLanguage=1\n\n[Ports]\nmy adapter, the blue one\nCOM2=sim\n");
        PortMap map;
        map.setEntry(3, kFtdiById);
        {
            QSettings settings(path, QSettings::IniFormat);
            // The readable keys still load despite the bad line.
            QVERIFY(!settings.allKeys().isEmpty());
            QCOMPARE(settings.status(), QSettings::FormatError);
            // writeTo still reports success, although the status stays a format error.
            QVERIFY(map.writeTo(settings));
        }
        QCOMPARE(PortMap::fromSettings(QSettings(path, QSettings::IniFormat)), map);
        // Language in [General] survives the rewrite.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Language").toInt(), 1);
    }

    void writingReportsAStoreThatCannotBeWritten()
    {
        QTemporaryDir dir;
        // A regular file named "file" means "file/settings.ini" can never be created.
        writeText(dir.filePath(QStringLiteral("file")), "not a folder");
        QSettings settings(dir.filePath(QStringLiteral("file/settings.ini")), QSettings::IniFormat);
        PortMap map;
        map.setEntry(3, QStringLiteral("/dev/ttyUSB0"));
        // writeTo returns false when the store cannot be written.
        QVERIFY(!map.writeTo(settings));
    }

    // ---- The listing

    void listingTiesPortsToDevices()
    {
        const QList<SerialDevice> devices = madeUpDevices();
        PortMap map;
        map.setEntry(3, kFtdiById);
        map.setEntry(4, QStringLiteral("sim"));
        map.setEntry(5, QStringLiteral("/dev/ttyUSB0")); // the same adapter by its path
        map.setEntry(6, kTwinBByPath);
        map.setEntry(7, QStringLiteral("/dev/ttyUSB9")); // not plugged in
        // The map and the made-up device list are joined into one row per port and one row per
        // device.
        const PortListing listing = makePortListing(map, devices);

        QCOMPARE(listing.ports.size(), 18);
        QCOMPARE(listing.devices.size(), 4);
        // Turns a 1-based port number into its index in the list.
        const auto port = [&](int n) { return listing.ports[n - 1]; };
        QCOMPARE(port(1).portName, QStringLiteral("COM1"));
        QCOMPARE(port(1).device, QStringLiteral("/dev/ttyS0"));
        QCOMPARE(port(1).source, PortSource::Default);
        // COM1's default /dev/ttyS0 is device 0 in the list.
        QCOMPARE(port(1).deviceIndex, 0);
        // COM2's default /dev/ttyS1 is not in the list, so -1.
        QCOMPARE(port(2).deviceIndex, -1);
        QCOMPARE(port(3).device, kFtdiById);
        QCOMPARE(port(3).source, PortSource::Mapped);
        QCOMPARE(port(3).deviceIndex, 1);
        QCOMPARE(port(4).source, PortSource::Simulated);
        QCOMPARE(port(4).deviceIndex, -1);
        // COM5 names the same adapter by its node path, so it points to the same device as COM3.
        QCOMPARE(port(5).deviceIndex, 1);
        QCOMPARE(port(6).deviceIndex, 3);
        QCOMPARE(port(7).deviceIndex, -1);

        QCOMPARE(listing.devices[0].ports, QStringList { "COM1" });
        QCOMPARE(listing.devices[1].ports, (QStringList { "COM3", "COM5" }));
        // The first twin has no port mapped to it and lists none.
        QCOMPARE(listing.devices[2].ports, QStringList {});
        QCOMPARE(listing.devices[3].ports, QStringList { "COM6" });
        QCOMPARE(listing.devices[1].stableName, kFtdiById);
        // The twins share their by-id link, so the first twin's stable name is its by-path name.
        QCOMPARE(listing.devices[2].stableName, kTwinAByPath);

#ifndef Q_OS_WIN
        // Port names are padded to 7 characters: "COM1" gets three blanks and "COM10" gets two.
        // Each table column is as wide as its longest cell plus two blanks; "/dev/ttyUSB0" has 12
        // characters, so the Device column is 14 wide. A port mapped by a link name shows its node
        // after "mapped:".
        const QString expected = QStringLiteral(
            "COM1   /dev/ttyS0 (default)\n"
            "COM2   /dev/ttyS1 (default)\n"
            "COM3   /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (mapped: "
            "/dev/ttyUSB0)\n"
            "COM4   sim (simulated programmer)\n"
            "COM5   /dev/ttyUSB0 (mapped)\n"
            "COM6   /dev/serial/by-path/pci-0000:00:14.0-usb-0:3:1.0-port0 (mapped: /dev/ttyUSB2)\n"
            "COM7   /dev/ttyUSB9 (mapped; no such device found)\n"
            "COM8   /dev/ttyS7 (default)\n"
            "COM9   /dev/ttyS8 (default)\n"
            "COM10  /dev/ttyS9 (default)\n"
            "COM11  /dev/ttyS10 (default)\n"
            "COM12  /dev/ttyS11 (default)\n"
            "COM13  /dev/ttyS12 (default)\n"
            "COM14  /dev/ttyS13 (default)\n"
            "COM15  /dev/ttyS14 (default)\n"
            "COM16  /dev/ttyS15 (default)\n"
            "COM17  /dev/ttyS16 (default)\n"
            "COM18  /dev/ttyS17 (default)\n"
            "\n"
            "Serial devices found:\n"
            "Device        Ports      Description      Manufacturer  Serial number  USB ID     "
            "Stable name\n"
            "/dev/ttyS0    COM1       -                -             -              -          -\n"
            "/dev/ttyUSB0  COM3,COM5  FT232R USB UART  FTDI          A50285BI       0403:6001  "
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
            "/dev/ttyUSB1  -          USB Serial       1a86          -              1a86:7523  "
            "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0\n"
            "/dev/ttyUSB2  COM6       USB Serial       1a86          -              1a86:7523  "
            "/dev/serial/by-path/pci-0000:00:14.0-usb-0:3:1.0-port0\n");
        QCOMPARE(formatPortListing(listing), expected);
#endif
    }

    void listingWithoutDevices()
    {
        // With no devices, the listing ends with a blank line and a one-line notice.
        const QString text = formatPortListing(makePortListing(PortMap(), {}));
        QVERIFY(text.endsWith(QStringLiteral("\n\nNo serial devices found.\n")));
        // 18 port lines, a blank line and the notice make 20 newlines.
        QCOMPARE(text.count(QLatin1Char('\n')), 18 + 2);
    }

    // ---- Why a port does not open

    void lockFilesInBothFormats_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("pid");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("host");
        // The first three lines are the pid, the program and the host.
        QTest::newRow("QLockFile")
            << QByteArray("4242\nminicom\nbench\n") << qint64(4242) << "minicom"
            << "bench";
        // The pid is right-justified in ten characters, with no program or host.
        QTest::newRow("UUCP") << QByteArray("      4242\n") << qint64(4242) << ""
                              << "";
        // A pid with no trailing newline is still read.
        QTest::newRow("no newline") << QByteArray("17") << qint64(17) << ""
                                    << "";
        // A pid of 0 in this table means no lock is expected; these inputs yield no content at
        // all.
        QTest::newRow("empty") << QByteArray() << qint64(0) << ""
                               << "";
        QTest::newRow("zero") << QByteArray("0\n") << qint64(0) << ""
                              << "";
        // A pid that is not positive is rejected.
        QTest::newRow("negative") << QByteArray("-5\n") << qint64(0) << ""
                                  << "";
        // Four raw bytes are not read as a pid.
        QTest::newRow("binary pid") << QByteArray("\x92\x10\0\0", 4) << qint64(0) << ""
                                    << "";
    }
    void lockFilesInBothFormats()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, pid);
        QFETCH(QString, program);
        QFETCH(QString, host);
        const std::optional<LockFileContent> lock = parseLockFile(content);
        // A lock is returned exactly when the row expects a positive pid.
        QCOMPARE(lock.has_value(), pid > 0);
        if (lock) {
            QCOMPARE(lock->pid, pid);
            QCOMPARE(lock->program, program);
            QCOMPARE(lock->hostName, host);
        }
    }

    void diagnosisFromTheFacts_data()
    {
        QTest::addColumn<PortFacts>("facts");
        QTest::addColumn<PortProblem>("problem");
        // The reason is checked only for containing this text.
        QTest::addColumn<QString>("reason"); // a part of the reason
        // A leading "~" marks the expected fix field as a part to search for; without it, the fix
        // field must match whole.
        QTest::addColumn<QString>("fix"); // the fix, whole; or a part of it after "~"

        // An adapter of root:dialout 0660; the user alice (1000) is in no group but her own.
        PortFacts base;
        // device is the name as given and node the file it leads to; here both are the same path.
        base.device = base.node = QStringLiteral("/dev/ttyUSB0");
        base.probed = base.exists = base.characterDevice = true;
        base.ownerId = 0;
        base.ownerName = QStringLiteral("root");
        base.groupId = 20;
        base.groupName = QStringLiteral("dialout");
        base.mode = 0660;
        base.userId = 1000;
        base.userName = QStringLiteral("alice");
        // The process has only its own group, not group 20.
        base.processGroups = { 1000 };
        // The system's serial group is also the device's group.
        base.serialGroupName = QStringLiteral("dialout");
        base.serialGroupId = 20;
        base.vendorProduct = QStringLiteral("0403:6001");
        base.qtError = QSerialPort::PermissionError;
        base.qtErrorText = QStringLiteral("Permission error while locking the device");
        // Copies the base facts with one errno and its system text. An errno of 0 means the open
        // did not fail at the system level and has no text.
        const auto with = [&base](int error) {
            PortFacts f = base;
            f.openErrno = error;
            f.openErrorText = error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
            return f;
        };
        // The advice expected for every case where the user lacks the device's group.
        const QString usermod = QStringLiteral("add your user to the group dialout, which owns "
                                               "/dev/ttyUSB0: sudo usermod -aG dialout $USER, "
                                               "then log in again");

        QTest::newRow("not in the group") << with(EACCES) << PortProblem::Permission
                                          << "/dev/ttyUSB0 belongs to the group dialout" << usermod;
        // EPERM is treated the same way as EACCES.
        QTest::newRow("not permitted") << with(EPERM) << PortProblem::Permission
                                       << "/dev/ttyUSB0 belongs to the group dialout" << usermod;
        // The advice names the group that owns the device, not the system's serial group.
        PortFacts f = with(EACCES);
        f.groupId = 10;
        f.groupName = QStringLiteral("uucp");
        QTest::newRow("the group that owns it")
            << f << PortProblem::Permission << "the group uucp"
            << "add your user to the group uucp, which owns /dev/ttyUSB0: sudo usermod -aG uucp "
               "$USER, then log in again";
        // With no group name known, the number 20 is used in both the reason and the command.
        f = with(EACCES);
        f.groupName.clear();
        QTest::newRow("group without a name")
            << f << PortProblem::Permission << "the group 20"
            << "add your user to the group 20, which owns /dev/ttyUSB0: sudo usermod -aG 20 "
               "$USER, then log in again";
        f = with(EACCES);
        // The group file lists the user, but the process groups lack 20, so the login started
        // before the user was added.
        f.userListedInGroup = true;
        QTest::newRow("added after this login")
            << f << PortProblem::LoginAgain << "this login started before you were added"
            << "log out and in again (or restart the computer), so that your login has the group "
               "dialout";
        f = with(EACCES);
        // Root's group cannot be handed out, so the advice is a udev rule giving the device to
        // dialout with mode 0660, followed by the group advice.
        f.groupId = 0;
        f.groupName = QStringLiteral("root");
        QTest::newRow("group root")
            << f << PortProblem::NoGroupAccess << "belongs to root:root with mode 0660"
            << "~SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
               "GROUP=\"dialout\", MODE=\"0660\", then run sudo udevadm control --reload-rules && "
               "sudo udevadm trigger; and "
                + usermod;
        // What a device the group may not read and write gets, whatever its mode lacks.
        const QString udevFix = "have udev give it to the group dialout: put this line in "
                                "/etc/udev/rules.d/99-serial.rules: SUBSYSTEM==\"tty\", "
                                "ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
                                "GROUP=\"dialout\", MODE=\"0660\", then run sudo udevadm "
                                "control --reload-rules && sudo udevadm trigger";
        // Mode 0600 gives the group nothing. The process is already in the group, so only the udev
        // rule is advised.
        f = with(EACCES);
        f.mode = 0600;
        f.processGroups = { 1000, 20 };
        QTest::newRow("no read and write for the group")
            << f << PortProblem::NoGroupAccess << "with mode 0600" << udevFix;
        // Mode 0640 gives the group read but not write, which gets the same advice.
        f = with(EACCES);
        f.mode = 0640;
        f.processGroups = { 1000, 20 };
        QTest::newRow("read but no write for the group")
            << f << PortProblem::NoGroupAccess << "with mode 0640" << udevFix;
        // With no USB ids, the rule matches the kernel name. The rule's group is the system's
        // serial group uucp, not the dialout that owns the device.
        f = with(EACCES);
        f.device = f.node = QStringLiteral("/dev/ttyS1");
        f.mode = 0600;
        f.vendorProduct.clear();
        f.serialGroupName = QStringLiteral("uucp");
        f.serialGroupId = 10;
        QTest::newRow("built-in port, uucp system")
            << f << PortProblem::NoGroupAccess
            << "/dev/ttyS1 belongs to root:dialout with mode 0600"
            << "~KERNEL==\"ttyS1\", GROUP=\"uucp\", MODE=\"0660\"";
        f = with(EACCES);
        // In the group, with mode 0660, and still refused: no cause is known, so the reason quotes
        // the system words and the fix field is empty.
        f.processGroups = { 1000, 20 };
        QTest::newRow("in the group and still refused")
            << f << PortProblem::Unknown << "/dev/ttyUSB0: Permission denied"
            << "";
        f = with(EACCES);
        // The device is a by-id link and the node is /dev/ttyUSB0; the reason names both.
        f.device = kFtdiById;
        QTest::newRow("by-id name")
            << f << PortProblem::Permission << kFtdiById + " (/dev/ttyUSB0) belongs" << usermod;
        f = with(EACCES);
        // A lock file is present, but the refused open is diagnosed first.
        f.lockHolder = LockHolder { QStringLiteral("/var/lock/LCK..ttyUSB0"), 4242, "minicom" };
        QTest::newRow("refused comes before a lock")
            << f << PortProblem::Permission << "belongs to the group dialout" << usermod;

        // No errno, yet a live lock holder: the port is busy, and the holder's name and pid are
        // given.
        f = with(0);
        f.lockHolder = LockHolder { QStringLiteral("/var/lock/LCK..ttyUSB0"), 4242, "minicom" };
        QTest::newRow("lock file names a program")
            << f << PortProblem::Busy
            << "Busy: minicom (process 4242) holds /dev/ttyUSB0 (lock file /var/lock/LCK..ttyUSB0)"
            << "close minicom (process 4242), or pick another port";
        // With no program name, the advice names only the pid.
        f.lockHolder->program.clear();
        QTest::newRow("lock file names a process")
            << f << PortProblem::Busy << "Busy: process 4242 holds /dev/ttyUSB0"
            << "end process 4242, or pick another port";
        // EBUSY without a lock file: some unnamed program holds the device.
        QTest::newRow("held exclusively")
            << with(EBUSY) << PortProblem::Busy << "Busy: another program holds /dev/ttyUSB0"
            << "close that program, or pick another port";

        f = with(ENOENT);
        // A by-id link whose adapter is gone gives ENOENT and no file.
        f.exists = false;
        f.device = f.node = kFtdiById;
        QTest::newRow("unplugged")
            << f << PortProblem::NoDevice
            << "No such device: " + kFtdiById + " (" + systemWords(ENOENT) + ")"
            << "plug the adapter in, or map the port to a device that is "
               "there";
        // EIO on an existing node is also reported as no device.
        f = with(EIO);
        f.device = f.node = QStringLiteral("/dev/ttyS1");
        QTest::newRow("no hardware behind the node")
            << f << PortProblem::NoDevice << "No such device: /dev/ttyS1 (" + systemWords(EIO) + ")"
            << "plug the adapter in, or map the port to a device that is there";
        f = with(0);
        // An ordinary file, not a character device, is not a serial port.
        f.characterDevice = false;
        f.device = f.node = QStringLiteral("/home/alice/notes.txt");
        QTest::newRow("a regular file")
            << f << PortProblem::NotSerial << "Not a serial device: /home/alice/notes.txt"
            << "map the port to a serial device";
        // ENOTTY on a character device means it is not a terminal.
        f = with(ENOTTY);
        f.device = f.node = QStringLiteral("/dev/null");
        QTest::newRow("no terminal")
            << f << PortProblem::NotSerial << "Not a serial device: /dev/null"
            << "map the port to a serial device";
        // No system error and no lock: only Qt's text is left to quote.
        QTest::newRow("opens now") << with(0) << PortProblem::Unknown
                                   << "/dev/ttyUSB0: Permission error while locking the device"
                                   << "";
        f = with(EACCES);
        // The path could not be examined, so no cause can be named.
        f.exists = false;
        QTest::newRow("cannot look at the path")
            << f << PortProblem::Unknown << "/dev/ttyUSB0: " + systemWords(EACCES) << "";

        // Without the system's facts only Qt's error counts; there (Windows) a refused port
        // is one another program has open.
        PortFacts windows;
        // Only device, node and Qt's error are set; probed is left as the type constructs it.
        windows.device = windows.node = QStringLiteral("COM3");
        windows.qtError = QSerialPort::PermissionError;
        windows.qtErrorText = QStringLiteral("Access is denied.");
        // Qt's permission error with no system facts is read as busy.
        QTest::newRow("windows: refused") << windows << PortProblem::Busy
                                          << "Busy: another program holds COM3 (Access is denied.)"
                                          << "close that program, or pick another port";
        // Qt's own not-found error is enough for NoDevice.
        windows.qtError = QSerialPort::DeviceNotFoundError;
        windows.qtErrorText = QStringLiteral("The system cannot find the file specified.");
        QTest::newRow("windows: not there")
            << windows << PortProblem::NoDevice
            << "No such device: COM3 (The system cannot find the file specified.)"
            << "plug the adapter in, or map the port to a device that is there";
        // Any other Qt error is Unknown, quoting Qt's text.
        windows.qtError = QSerialPort::OpenError;
        windows.qtErrorText = QStringLiteral("Device is already open");
        QTest::newRow("windows: other")
            << windows << PortProblem::Unknown << "COM3: Device is already open"
            << "";
    }
    void diagnosisFromTheFacts()
    {
        QFETCH(PortFacts, facts);
        QFETCH(PortProblem, problem);
        QFETCH(QString, reason);
        QFETCH(QString, fix);
        // Language 0 is English.
        const PortDiagnosis english = diagnosePort(facts, 0);
        QCOMPARE(english.problem, problem);
        QVERIFY2(english.reason.contains(reason), qPrintable(english.reason));
        // A "~" row only requires the expected part to occur in the fix field.
        if (fix.startsWith(QLatin1Char('~')))
            QVERIFY2(english.fix.contains(fix.mid(1)), qPrintable(english.fix));
        else
            QCOMPARE(english.fix, fix);

        // The same decision in Chinese, in Chinese words: the commands, names and the
        // system's own words stay as they are.
        const PortDiagnosis chinese = diagnosePort(facts, 1);
        QCOMPARE(chinese.problem, problem);
        QVERIFY(!chinese.reason.isEmpty());
        // An Unknown reason quotes only the device and the system or Qt text, which may read the
        // same in both languages, so the wording is compared only for known problems.
        if (problem != PortProblem::Unknown) {
            QVERIFY2(chinese.reason != english.reason, qPrintable(chinese.reason));
            QVERIFY2(chinese.fix != english.fix, qPrintable(chinese.fix));
            // The device name appears unchanged in the Chinese reason.
            QVERIFY2(chinese.reason.contains(facts.device), qPrintable(chinese.reason));
        }
        // Any other language is English.
        QCOMPARE(diagnosePort(facts, 7).reason, english.reason);
    }

    // The simulated programmer has no node: its line's own error tells, and nothing of the
    // system is looked at (a file named "sim" in the working folder must not count).
    void simulatedProgrammerIsNotLookedUp()
    {
        // Counts calls to gather. The counter is mutable because gather is const.
        struct CountingFacts : PortFactsSource {
            mutable int gathered = 0;
            PortFacts gather(const QString& device) const override
            {
                ++gathered;
                PortFacts facts;
                facts.device = facts.node = device;
                return facts;
            }
        } source;
        // "sim" leads straight to Qt's error, with no facts gathered.
        const PortDiagnosis why = explainOpenFailure(source, QStringLiteral("sim"),
            QSerialPort::DeviceNotFoundError, QStringLiteral("No such file or directory"), 0);
        QCOMPARE(source.gathered, 0);
        QCOMPARE(why.problem, PortProblem::NoDevice);
        QCOMPARE(why.reason, QStringLiteral("No such device: sim (No such file or directory)"));
        // A real device path is gathered exactly once.
        explainOpenFailure(source, QStringLiteral("/dev/ttyUSB0"), QSerialPort::PermissionError,
            QStringLiteral("Permission error while locking the device"), 0);
        QCOMPARE(source.gathered, 1);
    }

    // Checks the whole Chinese advice for a user missing the device's group.
    void chineseFixNamesTheGroupAndTheCommand()
    {
        PortFacts f;
        f.device = f.node = QStringLiteral("/dev/ttyUSB0");
        f.probed = f.exists = f.characterDevice = true;
        f.groupId = 20;
        f.groupName = QStringLiteral("dialout");
        f.mode = 0660;
        // The process lacks group 20 and the open failed with EACCES, so this is a plain
        // permission case.
        f.processGroups = { 1000 };
        f.openErrno = EACCES;
        // Only the surrounding words are Chinese; the path, the group name and the command are
        // left as they are.
        QCOMPARE(diagnosePort(f, 1).fix,
            QStringLiteral("請將您的使用者加入擁有 /dev/ttyUSB0 的群組 dialout: sudo usermod -aG "
                           "dialout $USER, 然後重新登入"));
    }

#ifdef Q_OS_UNIX
    // The system's facts, gathered for real as this (root) process sees them.
    void systemFactsOfThingsThatAreNoPort()
    {
        QTemporaryDir dir;
        // Default places for lock folders and the group file.
        const SystemPortFacts system;
        const QString missing = dir.filePath(QStringLiteral("ttyUSB0"));
        // A path that does not exist is still probed, and it reports ENOENT.
        PortFacts facts = system.gather(missing);
        QVERIFY(facts.probed);
        QVERIFY(!facts.exists);
        QCOMPARE(facts.openErrno, ENOENT);
        QCOMPARE(diagnosePort(facts, 0).problem, PortProblem::NoDevice);

        // The same path, now a plain file: it exists but is not a character device.
        writeText(missing, "plain file");
        facts = system.gather(missing);
        QVERIFY(facts.exists && !facts.characterDevice);
        QCOMPARE(diagnosePort(facts, 0).problem, PortProblem::NotSerial);

        // /dev/null is a character device but gives ENOTTY, so it is not a serial device.
        facts = system.gather(QStringLiteral("/dev/null"));
        QVERIFY(facts.characterDevice);
        QCOMPARE(facts.openErrno, ENOTTY);
        QCOMPARE(diagnosePort(facts, 0).problem, PortProblem::NotSerial);

        // A link that leads nowhere: an adapter unplugged, its by-id link still stored.
        const QString link = dir.filePath(QStringLiteral("usb-FTDI_A1-if00-port0"));
        // The target ttyUSB7 does not exist, so node stays the link itself.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("ttyUSB7")), link));
        facts = system.gather(link);
        QCOMPARE(facts.node, link);
        QCOMPARE(diagnosePort(facts, 0).problem, PortProblem::NoDevice);
    }

    void systemFactsOfATerminal()
    {
        PseudoTerminal pty;
        QVERIFY(pty.open());
        QTemporaryDir dir;
        // The comment, the blank line and the broken line must be skipped. dialout lists root
        // among its members.
        writeText(dir.filePath(QStringLiteral("group")),
            "# comment\n\nroot:x:0:\ndialout:x:20:alice,root\nuucp:x:10:\nbroken line\n");
        // Giving the slave to group 20 with mode 0660 needs the root rights this test runs with.
        QVERIFY(::fchown(pty.slave, 0, 20) == 0);
        QVERIFY(::fchmod(pty.slave, 0660) == 0);
        SystemPortFacts::Places places;
        // The only lock folder is the temporary one, which holds no locks.
        places.lockFolders = { dir.path() };
        places.groupFile = dir.filePath(QStringLiteral("group"));
        const QString link = dir.filePath(QStringLiteral("programmer"));
        QVERIFY(QFile::link(pty.slaveName, link));

        // Gathered through a link: device stays as given, and node is the terminal the link leads
        // to.
        const PortFacts facts = SystemPortFacts(places).gather(link);
        QCOMPARE(facts.device, link);
        QCOMPARE(facts.node, pty.slaveName);
        QVERIFY(facts.exists && facts.characterDevice);
        QCOMPARE(facts.openErrno, 0);
        QCOMPARE(facts.groupId, 20u);
        QCOMPARE(facts.mode, 0660u);
        QCOMPARE(facts.userId, uint(::geteuid()));
        QVERIFY(facts.processGroups.contains(uint(::getegid())));
        // The listed members include root, so the flag is set exactly when this process runs as
        // root.
        QVERIFY(facts.userListedInGroup == (facts.userName == QLatin1String("root")));
        // Both the name and the gid come from the given group file, not the system's.
        QCOMPARE(facts.serialGroupName, QStringLiteral("dialout"));
        QCOMPARE(facts.serialGroupId, std::optional<uint>(20));
        QVERIFY(!facts.lockHolder);
        // The terminal opens, so nothing is wrong to report.
        QCOMPARE(diagnosePort(facts, 0).problem, PortProblem::Unknown);

        // A system without dialout hands serial devices to uucp.
        writeText(places.groupFile, "uucp:x:10:\n");
        // The group file now has only uucp, so the serial group is uucp.
        QCOMPARE(SystemPortFacts(places).gather(link).serialGroupName, QStringLiteral("uucp"));
    }

    void lockFilesNameTheHoldingProcess()
    {
        PseudoTerminal pty;
        QVERIFY(pty.open());
        QTemporaryDir dir;
        SystemPortFacts::Places places;
        // Two folders that are one (as /var/lock and /run/lock), and one with nothing.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("run-lock")));
        // var-lock is a link to run-lock, so one lock file can be found through two folders.
        // "empty" does not exist and must simply be passed over.
        QVERIFY(QFile::link(
            dir.filePath(QStringLiteral("run-lock")), dir.filePath(QStringLiteral("var-lock"))));
        places.lockFolders = { dir.filePath(QStringLiteral("empty")),
            dir.filePath(QStringLiteral("var-lock")), dir.filePath(QStringLiteral("run-lock")) };
        // Lock files are written through var-lock, and that is the path expected as lockFile.
        const QString lockFolder = dir.filePath(QStringLiteral("var-lock"));
        // Qt's name for a device below /dev (pts/3 gives LCK..pts_3).
        const QString qtLock = lockFolder + QStringLiteral("/LCK..")
            + pty.slaveName.mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
        const QString plainLock
            = lockFolder + QStringLiteral("/LCK..") + QFileInfo(pty.slaveName).fileName();

        QProcess holder;
        // A live process whose pid the lock file can name. The guard kills it on every way out of
        // the test.
        holder.start(QStringLiteral("sleep"), { QStringLiteral("30") });
        QVERIFY(holder.waitForStarted());
        const auto finish = qScopeGuard([&holder] {
            holder.kill();
            holder.waitForFinished();
        });

        struct Case {
            const char* name;
            QString file;
            QByteArray content;
            // Whether the lock must be reported as held; when it is, program and pid are the
            // expected holder.
            bool live;
            QString program;
            qint64 pid;
        };
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        const qint64 me = QCoreApplication::applicationPid();
        // The first case expects the process name "sleep" from the system, since a lock file in
        // this format names no program. The second expects the first 15 characters of this
        // executable's file name, taken from the running process, not the program written in the
        // file.
        const QList<Case> cases = {
            { "UUCP format, process name from the system", plainLock,
                QByteArray::number(holder.processId()).rightJustified(10) + '\n', true,
                QStringLiteral("sleep"), holder.processId() },
            { "QLockFile format", qtLock,
                QByteArray::number(me) + "\nat89c2051-programmer\n" + host + '\n', true,
                QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15), me },
            { "another host's lock", qtLock, QByteArray::number(me) + "\nminicom\nsomewhere-else\n",
                false, {}, 0 },
            { "stale lock", plainLock, QByteArray::number(holder.processId() + 9999999) + '\n',
                false, {}, 0 },
            { "garbage", plainLock, QByteArray("no pid here\n"), false, {}, 0 },
        };
        for (const Case& c : cases) {
            // Both names are cleared first, so each case has only its own lock file.
            QFile::remove(qtLock);
            QFile::remove(plainLock);
            writeText(c.file, c.content);
            // Gathered by the node itself, not a link, so the lock file names match the Qt and
            // plain forms.
            const PortFacts facts = SystemPortFacts(places).gather(pty.slaveName);
            QVERIFY2(facts.lockHolder.has_value() == c.live, c.name);
            const PortDiagnosis why = diagnosePort(facts, 0);
            if (!c.live) {
                // A lock that is not live leaves no cause, because the open did not fail.
                QVERIFY2(why.problem == PortProblem::Unknown, c.name);
                continue;
            }
            QCOMPARE(facts.lockHolder->pid, c.pid);
            QCOMPARE(facts.lockHolder->program, c.program);
            // The lock file is reported by the path it was found under.
            QCOMPARE(facts.lockHolder->lockFile, c.file);
            QCOMPARE(why.problem, PortProblem::Busy);
            QVERIFY2(why.reason.contains(QStringLiteral("%1 (process %2) holds %3")
                                             .arg(c.program)
                                             .arg(c.pid)
                                             .arg(pty.slaveName)),
                qPrintable(why.reason));
        }
    }

    // The real thing: a device of root:dialout 0660 that an unprivileged user opens. The test
    // runs as root, which opens anything, so a child drops to the user "nobody" first.
    void unprivilegedUserIsToldTheFix_data()
    {
        QTest::addColumn<bool>("withGroup"); // the child has the device's group
        QTest::addColumn<QByteArray>("groupFile"); // "" for the system's /etc/group
        QTest::addColumn<uint>("mode");
        QTest::addColumn<int>("problem"); // -1: opens
        QTest::addColumn<QString>("fix"); // %1 the group, %2 the device
        // The child lacks the device's group, so it is told to add the group.
        QTest::newRow("not in the group")
            << false << QByteArray() << 0660u << int(PortProblem::Permission)
            << "add your user to the group %1, which owns %2: sudo usermod -aG %1 $USER, then log "
               "in again";
        // "%1" and "%2" are filled below with the group label and number. The file then lists
        // nobody in the device's group while the child does not get it, so it is told to log in
        // again.
        QTest::newRow("in /etc/group, not in this login")
            << false << QByteArray("%1:x:%2:nobody\n") << 0660u << int(PortProblem::LoginAgain)
            << "log out and in again (or restart the computer), so that your login has the group "
               "%1";
        // A problem of -1 means the open must succeed.
        QTest::newRow("in the group") << true << QByteArray() << 0660u << -1 << QString();
        // Mode 0600 shuts the group out; only the rule's MODE text is checked.
        QTest::newRow("no group access")
            << true << QByteArray() << 0600u << int(PortProblem::NoGroupAccess) << QString();
    }
    void unprivilegedUserIsToldTheFix()
    {
        QFETCH(bool, withGroup);
        QFETCH(QByteArray, groupFile);
        QFETCH(uint, mode);
        QFETCH(int, problem);
        QFETCH(QString, fix);
        if (::geteuid() != 0)
            QSKIP("needs root to give the device away and to drop to another user");
        const passwd* nobody = ::getpwnam("nobody");
        // If there is no user "nobody", uid and gid 65534 are used.
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        const group* dialout = ::getgrnam("dialout");
        // If there is no dialout group, gid 4242 is used and named by its number, as the diagnosis
        // names a group it has no name for.
        const gid_t deviceGroup = dialout ? dialout->gr_gid : 4242;
        const QString groupLabel
            = dialout ? QStringLiteral("dialout") : QString::number(deviceGroup);

        PseudoTerminal pty;
        QVERIFY(pty.open());
        // The device must belong to root and the chosen group with the row's mode; if that cannot
        // be arranged, the row is skipped.
        if (::fchown(pty.slave, 0, deviceGroup) != 0 || ::fchmod(pty.slave, mode) != 0)
            QSKIP(qPrintable(QStringLiteral("cannot give the pseudo-terminal to root:%1: %2")
                                 .arg(groupLabel, systemWords(errno))));

        // The child copies the group file while it is still root: this folder may be closed to
        // "nobody" (a TMPDIR under a private folder).
        QTemporaryDir dir;
        QString groupPath;
        if (!groupFile.isEmpty()) {
            groupPath = dir.filePath(QStringLiteral("group"));
            // For example, "%1:x:%2:nobody" with dialout and 20 gives "dialout:x:20:nobody".
            writeText(groupPath,
                QString::fromLatin1(groupFile).arg(groupLabel).arg(deviceGroup).toLatin1());
        }

        // Ends with a colon, so the supplementary group list is empty unless the row gives the
        // device's group.
        QString credentials = QStringLiteral("%1:%2:").arg(uid).arg(gid);
        if (withGroup)
            credentials += QString::number(deviceGroup);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildCredentials), credentials);
        env.insert(QLatin1String(kChildDevice), pty.slaveName);
        env.insert(QLatin1String(kChildGroupFile), groupPath);
        QProcess child;
        child.setProcessEnvironment(env);
        // The child's standard error goes to the test log; standard output is kept for the
        // key=value lines.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Started as root from /proc/self/exe: the build folder may be closed to "nobody".
        child.start(QCoreApplication::applicationFilePath(), {});
        // Waits at most 60 seconds for the child.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QMap<QString, QString> said;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            // Lines with no '=' or with nothing before it are ignored; the value runs from the
            // first '=' to the end of the line.
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                said.insert(QString::fromLocal8Bit(line.left(eq)),
                    QString::fromLocal8Bit(line.mid(eq + 1)));
        }
        // A skip from the child skips this row with the child's reason.
        if (said.contains(QStringLiteral("skip")))
            QSKIP(qPrintable(said.value(QStringLiteral("skip"))));
        if (problem < 0) {
            QCOMPARE(said.value(QStringLiteral("opened")), QStringLiteral("1"));
            return;
        }
        QCOMPARE(said.value(QStringLiteral("opened")), QStringLiteral("0"));
        // Qt's word for it is a permission error, as it is for a busy port.
        QCOMPARE(said.value(QStringLiteral("qtError")).toInt(), int(QSerialPort::PermissionError));
        QCOMPARE(said.value(QStringLiteral("problem")).toInt(), problem);
        // Both placeholders are replaced wherever they occur; "%1" appears twice in the usermod
        // advice.
        if (!fix.isEmpty())
            QCOMPARE(said.value(QStringLiteral("fix")),
                QString(fix)
                    .replace(QLatin1String("%1"), groupLabel)
                    .replace(QLatin1String("%2"), pty.slaveName));
        else
            QVERIFY2(said.value(QStringLiteral("fix")).contains(QStringLiteral("MODE=\"0660\"")),
                qPrintable(said.value(QStringLiteral("fix"))));
    }
#endif
};

int main(int argc, char** argv)
{
#ifdef Q_OS_UNIX
    // The check comes before any QCoreApplication, so a child creates its application only after
    // dropping privileges.
    const QByteArray credentials = qgetenv(kChildCredentials);
    if (!credentials.isEmpty())
        return runUnprivilegedOpen(argc, argv, credentials,
            QString::fromLocal8Bit(qgetenv(kChildDevice)),
            QString::fromLocal8Bit(qgetenv(kChildGroupFile)));
#endif
    // Without the variable, this is an ordinary test run.
    QCoreApplication app(argc, argv);
    TestPorts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ports.moc"
