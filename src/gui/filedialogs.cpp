#include "filedialogs.h"

#include <QFileDialog>

namespace at89::gui {

QStringList nameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            continue;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return result;
}

namespace {
// A file dialog with the filter index's pair chosen; the index is left at the pair the user
// had chosen when the dialog closed.
QString askForFile(
    QWidget* parent, QFileDialog::AcceptMode mode, const QString& filter, int& filterIndex)
{
    const QStringList filters = nameFilters(filter);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // An index past the last pair falls back to the first, as the system dialogs do.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setDefaultSuffix(QString()); // the name stays as typed
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const int chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        filterIndex = chosen + 1;
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString SystemFileDialogs::openFile(QWidget* parent, const QString& filter, int& filterIndex)
{
    return askForFile(parent, QFileDialog::AcceptOpen, filter, filterIndex);
}

QString SystemFileDialogs::saveFile(QWidget* parent, const QString& filter, int& filterIndex)
{
    return askForFile(parent, QFileDialog::AcceptSave, filter, filterIndex);
}

} // namespace at89::gui
