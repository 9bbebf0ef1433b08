#include "temporaryname.h"

namespace at89::common {

namespace {

// The part of target's path the temporary name starts with: the folder and the file's name,
// cut so that the name with its dot and suffix fits.
QByteArray stemOf(const QByteArray& target)
{
    const qsizetype nameStart = target.lastIndexOf('/') + 1;
    const qsizetype room = kMaxNameBytes - 1 - kTemporarySuffixBytes;
    return target.left(nameStart + std::min(target.size() - nameStart, room));
}

} // namespace

QByteArray temporaryNameFor(const QByteArray& target, quint32 random)
{
    return stemOf(target) + '.'
        + QByteArray::number(random % 0x1000000, 36).rightJustified(kTemporarySuffixBytes, '0');
}

bool isTemporaryNameOf(const QByteArray& name, const QByteArray& target)
{
    const QByteArray stem = stemOf(target);
    if (name.size() != stem.size() + 1 + kTemporarySuffixBytes || !name.startsWith(stem)
        || name[stem.size()] != '.')
        return false;
    for (qsizetype i = stem.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

} // namespace at89::common
