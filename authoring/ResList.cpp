/*
 * Runs the resource picker for sounds (kind 0) and pictures (kind 1): a folder tree built from the
 * resource archive's member names, the files of the chosen folder, a preview and description for
 * pictures, and playback for sounds. TFolderTree keeps its folders as one flat list in tree order
 * with a depth per node; parents, paths and the tab-indented index files are all derived from that
 * order. Creating the dialog builds both trees from the archives and writes them to index files,
 * and each Load then reads the kept tree back. ExecuteResList makes the single dialog once and
 * loads it under a wait window, and ShowModal turns the choice into the name returned.
 * ChooseResource defers to an installed chooser when one is set.
 */
#include "authoring/ResList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/media.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/mspl.h"
#include "authoring/EditSteps.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/StoredPath.h"

// The one picker dialog, created on the first ExecuteResList and reused by every later call.
TResListFrm *ResListFrm = nullptr;

using editsteps::Reporting;

namespace {
// The text of the root node. NodePath returns it unchanged, and NodeFolder maps it to an empty
// folder.
const QString RootText = QStringLiteral("\\");
const QLatin1Char Backslash('\\');
const QString BoxCaption = QStringLiteral("Zentarix 5");

TResourceChooser &InstalledChooser()
{
    // Function-local static holding the chooser installed by SetResourceChooser. ChooseResource
    // uses it only when it tests true.
    static TResourceChooser chooser;
    return chooser;
}

qsizetype LastSeparator(const QString &path)
{
    // Either slash counts, and -1 means there is none; for "a/b\c.wav" it gives 3.
    return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(Backslash));
}

QString ToBackslashes(QString path) { return path.replace(QLatin1Char('/'), Backslash); }

// Compares without regard to case by upper-casing both texts with UpperCaseCp1250.
bool SameText(const QString &a, const QString &b) { return UpperCaseCp1250(a) == UpperCaseCp1250(b); }

// The hourglass and the wait window of a call, gone however the call ends.
class TBusy {
public:
    // The wait window, a member, is shown before the body sets the cursor and is destroyed after
    // the destructor restores it. Copying is deleted so the cursor is restored exactly once.
    explicit TBusy(const QString &text) : FWait(MsplFrm, text) { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QApplication::restoreOverrideCursor(); }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    TWaitShown FWait;
};

void StopSound()
{
    // Does nothing when there are no media services.
    if (TMedia *media = MediaServices()) media->StopSound();
}

// Names the widget and sets its geometry in pixels, then returns it so creation and assignment fit
// in one expression.
template <typename W>
W *Place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}
} // namespace

// ---------------------------------------------------------------------------

int TFolderTree::Parent(int node) const
{
    // The tree order puts every parent before its children, so the nearest earlier node with a
    // smaller depth is the parent. With depths 0, 1, 2, 1, node 3 has parent 0; depth-0 nodes have
    // none.
    if (node < 0 || node >= Count()) return -1;
    const int depth = Nodes[node].Depth;
    for (int i = node - 1; i >= 0; --i)
        if (Nodes[i].Depth < depth) return i;
    return -1;
}

// A child goes after its parent's last descendant, which keeps the tree order. With depths 0, 1,
// 2, 1, a child of node 1 gets depth 2 and goes in at 3. Nodes after the insert shift by one. A
// parent out of range appends a depth-0 node.
int TFolderTree::AddNode(const QString &text, int parent)
{
    int at = Count();
    int depth = 0;
    if (parent >= 0 && parent < Count()) {
        depth = Nodes[parent].Depth + 1;
        // After the parent's last descendant.
        at = parent + 1;
        while (at < Count() && Nodes[at].Depth >= depth) ++at;
    }
    Nodes.insert(at, TFolderNode{text, depth});
    return at;
}

QString TFolderTree::NodePath(int node) const
{
    if (node < 0 || node >= Count()) return QString();
    // The root's path is its own text. Any other path joins the names from the top node down, so a
    // node B under A gives "A\B", upper-cased.
    if (Nodes[node].Depth == 0 && Nodes[node].Text == RootText) return RootText;
    QStringList names;
    for (int i = node; i >= 0; i = Parent(i)) names.prepend(Nodes[i].Text);
    return UpperCaseCp1250(names.join(Backslash));
}

