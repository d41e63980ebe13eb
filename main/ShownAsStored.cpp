// The window in step with what is stored: the trees, the shown category's
// list, the students' results and the options that enable commands are
// shown again as their files hold them when the window becomes active, a
// moment after the watch sees another program change them, and after a
// command was refused because another program changed them first. Only
// what changed is read and built again, and the tab, the category chosen,
// the expanded categories, the rows chosen and the keys stay where they
// were, in a tree the other program renamed too. The trees are read under
// their hold: an edit another program is making is shown once it is made.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTabWidget>
#include <QTimer>

#include "core/cfg.h"
#include "core/students.h"
#include "core/tools.h"
#include "core/ui/ZXMsgBox.h"
#include "navdata/CategoryLists.h"
#include "navdata/TreeEdits.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/OpenCommands.h"
#include "main/StoredWatch.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "platform/FileLock.h"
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

// Runs a step once a window is hidden or gone: a modal window or a popup
// that held the main window back has closed. Found among the window's
// children by its name: the class has no meta-object of its own for
// findChild to tell it by.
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

bool SameNode(const TTreeNodeData &a, const TTreeNodeData &b) { return SameCategory(a, b); }

// The category and its parents, the top one first: a category stands where
// a node of the same captions and list stands under parents that do too.
QList<TTreeNodeData> PathOf(const TTreeNode *node)
{
    QList<TTreeNodeData> path;
    for (const TTreeNode *at = node; at; at = at->ParentNode()) path.prepend(at->Category());
    return path;
}

bool SamePath(const QList<TTreeNodeData> &a, const QList<TTreeNodeData> &b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!SameNode(a[i], b[i])) return false;
    return true;
}

// A branch's categories in tree order, each with its depth below the branch.
QList<QPair<int, TTreeNodeData>> ShapeOf(const TTreeNode *node, int depth = 0)
{
    QList<QPair<int, TTreeNodeData>> shape{{depth, node->Category()}};
    for (int i = 0; i < node->childCount(); ++i) shape += ShapeOf(node->Child(i), depth + 1);
    return shape;
}

bool SameShape(const QList<QPair<int, TTreeNodeData>> &a, const QList<QPair<int, TTreeNodeData>> &b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || !SameNode(a[i].second, b[i].second)) return false;
    return true;
}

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

// What a page showed before its pages were built again: its tree's file,
// categories, the category chosen and those expanded.
struct TPageState {
    QString TreeFile;
    TTreeNodes Nodes;
    std::optional<TTreeNodeData> Chosen;
    QSet<QString> Expanded;
};

// How many categories of before the tree holds: a renamed tree is found
// again by the categories it kept.
int SharedCategories(const TTreeNodes &before, const TTreeNodes &now)
{
    QList<TTreeNodeData> held;
    WalkNodes(now, [&](const TTreeNodeRec &node, int) {
        if (node.Data) held << *node.Data;
    });
    int shared = 0;
    WalkNodes(before, [&](const TTreeNodeRec &node, int) {
        if (!node.Data) return;
        for (const TTreeNodeData &data : std::as_const(held))
            if (SameCategory(data, *node.Data)) {
                ++shared;
                break;
            }
    });
    return shared;
}

}  // namespace

std::optional<QByteArray> TMainFrm::TStoredTrees::File(const QString &name, bool *known) const
{
    const QString found = FindFileNoCase(name);
    const auto it = Files.constFind(found.isEmpty() ? name : found);
    if (known) *known = it != Files.constEnd();
    return it != Files.constEnd() ? *it : std::nullopt;
}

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
    // Everything is looked at: a change on another machine is told by no watch.
    FCheckAll = true;
    FStoredCheckDue = true;
    ShowDueNow();
}

void TMainFrm::ShowWhatChanged()
{
    if (FWatch) FChangedPaths.unite(FWatch->TakeChanged());
    FStoredCheckDue = true;
    ShowDueNow();
}

void TMainFrm::WhenShownAsStored(std::function<void()> step)
{
    FAfterShown.push_back(std::move(step));
    FStoredCheckDue = true;
    ShowDueWhenFree();
}

