#include "core/ui/Choosers.h"

#include <QDir>
#include <QFileDialog>

#include "core/ui/WindowPlacement.h"

namespace {

TFolderChooser FolderChooser;
TOpenFileChooser OpenFileChooser;
TSaveFileChooser SaveFileChooser;

} // namespace

void SetFolderChooser(TFolderChooser chooser) { FolderChooser = std::move(chooser); }
void SetOpenFileChooser(TOpenFileChooser chooser) { OpenFileChooser = std::move(chooser); }
void SetSaveFileChooser(TSaveFileChooser chooser) { SaveFileChooser = std::move(chooser); }

QString ChooseFolder(const QString &startFolder, const QString &title)
{
    if (FolderChooser) return FolderChooser(startFolder, title);
    return QFileDialog::getExistingDirectory(OpenerWindow(), title, startFolder);
}

QStringList ChooseOpenFiles(const QString &startFolder, const QString &title, const QString &filter,
                            int filterIndex, bool multiple)
{
    if (OpenFileChooser) return OpenFileChooser(startFolder, title, filter, filterIndex, multiple);
    // Over the window that asked, which it belongs to.
    QFileDialog dialog(OpenerWindow(), title, startFolder, filter);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    if (filterIndex >= 0 && filterIndex < filters.size()) dialog.selectNameFilter(filters[filterIndex]);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString ChooseSaveFile(const QString &startFolder, const QString &title, const QString &filter,
                       const QString &defaultSuffix, const QString &fileName)
{
    if (SaveFileChooser) return SaveFileChooser(startFolder, title, filter, defaultSuffix, fileName);
    // Over the window that asked, which it belongs to.
    QFileDialog dialog(OpenerWindow(), title, startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}
