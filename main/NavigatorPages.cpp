// The navigator's pages and trees, and the exercise list's loading through
// them: TMainFrm's routines for the left side of the navigator.

#include "main/NavigatorPages.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBuffer>
#include <QHash>
#include <QPointer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointingDevice>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <QVBoxLayout>

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "core/ui/ZXMsgBox.h"
#include "main/CategoryCommands.h"
#include "main/ExerciseList.h"
#include "main/OpenCommands.h"
#include "main/Main.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
#include "sessions/SkinButton.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

const QColor TPageTabBar::MarkColor(0xff, 0xe8, 0x40);

namespace {

// One page's tab as assistive tools see it.
class TPageTabAccessible : public QAccessibleInterface {
public:
    TPageTabAccessible(TPageTabBar *bar, int index) : FBar(bar), FIndex(index) {}
    bool isValid() const override { return FBar && FIndex < FBar->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FBar ? FBar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(FBar.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return FBar->tabText(FIndex);
        if (t == QAccessible::Description) return FBar->tabToolTip(FIndex);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid()) return {};
        const QRect tab = FBar->tabRect(FIndex);
        return QRect(FBar->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) return state;
        state.selectable = true;
        state.selected = FIndex == FBar->currentIndex();
        state.disabled = !FBar->isTabEnabled(FIndex);
        state.invisible = !FBar->isVisible();
        state.offscreen = !FBar->TabArea().intersects(FBar->tabRect(FIndex));
        return state;
    }
    int Index() const { return FIndex; }

private:
    QPointer<TPageTabBar> FBar;
    int FIndex;
};

// The strip of page tabs as assistive tools see it: the tabs shown, each
// with its caption. A hidden page's tab is none of them (the bar's own
// account lists it too, as a tab without a place at the strip's corner).
class TPageTabsAccessible : public QAccessibleWidget {
public:
    explicit TPageTabsAccessible(TPageTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TPageTabsAccessible() override
    {
        for (QAccessible::Id id : std::as_const(FTabs)) QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return int(Shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<int> shown = Shown();
        if (index < 0 || index >= shown.size()) return nullptr;
        const int tab = shown[index];
        if (!FTabs.contains(tab)) {
            auto *made = new TPageTabAccessible(Bar(), tab);
            FTabs.insert(tab, QAccessible::registerAccessibleInterface(made));
        }
        return QAccessible::accessibleInterface(FTabs.value(tab));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || child->role() != QAccessible::PageTab) return -1;
        return int(Shown().indexOf(static_cast<const TPageTabAccessible *>(child)->Index()));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *tab = child(i); tab && tab->rect().contains(x, y)) return tab;
        return nullptr;
    }

private:
    TPageTabBar *Bar() const { return static_cast<TPageTabBar *>(widget()); }
    QList<int> Shown() const
    {
        QList<int> shown;
        for (int i = 0; i < Bar()->count(); ++i)
            if (Bar()->isTabVisible(i)) shown << i;
        return shown;
    }
    mutable QHash<int, QAccessible::Id> FTabs;
};

QAccessibleInterface *PageTabsAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TPageTabBar"))
        if (auto *bar = qobject_cast<TPageTabBar *>(object)) return new TPageTabsAccessible(bar);
    return nullptr;
}

}  // namespace

TPageTabBar::TPageTabBar(QWidget *parent) : QTabBar(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(PageTabsAccessible);
        return true;
    }();
    (void)accessible;
    // The bar's own arrows measure the strip by its last tab and look at
    // hidden tabs too: with the last tab hidden the right arrow stays off,
    // and the left one jumps back to the first tab. Ours step over hidden tabs.
    for (auto *arrow : findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (arrow->objectName() == QLatin1String("ScrollLeftButton")) FLeftArrow = arrow;
        else if (arrow->objectName() == QLatin1String("ScrollRightButton")) FRightArrow = arrow;
    }
    if (!FLeftArrow || !FRightArrow) {
        FLeftArrow = FRightArrow = nullptr;
        return;
    }
    FScroller = new QPointingDevice(QStringLiteral("TabStripArrows"), 0, QInputDevice::DeviceType::TouchPad,
                                    QPointingDevice::PointerType::Finger,
                                    QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
                                        | QInputDevice::Capability::PixelScroll,
                                    1, 0, QString(), QPointingDeviceUniqueId(), this);
    for (QToolButton *arrow : {FLeftArrow, FRightArrow}) {
        disconnect(arrow, &QAbstractButton::clicked, this, nullptr);
        arrow->installEventFilter(this);
    }
    connect(FLeftArrow, &QAbstractButton::clicked, this, [this] { ScrollTabs(-1); });
    connect(FRightArrow, &QAbstractButton::clicked, this, [this] { ScrollTabs(1); });
    connect(this, &QTabBar::currentChanged, this, &TPageTabBar::UpdateArrows);
}