void TMainFrm::ShowWhatIsStoredLater()
{
    FCheckAll = true;
    FStoredCheckDue = true;
    ShowDueWhenFree();
}

bool TMainFrm::ShownListAsStored() const
{
    return FShownListPath.isEmpty() || StoredBytes(ResolvePathCase(FShownListPath), ReadListFileBytes) == FShownList;
}

void TMainFrm::TellWhenShown(const QString &text)
{
    // Told now when the trees are shown as stored already (a page's tree is
    // read anew in its own view, also inside a command), else once the
    // pages are built again after the command.
    const auto tell = [text] { ZXMessageBox("Zentarix 5", QString(), text, 2, 0); };
    if (FStoredTreesDue) WhenShownAsStored(tell);
    else tell();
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

void TMainFrm::ReadAgainSoon()
{
    // Another program holds the trees while it changes them: they are read
    // once it has, a moment later, and not before.
    if (FReadAgainPosted) return;
    FReadAgainPosted = true;
    QTimer::singleShot(int(TBurst::QuietMs), this, [this] {
        FReadAgainPosted = false;
        ShowDueWhenFree();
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
    // A modal window, or a popup (the category menu) whose command would act
    // on a view freed meanwhile.
    QWidget *holder = QApplication::activeModalWidget();
    if (!holder) holder = QApplication::activePopupWidget();
    if (holder) {
        if (!holder->findChild<QObject *>(TWhenHidden::Name, Qt::FindDirectChildrenOnly))
            new TWhenHidden(holder, [frm = QPointer<TMainFrm>(this)] {
                if (frm) frm->ShowDueWhenFree();
            });
        return true;
    }
    return false;
}

TMainFrm::TLooks TMainFrm::WhatToLookAt(bool all, const QSet<QString> &changed) const
{
    TLooks looks;
    if (all) {
        looks = {true, true, true, true};
        return looks;
    }
    const auto touched = [&](const QString &path) { return !path.isEmpty() && changed.contains(TStoredWatch::Name(path)); };
    // The watch names each file that changed in a watched folder; a file
    // made or gone there changes the folder too (it may be this one, under
    // other letters).
    const auto seen = [&](const QString &file) {
        return !file.isEmpty() && (touched(file) || touched(QFileInfo(file).absolutePath()));
    };
    const QString order = FindFileNoCase(TreeOrderFile);
    looks.Trees = order.isEmpty() ? touched(ZXOptions.Dirs.DrillCatFolder) || touched(QFileInfo(TreeOrderFile).absolutePath())
                                  : seen(order);
    for (int i = 0; i < pnDrills->count() && !looks.Trees; ++i)
        if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i)); page && page->View)
            looks.Trees = seen(page->StoredFile());
    looks.List = !FShownListPath.isEmpty() && seen(ResolvePathCase(FShownListPath).isEmpty()
                                                      ? FShownListPath
                                                      : ResolvePathCase(FShownListPath));
    const TStudents::TPlaces places = TStudents::ProgramPlaces();
    looks.Students = seen(places.StudentsFile) || seen(places.SharedFile);
    looks.Options = seen(OptionsFileName());
    return looks;
}

void TMainFrm::ShowDueNow()
{
    if (!FStoredTreesDue && !FStoredCheckDue) return;
    if (HeldBack()) return;
    if (FStoredTreesDue && !ShowStoredTreesNow()) return;
    if (FStoredCheckDue) {
        if (FWatch) FChangedPaths.unite(FWatch->TakeChanged());
        const TLooks looks = WhatToLookAt(FCheckAll, FChangedPaths);
        TStoredTrees stored;
        // Another program's edit under way is shown once it is made.
        // Of the pages' trees only those the bursts changed are read,
        // unless the order changed too.
        if (looks.Trees && !ReadStoredTrees(stored, false, FCheckAll ? nullptr : &FChangedPaths)) {
            ReadAgainSoon();
            return;
        }
        // Taken before anything is shown: what changes while a box of the
        // showing is open is due again.
        FStoredCheckDue = false;
        FCheckAll = false;
        FChangedPaths.clear();
        if (looks.Trees) ShowStoredPages(stored);
        if (looks.List) ShowStoredList();
        if (looks.Students) ShowStoredStudents();
        if (looks.Options) ShowStoredOptions();
    }
    UpdateWatch();
    emit StoredShown();
    // What waited for the trees to be shown as stored (a refusal's box) comes now.
    std::vector<std::function<void()>> steps;
    steps.swap(FAfterShown);
    for (const std::function<void()> &step : steps) RunCommand(step);
}

