/*
 * Makes, recognises and clears the temporary names a save writes beside its target.
 * temporaryNameFor appends a dot and five base-36 characters. isTemporaryNameOf checks exactly
 * that shape against a target's bare name. removeLeftTemporaryFiles uses that check to scan the
 * target's folder and delete matches.
 */
#include "temporaryname.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace at89::common {

namespace {

constexpr int kRandomLetters = 5;

bool isRandomPart(const QByteArray& text)
{
    return text.size() == kRandomLetters && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

} // namespace

QByteArray temporaryNameFor(const QByteArray& target)
{
    // bounded(0x1000000) stays below 36^5, so base 36 needs at most five digits and lower-case
    // letters, which is what isRandomPart accepts. For example 35 becomes "z", padded to "0000z".
    return target + '.'
        + QByteArray::number(QRandomGenerator::global()->bounded(0x1000000), 36)
              .rightJustified(kRandomLetters, '0');
}

bool isTemporaryNameOf(const QByteArray& fileName, const QByteArray& targetName)
{
    // The size check comes first, so the index and mid below stay in range; an empty target never
    // matches.
    return !targetName.isEmpty() && fileName.size() == targetName.size() + 1 + kRandomLetters
        && fileName.startsWith(targetName) && fileName[targetName.size()] == '.'
        && isRandomPart(fileName.mid(targetName.size() + 1));
}

void removeLeftTemporaryFiles(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    // "/a.txt" gives folder "/", since left keeps at least one byte; "a.txt" with no slash gives
    // ".".
    const QByteArray folder
        = slash < 0 ? QByteArray(".") : target.left(std::max<qsizetype>(slash, 1));
    const QByteArray name = slash < 0 ? target : target.mid(slash + 1);
#ifndef Q_OS_WIN
    // The names as bytes: a name that is not valid text is still ours to recognise.
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    QList<QByteArray> left;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryNameOf(QByteArray(entry->d_name), name))
            left << folder + '/' + entry->d_name;
    ::closedir(dir);
    // Only what a save makes: a regular file, not a link or anything else of that name.
    for (const QByteArray& path : left) {
        struct stat info { };
        // lstat does not follow links, so a link bearing a temporary name is left in place.
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.constData());
    }
#else
    const QDir dir(QFile::decodeName(folder));
    // Hidden and System widen the listing so that such entries are matched too.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isTemporaryNameOf(QFile::encodeName(entry), name))
            QFile::remove(dir.filePath(entry));
#endif
}

} // namespace at89::common