QRect TPageTabBar::TabArea() const
{
    QRect area = rect();
    if (!FLeftArrow || FLeftArrow->isHidden()) return area;
    for (QToolButton *arrow : {FLeftArrow, FRightArrow}) {
        const QRect at = arrow->geometry();
        if (at.center().x() > width() / 2) area.setRight(qMin(area.right(), at.left() - 1));
        else area.setLeft(qMax(area.left(), at.right() + 1));
    }
    return area;
}

void TPageTabBar::ScrollTabs(int direction)
{
    const QRect area = TabArea();
    int shift = 0;
    if (direction > 0) {
        for (int i = 0; i < count() && shift == 0; ++i)
            if (isTabVisible(i) && tabRect(i).right() > area.right()) shift = tabRect(i).right() - area.right();
    } else {
        for (int i = count() - 1; i >= 0 && shift == 0; --i)
            if (isTabVisible(i) && tabRect(i).left() < area.left()) shift = tabRect(i).left() - area.left();
    }
    if (shift != 0) ShiftTabs(shift);
    UpdateArrows();
}

void TPageTabBar::ShiftTabs(int shift)
{
    if (!FScroller) return;
    // A wheel of exact pixels is the bar's one way to move its tabs without
    // making another one current; it never moves them past the strip's ends.
    const QPointF at = TabArea().center();
    QWheelEvent wheel(at, mapToGlobal(at), QPoint(-shift, 0), QPoint(), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventSynthesizedByApplication, FScroller);
    QCoreApplication::sendEvent(this, &wheel);
}

void TPageTabBar::UpdateArrows()
{
    if (!FLeftArrow || FUpdatingArrows) return;
    FUpdatingArrows = true;
    const QRect area = TabArea();
    // Choosing a tab can leave a blank before the first one, which the bar
    // then never scrolls away: the tabs go back to the strip's start.
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        if (!FLeftArrow->isHidden() && tabRect(i).left() > area.left()) ShiftTabs(1);
        break;
    }
    bool left = false, right = false;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        const QRect tab = tabRect(i);
        left = left || tab.left() < area.left();
        right = right || tab.right() > area.right();
    }
    FLeftArrow->setEnabled(left);
    FRightArrow->setEnabled(right);
    FUpdatingArrows = false;
}

void TPageTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    UpdateArrows();
}

void TPageTabBar::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    UpdateArrows();
}

bool TPageTabBar::eventFilter(QObject *watched, QEvent *event)
{
    // The bar sets its arrows after every layout and scroll by its own
    // measure; ours has the last word.
    if (event->type() == QEvent::EnabledChange && (watched == FLeftArrow || watched == FRightArrow)) UpdateArrows();
    return QTabBar::eventFilter(watched, event);
}

void TPageTabBar::SetTabMarked(int index, bool marked)
{
    setTabData(index, marked);
    updateGeometry();
    update();
}

bool TPageTabBar::TabMarked(int index) const { return tabData(index).toBool(); }

QSize TPageTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (TabMarked(index)) {
        QFont bold = font();
        bold.setBold(true);
        size.rwidth() += QFontMetrics(bold).horizontalAdvance(tabText(index)) - fontMetrics().horizontalAdvance(tabText(index));
    }
    return size;
}

void TPageTabBar::paintEvent(QPaintEvent *event)
{
    QTabBar::paintEvent(event);
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!TabMarked(i) || !isTabVisible(i)) continue;
        // The style draws the tab's frame; its face and text are ours.
        const QRect face = tabRect(i).adjusted(3, 3, -3, i == currentIndex() ? -1 : -2);
        p.fillRect(face, MarkColor);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(isTabEnabled(i) ? QColor(Qt::black) : palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
    }
}

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent) { setTabBar(new TPageTabBar(this)); }

