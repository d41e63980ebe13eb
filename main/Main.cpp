#include "main/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "core/ui/FormTexts.h"
#include "core/ui/LocksNotice.h"
#include "core/ui/StudentsNotice.h"
#include "core/ui/Splash.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/tools_ui.h"
#include "core/ui/Choosers.h"
#include "main/OpenCommands.h"
#include "core/ui/WindowPlacement.h"
#include "main/CategoryCommands.h"
#include "main/Generator.h"
#include "main/Splitter.h"
#include "main/convert.h"
#include "main/DialogCommands.h"
#include "main/HelpCommands.h"
#include "main/stat.h"
#include "main/stname.h"
#include "core/help.h"
#include "sessions/ChsDirection.h"
#include "sessions/SessionServices.h"
#include "core/cfg.h"
#include "core/comments.h"
#include "core/compare.h"
#include "core/hmsg.h"
#include "core/media.h"
#include "core/oldf.h"
#include "core/random.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "main/BackgroundImage.h"
#include "main/ExerciseList.h"
#include "main/NavigatorPages.h"
#include "main/StoredWatch.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/ContentUpdates.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
#include "navdata/ZipArchive.h"
#include "sessions/SkinButton.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

TMainFrm *MainFrm = nullptr;
QWidget *ActiveExerciseForm = nullptr;
QString TreeOrderFile;
QString SystemTrees;

namespace {

IExerciseEditor *Editor = nullptr;
TDirectionChooser DirectionChooser;

// The current student in the status bar's panel.
void ShowCurrentStudent(QLabel *panel)
{
    panel->setText(ZXOptions.UseDefaultStudent ? DefaultStudent : ZXOptions.StudentName);
}

void SetStatus(const char *key, const char *deflt)
{
    if (SplashFrm) SplashFrm->SetStatus(GetMessageText(QString::fromLatin1(key), QString::fromUtf8(deflt)));
}

void ReportKindNotAvailable(const QString &path, int kind)
{
    const QString text = GetMessageText("hmsgKindNotAvailable",
                                        "Exercises of this kind (%s) cannot be opened in this version.")
                             .replace("%s", kind >= 0 && kind < FileTypeCount && !FileTypeNames[kind].isEmpty()
                                                ? FileTypeNames[kind]
                                                : QFileInfo(path).suffix().toUpper());
    ZXMessageBox("Zentarix 5", QString(), text, 2, 0);
}

// Cuts a text after its first full stop (the stop stays).
QString FirstSentence(const QString &text)
{
    const int stop = text.indexOf('.');
    return stop < 0 ? text : text.left(stop + 1);
}

// A red dot that grows and fades over the four frames of a recording.
QList<QPixmap> RecordingFrames()
{
    QList<QPixmap> frames;
    for (int i = 0; i < 4; ++i) {
        QPixmap frame(16, 16);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 0, 0, 255 - 50 * i));
        const int r = 3 + i;
        p.drawEllipse(QPoint(8, 8), r, r);
        frames << frame;
    }
    return frames;
}

// The editing pictures; the toolbars that use them take 6, the save picture.
QList<QPixmap> EditPictures()
{
    QList<QPixmap> pictures;
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_FileIcon, QStyle::SP_DialogOpenButton, QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon,
        QStyle::SP_ArrowUp, QStyle::SP_ArrowDown, QStyle::SP_DialogSaveButton};
    for (QStyle::StandardPixmap icon : icons) pictures << SmallStandardIcon(icon).pixmap(16, 16);
    return pictures;
}

}  // namespace

void RunCommand(const std::function<void()> &command)
{
    // What is due to be shown again as stored waits until the command is over.
    struct TCommand {
        TCommand() { TMainFrm::CommandBegins(); }
        ~TCommand() { TMainFrm::CommandEnds(); }
    } running;
    try {
        command();
    } catch (const EZXError &e) {
        ZXMessageBox("Zentarix 5", QString(), e.Message, 2, 0);
    } catch (const std::exception &e) {
        ZXMessageBox("Zentarix 5", QString(), QString::fromLocal8Bit(e.what()), 2, 0);
    }
}

void RegisterExerciseEditor(IExerciseEditor *editor)
{
    Editor = editor;
    // Edit and New are offered only with an editor.
    if (MainFrm) MainFrm->EnableToolbar(MainFrm->btLearn->isEnabled());
    if (MainFrm) MainFrm->UpdateActions();
}
IExerciseEditor *ExerciseEditor() { return Editor; }
void SetDirectionChooser(TDirectionChooser chooser) { DirectionChooser = std::move(chooser); }

QString SessionWindowClass(int kind)
{
    switch (kind) {
    case 0: return "TMLTTestFrm";
    case 1: return "TMPDTestFrm";
    case 2: case 3: case 17: return "TDICTestFrm";
    case 4: return "TWPDTestFrm";
    case 5: case 6: case 8: case 9: case 18: case 19: return "TPHRTestFrm";
    case 7: return "TFIXTestFrm";
    case 10: case 14: return "TSTMTestFrm";
    case 11: return "TWRDTestFrm";
    case 12: case 13: return "TLTETestFrm";
    case 15: return "TLTDTestFrm";
    case 16: return "TPMDTestFrm";
    case 20: return "TSTDTestFrm";
    default: return QString();
    }
}

TMainFrm::TMainFrm(QWidget *parent, bool drawnFirst) : QMainWindow(parent), FDrawnFirst(drawnFirst)
{
    KeepFrame(this, true);
    setObjectName("MainFrm");
    setWindowTitle("Zentarix 5");
    // The smallest size is what the layouts need, so that no control is cut
    // or covers another (it is well above 200 by 200); it follows the
    // captions of the language.
    const int widths[3] = {180, 150, 0};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        if (widths[i]) StatusPanels[i]->setFixedWidth(widths[i]);
        if (i < 2) StatusPanels[i]->setAlignment(Qt::AlignCenter);
        if (i > 0) {
            QFont bold = StatusPanels[i]->font();
            bold.setBold(true);
            StatusPanels[i]->setFont(bold);
        }
        statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    statusBar()->setObjectName("StatusBar");
    // The status bar squeezes its fixed panels over each other when narrow: it
    // holds them side by side and a part of the picture's caption.
    statusBar()->setMinimumWidth(widths[0] + widths[1] + 160);
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TMainFrm::TimerTimer);
    Timer->start();

    iRec = RecordingFrames();
    ilEdit.MakeWith(EditPictures);
    SetRecordingFrames(&iRec);
    SetEditPictures(&ilEdit);
    SetStudentNamePrompt([](const QString &offered) { return AskStudentName(offered); });
    SetProgramHelp(&HTMLHelp, &GramHelp);

    Media = new TMedia(this, TMedia::TAudioStart::OnFirstUse);
    Media->ActiveExerciseForm = [] { return static_cast<QObject *>(ActiveExerciseForm); };
    SetMediaServices(Media);
    SetConvertOverwriteQuestion(AskConvertOverwrite);
    CreateParts();
    FormCreate();
}

