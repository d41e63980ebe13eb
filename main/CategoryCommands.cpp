// Editing the categories of the current tree: adding, deleting, renaming,
// the category clipboard, moves by keys, buttons and dragging, and exercise
// rows dropped on a category.

#include "main/CategoryCommands.h"
#include "navdata/CategoryLists.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <optional>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "core/ui/HeldRow.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/tools_ui.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
#include "main/catedit.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"

namespace {

// The action belongs to frm and carries name as its object name, the name that CategoryCommands
// lists and SetCommandEnabled is given. Triggering it calls command on frm through RunCommand.
QAction *MakeAction(TMainFrm *frm, const char *name, const QString &caption, void (TMainFrm::*command)())
{
    auto *action = new QAction(caption, frm);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, frm, [frm, command] { RunCommand([frm, command] { (frm->*command)(); }); });
    return action;
}

// A flat, auto-raised tool button with a small standard icon. UpdateCategoryActions enables it by
// its object name.
QToolButton *MakeButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setIcon(SmallStandardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

// Depth first, a node before its children. Nodes without data or with an empty list file add
// nothing, and a name held twice is listed twice.
QStringList ListFilesOfBranch(const TTreeNode *node)
{
    QStringList names;
    if (node->Data && !node->Data->ListFile.isEmpty()) names << node->Data->ListFile;
    for (int i = 0; i < node->childCount(); ++i) names += ListFilesOfBranch(node->Child(i));
    return names;
}

// The list files named by every node of the view, whatever branch they are in. New list names are
// chosen to avoid these.
QStringList HeldListFiles(const TTreeViewEx *view)
{
    QStringList names;
    for (const TTreeNode *node : view->AllNodes())
        if (node->Data && !node->Data->ListFile.isEmpty()) names << node->Data->ListFile;
    return names;
}

// A deep copy of the branch's text, data and children, detached from the view, for the clipboard.
TTreeNodeRec RecordOfBranch(const TTreeNode *node)
{
    TTreeNodeRec record;
    record.Text = node->NodeText();
    if (node->Data) record.Data = *node->Data;
    for (int i = 0; i < node->childCount(); ++i) record.Children.push_back(RecordOfBranch(node->Child(i)));
    return record;
}

// Walks up from node through its parents. Node itself counts as in its own branch, so a branch
// dropped on itself is refused too.
bool InBranch(const QTreeWidgetItem *node, const QTreeWidgetItem *branch)
{
    for (const QTreeWidgetItem *p = node; p; p = p->parent())
        if (p == branch) return true;
    return false;
}

// Takes an item out of wherever it stands.
void TakeOut(TTreeViewEx *view, QTreeWidgetItem *node)
{
    if (QTreeWidgetItem *parent = node->parent()) parent->removeChild(node);
    else view->takeTopLevelItem(view->indexOfTopLevelItem(node));
}

// A negative index appends: after parent's last child, or after the last top-level item when
// parent is null.
void Insert(TTreeViewEx *view, QTreeWidgetItem *parent, int index, QTreeWidgetItem *node)
{
    if (parent) parent->insertChild(index < 0 ? parent->childCount() : index, node);
    else view->insertTopLevelItem(index < 0 ? view->topLevelItemCount() : index, node);
}

// Null for a first child or first top-level item, and for an item the view does not hold (index
// -1).
QTreeWidgetItem *PreviousSibling(TTreeViewEx *view, QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = node->parent();
    const int at = parent ? parent->indexOfChild(node) : view->indexOfTopLevelItem(node);
    if (at <= 0) return nullptr;
    return parent ? parent->child(at - 1) : view->topLevelItem(at - 1);
}

QTreeWidgetItem *NextSibling(TTreeViewEx *view, QTreeWidgetItem *node)
{
    QTreeWidgetItem *parent = node->parent();
    const int at = parent ? parent->indexOfChild(node) : view->indexOfTopLevelItem(node);
    const int count = parent ? parent->childCount() : view->topLevelItemCount();
    // Null for the last item and for an item not found.
    if (at < 0 || at + 1 >= count) return nullptr;
    return parent ? parent->child(at + 1) : view->topLevelItem(at + 1);
}

int IndexIn(TTreeViewEx *view, QTreeWidgetItem *node)
{
    return node->parent() ? node->parent()->indexOfChild(node) : view->indexOfTopLevelItem(node);
}

// Where a node stands, to put it back after an edit the tree file did not take.
struct TNodePlace {
    QTreeWidgetItem *Parent = nullptr;
    int Index = -1;
    bool Expanded = false;
};

TNodePlace PlaceOf(TTreeViewEx *view, QTreeWidgetItem *node)
{
    // Taken before the node moves, so Index is its old position among its old siblings.
    return {node->parent(), IndexIn(view, node), node->isExpanded()};
}

// Puts a node, moved or taken out, back where it stood.
void PutBack(TTreeViewEx *view, QTreeWidgetItem *node, const TNodePlace &place)
{
    // A node still in a tree is taken out first, so this serves both after a move and after a
    // removal.
    if (node->treeWidget()) TakeOut(view, node);
    Insert(view, place.Parent, place.Index, node);
    node->setExpanded(place.Expanded);
}

// The page whose tree view is view.
TTreePage *PageOf(TTreeViewEx *view) { return view ? qobject_cast<TTreePage *>(view->parentWidget()) : nullptr; }

// Writes, in edit, the page's tree file with its view's nodes, and commits
// it; false, with the reason, when the edit did not go through. One that a
// failed step left half made has the trees shown as they are stored.
bool CommitWithTree(TMainFrm *frm, TTreeEdit &edit, TTreePage *page, QString &reason)
{
    // The bytes are the page's whole tree as the view now shows it. They become page->Stored only
    // once the edit is Done, so Stored keeps what was last written.
    const QByteArray bytes = WriteTextTree(page->Captions, page->View->Nodes());
    edit.Write(page->StoredFile(), bytes);
    QString error;
    const TTreeEdit::TResult result = edit.Commit(&error, &reason);
    // A Pending result has the stored trees shown again later. Anything but Done is a failure to
    // the caller.
    if (result == TTreeEdit::Pending) frm->ShowStoredTreesLater();
    if (result == TTreeEdit::Done) page->Stored = bytes;
    // Made whole, with its journal left behind: the edit stands, the journal is told.
    if (result == TTreeEdit::Done && !error.isEmpty()) ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
    return result == TTreeEdit::Done;
}

void SetExpandedAll(QTreeWidgetItem *node, bool expanded)
{
    node->setExpanded(expanded);
    for (int i = 0; i < node->childCount(); ++i) SetExpandedAll(node->child(i), expanded);
}

// The popup, the keys and the drops of one tree view.
class TTreeViewFilter : public QObject {
public:
    // Parented to the view, so the filter is destroyed with it.
    TTreeViewFilter(TMainFrm *frm, TTreeViewEx *view) : QObject(view), Frm(frm), View(view) {}

    // A command run here marks the view busy (filters come before the view's
    // own handlers); other events come to the viewport even while the view is
    // being destroyed, and leave it alone.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == View) {
                const TTreeViewEx::TBusy busy(View);
                bool used = false;
                RunCommand([&] { used = Frm->TreeViewKeyDown(View, static_cast<QKeyEvent *>(event)); });
                // A key the command used is consumed; any other key goes on to the view.
                return used;
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (watched == View->viewport()) {
                auto *drag = static_cast<QDragMoveEvent *>(event);
                if (Accepts(drag->mimeData())) {
                    // Ctrl makes the drop a copy, otherwise a move; Drop reads the same modifier
                    // for rows.
                    drag->setDropAction(drag->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
                    drag->accept();
                    ExpandUnder(drag->position().toPoint());
                } else {
                    drag->ignore();
                }
                // Consumed whether accepted or not, so the view's own drag handling never judges
                // these events.
                return true;
            }
            break;
        case QEvent::Drop:
            if (watched == View->viewport()) {
                const TTreeViewEx::TBusy busy(View);
                auto *drop = static_cast<QDropEvent *>(event);
                RunCommand([&] { Drop(drop); });
                // Every drop on the viewport is accepted and consumed, even one Drop did nothing
                // with, so the view never handles a drop itself.
                drop->acceptProposedAction();
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    bool Accepts(const QMimeData *data) const
    {
        if (!data) return false;
        // Exercise rows are accepted from any source.
        if (data->hasFormat(TExerciseList::RowsMimeType)) return true;
        // A category drag is accepted only when its payload names this very view, so categories
        // are not dragged from one tree into another.
        return data->hasFormat(TTreeViewEx::CategoryMimeType)
               && QString::fromUtf8(data->data(TTreeViewEx::CategoryMimeType)) == View->objectName();
    }

    void ExpandUnder(const QPoint &point)
    {
        TTreeNode *target = nullptr;
        const TMainFrm::TDropSpot spot = Frm->DropSpotAt(View, point, target);
        // Acts only while a category is selected and the pointer is on or before a collapsed node
        // with children. The whole branch under it opens, not only its first level.
        if (View->Selected() && target && spot != TMainFrm::dsNone && target->childCount() > 0 && !target->isExpanded())
            SetExpandedAll(target, true);
    }

    void Drop(QDropEvent *drop)
    {
        TTreeNode *target = nullptr;
        const TMainFrm::TDropSpot spot = Frm->DropSpotAt(View, drop->position().toPoint(), target);
        const QMimeData *data = drop->mimeData();
        if (data && data->hasFormat(TExerciseList::RowsMimeType)) {
            // Rows go only onto a node's label, and never onto the category whose rows are shown,
            // where they already are.
            if (spot == TMainFrm::dsOnNode && target && target != View->Selected())
                Frm->DropRows(target, TExerciseList::DraggedNames(data), drop->modifiers() & Qt::ControlModifier);
            return;
        }
        // DropCategory decides for every spot, including no node under the pointer.
        if (Accepts(data) && View->Selected()) Frm->DropCategory(View, View->Selected(), target, spot);
    }

    TMainFrm *Frm;
    TTreeViewEx *View;
};

// Set by CreateCategoryCommands and cleared when the menu is destroyed, so the view's popup
// handler checks it before exec.
QMenu *CategoryPopup = nullptr;

}  // namespace

void CreateCategoryCommands(TMainFrm *frm)
{
    QAction *acDAddM = MakeAction(frm, "acDAddM", QStringLiteral("Główna"), &TMainFrm::acDAddMExecute);
    QAction *acDAddC = MakeAction(frm, "acDAddC", QStringLiteral("W bieżącej"), &TMainFrm::acDAddCExecute);
    QAction *acDDelC = MakeAction(frm, "acDDelC", QStringLiteral("Usuń"), &TMainFrm::acDDelCExecute);
    QAction *acDEdit = MakeAction(frm, "acDEdit", QStringLiteral("Zmień nazwę"), &TMainFrm::acDEditExecute);
    QAction *acDCopy = MakeAction(frm, "acDCopy", QStringLiteral("Kopiuj"), &TMainFrm::acDCopyExecute);
    QAction *acDCut = MakeAction(frm, "acDCut", QStringLiteral("Wytnij"), &TMainFrm::acDCutExecute);
    QAction *acDPaste = MakeAction(frm, "acDPaste", QStringLiteral("Wklej"), &TMainFrm::acDPasteExecute);
    QAction *acDPasteMain =
        MakeAction(frm, "acDPasteMain", QStringLiteral("Wklej jako \"główna\""), &TMainFrm::acDPasteMainExecute);

    // The category popup: "Dodaj" holds the two add commands, then come delete and rename, then
    // the clipboard commands.
    auto *popup = new QMenu(frm);
    popup->setObjectName("pmTVDrills1");
    QMenu *add = popup->addMenu(QStringLiteral("Dodaj"));
    add->setObjectName("Dodaj1");
    add->addActions({acDAddM, acDAddC});
    popup->addActions({acDDelC, acDEdit});
    popup->addSeparator();
    popup->addActions({acDCopy, acDCut, acDPaste, acDPasteMain});
    CategoryPopup = popup;
    QObject::connect(popup, &QObject::destroyed, [] { CategoryPopup = nullptr; });

    // The buttons above the trees.
    auto *top = new QWidget(frm->DrillTreesPanel);
    top->setObjectName("TreesBtnPanel");
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(1);
    // A button only triggers its action. Its enabled state is set under its own name in
    // UpdateCategoryActions.
    const auto bind = [](QToolButton *button, QAction *action) {
        QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
    };
    QToolButton *btPanFoldNew = MakeButton(top, "btPanFoldNew", acDAddM->text(), QStyle::SP_FileDialogNewFolder);
    QToolButton *btPanFolDel = MakeButton(top, "btPanFolDel", acDDelC->text(), QStyle::SP_TrashIcon);
    QToolButton *btPanFolCopy = MakeButton(top, "btPanFolCopy", acDCopy->text(), QStyle::SP_FileLinkIcon);
    QToolButton *btPanFolCut = MakeButton(top, "btPanFolCut", acDCut->text(), QStyle::SP_DialogDiscardButton);
    QToolButton *btPanFolPaste = MakeButton(top, "btPanFolPaste", acDPaste->text(), QStyle::SP_DialogApplyButton);
    bind(btPanFoldNew, acDAddM);
    bind(btPanFolDel, acDDelC);
    bind(btPanFolCopy, acDCopy);
    bind(btPanFolCut, acDCut);
    bind(btPanFolPaste, acDPaste);
    auto *pasteMenu = new QMenu(btPanFolPaste);
    pasteMenu->setObjectName("pmPaste");
    QAction *pasteHere = pasteMenu->addAction(QStringLiteral("Add in &current brench"));
    pasteHere->setObjectName("miPasteCurrent");
    QAction *pasteMain = pasteMenu->addAction(QStringLiteral("Add as &main brench"));
    pasteMain->setObjectName("miPasteMain");
    // Both menu entries trigger the same actions as the popup's two paste commands.
    QObject::connect(pasteHere, &QAction::triggered, acDPaste, &QAction::trigger);
    QObject::connect(pasteMain, &QAction::triggered, acDPasteMain, &QAction::trigger);
    btPanFolPaste->setMenu(pasteMenu);
    // A click on the button pastes under the current category; its arrow opens the menu that also
    // offers pasting as a main branch.
    btPanFolPaste->setPopupMode(QToolButton::MenuButtonPopup);
    for (QToolButton *b : {btPanFoldNew, btPanFolDel, btPanFolCopy, btPanFolCut, btPanFolPaste}) topLayout->addWidget(b);
    topLayout->addStretch(1);

    // The buttons below the trees.
    auto *bottom = new QWidget(frm->DrillTreesPanel);
    bottom->setObjectName("Panel1");
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(1);
    const struct {
        const char *Name;
        QStyle::StandardPixmap Icon;
        bool (TMainFrm::*Move)(TTreeNode *);
    } moves[] = {{"sbUp", QStyle::SP_ArrowUp, &TMainFrm::MoveNodeUp},
                 {"sbDown", QStyle::SP_ArrowDown, &TMainFrm::MoveNodeDown},
                 {"sbLeft", QStyle::SP_ArrowLeft, &TMainFrm::MoveNodeLeft},
                 {"sbRight", QStyle::SP_ArrowRight, &TMainFrm::MoveNodeRight}};
    // Each move button has no tooltip and runs MoveSelected with its method, the same path the
    // Ctrl+arrow keys take.
    for (const auto &m : moves) {
        QToolButton *button = MakeButton(bottom, m.Name, QString(), m.Icon);
        auto move = m.Move;
        QObject::connect(button, &QToolButton::clicked, frm, [frm, move] { RunCommand([frm, move] { frm->MoveSelected(move); }); });
        bottomLayout->addWidget(button);
    }
    bottomLayout->addStretch(1);
    QToolButton *btTabs = MakeButton(bottom, "btTabs", QStringLiteral("Kolejność"), QStyle::SP_FileDialogListView);
    QObject::connect(btTabs, &QToolButton::clicked, frm, [frm] { RunCommand([frm] { frm->btTabsClick(); }); });
    bottomLayout->addWidget(btTabs);
    frm->btMyComputer = MakeButton(bottom, "btMyComputer", QStringLiteral("Show/Hide My Computer Tab"),
                                   QStyle::SP_ComputerIcon);
    frm->btMyComputer->setCheckable(true);
    QObject::connect(frm->btMyComputer, &QToolButton::clicked, frm,
                     [frm] { RunCommand([frm] { frm->btMyComputerClick(); }); });
    bottomLayout->addWidget(frm->btMyComputer);

    // The top row goes just before pnDrills and the bottom row after everything. A layout that is
    // not a box layout gets neither.
    if (auto *layout = qobject_cast<QBoxLayout *>(frm->DrillTreesPanel->layout())) {
        layout->insertWidget(layout->indexOf(frm->pnDrills), top);
        layout->addWidget(bottom);
    }

    // The popup of the page tabs.
    auto *tabs = new QMenu(frm);
    tabs->setObjectName("pmTVDrills");
    const struct {
        const char *Name;
        const char *Caption;
        void (TMainFrm::*Command)();
    } entries[] = {{"TBXItem3", "Dodaj", &TMainFrm::mdTreeAddClick},    {"tbUsun", "Usuń", &TMainFrm::tbUsunClick},
                   {"tbRename", "Zmień nazwę", &TMainFrm::tbRenameClick}, {"TBXItem4", "Kolejność", &TMainFrm::TBXItem4Click},
                   {"tbExport", "Eksportuj", &TMainFrm::tbExportClick},  {"tbImport", "Importuj", &TMainFrm::tbImportClick}};
    for (const auto &e : entries) tabs->addAction(MakeAction(frm, e.Name, QString::fromUtf8(e.Caption), e.Command));
    // The tab under the pointer (-1: the shown one) is the one the popup acts on.
    const auto tabPopup = [frm, tabs](int index, const QPoint &global) {
        // Switching to the tab first makes CurrentPage the page the popup acts on.
        if (index >= 0) frm->pnDrills->setCurrentIndex(index);
        auto *page = frm->CurrentPage();
        if (!page) return;   // the file browser has no tab popup
        // Only a page hinted "1" can be deleted or renamed, and export needs the page to have a
        // tree view. The other entries are always enabled.
        const bool user = page->PageHint == QLatin1String("1");
        for (QAction *a : tabs->actions()) {
            if (a->objectName() == QLatin1String("tbUsun") || a->objectName() == QLatin1String("tbRename")) a->setEnabled(user);
            else if (a->objectName() == QLatin1String("tbExport")) a->setEnabled(frm->CurrentTreeView() != nullptr);
            else a->setEnabled(true);
        }
        tabs->exec(global);
    };
    QTabBar *tabBar = frm->pnDrills->tabBar();
    tabBar->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(tabBar, &QWidget::customContextMenuRequested, frm,
                     [tabBar, tabPopup](const QPoint &at) { tabPopup(tabBar->tabAt(at), tabBar->mapToGlobal(at)); });
    // The strip beside the tabs and the navigator's title bar belong to the tabs too.
    frm->pnDrills->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(frm->pnDrills, &QWidget::customContextMenuRequested, frm, [frm, tabBar, tabPopup](const QPoint &at) {
        // Only a press within the tab bar's vertical band opens the popup.
        if (at.y() >= tabBar->geometry().top() && at.y() <= tabBar->geometry().bottom())
            tabPopup(-1, frm->pnDrills->mapToGlobal(at));
    });
    if (auto *title = frm->findChild<QWidget *>(QStringLiteral("menuPanelTitle"))) {
        title->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(title, &QWidget::customContextMenuRequested, frm,
                         [title, tabPopup](const QPoint &at) { tabPopup(-1, title->mapToGlobal(at)); });
    }

}

void AttachTreeViewCommands(TMainFrm *frm, TTreeViewEx *view)
{
    // The filter watches the view for keys and its viewport for drags and drops, where those
    // events arrive.
    auto *filter = new TTreeViewFilter(frm, view);
    view->installEventFilter(filter);
    view->viewport()->installEventFilter(filter);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->setDefaultDropAction(Qt::MoveAction);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, frm, [frm, view](const QPoint &at) {
        // There is no popup before CreateCategoryCommands has run, after the menu is gone, or on a
        // page without a tree view. The actions are brought up to date just before the popup
        // shows.
        if (!CategoryPopup || !frm->EditablePage()) return;
        frm->UpdateActions();
        UpdateCategoryActions(frm);
        CategoryPopup->exec(view->viewport()->mapToGlobal(at));
    });
}

namespace {

// Whether a move of the node can change anything (see MoveNodeUp and the others).
bool CanMoveUp(TTreeViewEx *view, QTreeWidgetItem *node)
{
    // The same two cases as MoveNodeUp: a previous sibling, or a parent that has one.
    return PreviousSibling(view, node) || (node->parent() && PreviousSibling(view, node->parent()));
}
bool CanMoveDown(TTreeViewEx *view, QTreeWidgetItem *node)
{
    return NextSibling(view, node) || (node->parent() && NextSibling(view, node->parent()));
}

// These names and those in UpdateCategoryActions' table are the same 32. A command added to one
// list belongs in the other.
const char *const CategoryCommands[] = {
    "acDAddM",     "acDAddC",      "acDDelC",   "acDEdit",    "acDCut",      "acDCopy",      "acDPaste",
    "acDPasteMain", "btPanFoldNew", "btPanFolDel", "btPanFolCut", "btPanFolPaste", "btPanFolCopy", "btPanMinus",
    "acDDelF",     "Usuplik1",     "btPanPlus", "acDAddF",    "Dodajpliki1", "sbUp",         "sbDown",
    "sbLeft",      "sbRight",      "btPanPaste", "acFPaste",  "Wklej2",      "btPanCut",     "acFCut",
    "Wytnij2",     "btPanCopy",    "acFCopy",   "Kopiuj2"};

}  // namespace

QStringList CategoryCommandNames()
{
    QStringList names;
    for (const char *name : CategoryCommands) names << QString::fromLatin1(name);
    return names;
}

void UpdateCategoryActions(TMainFrm *frm)
{
    TTreePage *page = frm->EditablePage();
    const bool tree = page != nullptr;
    // A page hinted "0" is read-only: its categories can be copied but not changed.
    const bool writable = tree && page->PageHint != QLatin1String("0");
    TTreeViewEx *view = tree ? page->View : nullptr;
    TTreeNode *node = view ? view->Selected() : nullptr;
    // The commands on the category chosen need one.
    const bool chosen = node != nullptr;
    // Pasting needs something copied and a writable page, not a selection; with nothing selected,
    // acDPaste puts the branch at the top level.
    const bool paste = writable && !frm->CategoryClipboard.isEmpty();
    // A list can be changed only for a category that owns a list file.
    const bool list = chosen && node->Data && !frm->CurrentListFile.isEmpty();
    // Deleting an exercise needs a current row in tlDrills; cutting and copying rows need at least
    // one selected.
    const bool focused = list && frm->tlDrills->currentItem() != nullptr;
    const bool rows = list && frm->tlDrills->SelectedCount() > 0;
    // Moves are offered only where they change something. Left needs a parent, right needs a
    // previous sibling, and up and down need the cases of CanMoveUp and CanMoveDown.
    const struct {
        const char *Name;
        bool Enabled;
    } states[] = {{"acDAddM", writable},
                  {"acDAddC", writable},
                  {"acDDelC", writable && chosen},
                  {"acDEdit", writable && chosen},
                  {"acDCut", writable && chosen},
                  {"acDCopy", chosen},
                  {"acDPaste", paste},
                  {"acDPasteMain", paste},
                  {"btPanFoldNew", writable},
                  {"btPanFolDel", writable && chosen},
                  {"btPanFolCut", writable && chosen},
                  {"btPanFolPaste", paste},
                  {"btPanFolCopy", chosen},
                  {"btPanMinus", focused},
                  {"acDDelF", focused},
                  {"Usuplik1", focused},
                  {"btPanPlus", list},
                  {"acDAddF", list},
                  {"Dodajpliki1", list},
                  {"sbUp", writable && chosen && CanMoveUp(view, node)},
                  {"sbDown", writable && chosen && CanMoveDown(view, node)},
                  {"sbLeft", writable && chosen && node->parent()},
                  {"sbRight", writable && chosen && PreviousSibling(view, node)},
                  {"btPanPaste", list && !frm->ExerciseClipboard.isEmpty()},
                  {"acFPaste", list && !frm->ExerciseClipboard.isEmpty()},
                  {"Wklej2", list && !frm->ExerciseClipboard.isEmpty()},
                  {"btPanCut", rows},
                  {"acFCut", rows},
                  {"Wytnij2", rows},
                  {"btPanCopy", rows},
                  {"acFCopy", rows},
                  {"Kopiuj2", rows}};
    for (const auto &s : states) frm->SetCommandEnabled(QString::fromLatin1(s.Name), s.Enabled);
}

TTreePage *TMainFrm::EditablePage() const
{
    TTreePage *page = CurrentPage();
    // A page with no tree view, such as the file browser, is not editable.
    return page && CurrentTreeView() ? page : nullptr;
}

void TMainFrm::AddCategory(TTreeNode *Parent)
{
    if (!TreesUpToDate()) return;
    QPointer<TTreeViewEx> view = CurrentTreeView();
    if (!EditablePage() || !view) return;
    // A tree another program changed is told before the names are asked.
    if (!StillAsStored(TTreeEditKind::Changed)) return;
    // The names dialog takes the focus; the view and the parent are found again after it.
    const THeldRow parent(view, Parent);
    QString first, second;
    if (!AskNames(GetMessageText("hmsgNewCategory", "Nowa kategoria"), first, second)) return;
    // A dialog closed with both names empty adds nothing.
    if (first.isEmpty() && second.isEmpty()) return;
    // The view may have gone, or the parent been removed, while the dialog was open.
    if (!view || (Parent && !parent.Item())) return;
    Parent = parent.As<TTreeNode>();
    const QString folder = ListFolderOf(ZXOptions.DrillCategoryFile);
    TTreeNode *node = nullptr;
    // The list and the tree file naming it come together or not at all.
    TTreeEdit edit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    const auto add = [&](QString &reason) {
        // Named under the hold, from the folder as it is now.
        ClearLookupCache();
        // The name is numbered from the node count plus one and chosen to avoid every list file
        // the view names.
        const QString listFile = NextListFileName(view->NodeCount() + 1, folder, HeldListFiles(view));
        // A deleted category of this number may have left its caches behind.
        DeleteRowCaches(folder + listFile);
        // A list folder that cannot be made fails the edit with the reason.
        if (!ForceFoldersTellingWhy(folder, reason)) return false;
        // The new list starts empty. It is written only as part of the edit, together with the
        // tree file.
        edit.Write(folder + listFile, QByteArray());
        node = new TTreeNode(TTreeNodeRec::Category(TTreeNodeData(listFile, first, second)));
        Insert(view, Parent, -1, node);
        return CommitWithTree(this, edit, PageOf(view), reason);
    };
    // A category the tree file does not hold would be gone at the next start:
    // it is shown, and its list indexed, only once the tree is written.
    const auto undo = [&] { delete node; };
    if (!EditTree(view, add, undo, &edit)) return;
    // Only after success is the parent opened and the new category selected.
    if (Parent) Parent->setExpanded(true);
    view->setCurrentItem(node);
}

void TMainFrm::acDAddMExecute() { AddCategory(nullptr); }

void TMainFrm::acDAddCExecute()
{
    if (TTreeViewEx *view = CurrentTreeView()) AddCategory(view->Selected());
}

void TMainFrm::acDDelCExecute()
{
    if (!TreesUpToDate()) return;
    TTreeViewEx *view = CurrentTreeView();
    if (!EditablePage() || !view || !view->Selected()) return;
    // A tree another program changed is told before the question, not after it.
    if (!StillAsStored(TTreeEditKind::Changed)) return;
    const THeldRow held(view, view->Selected());
    const QString text = GetMessageText("hmsgConfirmDrillCategoryDelete", "Czy na pewno chcesz usunąć kategorię \"%s\"")
                             .replace("%s", view->Selected()->NodeText());
    // Only a Yes deletes: a box closed without an answer keeps the branch.
    if (ZXMessageBox("Zentarix 5", GetMessageText("hmsgSoundCatDelete", QString()), text, 0, 2) != ZXResultYes) return;
    auto *node = held.As<TTreeNode>();
    // The branch may have gone while the box was open.
    if (!node) return;
    // The tree file without the branch and the removal of its lists, with
    // their caches, are one edit: no list stays that no category names, and
    // no category loses its list.
    const QString folder = ListFolderOf(ZXOptions.DrillCategoryFile);
    TTreeEdit edit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    // A list another category names too (a start that could not give each
    // its own left them shared) stays with it.
    QStringList keptLists;
    // Gathers the list files of every node outside the branch. A list one of them names is not
    // dropped.
    for (const TTreeNode *other : view->AllNodes())
        if (!InBranch(other, node) && other->Data) keptLists << other->Data->ListFile;
    for (const QString &listFile : ListFilesOfBranch(node)) {
        if (keptLists.contains(listFile, Qt::CaseInsensitive)) continue;
        // Each list goes with both of its row caches. FindFileNoCase finds a file whatever its
        // case, and a file not found is not dropped.
        for (const QString &file : {folder + listFile, RowCacheName(folder + listFile, false),
                                    RowCacheName(folder + listFile, true)})
            if (const QString found = FindFileNoCase(file); !found.isEmpty()) edit.Drop(found);
    }
    // Recorded before removal, so a failed edit puts the branch back at its old index and
    // expansion.
    const TNodePlace place = PlaceOf(view, node);
    const auto remove = [&](QString &reason) {
        TakeOut(view, node);
        return CommitWithTree(this, edit, PageOf(view), reason);
    };
    // The branch is freed only when the edit stood; otherwise PutBack has returned it to the view.
    if (EditTree(view, remove, [&] { PutBack(view, node, place); }, &edit)) delete node;
}

void TMainFrm::acDEditExecute()
{
    if (!TreesUpToDate()) return;
    TTreeViewEx *view = CurrentTreeView();
    if (!EditablePage() || !view || !view->Selected()) return;
    if (!StillAsStored(TTreeEditKind::Changed)) return;
    QPointer<TTreeViewEx> held = view;
    const THeldRow row(view, view->Selected());
    // A node without data offers its shown text as the first name and an empty second name.
    QString first = view->Selected()->Data ? view->Selected()->Data->Caption1 : view->Selected()->text(0);
    QString second = view->Selected()->Data ? view->Selected()->Data->Caption2 : QString();
    const bool named = AskNames(GetMessageText("hmsgRenameCategory", "Zmiana nazwy kategorii"), first, second);
    // The view may have been destroyed during the dialog.
    if (!held) return;
    // A cancelled dialog or a row that went away leaves node null, and rename then changes
    // nothing.
    auto *node = named ? row.As<TTreeNode>() : nullptr;
    // The names the tree file holds, given back when it cannot take the new ones.
    const std::optional<TTreeNodeData> old = node && node->Data ? std::optional(*node->Data) : std::nullopt;
    const QString oldText = node ? node->text(0) : QString();
    const auto rename = [&](QString &) {
        if (!node) return true;
        if (!node->Data) node->Data = std::make_unique<TTreeNodeData>();
        *node->Data = TTreeNodeData(node->Data->ListFile, first, second);
        node->setText(0, first);
        return true;
    };
    const auto undo = [&] {
        if (!node) return;
        if (old) *node->Data = *old;
        else node->Data.reset();
        node->setText(0, oldText);
    };
    // No edit is passed, so EditTree holds the trees itself and writes them with SaveTree after
    // rename.
    EditTree(held, rename, undo);
    if (held) held->viewport()->update();
    ShowListCaption();
}

void TMainFrm::acDCopyExecute()
{
    if (!EditablePage()) return;
    // The source tree and page are recorded with the copy.
    ClipboardSourceTree = CurrentTreeView()->objectName();
    ClipboardSourcePage = pnDrills->currentIndex();
    CopyCategories();
    // Pasting follows the clipboard.
    UpdateActions();
}

void TMainFrm::CopyCategories()
{
    // Cleared first, so a copy with nothing selected, or one whose list fails to load, leaves the
    // clipboard empty.
    CategoryClipboard.clear();
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !view->Selected()) return;
    const QString folder = ListFolderOf(ZXOptions.DrillCategoryFile);
    CategoryClipboard = CategoryClipboardLines(RecordOfBranch(view->Selected()), [&folder](const QString &listFile) {
        // A list that cannot be read stops the copy: a cut would lose its lines.
        QStringList lines;
        QString error;
        // The EZXError leaves CopyCategories with the clipboard still cleared; during a cut,
        // acDCutExecute's guard then puts the old clipboard back.
        if (!LoadListLines(lines, FindFileNoCase(folder + listFile), &error)) throw EZXError(error);
        return lines;
    });
}

