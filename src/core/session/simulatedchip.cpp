/*
 * Keeps a simulated box's chip between runs in a file that holds the flash bytes followed by one
 * byte for each lock bit. loadSimulatedChip fills a SimulatedProgrammer from the file, and
 * storeSimulatedChip writes it back. Neither function fails the caller: problems go to warn. A
 * file that does not exist yet leaves the box as it was, a blank chip.
 */
#include "simulatedchip.h"

#include "common/nativefile.h"
#include "common/userfolders.h"
#include "i18n/filetexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using at89::common::FileStatus;
using at89::common::NativePath;
using at89::common::readRegularFile;
using at89::common::saveFileAtomically;
using at89::i18n::fileProblemText;
using at89::i18n::simulatedChipNotKeptText;
using at89::i18n::simulatedChipUnusableText;
using at89::i18n::wrongFileSizeText;
using at89::simulator::SimulatedProgrammer;

namespace at89::session {

QString simulatedChipPath(int box)
{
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

namespace {

// The two bytes after the flash hold lockBit1 and lockBit2, in that order, and a file of any other
// size is not used.
constexpr qint64 kChipFileSize = SimulatedProgrammer::kFlashSize + 2; // flash, lock bits

} // namespace

void loadSimulatedChip(
    SimulatedProgrammer& box, const QString& path, const std::function<void(const QString&)>& warn)
{
    const auto read = readRegularFile(NativePath::fromText(path), kChipFileSize);
    if (!read && read.error().missing)
        return; // no chip kept yet: a blank one
    QString reason;
    // An unreadable or wrong-sized file is only warned about, and the box keeps whatever it held.
    if (!read)
        reason = fileProblemText(read.error());
    else if (read->bytes.size() != kChipFileSize)
        reason = wrongFileSizeText().arg(read->size).arg(kChipFileSize);
    if (!reason.isEmpty()) {
        warn(simulatedChipUnusableText().arg(path, reason));
        return;
    }
    const QByteArray& bytes = read->bytes;
    std::copy(bytes.begin(), bytes.begin() + SimulatedProgrammer::kFlashSize, box.flash.begin());
    // Any nonzero byte reads as a set bit, and storeSimulatedChip writes 1 or 0.
    box.lockBit1 = bytes[SimulatedProgrammer::kFlashSize] != 0;
    box.lockBit2 = bytes[SimulatedProgrammer::kFlashSize + 1] != 0;
}

void storeSimulatedChip(const SimulatedProgrammer& box, const QString& path,
    const std::function<void(const QString&)>& warn)
{
    // The folder is made first, so that the first store of a box can save into a cache folder that
    // has no chip files yet.
    QDir().mkpath(QFileInfo(path).path());
    QByteArray data(
        reinterpret_cast<const char*>(box.flash.data()), SimulatedProgrammer::kFlashSize);
    data.append(box.lockBit1 ? '\1' : '\0');
    data.append(box.lockBit2 ? '\1' : '\0');
    if (const FileStatus saved = saveFileAtomically(NativePath::fromText(path), data); !saved)
        warn(simulatedChipNotKeptText().arg(path, fileProblemText(saved.error())));
}

} // namespace at89::session
