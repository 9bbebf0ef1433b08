#pragma once

#include "result.h"

#include <QString>

namespace at89::common {

// Why a file could not be read or saved. The texts for the user are made in i18n/filetexts.
struct FileProblem {
    enum Kind {
        System, // the system's reason is in detail
        NotRegular, // a device, a pipe, a socket or a folder
        NoTemporaryFile, // no file could be made in folder; the system's reason is in detail
    };
    Kind kind = System;
    QString detail;
    QString folder;
    bool missing = false; // the file does not exist
    int systemError = 0; // the system's error number, where the system gave one
};

using FileStatus = Result<void, FileProblem>;

} // namespace at89::common
