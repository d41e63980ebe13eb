// Whole trees from the popup of the page tabs: a new tree, deleting and
// renaming one, and the order of the tree tabs.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "core/ui/ZXMsgBox.h"
#include "navdata/CategoryLists.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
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

// The tree order lines as stored, read under edit's hold. With no order file
// (a start that found none could not write one while another program held
// the trees), the order of the trees shown: written back with the command's
// change alone, the order would lose every other tree. An order file that
// cannot be read stops the command before it changes anything, for the same
// reason; the trees are let go before that is told.
QStringList HeldTreeOrder(TTreeEdit &edit, const QStringList &shown)
{
    QStringList lines;
    QString error;
    const QString file = FindFileNoCase(TreeOrderFile);
    if (file.isEmpty()) return shown;
    if (!LoadStringsIfPresent(lines, file, &error)) {
        edit.Undo();
        throw EZXError(error);
    }
    return lines;
}

void TellFailure(TTreeEditKind kind, const QString &tree, const QString &reason)
{
    ZXMessageBox("Zentarix 5", QString(), TreeEditFailureText(kind, tree, reason), 2, 0);
}

// A new tree's name as its tab will show it.
QString ShownName(const QString &first, const QString &second) { return EnglishInterface() ? second : first; }

}  // namespace

bool TMainFrm::TreesUpToDate()
{
    if (FStoredTreesDue) return false;
    QString told;
    QList<QPair<QString, QString>> moves;
    const TLeftTreeEdit left = FinishTreeEdit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder, &told, nullptr, &moves);
    for (const auto &[from, to] : moves)
        if (ZXOptions.DrillCategoryFile == from) ZXOptions.DrillCategoryFile = to;
    switch (left) {
    case TLeftTreeEdit::None:
    case TLeftTreeEdit::TakenBack:
    // Only its journal was left: the trees shown are those stored.
    case TLeftTreeEdit::Cleared:
    // Another program's edit: the command is told when it would begin its own.
    case TLeftTreeEdit::Held: return true;
    case TLeftTreeEdit::Completed: told = TreeEditCompletedText(); break;
    case TLeftTreeEdit::Failed:
    case TLeftTreeEdit::SetAside: break;
    }
    ZXMessageBox("Zentarix 5", QString(), told, left == TLeftTreeEdit::Completed ? 1 : 2, 0);
    // Whatever steps went through have changed the trees.
    ShowStoredTreesLater();
    return false;
}

namespace {

// Commits edit; a failure is told with the tree's name and the reason, and
// one that left the edit half made shows the trees as they are stored.
TTreeEdit::TResult CommitTelling(TMainFrm *frm, TTreeEdit &edit, TTreeEditKind kind, const QString &tree)
{
    QString error, reason;
    const TTreeEdit::TResult result = edit.Commit(&error, &reason);
    ClearLookupCache();
    if (result != TTreeEdit::Done) TellFailure(kind, tree, reason);
    // Made whole, with its journal left behind: the edit stands, the journal is told.
    else if (!error.isEmpty()) ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
    if (result == TTreeEdit::Pending) frm->ShowStoredTreesLater();
    return result;
}

}  // namespace

