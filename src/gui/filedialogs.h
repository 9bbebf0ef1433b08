#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace at89::gui {

// The open and save dialogs of the main window. Filters are given as pairs of description and
// pattern separated by '|' ("*.hex|*.hex"); the filter index counts pairs from 1.
// Tests hand the window their own dialogs, which give a path without showing a window.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The chosen path, or an empty text when the user cancels. The index is what the dialog
    // leaves: the pair the user last had selected.
    virtual QString openFile(QWidget* parent, const QString& filter, int& filterIndex) = 0;
    // Asks before an existing file is replaced; adds no extension to the typed name. The dialog
    // opens with the filter index's pair chosen and leaves in it the pair the user saved with.
    virtual QString saveFile(QWidget* parent, const QString& filter, int& filterIndex) = 0;
};

// The pairs of a '|' filter as name filters of a Qt file dialog ("*.bin;*.tsk (*.bin *.tsk)").
QStringList nameFilters(const QString& filter);

// The system's own dialogs.
class SystemFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget* parent, const QString& filter, int& filterIndex) override;
    QString saveFile(QWidget* parent, const QString& filter, int& filterIndex) override;
};

} // namespace at89::gui