void TMainFrm::CreateParts()
{
    QMenu *miFile = menuBar()->addMenu(QStringLiteral("&Plik"));
    miFile->setObjectName("miFile");
    miExit = miFile->addAction(QStringLiteral("&Zakończ"));
    miExit->setObjectName("miExit");
    connect(miExit, &QAction::triggered, this, [this] { close(); });

    auto *client = new QWidget(this);
    client->setObjectName("ClientPanel");
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    xpPanel1 = new QWidget(client);
    xpPanel1->setObjectName("xpPanel1");
    xpPanel1->setFixedHeight(60);
    auto *toolbar = new QHBoxLayout(xpPanel1);
    toolbar->setContentsMargins(6, 4, 6, 4);
    toolbar->setSpacing(4);
    const struct {
        TSkinButton *&Button;
        const char *Name;
        const char *Caption;
    } buttons[] = {{btPanel, "btPanel", "Panel"},          {btLearn, "btLearn", "Nauka"},
                   {btTest, "btTest", "Test"},             {btEdit, "btEdit", "Edycja"},
                   {btOptions, "btOptions", "Opcje"},      {btStat, "btStat", "Statystyka"},
                   {btGramatyka, "btGramatyka", "Gramatyka"}, {btDictionary, "btDictionary", "Słownik"},
                   {btPomoc, "btPomoc", "Pomoc"},          {btUzytkownicy, "btUzytkownicy", "Uczniowie"}};
    // A narrow window keeps the buttons it cannot hold behind the row's extension button.
    auto *buttonRow = new QToolBar(xpPanel1);
    buttonRow->setObjectName("xpButtons");
    buttonRow->setMovable(false);
    buttonRow->setFloatable(false);
    buttonRow->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; spacing: 4px; }"));
    toolbar->addWidget(buttonRow, 1);
    for (const auto &b : buttons) {
        b.Button = new TSkinButton(QString::fromLatin1(b.Name), QString::fromUtf8(b.Caption), buttonRow);
        b.Button->setToolTip(QString::fromUtf8(b.Caption));
        // The keys stay in the navigator: Tab moves them between its tree
        // and its list, and a tree view made anew hands them on to its
        // successor, never to a tool bar button (their letters still press them).
        b.Button->setFocusPolicy(Qt::NoFocus);
        buttonRow->addWidget(b.Button);
    }
    // Their bitmaps are faces without words: the captions come in the interface
    // language. The grammar, dictionary and help buttons carry signs.
    for (TSkinButton *b : {btPanel, btLearn, btTest, btEdit, btOptions, btStat, btUzytkownicy}) b->SetCaptionOnFace(true);
    btPanel->setCheckable(true);
    btPanel->setToolTip(QStringLiteral("Show/Hide Panel"));
    connect(btPanel, &QPushButton::clicked, this, [this] { RunCommand([this] { btPanelClick(); }); });

    Image1 = new TBackgroundImage(client);
    clientLayout->addWidget(xpPanel1);
    clientLayout->addWidget(Image1, 1);
    auto *imageLayout = new QVBoxLayout(Image1);
    imageLayout->setContentsMargins(0, 3, 0, 0);

    menuPanel = new QWidget(Image1);
    menuPanel->setObjectName("menuPanel");
    menuPanel->setAutoFillBackground(true);
    imageLayout->addWidget(menuPanel);
    auto *panelLayout = new QVBoxLayout(menuPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->setSpacing(2);
    auto *title = new QWidget(menuPanel);
    title->setObjectName("menuPanelTitle");
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(4, 0, 0, 0);
    auto *titleLabel = new QLabel(QStringLiteral("Exercise Navigator"), title);
    titleLabel->setObjectName("menuPanelCaption");
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    auto *closeNavigator = new QToolButton(title);
    closeNavigator->setObjectName("menuPanelClose");
    closeNavigator->setText(QStringLiteral("×"));
    closeNavigator->setAutoRaise(true);
    titleLayout->addWidget(titleLabel, 1);
    titleLayout->addWidget(closeNavigator);
    // The panel's own close button leaves the toolbar's toggle in the state of a hidden panel.
    connect(closeNavigator, &QToolButton::clicked, this, [this] {
        HideNavigator(true);
        btPanel->setChecked(true);
    });
    panelLayout->addWidget(title);

    menuDrillSplitter = new QSplitter(Qt::Horizontal, menuPanel);
    menuDrillSplitter->setObjectName("menuDrillSplitter");
    DrillTreesPanel = new QWidget(menuDrillSplitter);
    DrillTreesPanel->setObjectName("DrillTreesPanel");
    auto *treesLayout = new QVBoxLayout(DrillTreesPanel);
    treesLayout->setContentsMargins(0, 0, 0, 0);
    pnDrills = new TPageControl(DrillTreesPanel);
    pnDrills->setObjectName("pnDrills");
    pnDrills->setUsesScrollButtons(true);
    treesLayout->addWidget(pnDrills);
    DrillsPanel = new QWidget(menuDrillSplitter);
    DrillsPanel->setObjectName("DrillsPanel");
    auto *drillsLayout = new QVBoxLayout(DrillsPanel);
    drillsLayout->setContentsMargins(0, 0, 0, 0);
    drillsLayout->setSpacing(2);
    menudrillinfo = new QLabel(QStringLiteral(" "), DrillsPanel);
    menudrillinfo->setObjectName("menudrillinfo");
    menudrillinfo->setTextFormat(Qt::PlainText);
    menudrillinfo->setFont(bold);
    // A long category name or folder does not widen the window: the label shows what fits.
    menudrillinfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    tlDrills = new TExerciseList(DrillsPanel);
    drillsLayout->addWidget(menudrillinfo);
    drillsLayout->addWidget(tlDrills, 1);
    menuDrillSplitter->addWidget(DrillTreesPanel);
    menuDrillSplitter->addWidget(DrillsPanel);
    menuDrillSplitter->setStretchFactor(1, 1);
    menuDrillSplitter->setChildrenCollapsible(false);
    menuDrillSplitter->setSizes({240, 760});
    panelLayout->addWidget(menuDrillSplitter, 1);
    connect(menuDrillSplitter, &QSplitter::splitterMoved, this, [this] { menuDrillSplitterMoved(); });
    setCentralWidget(client);

    const auto action = [this](QAction *&a, const char *name, const QString &text, const QKeySequence &key) {
        a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        addAction(a);
    };
    action(acTab, "acTab", QStringLiteral("Tab"), QKeySequence(Qt::Key_Tab));
    action(acShiftTab, "acShiftTab", QStringLiteral("Shift+Tab"), QKeySequence(Qt::SHIFT | Qt::Key_Backtab));
    action(acShowhidePanel, "acShowhidePanel", QStringLiteral("Pokaż/Ukryj nawigator ćwiczeń"), QKeySequence());
    action(acmenuPanelShow, "acmenuPanelShow", QStringLiteral("Panel menu"), QKeySequence(Qt::Key_F3));
    action(acSelectAll, "acSelectAll", QStringLiteral("&Zaznacz wszystko"), QKeySequence());
    for (QAction *a : {acTab, acShiftTab}) connect(a, &QAction::triggered, this, [this] { RunCommand([this] { acTabExecute(); }); });
    connect(acShowhidePanel, &QAction::triggered, this, [this] { RunCommand([this] { acShowhidePanelExecute(); }); });
    connect(acmenuPanelShow, &QAction::triggered, this, [this] { HideNavigator(!menuPanel->isHidden()); });
    connect(acSelectAll, &QAction::triggered, this, [this] {
        tlDrills->selectAll();
        UpdateActions();
    });
    tlDrills->pmLVDrills->addAction(acSelectAll);
    connect(tlDrills, &TExerciseList::SelectionCountChanged, this, [this] { UpdateActions(); });
    connect(tlDrills, &QTreeWidget::itemClicked, this, [this] { UpdateActions(); });
    connect(tlDrills, &TExerciseList::RowMenuAboutToShow, this, [this] { UpdateActions(); });
    // The commands on the focused row follow it.
    connect(tlDrills, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    CreateOpenCommands(this);
    CreateCategoryCommands(this);
    CreateCategoryExerciseCommands(this);
    CreateRandomCommands(this);
    CreateSplitCommand(this);
    CreateConvertCommands(this);
    CreateDialogCommands(this);
    CreateStatCommands(this);
    CreateHelpCommands(this);
    HoldCommandControls();
}

void TMainFrm::HoldCommandControls()
{
    // Every command whose enabling follows the window's state, found once
    // here: an update then sets the controls it holds, without a search.
    QStringList names;
    for (const TActionState &state : ListActionStates(TListActionInputs()))
        if (!names.contains(state.Name)) names << state.Name;
    for (const QString &name : CategoryCommandNames())
        if (!names.contains(name)) names << name;
    FCommandControls.clear();
    for (const QString &name : names)
        for (QObject *object : findChildren<QObject *>(name)) FCommandControls[name] << object;
    UpdateActions();
}

void TMainFrm::SetCommandEnabled(const QString &Name, bool Enabled)
{
    const auto found = FCommandControls.constFind(Name);
    if (found == FCommandControls.constEnd()) return;
    for (const QPointer<QObject> &object : *found) {
        if (auto *action = qobject_cast<QAction *>(object.data())) action->setEnabled(Enabled);
        else if (auto *widget = qobject_cast<QWidget *>(object.data())) widget->setEnabled(Enabled);
    }
}

QList<QObject *> TMainFrm::CommandControls(const QString &Name) const
{
    QList<QObject *> controls;
    for (const QPointer<QObject> &object : FCommandControls.value(Name))
        if (object) controls << object.data();
    return controls;
}

TMainFrm::~TMainFrm()
{
    KeepFrame(this, false);
    FormDestroy();
    if (LookupFolders() == &Folders) SetLookupFolders(nullptr);
    SetRecordingFrames(nullptr);
    SetEditPictures(nullptr);
    SetStudentNamePrompt(nullptr);
    SetProgramHelp(nullptr, nullptr);
    if (MediaServices() == Media) SetMediaServices(nullptr);
    SetConvertOverwriteQuestion(nullptr);
}

void TMainFrm::FormCreate()
{
    FStartHoldWaitMs = SharedFileWaitMs();
    Guarded([] { ReadUserDrillPath(); });
    SoundUnavailable = false;
    ForceFolders(DataDir);
    TempDir = DataDir + "Temp";
    AddIniFile = DataDir + "Data/zx50.add";
    TreeOrderFile = DataDir + "Data/zx50.tro";
    // A tree edit a stopped program left half done is completed, or taken
    // back, before any tree is updated or read.
    // One another program is making is its own: it is left alone.
    // One that waits, or was set aside, is told.
    QList<QPair<QString, QString>> moves;
    QString unfinished;
    FinishTreeEdit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder, &unfinished, nullptr, &moves);
    FinishOldTreeRename(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder, &moves);
    for (const auto &[from, to] : moves)
        if (ZXOptions.DrillCategoryFile == from) ZXOptions.DrillCategoryFile = to;
    if (!unfinished.isEmpty()) ZXMessageBox("Zentarix 5", QString(), unfinished, 2, 0);

    DrillFolders.clear();
    SoundFolders.clear();
    PictureFolders.clear();
    AddDrillFolders(DrillDir);
    AddSoundFolders(SoundDir);
    AddPictureFolders(PictureDir);
    SetLookupFolders(&Folders);

    SetStatus("hmsgStartCheck", "Checking resource updates. This may take a few minutes");
    // Archives a stopped program was writing are removed before any is written again.
    SetArchiveJournal(DataDir + QStringLiteral("Data/zipwrites.lst"));
    RemoveUnfinishedArchives();
    ApplyContentUpdates();
    const struct {
        const char *Entry;
        TSkinButton *Button;
    } bitmaps[] = {{"btPanel.bmp", btPanel},         {"btLearn.bmp", btLearn},     {"btTest.bmp", btTest},
                   {"btEdit.bmp", btEdit},           {"btOptions.bmp", btOptions}, {"btStat.bmp", btStat},
                   {"btGrammar.bmp", btGramatyka},   {"btDictionary.bmp", btDictionary},
                   {"btHelp.bmp", btPomoc},          {"btUsers.bmp", btUzytkownicy}};
    // The archive is opened once for all of them.
    QStringList entries;
    for (const auto &b : bitmaps) entries << QString::fromLatin1(b.Entry);
    const QList<QByteArray> skins = ReadZipMembers(FindFileNoCase(InterfacePackFile), entries);
    for (qsizetype i = 0; i < skins.size(); ++i)
        if (!skins[i].isEmpty()) Guarded([&] { bitmaps[i].Button->LoadBitmap(skins[i]); });

    ActiveExerciseForm = nullptr;
    SetStatus("hmsgStart3", "Loading menu...");
    SetStatus("hmsgStart4", "Loading captions...");

    SetStatus("hmsgStart5", "Loading congratulations...");
    const auto load = [](TComments *set, quint8 kind, quint8 language, quint8 number, const char *ext) {
        if (!set) return;
        Guarded([&] {
            set->Clear();
            set->LoadFromFile(kind, language, QStringLiteral("ZComm_%1.%2").arg(number).arg(ext));
        });
    };
    load(CongratulationsComments, TComments::KindCongratulation, ZXOptions.CongratulationLanguage,
         ZXOptions.CongratulationLanguage, "gra");
    load(CongratulationsHComments, TComments::KindCongratulation, ZXOptions.CongratulationLanguage,
         ZXOptions.HintCongratulationLanguage, "grh");
    SetStatus("hmsgStart6", "Loading invectives...");
    load(InvectivesComments, TComments::KindInvective, ZXOptions.InvectiveLanguage, ZXOptions.InvectiveLanguage,
         "inv");
    load(HintOverComments, TComments::KindInvective, ZXOptions.InvectiveLanguage, ZXOptions.HintInvectiveLanguage,
         "inh");

    SetStatus("hmsgStart7", "Loading background image...");
    // Read while the pages are made; shown before the window is.
    StartRandomWallpaper();
    Image1->SetOpacity(ZXOptions.Blend);
    Image1->SetColor(WindowsColor(ZXOptions.MainColor));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, WindowsColor(ZXOptions.MainColor));
    setPalette(windowPalette);

    SetStatus("hmsgStart8", "Loading exercise categories...");
    LoadMessages(QFileInfo(ZXOptions.Language.FileName).completeBaseName() + ".msg");
    const TIniFile addData(AddIniFile);   // read once for both steps
    LoadExamLevels(addData);
    LoadSystemTrees(addData);

    // Building the pages changes no page and loads no list.
    FBuildingPages = true;
    Guarded([this] { LoadTrees(FDrawnFirst); });
    CreateFileBrowserPage();
    connect(pnDrills, &QTabWidget::currentChanged, this, [this] {
        if (!FBuildingPages) RunCommand([this] { pnDrillsChange(); });
    });
    if (!ZXOptions.LastPlace.startsWith(QLatin1String("Browser"))
        && QFileInfo(FindFileNoCase(ZXOptions.DrillCategoryFile)).isFile())
        SelectTreePage(ZXOptions.DrillCategoryFile);
    else if (ZXOptions.LastPlace.startsWith(QLatin1String("Browser")) && FindFileBrowserPage() >= 0)
        pnDrills->setCurrentIndex(FindFileBrowserPage());
    FBuildingPages = false;
    MakeTreeView(CurrentPage());
    // Captioned while the window is not shown yet, where the tabs are not laid
    // out for each caption: the first showing finds them as they should be.
    RefreshPageCaptions();
    // Trees are written to the current tree file: it is the active page's,
    // never a path the options file holds without a page of its own.
    if (TTreePage *page = CurrentPage()) ZXOptions.DrillCategoryFile = page->TreeFile;

    btEdit->setEnabled(EditingAvailable());
    ExerciseClipboard.clear();
    MaximizeAtStart = !LoadWindowSettings();
    // The first activation lists the students' results: their file is read
    // meanwhile, beside the window's first showing.
    if (FDrawnFirst) TStudents::ReadAhead();
    if (!FDrawnFirst) RemoveSaveLeftovers();
    ApplySmallIcons();
    ShowStartedWallpaper();
    // The trees drawn after the window keep what is left of the start's wait.
    if (!FDrawnFirst) FStartHoldWaitMs = 0;
}

