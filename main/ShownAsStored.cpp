// The window in step with what is stored: the trees, the shown category's
// list and the students' results are shown again as their files hold them
// when the window becomes active, a moment after the watch sees another
// program change them, and after a command was refused because another
// program changed them first. Only what changed is built again, and the tab,
// the category chosen, the rows chosen and the keys stay where they were.

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include "core/cfg.h"
#include "core/students.h"
#include "core/tools.h"
#include "navdata/CategoryLists.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/StoredWatch.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/RawFile.h"

namespace {

QList<TMainFrm *> &Frames()
{
    static QList<TMainFrm *> frames;
    return frames;
}

int CommandDepth = 0;

// Runs a step once a window is hidden or gone: a modal window that held
// the main window back has closed. Found among the window's children by its
// name: the class has no meta-object of its own for findChild to tell it by.
class TWhenHidden : public QObject {
public:
    static constexpr QLatin1String Name{"WhenHidden"};
    TWhenHidden(QWidget *window, std::function<void()> step) : QObject(window), FStep(std::move(step))
    {
        setObjectName(Name);
        window->installEventFilter(this);
    }
    ~TWhenHidden() override { Run(); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            Run();
            deleteLater();
        }
        return false;
    }

private:
    void Run()
    {
        if (!FStep) return;
        const std::function<void()> step = std::move(FStep);
        FStep = nullptr;
        step();
    }
    std::function<void()> FStep;
};

// The node of the view that is the category chosen before: the same
// category, else the one that holds its list (another program renamed it).
TTreeNode *NodeOfCategory(TTreeViewEx *view, const std::optional<TTreeNodeData> &chosen)
{
    if (!view || !chosen) return nullptr;
    const QList<TTreeNode *> nodes = view->AllNodes();
    for (TTreeNode *node : nodes)
        if (node->Data && SameCategory(*node->Data, *chosen)) return node;
    if (chosen->ListFile.isEmpty()) return nullptr;
    for (TTreeNode *node : nodes)
        if (node->Data && node->Data->ListFile.compare(chosen->ListFile, Qt::CaseInsensitive) == 0) return node;
    return nullptr;
}

std::optional<TTreeNodeData> ChosenCategory(TTreeViewEx *view)
{
    if (!view || !view->Selected() || !view->Selected()->Data) return std::nullopt;
    return *view->Selected()->Data;
}

// The list files of the expanded categories, to open them again in a view read anew.
QSet<QString> ExpandedLists(TTreeViewEx *view)
{
    QSet<QString> lists;
    if (!view) return lists;
    for (const TTreeNode *node : view->AllNodes())
        if (node->isExpanded() && node->Data) lists.insert(node->Data->ListFile.toUpper());
    return lists;
}

void ExpandLists(TTreeViewEx *view, const QSet<QString> &lists)
{
    if (!view || lists.isEmpty()) return;
    for (TTreeNode *node : view->AllNodes())
        if (node->Data && lists.contains(node->Data->ListFile.toUpper())) node->setExpanded(true);
}

// A file as the reader of its kind reads it: one it refuses is none.
std::optional<QByteArray> StoredBytes(const QString &file, int (*read)(const QString &, QByteArray &))
{
    QByteArray bytes;
    if (file.isEmpty() || read(file, bytes) != 0) return std::nullopt;
    return bytes;
}

}  // namespace

void TMainFrm::KeepFrame(TMainFrm *frm, bool alive)
{
    if (alive) Frames() << frm;
    else Frames().removeAll(frm);
}

void TMainFrm::CommandBegins() { ++CommandDepth; }

void TMainFrm::CommandEnds()
{
    if (--CommandDepth > 0) return;
    CommandDepth = 0;
    for (TMainFrm *frm : Frames())
        if (frm->FStoredTreesDue || frm->FStoredCheckDue) frm->ShowDueWhenFree();
}

void TMainFrm::ShowStoredTreesLater()
{
    // The keys stay in the navigator when they were there: its tree views are made anew.
    FStoredTreesKeys = FStoredTreesKeys || KeysInNavigator();
    if (FStoredTreesDue) return;
    FStoredTreesDue = true;
    ShowDueWhenFree();
}

void TMainFrm::ShowWhatIsStored()
{
    FStoredCheckDue = true;
    ShowDueNow();
}