void TMainFrm::acDCutExecute()
{
    TTreeViewEx *view = CurrentTreeView();
    if (!EditablePage() || !view || !view->Selected()) return;
    // A cut that does not go through leaves the clipboard as it was.
    struct TClipboardBack {
        TMainFrm *Frm;
        QStringList Lines;
        int Page;
        QString Tree;
        bool Keep = false;
        // Runs on every exit, exceptions included. Unless Keep is set, it restores the clipboard
        // and its source as they were before the copy.
        ~TClipboardBack()
        {
            if (Keep) return;
            Frm->CategoryClipboard = Lines;
            Frm->ClipboardSourcePage = Page;
            Frm->ClipboardSourceTree = Tree;
        }
    } back{this, CategoryClipboard, ClipboardSourcePage, ClipboardSourceTree};
    acDCopyExecute();
    // Nothing was copied, so the guard restores the old clipboard.
    if (CategoryClipboard.isEmpty()) return;
    TTreeNode *node = view->Selected();
    // The copy stays on the clipboard only when the branch was taken out of the tree.
    back.Keep = TakeOutBranch(view, node);
    if (back.Keep) delete node;
}

bool TMainFrm::TakeOutBranch(TTreeViewEx *View, TTreeNode *Node)
{
    const TNodePlace place = PlaceOf(View, Node);
    // Passing no edit makes EditTree write the tree file with SaveTree once the branch is out.
    // PutBack restores the branch when that fails.
    return EditTree(
        View,
        [&](QString &) {
            TakeOut(View, Node);
            return true;
        },
        [&] { PutBack(View, Node, place); });
}

