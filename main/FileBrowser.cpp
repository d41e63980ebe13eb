// The navigator's file-browser page: a folder tree of the disk, and in the
// exercise list the exercise files of the chosen folder.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QSet>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

#include "core/cfg.h"
#include "core/media.h"
#include "core/ui/FocusStyle.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "platform/FileLookup.h"

namespace {

const QString BrowserPageName = QStringLiteral("FileBrowser");
const QString BrowserCaptions = QStringLiteral("Mój komputer;My computer");

// The file-browser page: shown, it asks for its folder tree.
class TBrowserPage : public QWidget {
public:
    explicit TBrowserPage(std::function<void()> shown) : FShown(std::move(shown)) {}

protected:
    void showEvent(QShowEvent *event) override
    {
        FShown();
        QWidget::showEvent(event);
    }

private:
    std::function<void()> FShown;
};

}  // namespace

QTreeView *TMainFrm::FolderTree()
{
    if (FolderTree1) return FolderTree1;
    FolderModel = new QFileSystemModel(this);
    FolderModel->setObjectName("FolderModel");
    FolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    FolderModel->setRootPath(QDir::rootPath());
    FolderTree1 = new QTreeView(DrillsPanel);
    FolderTree1->setObjectName("FolderTree1");
    FolderTree1->setModel(FolderModel);
    for (int column = 1; column < FolderModel->columnCount(); ++column) FolderTree1->setColumnHidden(column, true);
    FolderTree1->header()->hide();
    FolderTree1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The chosen folder stays marked, paler, while the list has the focus.
    SetUnfocusedSelection(FolderTree1);
    FolderTree1->hide();
    connect(FolderTree1, &QTreeView::clicked, this, [this] { RunCommand([this] { FolderTree1Click(); }); });
    connect(FolderTree1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!FBuildingPages && FindFileBrowserPage() == pnDrills->currentIndex())
            RunCommand([this] { FolderTree1Click(); });
    });
    PlaceFolderTree();
    KeepChosenFolderInView();
    return FolderTree1;
}

void TMainFrm::KeepChosenFolderInView()
{
    // The model reads the folders in the background and sorts what it has
    // read later still, from the event loop: the chosen folder's row moves
    // while the folders above it are read and sorted. Until the user scrolls
    // the tree, each such move brings the chosen folder back into view, as a
    // tree read long before shows it; once the user has scrolled, a folder
    // read again after a change on the disk leaves the view where the user
    // has it.
    auto followed = std::make_shared<bool>(true);
    connect(FolderTree1->verticalScrollBar(), &QAbstractSlider::actionTriggered, FolderTree1,
            [followed] { *followed = false; });
    const auto follow = [this, followed] {
        if (!*followed) return;
        // After the model's own sorting, which it leaves to the event loop.
        QTimer::singleShot(0, FolderTree1, [this, followed] {
            const QModelIndex chosen = FolderTree1->currentIndex();
            if (*followed && chosen.isValid()) FolderTree1->scrollTo(chosen);
        });
    };
    connect(FolderModel, &QFileSystemModel::directoryLoaded, FolderTree1, follow);
    connect(FolderModel, &QAbstractItemModel::rowsInserted, FolderTree1, follow);
    connect(FolderModel, &QAbstractItemModel::layoutChanged, FolderTree1, follow);
}

void TMainFrm::PlaceFolderTree()
{
    const int index = FindFileBrowserPage();
    if (index >= 0) {
        QWidget *page = pnDrills->widget(index);
        if (FolderTree1->parentWidget() != page) {
            FolderTree1->setParent(page);
            page->layout()->addWidget(FolderTree1);
        }
        FolderTree1->show();
    }
    if (FWaitingBrowserFolder.isEmpty()) return;
    // Chosen as it was asked for: choosing lists nothing, the caller does.
    const bool building = FBuildingPages;
    FBuildingPages = true;
    SetBrowserFolder(std::exchange(FWaitingBrowserFolder, QString()));
    FBuildingPages = building;
}

