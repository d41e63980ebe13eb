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

// Every file of a list folder, then the folder; each failure ignored. Links
// are removed as links, never followed.
void RemoveListFolder(const QString &folder)
{
    if (folder.isEmpty()) return;
    QDir dir(folder);
    if (!dir.exists()) return;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QFile::remove(entry.absoluteFilePath());
    QDir().rmdir(folder);
}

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
    TTreePage *page = AddTreePage(trees + first + QStringLiteral(".cat"), first, true, first + ';' + second);
    ForceFolders(trees + first);
    const bool building = FBuildingPages;
    FBuildingPages = true;
    pnDrills->setCurrentWidget(page);
    FBuildingPages = building;
    ZXOptions.DrillCategoryFile = page->TreeFile;
    SaveTree();
    ClearLookupCache();
    Guarded([this] { pnDrillsChange(); });
    Guarded([this] {
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    });
    order << first + QStringLiteral(".cat=1");
    SaveTreeOrder(order);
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
    // Only the page's own files: its tree file and the folder beside it.
    const QString treeFile = page->TreeFile;
    RemoveListFolder(GetListFolder(treeFile));
    QFile::remove(treeFile);
    ClearLookupCache();
    const QString baseName = page->BaseName();
    const QString fileName = QFileInfo(treeFile).fileName();
    const bool building = FBuildingPages;
    FBuildingPages = true;
    pnDrills->removeTab(pnDrills->indexOf(page));
    delete page.data();
    FBuildingPages = building;
    Guarded([this] { pnDrillsChange(); });
    Guarded([this] {
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    });
    SaveTreeOrder(RemoveTreeOrderLines(order, baseName, fileName));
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
    ReadTreeOrder();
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
    const TTreeRename rename{oldFile, newFile, oldFirst, first + ';' + second};
    QString error;
    if (!StartTreeRename(TreeOrderFile, rename, &error)) {
        ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
        return;
    }
    const TTreeNodes nodes = page->View->Nodes();
    const bool completed = CompleteTreeRename(TreeOrderFile, rename, &nodes, &error);
    ClearLookupCache();
    // The page follows the files; a step that could not be written is done at the next start.
    if (!completed) ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
    page->Captions = rename.Captions;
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