void TMainFrm::acDPasteExecute()
{
    TTreeViewEx *view = CurrentTreeView();
    if (view) PasteCategories(view->Selected());
}

void TMainFrm::acDPasteMainExecute() { PasteCategories(nullptr); }

void TMainFrm::PasteCategories(TTreeNode *Parent)
{
    TTreeViewEx *view = CurrentTreeView();
    if (!EditablePage() || !view || CategoryClipboard.isEmpty()) return;
    // Reading always starts from the clipboard's first line.
    TreeLineIndex = 0;
    TClipboardNode branch;
    // A clipboard that does not read as a branch pastes nothing.
    if (!ReadClipboardBranch(CategoryClipboard, TreeLineIndex, branch)) return;
    const QString folder = ListFolderOf(ZXOptions.DrillCategoryFile);
    // Grows as names are handed out, so each pasted category gets a different list name before the
    // tree holds it.
    QStringList held = HeldListFiles(view);
    TTreeNode *top = nullptr;
    // The lists and the tree file naming them come together or not at all.
    TTreeEdit edit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    // Every pasted category gets a list of its own in this tree.
    const std::function<void(QTreeWidgetItem *, const TClipboardNode &)> paste = [&](QTreeWidgetItem *parent,
                                                                                     const TClipboardNode &source) {
        // NodeCount grows with each insert, so the numbers proposed rise through the branch.
        const QString listFile = NextListFileName(view->NodeCount() + 1, folder, held);
        DeleteRowCaches(folder + listFile);
        held << listFile;
        // Each list gets the lines copied with its category.
        edit.Write(folder + listFile, JoinTextLines(source.ListLines));
        auto *node = new TTreeNode(
            TTreeNodeRec::Category(TTreeNodeData(listFile, source.Data.Caption1, source.Data.Caption2)));
        Insert(view, parent, -1, node);
        // top is the first node made, the branch's root. Deleting it on undo removes the whole
        // pasted branch with it.
        if (!top) top = node;
        for (const TClipboardNode &child : source.Children) paste(node, child);
    };
    // A branch the disk cannot take whole leaves neither nodes nor lists.
    const auto apply = [&](QString &reason) {
        // The folder is made only when missing; if that fails, the paste fails with the reason.
        if (!FolderExists(folder) && !ForceFoldersTellingWhy(folder, reason)) return false;
        // Named under the hold, from the folder as it is now.
        ClearLookupCache();
        paste(Parent, branch);
        return CommitWithTree(this, edit, PageOf(view), reason);
    };
    // With the edit passed, CommitWithTree writes the lists and the tree file together.
    EditTree(view, apply, [&] { delete top; }, &edit);
}

