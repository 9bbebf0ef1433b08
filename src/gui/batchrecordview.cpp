/*
 * Builds a job's batch record as an HTML page and hands it to the desktop. It resolves the job's
 * log, which is either a database URL or a file found from the job's folder. It then gathers that
 * job's entries, writes them to a new time-stamped page in the cache folder and opens the page.
 * Every failure is shown as an error and returns an empty text.
 */
#include "batchrecordview.h"

#include "common/nativepath.h"
#include "database/connectionuri.h"
#include "job/job.h"
#include "job/jobfile.h"
#include "messagepresenter.h"
#include "render/batchsources.h"
#include "render/batchwriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using at89::common::NativePath;

namespace at89::gui {

QString batchRecordButtonText()
{
    return QCoreApplication::translate("report", "Report...");
}

QString showBatchRecord(const Services& services, const job::Job& job, const QString& jobPath)
{
    MessagePresenter& messages = *services.messages;
    // A relative log name is resolved against the job file's folder. A database URL, or the log of
    // an unsaved job (empty jobPath), keeps its name as written.
    const QString log = job.log.isEmpty() || jobPath.isEmpty() || job::isDatabaseUrl(job.log)
        ? job.log
        : job::jobFilePath(jobPath, job.log);
    if (log.isEmpty()) {
        messages.showError(QCoreApplication::translate("report",
            "This job keeps no log, so there is nothing to report: choose a "
            "log for it first."));
        return {};
    }
    render::BatchSources sources;
    if (job::isDatabaseUrl(log)) {
        const auto uri = database::parseConnectionUri(log);
        if (!uri) {
            messages.showError(uri.error());
            return {};
        }
        sources.database = *uri;
    } else {
        sources.logs << NativePath::fromArgument(log);
    }
    report::BatchFilter filter;
    filter.jobFile = jobPath;
    const auto record = render::gatherBatchRecord(sources, filter);
    if (!record) {
        messages.showError(record.error().message);
        return {};
    }
    // Each record a file of its own, named after the job and the moment: an earlier one the
    // user kept open or filed stays as it was.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/records");
    QDir().mkpath(folder);
    const QString name
        = jobPath.isEmpty() ? QStringLiteral("job") : QFileInfo(jobPath).completeBaseName();
    // The stamp is UTC to the second, so two records of the same job made within one second get
    // the same file name.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString page
        = QDir(folder).filePath(QStringLiteral("%1-record-%2.html")
                                    .arg(name, now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    if (const auto written
        = render::writeBatchRecord(*record, NativePath::fromText(page), std::nullopt, now);
        !written) {
        messages.showError(written.error());
        return {};
    }
    // With no opener, or with one that fails, the page still counts as written: a warning names
    // its path and the path is returned.
    if (!services.openDocument || !services.openDocument(page))
        messages.showWarning(QCoreApplication::translate(
            "report", "The batch record was written to \"%1\"; open it in a web browser.")
                                 .arg(QDir::toNativeSeparators(page)));
    return page;
}

} // namespace at89::gui