int TFolderTree::FindFolderNode(const QString &path) const
{
    // Case is ignored because NodePath is upper-case too. Every node's path is rebuilt for each
    // search.
    const QString wanted = UpperCaseCp1250(path);
    for (int i = 0; i < Count(); ++i)
        if (NodePath(i) == wanted) return i;
    return -1;
}

void TFolderTree::AddFolderPath(const QString &path)
{
    if (path.isEmpty()) return;
    // Empty parts are skipped, so "\A\\B" builds the same nodes as "A\B". For "A\B\C" the prefixes
    // A, A\B and A\B\C are looked up in turn; each missing one is added under the node found for
    // the prefix before it. Top folders get parent -1, so they sit at depth 0 beside the root
    // node.
    const QStringList names = path.split(Backslash, Qt::SkipEmptyParts);
    int parent = -1;
    QString prefix;
    for (const QString &name : names) {
        prefix = prefix.isEmpty() ? name : prefix + Backslash + name;
        int node = FindFolderNode(prefix);
        if (node < 0) node = AddNode(name, parent);
        parent = node;
    }
}

void TFolderTree::Build(const QStringList &members)
{
    Clear();
    QStringList paths;
    // Members at the archive's top have an empty folder, which AddFolderPath ignores.
    for (const QString &member : members) paths << MemberFolder(member);
    // Sorted without regard to case; a stable sort keeps the first spelling first.
    std::stable_sort(paths.begin(), paths.end(),
                     [](const QString &a, const QString &b) { return UpperCaseCp1250(a) < UpperCaseCp1250(b); });
    AddNode(RootText, -1);
    for (const QString &path : paths) AddFolderPath(path);
}

QStringList TFolderTree::Lines() const
{
    QStringList lines;
    // Depth becomes leading tabs, so a depth-2 node "B" is written as two tabs and "B".
    for (const TFolderNode &node : Nodes) lines << QString(node.Depth, QLatin1Char('\t')) + node.Text;
    return lines;
}

void TFolderTree::LoadLines(const QStringList &lines)
{
    Clear();
    int previous = -1;
    for (const QString &line : lines) {
        int depth = 0;
        while (depth < line.size() && (line[depth] == QLatin1Char('\t') || line[depth] == QLatin1Char(' '))) ++depth;
        const QString text = line.mid(depth).trimmed();
        if (text.isEmpty()) continue;
        // A depth can rise by at most one over the line before, so the first line always gets
        // depth 0 and no level is skipped.
        depth = qMin(depth, previous + 1);
        Nodes << TFolderNode{text, depth};
        previous = depth;
    }
}

QString MemberFolder(const QString &member)
{
    const qsizetype at = LastSeparator(member);
    // "snd/birds/owl.wav" gives "snd\birds". A name without a separator has no folder.
    return at < 0 ? QString() : ToBackslashes(member.left(at));
}

QString NodeFolder(const TFolderTree &tree, int node)
{
    const QString path = tree.NodePath(node);
    // The trailing backslash lets a file name be appended directly. The root and invalid nodes
    // give an empty folder, which matches files at the archive's top.
    return path.isEmpty() || path == RootText ? QString() : path + Backslash;
}

QStringList FolderFiles(const QStringList &members, const QString &folder)
{
    QStringList files;
    const QString wanted = UpperCaseCp1250(folder);
    for (const QString &member : members) {
        const qsizetype at = LastSeparator(member);
        const QString name = member.mid(at + 1);
        if (name.isEmpty()) continue; // a folder entry of the archive
        // A member's own folder keeps its trailing separator and is upper-cased before the
        // comparison. "Snd/Owl.wav" gives "SND\", equal to NodeFolder's "SND\".
        const QString own = at < 0 ? QString() : ToBackslashes(member.left(at + 1));
        if (UpperCaseCp1250(own) == wanted) files << name;
    }
    return files;
}

QString ResourceIndexFile(int kind)
{
    // Kind 0 is sound; every other kind uses the graphics index.
    return DataDir + (kind == 0 ? QStringLiteral("res/sound.idx") : QStringLiteral("res/graphics.idx"));
}

QString ResourceResult(bool accepted, const QString &resultPath, bool bareName, int kind)
{
    // A rejected dialog or an empty path gives empty text.
    if (!accepted || resultPath.isEmpty()) return QString();
    const QString fileName = StoredFileName(resultPath);
    // A name picked from the list is returned as the bare file name.
    if (bareName) return fileName;
    const QString folder = QFileInfo(FromStoredPath(resultPath)).absolutePath();
    const bool standard = kind == 0 ? IsInSoundFolder(folder) : IsInPictureFolder(folder);
    // A file picked from disk is returned as its file name alone when it lies in the standard
    // folder for its kind; otherwise its stored path is returned.
    return standard ? fileName : ToStoredPath(resultPath);
}