bool TMainFrm::MoveNodeUp(TTreeNode *Node)
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !Node) return false;
    // With a previous sibling, the node takes that sibling's index. Among A, B, C, moving C takes
    // B's index 1, giving A, C, B.
    if (QTreeWidgetItem *previous = PreviousSibling(view, Node)) {
        QTreeWidgetItem *parent = Node->parent();
        const int at = IndexIn(view, previous);
        TakeOut(view, Node);
        Insert(view, parent, at, Node);
    } else if (Node->parent() && PreviousSibling(view, Node->parent())) {
        QTreeWidgetItem *target = PreviousSibling(view, Node->parent());
        TakeOut(view, Node);
        Insert(view, target, -1, Node);
    } else {
        return false;
    }
    return true;
}

bool TMainFrm::MoveNodeDown(TTreeNode *Node)
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !Node) return false;
    // Here the next sibling moves to the node's index instead: among A, B, C, moving A puts B at
    // index 0, giving B, A, C. The node itself never leaves the tree.
    if (QTreeWidgetItem *next = NextSibling(view, Node)) {
        QTreeWidgetItem *parent = Node->parent();
        const int at = IndexIn(view, Node);
        TakeOut(view, next);
        Insert(view, parent, at, next);
    } else if (Node->parent() && NextSibling(view, Node->parent())) {
        QTreeWidgetItem *target = NextSibling(view, Node->parent());
        TakeOut(view, Node);
        Insert(view, target, -1, Node);
    } else {
        return false;
    }
    return true;
}

