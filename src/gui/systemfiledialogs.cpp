/*
 * Runs one Qt file dialog for opening or saving, using the caller's name filters. The chosen
 * filter goes in and comes back out through chosen, which changes only when a file is accepted
 * under a filter that was offered. Both public methods share askForFile and differ only in the
 * accept mode.
 */
#include "systemfiledialogs.h"

#include <QFileDialog>

namespace at89::gui {

namespace {
QString askForFile(
    QWidget* parent, QFileDialog::AcceptMode mode, const QStringList& filters, QString& chosen)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // A filter not offered leaves the first chosen, as the system dialogs do.
    if (filters.contains(chosen))
        dialog.selectNameFilter(chosen);
    if (mode == QFileDialog::AcceptSave) {
        // On save, the dialog asks before an existing file is replaced.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setDefaultSuffix(QString()); // the name stays as typed
    }
    // Cancel, or an accept with no file, returns an empty path and leaves chosen as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (const QString selected = dialog.selectedNameFilter(); filters.contains(selected))
        chosen = selected;
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString SystemFileDialogs::openFile(QWidget* parent, const QStringList& filters, QString& chosen)
{
    return askForFile(parent, QFileDialog::AcceptOpen, filters, chosen);
}

QString SystemFileDialogs::saveFile(QWidget* parent, const QStringList& filters, QString& chosen)
{
    return askForFile(parent, QFileDialog::AcceptSave, filters, chosen);
}

} // namespace at89::gui
