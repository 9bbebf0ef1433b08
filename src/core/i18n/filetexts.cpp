/*
 * Gives the file texts in the current language through QCoreApplication::translate, under the
 * context "files". Most return a template whose %-placeholders the caller fills. fileProblemText
 * turns a FileProblem into the reason that goes into such a %2, and explained() wraps that reason
 * in a failed Status.
 */
#include "filetexts.h"

#include <QCoreApplication>

using at89::common::failure;
using at89::common::FileProblem;
using at89::common::FileStatus;
using at89::common::Status;

namespace at89::i18n {

QString openFailedText()
{
    return QCoreApplication::translate("files", "Cannot read the file \"%1\":\n%2");
}

QString saveFailedText()
{
    return QCoreApplication::translate(
        "files", "Cannot save the file \"%1\":\n%2\nAny existing file of that name is unchanged.");
}

QString damagedRecordsText()
{
    return QCoreApplication::translate("files",
        "The file \"%1\" has %2 damaged record(s), the first on line %3.\n"
        "Damaged records were not loaded: check the file before programming a chip.");
}

QString noDataRecordsText()
{
    return QCoreApplication::translate("files",
        "The file \"%1\" holds no data records: nothing was loaded from it.\n"
        "Check the file before programming a chip.");
}

QString fileProblemText(const FileProblem& problem)
{
    // NotRegular gets a fixed text, and NoTemporaryFile is filled with its folder and detail.
    // System breaks out and returns the system's own detail untranslated.
    switch (problem.kind) {
    case FileProblem::NotRegular:
        return QCoreApplication::translate(
            "files", "It is not a regular file but a device, a pipe, a socket or a folder.");
    case FileProblem::NoTemporaryFile:
        return QCoreApplication::translate("files",
            "No temporary file can be made in the folder \"%1\" (%2). A save writes the "
            "whole file to a temporary file beside it before it replaces the file.")
            .arg(problem.folder, problem.detail);
    case FileProblem::System:
        break;
    }
    return problem.detail;
}

Status explained(const FileStatus& status)
{
    // A success stays an empty Status; only a failure is put into words.
    if (!status)
        return failure(fileProblemText(status.error()));
    return {};
}

QString simulatedChipUnusableText()
{
    return QCoreApplication::translate("files",
        "The simulated chip file \"%1\" cannot be used: %2 The simulated chip starts blank.");
}

QString simulatedChipNotKeptText()
{
    return QCoreApplication::translate("files", "The simulated chip cannot be kept in \"%1\": %2");
}

QString wrongFileSizeText()
{
    return QCoreApplication::translate("files", "It holds %1 bytes, not %2.");
}

} // namespace at89::i18n