bool TMainFrm::MoveNodeLeft(TTreeNode *Node)
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !Node || !Node->parent()) return false;
    QTreeWidgetItem *grandparent = Node->parent()->parent();
    TakeOut(view, Node);
    // The node becomes the last child of its grandparent, or the last top-level item when its
    // parent is top level.
    Insert(view, grandparent, -1, Node);
    return true;
}

bool TMainFrm::MoveNodeRight(TTreeNode *Node)
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !Node) return false;
    QTreeWidgetItem *previous = PreviousSibling(view, Node);
    if (!previous) return false;
    TakeOut(view, Node);
    // The node becomes the last child of its previous sibling.
    Insert(view, previous, -1, Node);
    return true;
}

void TMainFrm::MoveSelected(bool (TMainFrm::*Move)(TTreeNode *))
{
    TTreeViewEx *view = CurrentTreeView();
    if (!EditablePage() || !view || !view->Selected()) return;
    TTreeNode *node = view->Selected();
    // Taken before the move, so undo can put the node back and its expansion can be restored after
    // reinsertion.
    const TNodePlace place = PlaceOf(view, node);
    bool moved = false;
    const auto move = [&](QString &) {
        moved = (this->*Move)(node);
        if (moved) {
            if (node->parent()) node->parent()->setExpanded(true);
            node->setExpanded(place.Expanded);
            view->setCurrentItem(node);
        }
        return true;
    };
    EditTree(view, move, [&] {
        // Only a node that actually moved is put back.
        if (moved) PutBack(view, node, place);
    });
    ShowListCaption();
    // Where the category stands now tells which moves are left.
    UpdateActions();
}

