#pragma once

#include "common/result.h"
#include "image/imagebuffer.h"
#include "image/imagefiles.h"
#include "job.h"
#include "production/fileroles.h"
#include "session/sessionrequest.h"

#include <QByteArray>

// What a job's run asks of a production session, the same from the tool and the windows.
namespace at89::job {

// One step alone runs as its own command; several run as the automatic sequence with the
// others left out, as auto does with its --no-* options.
void setSessionOperation(const Job& job, session::SessionRequest& request);

// The image from the bytes of its file, read once, so that the bytes loaded are the bytes whose
// digest was compared with the job's. Fails with why.
common::Result<image::LoadedImage> imageFromBytes(
    const QByteArray& bytes, image::ImageKind kind, image::ImageBuffer& image);

// The job's files by their roles: the image and the job file (when the job has one), then the
// serial-number file and the log that a round writes to, each as the job names it (a database
// holds neither). jobFile is the job file as an argument, empty for a job not yet saved.
production::FileRoles jobFileRoles(const Job& job, const QString& jobFile);

} // namespace at89::job