void TMainFrm::ShowDueWhenFree()
{
    if (FShowDuePosted) return;
    FShowDuePosted = true;
    QTimer::singleShot(0, this, [this] {
        FShowDuePosted = false;
        ShowDueNow();
    });
}

bool TMainFrm::HeldBack()
{
    if (FBuildingPages) {
        ShowDueWhenFree();
        return true;
    }
    if (CommandDepth > 0) return true;   // CommandEnds comes back
    for (int i = 0; i < pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i)); page && page->View && page->View->Busy()) {
            connect(page->View, &TTreeViewEx::BusyEnded, this, &TMainFrm::ShowDueWhenFree, Qt::SingleShotConnection);
            return true;
        }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (!modal->findChild<QObject *>(TWhenHidden::Name, Qt::FindDirectChildrenOnly))
            new TWhenHidden(modal, [frm = QPointer<TMainFrm>(this)] {
                if (frm) frm->ShowDueWhenFree();
            });
        return true;
    }
    return false;
}

void TMainFrm::ShowDueNow()
{
    if (!FStoredTreesDue && !FStoredCheckDue) return;
    if (HeldBack()) return;
    if (FStoredTreesDue) ShowStoredTreesNow();
    if (!FStoredCheckDue) return;
    FStoredCheckDue = false;
    ClearLookupCache();
    QStringList order;
    // An order that cannot be read now leaves the trees as they are shown.
    if (StoredOrder(order) && order != ShownOrder) {
        ShowStoredTreesNow();
    } else {
        bool reread = false;
        for (int i = 0; i < pnDrills->count(); ++i) {
            auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i));
            if (!page || !page->View) continue;
            const QString file = FindFileNoCase(page->TreeFile);
            if (StoredBytes(file, ReadTreeFileBytes) == page->Stored) continue;
            ShowStoredTree(page);
            reread = true;
        }
        if (reread) RefreshPageCaptions();
    }
    ShowStoredList();
    ShowStoredStudents();
    UpdateWatch();
    emit StoredShown();
}

bool TMainFrm::StoredOrder(QStringList &Lines) const
{
    const QString file = FindFileNoCase(TreeOrderFile);
    // No order file: the pages were made from the tree files, as now.
    if (!QFileInfo(file).isFile()) {
        Lines = BuildTreeOrderLines(ZXOptions.Dirs.DrillCatFolder);
        return true;
    }
    return LoadStringsIfPresent(Lines, file);
}

bool TMainFrm::PageViewBusy() const
{
    for (int i = 0; i < pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i)); page && page->View && page->View->Busy())
            return true;
    return false;
}

bool TMainFrm::KeysInNavigator() const
{
    // The widget the keys go to when the window is active, also while a box has them.
    const QWidget *keys = focusWidget();
    if (!keys || xpPanel1->isAncestorOf(keys)) return true;
    return pnDrills->isAncestorOf(keys) || keys == pnDrills;
}

void TMainFrm::KeysToNavigator()
{
    if (menuPanel->isHidden()) return;
    QWidget *target = CurrentTreeView();
    if (!target && pnDrills->currentIndex() >= 0 && pnDrills->currentIndex() == FindFileBrowserPage())
        target = FolderTree();
    if (!target) return;
    target->setFocus();
    // A page made current now is laid out and shown by the event loop.
    QTimer::singleShot(0, target, [target] {
        if (!target->hasFocus()) target->setFocus();
    });
}