bool TMainFrm::TreeViewKeyDown(TTreeViewEx *View, QKeyEvent *Event)
{
    TTreeNode *node = View->Selected();
    if (!node) return false;
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        // Enter on a leaf moves the focus to tlDrills; on a branch it opens or closes the whole
        // branch.
        if (node->childCount() == 0) tlDrills->setFocus();
        else SetExpandedAll(node, !node->isExpanded());
        return true;
    }
    // Without Ctrl, keys other than Enter go on to the view.
    if (!(Event->modifiers() & Qt::ControlModifier)) return false;
    const struct {
        int Key;
        bool (TMainFrm::*Move)(TTreeNode *);
    } keys[] = {{Qt::Key_Left, &TMainFrm::MoveNodeLeft},
                {Qt::Key_Up, &TMainFrm::MoveNodeUp},
                {Qt::Key_Right, &TMainFrm::MoveNodeRight},
                {Qt::Key_Down, &TMainFrm::MoveNodeDown}};
    for (const auto &k : keys)
        if (Event->key() == k.Key) {
            // Ctrl with an arrow moves the selected category the same way as the move buttons.
            MoveSelected(k.Move);
            return true;
        }
    return false;
}

TMainFrm::TDropSpot TMainFrm::DropSpotAt(TTreeViewEx *View, const QPoint &Point, TTreeNode *&Target) const
{
    Target = static_cast<TTreeNode *>(View->itemAt(Point));
    // With no item under the point the result is dsNowhere, which DropCategory takes as the top
    // level.
    if (!Target) return dsNowhere;
    const QRect rect = View->visualItemRect(Target);
    // Left of the item's rectangle lies its indentation, so the drop goes before the node.
    if (Point.x() < rect.left()) return dsBeforeNode;
    // The label is as wide as the view lays out its icon and text.
    const int label = View->sizeHintForIndex(View->indexAt(Point)).width();
    // Past the label is dsNone, which drops nothing. With rect.left at 40 and a label 120 wide, x
    // = 100 is on the node and x = 200 is none.
    return Point.x() < rect.left() + label ? dsOnNode : dsNone;
}

