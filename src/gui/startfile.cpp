#include "startfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace at89::gui {

namespace {

// A job file is a few hundred bytes; a longer start is not a job worth guessing at.
constexpr qint64 kSniffBytes = 64 * 1024;

bool isJobText(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject()
        && document.object().value(QStringLiteral("format")).toString()
        == QStringLiteral("at89c2051-job");
}

bool startsWithRecordMark(const QByteArray& text)
{
    for (const char c : text) {
        if (c == ':')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return false;
}

} // namespace

StartFileKind startFileKind(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("at89job"))
        return StartFileKind::Job;
    if (suffix == QStringLiteral("hex") || suffix == QStringLiteral("ihx"))
        return StartFileKind::HexImage;
    if (suffix == QStringLiteral("bin") || suffix == QStringLiteral("tsk"))
        return StartFileKind::RawImage;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return StartFileKind::RawImage; // the loader says why it cannot be read
    const QByteArray start = file.read(kSniffBytes);
    if (isJobText(start))
        return StartFileKind::Job;
    return startsWithRecordMark(start) ? StartFileKind::HexImage : StartFileKind::RawImage;
}

} // namespace at89::gui