bool TMainFrm::HoldForStartWrite(TTreeEdit &Hold)
{
    QElapsedTimer waited;
    waited.start();
    const bool held = Hold.HoldWaiting(FStartHoldWaitMs);
    FStartHoldWaitMs = qMax(0, FStartHoldWaitMs - int(waited.elapsed()));
    return held;
}

void TMainFrm::ApplyContentUpdates()
{
    TUpdatePlaces places;
    places.UpdateFolder = TempDir + QStringLiteral("/UPDATE/");
    places.TreesFolder = ZXOptions.Dirs.DrillCatFolder;
    if (!places.TreesFolder.endsWith(QLatin1Char('/'))) places.TreesFolder += QLatin1Char('/');
    places.TreeOrderFile = TreeOrderFile;
    places.ProgramResFolder = ProgramDir + QStringLiteral("res/");
    places.DataResFolder = DataDir + QStringLiteral("res/");
    // The updates change trees and their order only under the hold; while
    // another program keeps the trees, they stay for a later start.
    QStringList refused;
    if (!FindFolderNoCase(places.UpdateFolder.chopped(1)).isEmpty()) {
        TTreeEdit hold(TreeOrderFile, places.TreesFolder);
        if (HoldForStartWrite(hold)) Guarded([&] { refused = ::ApplyContentUpdates(places); });
    }
    // An update refused is gone with the update folder's contents: it is told
    // now, once, each reason in full (a box's text wraps, a list's lines do not).
    if (!refused.isEmpty())
        ZXMessageBox("Zentarix 5", QString(),
                     GetLocalMessageText(QStringLiteral("hmsgUpdatesRefused"),
                                         QStringLiteral("Tych aktualizacji zasobów nie przyjęto:"),
                                         QStringLiteral("These resource updates were not taken:"))
                         + QStringLiteral("\r\n") + refused.join(QStringLiteral("\r\n")),
                     2, 0);
    // The merged archives are read from now on.
    SoundPackFile = ResourcePackFile(SoundPackFile, places.DataResFolder);
    PicturePackFile = ResourcePackFile(PicturePackFile, places.DataResFolder);
    WallpaperPackFile = ResourcePackFile(WallpaperPackFile, places.DataResFolder);
}

