/*
 * Turns a job into what a production session needs: the operation and its skip switches, the image
 * loaded from bytes already read, and the job's files by their roles. None of these changes the
 * job.
 */
#include "jobsession.h"

#include "jobfile.h"

#include <QBuffer>
#include <QCoreApplication>

using at89::common::Result;
using at89::image::ImageBuffer;
using at89::image::ImageKind;
using at89::image::LoadedImage;
using at89::operations::Operation;
using at89::operations::Step;
using at89::session::SessionRequest;

namespace at89::job {

void setSessionOperation(const Job& job, SessionRequest& request)
{
    // Only a single step maps to an operation of its own. Identify or Read alone have none here
    // and fall through to the automatic sequence, as several steps do.
    if (job.steps.size() == 1) {
        switch (job.steps.front()) {
        case Step::Erase:
            request.operation = Operation::Erase;
            return;
        case Step::BlankCheck:
            request.operation = Operation::CheckBlank;
            return;
        case Step::Program:
            request.operation = Operation::Programming;
            return;
        case Step::Verify:
            request.operation = Operation::Verify;
            return;
        // Lock alone sets both lock bits: steps ["lock"] give WriteLockBit with lockBit1 and
        // lockBit2 true.
        case Step::Lock:
            request.operation = Operation::WriteLockBit;
            request.lockBit1 = true;
            request.lockBit2 = true;
            return;
        case Step::Identify:
        case Step::Read:
            break;
        }
    }
    // Auto with each absent step switched off. For steps ["erase", "program", "verify"]: noErase
    // false, noBlankCheck true, noVerify false, noLock true. Program has no switch of its own.
    request.operation = Operation::Auto;
    request.noErase = !job.has(Step::Erase);
    request.noBlankCheck = !job.has(Step::BlankCheck);
    request.noVerify = !job.has(Step::Verify);
    request.noLock = !job.has(Step::Lock);
}

Result<LoadedImage> imageFromBytes(const QByteArray& bytes, ImageKind kind, ImageBuffer& image)
{
    // QBuffer needs a non-const QByteArray, so the caller's bytes are copied; the buffer lives
    // only for the call to readImage.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readImage(buffer, kind, image);
}

production::FileRoles jobFileRoles(const Job& job, const QString& jobFile)
{
    production::FileRoles roles;
    roles.written.push_back({ QStringLiteral("\"image\""), jobFilePath(jobFile, job.image) });
    if (!jobFile.isEmpty())
        roles.written.push_back({ QCoreApplication::translate("cli", "the job file"), jobFile });
    // A serial file is listed only when the numbers come from a file rather than a database.
    if (job.serial && job.serial->database.isEmpty())
        roles.addSerialFile(
            QStringLiteral("\"serial\": \"file\""), jobFilePath(jobFile, job.serial->file));
    // A log given as a database URL is not a file and is left out.
    if (!job.log.isEmpty() && !isDatabaseUrl(job.log))
        roles.checked.push_back({ QStringLiteral("\"log\""), jobFilePath(jobFile, job.log) });
    // A trace of "-" goes to standard error (see LineTrace::open) and names no file.
    if (!job.trace.isEmpty() && job.trace != QLatin1String("-"))
        roles.addTrace(QStringLiteral("\"trace\""), jobFilePath(jobFile, job.trace));
    return roles;
}

} // namespace at89::job
