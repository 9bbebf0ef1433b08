#pragma once

#include <QString>

#include <functional>

// The program's one message box: the warning beep and the box "Warning" with the Chinese
// no-response text, with no owner window. Returns when the user has dismissed it.
void showNoResponseBox();

// The box's text with its carriage returns shown as line breaks.
QString noResponseText();

// Tests take the box here (caption, text) instead of a real modal box; empty restores the box.
using WarningBoxHook = std::function<void(const QString& caption, const QString& text)>;
void SetWarningBoxHook(WarningBoxHook hook);
