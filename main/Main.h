#pragma once
// The main window's services that the rest of the program stands on: the
// exercise, sound and picture folder lists, the two players, the help
// components, the temporary and user folders, and the opening of an exercise
// in a session window. The navigator, the toolbar and the dialogs are built
// on top of it.

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "core/help.h"
#include "core/kinds.h"
#include "core/ui/LazyPictures.h"
#include "core/ui/WindowPlacement.h"
#include "main/ExerciseEditor.h"
#include "platform/Errors.h"   // Guarded
#include "sessions/SessionWindows.h"

class TIniFile;
class QAction;
class QFileSystemModel;
class QKeyEvent;
class QToolBar;
class QToolButton;
class QTreeView;
class QLabel;
class QSplitter;
class QTabWidget;
class QTimer;
class TBackgroundImage;
class TExerciseList;
class TMedia;
class TSkinButton;
class TTreeEdit;
class TTreeNode;
class TTreePage;
class TTreeViewEx;
class TStoredWatch;
class TStudents;
struct TCategoryListChange;
struct TFileHeader;
struct TTreeNodeData;
enum class TTreeEditKind;
class TDrill;
struct TRowContext;

// Runs a command of the user: an error that escapes it is shown in a
// message box and never crosses the event loop.
void RunCommand(const std::function<void()> &command);

// The session window class of a kind code ("" for codes above 20, which the
// mixed-kind window "TTestFrm" opens).
QString SessionWindowClass(int kind);

// Asks the direction of a two-way word drill: 0, 1, or -1 when cancelled.
using TDirectionChooser = std::function<int(const QString &caption, const QString &title, const QString &first,
                                            const QString &second, const QString &cancel)>;
void SetDirectionChooser(TDirectionChooser chooser);

// The direction question of a two-way word drill in the interface language:
// the exercise's description as its title and a caption for each direction.
// A direction is captioned by its instruction in the interface language (cut
// after its first full stop), else by the one of the exercise's other
// language, else by which way it goes with the first item as its example
// ("pies » dog"), so that no direction is left without words.
struct TDirectionQuestion {
    QString Title, First, Second;
};
TDirectionQuestion DirectionQuestion(const TDrill &drill);
// Asks the direction of the drill through the installed chooser, with the
// texts of DirectionQuestion; 0 without a chooser.
int AskDirection(const TDrill &drill);

class TMainFrm : public QMainWindow {
    Q_OBJECT
public:
    // Creation reports its steps on the splash window when there is one.
    // drawnFirst: the program's start, which draws the window before the
    // trees of the pages not shown and the students' results are read.
    explicit TMainFrm(QWidget *parent = nullptr, bool drawnFirst = false);
    ~TMainFrm() override;

    TDrillFolders Folders;
    QStringList &DrillFolders = Folders.DrillFolders;
    QStringList &SoundFolders = Folders.SoundFolders;
    QStringList &PictureFolders = Folders.PictureFolders;
    QStringList ExamLevels;

    // The media player, the MP3 player and the recorder.
    TMedia *Media;
    bool SoundUnavailable = false;
    bool MaximizeAtStart = false;
    // The first activation has run through: students, the tip of the day and
    // a file named to open are behind it.
    bool Started() const { return FStarted; }
    // Started, and what the start leaves for after the window is usable is
    // done too: the trees of the pages not shown, the clean-up of what a
    // stopped program's saves left, the sound device's first opening.
    bool StartDone() const { return FStarted && FLaterSteps.empty(); }
    THtmlHelp HTMLHelp;
    THtmlHelp GramHelp;

    // The four frames of the recording animation, and the editing pictures
    // (6 is the save picture).
    QList<QPixmap> iRec;
    TLazyPictures ilEdit;   // drawn when a window first asks for one

    QLabel *StatusPanels[3];
    QTimer *Timer;

    // Opens an exercise file (bare name or path) in a mode byte.
    void OpenExercise(const QString &FileName, int Mode);
    int ChooseSTDDirection();

    void StopRecording();

