// Whole trees from the popup of the page tabs: a new tree, deleting and
// renaming one, and the order of the tree tabs.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "core/ui/ZXMsgBox.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "main/TreeEdits.h"
#include "main/TreeFiles.h"
#include "main/catedit.h"
#include "main/treeord.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"
#include "platform/StoredPath.h"

namespace {

void Inform(const char *key, const char *deflt)
{
    ZXMessageBox("Zentarix 5", QString(), GetMessageText(QString::fromLatin1(key), QString::fromUtf8(deflt)), 1, 0);
}

void ReportTreeExists() { Inform("hmsgTreeExists", "Istnieje już drzewo o takiej nazwie."); }

// The tree order file as it is on disk, whatever its letter case.
QString OrderFileName()
{
    const QString found = FindFileNoCase(TreeOrderFile);
    return found.isEmpty() ? TreeOrderFile : found;
}

// The tree order lines; none when there is no order file yet. An order file
// that cannot be read stops the command before it changes anything: written
// back, the order would lose every other tree.
QStringList ReadTreeOrder()
{
    QStringList lines;
    QString error;
    if (!LoadStringsIfPresent(lines, FindFileNoCase(TreeOrderFile), &error)) throw EZXError(error);
    return lines;
}

// A tree edit that did not go through, told with the tree's name and the reason.
struct TEditFailure {
    const char *Key, *Polish, *English;
};

void TellFailure(const TEditFailure &failure, const QString &tree, const QString &reason)
{
    ZXMessageBox("Zentarix 5", QString(),
                 FormatLocalMessage(failure.Key, failure.Polish, failure.English, {tree, reason}), 2, 0);
}

TTreeEdit::TResult CommitTelling(TTreeEdit &edit, const TEditFailure &failure, const QString &tree)
{
    QString reason;
    const TTreeEdit::TResult result = edit.Commit(nullptr, &reason);
    ClearLookupCache();
    if (result != TTreeEdit::Done) TellFailure(failure, tree, reason);
    return result;
}

const TEditFailure NotMade{"hmsgTreeNotMade", "Nie udało się utworzyć drzewa \"%s\": %s",
                           "The tree \"%s\" could not be made: %s"};
const TEditFailure NotDeleted{"hmsgTreeNotDeleted", "Nie udało się usunąć drzewa \"%s\": %s",
                              "The tree \"%s\" could not be deleted: %s"};
const TEditFailure NotRenamed{"hmsgTreeNotRenamed", "Nie udało się zmienić nazwy drzewa \"%s\": %s",
                              "The tree \"%s\" could not be renamed: %s"};

}  // namespace

void TMainFrm::NewTree()
{
    QString first, second;
    if (!AskNames(GetMessageText("hmsgNewTree", "Nowe drzewo"), first, second)) return;
    if (first.isEmpty() || second.isEmpty()) {
        Inform("hmsgTreeCaptionsNotSet", "Proszę podać oba opisy drzewa.");
        return;
    }
    // The first name becomes a file and a folder name.
    if (!IsValidTreeName(first)) {
        Inform("hmsgTreeNameInvalid", "Ta nazwa nie może być nazwą drzewa.");
        return;
    }
    const QString trees = ZXOptions.Dirs.DrillCatFolder;
    if (!FindFileNoCase(trees + first + QStringLiteral(".cat")).isEmpty()
        || !FindFolderNoCase(trees + first).isEmpty()) {
        ReportTreeExists();
        return;
    }
    QStringList order = ReadTreeOrder();
    const QString file = trees + first + QStringLiteral(".cat"), folder = trees + first;
    const QString captions = first + ';' + second;
    // The tree file, its list folder and its order line come together or not at all.
    order << first + QStringLiteral(".cat=1");
    TTreeEdit edit(TreeOrderFile, trees);
    edit.Make(folder);
    edit.Write(file, WriteTextTree(captions, {}));
    edit.Write(OrderFileName(), JoinTextLines(order));
    QString reason;
    if (!edit.Begin(nullptr, &reason) || !ForceFolders(folder, reason)) {
        edit.Undo();
        TellFailure(NotMade, first, reason);
        return;
    }
    if (CommitTelling(edit, NotMade, first) == TTreeEdit::Undone) return;
    TTreePage *page = AddTreePage(file, first, true, captions);
    const bool building = FBuildingPages;
    FBuildingPages = true;
    pnDrills->setCurrentWidget(page);
    FBuildingPages = building;
    ZXOptions.DrillCategoryFile = page->TreeFile;
    Guarded([this] { pnDrillsChange(); });
    Guarded([this] {
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    });
    RefreshPageCaptions();
    AddCategory(nullptr);
}