QString ResourceFileFilter(int kind)
{
    // Labels come from the message texts, with the Polish text as default. Pairs are separated by
    // "|" and converted by ToQtFilter where used.
    const auto name = [](const char *key, const char *deflt) {
        return GetMessageText(QLatin1String(key), QString::fromUtf8(deflt));
    };
    if (kind == 0)
        return name("hmsgFilterMp3", "Pliki MP3") + QStringLiteral("|*.mp3|")
               + name("hmsgFilterWave", "Pliki dźwiękowe (WAV)") + QStringLiteral("|*.wav");
    return name("hmsgFilterPictures", "Pliki graficzne") + QStringLiteral(
        " (*.gif;*.jpg;*.jpeg;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.gif;*.jpg;*.jpeg;*.jpg;*.jpeg;"
        "*.bmp;*.ico;*.emf;*.wmf|CompuServe GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
        "(*.jpeg)|*.jpeg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons "
        "(*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
}

// ---------------------------------------------------------------------------

TResListFrm::TResListFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ResListFrm"));
    setWindowTitle(QStringLiteral("Zasoby"));
    setFixedSize(720, 456);

    // Positions and sizes are fixed pixels inside the 720 by 456 dialog.
    tvDirs = Place(new QTreeWidget(this), "tvDirs", 20, 60, 181, 337);
    tvDirs->setHeaderHidden(true);
    lNames = Place(new QListWidget(this), "lNames", 208, 60, 301, 337);
    // Four columns of names, filled top to bottom.
    lNames->setFlow(QListView::TopToBottom);
    lNames->setWrapping(true);
    lNames->setResizeMode(QListView::Adjust);
    im = Place(new QLabel(this), "im", 516, 56, 193, 177);
    im->setAlignment(Qt::AlignCenter);
    im->setFrameShape(QFrame::StyledPanel);
    // Under the preview, so that a long description neither hides the tree nor is cut.
    lPicInfo = Place(new QLabel(this), "lPicInfo", 516, 240, 193, 60);
    lPicInfo->setTextFormat(Qt::PlainText);
    lPicInfo->setWordWrap(true);
    lPicInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bold = lPicInfo->font();
    bold.setBold(true);
    lPicInfo->setFont(bold);

    acPLay = new QAction(QStringLiteral("Odtwórz"), this);
    acPLay->setObjectName(QStringLiteral("acPLay"));
    acZoom = new QAction(QStringLiteral("Pokaż"), this);
    acZoom->setObjectName(QStringLiteral("acZoom"));
    acFile = new QAction(QStringLiteral("Z pliku"), this);
    acFile->setObjectName(QStringLiteral("acFile"));
    // Added to the dialog so their shortcuts work while it has focus.
    for (QAction *a : {acPLay, acZoom, acFile}) addAction(a);
    auto button = [this](const char *name, const QString &text, int x, int y) {
        auto *b = Place(new QPushButton(text, this), name, x, y, 75, 25);
        b->setAutoDefault(false);
        return b;
    };
    // Buttons take their actions' texts now; FormShow copies them again after the language texts
    // are loaded.
    btPlay = button("btPlay", acPLay->text(), 20, 4);
    btZoom = button("btZoom", acZoom->text(), 96, 4);
    btFile = button("btFile", acFile->text(), 176, 4);
    btOK = button("btOK", QStringLiteral("&OK"), 20, 407);
    Button2 = button("Button2", QStringLiteral("Anuluj"), 100, 407);
    btOK->setDefault(true);

    connect(acPLay, &QAction::triggered, this, [this] { btPlayClick(); });
    connect(acZoom, &QAction::triggered, this, [this] { Reporting([this] { btZoomClick(); }); });
    connect(acFile, &QAction::triggered, this, [this] { btLoadClick(); });
    connect(btPlay, &QPushButton::clicked, acPLay, &QAction::trigger);
    connect(btZoom, &QPushButton::clicked, acZoom, &QAction::trigger);
    connect(btFile, &QPushButton::clicked, acFile, &QAction::trigger);
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // FTreeSignals stops a tree rebuild from listing files while the items are half made.
    connect(tvDirs, &QTreeWidget::currentItemChanged, this, [this] {
        if (FTreeSignals) tvDirsChange();
    });
    connect(lNames, &QListWidget::itemClicked, this, [this] { lNamesClick(); });
    // A double click accepts, the same as OK.
    connect(lNames, &QListWidget::itemDoubleClicked, this, [this] { btOKClick(); });

    FormCreate();
}

