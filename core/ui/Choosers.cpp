#include "core/ui/Choosers.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

#include "platform/FileLookup.h"

#include "core/ui/WindowPlacement.h"

namespace {

TFolderChooser FolderChooser;
TOpenFileChooser OpenFileChooser;
TSaveFileChooser SaveFileChooser;

// Given a folder that does not exist, the platform's dialog opens in its
// parent with the missing name typed in as a file name: start in the
// nearest folder that exists instead.
QString ExistingStart(const QString &folder)
{
    if (folder.isEmpty() || QFileInfo(folder).isDir()) return folder;
    for (QString f = QDir::cleanPath(folder);;) {
        const QString found = FindFolderNoCase(f);
        if (!found.isEmpty()) return found;
        const QString parent = QFileInfo(f).path();
        if (parent == f) return folder;
        f = parent;
    }
}

// Qt's file model writes sizes and dates in the system's locale ("1.01 KiB",
// "16 Dec 2026" under a C locale): the dialog shows them in the interface
// language's, as the program's own lists do.
class TLocaleFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    enum { SizeColumn = 1, DateColumn = 3 };

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole || (index.column() != SizeColumn && index.column() != DateColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale locale;
        if (index.column() == DateColumn) return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        return files->isDir(source) ? QString() : locale.formattedDataSize(files->size(source));
    }
};

void ShowInInterfaceLocale(QFileDialog &dialog) { dialog.setProxyModel(new TLocaleFileColumns(&dialog)); }

} // namespace

void SetFolderChooser(TFolderChooser chooser) { FolderChooser = std::move(chooser); }
void SetOpenFileChooser(TOpenFileChooser chooser) { OpenFileChooser = std::move(chooser); }
void SetSaveFileChooser(TSaveFileChooser chooser) { SaveFileChooser = std::move(chooser); }

QString ChooseFolder(const QString &folder, const QString &title)
{
    const QString startFolder = ExistingStart(folder);
    if (FolderChooser) return FolderChooser(startFolder, title);
    QFileDialog dialog(OpenerWindow(), title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    ShowInInterfaceLocale(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

QStringList ChooseOpenFiles(const QString &folder, const QString &title, const QString &filter, int filterIndex,
                            bool multiple)
{
    const QString startFolder = ExistingStart(folder);
    if (OpenFileChooser) return OpenFileChooser(startFolder, title, filter, filterIndex, multiple);
    // Over the window that asked, which it belongs to.
    QFileDialog dialog(OpenerWindow(), title, startFolder, filter);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    ShowInInterfaceLocale(dialog);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    if (filterIndex >= 0 && filterIndex < filters.size()) dialog.selectNameFilter(filters[filterIndex]);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString ChooseSaveFile(const QString &folder, const QString &title, const QString &filter,
                       const QString &defaultSuffix, const QString &fileName)
{
    const QString startFolder = ExistingStart(folder);
    if (SaveFileChooser) return SaveFileChooser(startFolder, title, filter, defaultSuffix, fileName);
    // Over the window that asked, which it belongs to.
    QFileDialog dialog(OpenerWindow(), title, startFolder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    ShowInInterfaceLocale(dialog);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}