void TPageControl::keyPressEvent(QKeyEvent *event)
{
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || !(event->modifiers() & Qt::ControlModifier) || count() < 2) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    // A hidden page is passed over, as its tab is.
    const int step = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
    for (int i = 1; i < count(); ++i) {
        const int page = ((currentIndex() + step * i) % count() + count()) % count();
        if (isTabVisible(page) && isTabEnabled(page)) {
            setCurrentIndex(page);
            break;
        }
    }
    event->accept();
}

QString TTreePage::CaptionsOrCaption() const { return Captions.isEmpty() ? FileCaption : Captions; }

QString TTreePage::StoredFile() const
{
    const QString found = FindFileNoCase(TreeFile);
    return found.isEmpty() ? TreeFile : found;
}

QString TTreePage::BaseName() const
{
    QString first, second;
    SplitCaptions(CaptionsOrCaption(), first, second);
    return first;
}

void TMainFrm::LoadTrees(bool currentFirst)
{
    RemoveTreePages();
    QStringList lines;
    const auto orderMissing = [] { return !QFileInfo(FindFileNoCase(TreeOrderFile)).isFile(); };
    if (FStoredTrees && FStoredTrees->Order) {
        // The order as read with the trees, under their hold.
        lines = *FStoredTrees->Order;
    } else if (orderMissing()) {
        // Written under the hold only: another program making the trees'
        // order meanwhile keeps its own. Held longer, the trees are shown in
        // the order of their files and the file waits for a later start.
        TTreeEdit hold(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
        lines = BuildTreeOrderLines(ZXOptions.Dirs.DrillCatFolder);
        if (HoldForStartWrite(hold) && orderMissing()) SaveStringsToFile(lines, TreeOrderFile);
    }
    QString error;
    // An order that is there but cannot be read shows no trees, and says why.
    if (!(FStoredTrees && FStoredTrees->Order) && !orderMissing()
        && !LoadStringsIfPresent(lines, FindFileNoCase(TreeOrderFile), &error))
        ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
    ShownOrder = lines;
    for (const TTreeOrderEntry &entry : ParseTreeOrder(lines))
        AddTreePage(ZXOptions.Dirs.DrillCatFolder + entry.FileName, entry.Caption, entry.Visible, QString(),
                    currentFirst);
}

TTreePage *TMainFrm::AddTreePage(const QString &FileName, const QString &Caption, bool Visible,
                                 const QString &TabHintText, bool later)
{
    auto *page = new TTreePage;
    const int index = pnDrills->addTab(page, Caption);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(FNextPageTag));
    pnDrills->setTabVisible(index, Visible);
    page->Captions = TabHintText;
    page->FileCaption = Caption;
    pnDrills->setTabToolTip(index, TabHintText);
    page->PageHint = IsUserTree(FileName, SystemTrees) ? QStringLiteral("1") : QStringLiteral("0");
    page->Tag = FNextPageTag++;
    const QString existing = FindFileNoCase(FileName);
    page->TreeFile = existing.isEmpty() ? FileName : existing;
    page->ViewLater = later;
    if (!later) {
        MakeTreeView(page);
    } else if (QByteArray bytes; !existing.isEmpty() && ReadTreeFileBytes(existing, bytes) == 0 && IsTextTreeData(bytes)) {
        // The tab shows the tree's own captions from the start.
        const qsizetype end = bytes.indexOf('\n');
        page->Captions = FromCp1250(bytes.left(end < 0 ? bytes.size() : end)).mid(4).remove(u'\r');
        pnDrills->setTabToolTip(index, page->Captions);
    }
    return page;
}