void TMainFrm::NewTree()
{
    if (!TreesUpToDate()) return;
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
    const QString shown = ShownName(first, second);
    // What is read and checked stays so while the tree is made.
    TTreeEdit edit(TreeOrderFile, trees);
    QString reason;
    if (!edit.Hold(nullptr, &reason)) {
        TellFailure(TTreeEditKind::Made, shown, reason);
        return;
    }
    // The new tree goes into the order as stored; trees another program
    // changed meanwhile are shown as stored once the command is done.
    const bool shownAsStored = TreesShownAsStored();
    if (!FindFileNoCase(trees + first + QStringLiteral(".cat")).isEmpty()
        || !FindFolderNoCase(trees + first).isEmpty()) {
        edit.Undo();
        if (!shownAsStored) ShowStoredTreesLater();
        ReportTreeExists();
        return;
    }
    QStringList order = HeldTreeOrder(edit, ShownOrder);
    const QString file = trees + first + QStringLiteral(".cat"), folder = trees + first;
    const QString captions = first + ';' + second;
    // The tree file, its list folder and its order line come together or not at all.
    order << first + QStringLiteral(".cat=1");
    edit.Make(folder);
    edit.Write(file, WriteTextTree(captions, {}));
    edit.Write(OrderFileName(), JoinTextLines(order));
    if (!edit.Begin(nullptr, &reason) || !ForceFoldersTellingWhy(folder, reason)) {
        edit.Undo();
        TellFailure(TTreeEditKind::Made, shown, reason);
        return;
    }
    if (CommitTelling(this, edit, TTreeEditKind::Made, shown) != TTreeEdit::Done) return;
    if (shownAsStored) ShownOrder = order;
    TTreePage *page = AddTreePage(file, first, true, captions);
    // The tab shows the interface language's name before the list's
    // header takes it up: in English the first name is not the one shown.
    RefreshPageCaptions();
    const bool building = FBuildingPages;
    FBuildingPages = true;
    pnDrills->setCurrentWidget(page);
    FBuildingPages = building;
    ZXOptions.DrillCategoryFile = page->TreeFile;
    Guarded([this] { pnDrillsChange(); });
    Guarded([this] {
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    });
    AddCategory(nullptr);
    if (!shownAsStored) ShowStoredTreesLater();
}

