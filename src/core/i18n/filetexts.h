#pragma once

#include "common/fileproblem.h"

#include <QString>

namespace at89::i18n {

// Texts of the file errors and of the damaged-file warning, in the current language.
// %1 is the file, %2 the reason (or the number of damaged records), %3 the line of the first.
QString openFailedText();
QString saveFailedText();
QString damagedRecordsText();
// %1 is the file.
QString noDataRecordsText();

// Why a file could not be read or saved, for the %2 of the texts above.
QString fileProblemText(const common::FileProblem& problem);
// The same status with its problem told in words.
common::Status explained(const common::FileStatus& status);

// The simulated programmer's chip file. %1 is the file, %2 the reason.
QString simulatedChipUnusableText();
QString simulatedChipNotKeptText();
// %1 the size the file has, %2 the size it should have.
QString wrongFileSizeText();

} // namespace at89::i18n
