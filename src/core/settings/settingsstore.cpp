#include "settingsstore.h"

#include "common/apperror.h"
#include "common/fileownership.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using at89::common::AppError;
using at89::common::failure;
using at89::common::FileOwnership;
using at89::common::fileOwnership;
using at89::common::restoreFileOwnership;
using at89::common::Result;

namespace at89::settings {

namespace {

// What a settings file's path holds. Something in the way fails, with a sentence for the user:
// the store is then neither read nor replaced.
struct SettingsFile {
    // Nothing usable there: reads as an empty store; a save creates it (or fails on its own).
    bool missing = false;
    QByteArray content;
};

QString inTheWay(const QString& path, const QString& why)
{
    return QCoreApplication::translate(
        "settings", "The settings file \"%1\" %2: it is neither read nor replaced.")
        .arg(QDir::toNativeSeparators(path), why);
}

QString notRegular(const QString& path)
{
    return inTheWay(path, QCoreApplication::translate("settings", "is not a regular file"));
}

QString tooLarge(const QString& path)
{
    return inTheWay(path,
        QCoreApplication::translate("settings", "is larger than %1 bytes")
            .arg(kMaxSettingsFileSize));
}

// Reads a settings file only when it is a regular file (or a link to one) of sane size. A FIFO
// would block the first read until some other program writes to it, and a device such as
// /dev/zero never ends.
Result<SettingsFile> inspectSettingsFile(const QString& path)
{
    SettingsFile result;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // A device is not even opened: opening some has effects of its own (a serial port raises its
    // lines). What is opened is opened without blocking and judged again by what it is, so that
    // our own read never blocks, whatever was swapped in after the first look.
    struct stat status { };
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return failure(notRegular(path));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No file, a link to nothing, or a path through a regular file: there is nothing to read.
        if (errno != ENOENT && errno != ENOTDIR)
            return failure(inTheWay(path,
                QCoreApplication::translate("settings", "cannot be opened (%1)")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        result.missing = true;
        return result;
    }
    QString problem;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        problem = notRegular(path);
    else if (status.st_size > kMaxSettingsFileSize)
        problem = tooLarge(path);
    else {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            result.content = file.read(kMaxSettingsFileSize + 1);
        if (result.content.size() > kMaxSettingsFileSize)
            problem = tooLarge(path); // it grew since
    }
    ::close(fd);
    if (!problem.isEmpty())
        return failure(problem);
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        result.missing = true;
        return result;
    }
    if (!info.isFile())
        return failure(notRegular(path));
    if (info.size() > kMaxSettingsFileSize)
        return failure(tooLarge(path));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        result.content = file.read(kMaxSettingsFileSize + 1);
    if (result.content.size() > kMaxSettingsFileSize)
        return failure(tooLarge(path));
#endif
    return result;
}

// The registry is no file; on other systems every format is.
bool isFileStore(const SettingsPlace& place)
{
#ifdef Q_OS_WIN
    return place.format != QSettings::NativeFormat;
#else
    Q_UNUSED(place);
    return true;
#endif
}

Result<std::unique_ptr<QSettings>> openForReading(const SettingsPlace& place)
{
    if (isFileStore(place)) {
        const Result<SettingsFile> file = inspectSettingsFile(place.name);
        if (!file)
            return failure(file.error());
    }
    return std::make_unique<QSettings>(place.name, place.format);
}

} // namespace

// What the last successful write left in the store. A mouse move over the hex view saves every
// time, and rewriting an unchanged file each time (lock file, temporary file, rename, two disk
// syncs) would cost more than the move is worth. Reading the small file back shows whether
// anyone touched it since; time stamps would not, as they are too coarse to tell two writes
// within a few milliseconds apart.
struct LastSettingsWrite {
    QString fileName;
    bool isFile = false;
    QByteArray content;
    std::vector<std::pair<const char*, int>> values;
};

namespace {

bool sameValues(const LastSettingsWrite& last, std::span<const StoredValue> values)
{
    if (last.values.size() != values.size())
        return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (qstrcmp(last.values[i].first, values[i].name) != 0
            || last.values[i].second != values[i].value)
            return false;
    }
    return true;
}

// True when writing the same values again would change nothing and could not fail: the store is
// the same file, nobody touched it since, and it (and its folder, where the new file is written
// first) can still be written, so that a store that has become unwritable is reported by the
// very next save.
// The registry is always written: it is cheap there, and a key removed from outside comes back.
bool storeUnchangedSince(const LastSettingsWrite& last, const SettingsPlace& place)
{
    if (!last.isFile || last.fileName != place.name)
        return false;
    const QFileInfo file(last.fileName);
    if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable())
        return false;
    const Result<SettingsFile> now = inspectSettingsFile(last.fileName);
    return now && !now->missing && now->content == last.content;
}