void TResListFrm::FormCreate()
{
    QStringList failures;
    // Both kinds are done here, so both index files exist before any Load.
    for (int kind : {0, 1}) {
        FillTree(kind, true);
        const QString file = ResourceIndexFile(kind);
        QString error;
        QDir().mkpath(QFileInfo(file).absolutePath());
        // A failed write is only gathered, as its error text or else the file name.
        if (!SaveStringsToFile(Tree.Lines(), file, &error)) failures << (error.isEmpty() ? file : error);
        // The tree and the view are left empty here; Load fills them for the kind asked.
        Tree.Clear();
        ShowTree();
    }
    // Said when the wait window has gone: it stays on top and would cover the message.
    FIndexFailures = failures.join(QLatin1Char('\n'));
}

QStringList TResListFrm::Listing() const
{
    QStringList members;
    // Empty when there are no resources.
    if (Resources) Resources->ListPack(ResourceKind == 0 ? SoundIndexFile : PictureIndexFile, members);
    return members;
}

void TResListFrm::FillTree(int kind, bool fromArchive)
{
    ResourceKind = kind;
    const QStringList members = Listing();
    lNames->clear();
    FTreeSignals = false;
    QStringList lines;
    // Only FormCreate builds from the archive. Load reads the tree kept in the index file.
    if (fromArchive) {
        Tree.Build(members);
    } else if (LoadStringsFromFile(lines, ResourceIndexFile(kind))) {
        Tree.LoadLines(lines);
    } else {
        // No kept tree (it could not be written): the archive's own.
        Tree.Build(members);
    }
    ShowTree();
    // Signals come back on only after the view is rebuilt, so the current item set in between
    // lists no files.
    FTreeSignals = true;
}

void TResListFrm::ShowTree()
{
    const bool signalsWere = FTreeSignals;
    FTreeSignals = false;
    tvDirs->clear();
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < Tree.Count(); ++i) {
        const int parent = Tree.Parent(i);
        // A parent always comes before its children, so its item already exists in items.
        QTreeWidgetItem *item = parent < 0 ? new QTreeWidgetItem(tvDirs) : new QTreeWidgetItem(items[parent]);
        item->setText(0, Tree.Nodes[i].Text);
        // The node index is stored on the item; SelectedNode and SelectNode map between items and
        // nodes through it.
        item->setData(0, Qt::UserRole, i);
        items << item;
    }
    // No folder is current after a rebuild, and the earlier signal state is restored.
    tvDirs->setCurrentItem(nullptr);
    FTreeSignals = signalsWere;
}

int TResListFrm::SelectedNode() const
{
    QTreeWidgetItem *item = tvDirs->currentItem();
    // -1 when no folder is selected.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TResListFrm::SelectNode(int node)
{
    QTreeWidgetItemIterator it(tvDirs);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() != node) continue;
        // With tree signals on, this fills the name list through tvDirsChange, and SelectName
        // relies on that before it looks for the row.
        tvDirs->setCurrentItem(*it);
        tvDirs->scrollToItem(*it);
        return;
    }
}

void TResListFrm::SetupForKind(int kind)
{
    const bool sound = kind == 0;
    acPLay->setEnabled(sound);
    btPlay->setEnabled(sound);
    im->setVisible(!sound);
    lPicInfo->setVisible(!sound);
    acZoom->setEnabled(!sound);
    btZoom->setEnabled(!sound);
    // F3 plays a sound or zooms a picture, depending on the kind.
    acPLay->setShortcut(sound ? QKeySequence(Qt::Key_F3) : QKeySequence());
    acZoom->setShortcut(sound ? QKeySequence() : QKeySequence(Qt::Key_F3));
    // For sounds the preview is hidden, so the list widens to 501: 208 + 501 = 709, the preview's
    // right edge at 516 + 193.
    lNames->resize(sound ? 501 : 301, lNames->height());
}