    // Opening exercises from the toolbar and the exercise list (OpenCommands.cpp).
    // The toolbar lock of the ten buttons; unlocking gives btEdit back to the editing option.
    void EnableToolbar(bool Enabled);
    // Opens the first file chosen in the open dialog; the navigator stays as it is.
    void OpenByDialog(int Mode);
    void tbLearnClick();
    void tbTestClick();
    void tbEditClick();
    // Opens the first selected row's file with the toolbar locked; nothing without a focused row.
    void OpenSelected(int Mode);
    // The session commands LEARN, TEST and VIEW on the list's row, the edit and the new-exercise command.
    void pmLearnClick();
    void pmDTestClick();
    void btPanViewClick();
    void pmEditClick();
    void TBItem4Click();
    void tlDrillsDblClick();
    // The list's own opening buttons, the row menu's items and the menu items of the toolbar commands.
    // The list's buttons; those the width does not hold wait behind the row's extension button.
    QToolBar *DrillButtons;
    QAction *acLearn, *miLearn, *miTest, *miEdit;
    QAction *pmDNauka, *pmDTest, *pmDView, *pmDEdit, *pmDNew;

    static void AddFolders(QStringList &list, const QString &folder);
    void AddDrillFolders(const QString &folder) { AddFolders(DrillFolders, folder); }
    void AddSoundFolders(const QString &folder) { AddFolders(SoundFolders, folder); }
    void AddPictureFolders(const QString &folder) { AddFolders(PictureFolders, folder); }
    static void ReadUserDrillPath();
    void LoadExamLevels(const TIniFile &ini);
    static void LoadSystemTrees(const TIniFile &ini);
    bool LoadWindowSettings();
    void SaveWindowSettings();
    // Removes the temporary files that saves of a stopped program left.
    void RemoveSaveLeftovers();
    // From the students as stored, or from those given (read once for several uses).
    static void RefreshStatisticsSummary(std::shared_ptr<const TStudents> students = nullptr);
    // The students the summary was last made from.
    static std::shared_ptr<const TStudents> SummarisedStudents();
    static void ClearTempFolder();
    void TimerTimer();

    // --- statistics (stat.cpp) and help (HelpCommands.cpp) ---
    // The statistics window for all exercises, for the selected category, the
    // category with its descendants, and the current tree.
    void tbStatClick();
    void acStatExecute();
    void acStatSubsExecute();
    void acSTatTreeExecute();
    // Adds the full paths of the node's list (and its descendants' lists) to List, each once.
    void CollectBranchFiles(TTreeNode *Node, bool WithDescendants, QStringList &List) const;
    QAction *miOStatistics, *acStat, *acStatSubs, *acSTatTree;
    // The help file's and the handbook's contents and index, and the dictionary window.
    void miHContentsClick();
    void miHIndexClick();
    void miHandContentsClick();
    void miHandIndexClick();
    void btDictionaryClick();
    // F1 of "What's this": leaves that mode and opens the help's contents.
    void WhatsThis1F1KeyDown();
    QAction *acHelp = nullptr, *WhatsThis1 = nullptr;
    // The resource browsers: the picker for sounds and for pictures, opened on no name.
    void acBrowseSoundResExecute();
    void acBrowseGraphicResExecute();
    QAction *acBrowseSoundRes = nullptr, *acBrowseGraphicRes = nullptr;

    // What a command line asks for: exactly one argument names an exercise.
    QStringList CommandLine;

    // --- the window's parts ---
    QWidget *xpPanel1;
    TSkinButton *btPanel, *btLearn, *btTest, *btEdit, *btOptions, *btStat, *btGramatyka, *btDictionary, *btPomoc,
        *btUzytkownicy;
    TBackgroundImage *Image1;
    QWidget *menuPanel;
    QSplitter *menuDrillSplitter;
    QWidget *DrillTreesPanel;
    QWidget *DrillsPanel;
    QTabWidget *pnDrills;
    QLabel *menudrillinfo;
    TExerciseList *tlDrills;
    QAction *miExit, *acTab, *acShiftTab, *acShowhidePanel, *acmenuPanelShow, *acSelectAll;
    // The tab of the file browser, the last page, is shown; set only through
    // HideFileBrowserPage, which makes the tab and btMyComputer follow it.
    bool MyComputerVisible = false;
    // Exercises copied or cut.
    QStringList ExerciseClipboard;
    // The list file of the category shown in the list.
    QString CurrentListFile;