// Writes the store. QSettings puts a new file in the old one's place, owned by whoever runs
// the program: the file gets its owner, group and mode back, so that a run as root does not
// lock its user out.
void sync(QSettings& settings, const SettingsPlace& place)
{
    const std::optional<FileOwnership> owner
        = isFileStore(place) ? fileOwnership(place.name) : std::nullopt;
    settings.sync();
    if (owner)
        restoreFileOwnership(place.name, *owner);
}

[[noreturn]] void failedToSet(const char* name, const QString& why = {})
{
    QString text = QCoreApplication::translate("settings", "Failed to set data for '%1'")
                       .arg(QLatin1String(name));
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    throw AppError(text.toStdString());
}

} // namespace

void SettingsStore::change(const char* what, const std::function<bool(QSettings&)>& apply)
{
    const SettingsPlace place = m_places().current;
    if (isFileStore(place)) {
        const Result<SettingsFile> file = inspectSettingsFile(place.name);
        if (!file)
            failedToSet(what, file.error());
    }
    m_lastWrite.reset(); // the next write() saves its values whatever they are
    QSettings settings(place.name, place.format);
    const bool applied = apply(settings);
    // As in write(): only a store that could not be written has failed.
    sync(settings, place);
    if (!applied || settings.status() == QSettings::AccessError)
        failedToSet(what);
}

SettingsStore::SettingsStore(Places places)
    : m_places(std::move(places))
{
}

SettingsStore::~SettingsStore() = default;

Result<std::unique_ptr<QSettings>> SettingsStore::open() const
{
    const SettingsPlaces places = m_places();
    Result<std::unique_ptr<QSettings>> current = openForReading(places.current);
    if (!current || !places.earlier || !(*current)->childKeys().isEmpty())
        return current;
    std::unique_ptr<QSettings> earlier = openForReading(*places.earlier).value_or(nullptr);
    if (!earlier || earlier->childKeys().isEmpty())
        return current;
    return earlier;
}

std::optional<int> readStoredInt(const QSettings& settings, const char* name)
{
    const QVariant value = settings.value(QLatin1String(name));
    bool ok = false;
    int result = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::UInt: // a DWORD above 0x7FFFFFFF reads back as the negative 32-bit value
        return static_cast<int>(value.toUInt());
    case QMetaType::QString:
#ifdef Q_OS_WIN
        // The registry keeps types: a text value there is not an integer.
        if (settings.format() == QSettings::NativeFormat)
            break;
#endif
        result = value.toString().toInt(&ok, 10);
        if (ok)
            return result;
        break;
    default:
        break;
    }
    return std::nullopt;
}

void SettingsStore::write(std::span<const StoredValue> values)
{
    if (values.empty())
        return;
    const SettingsPlace place = m_places().current;
    if (m_lastWrite && sameValues(*m_lastWrite, values) && storeUnchangedSince(*m_lastWrite, place))
        return;
    m_lastWrite.reset();

    const bool isFile = isFileStore(place);
    if (isFile) {
        // A save replaces the file as a whole. What could not be read is never replaced: a FIFO,
        // a device or a folder at the settings path is the user's, not ours.
        const Result<SettingsFile> file = inspectSettingsFile(place.name);
        if (!file)
            failedToSet(values.front().name, file.error());
    }

    const auto settings = std::make_unique<QSettings>(place.name, place.format);
    for (const StoredValue& v : values) {
        settings->setValue(QLatin1String(v.name), v.value);
        // The registry refuses a value at once; the values before it stay written.
        if (settings->status() == QSettings::AccessError)
            failedToSet(v.name);
    }
    // The INI file is written as a whole here; when that fails none of the values reached it.
    // A format error only says the old file had lines Qt skipped; the new file is written whole.
    // A link is written through: its target receives the new file.
    sync(*settings, place);
    if (settings->status() == QSettings::AccessError)
        failedToSet(values.front().name);

    auto last = std::make_unique<LastSettingsWrite>();
    last->fileName = place.name;
    last->isFile = isFile;
    if (last->isFile) {
        Result<SettingsFile> written = inspectSettingsFile(last->fileName);
        if (!written || written->missing)
            return; // nothing to compare against next time: write again
        last->content = std::move(written->content);
    }
    for (const StoredValue& v : values)
        last->values.emplace_back(v.name, v.value);
    m_lastWrite = std::move(last);
}

} // namespace at89::settings
