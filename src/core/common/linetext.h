#pragma once

#include <QString>

namespace at89::common {

// A message of several lines as one line: each line break becomes a sentence break.
QString oneLine(const QString& text);

// A text from outside (a port's or a file's name) as a terminal gets it: each control
// character escaped (\n, \x1B, \u202E), so that it can neither end a line nor steer the
// terminal, and no line it makes up reads as one of the tool's own. The log keeps names as
// they are.
QString printable(const QString& text);

// Columns a text takes on a terminal: two for each wide character (Chinese, Japanese and Korean
// script, full-width forms), one for any other.
int displayWidth(const QString& text);
// The text with blanks after it up to width columns; as it is when it is as wide already.
QString padToWidth(const QString& text, int width);
// The text cut to at most width columns, never within a character.
QString cutToWidth(const QString& text, int width);

} // namespace at89::common