void TMainFrm::MakeTreeView(TTreePage *page)
{
    if (!page || page->View) return;
    page->ViewLater = false;
    const QString existing = FindFileNoCase(page->TreeFile);
    auto *view = new TTreeViewEx(page);
    view->setObjectName(QStringLiteral("menuTVDrills%1").arg(page->Tag));
    view->OnRequestDataSize = [](TTreeNode *, int &size) { size = TTreeNodeData::Size; };
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    page->View = view;
    AttachTreeViewCommands(this, view);
    connect(view, &QTreeWidget::currentItemChanged, this, [this, view, page] {
        // The focus enters a page's tree, and selects in it, before the page
        // change is told: until then the current tree, whose folder holds the
        // lists, is another page's. The page change shows the selection.
        if (!FBuildingPages && page->TreeFile == ZXOptions.DrillCategoryFile)
            RunCommand([&] { menuTVDrillsChange(view, view->Selected()); });
    });

    bool known = false;
    const std::optional<QByteArray> stored = FStoredTrees ? FStoredTrees->File(existing, &known) : std::nullopt;
    if (!existing.isEmpty()) {
        if (known) LoadTreeBytes(page, stored);
        else LoadTree(page, existing);
        // Every category has a list of its own before any of them is changed:
        // list names cut to bare names can meet. A tree that cannot be
        // written stays as it was read, and so does one another program
        // holds the trees over: the next reading separates them.
        if (SharesListFiles(view->Nodes())) {
            TTreeEdit hold(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
            if (HoldForStartWrite(hold) && SeparateSharedLists(existing)) {
                view->FreeNodes();
                LoadTree(page, existing);
            }
        }
    }
}

void TMainFrm::MakeLaterTreeView(TTreePage *page)
{
    if (!page || !page->ViewLater) return;
    // The view's first selection is no choice of a category.
    const bool building = FBuildingPages;
    FBuildingPages = true;
    MakeTreeView(page);
    FBuildingPages = building;
}

void TMainFrm::LoadTree(TTreePage *page, const QString &FileName)
{
    QByteArray bytes;
    const int failed = ReadTreeFileBytes(FileName, bytes);
    // A file too large for a tree stays so: it is told once a run, and its page shows no tree.
    if (failed == EFBIG && !FToldLargeTrees.contains(FileName)) {
        FToldLargeTrees.insert(FileName);
        ZXMessageBox("Zentarix 5", QString(), ReadFailureMessage(FileName, FileReadReason(failed, FileBounds().TreeFile)),
                     2, 0);
    }
    LoadTreeBytes(page, failed == 0 ? std::optional(bytes) : std::nullopt);
}

void TMainFrm::LoadTreeBytes(TTreePage *page, const std::optional<QByteArray> &Bytes)
{
    // Read once, in either form: what the page shows is what it holds as stored.
    page->Stored = Bytes;
    if (!Bytes) {
        page->View->FreeNodes();
        return;
    }
    QByteArray bytes = *Bytes;
    Guarded([&] {
        if (!IsTextTreeData(bytes)) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            page->View->LoadTreeFromStream(buffer);
            return;
        }
        const TTextTree tree = ReadTextTree(bytes);
        page->View->SetNodes(tree.Nodes);
        page->Captions = tree.Captions;
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
            tabs->setTabToolTip(tabs->indexOf(page), tree.Captions);
    });
}

bool TMainFrm::TreesShownAsStored()
{
    ClearLookupCache();
    QStringList order;
    if (!LoadStringsIfPresent(order, FindFileNoCase(TreeOrderFile)) || order != ShownOrder) return false;
    for (int i = 0; i < pnDrills->count(); ++i) {
        auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i));
        if (!page || !page->View) continue;
        QByteArray bytes;
        const std::optional<QByteArray> stored =
            ReadTreeFileBytes(page->StoredFile(), bytes) == 0 ? std::optional(bytes) : std::nullopt;
        if (stored != page->Stored) return false;
    }
    return true;
}

TMainFrm::THeldAsStored TMainFrm::HoldAsStored(TTreeEdit &Hold, TTreePage *Page,
                                                const std::vector<TEditTarget> &Targets, TTreeEditKind Kind)
{
    const QString shown = pnDrills->tabText(pnDrills->indexOf(Page));
    const auto refuse = [&](const QString &reason, THeldAsStored result) {
        // No message waits while the trees are held.
        Hold.Undo();
        TellWhenShown(TreeEditFailureText(Kind, shown, reason));
        return result;
    };
    QString reason;
    // Another program that keeps changing the tree gets a few turns, then the edit gives up.
    constexpr int Turns = 4;
    for (int turn = 1;; ++turn) {
        if (!Hold.Hold(nullptr, &reason)) return refuse(reason, hsFailed);
        ClearLookupCache();
        const QString file = FindFileNoCase(Page->TreeFile);
        if (file.isEmpty()) {
            // A page of a tree file that was not there shows what is stored: no tree.
            if (!Page->Stored) return hsHeld;
            // Renamed or deleted: the pages are built again once the command has returned.
            ShowStoredTreesLater();
            return refuse(TreeGoneElsewhereReason(), hsRefused);
        }
        QByteArray bytes;
        if (const int failed = ReadTreeFileBytes(file, bytes))
            return refuse(ReadFailureMessage(file, FileReadReason(failed, FileBounds().TreeFile)), hsFailed);
        if (Page->Stored == bytes) return hsHeld;
        // Changed: shown as stored, with the hold let go meanwhile, and held
        // again to see that it stayed so.
        Hold.Undo();
        if (turn == Turns) {
            ShowWhatIsStoredLater();
            return refuse(TreeChangedElsewhereReason(), hsRefused);
        }
        const bool stands = FollowStoredTree(Page, bytes, Targets, reason);
        // The other pages and the list follow once the command has returned.
        ShowWhatIsStoredLater();
        if (!stands) return refuse(reason, hsRefused);
    }
}

