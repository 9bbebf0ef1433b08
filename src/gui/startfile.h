#pragma once

#include <QString>

namespace at89::gui {

// What a file handed to the program (by the desktop, or on its command line) is: a job for the
// production window, or an image for the main window and which loader reads it.
enum class StartFileKind { Job, RawImage, HexImage };

// By the name's extension (.at89job, .hex and .ihx, .bin and .tsk, in any case); a name with
// none of these by the file's first bytes: a JSON object of the job format is a job, text that
// starts with a record mark ':' is Intel HEX, anything else (or a file that cannot be read) is a
// raw image, as File > Open would take it.
StartFileKind startFileKind(const QString& path);

} // namespace at89::gui