void TMainFrm::tbUsunClick()
{
    QPointer<TTreePage> page = EditablePage();
    if (!page || page->PageHint != QLatin1String("1")) return;
    const QString text = GetMessageText("hmsgConfirmDrillTreeDelete", "Czy na pewno chcesz usunąć drzewo \"%s\"")
                             .replace("%s", pnDrills->tabText(pnDrills->indexOf(page)));
    if (ZXMessageBox("Zentarix 5", GetMessageText("hmsgSoundTreeDelete", QString()), text, 0, 2) != ZXResultYes) return;
    if (!page) return;
    const QStringList order = ReadTreeOrder();
    // Only the page's own files: its tree file and the folder beside it. The
    // order line goes with them: a tree is shown whole or not at all.
    const QString treeFile = page->TreeFile;
    const QString baseName = page->BaseName();
    const QString fileName = QFileInfo(treeFile).fileName();
    TTreeEdit edit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    edit.Write(OrderFileName(), JoinTextLines(RemoveTreeOrderLines(order, baseName, fileName)));
    edit.Drop(treeFile);
    edit.Drop(GetListFolder(treeFile).chopped(1));
    if (CommitTelling(edit, NotDeleted, pnDrills->tabText(pnDrills->indexOf(page))) == TTreeEdit::Undone || !page)
        return;
    const bool building = FBuildingPages;
    FBuildingPages = true;
    pnDrills->removeTab(pnDrills->indexOf(page));
    delete page.data();
    FBuildingPages = building;
    Guarded([this] { pnDrillsChange(); });
    Guarded([this] {
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    });
}

void TMainFrm::tbRenameClick()
{
    QPointer<TTreePage> page = EditablePage();
    if (!page || page->PageHint != QLatin1String("1")) return;
    QString oldFirst, oldSecond;
    SplitCaptions(page->CaptionsOrCaption(), oldFirst, oldSecond);
    QString first = oldFirst, second = oldSecond;
    if (!AskNames(GetMessageText("hmsgRenameTree", "Zmiana nazwy"), first, second) || !page) return;
    if (!IsValidTreeName(first)) {
        Inform("hmsgTreeNameInvalid", "Ta nazwa nie może być nazwą drzewa.");
        return;
    }
    // An order file that cannot be read stops the rename before anything moves.
    const QStringList lines = ReadTreeOrder();
    const QString trees = ZXOptions.Dirs.DrillCatFolder;
    const QString oldFile = page->TreeFile;
    const QString oldFolder = GetListFolder(oldFile).chopped(1);
    const QString newFile = trees + first + QStringLiteral(".cat");
    const QString newFolder = trees + first;
    // Another tree of that name, in any letter case, keeps its files.
    const bool sameTree = QFileInfo(oldFile).fileName().compare(QFileInfo(newFile).fileName(), Qt::CaseInsensitive) == 0;
    if (!sameTree && (!FindFileNoCase(newFile).isEmpty() || !FindFolderNoCase(newFolder).isEmpty())) {
        ReportTreeExists();
        return;
    }
    const QString captions = first + ';' + second;
    // The files move, the tree file takes the new captions and the order
    // line follows, all or none of it.
    TTreeEdit edit(TreeOrderFile, trees);
    if (oldFile != newFile) {
        edit.Move(oldFile, newFile);
        edit.Move(oldFolder, newFolder);
    }
    edit.Write(newFile, WriteTextTree(captions, page->View->Nodes()));
    const QString orderFile = OrderFileName();
    const QStringList renamed = RenameTreeOrderLines(lines, oldFirst, QFileInfo(oldFile).fileName(), first);
    if (renamed != lines) edit.Write(orderFile, JoinTextLines(renamed));
    // A rename that did not go through changed nothing: the page stays as it was.
    if (CommitTelling(edit, NotRenamed, oldFirst) == TTreeEdit::Undone || !page) return;
    page->Captions = captions;
    const int index = pnDrills->indexOf(page);
    pnDrills->setTabText(index, EnglishInterface() ? second : first);
    pnDrills->setTabToolTip(index, page->Captions);
    page->TreeFile = newFile;
    page->FileCaption = first;
    ZXOptions.DrillCategoryFile = newFile;
    menudrillinfo->setText(QStringLiteral(" ") + pnDrills->tabText(index));
    ShowStatisticsLine(menudrillinfo->text());
    Guarded([] { SaveOptions(); });
    RefreshPageCaptions();
}

void TMainFrm::TBXItem4Click()
{
    // The order written here must not be replaced by that of an edit left to complete.
    QString error;
    if (!FinishTreeEdit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder, &error)) throw EZXError(error);
    TTreeOrdFrm TreeOrdFrm(this);
    if (!TreeOrdFrm.ReadError.isEmpty()) throw EZXError(TreeOrdFrm.ReadError);
    if (TreeOrdFrm.exec() != QDialog::Accepted) return;
    const bool building = FBuildingPages;
    FBuildingPages = true;
    LoadTrees();
    CreateFileBrowserPage();
    FBuildingPages = building;
    Guarded([this] { pnDrillsChange(); });
}