bool TMainFrm::DropCategory(TTreeViewEx *View, TTreeNode *Node, TTreeNode *Target, TDropSpot Spot)
{
    // Only the current tree's node moves, and never from a dsNone spot.
    if (!EditablePage() || View != CurrentTreeView() || !Node || Spot == dsNone) return false;
    // A branch never goes into itself.
    if (Target && InBranch(Target, Node)) return false;
    const TNodePlace place = PlaceOf(View, Node);
    const auto drop = [&](QString &) {
        TakeOut(View, Node);
        switch (Spot) {
        case dsOnNode:
            Insert(View, Target, -1, Node);
            Target->setExpanded(true);
            break;
        // Before a node means at its index among its siblings. Node is already out, so that index
        // is counted without it.
        case dsBeforeNode: Insert(View, Target->parent(), IndexIn(View, Target), Node); break;
        // dsNowhere ends up here: the node becomes the last top-level item.
        default: Insert(View, nullptr, -1, Node); break;
        }
        View->setCurrentItem(Node);
        return true;
    };
    // The drop is reported as handled whether or not the edit stood.
    EditTree(View, drop, [&] { PutBack(View, Node, place); });
    ShowListCaption();
    return true;
}

bool TMainFrm::EditTree(TTreeViewEx *View, const std::function<bool(QString &)> &Apply,
                        const std::function<void()> &Undo, TTreeEdit *Edit)
{
    if (!TreesUpToDate()) return false;
    TTreePage *page = PageOf(View);
    if (!page) return false;
    const QString shown = pnDrills->tabText(pnDrills->indexOf(page));
    // The tree is this program's while it changes, from before anything is
    // written to the end: through the edit that writes it, or a hold of this
    // edit's own. No message waits while the trees are held.
    std::optional<TTreeEdit> own;
    // With an edit given, that edit is the hold and its commit writes the tree. Otherwise a local
    // edit only holds.
    TTreeEdit &hold = Edit ? *Edit : own.emplace(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    const auto tell = [&](const QString &reason) {
        hold.Undo();
        ZXMessageBox("Zentarix 5", QString(), TreeEditFailureText(TTreeEditKind::Changed, shown, reason), 2, 0);
    };
    QString reason;
    // The view is changed only while the tree file is as it shows it.
    if (!hold.Hold(nullptr, &reason) || !TreeAsShown(page, reason)) {
        tell(reason);
        return false;
    }
    // A caller's edit commits the tree itself inside Apply; without one, the tree is written here
    // with SaveTree.
    const bool SaveAfter = !Edit;
    TTreeNode *selected = View->Selected();
    const bool building = FBuildingPages;
    // The view changes while marked as building pages, and the previous value is put back on every
    // exit.
    FBuildingPages = true;
    // However the edit ends short of the file, the view goes back to it,
    // the category shown with it.
    const auto rollBack = [&] {
        Undo();
        View->setCurrentItem(selected);
        FBuildingPages = building;
    };
    bool saved = false;
    try {
        // SaveTree runs only when Apply succeeded.
        saved = Apply(reason) && (!SaveAfter || SaveTree(nullptr, &reason));
    } catch (...) {
        // An exception undoes the view change and goes on to the caller.
        rollBack();
        throw;
    }
    if (!saved) {
        rollBack();
        hold.Undo();
        // A failure without a reason shows no message.
        if (!reason.isEmpty()) tell(reason);
        return false;
    }
    hold.Undo();
    FBuildingPages = building;
    // A new selection is reported as a change of the shown category.
    if (View->Selected() != selected) menuTVDrillsChange(View, View->Selected());
    // The tree's new shape tells which moves and commands are left.
    UpdateActions();
    return true;
}

bool TMainFrm::DropRows(TTreeNode *Target, const QStringList &Names, bool Copy)
{
    QPointer<TTreeViewEx> view = CurrentTreeView();
    // The target must own a list file and not be the shown category. No names means nothing to do.
    if (!EditablePage() || !view || !Target || Target == view->Selected() || !Target->Data
        || Target->Data->ListFile.isEmpty() || Names.isEmpty())
        return false;
    // The target takes the rows before the shown category lets them go, in
    // one change of the lists as stored: a refusal changes neither.
    std::vector<TCategoryListChange> changes{{*Target->Data, Names, {}}};
    TTreeNode *shown = view->Selected();
    // A move, not a copy, also takes the rows from the shown category's list in the same change.
    if (!Copy && shown && shown->Data && !CurrentListFile.isEmpty()) changes.push_back({*shown->Data, {}, Names});
    const bool changed = ChangeCategoryLists(changes);
    // Only when rows left the shown category is its list shown again.
    if (changed && changes.size() > 1 && view) menuTVDrillsChange(view, view->Selected());
    return changed;
}
