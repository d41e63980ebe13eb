#include "core/ui/Choosers.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>

#include <cerrno>

#include "core/hmsg.h"
#include "platform/FileLookup.h"
#include "platform/SafeFile.h"

#include "core/ui/WindowPlacement.h"
#include "core/ui/ZXMsgBox.h"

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

// The open dialog takes the names typed into its name field as typed: a name
// alone, or several each in double quotes ("a.MLT" "b.STD"), found whatever
// their case, as the Windows file system finds them. Qt keeps the list's
// selection in step with the typed names, but under a proxy model it
// compares the list's indexes with its file model's: each key turned the
// selection of the names typed before round, and Enter gave only the names
// left selected. The selection follows the typed names here, and a name
// that is not there is told, the dialog staying open.
class TOpenFilesDialog : public QFileDialog {
public:
    TOpenFilesDialog(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
        : QFileDialog(parent, title, folder, filter)
    {
        ShowInInterfaceLocale(*this);
        FName = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // After Qt's own handler, whose selection it replaces.
        if (FName) connect(FName, &QLineEdit::textChanged, this, [this] { SelectTyped(); });
    }
    // The files chosen, each as it is named on the disk.
    QStringList Chosen() const { return FTyped ? FChosen : selectedFiles(); }

protected:
    void accept() override
    {
        const QStringList names = TypedNames();
        if (names.isEmpty() || (fileMode() != ExistingFiles && names.size() > 1)) return QFileDialog::accept();
        QStringList found, missing;
        for (const QString &name : names) {
            const QString path = PathOf(name);
            // Qt goes into a folder named so.
            if (!FindFolderNoCase(path).isEmpty()) return QFileDialog::accept();
            const QString file = FindFileNoCase(path);
            if (file.isEmpty()) missing << ReadFailureMessage(path, SystemReason(ENOENT));
            else if (!found.contains(file)) found << file;
        }
        if (!missing.isEmpty()) {
            ZXMessageBox(QStringLiteral("Zentarix 5"), QString(), missing.join(u'\n'), 2, 0);
            return;
        }
        FChosen = found;
        FTyped = true;
        QDialog::accept();
    }

private:
    QStringList TypedNames() const
    {
        const QString text = FName ? FName->text() : QString();
        if (!text.contains(u'"')) return text.isEmpty() ? QStringList() : QStringList{text};
        // Qt's form: each text between a pair of quotes is a name.
        const QStringList split = text.split(u'"');
        QStringList names;
        for (qsizetype i = 1; i < split.size(); i += 2)
            if (!split[i].isEmpty()) names << split[i];
        return names;
    }
    QString PathOf(QString name) const
    {
        if (name == u'~' || name.startsWith(QStringLiteral("~/"))) name = QDir::homePath() + name.mid(1);
        return QDir::cleanPath(QDir(directory().absolutePath()).absoluteFilePath(name));
    }
    // Only while the user types: a selection made in the list writes the field itself.
    void SelectTyped()
    {
        auto *files = findChild<QFileSystemModel *>();
        auto *list = findChild<QListView *>(QStringLiteral("listView"));
        if (!files || !list || !list->selectionModel() || !FName->hasFocus()) return;
        QItemSelection selection;
        for (const QString &name : TypedNames()) {
            const QString file = FindFileNoCase(PathOf(name));
            if (file.isEmpty()) continue;
            QModelIndex index = files->index(file);
            if (proxyModel()) index = proxyModel()->mapFromSource(index);
            // A name in another folder has no row in this one.
            if (index.isValid() && index.parent() == list->rootIndex()) selection.select(index, index);
        }
        list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QLineEdit *FName = nullptr;
    QStringList FChosen;
    bool FTyped = false;
};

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
    TOpenFilesDialog dialog(OpenerWindow(), title, startFolder, filter);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = filter.split(QStringLiteral(";;"));
    if (filterIndex >= 0 && filterIndex < filters.size()) dialog.selectNameFilter(filters[filterIndex]);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Chosen();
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