void TMainFrm::RemoveTreePages()
{
    const bool building = FBuildingPages;
    FBuildingPages = true;
    // Qt deletes children with their parent: the folder tree leaves its page first.
    ParkFolderTree();
    for (int i = pnDrills->count() - 1; i >= 0; --i) {
        QWidget *page = pnDrills->widget(i);
        pnDrills->setCurrentIndex(i);
        if (auto *tree = qobject_cast<TTreePage *>(page); tree && tree->View) Guarded([&] { tree->View->FreeNodes(); });
        pnDrills->removeTab(i);
        delete page;
    }
    FBuildingPages = building;
}

TTreePage *TMainFrm::CurrentPage() const { return qobject_cast<TTreePage *>(pnDrills->currentWidget()); }

TTreeViewEx *TMainFrm::CurrentTreeView() const
{
    TTreePage *page = CurrentPage();
    return page ? page->View : nullptr;
}

void TMainFrm::pnDrillsChange()
{
    ClearExerciseRows();
    TTreePage *page = CurrentPage();
    // A page shown before the start made its tree makes it now.
    MakeLaterTreeView(page);
    const int index = pnDrills->currentIndex();
    menudrillinfo->setText(QStringLiteral(" ") + (index >= 0 ? pnDrills->tabText(index) : QString()));
    ShowStatisticsLine(menudrillinfo->text());
    if (page) {
        // The page's tree is the file it was read from, whatever its captions say.
        ZXOptions.DrillCategoryFile = page->TreeFile;
        Guarded([] { SaveOptions(); });
        TTreeViewEx *view = CurrentTreeView();
        if (view) {
            if (FSelectFirstNode && !view->Selected() && view->topLevelItemCount() > 0) {
                const bool building = FBuildingPages;
                FBuildingPages = true;
                view->setCurrentItem(view->topLevelItem(0));
                FBuildingPages = building;
            }
            // No category chosen: no list is shown, and none is the one commands change.
            if (!view->Selected()) CurrentListFile.clear();
            menuTVDrillsChange(view, view->Selected());
        }
    } else if (index >= 0 && index == FindFileBrowserPage()) {
        // The file browser names its "tree" by its own captions; no such file is read or written.
        QString first, second;
        SplitCaptions(PageCaptions(index), first, second);
        ZXOptions.DrillCategoryFile = ZXOptions.Dirs.DrillCatFolder + first + QStringLiteral(".cat");
        Guarded([] { SaveOptions(); });
        Guarded([this] { FolderTree1Click(); });
    }
    UpdateActions();
    // The lists watched are the shown tree's.
    UpdateWatch();
}

void TMainFrm::ShowListCaption()
{
    TTreeViewEx *view = CurrentTreeView();
    QString prefix;
    if (view && view->Selected()) {
        prefix = view->Selected()->NodeText();
    } else if (pnDrills->currentIndex() >= 0 && pnDrills->currentIndex() == FindFileBrowserPage()) {
        prefix = BrowserFolder();
        IncludeBackslash(prefix);
    } else if (CurrentPage()) {
        // No category chosen: the page's caption, as its tab shows it now.
        menudrillinfo->setText(QStringLiteral(" ") + pnDrills->tabText(pnDrills->currentIndex()));
        ShowStatisticsLine(menudrillinfo->text());
        return;
    } else {
        return;
    }
    if (tlDrills->ListUnread()) {
        // No rows is not an empty category here: neither a count nor statistics are known.
        const QString notRead = GetLocalMessageText(QStringLiteral("hmsgListNotRead"),
                                                    QStringLiteral("nie odczytano listy"), QStringLiteral("list not read"));
        menudrillinfo->setText(prefix + QStringLiteral(" (") + notRead + u')');
        return;
    }
    menudrillinfo->setText(prefix + QStringLiteral(" (%1)").arg(tlDrills->RowCount()));
    ShowStatisticsLine(menudrillinfo->text());
}