    // --- navigator pages and trees (NavigatorPages.cpp) ---
    // What a tree command acts on: a category, found again (by its captions
    // and list and those of its parents) once its tree is shown as stored.
    struct TEditTarget {
        TTreeNode **Node;      // null inside: no category (the top level)
        bool Branch = false;   // its whole branch must stand as shown (a delete, a cut)
    };
    // With currentFirst the pages get their trees' views later
    // (MakeLaterTreeView), but for the one made current: the start draws the
    // window first.
    void LoadTrees(bool currentFirst = false);
    TTreePage *AddTreePage(const QString &FileName, const QString &Caption, bool Visible, const QString &TabHintText,
                           bool later = false);
    // The page's tree view with the tree read into it, when it has none yet.
    void MakeTreeView(TTreePage *page);
    // The view of a page added to have it later, when it has none yet.
    void MakeLaterTreeView(TTreePage *page);
    void RemoveTreePages();
    TTreePage *CurrentPage() const;
    TTreeViewEx *CurrentTreeView() const;
    void pnDrillsChange();
    void menuTVDrillsChange(TTreeViewEx *View, TTreeNode *Node);
    // The list of the category shown read anew, with the commands over it,
    // after what changes how its rows read (the student, the language).
    void ShowListAgain();
    void RefreshPageCaptions();
    // A page's captions text (first caption ";" second caption), or its caption.
    QString PageCaptions(int index) const;
    int FindPageByCaption(const QString &Text) const;
    void SelectTreePage(const QString &FileName);
    void SelectNodeByListFile(const QString &ListFile, TTreeNode *Node = nullptr);
    // Writes the current tree; a failure is given in error (the file and the
    // reason) or reason (the reason alone), and shown when neither is asked for.
    bool SaveTree(QString *error = nullptr, QString *reason = nullptr);
    // Reads the page's tree from its file, of either form, which the page
    // then holds as stored (none when it cannot be read; a file larger than
    // any tree is told once a run).
    void LoadTree(TTreePage *page, const QString &FileName);
    // The same from the file's bytes as read (none: no file, or unreadable).
    static void LoadTreeBytes(TTreePage *page, const std::optional<QByteArray> &Bytes);
    // Takes Hold for an edit of the page's tree with its view showing the
    // tree as stored: a tree another program changed elsewhere is shown as
    // stored first (the targets found again in it) and held again, until the
    // file is as the view shows it. Refused, told once the trees are shown
    // as stored: a target no longer stands, or another program renamed or
    // deleted the tree. Failed, told: the trees cannot be held, or the file
    // cannot be read now. The hold is let go unless held.
    enum THeldAsStored { hsHeld, hsRefused, hsFailed };
    THeldAsStored HoldAsStored(TTreeEdit &Hold, TTreePage *Page, const std::vector<TEditTarget> &Targets,
                               TTreeEditKind Kind);
    // Under the hold: whether the tree order file and every page's tree file
    // are as the window read or wrote them. A tree command that works on the
    // stored order has the trees shown as stored afterwards when they are not.
    bool TreesShownAsStored();
    // Takes the hold for one of the start's writes to the trees (content
    // updates, the tree order file made anew, lists given to each category):
    // false, the write left to a later start, while another program holds
    // the trees longer than the start may still wait.
    bool HoldForStartWrite(TTreeEdit &Hold);
    // The order lines the pages were built from, or that this window wrote last.
    QStringList ShownOrder;
    int FindListRow(const QString &Path) const;
    void HideNavigator(bool Hide);
    void btPanelClick();
    void acShowhidePanelExecute();
    void acTabExecute();
    void menuDrillSplitterMoved();
    // The statistics of the shown list after a prefix in the information label.
    void ShowStatisticsLine(const QString &Prefix);
    // The label over the list after its rows or the shown category changed:
    // the category's caption (the folder on the file-browser page), the row
    // count and the statistics.
    void ShowListCaption();
    // --- the file-browser page (FileBrowser.cpp) ---
    void CreateFileBrowserPage();
    int FindFileBrowserPage() const;
    void HideFileBrowserPage(bool Hide);
    // Lists the exercise files of the folder chosen in the folder tree.
    void FolderTree1Click();
    void btMyComputerClick();
    // The folder chosen in the folder tree ("" when none), and choosing one.
    QString BrowserFolder();
    void SetBrowserFolder(const QString &Folder);
    // The folder tree, made on its page's first showing or on the first use
    // that needs it: a tree of the disk costs the start a file-system model,
    // its watcher and a thread, and the page is seldom the first one shown.
    // Until then the folder chosen waits and is chosen when it is made.
    QTreeView *FolderTree();
    // Chooses the user's files folder in the folder tree; Show also lists it
    // when the file-browser page is the one shown.
    void ChooseMyFilesFolder();
    void ShowMyFilesFolder();
    // Moves the folder tree off its page so that it outlives the pages.
    void ParkFolderTree();
    QTreeView *FolderTree1 = nullptr;   // null until FolderTree() makes it
    QFileSystemModel *FolderModel = nullptr;
    QToolButton *btMyComputer = nullptr;

