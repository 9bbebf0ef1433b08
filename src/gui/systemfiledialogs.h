/*
 * Declares the FileDialogs whose open and save dialogs each take a parent, a filter list and the
 * chosen path.
 */
#pragma once

#include "filedialogs.h"

namespace at89::gui {

// The system's own dialogs.
class SystemFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget* parent, const QStringList& filters, QString& chosen) override;
    QString saveFile(QWidget* parent, const QStringList& filters, QString& chosen) override;
};

} // namespace at89::gui