void TMainFrm::RemoveSaveLeftovers()
{
    // Every folder a save may write into: the data folder with the trees and
    // everything below them, the exercise, sound and picture folders (the
    // user's files folder among them) and the shared results file's folder.
    QStringList written;
    AddFolders(written, QDir::cleanPath(DataDir));
    AddFolders(written, QDir::cleanPath(ZXOptions.Dirs.DrillCatFolder));
    written << DrillFolders << SoundFolders << PictureFolders;
    if (!ZXOptions.SharedStatisticsFile.isEmpty()) written << QFileInfo(ZXOptions.SharedStatisticsFile).absolutePath();
    RemoveSafeWriteLeftovers(written);
}

void TMainFrm::ApplySmallIcons() { tlDrills->SetSmallIcons(ZXOptions.SmallIcons ? 1 : 0); }

void TMainFrm::ApplyListColors()
{
    tlDrills->SetColorsOn(!ZXOptions.DisableColors);
    if (!ZXOptions.DisableColors) tlDrills->SetHighlightColor(WindowsColor(ZXOptions.HighlightColor));
}

void TMainFrm::FormResize()
{
    // The layouts keep the navigator below the toolbar over the whole client area.
    Image1->UpdateScale();
}

void TMainFrm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    RecordNormalGeometry();
    FormResize();
}

