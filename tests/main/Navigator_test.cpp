/*
 * Tests the main window's navigator: pages built from tree files and the order file, category
 * lists with their row caches, window placement stored in and restored from a per-test registry,
 * start-up order, and the exercise list widget's columns, sorting and chosen rows. The Navigator
 * fixture saves the global options and the data and exercise folders, points them at a temporary
 * tree, redirects QSettings' user scope to a folder of its own, and restores all of it in
 * TearDown. Tests build trees with WriteTree and Category, write lists with WriteList, and get a
 * fresh window from Create, which deletes the one before. Parameterised suites cover stored window
 * places, first page visits and chosen rows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QTabBar>
#include <QDir>
#include <QFile>
#include <QHashSeed>
#include <QHeaderView>
#include <QAbstractButton>
#include <QLabel>
#include <QStatusBar>
#include <QMenuBar>
#include <QToolButton>
#include <QWhatsThis>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/help.h"
#include "core/students.h"
#include "core/struct.h"
#include "core/tools.h"
#include "sessions/SkinButton.h"
#include "core/ui/FormTexts.h"
#include "core/ui/WindowPlacement.h"
#include "core/ui/ZXMsgBox.h"
#include "main/BackgroundImage.h"
#include "main/ExerciseList.h"
#include "navdata/ExerciseRows.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "main/ZXTip.h"
#include "platform/Cp1250.h"
#include "platform/Registry.h"
#include "tests/common/DrillBuilder.h"
#include "tests/common/FailingReads.h"
#include "tests/common/FileOpens.h"
#include "tests/common/ModalScript.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/TestFolders.h"
#include "tests/common/PrintQt.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/SettledStudents.h"
#include "tests/common/SmallBounds.h"
#include "tests/core/ZipFixture.h"
#include "tests/main/StartedWindow.h"

namespace {


// Makes a category node that carries the list file and both captions, and moves the given children
// under it. Level is not set here, so a test that needs deeper levels sets it itself.
TTreeNodeRec Category(const QString &c1, const QString &c2, const QString &list, TTreeNodes children = {})
{
    TTreeNodeRec node = TTreeNodeRec::Category(TTreeNodeData(list, c1, c2));
    node.Children = std::move(children);
    return node;
}

// Base fixture: temporary data and exercise folders, a registry of the test's own, recorded
// message boxes, and the window that Create makes.
class Navigator : public testing::Test {
protected:
    void SetUp() override
    {
        // The options are copied whole, so a test may change any of them; TearDown assigns the
        // copy back.
        OldOptions = ZXOptions;
        OldDataDir = DataDir;
        OldDrillDir = DrillDir;
        DataDir = Folders.DataDir();
        DrillDir = Folders.Root() + "/drill";
        QDir().mkpath(DrillDir);
        QDir().mkpath(DataDir + "Data");
        // Trees() ends with a slash, so tree and list names are appended to it directly.
        ZXOptions.Dirs.DrillCatFolder = DataDir + "Trees/";
        ZXOptions.DrillCategoryFile = Trees() + "Typy.cat";
        ZXOptions.AutoFit = false;
        // A registry of this test's own: test processes run side by side.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Folders.Root() + "/registry");
        // Clears the redirected registry, so every test starts with nothing stored.
        OpenUserRegistry()->clear();
        if (!Drill) Drill = new TDrill;
        SetZXMessageBoxes(&Boxes);
    }
    void TearDown() override
    {
        // Deleting a null Frm does nothing, so tests that never call Create still tear down.
        delete Frm;
        SetZXMessageBoxes(nullptr);
        OpenUserRegistry()->clear();
        // Puts the user-scope INI path back to the standard location, so later tests in this
        // process do not read or write this test's registry.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        ZXOptions = OldOptions;
        DataDir = OldDataDir;
        DrillDir = OldDrillDir;
    }
    QString Trees() const { return DataDir + "Trees/"; }
    void WriteTree(const QString &name, const QString &captions, const TTreeNodes &nodes)
    {
        QDir().mkpath(Trees());
        ASSERT_TRUE(SaveTreeFile(Trees() + name, captions, nodes));
    }
    // Saves a kind-0 exercise with one question. Its first description is the given text and its
    // second is the same text plus " (en)"; the tests expect the second to show when the language
    // is English.
    QString WriteExercise(const QString &name, const QString &description)
    {
        TDrillBuilder builder(0);
        builder.Description(description).Item({"q"});
        builder.Drill().Header.Description2.Str = description + " (en)";
        return builder.SaveTo(DrillDir + "/" + name);
    }
    void WriteList(const QString &path, const QStringList &lines) { ASSERT_TRUE(SaveStringsToFile(lines, path)); }
    // Deletes the previous window before making the next, so only one window exists at a time. The
    // close-and-recreate tests use this to read back what the last close stored.
    TMainFrm *Create()
    {
        delete Frm;
        Frm = new TMainFrm;
        return Frm;
    }
    // Returns null for a page that is not a TTreePage, such as the file browser.
    TTreePage *Page(int i) const { return qobject_cast<TTreePage *>(Frm->pnDrills->widget(i)); }

    TestFolders Folders;
    RecordingBoxes Boxes;
    TZXOptions OldOptions;
    QString OldDataDir, OldDrillDir;
    TMainFrm *Frm = nullptr;
};

TEST_F(Navigator, FirstStartWithoutRegistryAndEveryIntegerWrittenAtClosing)
{
    Create();
    EXPECT_FALSE(Frm->menuPanel->isHidden());
    EXPECT_FALSE(Frm->btPanel->isChecked());
    EXPECT_FALSE(Frm->MyComputerVisible);
    EXPECT_EQ(Frm->Image1->Opacity(), 150);
    EXPECT_TRUE(Frm->MaximizeAtStart);
    // Closing writes the settings. Every name below must be present even though the registry
    // started empty.
    Frm->close();
    const auto reg = OpenUserRegistry();
    for (const char *name : {"PanelWidth", "DrillPageWidth", "PanelVisible", "MyComputerVisible", "Left", "Top",
                             "Width", "Height", "Blend"})
        EXPECT_TRUE(reg->contains(name)) << name;
    EXPECT_EQ(reg->value("PanelVisible").toInt(), 1);
    EXPECT_EQ(reg->value("Blend").toInt(), 150);
    // The column state is stored as a non-empty byte array under Columns/State.
    EXPECT_FALSE(reg->value("Columns/State").toByteArray().isEmpty());
}

// A quit writes what the window holds, in one order: with nothing changed
// the registry stays byte for byte as the quit before left it, whatever
// order the process keeps its hashes in.
TEST_F(Navigator, AQuitWithNothingChangedLeavesTheRegistryAsItWas)
{
    // Six fresh windows are closed, each after a new random hash seed, and each registry file must
    // equal the first one byte for byte.
    QByteArray first;
    for (int run = 0; run < 6; ++run) {
        QHashSeed::resetRandomGlobalSeed();
        Create();
        Frm->close();
        QFile file(OpenUserRegistry()->fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (run == 0) first = bytes;
        else EXPECT_EQ(bytes, first) << "run " << run;
    }
    // The columns come back as they were stored.
    Frm->tlDrills->setColumnHidden(colPlik, false);
    Frm->tlDrills->setColumnWidth(colPlik, 77);
    Frm->tlDrills->setColumnHidden(colCzas, false);
    Frm->tlDrills->setColumnWidth(colCzas, 91);
    // Hidden only after its width was set, so the width of 91 must survive being hidden.
    Frm->tlDrills->setColumnHidden(colCzas, true);
    Frm->close();
    Create();
    EXPECT_FALSE(Frm->tlDrills->isColumnHidden(colPlik));
    EXPECT_EQ(Frm->tlDrills->columnWidth(colPlik), 77);
    // colRodzaj was not touched, so it keeps the hidden state it was stored with.
    EXPECT_TRUE(Frm->tlDrills->isColumnHidden(colRodzaj));
    // A hidden column keeps the width it had.
    Frm->tlDrills->header()->showSection(colCzas);
    EXPECT_EQ(Frm->tlDrills->columnWidth(colCzas), 91);
}

TEST_F(Navigator, StoredSettingsComeBack)
{
    {
        const auto reg = OpenUserRegistry();
        // A stored place of any kind turns off maximizing at the start. The test expects the top
        // to come back as stored while the left is moved.
        reg->setValue("Left", -1000);
        reg->setValue("Top", -999);
        reg->setValue("Width", 700);
        reg->setValue("Height", 500);
        // PanelVisible 0 hides the panel and checks its toggle button.
        reg->setValue("PanelVisible", 0);
        reg->setValue("Blend", 90);
    }
    Create();
    EXPECT_FALSE(Frm->MaximizeAtStart);
    EXPECT_EQ(Frm->geometry().top(), -999);
    EXPECT_NE(Frm->geometry().left(), -1000);
    EXPECT_EQ(Frm->geometry().width(), 700);
    EXPECT_TRUE(Frm->menuPanel->isHidden());
    EXPECT_TRUE(Frm->btPanel->isChecked());
    EXPECT_EQ(Frm->Image1->Opacity(), 90);

    // Chooser entry 6 is the colJezyk column, as the widths test shows. Its width and checked
    // state must come back after the next Create, while entry 2 stays unchecked.
    Frm->tlDrills->ShowColumn(6, true);
    Frm->tlDrills->setColumnWidth(colJezyk, 123);
    Frm->close();
    Create();
    EXPECT_EQ(Frm->tlDrills->columnWidth(colJezyk), 123);
    EXPECT_TRUE(Frm->tlDrills->ChooserItems[6]->isChecked());
    EXPECT_FALSE(Frm->tlDrills->ChooserItems[2]->isChecked());
}

// A stored place is kept when it is on the screen and brought back onto it when it is not.
constexpr int FarEdge = -1;  // the frame ends against the screen's right or bottom edge
// One stored place, the frame place it is expected to give, and whether the frame is expected to
// fill the available area.
struct StoredPlaceCase {
    const char *Name;
    QRect Stored;  // Left, Top, Width, Height as the registry holds them
    int FrameLeft, FrameTop;  // where the frame shows, or FarEdge
    bool FillsTheScreen;  // larger than the screen: shrunk to it
};
// Lets the test runner print a case by its name.
void PrintTo(const StoredPlaceCase &c, std::ostream *os) { *os << c.Name; }

class StoredPlace : public Navigator, public testing::WithParamInterface<StoredPlaceCase> {};

TEST_P(StoredPlace, WindowShowsWhollyOnTheScreen)
{
    const StoredPlaceCase &c = GetParam();
    {
        const auto reg = OpenUserRegistry();
        reg->setValue("Left", c.Stored.left());
        reg->setValue("Top", c.Stored.top());
        reg->setValue("Width", c.Stored.width());
        reg->setValue("Height", c.Stored.height());
    }
    // The first activation runs below: nothing modal may open there.
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    Create()->show();
    const QRect area = Frm->screen()->availableGeometry();
    // The difference between the frame and the client size is the title bar and borders, which are
    // added to the stored client size.
    const QSize margins = Frm->frameGeometry().size() - Frm->size();
    const QSize frameSize = c.FillsTheScreen ? area.size() : c.Stored.size() + margins;
    // FarEdge puts the frame against the right or bottom edge. For example, with an area from 0 to
    // 1919 and a 650-wide frame, the left is 1919 + 1 - 650 = 1270.
    const QRect expected(c.FrameLeft == FarEdge ? area.right() + 1 - frameSize.width() : c.FrameLeft,
                         c.FrameTop == FarEdge ? area.bottom() + 1 - frameSize.height() : c.FrameTop,
                         frameSize.width(), frameSize.height());
    // A case whose frame does not fit on this screen fails here instead of comparing places that
    // cannot be reached.
    ASSERT_TRUE(area.contains(expected)) << "the case needs a larger screen than " << area;
    EXPECT_EQ(Frm->frameGeometry(), expected);
    // The place is checked again after the first activation, which must not move the window.
    ASSERT_TRUE(WaitFor([&] { return Frm->Started(); }));
    DeliverPostedEvents();
    EXPECT_EQ(Frm->frameGeometry(), expected) << "after the first activation";
}

// The cases run from a place wholly on the screen, through ones with the title bar, the top-left
// corner, the right or the bottom off the screen, to one larger than the screen, which is shrunk
// to the available size and put at 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Places, StoredPlace,
    testing::Values(StoredPlaceCase{"OnTheScreen", {40, 30, 500, 400}, 40, 30, false},
                    StoredPlaceCase{"CornerWithTheTitleBarOff", {0, -999, 640, 480}, 0, 0, false},
                    StoredPlaceCase{"FarUpAndLeft", {-5000, -3000, 640, 480}, 0, 0, false},
                    StoredPlaceCase{"ScreenThatIsGone", {2500, 100, 640, 480}, FarEdge, 100, false},
                    StoredPlaceCase{"BelowTheScreen", {50, 3000, 640, 480}, 50, FarEdge, false},
                    StoredPlaceCase{"LargerThanTheScreen", {-10, -10, 4000, 3000}, 0, 0, true}),
    [](const testing::TestParamInfo<StoredPlaceCase> &info) { return std::string(info.param.Name); });

TEST_F(Navigator, PlaceAndSizeComeBackAfterClosing)
{
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    Create()->show();
    // The client place set here is what the close stores, and what the next Create restores
    // exactly.
    Frm->setGeometry(70, 60, 520, 410);
    Frm->close();
    Create()->show();
    EXPECT_EQ(Frm->geometry(), QRect(70, 60, 520, 410));
    EXPECT_FALSE(Frm->MaximizeAtStart);
}

TEST_F(Navigator, MaximizedWindowComesBackMaximized)
{
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    Create()->show();
    Frm->setGeometry(70, 60, 520, 410);
    Frm->showMaximized();
    // Closing while maximized stores the state together with the normal place from before
    // maximizing.
    Frm->close();
    Create();
    EXPECT_TRUE(Frm->isMaximized());
    Frm->showNormal();
    EXPECT_EQ(Frm->geometry(), QRect(70, 60, 520, 410)) << "the place it had before it was maximized";
}

// A window manager maximizes by giving the window the whole screen first and
// telling it the new state afterwards; it restores to the place it mapped the
// window at, which the program corrects.
void MaximizeAsAWindowManager(QWidget *window)
{
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    // Offset of the client area inside the frame, that is, the left border and the title bar.
    const QPoint offset = inner.topLeft() - frame.topLeft();
    // Gives the client the whole available area minus the frame margins before the maximized state
    // is set, the order the comment above describes.
    window->setGeometry(QRect(area.topLeft() + offset, area.size() - (frame.size() - inner.size())));
    DeliverPostedEvents();
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    DeliverPostedEvents();
}

TEST_F(Navigator, MaximizeQuitStartAndRestoreBringTheWindowBackEachTime)
{
    {
        const auto reg = OpenUserRegistry();
        reg->setValue("Left", 120);
        reg->setValue("Top", 90);
        reg->setValue("Width", 640);
        reg->setValue("Height", 480);
    }
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    ASSERT_TRUE(ShowStarted(Create()));
    const QRect first = Frm->frameGeometry();
    EXPECT_EQ(first.topLeft(), QPoint(120, 90));
    // Each cycle maximizes, quits, and checks that the stored normal place is still the
    // registry's. It then restarts maximized and restores, allowing the frame to be off by at most
    // one pixel from the first place.
    for (int cycle = 1; cycle <= 5; ++cycle) {
        MaximizeAsAWindowManager(Frm);
        ASSERT_TRUE(Frm->isMaximized()) << cycle;
        Frm->close();
        const auto reg = OpenUserRegistry();
        EXPECT_EQ(QRect(reg->value("Left").toInt(), reg->value("Top").toInt(), reg->value("Width").toInt(),
                        reg->value("Height").toInt()),
                  QRect(120, 90, 640, 480))
            << "cycle " << cycle;
        ASSERT_TRUE(ShowStarted(Create())) << cycle;
        ASSERT_TRUE(Frm->isMaximized()) << cycle;
        // Clears the maximized flag the way a window manager would, instead of calling showNormal.
        Frm->setWindowState(Frm->windowState() & ~Qt::WindowMaximized);
        DeliverPostedEvents();
        EXPECT_LE((Frm->frameGeometry().topLeft() - first.topLeft()).manhattanLength(), 1)
            << "cycle " << cycle << ": " << Frm->frameGeometry();
        EXPECT_EQ(Frm->size(), QSize(640, 480)) << "cycle " << cycle;
    }
}

TEST_F(Navigator, AfterTheTipOfTheDayAtTheStartTheMainWindowHasTheKeyboard)
{
    InstallDialogOwners();
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = true;
    Create()->resize(800, 600);
    bool tipActive = false;
    // Runs on the modal tip dialog: it records whether the dialog became active, then clicks its
    // bt2. close.Ran() tells that the callback ran.
    ModalScript close([&](QDialog *dialog) {
        tipActive = QTest::qWaitForWindowActive(dialog);
        static_cast<TZXTipFrm *>(dialog)->bt2->click();
    });
    ASSERT_TRUE(ShowStarted(Frm));
    ASSERT_TRUE(close.Ran());
    EXPECT_TRUE(tipActive);
    // The keyboard comes back to the main window as the window system brings it.
    WaitFor([&] { return QApplication::focusWidget() == Frm->CurrentTreeView(); });
    EXPECT_EQ(QApplication::activeWindow(), Frm);
    EXPECT_EQ(QApplication::focusWidget(), Frm->CurrentTreeView());
}

TEST_F(Navigator, SavedPlaceOffTheScreenIsBroughtBack)
{
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    Create()->show();
    Frm->setGeometry(-4000, 5000, 520, 410);
    Frm->close();
    // The stored Top is the frame's top, that is, the client top of 5000 minus the title bar's
    // height.
    EXPECT_EQ(OpenUserRegistry()->value("Top").toInt(), 5000 - (Frm->geometry().top() - Frm->frameGeometry().top()));
    Create()->show();
    // Restarting from a place far off the screen brings the whole frame onto the available area
    // and keeps the size.
    EXPECT_TRUE(Frm->screen()->availableGeometry().contains(Frm->frameGeometry())) << Frm->frameGeometry();
    EXPECT_EQ(Frm->size(), QSize(520, 410));
}

TEST_F(Navigator, ARightClickOnTheTabsOpensTheirPopupAndOnlyOneOnThePictureItsDescription)
{
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    const QString savedProgram = ProgramDir;
    // ProgramDir is pointed at the test's program folder, so the descriptions file below is read
    // from there.
    ProgramDir = Folders.ProgramDir();
    // Maps the wallpaper entry to the text that a right press on the picture shows in a box.
    Folders.WriteFile("program/zxrdesc.lst", "[Descriptions]\r\nSea.png=The sea\r\n");
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    Create();
    Frm->resize(800, 600);
    Frm->show();
    Frm->WallpaperEntry = "Sea.png";
    auto *popup = Frm->findChild<QMenu *>("pmTVDrills");
    ASSERT_TRUE(popup);
    QTabBar *tabs = Frm->pnDrills->tabBar();
    auto *title = Frm->findChild<QWidget *>("menuPanelTitle");
    ASSERT_TRUE(title);
    // The right press on the tab bar and on the panel's title must show no box, but the context
    // menu event must open the pmTVDrills popup.
    for (QWidget *target : {static_cast<QWidget *>(tabs), title}) {
        const QPoint at = target == tabs ? tabs->tabRect(0).center() : QPoint(20, title->height() / 2);
        // The press the tab bar leaves alone reaches the picture under the navigator.
        QTest::mousePress(target, Qt::RightButton, {}, at);
        QTest::mouseRelease(target, Qt::RightButton, {}, at);
        EXPECT_TRUE(Boxes.Texts.isEmpty()) << target->objectName().toStdString();
        bool opened = false;
        // The popup runs a loop of its own. This timer checks that the popup became the active
        // popup and then closes it, so sendEvent returns.
        QTimer::singleShot(0, popup, [&] {
            opened = QApplication::activePopupWidget() == popup;
            popup->close();
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &menuEvent);
        EXPECT_TRUE(opened) << target->objectName().toStdString();
    }
    // With the navigator hidden the press is one on the picture itself.
    Frm->HideNavigator(true);
    QTest::mousePress(Frm->Image1, Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_EQ(Boxes.Texts, QStringList{"The sea"});
    ProgramDir = savedProgram;
}

class CountingHelp : public IHelpViewer {
public:
    // Records only the contexts asked for, to count F1 requests.
    void ShowHelp(const QString &, int context) override { Contexts << context; }
    QList<int> Contexts;
};

TEST_F(Navigator, KeysAndMenuEntriesOfTheNavigatorHelpAndStatistics)
{
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    Create();
    Frm->resize(900, 600);
    Frm->show();
    Frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frm));
    // F3 shows and hides the navigator; the menu "Narzędzia" offers it too.
    ASSERT_FALSE(Frm->menuPanel->isHidden());
    QTest::keyClick(Frm, Qt::Key_F3);
    EXPECT_TRUE(Frm->menuPanel->isHidden());
    QTest::keyClick(Frm, Qt::Key_F3);
    EXPECT_FALSE(Frm->menuPanel->isHidden());
    EXPECT_EQ(Frm->acmenuPanelShow->shortcut(), QKeySequence(Qt::Key_F3));
    // Finds a menu of the menu bar by object name and checks that the action is one of its
    // entries.
    const auto inMenu = [this](const char *menu, QAction *action) {
        auto *m = Frm->menuBar()->findChild<QMenu *>(QString::fromLatin1(menu));
        return m && m->actions().contains(action);
    };
    EXPECT_TRUE(inMenu("miTools", Frm->acmenuPanelShow));
    EXPECT_TRUE(inMenu("miOptions", Frm->miOStatistics));
    EXPECT_TRUE(inMenu("miHelp", Frm->WhatsThis1));
    EXPECT_EQ(Frm->WhatsThis1->text(), "A co to");

    // F1 opens the help's contents, also while "What's this" is on.
    CountingHelp help;
    SetHelpViewer(&help);
    QTest::keyClick(Frm, Qt::Key_F1);
    EXPECT_EQ(help.Contexts, QList<int>{0});
    // Triggering WhatsThis1 starts What's This mode.
    Frm->WhatsThis1->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // F1 pressed inside What's This mode leaves the mode and asks for context 0 again.
    QTest::keyClick(Frm->tlDrills, Qt::Key_F1);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
    EXPECT_EQ(help.Contexts, (QList<int>{0, 0}));
    SetHelpViewer(nullptr);

    // The statistics buttons of the branch and of the tree are made and act.
    for (auto [name, row] : {std::pair{"btPanStat", "DrillButtons"}, std::pair{"btPanFoldStat", "TreesBtnPanel"}}) {
        auto *button = Frm->findChild<QToolButton *>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_EQ(button->parentWidget()->objectName(), row) << name;
    }
    // After the actions are updated, the tree's statistics button is enabled.
    Frm->UpdateActions();
    EXPECT_TRUE(Frm->findChild<QToolButton *>("btPanFoldStat")->isEnabled());
}

TEST_F(Navigator, TheFirstStartIsMaximizedOverANormalPlaceOfTwoThirdsOfTheScreen)
{
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    Create();
    const QRect area = Frm->screen()->availableGeometry();
    // Two thirds, unless the window's smallest size is more (the captions may widen it once shown).
    const auto normal = [&] { return (area.size() * 2 / 3).expandedTo(Frm->minimumSize()); };
    EXPECT_EQ(Frm->size(), normal());
    ASSERT_TRUE(ShowStarted(Frm));   // the first activation maximizes it
    EXPECT_TRUE(Frm->isMaximized());
    Frm->close();
    // The normal width is stored, not the maximized one: at least two thirds of the area and less
    // than all of it. On a 1920-wide area it lies between 1280 and 1919, with Maximized stored as
    // 1.
    EXPECT_GE(OpenUserRegistry()->value("Width").toInt(), area.width() * 2 / 3);
    EXPECT_LT(OpenUserRegistry()->value("Width").toInt(), area.width());
    EXPECT_EQ(OpenUserRegistry()->value("Maximized").toInt(), 1);
    // Maximized again at the next start, and its normal place is the one before.
    ASSERT_TRUE(ShowStarted(Create()));
    EXPECT_TRUE(Frm->isMaximized());
    Frm->showNormal();
    DeliverPostedEvents();
    EXPECT_EQ(Frm->size(), normal());
    EXPECT_TRUE(area.contains(Frm->frameGeometry())) << Frm->frameGeometry();
}

TEST_F(Navigator, AMaximizedWindowsNormalPlaceLiesOnTheScreen)
{
    {
        const auto reg = OpenUserRegistry();
        reg->setValue("Left", -300);
        reg->setValue("Top", 2000);
        reg->setValue("Width", 5000);
        reg->setValue("Height", 4000);
        reg->setValue("Maximized", 1);
        // The window system's own record of an earlier version is not applied.
        reg->setValue("Geometry", QByteArray("not a record"));
    }
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    // The stored normal place is larger than the screen and lies partly below it, and Maximized is
    // 1.
    ASSERT_TRUE(ShowStarted(Create()));
    EXPECT_TRUE(Frm->isMaximized());
    Frm->showNormal();
    DeliverPostedEvents();
    const QRect area = Frm->screen()->availableGeometry();
    // After showNormal, the frame lies wholly within the available area despite the stored place.
    EXPECT_TRUE(area.contains(Frm->frameGeometry())) << Frm->frameGeometry();
    Frm->close();
    // The close removes the Geometry entry and stores Maximized 0, because the window was shown
    // normal before closing.
    EXPECT_FALSE(OpenUserRegistry()->contains("Geometry"));
    EXPECT_EQ(OpenUserRegistry()->value("Maximized").toInt(), 0);
}

TEST_F(Navigator, AtItsSmallestSizeNoControlIsCutOrCoversAnother)
{
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    ASSERT_TRUE(ShowStarted(Create()));
    Frm->showNormal();
    // The smallest size must still be over 200 pixels each way, with every row's visible buttons
    // at full width, inside their panel and not overlapping.
    Frm->resize(Frm->minimumSize());
    DeliverPostedEvents();
    EXPECT_GT(Frm->minimumWidth(), 200);
    EXPECT_GT(Frm->minimumHeight(), 200);
    for (const char *name : {"xpButtons", "DrillButtons", "TreesBtnPanel", "Panel1"}) {
        auto *panel = Frm->findChild<QWidget *>(name);
        ASSERT_TRUE(panel) << name;
        QList<QAbstractButton *> buttons;
        // A row's extension button stands for the buttons that wait behind it.
        for (QAbstractButton *b : panel->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            if (b->isVisible() && b->objectName() != "qt_toolbar_ext_button") buttons << b;
        ASSERT_FALSE(buttons.isEmpty()) << name;
        for (QAbstractButton *b : buttons) {
            // A button narrower than its size hint would cut its caption.
            EXPECT_GE(b->width(), b->sizeHint().width()) << name << " " << b->objectName().toStdString();
            EXPECT_TRUE(panel->rect().contains(b->geometry())) << name << " " << b->objectName().toStdString();
            for (QAbstractButton *other : buttons)
                if (other != b) {
                    EXPECT_FALSE(b->geometry().intersects(other->geometry()))
                        << b->objectName().toStdString() << " covers " << other->objectName().toStdString();
                }
        }
    }
    // The status bar's panels stand side by side, the fixed ones whole.
    QList<QLabel *> panels;
    for (int i = 0; i < 3; ++i) panels << Frm->findChild<QLabel *>(QStringLiteral("StatusBarPanel%1").arg(i));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(panels[i]) << i;
        EXPECT_TRUE(Frm->statusBar()->rect().contains(panels[i]->geometry())) << i;
        if (i < 2) {
            // The first two status panels keep exactly their minimum width. The third takes what
            // remains, which must exceed 100 pixels.
            EXPECT_EQ(panels[i]->width(), panels[i]->minimumWidth()) << i;
        }
        if (i > 0) {
            EXPECT_LE(panels[i - 1]->geometry().right(), panels[i]->geometry().left()) << i;
        }
    }
    EXPECT_GT(panels[2]->width(), 100);
}

TEST_F(Navigator, ExamLevelKeysNamedByLettersGiveEmptyCaptions)
{
    // Keys named by letters give one empty caption each, not the values written after them.
    Folders.WriteFile("data/Data/zx50.add", "[Exam levels]\r\na=A1\r\nb=A2\r\n");
    Create();
    EXPECT_EQ(Frm->ExamLevels, QStringList({"", ""}));
}

TEST_F(Navigator, ThreeTreesWithoutAnOrderFileGiveThreePages)
{
    // The trees are written out of name order and no order file exists.
    for (const char *name : {"c.cat", "A.cat", "b.cat"}) WriteTree(name, "", {});
    Create();
    // The three trees, and the file browser after them.
    ASSERT_EQ(Frm->pnDrills->count(), 4);
    EXPECT_EQ(Frm->pnDrills->widget(3)->objectName(), "FileBrowser");
    EXPECT_EQ(Frm->pnDrills->tabText(0), "A");
    EXPECT_EQ(Frm->pnDrills->tabText(2), "c");
    QStringList lines;
    LoadStringsFromFile(lines, TreeOrderFile);
    // The start writes the order file it found missing, listing each tree marked 1.
    EXPECT_EQ(lines, QStringList({"A.cat=1", "b.cat=1", "c.cat=1"}));
}

TEST_F(Navigator, OrderLinesNameTreesWithOrWithoutExtensionMissingOrHidden)
{
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    WriteTree("Hidden.cat", "Ukryte;Hidden", {});
    // Order lines: Typy without its extension, a missing file, and a hidden tree marked 0.
    WriteList(DataDir + "Data/zx50.tro", {"Typy=1", "Missing.cat=1", "Hidden.cat=0"});
    Create();
    ASSERT_EQ(Frm->pnDrills->count(), 4);
    EXPECT_EQ(Page(0)->View->topLevelItemCount(), 1);
    // A tree view is named menuTVDrills followed by its page index.
    EXPECT_EQ(Page(0)->View->objectName(), "menuTVDrills0");
    // The page after Typy has no nodes and its tab shows. The tab after that is hidden, and the
    // file browser comes fourth.
    EXPECT_EQ(Page(1)->View->topLevelItemCount(), 0);
    EXPECT_TRUE(Frm->pnDrills->isTabVisible(1));
    EXPECT_FALSE(Frm->pnDrills->isTabVisible(2));
    // A page keeps its tree's captions text whole, and the tab's tooltip shows it.
    EXPECT_EQ(Page(0)->Captions, "Typy;Kinds");
    EXPECT_EQ(Frm->pnDrills->tabToolTip(0), "Typy;Kinds");
}

// Six trees and the file browser's tab hidden, at the navigator's first
// width: the strip's arrows bring every tree's tab into view, one tab a
// click each way, and Ctrl+Tab from a tree steps through every tree's page,
// its tab shown, passing over the hidden page.
TEST_F(Navigator, EveryTreesTabIsReachedByTheStripsArrowsAndByTheKeyboard)
{
    const QStringList names = {"Typy", "Gramatyka", "Powtorki", "Slowa", "Zdania", "Teksty"};
    QStringList order;
    for (const QString &name : names) {
        WriteTree(name + ".cat", name + ";" + name, {Category("Kat " + name, "Cat", "Drill1.tvt")});
        order << name + ".cat=1";
    }
    WriteList(DataDir + "Data/zx50.tro", order);
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    ASSERT_TRUE(ShowStarted(Create()));
    // The file browser's tab is hidden, so Ctrl+Tab below has a page to pass over.
    ASSERT_FALSE(Frm->pnDrills->isTabVisible(Frm->FindFileBrowserPage()));
    auto *tabs = static_cast<TPageTabBar *>(Frm->pnDrills->tabBar());
    QToolButton *left = tabs->ScrollArrow(-1), *right = tabs->ScrollArrow(1);
    ASSERT_TRUE(left && right);
    const int trees = int(names.size());
    // A tab counts as shown only when its whole rectangle lies inside the strip's tab area.
    const auto shown = [&](int i) { return tabs->TabArea().contains(tabs->tabRect(i)); };
    const auto firstShown = [&] {
        for (int i = 0; i < trees; ++i)
            if (shown(i)) return i;
        return -1;
    };
    // The test needs a strip too narrow for all six tabs; otherwise the arrows would have nothing
    // to do.
    ASSERT_FALSE(shown(trees - 1)) << "the strip has room for every tab";
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());

    for (int i = 0; i < trees; ++i) {
        // The right arrow is clicked until tab i shows, at most once per tree, and the tab is then
        // clicked to make it current.
        for (int clicks = 0; !shown(i) && clicks < trees; ++clicks) {
            ASSERT_TRUE(right->isEnabled()) << i;
            QTest::mouseClick(right, Qt::LeftButton);
        }
        ASSERT_TRUE(shown(i)) << i;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        EXPECT_EQ(Frm->pnDrills->currentIndex(), i);
        EXPECT_EQ(Frm->CurrentTreeView()->topLevelItem(0)->text(0), "Kat " + names[i]);
    }
    EXPECT_FALSE(right->isEnabled());
    EXPECT_TRUE(left->isEnabled());
    // Each click on the left arrow shows exactly one more tab on the left, down to the first.
    while (firstShown() > 0) {
        const int first = firstShown();
        ASSERT_TRUE(left->isEnabled());
        QTest::mouseClick(left, Qt::LeftButton);
        ASSERT_EQ(firstShown(), first - 1);
    }
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());

    ASSERT_EQ(Frm->pnDrills->currentIndex(), trees - 1);
    // Ctrl+Tab from the last tree goes round to the first and onwards. With six trees, step 1
    // gives (5 + 1) % 6 = 0, and each step must bring its tab into view with the arrows enabled to
    // match.
    for (int step = 1; step <= trees; ++step) {
        QTest::keyClick(Frm->CurrentTreeView(), Qt::Key_Tab, Qt::ControlModifier);
        const int current = Frm->pnDrills->currentIndex();
        ASSERT_EQ(current, (trees - 1 + step) % trees);
        EXPECT_TRUE(shown(current)) << current;
        EXPECT_LE(tabs->tabRect(0).left(), tabs->TabArea().left()) << current;
        EXPECT_EQ(left->isEnabled(), firstShown() > 0) << current;
        EXPECT_EQ(right->isEnabled(), !shown(trees - 1)) << current;
    }
    // Wrapping from the last tree goes to page 0 again, and Ctrl+Shift+Backtab goes back to the
    // last tree with its tab shown.
    QTest::keyClick(Frm->CurrentTreeView(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(Frm->pnDrills->currentIndex(), 0);
    QTest::keyClick(Frm->CurrentTreeView(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Frm->pnDrills->currentIndex(), trees - 1);
    EXPECT_TRUE(shown(trees - 1));
}

// What the window holds when it is first drawn.
class TFirstPaint : public QObject {
public:
    explicit TFirstPaint(std::function<void()> look) : Look(std::move(look)) {}
    // Calls Look on the first paint event only. It returns false, so the event is still delivered
    // to the window.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !Seen) {
            Seen = true;
            Look();
        }
        return false;
    }
    bool Seen = false;
    std::function<void()> Look;
};

// What the program's start finds: two trees, A shown with its category X
// listing one exercise of which the student Ala has a test result, B not
// shown, what a stopped program's save left in the data folder, and options
// that ask nothing at the start.
class StartingNavigator : public Navigator {
protected:
    void WriteStartData()
    {
        // A is the stored tree, so it is the page shown at the start; B lies on the second page.
        WriteTree("A.cat", "A;A", {Category("X", "X", "Drill1.tvt")});
        WriteTree("B.cat", "B;B", {Category("Y", "Y", "Drill2.tvt")});
        ZXOptions.DrillCategoryFile = Trees() + "A.cat";
        ZXOptions.ShowStudentsAtStart = false;
        ZXOptions.TipOfTheDay = false;
        ZXOptions.StudentName = "Ala";
        const QString a = WriteExercise("a.MLT", "Alfa");
        QDir().mkpath(GetListFolder(Trees() + "A.cat"));
        WriteList(GetListFolder(Trees() + "A.cat") + "Drill1.tvt", {"a.MLT"});
        TStudents students;
        TStudentItem &ala = students.Add();
        ala.Name = "Ala";
        // One test result of 3 correct answers out of 4 questions, which the list and the status
        // line show as 75 %.
        TStatItem &result = ala.Stats.Add();
        result.FileName = a;
        result.IsTest = 1;
        result.Questions = 4;
        result.CorrectAnswers = 3;
        students.SaveToFile(DataDir + "Data/zx50.sta");
        WriteLeftover();
    }
    // A file named like a save left behind in the data folder. The start is expected to remove it,
    // but only after the window is usable.
    void WriteLeftover() { Leftover = Folders.WriteFile("data/Data/zx50.sta.zxsave-Ab3dE9", "x"); }
    // A start as the program's: the window drawn first.
    void Start()
    {
        delete Frm;
        Frm = new TMainFrm(nullptr, true);
    }
    QString Leftover;
    const TOwnedGlobal<TStatisticsSummary> Summary{StatisticsSummary};
};

// The program's start draws the window before it reads what its first
// picture does not show: the trees of the other pages, the students'
// results, what a stopped program's saves left behind. Once started, all
// of them are there.
TEST_F(StartingNavigator, TheStartDrawsTheWindowBeforeTheOtherTreesAndTheResults)
{
    WriteStartData();
    // StoredReads counts readings of the students' file. The difference from this baseline is what
    // the start read.
    const int reads = TStudents::StoredReads();
    int readsDrawn = -1, rowsDrawn = -1;
    bool otherTreeDrawn = true, leftoverDrawn = false;
    // Everything is sampled at the first paint, before the start has done what can wait.
    TFirstPaint paint([&] {
        readsDrawn = TStudents::StoredReads() - reads;
        otherTreeDrawn = Page(1)->View != nullptr;
        leftoverDrawn = QFile::exists(Leftover);
        rowsDrawn = Frm->tlDrills->RowCount();
    });
    Start();
    // The filter is installed after construction but before showing, so the first paint is caught.
    Frm->installEventFilter(&paint);
    EXPECT_EQ(Frm->pnDrills->tabText(1), "B");
    ASSERT_TRUE(ShowStarted(Frm));
    ASSERT_TRUE(paint.Seen);
    EXPECT_EQ(readsDrawn, 0);
    EXPECT_FALSE(otherTreeDrawn);
    EXPECT_TRUE(leftoverDrawn);
    // At the first paint, the list has no rows yet and the students were not read.
    EXPECT_EQ(rowsDrawn, 0);

    // Once started, the students were read, the second tree is made, the leftover is gone, and the
    // row shows its result.
    EXPECT_GT(TStudents::StoredReads(), reads);
    ASSERT_NE(Page(1)->View, nullptr);
    EXPECT_EQ(Page(1)->View->topLevelItem(0)->text(0), "Y");
    EXPECT_FALSE(QFile::exists(Leftover));
    ASSERT_EQ(Frm->tlDrills->RowCount(), 1);
    // colProg holds 2 for a row with a test result, as ListRow also sets it.
    EXPECT_EQ(Frm->tlDrills->Row(0)[colProg], "2");
    EXPECT_TRUE(Frm->tlDrills->Row(0)[colWynik].endsWith("(75 %)")) << Frm->tlDrills->Row(0)[colWynik].toStdString();
    delete Frm;
    Frm = nullptr;
}

// The window is usable once the list of the category shown and its line are
// filled: the start fills them once, from one reading of the students, and
// what can wait (the other trees, the clean-up of a stopped program's saves)
// comes after.
TEST_F(StartingNavigator, IsUsableOnceItsListIsFilledOnceAndDoesWhatCanWaitAfter)
{
    WriteStartData();
    // A first start makes the list's cache, which a start then reads.
    Start();
    ASSERT_TRUE(ShowStarted(Frm));
    const QString listFolder = GetListFolder(Trees() + "A.cat");
    const QString cache = QFileInfo(RowCacheName(listFolder + "Drill1.tvt", false)).fileName();
    ASSERT_TRUE(QFileInfo::exists(listFolder + cache));
    // The first start removed the leftover, so it is written again for the measured start.
    WriteLeftover();
    // Counts openings of files in the list folder, so the cache's single reading can be checked.
    TFileOpens opens(listFolder);
    ASSERT_TRUE(opens.Watching());
    // Every reading of the students reads their file: none is taken as unchanged by its times.
    const UnsettledStudents unsettled;
    const int reads = TStudents::StoredReads();
    int usable = 0, readsUsable = -1, cacheOpensUsable = -1;
    bool otherTreeUsable = true, leftoverUsable = false;
    Start();
    // Usable must be emitted exactly once. At that moment the students were read once and the
    // cache opened once, while the other tree and the leftover are still untouched.
    QObject::connect(Frm, &TMainFrm::Usable, Frm, [&] {
        ++usable;
        readsUsable = TStudents::StoredReads() - reads;
        cacheOpensUsable = opens.Opens(cache);
        otherTreeUsable = Page(1)->View != nullptr;
        leftoverUsable = QFile::exists(Leftover);
        ASSERT_EQ(Frm->tlDrills->RowCount(), 1);
        EXPECT_TRUE(Frm->tlDrills->Row(0)[colWynik].endsWith("(75 %)"));
        // The status line shows the category, its row count, and the average of the one test
        // result.
        EXPECT_EQ(Frm->menudrillinfo->text(), "X (1) Learned :0, Tested: 1 (average result=75%)");
    });
    ASSERT_TRUE(ShowStarted(Frm));
    EXPECT_EQ(usable, 1);
    EXPECT_EQ(readsUsable, 1);
    EXPECT_EQ(cacheOpensUsable, 1);
    EXPECT_FALSE(otherTreeUsable);
    EXPECT_TRUE(leftoverUsable);
    ASSERT_NE(Page(1)->View, nullptr);
    EXPECT_EQ(Page(1)->View->topLevelItem(0)->text(0), "Y");
    EXPECT_FALSE(QFile::exists(Leftover));
}

// A page shown before the start made its tree makes it then, and shows it.
TEST_F(StartingNavigator, APageShownBeforeItsTreeIsMadeMakesItThen)
{
    WriteStartData();
    TTreeViewEx *shown = nullptr;
    QString category;
    Start();
    QObject::connect(Frm, &TMainFrm::Usable, Frm, [&] {
        // At Usable the second page has no view yet; choosing it must make the view at once and
        // fill the status line for Y.
        ASSERT_EQ(Page(1)->View, nullptr);
        Frm->pnDrills->setCurrentIndex(1);
        shown = Page(1)->View;
        category = Frm->menudrillinfo->text();
    });
    ASSERT_TRUE(ShowStarted(Frm));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Page(1)->View, shown);
    ASSERT_EQ(shown->topLevelItemCount(), 1);
    EXPECT_EQ(shown->topLevelItem(0)->text(0), "Y");
    EXPECT_TRUE(category.startsWith("Y (0)")) << category.toStdString();
    EXPECT_EQ(Frm->CurrentTreeView(), shown);
}

TEST_F(Navigator, StoredTreeIsTheActivePageAtCreation)
{
    WriteTree("A.cat", "A;A", {Category("X", "X", "Drill1.tvt")});
    WriteTree("B.cat", "B;B", {Category("Y", "Y", "Drill1.tvt")});
    // The stored name differs in case from the file. The test expects B's page to be current and
    // the stored name corrected to the file's own spelling.
    ZXOptions.DrillCategoryFile = Trees() + "b.CAT";
    Create();
    EXPECT_EQ(Frm->pnDrills->currentIndex(), 1);
    EXPECT_EQ(ZXOptions.DrillCategoryFile, Trees() + "B.cat");
    EXPECT_EQ(Frm->CurrentTreeView()->objectName(), "menuTVDrills1");
    // The page's hint holds its index as text.
    EXPECT_TRUE(Frm->CurrentPage()->PageHint == "1");
}

TEST_F(Navigator, CaptionsFollowTheLanguage)
{
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    WriteTree("Moje.cat", "Moje", {});
    Create();
    // Pages are sorted by name, so Moje comes before Typy.
    Frm->RefreshPageCaptions();
    EXPECT_EQ(Frm->pnDrills->tabText(0), "Moje");
    EXPECT_EQ(Frm->pnDrills->tabText(1), "Typy");
    ZXOptions.Language.Name = EnglishLanguageName;
    Frm->RefreshPageCaptions();
    // A tree whose captions text has no English part shows an empty tab in English. Node captions
    // switch to the second caption too.
    EXPECT_EQ(Frm->pnDrills->tabText(0), "");
    EXPECT_EQ(Frm->pnDrills->tabText(1), "Kinds");
    EXPECT_EQ(Page(1)->View->TopNode(0)->data(0, Qt::DisplayRole).toString(), "Tenses");
}

TEST_F(Navigator, CategoryWithoutItsListShowsItsNameAndNoRows)
{
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    Create();
    // The category's list file does not exist: the current list file is still set, but there are
    // no rows and the counts are zero.
    Frm->pnDrillsChange();
    EXPECT_EQ(Frm->CurrentListFile, "Drill1.tvt");
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    EXPECT_EQ(Frm->menudrillinfo->text(), "Czasy (0) Learned :0, Tested: 0 (average result=0%)");
}

TEST_F(Navigator, CategoryListIsShownFromItsCacheUntilTheListIsWritten)
{
    WriteExercise("a.MLT", "Pierwszy");
    WriteExercise("b.MLT", "Drugi");
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt", {Category("Past", "Past", "Drill2.tvt")})});
    QDir().mkpath(Trees() + "Typy");
    // From the four lines, three rows are expected: the empty line makes no row, and the missing
    // file makes one.
    WriteList(Trees() + "Typy/Drill1.tvt", {"a.MLT", "", "b.MLT", "gone.MLT"});
    Create();
    // Building the pages loads no list.
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    Frm->pnDrillsChange();
    // Loading must leave no override cursor set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(Frm->tlDrills->RowCount(), 3);
    EXPECT_EQ(Frm->menudrillinfo->text(), "Czasy (3) Learned :0, Tested: 0 (average result=0%)");
    // The Polish cache is written next to the list, with the list's base name and the .pl
    // extension.
    EXPECT_TRUE(QFile::exists(Trees() + "Typy/Drill1.pl"));
    EXPECT_EQ(Frm->tlDrills->FirstSelected(), 0);

    // The exercise is changed while its cached row stands, so the reload still shows the old
    // description.
    WriteExercise("a.MLT", "Zmieniony");
    Frm->pnDrillsChange();
    QStringList descriptions;
    for (int i = 0; i < Frm->tlDrills->RowCount(); ++i) descriptions << Frm->tlDrills->Row(i)[colOpis];
    EXPECT_TRUE(descriptions.contains(" Pierwszy"));
    EXPECT_FALSE(descriptions.contains(" Zmieniony"));
    // FindListRow takes a full path and finds the same row that FindRow finds by file name.
    EXPECT_EQ(Frm->FindListRow(DrillDir + "/b.MLT"), Frm->tlDrills->FindRow("b.MLT"));
    EXPECT_GE(Frm->FindListRow(DrillDir + "/b.MLT"), 0);

    ZXOptions.Language.Name = EnglishLanguageName;
    Frm->pnDrillsChange();
    // In English a separate .eng cache is made, which reads the exercise anew and shows the
    // changed second description.
    EXPECT_TRUE(QFile::exists(Trees() + "Typy/Drill1.eng"));
    bool english = false;
    for (int i = 0; i < Frm->tlDrills->RowCount(); ++i) english |= Frm->tlDrills->Row(i)[colOpis] == " Zmieniony (en)";
    EXPECT_TRUE(english);

    // Writing the list drops both caches; the category loaded again makes the one of its language anew.
    ASSERT_TRUE(Frm->SaveCategoryList({}, {"gone.MLT"}));
    // The second argument of SaveCategoryList names the removed file. The list keeps its empty
    // line, and the rows drop to 2.
    EXPECT_FALSE(QFile::exists(Trees() + "Typy/Drill1.pl"));
    QStringList lines;
    LoadStringsFromFile(lines, Trees() + "Typy/Drill1.tvt");
    EXPECT_EQ(lines, QStringList({"a.MLT", "", "b.MLT"}));
    QStringList cache;
    LoadStringsFromFile(cache, Trees() + "Typy/Drill1.eng");
    EXPECT_EQ(cache.size(), 2);
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
}

// A program stopped after writing a list and before taking its caches away
// leaves a cache of the old lines; once the list has as many lines again,
// the category still shows what its list names, and is cached anew.
TEST_F(Navigator, ACacheLeftByAnEarlierListIsNotShownForTheListNow)
{
    WriteExercise("Jedzenie.MLT", "Jedzenie: słówka angielsko-polskie");
    WriteExercise("Podroz.MLT", "W podróży");
    WriteExercise("b.MLT", "Drugi");
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    QDir().mkpath(Trees() + "Typy");
    const QString list = Trees() + "Typy/Drill1.tvt";
    // The list has two lines now and two after it is rewritten, so only the names tell that the
    // cache is stale.
    WriteList(list, {"Jedzenie.MLT", "b.MLT"});
    Create();
    Frm->pnDrillsChange();
    ASSERT_TRUE(QFile::exists(Trees() + "Typy/Drill1.pl"));

    // Written as a stopped program left it: the cache of the lines before stays.
    WriteList(list, {"b.MLT", "Podroz.MLT"});
    Frm->pnDrillsChange();
    QStringList shown;
    for (int i = 0; i < Frm->tlDrills->RowCount(); ++i) shown << Frm->tlDrills->Row(i)[colOpis];
    shown.sort();
    // The rows follow the list now, not the cache of the earlier lines.
    EXPECT_EQ(shown, QStringList({" Drugi", " W podróży"}));
    QStringList cache;
    LoadStringsFromFile(cache, Trees() + "Typy/Drill1.pl");
    ASSERT_EQ(cache.size(), 2);
    // Each cache line holds its fields as name=value pairs between asterisks, and the cache is
    // rebuilt in the list's order.
    EXPECT_TRUE(cache[0].contains("*FileName=b.MLT*")) << cache[0].toStdString();
    EXPECT_TRUE(cache[1].contains("*FileName=Podroz.MLT*")) << cache[1].toStdString();
}

TEST_F(Navigator, ImportedTreeKeepsItsOwnFiles)
{
    // Captions of another tree in a file of another name, as an import leaves it.
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    WriteTree("Import.cat", "Typy;Kinds", {Category("Obce", "Foreign", "Drill1.tvt")});
    WriteExercise("a.MLT", "Importowany");
    QDir().mkpath(Trees() + "Import");
    WriteList(Trees() + "Import/Drill1.tvt", {"a.MLT"});
    WriteList(DataDir + "Data/zx50.tro", {"Typy.cat=1", "Import.cat=1"});
    Create();
    // The imported tree's category reads its list from the Import folder, not from the folder of
    // the tree whose captions it shares.
    Frm->pnDrills->setCurrentIndex(1);
    EXPECT_EQ(ZXOptions.DrillCategoryFile, Trees() + "Import.cat");
    ASSERT_EQ(Frm->tlDrills->RowCount(), 1);
    EXPECT_EQ(Frm->tlDrills->Row(0)[colOpis], " Importowany");
    // Typy.cat's bytes before saving, so the save can be shown to have left that file alone.
    const QByteArray typy = [this] {
        QFile f(Trees() + "Typy.cat");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Saving writes the shown tree into Import.cat, not into Typy.cat, even though their captions
    // are equal.
    ASSERT_TRUE(Frm->SaveTree());
    QFile f(Trees() + "Typy.cat");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), typy);
    TTextTree imported;
    ASSERT_TRUE(LoadTreeFile(Trees() + "Import.cat", imported));
    ASSERT_EQ(imported.Nodes.size(), 1u);
    EXPECT_EQ(imported.Nodes[0].Data->Caption1, "Obce");
}

// The first visit of a page while the user works in the shown tree: the
// focus moves into the page's tree before the page change is told, and the
// tree it selects has its lists in its own folder, never in the folder of the
// tree shown before. For a page of the order file and for an imported one.
class FirstVisit : public Navigator, public testing::WithParamInterface<bool> {};

TEST_P(FirstVisit, LooksUpThePagesListsInItsOwnFolderOnly)
{
    // true: the tree arrives by importing a zip after the start; false: it is listed in the order
    // file with its own list folder.
    const bool imported = GetParam();
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    WriteExercise("a.MLT", "Powtórka");
    // The folder of the tree shown first holds a list of the other tree's
    // name: read there, it would leave its cache behind.
    QDir().mkpath(Trees() + "Typy");
    // A list of the other tree's name in Typy's folder. Read there, it would leave a cache that
    // the last check rules out.
    WriteList(Trees() + "Typy/Drill9.tvt", {"a.MLT"});
    const QByteArray revision = WriteTextTree("Powtorki;Revision", {Category("Razem", "All", "Drill9.tvt")});
    if (imported) {
        WriteList(DataDir + "Data/zx50.tro", {"Typy.cat=1"});
    } else {
        WriteTree("Powtorki.cat", "Powtorki;Revision", {Category("Razem", "All", "Drill9.tvt")});
        QDir().mkpath(Trees() + "Powtorki");
        WriteList(Trees() + "Powtorki/Drill9.tvt", {"a.MLT"});
        WriteList(DataDir + "Data/zx50.tro", {"Typy.cat=1", "Powtorki.cat=1"});
    }
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    Create()->show();
    Frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frm));
    if (imported) {
        const QString zip = Folders.Root() + "/in.zip";
        // The zip holds the tree and its list, and ImportTree is expected to put them under Trees.
        WriteZip(zip, {{"Powtorki.cat", revision}, {"Drill9.tvt", "a.MLT\r\n"}});
        ASSERT_TRUE(Frm->ImportTree(zip));
    }
    int revisionPage = -1;
    // Finds the revision tree's page by its file's base name, since its index differs between the
    // two cases.
    for (int i = 0; i < Frm->pnDrills->count(); ++i)
        if (Page(i) && QFileInfo(Page(i)->TreeFile).completeBaseName() == "Powtorki") revisionPage = i;
    ASSERT_GE(revisionPage, 0);
    ASSERT_TRUE(Frm->CurrentTreeView());
    // The focus is in the shown tree when the page changes, which is the case this test is about.
    Frm->CurrentTreeView()->setFocus();
    ASSERT_TRUE(Frm->CurrentTreeView()->hasFocus());
    Frm->pnDrills->setCurrentIndex(revisionPage);
    EXPECT_EQ(ZXOptions.DrillCategoryFile, Trees() + "Powtorki.cat");
    EXPECT_EQ(Frm->CurrentListFile, "Drill9.tvt");
    EXPECT_EQ(Frm->tlDrills->RowCount(), 1);
    EXPECT_TRUE(QFile::exists(Trees() + "Powtorki/Drill9.pl"));
    EXPECT_FALSE(QFile::exists(Trees() + "Typy/Drill9.pl"));
}

// Names the two cases Imported and Listed.
INSTANTIATE_TEST_SUITE_P(Pages, FirstVisit, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Imported" : "Listed"; });

// The binary form with a data size of its own for each top-level node.
QByteArray BinaryTree(const std::vector<std::pair<TTreeNodeRec, int>> &nodes)
{
    // Starts with the node count as a four-byte integer, as it lies in memory. Each node's block
    // follows, as WriteBinaryTree writes it for that node alone, minus the four-byte count it puts
    // first.
    QByteArray bytes;
    qint32 count = qint32(nodes.size());
    bytes.append(reinterpret_cast<const char *>(&count), 4);
    for (const auto &[node, size] : nodes) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(WriteBinaryTree(buffer, {node}, size));
        bytes += buffer.data().mid(4);
    }
    return bytes;
}

TEST_F(Navigator, ABinaryTreeWithDataOfEverySizeIsShownChosenAndSaved)
{
    WriteTree("Typy.cat", "Typy;Kinds", {Category("Czasy", "Tenses", "Drill1.tvt")});
    // Each node stored with the data size of its caption; the one of 100
    // bytes has a child of the same size, which comes after its block.
    TTreeNodeRec parent = Category("c100", "c100", "Drill100.tvt", {Category("kid", "kid", "Drill9.tvt")});
    // Level 1 marks the child as lying under c100.
    parent.Children[0].Level = 1;
    std::vector<std::pair<TTreeNodeRec, int>> nodes;
    // The data sizes are -1, 0, 100, 800 and 758. The test expects only the last two nodes to
    // carry data.
    nodes.push_back({Category("none", "none", "DrillN.tvt"), -1});
    nodes.push_back({Category("zero", "zero", "Drill0.tvt"), 0});
    nodes.push_back({parent, 100});
    nodes.push_back({Category("c800", "e800", "Drill800.tvt"), 800});
    nodes.push_back({Category("c758", "e758", "Drill758.tvt"), 758});
    QDir().mkpath(Trees());
    QFile file(Trees() + "Bin.cat");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BinaryTree(nodes));
    file.close();
    WriteList(DataDir + "Data/zx50.tro", {"Typy.cat=1", "Bin.cat=1"});
    // Nothing asks for a name or shows a tip when the window is first activated.
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    // The binary tree is not the stored one, so its page is chosen by clicking its tab.
    ASSERT_TRUE(ShowStarted(Create()));

    // The tab chosen by a click, as the user chooses it.
    QTabBar *tabs = Frm->pnDrills->tabBar();
    ASSERT_EQ(Frm->pnDrills->tabText(1), "Bin");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(Frm->pnDrills->currentIndex(), 1);
    TTreeViewEx *view = Frm->CurrentTreeView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->topLevelItemCount(), 5);
    view->expandAll();
    EXPECT_FALSE(Frm->grab().isNull());
    // Without data a node shows the text it was stored with; with data, its caption.
    const QStringList shown = {"none", "zero", "c100", "c800", "c758"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(view->TopNode(i)->data(0, Qt::DisplayRole).toString(), shown[i]);
        EXPECT_EQ(view->TopNode(i)->text(0), shown[i]);
        // Only the nodes of 800 and 758 bytes have Data.
        EXPECT_EQ(bool(view->TopNode(i)->Data), i >= 3) << i;
        view->setCurrentItem(view->TopNode(i));
        // Only nodes with data give a list file when chosen. The others leave the current list
        // file empty.
        EXPECT_EQ(Frm->CurrentListFile, i == 3 ? "Drill800.tvt" : i == 4 ? "Drill758.tvt" : "") << i;
    }
    ASSERT_EQ(view->TopNode(2)->childCount(), 1);
    // c100's child is read from after its parent's block and still shows its text.
    EXPECT_EQ(view->TopNode(2)->Child(0)->NodeText(), "kid");
    ZXOptions.Language.Name = EnglishLanguageName;
    EXPECT_EQ(view->TopNode(0)->data(0, Qt::DisplayRole).toString(), "none");
    // In English, a node without data keeps its stored text, while one with data shows its second
    // caption.
    EXPECT_EQ(view->TopNode(3)->data(0, Qt::DisplayRole).toString(), "e800");
    EXPECT_FALSE(view->grab().isNull());

    // Saved in the text form: a node without data has empty fields.
    ASSERT_TRUE(Frm->SaveTree());
    QStringList lines;
    LoadStringsFromFile(lines, Trees() + "Bin.cat");
    // The tree is saved as text under "ZX50": the node count, then one line per node with its
    // level shown by leading spaces. Nodes without data have empty fields, and c100's child is
    // indented one step further.
    EXPECT_EQ(lines, QStringList({"ZX50", "5", " ;;;0", " ;;;0", " ;;;1", "  ;;;0",
                                  " c800;e800;Drill800.tvt;0", " c758;e758;Drill758.tvt;0"}));
}

// A chain of levels categories, each the only child of the one before.
TTreeNodes Chain(int levels)
{
    TTreeNodes nodes;
    // Built from the deepest level up: each pass makes the node made before the only child of a
    // new node one level higher. For 3000 levels the single top node is L0 and the bottom one is
    // L2999.
    for (int i = levels - 1; i >= 0; --i) {
        TTreeNodeRec node = Category(QString("L%1").arg(i), QString("E%1").arg(i), QString("Drill%1.tvt").arg(i));
        node.Level = i;
        if (!nodes.empty()) node.Children.push_back(std::move(nodes.back()));
        // The previous node was moved out above, so the vector is replaced before the new node
        // goes in.
        nodes = TTreeNodes();
        nodes.push_back(std::move(node));
    }
    return nodes;
}

TEST_F(Navigator, ATreeOfThreeThousandLevelsIsShownAndSavedWholeFromEitherForm)
{
    const int levels = 3000;
    const TTreeNodes chain = Chain(levels);
    const QByteArray text = WriteTextTree("Deep;Deep", chain);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        QDir().mkpath(Trees());
        QFile file(Trees() + "Deep.cat");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The same chain is written once in the binary form and once in the text form to the same
        // file.
        if (binary) ASSERT_TRUE(WriteBinaryTree(file, chain));
        else file.write(text);
        file.close();
        ZXOptions.DrillCategoryFile = Trees() + "Deep.cat";
        Create()->show();
        TTreeViewEx *view = Frm->CurrentTreeView();
        ASSERT_TRUE(view);
        // All 3000 nodes are shown, and the deepest one, reached through the first child at each
        // level, is L2999.
        EXPECT_EQ(view->NodeCount(), levels);
        QTreeWidgetItem *deepest = view->TopNode(0);
        while (deepest->childCount() > 0) deepest = deepest->child(0);
        EXPECT_EQ(static_cast<TTreeNode *>(deepest)->Data->Caption1, QString("L%1").arg(levels - 1));
        EXPECT_FALSE(Frm->grab().isNull());
        ASSERT_TRUE(Frm->SaveTree());
        // A binary tree has no captions text: its first line is "ZX50" alone.
        QFile saved(Trees() + "Deep.cat");
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), binary ? WriteTextTree("", chain) : text);
        // Closing before the next pass, whose Create deletes this window.
        Frm->close();
    }
}

TEST_F(Navigator, LastPlaceSelectsTheCategoryAndIsStoredAtClosing)
{
    WriteTree("Typy.cat", "Typy;Kinds",
              {Category("A", "A", "Drill1.tvt"), Category("B", "B", "Drill2.tvt"), Category("C", "C", "Drill3.tvt")});
    // LastPlace names a list file, and the node with that list is selected at showing.
    ZXOptions.LastPlace = "Drill3.tvt";
    Create();
    Frm->show();
    ASSERT_TRUE(Frm->CurrentTreeView()->Selected());
    EXPECT_EQ(Frm->CurrentTreeView()->Selected()->Data->Caption1, "C");
    // A tree read from its file never has two categories of one list (each
    // gets its own); of nodes that do, the last is chosen.
    Frm->CurrentTreeView()->SetNodes(
        {Category("A", "A", "Drill1.tvt"), Category("B", "B", "Drill2.tvt"), Category("C", "C", "Drill2.tvt")});
    // Among nodes that share Drill2.tvt, the last one, C, is chosen.
    Frm->SelectNodeByListFile("Drill2.tvt", nullptr);
    ASSERT_TRUE(Frm->CurrentTreeView()->Selected());
    EXPECT_EQ(Frm->CurrentTreeView()->Selected()->Data->Caption1, "C");
    Frm->CurrentTreeView()->setCurrentItem(Frm->CurrentTreeView()->TopNode(0));
    Frm->close();
    // Closing stores the list file of the node that is current then, here A's.
    EXPECT_EQ(ZXOptions.LastPlace, "Drill1.tvt");
}

// The start loads the category it shows several times: a list it cannot
// read is told once, and its header says it was not read.
TEST_F(Navigator, AListTheStartCannotReadIsToldOnce)
{
    WriteTree("Typy.cat", "Typy;Kinds", {Category("A", "A", "Drill1.tvt"), Category("C", "C", "Drill3.tvt")});
    QDir().mkpath(Trees() + "Typy");
    WriteList(Trees() + "Typy/Drill1.tvt", {});
    WriteList(Trees() + "Typy/Drill3.tvt", {"x.MLT"});
    ZXOptions.LastPlace = "Drill3.tvt";
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    // Reads of Drill3.tvt fail while failing lives. The start reads it more than once but reports
    // it only once.
    FailingReads failing(Trees() + "Typy/Drill3.tvt", 0);
    Create();
    // The first activation follows the showing.
    ASSERT_TRUE(ShowStarted(Frm));
    EXPECT_GT(FailingReads::Failures(), 1);
    ASSERT_EQ(Boxes.Texts.size(), 1) << Boxes.Texts.join('|').toStdString();
    EXPECT_TRUE(Boxes.Texts[0].contains("Drill3.tvt")) << Boxes.Texts[0].toStdString();
    // The status line shows the category's name with the note that the list was not read, and no
    // counts.
    EXPECT_EQ(Frm->menudrillinfo->text(), "C (nie odczytano listy)");
    // Chosen again afterwards, it is told again.
    Frm->CurrentTreeView()->setCurrentItem(Frm->CurrentTreeView()->TopNode(0));
    // Choosing A and then C again loads the list anew, and the failure is reported once more.
    Frm->CurrentTreeView()->setCurrentItem(Frm->CurrentTreeView()->TopNode(1));
    EXPECT_EQ(Boxes.Texts.size(), 2);
}

// A file where a list should be that is no list (larger than any, or no
// text) is never read whole: it is told once a run, and its category shows
// no rows; here a list may hold 16 KB.
TEST_F(Navigator, AListFileThatIsNoListIsToldOnceARunAndItsCategoryShownEmpty)
{
    // TSmallBounds lowers the bounds for the length of the test; the test expects 16 KB for a
    // list.
    TSmallBounds bounds;
    WriteExercise("a.MLT", "Pierwszy");
    WriteTree("Typy.cat", "Typy;Kinds",
              {Category("A", "A", "Drill1.tvt"), Category("B", "B", "Drill2.tvt"), Category("C", "C", "Drill3.tvt")});
    QDir().mkpath(Trees() + "Typy");
    WriteList(Trees() + "Typy/Drill1.tvt", {"a.MLT"});
    // Past a short first line come 20 << 10 = 20480 bytes, which exceeds 16 KB.
    Folders.WriteFile("data/Trees/Typy/Drill2.tvt", "a.MLT\r\n" + QByteArray(20 << 10, 'x'));
    // 3000 zero bytes are under the bound but are no text.
    Folders.WriteFile("data/Trees/Typy/Drill3.tvt", QByteArray(3000, '\0'));
    Create();
    Frm->pnDrillsChange();
    const auto choose = [this](int category) {
        Frm->CurrentTreeView()->setCurrentItem(Frm->CurrentTreeView()->TopNode(category));
        return Frm->tlDrills->RowCount();
    };
    ASSERT_EQ(choose(0), 1);
    EXPECT_EQ(choose(1), 0);
    EXPECT_EQ(Frm->menudrillinfo->text(), "B (nie odczytano listy)");
    EXPECT_EQ(choose(2), 0);
    // Each file gets its own reason, both through ReadFailureMessage.
    EXPECT_EQ(Boxes.Texts, QStringList({ReadFailureMessage(Trees() + "Typy/Drill2.tvt",
                                                           "Plik jest większy niż 16 KB, a plik tego rodzaju nie bywa "
                                                           "tak duży"),
                                        ReadFailureMessage(Trees() + "Typy/Drill3.tvt", "Plik nie jest listą ćwiczeń")}));
    // Chosen again, neither is told again; nor is a cache made, nor the file written.
    EXPECT_EQ(choose(0), 1);
    EXPECT_EQ(choose(1), 0);
    EXPECT_EQ(choose(2), 0);
    EXPECT_EQ(Boxes.Texts.size(), 2);
    EXPECT_FALSE(QFile::exists(Trees() + "Typy/Drill2.pl"));
    // The file is untouched: 7 bytes of "a.MLT\r\n" plus 20480.
    EXPECT_EQ(QFileInfo(Trees() + "Typy/Drill2.tvt").size(), 7 + (20 << 10));
}

// A tree file larger than any tree the same way: told once, its page without a tree.
TEST_F(Navigator, ATreeFileLargerThanAnyTreeIsToldOnceARunAndItsPageShowsNoTree)
{
    TSmallBounds bounds;
    WriteTree("Typy.cat", "Typy;Kinds", {Category("A", "A", "Drill1.tvt")});
    // Twenty kilobytes of padding after a valid-looking head, so the bound, not the content,
    // rejects the tree.
    Folders.WriteFile("data/Trees/Duze.cat", "ZX50Duze;Big\r\n0\r\n" + QByteArray(20 << 10, ' '));
    WriteList(DataDir + "Data/zx50.tro", {"Typy.cat=1", "Duze.cat=1"});
    Create();
    Frm->pnDrills->setCurrentIndex(1);
    ASSERT_TRUE(Frm->CurrentTreeView());
    EXPECT_EQ(Frm->CurrentTreeView()->NodeCount(), 0);
    // Switching away and back does not report the file again.
    Frm->pnDrills->setCurrentIndex(0);
    Frm->pnDrills->setCurrentIndex(1);
    // The trees read again, as after another program's change: the file is not told again.
    Frm->ShowStoredTreesLater();
    DeliverPostedEvents();
    ASSERT_TRUE(Frm->CurrentTreeView());
    EXPECT_EQ(Frm->CurrentTreeView()->NodeCount(), 0);
    EXPECT_EQ(Boxes.Texts, QStringList{ReadFailureMessage(Trees() + "Duze.cat", "Plik jest większy niż 16 KB, a plik "
                                                                                "tego rodzaju nie bywa tak duży")});
}

// The cache keeps a row of a file that was missing when it was made: once
// the exercise is there, its category shows it as it is, and the cache is
// made again.
TEST_F(Navigator, AnExerciseCopiedInAfterItsRowWasCachedAsMissingIsShownAsItIs)
{
    WriteExercise("a.MLT", "Pierwszy");
    WriteTree("Typy.cat", "Typy;Kinds", {Category("A", "A", "Drill1.tvt"), Category("B", "B", "Drill2.tvt")});
    QDir().mkpath(Trees() + "Typy");
    // present_gaps.MLT does not exist yet, so its row is cached as missing.
    WriteList(Trees() + "Typy/Drill1.tvt", {"a.MLT", "present_gaps.MLT"});
    WriteList(Trees() + "Typy/Drill2.tvt", {});
    Create();
    Frm->pnDrillsChange();
    const auto descriptions = [this] {
        QStringList shown;
        for (int i = 0; i < Frm->tlDrills->RowCount(); ++i) shown << Frm->tlDrills->Row(i)[colOpis];
        shown.sort();
        return shown;
    };
    // A missing file is shown as a row whose description says so.
    ASSERT_EQ(descriptions(), QStringList({" File present_gaps.MLT is missing", " Pierwszy"}));
    ASSERT_TRUE(QFile::exists(Trees() + "Typy/Drill1.pl"));
    WriteExercise("present_gaps.MLT", "Luki");
    // Choosing B and then A reloads A's list. The file now exists, so its cached missing row is
    // replaced by the exercise's description.
    Frm->CurrentTreeView()->setCurrentItem(Frm->CurrentTreeView()->TopNode(1));
    Frm->CurrentTreeView()->setCurrentItem(Frm->CurrentTreeView()->TopNode(0));
    EXPECT_EQ(descriptions(), QStringList({" Luki", " Pierwszy"}));
    QStringList cache;
    LoadStringsFromFile(cache, Trees() + "Typy/Drill1.pl");
    // The cache is rebuilt and holds exactly one row with the new description.
    EXPECT_EQ(cache.filter("Opis= Luki*").size(), 1) << cache.join('\n').toStdString();
}

TEST_F(Navigator, ListColumnsAreReachedByNameFromTheLanguageFile)
{
    // The language file names columns in two ways, by a name made of the list's name and the
    // column's, and by index. The test expects Columns[2] to be colTrudnosc.
    Folders.WriteFile("program/zx50en.lng", ToCp1250("[MainFormCaptions]\r\ntlDrillsOpis.Caption=Description\r\n"
                                                     "tlDrillsWynik.Width=77\r\ntlDrills.Columns[2].Caption=Level\r\n"));
    Create();
    LoadFormTexts(Frm, Folders.ProgramDir() + "zx50en.lng", "MainFormCaptions");
    EXPECT_EQ(Frm->tlDrills->headerItem()->text(colOpis), "Description");
    EXPECT_EQ(Frm->tlDrills->columnWidth(colWynik), 77);
    EXPECT_EQ(Frm->tlDrills->headerItem()->text(colTrudnosc), "Level");
}

TEST_F(Navigator, ShownColumnTakesItsWidthFromTheSettingsFile)
{
    // Default widths come from the program's zx50.cfg, under the same column name as in the
    // language file.
    Folders.WriteFile("program/zx50.cfg", "[DefaultColumnWidths]\r\ntlDrillsJezyk=77\r\n");
    Create();
    TExerciseList *list = Frm->tlDrills;
    EXPECT_TRUE(list->isColumnHidden(colJezyk));
    list->ShowColumn(6, true);
    EXPECT_FALSE(list->isColumnHidden(colJezyk));
    EXPECT_EQ(list->columnWidth(colJezyk), 77);
    list->ShowColumn(6, false);
    // Hiding the column again sets only its hidden state.
    EXPECT_TRUE(list->isColumnHidden(colJezyk));
    list->ShowColumn(2, true);   // no width stored: fitted to its contents
    EXPECT_GT(list->columnWidth(colPlik), 0);
}

TEST_F(Navigator, EnterActsAsADoubleClickAndCutCellsGetHints)
{
    Create();
    TExerciseList *list = Frm->tlDrills;
    TExerciseRow row;
    // A description of 200 characters is cut in its cell, so CutCellText gives it back as the
    // cell's hint; the short count is not cut and gives an empty hint.
    row[colOpis] = " " + QString(200, 'x');
    row[colIlosc] = " 1";
    list->AddRow(row);
    list->resize(600, 300);
    list->show();
    QSignalSpy activated(list, &TExerciseList::RowActivated);
    list->setCurrentItem(list->topLevelItem(0));
    // Enter on the current row emits RowActivated once, the same signal a double click gives.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(activated.count(), 1);
    const QRect opis = list->visualRect(list->model()->index(0, colOpis));
    const QRect ilosc = list->visualRect(list->model()->index(0, colIlosc));
    EXPECT_EQ(list->CutCellText(opis.center()), row[colOpis]);
    EXPECT_EQ(list->CutCellText(ilosc.center()), "");
}

TEST_F(Navigator, RowHeightsFollowTheIconSize)
{
    Create();
    Frm->tlDrills->SetSmallIcons(1);
    // SetSmallIcons makes rows 18 pixels for 1, and 26 pixels for both 0 and 5.
    EXPECT_EQ(Frm->tlDrills->RowHeight(), 18);
    Frm->tlDrills->SetSmallIcons(0);
    EXPECT_EQ(Frm->tlDrills->RowHeight(), 26);
    Frm->tlDrills->SetSmallIcons(5);
    EXPECT_EQ(Frm->tlDrills->RowHeight(), 26);
    // KindIcon makes the icon at the size asked for.
    EXPECT_EQ(TExerciseList::KindIcon(4, 24).size(), QSize(24, 24));
    EXPECT_EQ(TExerciseList::KindIcon(4, 16).size(), QSize(16, 16));
}

TEST_F(Navigator, ErrorOfACommandIsShownNotThrown)
{
    // RunCommand catches the exception and shows its message in a box instead.
    RunCommand([] { throw EInOutError("Disk full"); });
    EXPECT_EQ(Boxes.Texts, QStringList{"Disk full"});
}

TExerciseRow ListRow(const QString &description, const QString &kind, const QString &result, const QString &markId)
{
    TExerciseRow row;
    row[colOpis] = description;
    row[colTyp] = kind;
    row[colWynik] = result;
    // colProg is "2" for a row with a result and "0" otherwise.
    row[colProg] = result.isEmpty() ? "0" : "2";
    row[colWynikID] = markId;
    return row;
}

TEST(ExerciseList, ColumnsFitTheBoldCellsOfTestedRowsAfterARefresh)
{
    const TZXOptions saved = ZXOptions;
    ZXOptions.AutoFit = false;
    ZXOptions.PerfectBold = true;
    TExerciseList list;
    list.resize(900, 300);
    list.show();
    list.AddRow(ListRow(" Słówka", " Słówka polsko-angielskie", "", "1"));
    list.FitColumns();
    // Width of the result column while the row has no result, used below as the lower bound.
    const int wynik = list.columnWidth(colWynik);
    // A session's result turns the row bold and fills its result.
    list.Item(0)->setData(colWynik, Qt::DisplayRole, "celujący (100 %)");
    list.Item(0)->setData(colProg, Qt::DisplayRole, "2");
    list.Item(0)->setData(colWynikID, Qt::DisplayRole, "6");
    QCoreApplication::processEvents();   // the list fits itself once the cells changed
    QFont bold = list.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Both columns must be wide enough for the bold text, so neither cell is cut and neither gives
    // a hint.
    EXPECT_GE(list.columnWidth(colWynik), metrics.horizontalAdvance("celujący (100 %)"));
    EXPECT_GE(list.columnWidth(colTyp), metrics.horizontalAdvance(" Słówka polsko-angielskie"));
    EXPECT_GE(list.columnWidth(colWynik), wynik);
    EXPECT_TRUE(list.CutCellText(list.visualRect(list.model()->index(0, colWynik)).center()).isEmpty());
    EXPECT_TRUE(list.CutCellText(list.visualRect(list.model()->index(0, colTyp)).center()).isEmpty());
    // A column the list fits is never made narrower than the user made it wider.
    list.setColumnWidth(colWynik, 400);
    list.FitColumns();
    // FitColumns leaves the user's 400 pixels as they are.
    EXPECT_EQ(list.columnWidth(colWynik), 400);
    ZXOptions = saved;
}

TEST(ExerciseList, AShiftClickAddsASortColumn)
{
    TExerciseList list;
    list.resize(900, 300);
    list.setSortingEnabled(true);
    list.sortByColumn(colTyp, Qt::AscendingOrder);
    // Sorted by kind, the rows are A: a, d and B: c, b. A Shift+click on the description sorts
    // within each kind, giving "adbc". A second click gives "dacb", and turning the kind round
    // then gives "cbda".
    const char *rows[][2] = {{" c", " B"}, {" a", " A"}, {" b", " B"}, {" d", " A"}};
    for (const auto &r : rows) list.AddRow(ListRow(r[0], r[1], "", "1"));
    list.show();
    const auto order = [&list] {
        QStringList names;
        for (int i = 0; i < list.RowCount(); ++i) names << list.Row(i)[colOpis].trimmed();
        return names.join("");
    };
    const auto click = [&list](int column, Qt::KeyboardModifiers modifiers) {
        const QHeaderView *header = list.header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    };
    ASSERT_EQ(order().size(), 4);
    click(colOpis, Qt::ShiftModifier);   // kind first, then description
    EXPECT_EQ(order(), "adbc");
    EXPECT_EQ(list.SortKeys().size(), 2);
    click(colOpis, Qt::ShiftModifier);   // the description turned round
    EXPECT_EQ(order(), "dacb");
    click(colTyp, Qt::ShiftModifier);    // the kind turned round, the description still descending
    EXPECT_EQ(order(), "cbda");
    click(colOpis, Qt::NoModifier);      // a plain click: the description alone
    EXPECT_EQ(list.SortKeys().size(), 1);
    EXPECT_EQ(list.SortKeys().first().Column, colOpis);
    EXPECT_EQ(order().size(), 4);
    // With a single sort key, rows of equal kind no longer stay grouped, so either direction may
    // be current after the plain click.
    EXPECT_TRUE(order() == "abcd" || order() == "dcba") << order().toStdString();
}

// The files listed and chosen before a reload, the files listed after it, and the current and
// selected files expected afterwards.
struct ChosenRowsCase {
    const char *Name;
    QStringList Before, Selected;   // the files listed and the selected ones
    QString Current;
    QStringList After;              // the files listed when the list is read anew
    QString ExpectedCurrent;
    QStringList ExpectedSelected;
};
void PrintTo(const ChosenRowsCase &c, std::ostream *os) { *os << c.Name; }

class ChosenRowsTest : public testing::TestWithParam<ChosenRowsCase> {};

// The rows chosen before a list is read anew are chosen again afterwards,
// wherever they are listed now.
TEST_P(ChosenRowsTest, TheRowsChosenBeforeAreChosenAgain)
{
    const ChosenRowsCase &c = GetParam();
    TExerciseList list;
    // Each row's colFileName is the file name, which ChosenRows and ChooseRows match rows by.
    const auto fill = [&list](const QStringList &files) {
        list.ClearExerciseRows();
        for (const QString &file : files) {
            TExerciseRow row = ListRow(" " + file, " kind", "", "1");
            row[colFileName] = file;
            list.AddRow(row);
        }
    };
    fill(c.Before);
    for (int i = 0; i < list.RowCount(); ++i) {
        const QString file = list.Row(i)[colFileName];
        // NoUpdate makes the row current without changing the selection, so current and selected
        // can differ, as in TheFocusedRowNotSelected.
        if (file == c.Current) list.setCurrentItem(list.Item(i), 0, QItemSelectionModel::NoUpdate);
        list.Item(i)->setSelected(c.Selected.contains(file));
    }
    // The choice is taken before the rows are cleared and filled again.
    const TExerciseList::TChosenRows chosen = list.ChosenRows();
    fill(c.After);
    list.ChooseRows(chosen);
    auto *current = static_cast<TExerciseItem *>(list.currentItem());
    EXPECT_EQ(current ? current->Row[colFileName] : QString(), c.ExpectedCurrent);
    QStringList selected;
    for (int i = 0; i < list.RowCount(); ++i)
        if (list.Item(i)->isSelected()) selected << list.Row(i)[colFileName];
    EXPECT_EQ(selected, c.ExpectedSelected);
}

// When the current row is gone, the first listed row takes its place and is selected. When no
// chosen row remains, the current one is selected, as in TheSelectedRowsGone. With nothing chosen,
// the first row becomes current and selected.
INSTANTIATE_TEST_SUITE_P(
    ExerciseList, ChosenRowsTest,
    testing::Values(
        ChosenRowsCase{"OneRow", {"a", "b", "c"}, {"b"}, "b", {"a", "b", "c"}, "b", {"b"}},
        ChosenRowsCase{"ListedInAnotherOrder", {"a", "b", "c"}, {"b"}, "b", {"c", "b", "a"}, "b", {"b"}},
        ChosenRowsCase{"SeveralRows", {"a", "b", "c", "d"}, {"a", "c"}, "c", {"a", "b", "c", "d"}, "c", {"a", "c"}},
        ChosenRowsCase{"TheFocusedRowNotSelected", {"a", "b", "c"}, {"a"}, "c", {"a", "b", "c"}, "c", {"a"}},
        ChosenRowsCase{"TheSelectedRowsGone", {"a", "b", "c"}, {"a"}, "c", {"b", "c"}, "c", {"c"}},
        ChosenRowsCase{"TheFocusedRowGone", {"a", "b", "c"}, {"b"}, "b", {"c", "a"}, "c", {"c"}},
        ChosenRowsCase{"NothingChosen", {"a", "b"}, {}, "", {"a", "b"}, "a", {"a"}},
        ChosenRowsCase{"NoRowsNow", {"a", "b"}, {"a"}, "a", {}, "", {}}),
    [](const testing::TestParamInfo<ChosenRowsCase> &info) { return std::string(info.param.Name); });

TEST(BackgroundImage, CoversTheAreaCentred)
{
    // The scale is the larger of the two ratios: for 800 by 600 over 400 by 400 it is max(2, 1.5)
    // = 2, and over 1600 by 300 it is max(0.5, 2) = 2. An empty picture gives 0.
    EXPECT_DOUBLE_EQ(TBackgroundImage::CoverScale(QSize(800, 600), QSize(400, 400)), 2.0);
    EXPECT_DOUBLE_EQ(TBackgroundImage::CoverScale(QSize(800, 600), QSize(1600, 300)), 2.0);
    EXPECT_DOUBLE_EQ(TBackgroundImage::CoverScale(QSize(800, 600), QSize()), 0.0);
    TBackgroundImage image;
    image.resize(800, 600);
    image.UpdateScale();
    EXPECT_DOUBLE_EQ(image.Scale(), 1.0);   // an empty picture leaves the scale
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image.SetPicture(picture);
    // Setting a 400 by 400 picture on an 800 by 600 image gives a scale of 2.
    EXPECT_DOUBLE_EQ(image.Scale(), 2.0);
}

TEST(ListActions, FollowThePageTheSelectionAndTheClipboard)
{
    // Looks up an action by name in ListActionStates' output, and fails the test when the name is
    // missing.
    const auto state = [](const TListActionInputs &in, const QString &name) {
        for (const TActionState &s : ListActionStates(in))
            if (s.Name == name) return s.Enabled;
        ADD_FAILURE() << name.toStdString();
        return false;
    };
    // Inputs left at their defaults stand for the file browser: no tree page. One row is listed
    // and selected.
    TListActionInputs browser;
    browser.Selected = 1;
    browser.Rows = 1;
    browser.FirstKind = "11";
    EXPECT_TRUE(state(browser, "btPanLearn"));
    EXPECT_FALSE(state(browser, "btPanView"));
    EXPECT_FALSE(state(browser, "btPanCopy"));
    EXPECT_FALSE(state(browser, "btPanPlus"));
    EXPECT_TRUE(state(browser, "acDAddM"));
    // The same selection on a system tree page with the clipboard filled: viewing, copying and
    // pasting open, while adding is closed.
    TListActionInputs system = browser;
    system.TreePage = true;
    system.SystemTree = true;
    system.FirstKind = "2";
    system.Clipboard = true;
    EXPECT_TRUE(state(system, "btPanView"));
    EXPECT_TRUE(state(system, "btPanCopy"));
    EXPECT_TRUE(state(system, "btPanPaste"));
    EXPECT_FALSE(state(system, "acDAddM"));
    EXPECT_FALSE(state(system, "btPanFolPaste"));
    EXPECT_TRUE(state(system, "miConvertSTD"));
    EXPECT_FALSE(state(system, "miConvertDIC"));
    EXPECT_FALSE(state(system, "btPanEdit"));
}

}  // namespace
