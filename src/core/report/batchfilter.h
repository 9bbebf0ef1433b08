#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

namespace at89::report {

// Which lines of a log a record counts.
struct BatchFilter {
    QString jobFile; // lines of the job file of this name (the folder it was run from aside)
    QString station; // lines of this station (a CSV log's host)
    std::optional<qint64> sinceMs; // from this moment on (UTC milliseconds since the epoch)
    std::optional<qint64> untilMs; // before this moment

    bool takesTime(qint64 msecs) const
    {
        return (!sinceMs || msecs >= *sinceMs) && (!untilMs || msecs < *untilMs);
    }
    // The last part of a job file's name, as the filter compares it.
    static QString jobName(const QString& path);
};

// A moment as --since and --until take it: ISO 8601, a date alone meaning its start; without an
// offset in the local time. None for a text that is no such moment.
std::optional<qint64> parseMoment(const QString& text);

} // namespace at89::report
