// The navigator's pages and trees, and the exercise list's loading through
// them: TMainFrm's routines for the left side of the navigator.

#include "main/NavigatorPages.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/cfg.h"
#include "core/tools.h"
#include "core/ui/ZXMsgBox.h"
#include "main/CategoryCommands.h"
#include "main/ExerciseList.h"
#include "main/OpenCommands.h"
#include "main/Main.h"
#include "main/TTreeViewExUnit.h"
#include "main/TreeFiles.h"
#include "sessions/SkinButton.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"

namespace {

bool EnglishInterface() { return ZXOptions.Language.Name == EnglishLanguageName; }

}  // namespace

const QColor TPageTabBar::MarkColor(0xff, 0xe8, 0x40);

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

QString TTreePage::CaptionsOrCaption() const { return Captions.isEmpty() ? FileCaption : Captions; }

QString TTreePage::BaseName() const
{
    QString first, second;
    SplitCaptions(CaptionsOrCaption(), first, second);
    return first;
}

void TMainFrm::LoadTrees()
{
    RemoveTreePages();
    if (!QFileInfo(FindFileNoCase(TreeOrderFile)).isFile())
        SaveStringsToFile(BuildTreeOrderLines(ZXOptions.Dirs.DrillCatFolder), TreeOrderFile);
    QStringList lines;
    QString error;
    // An order that is there but cannot be read shows no trees, and says why.
    if (!LoadStringsIfPresent(lines, FindFileNoCase(TreeOrderFile), &error)) ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
    for (const TTreeOrderEntry &entry : ParseTreeOrder(lines))
        AddTreePage(ZXOptions.Dirs.DrillCatFolder + entry.FileName, entry.Caption, entry.Visible, QString());
}

TTreePage *TMainFrm::AddTreePage(const QString &FileName, const QString &Caption, bool Visible,
                                 const QString &TabHintText)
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

    if (!existing.isEmpty()) {
        const auto load = [&] {
            Guarded([&] {
                if (IsTextTreeFile(existing)) {
                    LoadTree(page, existing);
                } else {
                    view->LoadTreeFromFile(existing);
                }
            });
        };
        load();
        // Every category has a list of its own before any of them is changed:
        // list names cut to bare names can meet. A tree that cannot be
        // written stays as it was read.
        if (SharesListFiles(view->Nodes()) && SeparateSharedLists(existing)) {
            view->FreeNodes();
            load();
        }
    }
    return page;
}

void TMainFrm::LoadTree(TTreePage *page, const QString &FileName)
{
    TTextTree tree;
    LoadTreeFile(FileName, tree);
    page->View->SetNodes(tree.Nodes);
    page->Captions = tree.Captions;
    if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
        tabs->setTabToolTip(tabs->indexOf(page), tree.Captions);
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
    if (!page) return nullptr;
    return page->findChild<TTreeViewEx *>(QStringLiteral("menuTVDrills%1").arg(page->Tag));
}

void TMainFrm::pnDrillsChange()
{
    ClearExerciseRows();
    TTreePage *page = CurrentPage();
    const int index = pnDrills->currentIndex();
    menudrillinfo->setText(QStringLiteral(" ") + (index >= 0 ? pnDrills->tabText(index) : QString()));
    ShowStatisticsLine(menudrillinfo->text());
    if (page) {
        // The page's tree is the file it was read from, whatever its captions say.
        ZXOptions.DrillCategoryFile = page->TreeFile;
        Guarded([] { SaveOptions(); });
        TTreeViewEx *view = CurrentTreeView();
        if (view) {
            if (!view->Selected() && view->topLevelItemCount() > 0) {
                const bool building = FBuildingPages;
                FBuildingPages = true;
                view->setCurrentItem(view->topLevelItem(0));
                FBuildingPages = building;
            }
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
    } else {
        return;
    }
    menudrillinfo->setText(prefix + QStringLiteral(" (%1)").arg(tlDrills->RowCount()));
    ShowStatisticsLine(menudrillinfo->text());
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
    if (!ResolvePathCase(listFile).isEmpty()) IndexList(listFile);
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
        pnDrills->setTabText(i, english ? second : first);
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

bool TMainFrm::SaveTree(QString *error)
{
    TTreePage *page = CurrentPage();
    TTreeViewEx *view = CurrentTreeView();
    if (!page || !view) return false;
    const QString file = GetListFolder(ZXOptions.DrillCategoryFile).chopped(1) + QStringLiteral(".cat");
    QString why;
    if (SaveTreeFile(file, page->Captions, view->Nodes(), &why)) return true;
    // Every change of a tree saves it: a caller that does not take the reason has it shown.
    if (error) *error = why;
    else ZXMessageBox("Zentarix 5", QString(), why, 2, 0);
    return false;
}

bool TMainFrm::SaveTreeOrder(const QStringList &lines)
{
    QString error;
    if (SaveStringsToFile(lines, TreeOrderFile, &error)) return true;
    ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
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

bool TMainFrm::SaveCategoryList(const QString &ListFile, QString *error)
{
    return tlDrills->SaveCategoryList(ListFile, error);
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
    for (const TActionState &state : ListActionStates(in))
        for (QObject *object : findChildren<QObject *>(state.Name))
            object->setProperty("enabled", state.Enabled);
    UpdateCategoryActions(this);
}