    // --- the exercise list ---
    TRowContext RowContext(const TIniFile *addIni) const;
    void IndexList(const QString &ListFile);
    void AddExerciseRow(const QString &FileName);
    void AddFolderExerciseRow(const QString &FileName);
    // Writes the shown category's list as it is stored now, with the
    // exercises Added (each as the list names it, unless listed already)
    // and the list lines Removed, and loads the category again. False when
    // nothing was written: told then; a category or tree that another
    // program deleted or changed is told in the tree's terms, and the trees
    // are shown as stored.
    bool SaveCategoryList(const QStringList &Added, const QStringList &Removed);
    // The same for categories of the shown tree, in their order (the
    // category is not loaded again). Failure receives what was told when a
    // list could not be read or written (nothing when it was refused).
    bool ChangeCategoryLists(const std::vector<TCategoryListChange> &Changes, QString *Failure = nullptr);
    // Before a question that a list or tree edit follows: the shown tree as
    // stored, its targets found again in it; false, told once the trees are
    // shown as stored, when the edit would be refused (a target or the tree
    // no longer stands), so that no question is asked for an edit that
    // cannot be made.
    bool StillAsStored(TTreeEditKind Kind, const std::vector<TEditTarget> &Targets = {});
    // Whether the shown category's list file still holds what its rows were read from.
    bool ShownListAsStored() const;
    void ClearExerciseRows();
    void UpdateActions();
    // Enables or disables every control of a command by its component name
    // (its action, its buttons and its menu items): the controls the window
    // made, held since it made them.
    void SetCommandEnabled(const QString &Name, bool Enabled);
    QList<QObject *> CommandControls(const QString &Name) const;
    // The component names whose controls the window holds.
    QStringList CommandNames() const { return FCommandControls.keys(); }