bool TMainFrm::ReadStoredTrees(TStoredTrees &Stored, bool Wait, const QSet<QString> *Changed)
{
    TTreeEdit hold(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    if (!hold.HoldToRead(Wait ? SharedFileWaitMs() : 0)) return false;
    ClearLookupCache();
    QStringList order;
    Stored.Order.reset();
    Stored.Files.clear();
    if (StoredOrder(order)) Stored.Order = order;
    // Another order builds every page again: all the trees are read, in this same hold.
    if (Stored.Order && *Stored.Order != ShownOrder) Changed = nullptr;
    const auto ReadTree = [&Stored](const QString &key, const QString &found) {
        QByteArray bytes;
        const int failed = found.isEmpty() ? ENOENT : ReadTreeFileBytes(found, bytes);
        // One too large for a tree is left to the page's own reading, which tells it once a run.
        if (failed != EFBIG) Stored.Files.insert(key, failed == 0 ? std::optional(bytes) : std::nullopt);
    };
    // A page's tree the bursts did not change is as the page read it.
    for (int i = 0; i < pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i))) {
            const QString found = FindFileNoCase(page->TreeFile);
            const QString key = found.isEmpty() ? page->TreeFile : found;
            if (Stored.Files.contains(key)) continue;
            const bool same = Changed && page->View && !found.isEmpty() && !Changed->contains(TStoredWatch::Name(found))
                              && !Changed->contains(TStoredWatch::Name(QFileInfo(found).absolutePath()));
            if (same) Stored.Files.insert(key, page->Stored);
            else ReadTree(key, found);
        }
    if (Stored.Order && !Changed)
        for (const TTreeOrderEntry &entry : ParseTreeOrder(*Stored.Order)) {
            const QString name = ZXOptions.Dirs.DrillCatFolder + entry.FileName;
            const QString found = FindFileNoCase(name);
            const QString key = found.isEmpty() ? name : found;
            if (!Stored.Files.contains(key)) ReadTree(key, found);
        }
    hold.Undo();
    return true;
}

void TMainFrm::ShowStoredPages(const TStoredTrees &Stored)
{
    // An order that cannot be read now leaves the trees as they are shown.
    if (Stored.Order && *Stored.Order != ShownOrder) {
        ShowStoredTreesNow(false, &Stored);
        return;
    }
    bool reread = false;
    for (int i = 0; i < pnDrills->count(); ++i) {
        auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i));
        if (!page || !page->View) continue;
        const std::optional<QByteArray> bytes = Stored.File(page->StoredFile());
        if (bytes == page->Stored) continue;
        ShowStoredTree(page, bytes);
        reread = true;
    }
    if (reread) RefreshPageCaptions();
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