void TMainFrm::ShowListAgain()
{
    Guarded([this] {
        if (CurrentTreeView()) CurrentTreeView()->viewport()->update();
        pnDrillsChange();
        pnDrills->update();
    });
    Guarded([this] {
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    });
}

void TMainFrm::menuTVDrillsChange(TTreeViewEx *View, TTreeNode *Node)
{
    if (!View || !Node) return;
    if (!Node->Data) {
        CurrentListFile.clear();
        return;
    }
    tlDrills->setUpdatesEnabled(false);
    struct TUpdatesBack {
        QWidget *List;
        ~TUpdatesBack() { List->setUpdatesEnabled(true); }
    } back{tlDrills};
    ClearExerciseRows();
    CurrentListFile = Node->Data->ListFile;
    const QString listFile = GetListFolder(ZXOptions.DrillCategoryFile) + CurrentListFile;
    // Whatever stands in the list's place is read, and a failure told.
    const QString existing = ResolvePathCase(listFile);
    if (!existing.isEmpty()) IndexList(listFile);
    // The list as its rows were read from it: another program's change of it is shown again.
    FShownListPath = listFile;
    FShownList.reset();
    if (!existing.isEmpty()) FShownList = tlDrills->ListRead();
    // Its file is watched from now on: one written again in place changes no folder.
    UpdateWatch();
    ShowListCaption();
    if (tlDrills->RowCount() > 0 && !tlDrills->currentItem()) {
        Guarded([this] {
            tlDrills->setCurrentItem(tlDrills->topLevelItem(0));
            tlDrills->topLevelItem(0)->setSelected(true);
        });
    }
    UpdateActions();
}

void TMainFrm::RefreshPageCaptions()
{
    const bool english = EnglishInterface();
    for (int i = 0; i < pnDrills->count(); ++i) {
        QString first, second;
        SplitCaptions(PageCaptions(i), first, second);
        // Each text set lays out every tab again: only those that change are set.
        if (pnDrills->tabText(i) != (english ? second : first)) pnDrills->setTabText(i, english ? second : first);
    }
}

QString TMainFrm::PageCaptions(int index) const
{
    if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(index))) return page->CaptionsOrCaption();
    const QString captions = pnDrills->tabToolTip(index);
    return captions.isEmpty() ? pnDrills->tabText(index) : captions;
}

int TMainFrm::FindPageByCaption(const QString &Text) const
{
    for (int i = pnDrills->count() - 1; i >= 0; --i)
        if (pnDrills->tabText(i) == Text) return i;
    return -1;
}

void TMainFrm::SelectTreePage(const QString &FileName)
{
    // The file itself names its page; a caption match serves a file no page was read from.
    for (int i = 0; i < pnDrills->count(); ++i) {
        auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i));
        if (page && SameTextCp1250(page->TreeFile, FileName)) {
            pnDrills->setCurrentIndex(i);
            ZXOptions.DrillCategoryFile = page->TreeFile;
            return;
        }
    }
    const int index = FindPageByCaption(TreeBaseName(FileName));
    if (index < 0) return;
    pnDrills->setCurrentIndex(index);
    if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(index))) ZXOptions.DrillCategoryFile = page->TreeFile;
}

void TMainFrm::SelectNodeByListFile(const QString &ListFile, TTreeNode *Node)
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view) return;
    QList<TTreeNode *> nodes = view->AllNodes();
    if (Node) {
        const int at = nodes.indexOf(Node);
        nodes = at < 0 ? QList<TTreeNode *>() : nodes.mid(at + 1);
    }
    TTreeNode *last = nullptr;
    for (TTreeNode *node : nodes)
        if (node->Data && node->Data->ListFile == ListFile) last = node;
    if (!last) return;
    const bool building = FBuildingPages;
    FBuildingPages = true;
    view->setCurrentItem(last);
    FBuildingPages = building;
}

