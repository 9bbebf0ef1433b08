/*
 * Turns a job into a PreparedRun and then opens what the run writes to. prepareJobRun checks the
 * job, resolves its ports, loads and checks its image through loadJobImage, and fills the session
 * request and the RunFiles without opening anything for writing. openSinks must run after it,
 * because it reads run.files and request.serial as prepareJobRun left them, and it sets the
 * request's log and serial source to objects the run owns. previewSerialNumbers also needs
 * request.serial set, since it checks every number against that placement. Each failure comes back
 * as a RunRefusal carrying a reason, the job's key, a message and an exit status.
 */
#include "preparedrun.h"

#include "common/linetext.h"
#include "database/connection.h"
#include "database/databaselog.h"
#include "database/serialseries.h"
#include "i18n/filetexts.h"
#include "image/chips.h"
#include "image/imagefit.h"
#include "job/jobfile.h"
#include "job/jobimage.h"
#include "job/jobsession.h"
#include "production/productionlog.h"
#include "production/serialnumberfile.h"
#include "session/porttargets.h"
#include "settings/settingsstore.h"

#include <QSettings>
#include <QSysInfo>

using at89::common::failure;
using at89::common::NativePath;
using at89::common::printable;
using at89::common::Result;
using at89::common::Status;
using at89::database::DatabaseError;
using at89::database::DatabaseLog;
using at89::database::SerialSeries;
using at89::image::ChipInfo;
using at89::image::ImageBuffer;
using at89::image::ImageFit;
using at89::image::LoadedImage;
using at89::job::Job;
using at89::operations::Step;
using at89::production::ProductionLog;
using at89::production::SerialNumber;
using at89::production::SerialNumberFile;
using at89::production::SerialNumbers;