void TMainFrm::CreateFileBrowserPage()
{
    // Pages being rebuilt are shown in passing before they go, and the tree with them.
    auto *page = new TBrowserPage([this] {
        if (!FBuildingPages) FolderTree();
    });
    page->setObjectName(BrowserPageName);
    page->setToolTip(QString());
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool english = EnglishInterface();
    const int index = pnDrills->addTab(page, BrowserCaptions.section(';', english ? 1 : 0, english ? 1 : 0));
    pnDrills->setTabToolTip(index, BrowserCaptions);
    if (auto *tabs = qobject_cast<TPageTabBar *>(pnDrills->tabBar())) tabs->SetTabMarked(index, true);
    page->setProperty("Hint", QStringLiteral("0"));
    page->setProperty("Tag", index);
    // A tree kept from the pages before goes onto this one at once.
    if (FolderTree1) PlaceFolderTree();
    ChooseMyFilesFolder();
    // A new page's tab is shown, also over a tab the user had hidden; the
    // flag, and with it the button and the setting stored at closing, say so.
    HideFileBrowserPage(false);
}

void TMainFrm::ChooseMyFilesFolder()
{
    // The caller decides whether the folder is listed, so the tree's own
    // change of folder lists nothing here.
    const bool building = FBuildingPages;
    FBuildingPages = true;
    SetBrowserFolder(Media->GetMyFilesFolder());
    FBuildingPages = building;
}

void TMainFrm::ShowMyFilesFolder()
{
    ChooseMyFilesFolder();
    const int page = FindFileBrowserPage();
    if (page >= 0 && page == pnDrills->currentIndex()) Guarded([this] { FolderTree1Click(); });
}

void TMainFrm::ParkFolderTree()
{
    if (!FolderTree1) return;
    FolderTree1->hide();
    FolderTree1->setParent(DrillsPanel);
}

int TMainFrm::FindFileBrowserPage() const
{
    for (int i = pnDrills->count() - 1; i >= 0; --i)
        if (pnDrills->widget(i)->objectName() == BrowserPageName) return i;
    return -1;
}

void TMainFrm::HideFileBrowserPage(bool Hide)
{
    const int index = FindFileBrowserPage();
    if (index >= 0) pnDrills->setTabVisible(index, !Hide);
    MyComputerVisible = !Hide;
    if (btMyComputer) btMyComputer->setChecked(!Hide);
}

QString TMainFrm::BrowserFolder()
{
    const QModelIndex current = FolderTree()->currentIndex();
    return current.isValid() ? FolderModel->filePath(current) : QString();
}

void TMainFrm::SetBrowserFolder(const QString &Folder)
{
    // A folder not made yet: the nearest one above it that is there.
    QString path = QDir::cleanPath(Folder);
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).path();
        path = up == path || up == QLatin1String(".") ? QString() : up;
    }
    if (path.isEmpty()) return;
    if (!FolderTree1) {
        // Until the tree is made, only its page being the one shown needs it now.
        const int page = FindFileBrowserPage();
        if (page < 0 || page != pnDrills->currentIndex()) {
            FWaitingBrowserFolder = path;
            return;
        }
        FolderTree();
    }
    const QModelIndex index = FolderModel->index(path);
    if (!index.isValid()) return;
    FolderTree1->setCurrentIndex(index);
    FolderTree1->scrollTo(index);
}

void TMainFrm::FolderTree1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore {
        TMainFrm *Frm;
        ~TRestore()
        {
            Frm->tlDrills->setUpdatesEnabled(true);
            QApplication::restoreOverrideCursor();
            Frm->tlDrills->viewport()->update();
            Frm->UpdateActions();
        }
    } restore{this};
    QString folder = BrowserFolder();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    tlDrills->setUpdatesEnabled(false);
    ClearExerciseRows();
    CurrentListFile.clear();
    if (folder.isEmpty()) return;
    // Ordinary files only, dot-files left out, in an order that repeats.
    for (const QString &name : ListFolderSorted(folder, true, false)) {
        if (name.startsWith(QLatin1Char('.'))) continue;
        const QFileInfo info(folder + name);
        if (!info.isFile() || info.isHidden()) continue;
        Guarded([&] { AddFolderExerciseRow(folder + name); });
    }
    menudrillinfo->setText(folder + QStringLiteral(" (%1)").arg(tlDrills->RowCount()));
    ShowStatisticsLine(menudrillinfo->text());
}

void TMainFrm::btMyComputerClick()
{
    // The button has turned itself over already; the flag says what is shown.
    const int index = FindFileBrowserPage();
    if (index < 0) {
        if (btMyComputer) btMyComputer->setChecked(MyComputerVisible);
        return;
    }
    if (pnDrills->currentIndex() == index) ClearExerciseRows();
    HideFileBrowserPage(MyComputerVisible);
}