void TMainFrm::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    RecordNormalGeometry();
}

void TMainFrm::RecordNormalGeometry()
{
    if (!isVisible()) return;
    FNormalPlace.Seen(windowState(), frameGeometry(), geometry(), ScreenAreas());
    if (FPlacing || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) return;
    // The window manager frames a new window a moment after it shows: then the frame must fit too.
    const QSize frameExtra = frameGeometry().size() - size();
    if (frameExtra != FFrameExtra || FFitWhenPlaced) {
        FFrameExtra = frameExtra;
        FFitWhenPlaced = false;
        FPlacing = true;
        KeepWindowOnScreen(this);
        FPlacing = false;
    }
}

void TMainFrm::FillScreenWhenNotMaximized()
{
    if (!isMaximized() || !screen()) return;
    const QRect area = screen()->availableGeometry();
    if (frameGeometry().size() == area.size()) return;
    const QSize margins = frameGeometry().size() - size();
    if (!margins.isEmpty() && !FMaximizeAskedAgain) {
        // A frame means a window manager, which missed the request while it mapped the window: ask once more.
        FMaximizeAskedAgain = true;
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setWindowState(windowState() | Qt::WindowMaximized);
        QTimer::singleShot(500, this, [this] { FillScreenWhenNotMaximized(); });
        return;
    }
    FPlacing = true;
    setGeometry(QRect(area.topLeft() + (geometry().topLeft() - frameGeometry().topLeft()), area.size() - margins));
    FPlacing = false;
}

void TMainFrm::FormDestroy()
{
    Guarded([this] { RemoveTreePages(); });
    ExamLevels.clear();
    ExerciseClipboard.clear();
    DrillFolders.clear();
    SoundFolders.clear();
    PictureFolders.clear();
}

void TMainFrm::ReadUserDrillPath()
{
    const auto reg = OpenUserRegistry();
    UserDrillDir = reg->value("UserDrillPath").toString();
}

void TMainFrm::AddFolders(QStringList &list, const QString &folder)
{
    const auto holds = [&list](const QString &path) {
        for (const QString &p : list)
            if (SameTextCp1250(p, path)) return true;
        return false;
    };
    if (!holds(folder)) list << folder;
    if (folder.isEmpty()) return;
    const QString real = FindFolderNoCase(folder);
    if (real.isEmpty()) return;
    for (const QString &name : ListFolderSorted(real, false, true)) {
        const QString sub = folder + '/' + name;
        if (holds(sub)) continue;
        AddFolders(list, sub);
    }
}

void TMainFrm::LoadExamLevels(const TIniFile &ini)
{
    ExamLevels.clear();
    const int n = ini.ReadSection("Exam levels").size();
    for (int i = 0; i < n; ++i) {
        const QString value = ini.ReadString("Exam levels", QString::number(i), QString());
        const int eq = value.indexOf('=');
        ExamLevels << (eq < 0 ? value : value.mid(eq + 1).left(100));
    }
}

void TMainFrm::LoadSystemTrees(const TIniFile &ini) { SystemTrees = ini.ReadString("System", "SysTrees", QString()); }