int TResListFrm::FindNameIndex(const QString &fileName) const
{
    // Case is ignored, using the same upper-casing as the tree.
    for (int i = 0; i < lNames->count(); ++i)
        if (SameText(lNames->item(i)->text(), fileName)) return i;
    return -1;
}

void TResListFrm::SelectName(const QString &currentName)
{
    if (currentName.isEmpty() || !Resources) return;
    const QString archive = ResourceKind == 0 ? SoundPackFile : PicturePackFile;
    // Looks up the member's stored name in the archive of the current kind. Its folder selects the
    // tree node, and its file-name part selects the row.
    const QString stored = Resources->FindInPack(currentName, archive);
    const int node = Tree.FindFolderNode(MemberFolder(stored));
    if (node < 0) return;
    SelectNode(node);
    const int index = FindNameIndex(stored.mid(LastSeparator(stored) + 1));
    if (index >= 0) lNames->setCurrentRow(index);
}

void TResListFrm::tvDirsChange()
{
    lNames->clear();
    const int node = SelectedNode();
    if (node < 0) return;
    // The archive is listed again on every folder change.
    lNames->addItems(FolderFiles(Listing(), NodeFolder(Tree, node)));
}

void TResListFrm::lNamesClick()
{
    QListWidgetItem *item = lNames->currentItem();
    if (!item) return;
    const QString folder = NodeFolder(Tree, SelectedNode());
    if (ResourceKind == 1) {
        // ResultPath is the member's folder and name. GetResourceFile gives the file on disk, and
        // an empty result leaves everything as it was.
        ResultPath = folder + item->text();
        const QString file = Resources ? Resources->GetResourceFile(ResultPath) : QString();
        if (file.isEmpty()) return;
        QImage image;
        // Fitted into the preview with its proportions kept: a circle stays round.
        if (QFileInfo(file).isFile() && LoadPictureFile(file, image) && !image.isNull())
            im->setPixmap(QPixmap::fromImage(
                image.scaled(im->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        // The description is read from the "Descriptions" section, keyed by that same path.
        lPicInfo->setText(Descriptions.ReadString(QStringLiteral("Descriptions"), ResultPath, QString()));
        // CurrentFile is what the zoom window shows.
        CurrentFile = file;
    } else {
        // Any sound still playing stops, and the new one plays as soon as it is clicked.
        StopSound();
        ResultPath = folder + item->text();
        CurrentFile = ResultPath;
        btPlayClick();
    }
}

void TResListFrm::btOKClick()
{
    QListWidgetItem *item = lNames->currentItem();
    // Needs a selected row. ResultPath becomes the bare name, without its folder, for
    // ResourceResult.
    if (!item || !item->isSelected()) return;
    ResultPath = item->text();
    StopSound();
    accept();
}

void TResListFrm::btPlayClick()
{
    // Needs both a file and an open exercise to play through.
    if (!CurrentFile.isEmpty() && Drill) Drill->PlayWave(CurrentFile);
}

void TResListFrm::btZoomClick()
{
    // Does nothing without an existing file. The window is not modal, and its caption is the
    // member path.
    if (CurrentFile.isEmpty() || !QFileInfo(CurrentFile).isFile()) return;
    ShowPictureWindow(CurrentFile, ResultPath, false);
}

QList<QDialog *> TResListFrm::PictureWindows() const
{
    QList<QDialog *> windows;
    // Picture windows opened while this dialog was modal are its children, so only direct children
    // with that object name that are visible count.
    for (QDialog *window : findChildren<QDialog *>(QStringLiteral("PictureWindow"), Qt::FindDirectChildrenOnly))
        if (window->isVisible()) windows << window;
    return windows;
}

void TResListFrm::btLoadClick()
{
    StopSound();
    const bool sound = ResourceKind == 0;
    const QStringList files = ChooseOpenFiles(sound ? SoundDir : PictureDir, acFile->text(),
                                              ToQtFilter(ResourceFileFilter(ResourceKind)));
    if (!files.isEmpty()) {
        ResultPath = files.first();
        // A file from disk is not a bare name, so ResourceResult checks its folder.
        BareName = false;
        accept();
    } else if (lNames->count() == 0) {
        // Nothing to choose from: the picker ends, choosing nothing.
        ResultPath.clear();
        // An accept with empty ResultPath makes ResourceResult return empty text.
        accept();
    }
}

void TResListFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore. Only a show from code
    // centres the dialog and refreshes it.
    if (event->spontaneous()) return;
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TResListFrm::FormShow()
{
    // Reset on every show; only btLoadClick clears it.
    BareName = true;
    LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("ResourcesFormCaptions"));
    btPlay->setText(acPLay->text());
    btZoom->setText(acZoom->text());
    btFile->setText(acFile->text());
    // Clicks the selected row again, which refreshes the preview or replays the sound.
    if (lNames->currentItem() && lNames->currentItem()->isSelected()) lNamesClick();
}

void TResListFrm::done(int result)
{
    // Runs for both accept and reject.
    StopSound();
    // Its pictures go with it: once it is hidden, the window that opened it
    // would block them.
    for (QDialog *window : PictureWindows()) window->close();
    QDialog::done(result);
}

void TResListFrm::Load(int kind, const QString &currentName)
{
    // The descriptions are read anew for each run and released in ShowModal.
    Descriptions = TIniFile(ProgramDir + QStringLiteral("zxrdesc.lst"));
    ResourceKind = kind;
    FillTree(kind, false);
    SetupForKind(kind);
    try {
        SelectName(currentName);
    } catch (const std::exception &) {
        // A failure while selecting leaves no row selected.
        lNames->setCurrentRow(-1);
    }
    // Cleared after the selection, so only a choice made during this run counts.
    ResultPath.clear();
}

QString TResListFrm::ShowModal()
{
    if (!FIndexFailures.isEmpty()) {
        // The index failures are shown once, then emptied.
        const QString failures = std::exchange(FIndexFailures, QString());
        ZXMessageBox(BoxCaption, QString(), failures, 2, 0);
    }
    const bool accepted = exec() == QDialog::Accepted;
    const QString name = ResourceResult(accepted, ResultPath, BareName, ResourceKind);
    Descriptions = TIniFile();
    return name;
}

// ---------------------------------------------------------------------------

QString ExecuteResList(int kind, const QString &currentName)
{
    {
        // One wait window for the making of the window and the loading,
        // gone before anything modal: it stays on top of everything.
        TBusy busy(GetMessageText(QStringLiteral("hmsgCreateResList"), QStringLiteral("Creating list...")));
        // The scope ends, and the wait window goes, before ShowModal opens anything modal.
        if (!ResListFrm) ResListFrm = new TResListFrm;
        ResListFrm->Load(kind, currentName);
    }
    return ResListFrm->ShowModal();
}

QString ChooseResource(int kind, const QString &currentName)
{
    // An installed chooser replaces the built-in dialog entirely.
    if (InstalledChooser()) return InstalledChooser()(kind, currentName);
    return ExecuteResList(kind, currentName);
}

// A chooser that tests false brings back the built-in dialog.
void SetResourceChooser(TResourceChooser chooser) { InstalledChooser() = std::move(chooser); }

QDialog *ShowPictureWindow(const QString &file, const QString &caption, bool modal)
{
    QImage image;
    // The error names the caption, not the file.
    if (file.isEmpty() || !QFileInfo(file).isFile() || !LoadPictureFile(file, image) || image.isNull())
        throw EZXError(Format(GetMessageText(QStringLiteral("hmsgPictureNotRead"),
                                             QStringLiteral("Nie można wczytać obrazka \"%s\".")),
                              {caption}));
    // Owned by the window that is modal now: an ownerless window would be
    // blocked by it, and neither Esc nor its close box would reach it.
    auto *window = new QDialog(QApplication::activeModalWidget(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    window->setObjectName(QStringLiteral("PictureWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(caption);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QLabel(window);
    // The picture is stretched to fill the label, so a window cut down to the screen distorts it.
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap::fromImage(image));
    layout->addWidget(picture);
    // The outer size is the picture's, with 20 more for the caption bar;
    // a window larger than the screen is kept inside it.
    QSize size(image.width(), image.height());
    // For a 1600 by 1200 picture on a 1920 by 1040 available area, the bound is 1920 by 1020, so
    // the size becomes 1600 by 1020.
    if (QScreen *screen = QApplication::primaryScreen()) size = size.boundedTo(screen->availableSize() - QSize(0, 20));
    window->resize(size);
    if (QScreen *screen = QApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    if (modal) {
        window->exec();
        return nullptr;
    }
    // It takes the keys at once, so that Esc closes the picture, not its owner.
    window->show();
    window->raise();
    window->activateWindow();
    // The caller may use the window until it is closed, which deletes it.
    return window;
}
