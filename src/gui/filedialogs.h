#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace at89::gui {

// The open and save dialogs of the main window. Filters are Qt name filters
// ("Intel HEX (*.hex)"); the chosen one is told by its text.
// Tests hand the window their own dialogs, which give a path without showing a window.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The chosen path, or an empty text when the user cancels. The dialog opens on the filter
    // chosen names (on the first when it names none of the filters), and when the user accepts,
    // chosen receives the filter the user last had selected.
    virtual QString openFile(QWidget* parent, const QStringList& filters, QString& chosen) = 0;
    // As openFile; asks before an existing file is replaced and adds no extension to the typed
    // name, so chosen tells the format the user saved with.
    virtual QString saveFile(QWidget* parent, const QStringList& filters, QString& chosen) = 0;
};

} // namespace at89::gui