bool TMainFrm::LoadWindowSettings()
{
    const auto reg = OpenUserRegistry();
    Guarded([&] {
        const QByteArray columns = reg->value("Columns/State").toByteArray();
        if (!columns.isEmpty()) tlDrills->header()->restoreState(columns);
    });
    tlDrills->TickChooser();
    if (reg->contains("PanelWidth") && reg->value("PanelWidth").toInt() > 0)
        menuPanel->resize(reg->value("PanelWidth").toInt(), menuPanel->height());
    if (reg->contains("DrillPageWidth") && reg->value("DrillPageWidth").toInt() > 0) {
        const int width = reg->value("DrillPageWidth").toInt();
        const QList<int> sizes = menuDrillSplitter->sizes();
        menuDrillSplitter->setSizes({width, qMax(100, sizes.value(0) + sizes.value(1) - width)});
    }
    const bool panelVisible = reg->value("PanelVisible", 1).toInt() == 1;
    HideNavigator(!panelVisible);
    btPanel->setChecked(!panelVisible);
    HideFileBrowserPage(reg->value("MyComputerVisible", 0).toInt() != 1);
    const auto value = [&reg](const char *name) { return reg->value(name, -1000).toInt(); };
    const bool hasTop = reg->contains("Top");
    // Left and Top are where the frame stands, Width and Height the inner size.
    QRect bounds(pos(), size());
    if (!hasTop && screen()) {
        // The first start is maximized; its normal place is two thirds of the screen, centred.
        const QRect area = screen()->availableGeometry();
        bounds.setSize(area.size() * 2 / 3);
        bounds.moveCenter(area.center());
    }
    if (value("Left") >= -999) bounds.moveLeft(value("Left"));
    if (value("Top") >= -999) bounds.moveTop(value("Top"));
    if (value("Width") >= -999) bounds.setWidth(value("Width"));
    if (value("Height") >= -999) bounds.setHeight(value("Height"));
    resize(bounds.size());
    move(bounds.topLeft());
    FNormalPlace.Set(QRect(pos(), size()));
    // The place is applied by the program, not by the window system's record
    // of it, which guesses a title bar where there may be none.
    reg->remove("Geometry");
    FRestoreMaximized = hasTop && reg->value("Maximized", 0).toInt() == 1;
    if (FRestoreMaximized) {
        // The place the restore button gives lies on the screen too.
        const QRect fitted = FitOnScreens(QRect(pos(), size()), ScreenAreas());
        resize(fitted.size());
        move(fitted.topLeft());
        FNormalPlace.Set(QRect(pos(), size()));
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    Guarded([&] { Image1->SetOpacity(reg->value("Blend", 150).toInt()); });
    Guarded([&] {
        UserDrillDir = reg->value("UserDrillPath").toString();
        AddSoundFolders(Media->GetMyFilesFolder());
        AddPictureFolders(Media->GetMyFilesFolder());
    });
    ZXOptions.SharedStatisticsFile = reg->value("ResultsFile").toString();
    return hasTop;
}

void TMainFrm::SaveWindowSettings()
{
    const auto reg = OpenUserRegistry();
    reg->setValue("Columns/State", tlDrills->ColumnState());
    reg->setValue("PanelWidth", menuPanel->width());
    reg->setValue("DrillPageWidth", DrillTreesPanel->width());
    reg->setValue("PanelVisible", menuPanel->isHidden() ? 0 : 1);
    reg->setValue("MyComputerVisible", MyComputerVisible ? 1 : 0);
    // The normal place, also of a maximized window, so that the restore button gives it back.
    if (isVisible()) FNormalPlace.Seen(windowState(), frameGeometry(), geometry(), ScreenAreas());
    const QRect place = FNormalPlace.Place();
    reg->setValue("Left", place.left());
    reg->setValue("Top", place.top());
    reg->setValue("Width", place.width());
    reg->setValue("Height", place.height());
    reg->setValue("Maximized", isMaximized() ? 1 : 0);
    reg->remove("Geometry");
    reg->setValue("Blend", Image1->Opacity());
    reg->sync();
}

namespace {
std::shared_ptr<const TStudents> Summarised;
}

void TMainFrm::RefreshStatisticsSummary(std::shared_ptr<const TStudents> students)
{
    // The list shows the current student's results: the rest of the summary
    // is made only if anything asks for it.
    if (!StatisticsSummary) return;
    Summarised = students ? std::move(students) : TStudents::Stored();
    StatisticsSummary->Summarise(Summarised, CurrentStudentKey());
}

std::shared_ptr<const TStudents> TMainFrm::SummarisedStudents() { return Summarised; }

void TMainFrm::ClearTempFolder()
{
    if (TempDir.isEmpty()) return;
    QDir dir(TempDir);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) dir.remove(name);
}

void TMainFrm::TimerTimer()
{
    StatusPanels[0]->setText(QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm:ss"));
}

void TMainFrm::StopRecording()
{
    if (Media) Media->StopRecording();
}

void TMainFrm::setVisible(bool visible)
{
    // Settings saved on another screen layout may lie off the screens there
    // are now; a window shown maximized keeps a normal place on them too.
    if (visible && !FShown) {
        FPlacing = true;
        KeepWindowOnScreen(this, true);
        FPlacing = false;
        FNormalPlace.Set(QRect(pos(), size()));
    }
    QMainWindow::setVisible(visible);
}

void TMainFrm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (FStarted && !FWatch) {
        WatchStored();
        ShowWhatIsStored();
    }
    if (!FShown) {
        FShown = true;
        // Again once the window system knows the frame's margins: the frame, not only the inside, fits.
        KeepWindowOnScreen(this);
        RecordNormalGeometry();
        FormShow();
        // The first activation follows the first showing once the window is up.
        // The window asks for the keyboard itself: without a window manager
        // nobody gives it to a new window.
        QTimer::singleShot(0, this, [this] {
            KeepWindowOnScreen(this);
            activateWindow();
            FormActivate();
        });
    }
}

void TMainFrm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) && FShown) {
            // Back to normal: at the normal place (a window manager may not know
            // it when the window was shown maximized, and may move the window to
            // a place of its own before the call below), fitted to the screen as it is now.
            FFitWhenPlaced = true;
            const bool wasMaximized = static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMaximized;
            const QRect normal = FNormalPlace.Place();
            QTimer::singleShot(0, this, [this, wasMaximized, normal] {
                if (isMaximized() || isFullScreen() || isMinimized()) return;
                const QSize margins = frameGeometry().size() - size();
                const QRect place = FitPlaceOnScreens(wasMaximized && normal.isValid() ? normal : QRect(pos(), size()),
                                                      margins, ScreenAreas());
                FPlacing = true;
                resize(place.size());
                move(place.topLeft());
                FPlacing = false;
                FNormalPlace.Set(place);
            });
        }
    }
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FShown) {
        // Activated again: what another program stored meanwhile is shown
        // before any command of this window can act on it.
        if (FStarted) ShowWhatIsStored();
        else FormActivate();
    }
}

void TMainFrm::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    // A window not shown watches nothing; it looks again when it is shown.
    delete FWatch;
    FWatch = nullptr;
}

void TMainFrm::WatchStored()
{
    if (FWatch || !FStarted || !isVisible()) return;
    FWatch = new TStoredWatch(this);
    connect(FWatch, &TStoredWatch::Changed, this, &TMainFrm::ShowWhatIsStored);
    UpdateWatch();
}

