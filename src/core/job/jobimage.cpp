/*
 * Reads a job's image file whole, up to the largest image file of any chip, and returns its bytes
 * with their digests. The digests come from that same QByteArray, so the bytes compared with the
 * job's digest are the bytes later loaded. A read failure or a file over the limit becomes a
 * one-line failure that names the file.
 */
#include "jobimage.h"

#include "common/linetext.h"
#include "common/nativefile.h"
#include "i18n/filetexts.h"

#include <QCoreApplication>

using at89::common::failure;
using at89::common::FileProblem;
using at89::common::FileRead;
using at89::common::NativePath;
using at89::common::oneLine;
using at89::common::printable;
using at89::common::Result;
using at89::i18n::fileProblemText;
using at89::i18n::openFailedText;

namespace at89::job {

Result<ImageFileBytes> readImageFileBytes(const NativePath& path)
{
    const Result<FileRead, FileProblem> read = readRegularFile(path, kMaxImageFileSize);
    if (!read)
        return failure(
            oneLine(openFailedText().arg(printable(path.shown()), fileProblemText(read.error()))));
    // A file longer than the limit is refused here even when the read returned its bytes.
    if (read->bytes.size() > kMaxImageFileSize)
        return failure(QCoreApplication::translate("job",
            "The image \"%1\" holds %2 bytes, more than an image file of "
            "any chip (at most %3).")
                           .arg(printable(path.shown()))
                           .arg(read->size)
                           .arg(kMaxImageFileSize));
    return ImageFileBytes { read->bytes, image::digestsOf(read->bytes) };
}

} // namespace at89::job
