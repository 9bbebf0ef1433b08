#pragma once

#include "common/result.h"
#include "database/connectionuri.h"
#include "job/job.h"
#include "production/fileroles.h"
#include "production/logsink.h"
#include "production/serialnumbers.h"
#include "production/serialsource.h"
#include "session/portfailure.h"
#include "session/sessionport.h"
#include "session/sessionrequest.h"
#include "session/simulatorswitches.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace at89::settings {
class SettingsStore;
} // namespace at89::settings

// A run prepared once, the same for the tool and the production window: from a job (or the
// tool's options) to everything a production session needs, or the reason it would be refused,
// decided before any chip is touched. The callers only word the refusal.
namespace at89::run {

// Where a run's log lines go and its serial numbers come from: a file (as the tool takes a
// file's name) or a database's URL. Empty: none.
struct RunFiles {
    QString log;
    QString logDb;
    QString serialFile;
    QString serialDb;
    QString serialSeries;
    std::optional<production::SerialNumber> serialStart; // a new series' first number
    QString station; // the station's name in the database; empty: the host name
};

// Why a run is refused, before any chip is touched.
struct RunRefusal {
    enum Reason {
        JobRule, // the job breaks a rule of jobs; message names the job and the key
        Ports, // the ports cannot be resolved
        ImageUnreadable,
        ImageChanged, // the image's digest is not the job's: file, foundSha256
        ImageUnloadable, // the bytes do not load as an image
        ImageDoesNotFit,
        DamagedImage, // a damaged file that would be programmed; message is the warning
        SerialOverFirmware, // the serial number would go over the image's firmware
        FileInTwoRoles, // clash
        Log,
        Serial,
    };
    Reason reason = JobRule;
    int status = session::kRunFileProblem; // kRunNoAnswer for a database that cannot be reached
    QString key; // the job's key the refusal concerns ("image", "log"); empty for none
    QString message; // why, without the job or the key in front
    QString file; // ImageChanged: the image as messages show it
    QByteArray foundSha256; // ImageChanged: the image's SHA-256 now
    std::optional<production::FileRoles::Clash> clash; // FileInTwoRoles
};

// What a preparation tells on its way without stopping.
struct RunNote {
    enum Kind {
        Settings, // the settings or their port map
        ImageDamaged, // a damaged file that is only verified, not programmed
        LogSpooled, // the log's database is away: lines go to the spool for now
    };
    Kind kind;
    QString text;
};
using NoteSink = std::function<void(const RunNote&)>;

// A run ready for a production session. Move it, never copy: the request points at the log and
// the serial source it owns, which must outlive the session.
struct PreparedRun {
    session::SessionRequest request;
    std::vector<session::SessionPort> ports;
    RunFiles files;
    QString imageArgument; // the image file as the tool takes a file's name; empty for none
    QString imageFile; // as messages show it
    QByteArray imageSha256;
    std::uint16_t imageChecksum = 0;
    // Open once openSinks() has run.
    std::unique_ptr<production::LogSink> log;
    std::unique_ptr<production::SerialSource> serialSource;
};

// What a job's run is prepared with besides the job.
struct JobRunContext {
    QString jobFile; // the job file as the tool takes an argument; empty for a job not saved
    QString shownJob; // the job file as messages name it
    const settings::SettingsStore* settings = nullptr; // the port map's; nullptr: the default map
    session::SimulatorSwitches switches;
    bool simulateEveryPort = false; // the windows' --simulate
    QString station;
    NoteSink note; // may be empty
};

// A job's run: the job checked, its ports resolved, its image read once (the bytes loaded are the
// bytes whose digest matched the job's), fitted to the chip, a damaged file refused when it is to
// be programmed, and no file in two roles. Nothing is opened for writing.
common::Result<PreparedRun, RunRefusal> prepareJobRun(
    const job::Job& job, const JobRunContext& context);

// Opens the log and the serial source the run's files name, the log first, and points the request
// at them. A log or a number that cannot be had stops the run here, before any chip is touched.
common::Result<void, RunRefusal> openSinks(PreparedRun& run, const NoteSink& note = {});

// The serial numbers the run would take, one a port, as the source stands now; nothing is taken.
common::Result<std::vector<production::SerialNumber>, RunRefusal> previewSerialNumbers(
    const PreparedRun& run);

// A database's URL read, with the driver that reaches it there; refused with why.
common::Result<database::ConnectionUri> databaseUri(const QString& url);

// The station's name in the database: given, else the host name.
QString stationName(const QString& given);

} // namespace at89::run