bool TMainFrm::SaveTree(QString *error, QString *reason)
{
    TTreePage *page = CurrentPage();
    TTreeViewEx *view = CurrentTreeView();
    if (!page || !view) return false;
    // The file the page was read from, under the name it has on disk.
    const QString file = page->StoredFile();
    QString why;
    if (SaveTreeFile(file, page->Captions, view->Nodes(), &why, reason)) {
        // What the file holds now, left as it was when it held the tree already.
        QByteArray bytes;
        if (ReadTreeFileBytes(file, bytes) == 0) page->Stored = bytes;
        else page->Stored.reset();
        return true;
    }
    // Every change of a tree saves it: a caller that does not take the failure has it shown.
    if (error) *error = why;
    else if (!reason) ZXMessageBox("Zentarix 5", QString(), why, 2, 0);
    return false;
}

int TMainFrm::FindListRow(const QString &Path) const { return tlDrills->FindRow(ListNameOf(Path)); }

void TMainFrm::HideNavigator(bool Hide)
{
    menuPanel->setVisible(!Hide);
    // What the panel needs was not passed on while it was hidden: the window's smallest size counts it again.
    if (!Hide) menuPanel->updateGeometry();
}

void TMainFrm::btPanelClick() { HideNavigator(btPanel->isChecked()); }

void TMainFrm::acShowhidePanelExecute()
{
    btPanel->setChecked(!btPanel->isChecked());
    btPanelClick();
}

void TMainFrm::acTabExecute()
{
    if (!tlDrills->hasFocus()) {
        tlDrills->setFocus();
        if (tlDrills->RowCount() > 0 && !tlDrills->currentItem()) {
            tlDrills->setCurrentItem(tlDrills->topLevelItem(0));
            tlDrills->topLevelItem(0)->setSelected(true);
        }
        tlDrills->viewport()->update();
        return;
    }
    Guarded([this] {
        if (TTreeViewEx *view = CurrentTreeView()) view->setFocus();
        else if (pnDrills->currentIndex() >= 0 && pnDrills->currentIndex() == FindFileBrowserPage())
            FolderTree()->setFocus();
    });
}

void TMainFrm::menuDrillSplitterMoved()
{
    if (DrillTreesPanel->width() <= 100) {
        QList<int> sizes = menuDrillSplitter->sizes();
        if (sizes.size() == 2) {
            const int total = sizes[0] + sizes[1];
            menuDrillSplitter->setSizes({100, qMax(0, total - 100)});
        }
    }
}


TRowContext TMainFrm::RowContext(const TIniFile *addIni) const
{
    return TRowContext::Program(ExamLevels, addIni);
}

void TMainFrm::IndexList(const QString &ListFile)
{
    const TIniFile addData(AddIniFile);
    tlDrills->IndexList(ListFile, RowContext(&addData));
}

void TMainFrm::AddExerciseRow(const QString &FileName)
{
    const TIniFile addData(AddIniFile);
    tlDrills->AddRow(BuildExerciseRow(FileName, RowContext(&addData)));
}

void TMainFrm::AddFolderExerciseRow(const QString &FileName)
{
    const TIniFile addData(AddIniFile);
    TExerciseRow row;
    if (BuildFolderExerciseRow(FileName, RowContext(&addData), row)) tlDrills->AddRow(row);
}

void TMainFrm::ClearExerciseRows() { tlDrills->ClearExerciseRows(); }

void TMainFrm::UpdateActions()
{
    TListActionInputs in;
    TTreePage *page = CurrentPage();
    in.TreePage = page != nullptr;
    in.SystemTree = page && page->PageHint == QLatin1String("0");
    in.Selected = tlDrills->SelectedCount();
    in.Rows = tlDrills->RowCount();
    const int first = tlDrills->FirstSelected();
    if (first >= 0) {
        in.FirstKind = tlDrills->Row(first)[colFileType];
        in.FirstTyp = tlDrills->Row(first)[colTyp];
        in.FirstRodzaj = tlDrills->Row(first)[colRodzaj];
    }
    in.Focused = tlDrills->currentItem() != nullptr;
    in.Clipboard = !ExerciseClipboard.isEmpty();
    TTreeViewEx *view = CurrentTreeView();
    in.NodeSelected = view && view->Selected();
    in.Editing = EditingAvailable();
    in.Editor = ExerciseEditor() != nullptr;
    for (const TActionState &state : ListActionStates(in)) SetCommandEnabled(state.Name, state.Enabled);
    UpdateCategoryActions(this);
}
