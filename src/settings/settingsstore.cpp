#include "settingsstore.h"

#include "common/apperror.h"
#include "settingsfile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

SettingsFactory g_factory;

// What the last successful write left in the store. A mouse move over the hex view saves every
// time, and rewriting an unchanged file each time (lock file, temporary file, rename, two disk
// syncs) would cost more than the move is worth. Reading the small file back shows whether
// anyone touched it since; time stamps would not, as they are too coarse to tell two writes
// within a few milliseconds apart.
struct LastWrite {
    QString fileName;
    bool isFile = false;
    QByteArray content;
    std::vector<std::pair<const char*, int>> values;
};
std::optional<LastWrite> g_lastWrite;

std::optional<QByteArray> FileContent(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool SameValues(const LastWrite& last, std::span<const StoredValue> values)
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

// True when writing the same values again would change nothing and could not fail: nobody
// touched the file since, and it (and its folder, where the new file is written first) can still
// be written, so that a store that has become unwritable is reported by the very next save.
// The registry is always written: it is cheap there, and a key removed from outside comes back.
bool StoreUnchangedSince(const LastWrite& last)
{
    if (!last.isFile)
        return false;
    const QFileInfo file(last.fileName);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable()
        && FileContent(last.fileName) == last.content;
}

[[noreturn]] void FailedToSet(const char* name)
{
    char text[128];
    std::snprintf(text, sizeof text, "Failed to set data for '%s'", name);
    throw AppError(text);
}

} // namespace

void SetSettingsFactory(SettingsFactory factory)
{
    g_factory = std::move(factory);
    g_lastWrite.reset();
}

std::unique_ptr<QSettings> OpenSettingsStore()
{
    return g_factory ? g_factory() : OpenSettingsFile();
}

std::optional<int> ReadStoredInt(const QSettings& settings, const char* name)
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

void WriteStoredValues(std::span<const StoredValue> values)
{
    if (g_lastWrite && SameValues(*g_lastWrite, values) && StoreUnchangedSince(*g_lastWrite))
        return;
    g_lastWrite.reset();

    const std::unique_ptr<QSettings> settings = OpenSettingsStore();
    for (const StoredValue& v : values) {
        settings->setValue(QLatin1String(v.name), v.value);
        // The registry refuses a value at once; the values before it stay written.
        if (settings->status() == QSettings::AccessError)
            FailedToSet(v.name);
    }
    // The INI file is written as a whole here; when that fails none of the values reached it.
    // A format error only says the old file had lines Qt skipped; the new file is written whole.
    settings->sync();
    if (settings->status() == QSettings::AccessError && !values.empty())
        FailedToSet(values.front().name);

    LastWrite last;
    last.fileName = settings->fileName();
    last.isFile
        = settings->format() != QSettings::NativeFormat || QFileInfo(last.fileName).isFile();
    if (last.isFile) {
        std::optional<QByteArray> content = FileContent(last.fileName);
        if (!content)
            return; // nothing to compare against next time: write again
        last.content = std::move(*content);
    }
    for (const StoredValue& v : values)
        last.values.emplace_back(v.name, v.value);
    g_lastWrite = std::move(last);
}