bool TMainFrm::ShowStoredTreesNow(bool OrderChosen, const TStoredTrees *Given)
{
    TStoredTrees own;
    const TStoredTrees *stored = Given;
    if (!stored) {
        // The order chosen in the dialog is shown at once, waiting the moment another program may hold the trees.
        if (!ReadStoredTrees(own, OrderChosen)) {
            FStoredTreesDue = true;
            ReadAgainSoon();
            return false;
        }
        stored = &own;
    }
    FStoredTreesDue = false;
    const bool navigatorKeys = FStoredTreesKeys || KeysInNavigator();
    FStoredTreesKeys = false;
    // What each page shows stays shown where its tree still stands: the
    // category chosen (by its list file when it was renamed), the expanded
    // categories, and on the page shown the rows chosen.
    std::vector<TPageState> states;
    int shownState = -1;
    for (int i = 0; i < pnDrills->count(); ++i) {
        auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i));
        if (!page || !page->View) continue;
        if (page == CurrentPage()) shownState = int(states.size());
        states.push_back({page->TreeFile, page->View->Nodes(), ChosenCategory(page->View), ExpandedLists(page->View)});
    }
    const TExerciseList::TChosenRows rows = tlDrills->ChosenRows();
    const QString current = ZXOptions.DrillCategoryFile;
    const bool onBrowser = pnDrills->currentIndex() >= 0 && pnDrills->currentIndex() == FindFileBrowserPage();
    const bool building = FBuildingPages;
    const bool browser = MyComputerVisible;
    FBuildingPages = true;
    // The pages are built from the files as read under the hold; an order
    // that cannot be read is read (and told) by LoadTrees itself.
    FStoredTrees = stored->Order ? stored : nullptr;
    Guarded([this] { LoadTrees(); });
    FStoredTrees = nullptr;
    CreateFileBrowserPage();
    // Each page of before is found again by its tree file; one the other
    // program renamed, by the categories it kept among the trees new here.
    QList<TTreePage *> pages, added;
    for (int i = 0; i < pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i))) pages << page;
    const auto hadFile = [&](const QString &file) {
        for (const TPageState &state : states)
            if (state.TreeFile.compare(file, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    for (TTreePage *page : std::as_const(pages))
        if (!hadFile(page->TreeFile)) added << page;
    int gone = 0;
    for (const TPageState &state : states) {
        bool there = false;
        for (TTreePage *page : std::as_const(pages)) there = there || page->TreeFile.compare(state.TreeFile, Qt::CaseInsensitive) == 0;
        if (!there) ++gone;
    }
    const auto pageAgain = [&](const TPageState &state) -> TTreePage * {
        for (TTreePage *page : std::as_const(pages))
            if (page->TreeFile.compare(state.TreeFile, Qt::CaseInsensitive) == 0) return page;
        TTreePage *best = nullptr;
        int most = 0;
        for (TTreePage *page : std::as_const(added)) {
            if (!page->View) continue;
            const int shared = SharedCategories(state.Nodes, page->View->Nodes());
            if (shared > most) most = shared, best = page;
        }
        // A tree without categories renamed alone among the trees.
        if (!best && gone == 1 && added.size() == 1 && state.Nodes.empty()) best = added.first();
        if (best) added.removeAll(best);
        return best;
    };
    TTreePage *shownAgain = nullptr;
    TTreeNode *chosenAgain = nullptr;
    for (int i = 0; i < int(states.size()); ++i) {
        const TPageState &state = states[size_t(i)];
        TTreePage *page = pageAgain(state);
        if (!page || !page->View) continue;
        ExpandLists(page->View, state.Expanded);
        TTreeNode *again = NodeOfCategory(page->View, state.Chosen);
        page->View->setCurrentItem(again);
        if (i == shownState) {
            shownAgain = page;
            chosenAgain = again;
        }
    }
    // The trees are shown again as they are: the file browser's tab stays as
    // the user left it, or comes back with the order the user chose.
    if (!OrderChosen) HideFileBrowserPage(!browser);
    if (onBrowser && (browser || OrderChosen)) pnDrills->setCurrentIndex(FindFileBrowserPage());
    else if (shownAgain) pnDrills->setCurrentWidget(shownAgain), ZXOptions.DrillCategoryFile = shownAgain->TreeFile;
    else if (QFileInfo(FindFileNoCase(current)).isFile()) SelectTreePage(current);
    if (TTreeViewEx *view = CurrentTreeView(); view && view->Selected()) view->scrollToItem(view->Selected());
    FBuildingPages = building;
    FSelectFirstNode = false;
    Guarded([this] { pnDrillsChange(); });
    FSelectFirstNode = true;
    // The same list shown again: the rows chosen in it stay chosen.
    const std::optional<TTreeNodeData> chosen = shownState >= 0 ? states[size_t(shownState)].Chosen : std::nullopt;
    if (shownAgain && CurrentPage() == shownAgain && chosenAgain && chosen
        && chosenAgain->Data->ListFile.compare(chosen->ListFile, Qt::CaseInsensitive) == 0)
        tlDrills->ChooseRows(rows);
    RefreshPageCaptions();
    if (navigatorKeys) KeysToNavigator();
    UpdateWatch();
    return true;
}

void TMainFrm::ShowStoredTree(TTreePage *page, const std::optional<QByteArray> &bytes)
{
    TTreeViewEx *view = page->View;
    const bool current = page == CurrentPage();
    const std::optional<TTreeNodeData> chosen = ChosenCategory(view);
    const QSet<QString> expanded = ExpandedLists(view);
    const bool building = FBuildingPages;
    FBuildingPages = true;
    view->FreeNodes();
    LoadTreeBytes(page, bytes);
    ExpandLists(view, expanded);
    TTreeNode *again = NodeOfCategory(view, chosen);
    view->setCurrentItem(again);
    if (again) view->scrollToItem(again);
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

bool TMainFrm::FollowStoredTree(TTreePage *Page, const std::optional<QByteArray> &Bytes,
                                const std::vector<TEditTarget> &Targets, QString &Reason)
{
    struct TSign {
        QList<TTreeNodeData> Path;
        QList<QPair<int, TTreeNodeData>> Shape;
    };
    std::vector<TSign> signs;
    for (const TEditTarget &target : Targets) {
        const TTreeNode *node = *target.Node;
        signs.push_back(node ? TSign{PathOf(node), target.Branch ? ShapeOf(node) : QList<QPair<int, TTreeNodeData>>()}
                             : TSign{});
    }
    ShowStoredTree(Page, Bytes);
    const QList<TTreeNode *> nodes = Page->View->AllNodes();
    std::vector<TTreeNode *> found(Targets.size(), nullptr);
    for (size_t i = 0; i < Targets.size(); ++i) {
        if (!*Targets[i].Node) continue;
        for (TTreeNode *node : nodes)
            if (SamePath(PathOf(node), signs[i].Path) && (!Targets[i].Branch || SameShape(ShapeOf(node), signs[i].Shape))) {
                found[i] = node;
                break;
            }
        if (!found[i]) {
            Reason = CategoryGoneElsewhereReason(signs[i].Path.last());
            for (const TEditTarget &target : Targets) *target.Node = nullptr;
            return false;
        }
    }
    for (size_t i = 0; i < Targets.size(); ++i) *Targets[i].Node = found[i];
    return true;
}

TTreeNode *TMainFrm::FindCategoryAgain(TTreeViewEx *View, const TTreeNodeData &Category) const
{
    return NodeOfCategory(View, Category);
}

void TMainFrm::ShowStoredList()
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !view->Selected() || CurrentListFile.isEmpty() || FShownListPath.isEmpty()) return;
    if (FShownListPath != GetListFolder(ZXOptions.DrillCategoryFile) + CurrentListFile) return;
    if (ShownListAsStored()) return;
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

void TMainFrm::ShowStoredOptions()
{
    // The switches that enable commands follow what another program stored,
    // unless this program changed them itself.
    const bool editing = EditingAvailable();
    TakeStoredEnabling();
    if (EditingAvailable() == editing) return;
    EnableToolbar(true);
    UpdateActions();
}

void TMainFrm::UpdateWatch()
{
    if (!FWatch) return;
    QStringList folders{DataDir + QStringLiteral("Data"), ZXOptions.Dirs.DrillCatFolder};
    if (CurrentPage()) folders << GetListFolder(ZXOptions.DrillCategoryFile);
    const TStudents::TPlaces places = TStudents::ProgramPlaces();
    // The files themselves too: one written again in place changes no folder.
    QStringList files{places.StudentsFile, FindFileNoCase(TreeOrderFile), FindFileNoCase(OptionsFileName())};
    if (!FShownListPath.isEmpty()) files << ResolvePathCase(FShownListPath);
    for (int i = 0; i < pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i)); page && page->View) files << page->StoredFile();
    if (!places.SharedFile.isEmpty()) {
        folders << QFileInfo(places.SharedFile).absolutePath();
        files << places.SharedFile;
    }
    FWatch->Watch(folders, files);
}