    // --- categories: editing, clipboard and dragging (CategoryCommands.cpp) ---
    // Branches copied or cut, as clipboard lines, and where they came from.
    QStringList CategoryClipboard;
    int ClipboardSourcePage = -1;
    QString ClipboardSourceTree;
    int TreeLineIndex = 0;
    // The tree page whose tree and lists a command may change; nullptr on
    // the file browser (and with no page).
    TTreePage *EditablePage() const;
    void AddCategory(TTreeNode *Parent);
    void acDAddMExecute();
    void acDAddCExecute();
    void acDDelCExecute();
    void acDEditExecute();
    void acDCopyExecute();
    void acDCutExecute();
    void acDPasteExecute();
    void acDPasteMainExecute();
    void CopyCategories();
    // Takes the node's branch out of the view and writes the tree; false,
    // with the branch in its place, when the tree file cannot take it. Node
    // is the branch as found again in the tree as stored.
    bool TakeOutBranch(TTreeViewEx *View, TTreeNode *&Node);
    void PasteCategories(TTreeNode *Parent);
    // Applies an edit to the view of the current tree and writes the tree.
    // The view shows what the tree file holds: when Apply fails (false, with
    // its reason) or the file cannot be written, Undo puts the view back and
    // the reason is told once. The list follows a changed selection only
    // once the tree is written.
    // Apply changes the view (and files); the tree file is written after it
    // unless Apply commits it itself in Edit, which then holds the trees from
    // before Apply. A tree another program changed meanwhile is shown as
    // stored first, and Apply runs on it, the targets (what the edit acts on)
    // found again there; when one of them no longer stands nothing is
    // changed and that is told once the trees are shown as stored (Refused
    // set: the command may ask again what it asked).
    bool EditTree(TTreeViewEx *View, const std::vector<TEditTarget> &Targets,
                  const std::function<bool(QString &error)> &Apply, const std::function<void()> &Undo,
                  TTreeEdit *Edit = nullptr, bool *Refused = nullptr);
    bool MoveNodeUp(TTreeNode *Node);
    bool MoveNodeDown(TTreeNode *Node);
    bool MoveNodeLeft(TTreeNode *Node);
    bool MoveNodeRight(TTreeNode *Node);
    // A move of the selected node by a button or a key, then the tree is written.
    void MoveSelected(bool (TMainFrm::*Move)(TTreeNode *));
    // True when the key was a tree key.
    bool TreeViewKeyDown(TTreeViewEx *View, QKeyEvent *Event);
    // Where a dragged category lands: on a node, before it, or at the end of the top level.
    enum TDropSpot { dsNone, dsOnNode, dsBeforeNode, dsNowhere };
    TDropSpot DropSpotAt(TTreeViewEx *View, const QPoint &Point, TTreeNode *&Target) const;
    bool DropCategory(TTreeViewEx *View, TTreeNode *Node, TTreeNode *Target, TDropSpot Spot);
    // Exercise rows (their file-name cells) dropped on a category; Copy keeps them in the shown one.
    bool DropRows(TTreeNode *Target, const QStringList &Names, bool Copy);
    // --- trees: new, delete, rename and order (TreeCommands.cpp) ---
    // Every command that changes trees asks first. A tree edit that a failed
    // step left to complete is completed now: then the trees are shown as
    // they are stored once the command has returned, and false (told) stops
    // the command, since what it was given to change is shown no more. False
    // too while the trees wait to be shown again, or when the edit left
    // cannot be completed (told).
    bool TreesUpToDate();
    // The pages are read again from the tree order and tree files, the
    // current tree kept, once the command under way has returned: it may
    // run inside the events of a page it would delete.
    void ShowStoredTreesLater();
    // Shows the page's tree as stored (Bytes: its file as read) in its own
    // view, which is safe inside a command, and finds the targets in it.
    // False, with the reason naming the category, when one of them no
    // longer stands: the targets are then null.
    bool FollowStoredTree(TTreePage *Page, const std::optional<QByteArray> &Bytes,
                          const std::vector<TEditTarget> &Targets, QString &Reason);
    // The category in the view, under its new captions when another program
    // renamed it (found by its list), or null.
    TTreeNode *FindCategoryAgain(TTreeViewEx *View, const TTreeNodeData &Category) const;
    // Tells a refusal once the trees are shown as stored: at once when they
    // are, else when the pages have been built again after the command.
    void TellWhenShown(const QString &Text);
    // Runs step once the trees are shown as stored, after the command.
    void WhenShownAsStored(std::function<void()> step);
    // Everything shown is looked at once the command has returned.
    void ShowWhatIsStoredLater();
    // Shows the trees (tabs and categories), the shown category's list and
    // the students' results as they are stored, changing only what another
    // program changed and keeping the tab, the category chosen, the rows
    // chosen and the keys: at each activation of the window, and a moment
    // after the watch of their files sees a change while it is shown. What
    // is as shown is not built again. While a command runs, a modal window
    // is open or a tree view handles an event, it waits until that is over.
    void ShowWhatIsStored();
    // The same for what a burst the watch told touched: only the files it
    // changed (or those in the folders it changed) are read.
    void ShowWhatChanged();
    // The watch of the stored files (null while the window is not shown).
    TStoredWatch *StoredWatch() const { return FWatch; }
    // A command of the user begins and ends (RunCommand): what is due to be
    // shown again waits for the outermost one to end.
    static void CommandBegins();
    static void CommandEnds();
    void NewTree();
    void mdTreeAddClick() { NewTree(); }
    void tbUsunClick();
    void tbRenameClick();
    void TBXItem4Click();
    void btTabsClick() { TBXItem4Click(); }
    // --- exercises of a category (CategoryExercises.cpp) ---
    QString CurrentListPath() const;
    // True when the shown category's rows are its list, read now if they
    // were not read; false, the reason told, when it cannot be read.
    bool CheckListRead();
    void acDAddFExecute();
    void acDDelFExecute();
    void acFCopyExecute();
    void acFCutExecute();
    void acFPasteExecute();
    void CopySelectedRows();
    // False when nothing was removed (told).
    bool RemoveSelectedRows();
    // --- tree export and import (TreeExport.cpp) ---
    void tbExportClick();
    void tbImportClick();
    bool ExportTree(const QString &ZipFileName);
    bool ImportTree(const QString &ZipFileName);
    // --- content updates (ContentUpdates.cpp) ---
    void ApplyContentUpdates();