void TMainFrm::ShowStoredTreesNow(bool OrderChosen)
{
    FStoredTreesDue = false;
    const bool navigatorKeys = FStoredTreesKeys || KeysInNavigator();
    FStoredTreesKeys = false;
    // The category chosen stays chosen where the stored tree still holds it
    // (by its list file when it was renamed); else none is.
    TTreeViewEx *before = CurrentTreeView();
    const std::optional<TTreeNodeData> chosen = ChosenCategory(before);
    const QSet<QString> expanded = ExpandedLists(before);
    const TExerciseList::TChosenRows rows = tlDrills->ChosenRows();
    const QString current = ZXOptions.DrillCategoryFile;
    const bool onBrowser = pnDrills->currentIndex() >= 0 && pnDrills->currentIndex() == FindFileBrowserPage();
    const bool building = FBuildingPages;
    const bool browser = MyComputerVisible;
    FBuildingPages = true;
    Guarded([this] { LoadTrees(); });
    CreateFileBrowserPage();
    // The trees are shown again as they are: the file browser's tab stays as
    // the user left it, or comes back with the order the user chose.
    if (!OrderChosen) HideFileBrowserPage(!browser);
    if (onBrowser && (browser || OrderChosen)) pnDrills->setCurrentIndex(FindFileBrowserPage());
    else if (QFileInfo(FindFileNoCase(current)).isFile()) SelectTreePage(current);
    TTreeViewEx *view = CurrentTreeView();
    // A category is looked for only in its own tree: another tree's list of the same name is another list.
    const bool sameTree = CurrentPage() && CurrentPage()->TreeFile.compare(current, Qt::CaseInsensitive) == 0;
    TTreeNode *again = sameTree ? NodeOfCategory(view, chosen) : nullptr;
    if (view) {
        ExpandLists(view, expanded);
        view->setCurrentItem(again);
        if (again) view->scrollToItem(again);
    }
    FBuildingPages = building;
    FSelectFirstNode = false;
    Guarded([this] { pnDrillsChange(); });
    FSelectFirstNode = true;
    // The same list shown again: the rows chosen in it stay chosen.
    if (again && chosen && again->Data->ListFile.compare(chosen->ListFile, Qt::CaseInsensitive) == 0)
        tlDrills->ChooseRows(rows);
    RefreshPageCaptions();
    if (navigatorKeys) KeysToNavigator();
    UpdateWatch();
}

void TMainFrm::ShowStoredTree(TTreePage *page)
{
    TTreeViewEx *view = page->View;
    const bool current = page == CurrentPage();
    const std::optional<TTreeNodeData> chosen = ChosenCategory(view);
    const QSet<QString> expanded = ExpandedLists(view);
    const bool building = FBuildingPages;
    FBuildingPages = true;
    view->FreeNodes();
    LoadTree(page, page->StoredFile());
    ExpandLists(view, expanded);
    TTreeNode *again = NodeOfCategory(view, chosen);
    view->setCurrentItem(again);
    FBuildingPages = building;
    if (!current) return;
    if (again && chosen && again->Data->ListFile.compare(chosen->ListFile, Qt::CaseInsensitive) == 0) {
        // The same list: shown again only when its file changed; its caption may be new.
        ShowListCaption();
        UpdateActions();
    } else if (again) {
        menuTVDrillsChange(view, again);
    } else {
        // The category is gone: none is chosen, and no list is shown.
        CurrentListFile.clear();
        FShownList.reset();
        FShownListPath.clear();
        ClearExerciseRows();
        ShowListCaption();
        UpdateActions();
    }
}

void TMainFrm::ShowStoredList()
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !view->Selected() || CurrentListFile.isEmpty() || FShownListPath.isEmpty()) return;
    if (FShownListPath != GetListFolder(ZXOptions.DrillCategoryFile) + CurrentListFile) return;
    if (StoredBytes(ResolvePathCase(FShownListPath), ReadListFileBytes) == FShownList) return;
    const TExerciseList::TChosenRows rows = tlDrills->ChosenRows();
    menuTVDrillsChange(view, view->Selected());
    tlDrills->ChooseRows(rows);
}

void TMainFrm::ShowStoredStudents()
{
    if (!StatisticsSummary || TStudents::Stored() == SummarisedStudents()) return;
    RefreshStatisticsSummary();
    const TIniFile addData(AddIniFile);
    const TRowContext context = RowContext(&addData);
    for (int i = 0; i < tlDrills->RowCount(); ++i) {
        TExerciseRow cells = tlDrills->Row(i);
        FillResultCells(cells, cells[colFileName], cells[colMinimum].toInt(), context);
        if (cells != tlDrills->Row(i)) tlDrills->Item(i)->SetRow(cells);
    }
    ShowListCaption();
}

void TMainFrm::UpdateWatch()
{
    if (!FWatch) return;
    QStringList folders{DataDir + QStringLiteral("Data"), ZXOptions.Dirs.DrillCatFolder};
    if (CurrentPage()) folders << GetListFolder(ZXOptions.DrillCategoryFile);
    const TStudents::TPlaces places = TStudents::ProgramPlaces();
    QStringList files{places.StudentsFile};
    if (!places.SharedFile.isEmpty()) {
        folders << QFileInfo(places.SharedFile).absolutePath();
        files << places.SharedFile;
    }
    FWatch->Watch(folders, files);
}