void TMainFrm::FormShow()
{
    // The results come with the list at the first activation, after the
    // window is drawn; a folder of the file browser lists its rows here.
    if (!ZXOptions.LastPlace.isEmpty() && !ZXOptions.LastPlace.startsWith(QLatin1String("Browser")))
        SelectNodeByListFile(ZXOptions.LastPlace);
    else if (ZXOptions.LastPlace.startsWith(QLatin1String("Browser;")))
        Guarded([this] {
            Guarded([] { RefreshStatisticsSummary(); });
            SetBrowserFolder(FromStoredPath(ZXOptions.LastPlace.mid(8)));
            FolderTree()->setFocus();
        });
    ApplyListColors();
    HTMLHelp.FileName = ProgramDir + "zxr50.chm";
    GramHelp.FileName = HandbookFile;
    LoadFormTexts(this, ZXOptions.Language.FileName, "MainFormCaptions");
    FileMissingFormat = GetMessageText("hmsgFileMissing", FileMissingFormat);
    RefreshPageCaptions();
    // The captions may have widened the buttons: the smallest size follows them.
    menuPanel->updateGeometry();
    tlDrills->setSortingEnabled(true);
    tlDrills->sortByColumn(colOpis, Qt::AscendingOrder);
    Guarded([] { ClearTempFolder(); });
}

void TMainFrm::FormActivate()
{
    if (FActivated) return;
    FActivated = true;
    // The window is drawn first: the focus entering the tree chooses no
    // category, whose list comes below with the students' results.
    const bool building = FBuildingPages;
    FBuildingPages = true;
    if (CurrentTreeView() && !menuPanel->isHidden()) CurrentTreeView()->setFocus();
    if (MaximizeAtStart || FRestoreMaximized) {
        showMaximized();
        // Without a window manager a maximized state alone changes no size.
        QTimer::singleShot(500, this, [this] { FillScreenWhenNotMaximized(); });
    }
    FormResize();
    QCoreApplication::processEvents();
    FBuildingPages = building;
    // The students are read once for the whole of the start: the program's
    // copy, the summary of the current student's results and the list's line.
    // Without a students file the current student stands alone: a student
    // chosen now is read again.
    const QString student = CurrentStudentKey();
    Guarded([this] { FStartStudents = TStudents::Stored(); });
    if (Students && FStartStudents) Guarded([this] { Students->Assign(*FStartStudents); });
    if (ZXOptions.StudentName == DefaultStudentKey) ZXOptions.StudentName = DefaultStudent;
    if (ZXOptions.ShowStudentsAtStart) ZXOptions.StudentName = AskStudentName();
    ZXOptions.UseDefaultStudent = ZXOptions.StudentName == DefaultStudent;
    ShowCurrentStudent(StatusPanels[1]);
    if (CurrentStudentKey() != student) Guarded([this] { FStartStudents = TStudents::Stored(); });
    Guarded([this] { RefreshStatisticsSummary(FStartStudents); });
    {
        // The page change fills the list of the category shown and its line:
        // once is all it takes.
        const TExerciseList::TToldOnce toldOnce(tlDrills);
        Guarded([this] {
            Guarded([this] { pnDrillsChange(); });
            if (CurrentTreeView()) CurrentTreeView()->viewport()->update();
            pnDrills->update();
        });
    }
    FStartStudents.reset();
    emit Usable();
    StartLaterSteps();
    if (ZXOptions.TipOfTheDay) {
        const bool shown = ShowTipOfTheDay("Zentarix 5", QString(), true,
                                           GetMessageText("hmsgShowTips", "Show tips at startup"));
        if (shown != ZXOptions.TipOfTheDay) {
            ZXOptions.TipOfTheDay = shown;
            Guarded([] { SaveOptionsReporting(); });
        }
    }
    HoldLocksRefusedNotice(false);
    HoldStudentsDamagedNotice(false);
    // The navigator's contents are all there now: the window's smallest size counts them.
    menuPanel->updateGeometry();
    if (CommandLine.size() == 1) {
        const bool navigator = !menuPanel->isHidden();
        HideNavigator(true);
        Guarded([this] { OpenExercise(CommandLine.first(), 2); });
        HideNavigator(!navigator);
    }
    FStarted = true;
    WatchStored();
}

void TMainFrm::StartLaterSteps()
{
    // The audio starts, and tells whether it can play, once the window is
    // usable: the first screen plays nothing, and the sound libraries cost
    // the start as much as the window itself. Until then sounds play as while
    // the window was made.
    FLaterSteps.push_back([this] {
        Media->UpdateSoundAvailability();
        SoundUnavailable = Media->SoundUnavailable;
    });
    if (FDrawnFirst) FLaterSteps.push_back([this] { RemoveSaveLeftovers(); });
    // The trees of the pages not shown, a page each; a page shown before its
    // turn makes its tree then.
    for (int i = 0; i < pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(pnDrills->widget(i)); page && page->ViewLater)
            FLaterSteps.push_back([this, page = QPointer<TTreePage>(page)] { MakeLaterTreeView(page); });
    // The trees drawn later keep what is left of the start's wait for the trees' hold.
    FLaterSteps.push_back([this] { FStartHoldWaitMs = 0; });
    FLaterTimer = new QTimer(this);
    FLaterTimer->setInterval(0);
    connect(FLaterTimer, &QTimer::timeout, this, &TMainFrm::RunLaterStep);
    FLaterTimer->start();
}

void TMainFrm::RunLaterStep()
{
    if (FLaterSteps.empty()) return;
    const std::function<void()> step = std::move(FLaterSteps.front());
    FLaterSteps.pop_front();
    Guarded(step);
    // Nothing is left to do: the window is at rest.
    if (FLaterSteps.empty()) FLaterTimer->stop();
}

void TMainFrm::closeEvent(QCloseEvent *event)
{
    Guarded([this] { SaveWindowSettings(); });
    TTreeViewEx *view = CurrentTreeView();
    ZXOptions.LastPlace = view && view->Selected() && view->Selected()->Data ? view->Selected()->Data->ListFile : QString();
    if (pnDrills->currentIndex() >= 0 && pnDrills->currentIndex() == FindFileBrowserPage())
        ZXOptions.LastPlace = QStringLiteral("Browser;") + ToStoredPath(BrowserFolder());
    Guarded([] { SaveOptionsReporting(); });
    Guarded([] { ClearTempFolder(); });
    QMainWindow::closeEvent(event);
}

