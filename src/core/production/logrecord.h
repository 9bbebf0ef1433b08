#pragma once

#include "image/digests.h"
#include "production/serialnumbers.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace at89::production {

// One chip's line in the production log. An optional left empty, or an empty text, is an
// empty field.
struct LogRecord {
    QDateTime time; // when the command ended; written in UTC
    QString host;
    QString port; // as the user named it
    QString device; // what it opened
    QString chip;
    QString command;
    QString imageFile;
    std::optional<std::uint16_t> fileChecksum; // the hex view's sum of the file's image
    // Of the bytes actually programmed (the serial number in them): see programmedChecksum().
    std::optional<std::uint16_t> programmedChecksum;
    QByteArray programmedSha256; // lower-case hex digits
    QStringList steps; // the steps run, in order
    QString result;
    int exitStatus = 0;
    qint64 durationMs = 0;
    std::optional<qint64> bytesReadBack;
    std::optional<SerialNumber> serialNumber;
    QString job; // the job file of a job's run
    std::optional<image::Digests> fileDigests; // of image_file's bytes
    QString resultKey; // the result's stable key ("success", "verify-failed" ...)
};

} // namespace at89::production