    // --- steps of other parts of the program, not there yet ---
    // Background pictures (BackgroundImage.cpp): a random picture of the
    // wallpaper archive, its description in status panel 2 and on a right click.
    void LoadRandomWallpaper();
    // The same in two steps, so that the start goes on while the picture is
    // read: Start chooses and extracts it, Show sets it (waiting for it).
    void StartRandomWallpaper();
    void ShowStartedWallpaper();
    void Image1MouseDown();
    QString WallpaperEntry;
    QAction *acLoadImage = nullptr;
    // The tip of the day (ZXTip.cpp); returns the state of the tip's check box.
    bool ShowTipOfTheDay(const QString &Caption, const QString &SoundFile, bool CheckState,
                         const QString &CheckCaption);
    void TipoftheDay1Click();
    // The about box and the program's web page (About.cpp).
    void miHAboutClick();
    void miGotoWWWClick();
    // The options dialog (opt.cpp): true when closed with OK; the options
    // command asks the password, shows it and applies what changed.
    bool ShowOptions();
    void miOOptionsExecute();
    // The students dialog (stud.cpp), then the chosen student applied.
    void miOStudentClick();
    QAction *miOOptions = nullptr, *miOStudent = nullptr, *NextImage1 = nullptr, *TipoftheDay1 = nullptr,
            *miHAbout = nullptr, *miGotoWWW = nullptr;