namespace at89::run {

namespace {

// Unless told otherwise, a refusal carries the file-problem exit status; only databaseRefusal
// passes another one.
RunRefusal refusal(RunRefusal::Reason reason, const char* key, const QString& message,
    int status = session::kRunFileProblem)
{
    RunRefusal refused;
    refused.reason = reason;
    refused.status = status;
    refused.key = QLatin1String(key);
    refused.message = message;
    return refused;
}

// Only an unreachable database maps to kRunNoAnswer; every other database error kind counts as a
// file problem.
RunRefusal databaseRefusal(RunRefusal::Reason reason, const char* key, const DatabaseError& error)
{
    return refusal(reason, key, error.message,
        error.kind == DatabaseError::Unreachable ? session::kRunNoAnswer
                                                 : session::kRunFileProblem);
}

// The sink may be empty, and calling an empty std::function throws, so it is checked first.
void tell(const NoteSink& note, RunNote::Kind kind, const QString& text)
{
    if (note)
        note({ kind, text });
}

// The image the job names, read once: the bytes loaded are the bytes whose digest matched.
Result<void, RunRefusal> loadJobImage(
    const Job& job, const JobRunContext& context, PreparedRun& run)
{
    const QString argument = job::jobFilePath(context.jobFile, job.image);
    const NativePath path = NativePath::fromArgument(argument);
    const Result<job::ImageFileBytes> read = job::readImageFileBytes(path);
    if (!read)
        return failure(refusal(RunRefusal::ImageUnreadable, "image", read.error()));
    // The digest is compared before anything is loaded. On a mismatch the message stays empty, and
    // the file and the digest found go in their own fields for the caller to word.
    if (read->digests.sha256 != job.imageSha256) {
        RunRefusal changed = refusal(RunRefusal::ImageChanged, "image_sha256", {});
        changed.file = path.shown();
        changed.foundSha256 = read->digests.sha256;
        return failure(changed);
    }
    ImageBuffer image {};
    const Result<LoadedImage> loaded
        = job::imageFromBytes(read->bytes, image::kindByName(argument), image);
    if (!loaded)
        return failure(refusal(RunRefusal::ImageUnloadable, "image", loaded.error()));
    const ChipInfo& chip = *image::chipAt(job.chip);
    const QString shown = printable(path.shown());
    switch (image::imageFit(loaded->extent, chip)) {
    case ImageFit::NothingInChip: {
        // nothingForChipLine may return an empty line, and then the generic no-data text, made one
        // line, is used instead.
        const QString line = image::nothingForChipLine(shown, loaded->extent, chip);
        return failure(refusal(RunRefusal::ImageDoesNotFit, "image",
            !line.isEmpty() ? line : common::oneLine(i18n::noDataRecordsText().arg(shown))));
    }
    case ImageFit::DataPastChip:
        // A job programs the file its digest names, whole.
        return failure(refusal(RunRefusal::ImageDoesNotFit, "image",
            image::dataPastChipLine(shown, loaded->extent, chip)));
    case ImageFit::Fits:
        break;
    }
    // A damaged file is programmed by nobody's leave; only verified, it is told about.
    if (const QString warning = image::loadWarning(*loaded, shown); !warning.isEmpty()) {
        // A job that programs is refused here, while a verify-only job gets an ImageDamaged note
        // and goes on.
        if (job.has(Step::Program))
            return failure(refusal(RunRefusal::DamagedImage, "image", warning));
        tell(context.note, RunNote::ImageDamaged, warning);
    }
    // The serial number goes where the file holds no firmware, or over it on purpose.
    if (job.serial && job.has(Step::Program))
        if (const Status free = job.serial->placement.checkImage(image, loaded->extent, shown);
            !free)
            return failure(refusal(RunRefusal::SerialOverFirmware, "serial", free.error()));
    // The run is written only after every check above has passed.
    run.request.image = image;
    run.request.fileDigests = read->digests;
    run.imageArgument = argument;
    run.imageFile = path.shown();
    run.imageSha256 = read->digests.sha256;
    run.imageChecksum = image::imageChecksum(image);
    return {};
}

} // namespace

// Job validation comes first, so a job that breaks a rule is refused before the settings or any
// file is read.
Result<PreparedRun, RunRefusal> prepareJobRun(const Job& job, const JobRunContext& context)
{
    if (const Status valid = job::validate(job, context.shownJob); !valid)
        return failure(refusal(RunRefusal::JobRule, "", valid.error()));

    PreparedRun run;
    std::unique_ptr<QSettings> store;
    if (context.settings) {
        auto opened = context.settings->open();
        if (!opened)
            tell(context.note, RunNote::Settings, opened.error());
        // When the settings fail to open, the failure is only a Settings note and the store stays
        // null, so the port resolution below gets no store.
        store = std::move(opened).value_or(nullptr);
    }
    // Warnings from port resolution are passed on as Settings notes rather than stopping the run.
    auto ports = session::resolvePorts(job.ports, true, store.get(), true,
        [&context](const QString& warning) { tell(context.note, RunNote::Settings, warning); });
    if (!ports)
        return failure(refusal(RunRefusal::Ports, "ports", ports.error()));
    run.ports = std::move(ports).value();
    // Simulation is applied after resolution, so the ports it acts on are the ones the job named.
    if (context.simulateEveryPort)
        session::simulateEveryPort(run.ports);

    session::SessionRequest& request = run.request;
    job::setSessionOperation(job, request);
    request.chip = job.chip;
    request.switches = context.switches;
    // An unsaved job has an empty job file, so the request names no job.
    request.job
        = context.jobFile.isEmpty() ? QString() : NativePath::fromArgument(context.jobFile).shown();
    if (const auto loaded = loadJobImage(job, context, run); !loaded)
        return failure(loaded.error());
    // The image is loaded and checked for every job, but the request names its file only when the
    // job programs or verifies.
    if (job.has(Step::Program) || job.has(Step::Verify))
        request.imageFile = run.imageFile;

    RunFiles& files = run.files;
    files.station = context.station;
    // A serial database, when named, wins over the serial file; a starting number is kept only for
    // the database and only when the job gives one.
    if (job.serial) {
        request.serial = job.serial->placement;
        if (!job.serial->database.isEmpty()) {
            files.serialDb = job.serial->database;
            files.serialSeries = job.serial->series;
            if (job.serial->start)
                files.serialStart = SerialNumber(*job.serial->start);
        } else
            files.serialFile = job::jobFilePath(context.jobFile, job.serial->file);
    }
    // A log that is a database URL goes to logDb, any other non-empty log becomes a path beside
    // the job file, and an empty log sets neither.
    if (job::isDatabaseUrl(job.log))
        files.logDb = job.log;
    else if (!job.log.isEmpty())
        files.log = job::jobFilePath(context.jobFile, job.log);

    // One file, one role: the log appended to the image or to the serial-number file would
    // spoil both.
    if (const auto clash = job::jobFileRoles(job, context.jobFile).clash()) {
        // The message is left empty because the clash itself says which file holds which two
        // roles.
        RunRefusal twice = refusal(RunRefusal::FileInTwoRoles, "", {});
        twice.clash = clash;
        return failure(twice);
    }
    return run;
}

// The log is opened first, so a log that cannot be had stops the run before a serial source is
// opened. A serial failure after that returns with run.log already set.
Result<void, RunRefusal> openSinks(PreparedRun& run, const NoteSink& note)
{
    const RunFiles& files = run.files;
    session::SessionRequest& request = run.request;
    if (!files.logDb.isEmpty()) {
        const auto uri = databaseUri(files.logDb);
        if (!uri)
            return failure(refusal(RunRefusal::Log, "log", uri.error()));
        QString notice;
        auto opened = DatabaseLog::open(
            *uri, stationName(files.station), DatabaseLog::defaultSpoolPath(), &notice);
        if (!opened)
            return failure(databaseRefusal(RunRefusal::Log, "log", opened.error()));
        // A non-empty notice means the database log is spooling lines for now; this is told as a
        // note, not a refusal.
        if (!notice.isEmpty())
            tell(note, RunNote::LogSpooled, notice);
        run.log = std::move(opened).value();
    } else if (!files.log.isEmpty()) {
        auto opened = ProductionLog::open(NativePath::fromArgument(files.log));
        if (!opened)
            return failure(refusal(RunRefusal::Log, "log", opened.error()));
        run.log = std::move(opened).value();
    }
    // The request gets a plain pointer to the log the run owns, and the host name is set only when
    // there is a log.
    if (run.log) {
        request.log = run.log.get();
        request.host = QSysInfo::machineHostName();
    }
    // A serial source is opened only when prepareJobRun set a serial placement; a database series
    // takes the station name, and otherwise the serial-number file is used.
    if (request.serial) {
        if (!files.serialDb.isEmpty()) {
            const auto uri = databaseUri(files.serialDb);
            if (!uri)
                return failure(refusal(RunRefusal::Serial, "serial", uri.error()));
            SerialSeries::Request series;
            series.name = files.serialSeries;
            series.bytes = request.serial->bytes;
            series.station = stationName(files.station);
            series.start = files.serialStart;
            auto opened = SerialSeries::open(*uri, series);
            if (!opened)
                return failure(databaseRefusal(RunRefusal::Serial, "serial", opened.error()));
            run.serialSource = std::move(opened).value();
        } else
            run.serialSource
                = std::make_unique<SerialNumberFile>(NativePath::fromArgument(files.serialFile));
        request.serialFile = run.serialSource.get();
    }
    return {};
}

// Reads the source's current state without taking numbers. For a file, that is the file's
// contents. For a database, it is the series' next number and the numbers given back.
Result<std::vector<SerialNumber>, RunRefusal> previewSerialNumbers(const PreparedRun& run)
{
    const RunFiles& files = run.files;
    SerialNumbers numbers;
    if (files.serialDb.isEmpty()) {
        const Result<SerialNumbers> read
            = SerialNumberFile(NativePath::fromArgument(files.serialFile)).read();
        if (!read)
            return failure(refusal(RunRefusal::Serial, "serial", read.error()));
        numbers = *read;
    } else {
        const auto uri = databaseUri(files.serialDb);
        if (!uri)
            return failure(refusal(RunRefusal::Serial, "serial", uri.error()));
        const auto state = SerialSeries::state(*uri, files.serialSeries);
        // A series not made yet starts at its first number.
        if (!state && state.error().kind == DatabaseError::Missing && files.serialStart)
            numbers = { *files.serialStart, {} };
        else if (!state)
            return failure(databaseRefusal(RunRefusal::Serial, "serial", state.error()));
        else
            numbers = { state->next, state->givenBack };
    }
    // One number is taken for each port, and each must fit the serial placement, or the whole
    // preview is refused.
    const std::vector<SerialNumber> taken = production::numbersToHandOut(numbers, run.ports.size());
    for (const SerialNumber number : taken)
        if (const Status fits = run.request.serial->checkNumber(number); !fits)
            return failure(refusal(RunRefusal::Serial, "serial", fits.error()));
    return taken;
}

// The driver is checked before the URL is parsed, and either failure is passed on unchanged.
Result<database::ConnectionUri> databaseUri(const QString& url)
{
    if (const Status driver = database::requireDriver(); !driver)
        return failure(driver.error());
    return database::parseConnectionUri(url);
}

// For example, an empty station name gives the machine's host name, while "line-3" stays "line-3".
QString stationName(const QString& given)
{
    return given.isEmpty() ? QSysInfo::machineHostName() : given;
}

} // namespace at89::run