void TMainFrm::tbUsunClick()
{
    if (!TreesUpToDate()) return;
    QPointer<TTreePage> page = EditablePage();
    if (!page || page->PageHint != QLatin1String("1")) return;
    // A tree another program changed is told before the question, not after it.
    if (!StillAsStored(TTreeEditKind::Deleted)) return;
    const QString shown = pnDrills->tabText(pnDrills->indexOf(page));
    const QString text = GetMessageText("hmsgConfirmDrillTreeDelete", "Czy na pewno chcesz usunąć drzewo \"%s\"")
                             .replace("%s", shown);
    if (ZXMessageBox("Zentarix 5", GetMessageText("hmsgSoundTreeDelete", QString()), text, 0, 2) != ZXResultYes) return;
    if (!page) return;
    TTreeEdit edit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    QString reason;
    // Only the tree as the page shows it goes: one another program changed,
    // renamed or deleted meanwhile is shown as stored instead.
    if (!edit.Hold(nullptr, &reason) || !TreeAsShown(page, reason)) {
        edit.Undo();
        TellFailure(TTreeEditKind::Deleted, shown, reason);
        return;
    }
    const QStringList order = HeldTreeOrder(edit, ShownOrder);
    const bool shownAsStored = TreesShownAsStored();
    // Only the page's own files: its tree file and the folder beside it, in
    // whatever letter case it stands. The order line goes with them: a tree
    // is shown whole or not at all.
    // A page whose tree file is not there has only its order line, and maybe its list folder, to lose.
    const QString treeFile = page->StoredFile();
    const QString baseName = page->BaseName();
    const QString fileName = QFileInfo(treeFile).fileName();
    const QStringList left = RemoveTreeOrderLines(order, baseName, fileName);
    edit.Write(OrderFileName(), JoinTextLines(left));
    if (QFileInfo(treeFile).isFile()) edit.Drop(treeFile);
    if (const QString folder = FindFolderNoCase(GetListFolder(treeFile).chopped(1)); !folder.isEmpty()) edit.Drop(folder);
    if (CommitTelling(this, edit, TTreeEditKind::Deleted, shown) != TTreeEdit::Done || !page) return;
    if (shownAsStored) ShownOrder = left;
    else ShowStoredTreesLater();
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
    if (!TreesUpToDate()) return;
    QPointer<TTreePage> page = EditablePage();
    if (!page || page->PageHint != QLatin1String("1")) return;
    if (!StillAsStored(TTreeEditKind::Renamed)) return;
    QString oldFirst, oldSecond;
    SplitCaptions(page->CaptionsOrCaption(), oldFirst, oldSecond);
    QString first = oldFirst, second = oldSecond;
    if (!AskNames(GetMessageText("hmsgRenameTree", "Zmiana nazwy"), first, second) || !page) return;
    if (!IsValidTreeName(first)) {
        Inform("hmsgTreeNameInvalid", "Ta nazwa nie może być nazwą drzewa.");
        return;
    }
    const QString shown = pnDrills->tabText(pnDrills->indexOf(page));
    const QString trees = ZXOptions.Dirs.DrillCatFolder;
    TTreeEdit edit(TreeOrderFile, trees);
    QString reason;
    // Only the tree as the page shows it is renamed: one another program
    // changed, renamed or deleted meanwhile is shown as stored instead.
    if (!edit.Hold(nullptr, &reason) || !TreeAsShown(page, reason)) {
        edit.Undo();
        TellFailure(TTreeEditKind::Renamed, shown, reason);
        return;
    }
    // An order file that cannot be read stops the rename before anything moves.
    const QStringList lines = HeldTreeOrder(edit, ShownOrder);
    const bool shownAsStored = TreesShownAsStored();
    // A page whose tree file is not there gets one under its new name.
    const QString oldFile = page->StoredFile();
    const bool oldFileThere = QFileInfo(oldFile).isFile();
    // The list folder in whatever letter case it stands; a tree may have none yet.
    const QString oldFolder = FindFolderNoCase(GetListFolder(oldFile).chopped(1));
    const QString newFile = trees + first + QStringLiteral(".cat");
    const QString newFolder = trees + first;
    // Another tree of that name, in any letter case, keeps its files.
    const bool sameTree = QFileInfo(oldFile).fileName().compare(QFileInfo(newFile).fileName(), Qt::CaseInsensitive) == 0;
    if (!sameTree && (!FindFileNoCase(newFile).isEmpty() || !FindFolderNoCase(newFolder).isEmpty())) {
        edit.Undo();
        if (!shownAsStored) ShowStoredTreesLater();
        ReportTreeExists();
        return;
    }
    const QString captions = first + ';' + second;
    // The files move, the tree file takes the new captions and the order
    // line follows, all or none of it.
    if (oldFileThere && oldFile != newFile) edit.Move(oldFile, newFile);
    if (!oldFolder.isEmpty() && oldFolder != newFolder) edit.Move(oldFolder, newFolder);
    const QByteArray tree = WriteTextTree(captions, page->View->Nodes());
    edit.Write(newFile, tree);
    const QString orderFile = OrderFileName();
    const QStringList renamed = RenameTreeOrderLines(lines, oldFirst, QFileInfo(oldFile).fileName(), first);
    if (renamed != lines) edit.Write(orderFile, JoinTextLines(renamed));
    // A rename that did not go through changed nothing: the page stays as it was.
    if (CommitTelling(this, edit, TTreeEditKind::Renamed, shown) != TTreeEdit::Done || !page) return;
    if (shownAsStored) ShownOrder = renamed;
    else ShowStoredTreesLater();
    page->Captions = captions;
    page->Stored = tree;
    const int index = pnDrills->indexOf(page);
    pnDrills->setTabText(index, EnglishInterface() ? second : first);
    pnDrills->setTabToolTip(index, page->Captions);
    page->TreeFile = newFile;
    page->FileCaption = first;
    ZXOptions.DrillCategoryFile = newFile;
    Guarded([] { SaveOptions(); });
    RefreshPageCaptions();
    // The line over the list names the category shown, as after every other command.
    ShowListCaption();
}

void TMainFrm::TBXItem4Click()
{
    // The order written here must not be replaced by that of an edit left
    // to complete, nor by one another program is making meanwhile.
    if (!TreesUpToDate()) return;
    {
        // The order is written over the order as stored (see TTreeOrdFrm).
        TTreeOrdFrm TreeOrdFrm(this);
        if (!TreeOrdFrm.ReadError.isEmpty()) throw EZXError(TreeOrdFrm.ReadError);
        if (TreeOrdFrm.exec() != QDialog::Accepted) return;
    }
    // The tabs come in their new order; the tab, the category and the rows chosen stay.
    ShowStoredTreesNow(true);
}