    void FormResize();
    // The list's colours by result, from the options.
    void ApplyListColors();
    // State pictures and row height by the option.
    void ApplySmallIcons();

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

signals:
    // The first activation has filled what the window shows (every tab, the
    // list of the category shown with its results, the statistics line),
    // before the tip of the day and a file named to open.
    void Usable();
    // ShowWhatIsStored has compared what the window shows with what is
    // stored and shown again what differed; after a wait that held it back
    // (a command, a modal window), once it has run.
    void StoredShown();

private:
    void CreateParts();
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDestroy();
    bool FActivated = false;
    bool FDrawnFirst = false;
    bool FStarted = false;
    bool FShown = false;
    // The place of the window in its normal state, kept while it is
    // maximized: what is stored at closing and what the restore button gives.
    TNormalPlace FNormalPlace;
    // The stored state was maximized; the window is maximized at its first activation.
    bool FRestoreMaximized = false;
    // Set while the program itself moves the window (it is not fitted again meanwhile).
    bool FPlacing = false;
    // The frame's margins as last seen: the window manager adds them after the window shows.
    QSize FFrameExtra;
    // Back from maximized: the next place the window system gives is fitted to the screen.
    bool FFitWhenPlaced = false;
    void RecordNormalGeometry();
    // Without a window manager a maximized state changes no size: the window then fills the screen itself.
    void FillScreenWhenNotMaximized();
    bool FMaximizeAskedAgain = false;
    bool FBuildingPages = false;
    // Tree files found larger than any tree this run: each is told once.
    QSet<QString> FToldLargeTrees;
    // While the first activation fills the window: the students it read,
    // which every use of them takes instead of reading the file again.
    std::shared_ptr<const TStudents> FStartStudents;
    // The start's work that waits until the window is usable, one step an
    // event-loop turn so that the window answers meanwhile.
    std::deque<std::function<void()>> FLaterSteps;
    QTimer *FLaterTimer = nullptr;
    void StartLaterSteps();
    void RunLaterStep();
    // What the start may still wait, in all, for another program's hold
    // before its writes to the trees; none after the start, so that no
    // refresh of a running window sleeps on it.
    int FStartHoldWaitMs = 0;
    bool FStoredTreesDue = false;
    // The trees are shown again as stored once no page's view is busy with
    // an event, no modal window is open and no command runs: a view freed
    // inside its own event (a drag, a key, a box of a command) would be used
    // afterwards. What holds the window tells when it lets go; nothing is
    // polled meanwhile.
    bool FStoredTreesKeys = false;
    bool FStoredCheckDue = false;
    bool FShowDuePosted = false;
    // What the check due looks at: everything (an activation), or what the
    // watch's bursts changed.
    bool FCheckAll = false;
    QSet<QString> FChangedPaths;
    struct TLooks {
        bool Trees = false, List = false, Students = false, Options = false;
    };
    TLooks WhatToLookAt(bool all, const QSet<QString> &changed) const;
    // The trees as stored, read together under their hold.
    struct TStoredTrees {
        std::optional<QStringList> Order;   // none: it cannot be read now
        QHash<QString, std::optional<QByteArray>> Files;   // by the file's name on disk
        // A tree file's bytes as read (known: it was read at all).
        std::optional<QByteArray> File(const QString &name, bool *known = nullptr) const;
    };
    // False while another program holds the trees (Wait: for up to
    // SharedFileWaitMs): its edit is shown once it is made. With Changed
    // (the paths the watch told), a page's tree file not among them nor in
    // a folder among them is taken as its page read it, unless the order
    // as stored is not the one shown: then every tree is read.
    bool ReadStoredTrees(TStoredTrees &Stored, bool Wait, const QSet<QString> *Changed = nullptr);
    // While pages are built from trees read so: LoadTrees and MakeTreeView take them.
    const TStoredTrees *FStoredTrees = nullptr;
    // The pages as the trees read give them, each tree read anew in its
    // view, or all of them built again when the order changed.
    void ShowStoredPages(const TStoredTrees &Stored);
    // The trees are looked at again a moment later: another program holds them.
    void ReadAgainSoon();
    bool FReadAgainPosted = false;
    // Steps that wait for the trees to be shown as stored.
    std::vector<std::function<void()>> FAfterShown;
    void ShowDueWhenFree();
    void ShowDueNow();
    // Whatever holds the window back from building its pages again now, with
    // what it lets go by arranged to run ShowDueWhenFree; false when nothing does.
    bool HeldBack();
    // The pages read again from the tree order and tree files (those read
    // under the hold, Given, or read now), keeping the tab, each page's
    // category chosen (by its list file when it was renamed) and expanded
    // categories, the rows chosen and the keys; a page whose tree another
    // program renamed is found again under its new name. After the tree
    // order dialog (OrderChosen) the file browser's tab comes back with the
    // trees' tabs. False, the pages left as they are and built a moment
    // later, while another program holds the trees.
    bool ShowStoredTreesNow(bool OrderChosen = false, const TStoredTrees *Given = nullptr);
    // A page's tree read again in its own view from the file's bytes, as shown in it.
    void ShowStoredTree(TTreePage *page, const std::optional<QByteArray> &bytes);
    // The shown category's list read again when its file is not as shown.
    void ShowStoredList();
    // The students' results in the list and its line, when the students as
    // stored are not those shown.
    void ShowStoredStudents();
    // The commands enabled by the options as stored.
    void ShowStoredOptions();
    // The tree order as stored (as LoadTrees reads it), false when it cannot be read.
    bool StoredOrder(QStringList &Lines) const;
    bool PageViewBusy() const;
    // The keys go to the navigator's tree (or its folder tree) when they
    // were there, nowhere, or on the tool bar.
    bool KeysInNavigator() const;
    void KeysToNavigator();
    // The shown list's file as it was read, none when it was not there.
    std::optional<QByteArray> FShownList;
    QString FShownListPath;
    TStoredWatch *FWatch = nullptr;
    // Watches while the window is shown, once it has started.
    void WatchStored();
    // The folders and files the watch looks at now.
    void UpdateWatch();
    QHash<QString, QList<QPointer<QObject>>> FCommandControls;
    void HoldCommandControls();
    // The windows a command's end may let show what is stored.
    static void KeepFrame(TMainFrm *frm, bool alive);
    // A page change selects the tree's first category when none is chosen;
    // not when the trees are shown again after a refusal.
    bool FSelectFirstNode = true;
    int FNextPageTag = 0;
    struct TStartedWallpaper {
        QString Entry;
        std::future<QImage> Picture;
    } FStartedWallpaper;
    // The folder tree goes onto the file-browser page, and to the folder chosen before it was made.
    void PlaceFolderTree();
    void KeepChosenFolderInView();
    QString FWaitingBrowserFolder;
};

extern TMainFrm *MainFrm;
// The session window being shown modally; null at other times.
extern QWidget *ActiveExerciseForm;
extern QString TreeOrderFile;
extern QString SystemTrees;
