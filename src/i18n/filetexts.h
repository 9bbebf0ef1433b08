#pragma once

// Texts of the file errors and of the damaged-file warning, in the current language (UTF-8).
// %1 is the file, %2 the reason (or the number of damaged records), %3 the line of the first.
const char* OpenFailedText();
const char* SaveFailedText();
const char* DamagedRecordsText();
