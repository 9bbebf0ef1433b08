#pragma once

#include "operations/steps.h"
#include "production/serialplacement.h"
#include "settings/settingsschema.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

// A job: everything a production run needs (chip, image, steps, ports, serial numbers, log), kept
// in one file so that every run of a product is the same run.
namespace at89::job {

// What the file says it is, and the version this program writes and reads.
inline constexpr char kFormat[] = "at89c2051-job";
inline constexpr int kVersion = 1;
// The name a job file ends in.
inline constexpr char kSuffix[] = "at89job";
// Ports one job may run at once.
inline constexpr int kMaxPorts = 16;

// The steps a job may hold, in the order they run. No read: a job programs chips.
inline constexpr operations::Step kSteps[]
    = { operations::Step::Erase, operations::Step::BlankCheck, operations::Step::Program,
          operations::Step::Verify, operations::Step::Lock };

// Where each chip's serial number goes, and the file the numbers come from, or the shared
// series in a database.
struct JobSerial {
    QString file; // as the job holds it; empty when the numbers come from a database
    QString database; // a libpq URL
    QString series;
    std::optional<qint64> start; // the first number, for a series that is new
    production::SerialPlacement placement;
};

// A log given as a database URL rather than a file's name.
inline bool isDatabaseUrl(const QString& text)
{
    return text.startsWith(QLatin1String("postgresql://"))
        || text.startsWith(QLatin1String("postgres://"));
}

struct Job {
    int chip = settings::kDefaultChip;
    // The file names as the job holds them: relative ones from the job file's folder (see
    // jobFilePath).
    QString image;
    QByteArray imageSha256; // 64 lower-case hex digits, as sha256sum prints them
    std::vector<operations::Step> steps; // in the order of kSteps
    QStringList ports;
    std::optional<JobSerial> serial;
    QString log; // empty: no log
    QString trace; // where the lines' events go: a file, "-" for standard error; empty: nowhere
    bool alert = false; // the bench wants to hear of a chip that failed
    // Keys this version does not know: ignored, and written back when the job is saved.
    QJsonObject otherKeys;

    bool has(operations::Step step) const
    {
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }
};

} // namespace at89::job