namespace {

// A text of an item as an example on a button: short enough for one line.
QString ExampleText(const QString &text)
{
    constexpr int Longest = 40;
    const QString simple = text.simplified();
    return simple.size() > Longest ? simple.left(Longest - 1) + QChar(0x2026) : simple;
}

// The first item that has a text and an answer, shown the way a direction asks it.
QString FirstItemExample(const TDrill &drill, int direction)
{
    for (const TQuestionItem &q : drill.Questions) {
        if (q.Answers.IsEmpty()) continue;
        const QString answer = q.Answers[0].Answer;
        const QString from = ExampleText(q.Question), to = ExampleText(GetFirstVariant({answer}, answer));
        if (from.isEmpty() || to.isEmpty()) continue;
        return direction == 0 ? from + QStringLiteral(" \u00BB ") + to : to + QStringLiteral(" \u00BB ") + from;
    }
    return QString();
}

}  // namespace

TDirectionQuestion DirectionQuestion(const TDrill &drill)
{
    const TFileHeader &h = drill.Header;
    const bool english = EnglishInterface();
    const auto caption = [&drill](const QString &own, const QString &other, int direction) {
        for (const QString &text : {own, other})
            if (!text.trimmed().isEmpty()) return FirstSentence(text);
        const QString example = FirstItemExample(drill, direction);
        return DirectionWayText(direction) + (example.isEmpty() ? QString() : QStringLiteral(" (") + example + u')');
    };
    return {english ? h.Description2.Str : h.Description1.Str,
            caption(english ? h.Instruction2.Str : h.Instruction1.Str, english ? h.Instruction1.Str : h.Instruction2.Str, 0),
            caption(english ? h.Additional2.Str : h.Additional1.Str, english ? h.Additional1.Str : h.Additional2.Str, 1)};
}

int AskDirection(const TDrill &drill)
{
    if (!DirectionChooser) return 0;
    const TDirectionQuestion question = DirectionQuestion(drill);
    return DirectionChooser(GetMessageText("hmsgSTDDirection", "Wybierz kierunek"), question.Title, question.First,
                            question.Second, GetMessageText("hmsgCancel", "Anuluj"));
}

int TMainFrm::ChooseSTDDirection()
{
    if (Drill->Header.WordField4 == 1) return Random(51) % 2;
    return AskDirection(*Drill);
}

void TMainFrm::OpenExercise(const QString &FileName, int Mode)
{
    // A LEARN opening stops the learner's recording at the end, however it ends.
    struct TStopRecordingAtEnd {
        TMainFrm *Frm;
        int Mode;
        ~TStopRecordingAtEnd()
        {
            if (Mode == 2) Guarded([this] { Frm->StopRecording(); });
        }
    } stopRecording{this, Mode};

    // The file opened: the caller's, or the converted copy of an older one.
    QString fileName = FileName;
    QString path = FindDrillFile(FileName);
    if (!QFileInfo(path).isFile()) {
        ZXMessageBox("Zentarix 5", GetMessageText("hmsgSoundFileMissing", QString()),
                     QString(FileMissingFormat).replace("%s", path), 2, 0);
        return;
    }
    quint8 generation = 0;
    if (NeedsConversion(path, generation)) {
        const QString folder = ChooseFolder(Media->GetUserDataFolder(),
                                            GetMessageText("hmsgConvertFileToDir",
                                                           "Zapisz skonwertowany plik w folderze"));
        if (folder.isEmpty()) return;
        QString converted;
        Converter->ConvertTo(path, folder, converted, generation);
        // The user kept a file of the converted name: nothing to open.
        if (converted.isEmpty()) return;
        path = converted;
        fileName = converted;
    }
    int kind = 0;
    try {
        TFileHeader header;
        Drill->ReadHeader(path, header);
        kind = header.FileType;
    } catch (const EZXError &) {
        kind = FileTypeFromExt(FileExt(path));
    }

    if (Mode == 0) {
        if (!Editor) return ReportKindNotAvailable(path, kind);
        Editor->EditFile(path);
        return;
    }

    TSessionFields fields;
    fields.Mode = Mode;
    if (kind > 20) {
        const auto mixed = SessionWindowFactory("TTestFrm");
        if (!mixed) return ReportKindNotAvailable(path, kind);
        fields.SessionTimeLimit = 0;
        fields.KindCode = FileTypeFromExt(FileExt(fileName));
        fields.DrillFile = fileName;
        // The mixed-kind unit keeps its one window and only sets its fields again.
        if (QDialog *TestFrm = mixed(fields)) TestFrm->exec();
        if (Students) Guarded([] { Students->LoadFromFile(); });
        // The session may have found the student renamed, or asked who it is.
        ShowCurrentStudent(StatusPanels[1]);
        Guarded([] { RefreshStatisticsSummary(); });
        return;
    }
    const auto factory = SessionWindowFactory(SessionWindowClass(kind));
    if (!factory) return ReportKindNotAvailable(path, kind);
    fields.KindCode = kind;
    switch (kind) {
    case 10: fields.GapKind = 2; break;
    case 14: fields.GapKind = 1; break;
    case 12: fields.GapKind = 1; break;
    case 13: fields.GapKind = 2; break;
    case 15: case 16: fields.GapKind = 1; break;
    default: break;
    }
    if (kind == 20) {
        Drill->LoadFromFile(path, QString());
        fields.Direction = ChooseSTDDirection();
        if (fields.Direction < 0) return;
    }
    fields.DrillFile = path;
    ExpandDrillPath(fields.DrillFile);
    // Held guarded: the window is freed here, unless something freed it during its run.
    QPointer<QDialog> window = factory(fields);
    if (!window) return;
    ActiveExerciseForm = window;
    window->exec();
    ActiveExerciseForm = nullptr;
    delete window.data();
    if (Students) Guarded([] { Students->LoadFromFile(); });
    ShowCurrentStudent(StatusPanels[1]);
    Guarded([] { RefreshStatisticsSummary(); });
}
