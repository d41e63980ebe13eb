/*
 * Tests how the main window opens, edits and redraws exercises picked from its exercise list. The
 * ListOpening fixture writes a tree file with one category whose list file names a.STM and b.STM.
 * It adds that tree as a page, selects the category and shows the window. Each test then selects
 * rows and fires a command or key. It checks the Opened recorder, the row cells, the statistics
 * line and the recorded message boxes. StoreResult puts a lambda into Opened.During that saves a
 * result while the session is open, so tests see what the list does when a session ends.
 * ListEditing adds a registered editor, and RealEditor drives the real TEditFrm.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <optional>
#include <QToolButton>

#include "authoring/Edit.h"
#include "authoring/chsFT.h"
#include "core/marks.h"
#include "core/students.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/FocusStyle.h"
#include "main/ExerciseList.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "main/pwd.h"
#include "main/stud.h"
#include "sessions/SkinButton.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/common/ModalScript.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/SettledStudents.h"
#include "tests/core/PrintQt.h"
#include "tests/main/OpenFixture.h"
#include "tests/main/StartedWindow.h"

namespace {

// A tree page with one category listing the exercises a.STM ("Alpha") and b.STM ("Beta").
class ListOpening : public OpenFixture {
protected:
    void SetUp() override
    {
        OpenFixture::SetUp();
        // The default student learns; the first activation gives it its display name.
        Folders.WriteFile("program/test.lng", "[Main]\r\nDefaultStudentName=Student\r\n");
        // Points the options at the language file written just above, whose only entry gives the
        // default student its display name.
        ZXOptions.Language.FileName = "test.lng";
        ZXOptions.StudentName = DefaultStudentKey;
        ZXOptions.Program.EditingEnabled = true;
        // A summary that already exists is left alone; OwnSummary records whether TearDown must
        // delete the one made here.
        if (!StatisticsSummary) {
            StatisticsSummary = new TStatisticsSummary;
            OwnSummary = true;
        }
        // A and B keep the paths WriteExercise returns; tests compare them with
        // Opened.Fields.DrillFile, while the list's own cells hold bare names.
        A = WriteExercise("a.STM", 10, 50, "Alpha");
        B = WriteExercise("b.STM", 10, 50, "Beta");
        TreeFile = Folders.Root() + "/trees/T.cat";
        ZXOptions.DrillCategoryFile = TreeFile;
        QDir().mkpath(Folders.Root() + "/trees");
        // One category node whose list file is Drill1.tvt; its "Kat" is the text that opens the
        // statistics line, as in "Kat (2) Learned :0, ...".
        ASSERT_TRUE(SaveTreeFile(TreeFile, "T;T", {TTreeNodeRec::Category(TTreeNodeData("Drill1.tvt", "Kat", "Cat"))}));
        ListFile = GetListFolder(TreeFile) + "Drill1.tvt";
        // The folder must exist before the list file can be saved into it; the list file lives in
        // the folder derived from the tree file.
        QDir().mkpath(GetListFolder(TreeFile));
        ASSERT_TRUE(SaveStringsToFile({"a.STM", "b.STM"}, ListFile));
        // Opened is registered under the session window's name; tests read its Count, Fields and
        // During after each opening.
        Register("TSTMTestFrm", Opened);
        // The file browser stands before a page added later.
        Frm->pnDrills->setCurrentWidget(Frm->AddTreePage(TreeFile, "T", true, QString()));
        Frm->pnDrillsChange();   // the page's tree is known only once it is added
        // Loading the category fills the list, so the row count can be checked once the window is
        // shown.
        SelectCategory();
        ASSERT_TRUE(ShowStarted(Frm));
        // StudentName was set to DefaultStudentKey above, so showing the window is expected to
        // leave the default student in use.
        ASSERT_TRUE(ZXOptions.UseDefaultStudent);
        ASSERT_EQ(Frm->tlDrills->RowCount(), 2);
    }
    void TearDown() override
    {
        // The base fixture is torn down first; the summary is deleted only if SetUp made it, and
        // the pointer is cleared so the next SetUp makes a fresh one.
        OpenFixture::TearDown();
        if (OwnSummary) {
            delete StatisticsSummary;
            StatisticsSummary = nullptr;
        }
    }
    // Selects the first top-level item of the current tree view and calls the change handler
    // directly, as the tree's selection would; tests call it again to reload the rows, for example
    // after removing the row caches.
    void SelectCategory()
    {
        TTreeViewEx *view = Frm->CurrentTreeView();
        ASSERT_TRUE(view);
        view->setCurrentItem(view->topLevelItem(0));
        Frm->menuTVDrillsChange(view, view->Selected());
    }
    // Returns a reference into the list's rows, so tests that compare a row before and after an
    // action copy it first.
    const TExerciseRow &RowCells(const QString &bare) const { return Frm->tlDrills->Row(RowOf(bare)); }
    // A session that stores a result of the current student for the opened file.
    void StoreResult(bool test, int questions, int correct)
    {
        Opened.During = [test, questions, correct](const TSessionFields &f) {
            TStudents students;
            students.LoadFromFile();
            TStatItem item;
            item.FileName = f.DrillFile;
            item.IsTest = test;
            item.Questions = questions;
            item.CorrectAnswers = correct;
            item.Date = DateTimeToDays(QDateTime::currentDateTime());
            students.GetItem(0).Stats.Add() = item;
            students.SaveToFile();
        };
    }
    // Reads each selected item's file-name cell, so the result holds bare names such as "a.STM",
    // not paths.
    QStringList SelectedFiles() const
    {
        QStringList files;
        for (QTreeWidgetItem *item : Frm->tlDrills->selectedItems())
            files << static_cast<TExerciseItem *>(item)->Row[colFileName];
        return files;
    }

    TOpenedWindow Opened;
    QString A, B, TreeFile, ListFile;
    bool OwnSummary = false;
};

// Name labels the test, Mode is the mode the session must be opened in, and Trigger performs the
// gesture on the window.
struct BindingCase {
    const char *Name;
    int Mode;
    std::function<void(TMainFrm *)> Trigger;
};
// Lets googletest print a case by its name.
void PrintTo(const BindingCase &c, std::ostream *os) { *os << c.Name; }

class ListBindings : public ListOpening, public testing::WithParamInterface<BindingCase> {};

TEST_P(ListBindings, OpenTheFirstSelectedRowInTheirModeWithTheToolbarLockedAndTheNavigatorHidden)
{
    const BindingCase &c = GetParam();
    Select({"a.STM"});
    bool locked = false, hidden = false;
    // Captured by reference and run only while the session is open, so locked and hidden show the
    // window's state during the session, not after it.
    Opened.During = [&](const TSessionFields &) {
        locked = !Frm->btLearn->isEnabled() && !Frm->btPanel->isEnabled() && !Frm->btEdit->isEnabled();
        hidden = Frm->menuPanel->isHidden();
    };
    // After the trigger returns the session is over; the toolbar must be enabled and the panel
    // shown again, with no message box raised.
    c.Trigger(Frm);
    ASSERT_EQ(Opened.Count, 1);
    EXPECT_EQ(Opened.Fields.Mode, c.Mode);
    EXPECT_EQ(Opened.Fields.DrillFile, A);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(Frm->btLearn->isEnabled());
    EXPECT_FALSE(Frm->menuPanel->isHidden());
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join('|').toStdString();
}

void Click(TMainFrm *frm, const char *name) { frm->findChild<QAbstractButton *>(name)->click(); }
void Trigger(TMainFrm *frm, const char *name) { frm->findChild<QAction *>(name)->trigger(); }
// The double-click handler takes its mode from DoubleClickMode, so the option is set first. The
// signal is emitted directly with the current item, without a mouse.
void DoubleClick(TMainFrm *frm, int mode)
{
    ZXOptions.DoubleClickMode = mode;
    TExerciseList *list = frm->tlDrills;
    emit list->itemDoubleClicked(list->currentItem(), colOpis);
}

// The name generator turns each case's Name into the test's name, so the names must stay unique
// identifiers. The table expects 2 from learn, 1 from test and 6 from view.
INSTANTIATE_TEST_SUITE_P(
    Each, ListBindings,
    testing::Values(BindingCase{"btPanLearn", 2, [](TMainFrm *f) { Click(f, "btPanLearn"); }},
                    BindingCase{"btPanTest", 1, [](TMainFrm *f) { Click(f, "btPanTest"); }},
                    BindingCase{"btPanView", 6, [](TMainFrm *f) { Click(f, "btPanView"); }},
                    BindingCase{"acLearn", 2, [](TMainFrm *f) { Trigger(f, "acLearn"); }},
                    BindingCase{"pmDNauka", 2, [](TMainFrm *f) { Trigger(f, "pmDNauka"); }},
                    BindingCase{"pmDTest", 1, [](TMainFrm *f) { Trigger(f, "pmDTest"); }},
                    BindingCase{"pmDView", 6, [](TMainFrm *f) { Trigger(f, "pmDView"); }},
                    BindingCase{"DoubleClickLearn", 2, [](TMainFrm *f) { DoubleClick(f, 0); }},
                    BindingCase{"DoubleClickTest", 1, [](TMainFrm *f) { DoubleClick(f, 1); }},
                    BindingCase{"Enter", 2,
                                [](TMainFrm *f) {
                                    // With DoubleClickMode 0, Return is expected to open in mode
                                    // 2, like a learning double-click.
                                    ZXOptions.DoubleClickMode = 0;
                                    QTest::keyClick(f->tlDrills, Qt::Key_Return);
                                }}),
    [](const testing::TestParamInfo<BindingCase> &info) { return std::string(info.param.Name); });

// The keys move the selection the commands act on, wherever the current
// cell was put (the file column is hidden), and Enter opens that row.
TEST_F(ListOpening, KeysMoveTheSelectionAndEnterOpensTheRowTheyReached)
{
    // Mode 0 makes Return and Enter open for learning; the test checks only which file opens.
    ZXOptions.DoubleClickMode = 0;
    TExerciseList *list = Frm->tlDrills;
    Frm->activateWindow();
    list->setFocus();
    ASSERT_EQ(SelectedFiles(), QStringList{"a.STM"});
    // The current cell starts in the hidden file column; each step below also checks that moving
    // the selection puts the current cell in a shown column.
    ASSERT_TRUE(list->isColumnHidden(list->currentColumn()));   // put there by the category's loading
    const struct {
        Qt::Key Key;
        const char *Selected;
    } steps[] = {{Qt::Key_Down, "b.STM"}, {Qt::Key_Up, "a.STM"}, {Qt::Key_End, "b.STM"}, {Qt::Key_Home, "a.STM"},
                 {Qt::Key_PageDown, "b.STM"}};
    for (const auto &step : steps) {
        QTest::keyClick(list, step.Key);
        EXPECT_EQ(SelectedFiles(), QStringList{step.Selected}) << step.Selected;
        EXPECT_FALSE(list->isColumnHidden(list->currentColumn()));
    }
    // PageDown left b.STM selected, so Return opens B; Up then selects a.STM, and the keypad's
    // Enter opens A, the second opening.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(Opened.Count, 1);
    EXPECT_EQ(Opened.Fields.DrillFile, B);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Enter);
    ASSERT_EQ(Opened.Count, 2);
    EXPECT_EQ(Opened.Fields.DrillFile, A);
}

// Which of the navigator's halves has the keys is plain to see: the focused
// list's current row wears a dark frame, and a list without the focus shows
// its selection pale.
TEST_F(ListOpening, TheFocusedListMarksItsCurrentRow)
{
    // InstallPlainFocus is called as the program itself calls it, so the grabs show the program's
    // own look.
    InstallPlainFocus();   // as the program does
    TExerciseList *list = Frm->tlDrills;
    Frm->activateWindow();
    list->setFocus();
    // Focus arrives through the event loop, so the test waits for it and delivers posted events
    // before grabbing, letting the repaint finish.
    ASSERT_TRUE(WaitFor([list] { return list->hasFocus(); }));
    DeliverPostedEvents();
    const QImage focused = list->viewport()->grab().toImage();
    Frm->pnDrills->setFocus();
    ASSERT_TRUE(WaitFor([list] { return !list->hasFocus(); }));
    DeliverPostedEvents();
    const QImage unfocused = list->viewport()->grab().toImage();
    // Only the current row's band differs: its mark.
    const QRect band = list->visualItemRect(list->currentItem());
    // Compares the focused and unfocused grabs pixel by pixel: differences inside the current
    // row's band are counted apart from any outside it.
    int differing = 0, outside = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) ++(band.contains(x, y) ? differing : outside);
    // More differing pixels than half the band's width are required inside it, and none outside,
    // so the mark stays within the row.
    EXPECT_GT(differing, band.width() / 2);
    EXPECT_EQ(outside, 0);
    ASSERT_TRUE(list->currentItem()->isSelected());
    // Four pixels below the band's top lies between the frame and the text: focused it is exactly
    // the Highlight colour, unfocused it must be more than 40 gray levels lighter.
    const QPoint fill(band.center().x(), band.top() + 4);   // above the text, inside the frame
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(QColor(focused.pixel(fill)), highlight);
    EXPECT_GT(qGray(unfocused.pixel(fill)), qGray(highlight.rgb()) + 40) << QColor(unfocused.pixel(fill)).name().toStdString();
    // The band's top and bottom rows and its left column must be dark while the row just under the
    // top is light, so the mark is a thin frame around the filled row.
    for (const int y : {band.top(), band.bottom()}) EXPECT_LT(qGray(focused.pixel(band.center().x(), y)), 100) << y;
    EXPECT_GT(qGray(focused.pixel(band.center().x(), band.top() + 1)), 200);
    EXPECT_LT(qGray(focused.pixel(band.left(), band.center().y())), 100);
}

TEST_F(ListOpening, NothingOpensWithoutAFocusedRow)
{
    // With neither a selection nor a current item, the learn command must open nothing and leave
    // the toolbar enabled.
    Frm->tlDrills->clearSelection();
    Frm->tlDrills->setCurrentItem(nullptr);
    Frm->pmLearnClick();
    EXPECT_EQ(Opened.Count, 0);
    EXPECT_TRUE(Frm->btLearn->isEnabled());
}

TEST_F(ListOpening, AFailingWindowStillUnlocksTheToolbarAndShowsTheNavigator)
{
    // The session window's factory throws; the opening must still restore the toolbar and the
    // panel, and show the exception's message in exactly one box.
    RegisterSessionWindow("TSTMTestFrm", [](const TSessionFields &) -> QDialog * {
        throw EZXError("the window could not be made");
    });
    Select({"a.STM"});
    Click(Frm, "btPanTest");
    EXPECT_TRUE(Frm->btLearn->isEnabled());
    EXPECT_TRUE(Frm->btPanel->isEnabled());
    EXPECT_FALSE(Frm->menuPanel->isHidden());
    EXPECT_EQ(Boxes.Texts, QStringList{"the window could not be made"});
}

TEST_F(ListOpening, ATestOfSevenRightOfEightShowsItsMarkInTheOpenedRowOnly)
{
    // Of two selected rows the first in list order opens, not the focused one; b's row is copied
    // so the test can show it is untouched.
    Select({"a.STM", "b.STM"});   // b has the focus, a comes first
    const TExerciseRow before = RowCells("b.STM");
    StoreResult(true, 8, 7);
    Frm->pmDTestClick();
    ASSERT_EQ(Opened.Fields.DrillFile, A);
    const TExerciseRow &a = RowCells("a.STM");
    EXPECT_EQ(a[colProg], "2");
    // 7 of 8 is 87.5 %, shown as 88 %; the mark is computed from 88 and the 50 the exercise was
    // written with.
    EXPECT_EQ(a[colWynik], CalcMarkName(50, 88) + " (88 %)");
    EXPECT_EQ(a[colWynikID], QString::number(CalcMark(50, 88)));
    EXPECT_FALSE(a[colData].isEmpty());
    EXPECT_EQ(RowCells("b.STM"), before);
    // The line after the session counts the one TEST result: 7 of 8 is 87.5 %.
    EXPECT_EQ(Frm->menudrillinfo->text(), "Kat (2) Learned :0, Tested: 1 (average result=88%)");
}

// A session's results saved, the list and its line take them from what was
// saved: the students file is not read again.
TEST_F(ListOpening, TheEndOfASessionParsesNoStudentsAgain)
{
    Select({"a.STM"});
    StoreResult(true, 8, 7);
    // The parse counter is read before the session, so an equal count afterwards shows the row and
    // the line were filled from the saved data.
    const int parses = TStudents::StoredParses();
    Frm->pmDTestClick();
    ASSERT_EQ(Opened.Count, 1);
    EXPECT_EQ(RowCells("a.STM")[colWynik], CalcMarkName(50, 88) + " (88 %)");
    EXPECT_EQ(Frm->menudrillinfo->text(), "Kat (2) Learned :0, Tested: 1 (average result=88%)");
    EXPECT_EQ(TStudents::StoredParses(), parses);
}

// The students dialog closed on another student, the rows show that
// student's results, from the students already read.
TEST_F(ListOpening, ChoosingAnotherStudentShowsTheirResultsWithoutParsingTheStudentsAgain)
{
    const TOwnedGlobal<TStudents> programStudents(Students);
    {
        TStudents students;
        TStudentItem &own = students.Add();
        own.Name = DefaultStudentKey;
        TStatItem a;
        a.FileName = A;
        a.IsTest = 1;
        a.Questions = 8;
        a.CorrectAnswers = 7;
        own.Stats.Add() = a;
        TStudentItem &ola = students.Add();
        ola.Name = "Ola";
        TStatItem b = a;
        b.FileName = B;
        b.CorrectAnswers = 8;
        ola.Stats.Add() = b;
        students.SaveToFile();
    }
    // The summary is refreshed and the category reloaded so the rows start with the default
    // student's 88 %.
    Frm->RefreshStatisticsSummary();
    SelectCategory();
    ASSERT_EQ(RowCells("a.STM")[colWynik], CalcMarkName(50, 88) + " (88 %)");
    const int parses = TStudents::StoredParses();
    // The dialog script picks Ola, switches to her and closes with OK, making her the current
    // student.
    ModalScript script([](QDialog *dialog) {
        auto *frm = qobject_cast<TStudFrm *>(dialog);
        ASSERT_NE(frm, nullptr);
        const auto found = frm->lbStudents->findItems("Ola", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        frm->lbStudents->setCurrentItem(found.first());
        frm->btSwitch->click();
        frm->btOK->click();
    });
    Frm->miOStudentClick();
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(ZXOptions.StudentName, "Ola");
    // After the switch, a's result is empty and b's shows Ola's 100 %, with no new parse of the
    // students file.
    EXPECT_EQ(RowCells("a.STM")[colWynik], QString());
    EXPECT_EQ(RowCells("b.STM")[colWynik], CalcMarkName(50, 100) + " (100 %)");
    EXPECT_EQ(TStudents::StoredParses(), parses);
}

// The students dialog closed with the same student current leaves the list
// as it is: its rows show that student's results already. Another student
// made current shows theirs.
struct StudentsClosedCase {
    const char *Name;
    std::function<void(TStudFrm *, RecordingBoxes &)> Steps;   // they end with OK or Cancel
    bool Rebuilt;
};
void PrintTo(const StudentsClosedCase &c, std::ostream *os) { *os << c.Name; }

class StudentsClosed : public ListOpening, public testing::WithParamInterface<StudentsClosedCase> {};

TEST_P(StudentsClosed, TheListIsBuiltAgainOnlyForAnotherStudent)
{
    const StudentsClosedCase &c = GetParam();
    const TOwnedGlobal<TStudents> programStudents(Students);
    // Stored as another program stores it: the window has shown it before the dialog opens.
    ASSERT_TRUE(WrittenAndShown(Frm, [] {
        TStudents students;
        students.Add().Name = DefaultStudentKey;
        students.Add().Name = "Ola";
        students.SaveToFile();
    }));
    // A mark that only building the rows again takes away: the window's
    // showing of the results as stored after the dialog's own change fills
    // the result cells alone.
    const int row = RowOf("a.STM");
    // Writes over a's description in the list only; rebuilding the rows from the files replaces
    // it, so its survival shows whether the list was built again.
    Frm->tlDrills->Item(row)->Row[colOpis] = "as before";
    ModalScript script([&](QDialog *dialog) {
        auto *frm = qobject_cast<TStudFrm *>(dialog);
        ASSERT_NE(frm, nullptr);
        c.Steps(frm, Boxes);
    });
    Frm->miOStudentClick();
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(RowCells("a.STM")[colOpis] != "as before", c.Rebuilt);
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
}

void Choose(TStudFrm *frm, const QString &name)
{
    const auto found = frm->lbStudents->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    frm->lbStudents->setCurrentItem(found.first());
}

// Of the four ways to close the dialog, only choosing another student and confirming is expected
// to rebuild the rows.
INSTANTIATE_TEST_SUITE_P(
    Closes, StudentsClosed,
    testing::Values(StudentsClosedCase{"NothingDone", [](TStudFrm *frm, RecordingBoxes &) { frm->btOK->click(); },
                                       false},
                    StudentsClosedCase{"ASwitchCancelled",
                                       [](TStudFrm *frm, RecordingBoxes &) {
                                           Choose(frm, "Ola");
                                           frm->btSwitch->click();
                                           frm->btCancel->click();
                                       },
                                       false},
                    StudentsClosedCase{"AnotherStudentDeleted",
                                       [](TStudFrm *frm, RecordingBoxes &boxes) {
                                           Choose(frm, "Ola");
                                           // The queued Yes answers the question that the delete
                                           // button raises before Ola is removed.
                                           boxes.Answers = {ZXResultYes};
                                           frm->btDelete->click();
                                           frm->btOK->click();
                                       },
                                       false},
                    StudentsClosedCase{"AnotherStudentChosen",
                                       [](TStudFrm *frm, RecordingBoxes &) {
                                           Choose(frm, "Ola");
                                           frm->btSwitch->click();
                                           frm->btOK->click();
                                       },
                                       true}),
    [](const testing::TestParamInfo<StudentsClosedCase> &info) { return std::string(info.param.Name); });

// On a folder whose students file changed long before, the line of another
// category reads nothing.
TEST_F(ListOpening, TheStatisticsLineReadsTheStudentsFileNoMore)
{
    Select({"a.STM"});
    StoreResult(true, 8, 7);
    Frm->pmDTestClick();
    // SettledStudents makes the students file look long unchanged, so each reload below can rely
    // on what was already read.
    const SettledStudents settled;
    ASSERT_TRUE(TStudents::Stored());
    const int reads = TStudents::StoredReads();
    // Three reloads of the category must keep the same line and leave the read counter where it
    // was.
    for (int round = 0; round < 3; ++round) {
        SelectCategory();
        EXPECT_EQ(Frm->menudrillinfo->text(), "Kat (2) Learned :0, Tested: 1 (average result=88%)");
    }
    EXPECT_EQ(TStudents::StoredReads(), reads);
}

// A test turns its row bold and gives it its mark: the columns are fitted
// again, every cell the list has room for whole, the description and kind
// columns at their best width.
TEST_F(ListOpening, AfterATestTheColumnsFitTheRowsCellsAgain)
{
    // Switches the interface language for the test, so the result cell later starts with that
    // language's mark name.
    TSpeaking polish(InterfaceLanguages[2], QStringLiteral(ZX_DEMO_PROGRAM_DIR));
    ZXOptions.AutoFit = true;
    Frm->resize(1280, 900);
    // A longer description is written, and both row caches are removed so the reload reads the new
    // header instead of a cached row.
    WriteExercise("a.STM", 10, 50, "Tekst z lukami: wakacje nad morzem");
    for (const bool english : {false, true}) QFile::remove(RowCacheName(ListFile, english));
    SelectCategory();
    DeliverPostedEvents();
    Select({"a.STM"});
    // 1 of 8 gives the mark the result cell is checked against, and the test turns the row bold.
    StoreResult(true, 8, 1);
    Frm->pmDTestClick();
    DeliverPostedEvents();
    TExerciseList *list = Frm->tlDrills;
    ASSERT_EQ(RowCells("a.STM")[colProg], "2");
    ASSERT_TRUE(RowCells("a.STM")[colWynik].startsWith("niedostateczny")) << RowCells("a.STM")[colWynik].toStdString();
    // Every cell whole once scrolled into view: the window may be fitted to
    // a screen smaller than it, and the list then scrolls.
    const auto firstCutCell = [list]() -> QString {
        for (const int column : {colOpis, colTyp, colData, colWynik})
            for (int row = 0; row < list->RowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, column);
                list->scrollTo(index);
                const QRect cell = list->visualRect(index);
                if (!list->viewport()->rect().contains(cell) || !list->CutCellText(cell.center()).isEmpty())
                    return QStringLiteral("%1: cell %2,%3 %4x%5 in %6x%7, scrolled %8")
                        .arg(column).arg(cell.x()).arg(cell.y()).arg(cell.width()).arg(cell.height())
                        .arg(list->viewport()->width()).arg(list->viewport()->height())
                        .arg(list->horizontalScrollBar()->value());
            }
        return QString();
    };
    // The fit and the layout run from the event loop: a loaded machine may
    // take a while to get there.
    WaitFor([&] { return firstCutCell().isEmpty(); });
    EXPECT_EQ(firstCutCell(), QString());
    // Fitting again must change neither width, which shows the fit after the test already left
    // both columns at their best width.
    const int opis = list->columnWidth(colOpis), typ = list->columnWidth(colTyp);
    list->FitColumns();
    EXPECT_EQ(list->columnWidth(colOpis), opis);
    EXPECT_EQ(list->columnWidth(colTyp), typ);
}

TEST_F(ListOpening, LearningOnlyLeavesTheResultEmptyAndViewChangesNothing)
{
    Select({"b.STM"});
    // A result stored as not a test, 8 of 8: after learning, progress is "1", the result stays
    // empty and the date is filled.
    StoreResult(false, 8, 8);
    Frm->pmLearnClick();
    const TExerciseRow learned = RowCells("b.STM");
    EXPECT_EQ(learned[colProg], "1");
    EXPECT_EQ(learned[colWynik], QString());
    EXPECT_FALSE(learned[colData].isEmpty());

    // During is cleared so viewing stores nothing; mode 6 must then leave both rows exactly as
    // they were.
    Opened.During = nullptr;
    Select({"a.STM"});
    const TExerciseRow before = RowCells("a.STM");
    Frm->btPanViewClick();
    EXPECT_EQ(Opened.Fields.Mode, 6);
    EXPECT_EQ(RowCells("a.STM"), before);
    EXPECT_EQ(RowCells("b.STM"), learned);
}

TEST_F(ListOpening, ViewIsOffForChoiceWordAndPictureDragExercises)
{
    // Each kind rewrites a.STM and reloads without row caches. Viewing is enabled only for kind
    // 10, while learning stays enabled for every kind.
    for (const int kind : {0, 11, 16, 10}) {
        SCOPED_TRACE(kind);
        WriteExercise("a.STM", kind, 50, "Alpha");
        for (const bool english : {false, true}) QFile::remove(RowCacheName(ListFile, english));
        SelectCategory();
        Select({"a.STM"});
        EXPECT_EQ(Frm->findChild<QAbstractButton *>("btPanView")->isEnabled(), kind == 10);
        EXPECT_EQ(Frm->findChild<QAction *>("pmDView")->isEnabled(), kind == 10);
        EXPECT_TRUE(Frm->findChild<QAbstractButton *>("btPanLearn")->isEnabled());
    }
}

TEST_F(ListOpening, EditAndNewNeedTheEditingOptionAndAnEditor)
{
    Select({"a.STM"});
    // Collects the enabled state of the five edit and new controls.
    const auto state = [this] {
        return QList<bool>{Frm->btEdit->isEnabled(), Frm->findChild<QAbstractButton *>("btPanEdit")->isEnabled(),
                           Frm->findChild<QAction *>("pmDEdit")->isEnabled(),
                           Frm->findChild<QAbstractButton *>("btPanNew")->isEnabled(),
                           Frm->findChild<QAction *>("pmDNew")->isEnabled()};
    };
    RegisterExerciseEditor(nullptr);
    Frm->EnableToolbar(true);
    Frm->UpdateActions();
    EXPECT_EQ(state(), (QList<bool>{false, false, false, false, false}));
    RegisterExerciseEditor(&Editor);
    Frm->EnableToolbar(true);
    Frm->UpdateActions();
    EXPECT_EQ(state(), (QList<bool>{true, true, true, true, true}));
    ZXOptions.Program.EditingEnabled = false;
    // With the editing option off, an opening from the list resets btEdit from the option. Edit is
    // then off while New stays on, since the editor is still registered.
    Frm->OpenSelected(6);   // any opening from the list gives btEdit back to the option
    Frm->UpdateActions();
    EXPECT_EQ(state(), (QList<bool>{false, false, false, true, true}));
}

class ListEditing : public ListOpening {
protected:
    void SetUp() override
    {
        // Every editing test starts with the fake editor registered and a.STM selected.
        ListOpening::SetUp();
        RegisterExerciseEditor(&Editor);
        Select({"a.STM"});
    }
};

TEST_F(ListEditing, ARefusedPasswordOpensNothing)
{
    // With a password set, the script cancels the password dialog; the editor must not be called
    // and no box must appear.
    ZXOptions.Program.ProtectPassword = "tajne";
    ModalScript script([](QDialog *dialog) { qobject_cast<TPWDFrm *>(dialog)->btCancel->click(); });
    Frm->pmEditClick();
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(Editor.Edited.isEmpty());
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(ListEditing, SavingUnderAnotherNameAsksAndYesAddsTheNewRowBesideTheOld)
{
    const QString saved = DrillDir + "/c.STM";
    // Plays an editor that saves under another name: it writes c.STM and leaves Drill->FileName on
    // the new path. That differing name is what makes the window ask about adding the file.
    Editor.OnEdit = [&](const QString &file) {
        Drill->FileName = file;
        TDrill copy;
        copy.Header.FileType = 10;
        copy.Header.Description1.Str = "Gamma";
        ASSERT_TRUE(copy.SaveToFile(saved));
        Drill->FileName = saved;
    };
    // Yes adds c.STM as a third row, selects it and appends it to the list file; the box is
    // recorded with button set 2 and icon 0.
    Boxes.Answers = {ZXResultYes};
    Frm->pmEditClick();
    EXPECT_EQ(Editor.Edited, QStringList{A});
    EXPECT_EQ(Boxes.Texts, QStringList{"Do you want to add changed file to list?"});
    EXPECT_EQ(Boxes.ButtonSets, QList<int>{2});
    EXPECT_EQ(Boxes.Icons, QList<int>{0});
    ASSERT_EQ(Frm->tlDrills->RowCount(), 3);
    EXPECT_GE(RowOf("a.STM"), 0);
    EXPECT_EQ(SelectedFiles(), QStringList{"c.STM"});
    QStringList lines;
    LoadStringsFromFile(lines, ListFile);
    EXPECT_EQ(lines, (QStringList{"a.STM", "b.STM", "c.STM"}));
}

TEST_F(ListEditing, NoKeepsTheListAsItWas)
{
    // Only the name changes, so the window asks once; the answer closes the box without Yes, and
    // the list and its file stay as they were.
    Editor.OnEdit = [&](const QString &) { Drill->FileName = DrillDir + "/c.STM"; };
    Boxes.Answers = {ZXResultNone};   // a box closed without an answer is No
    Frm->pmEditClick();
    EXPECT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
    QStringList lines;
    LoadStringsFromFile(lines, ListFile);
    EXPECT_EQ(lines, (QStringList{"a.STM", "b.STM"}));
}

TEST_F(ListEditing, ARefusedLoadOrAnUnchangedNameAsksNothing)
{
    // Two edits, neither of which may ask: the first leaves Drill's name untouched, and the second
    // sets it to the edited file itself.
    Drill->FileName = B;   // left over from an earlier session
    Editor.OnEdit = [](const QString &) {};   // the load failed: Drill has no file name
    Frm->pmEditClick();
    Editor.OnEdit = [](const QString &file) { Drill->FileName = file; };
    Frm->pmEditClick();
    EXPECT_EQ(Editor.Edited.size(), 2);
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join('|').toStdString();
}

TEST_F(ListEditing, TheEditedRowShowsItsNewHeaderNowAndAtTheNextLoad)
{
    // Loading the category in SetUp left a row cache; the edit must remove it so the next load
    // reads the new header.
    ASSERT_TRUE(QFileInfo::exists(RowCacheName(ListFile, false)));
    Editor.OnEdit = [](const QString &file) {
        Drill->LoadFromFile(file, QString());
        Drill->Header.Description1.Str = "Alpha changed";
        Drill->Header.QuestionCount = 0;
        ASSERT_TRUE(Drill->SaveToFile(file));
    };
    Frm->pmEditClick();
    // The description cell shows the header's text with a leading space, both at once and after
    // the reload.
    EXPECT_EQ(RowCells("a.STM")[colOpis], " Alpha changed");
    EXPECT_FALSE(QFileInfo::exists(RowCacheName(ListFile, false)));
    SelectCategory();
    EXPECT_EQ(RowCells("a.STM")[colOpis], " Alpha changed");
}

TEST_F(ListEditing, ACancelledKindReselectsTheFocusedRow)
{
    // b.STM is selected, then the kind chooser is cancelled: nothing new is made, and b.STM stays
    // selected and current.
    Select({"b.STM"});
    ModalScript script([](QDialog *dialog) { qobject_cast<TChsFTFrm *>(dialog)->btCancel->click(); });
    Frm->TBItem4Click();
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(Editor.NewKinds.isEmpty());
    EXPECT_EQ(SelectedFiles(), QStringList{"b.STM"});
    EXPECT_EQ(Frm->tlDrills->Row(Frm->tlDrills->indexOfTopLevelItem(Frm->tlDrills->currentItem()))[colFileName],
              "b.STM");
}

TEST_F(ListEditing, ASavedNewExerciseBecomesTheSelectedRow)
{
    // Writes new.DIC of the chosen kind and returns its path; the chooser's teItem2 is expected to
    // give kind 2.
    Editor.OnNew = [&](int kind) {
        TDrill drill;
        drill.Header.FileType = kind;
        drill.Header.Description1.Str = "Aardvark";
        EXPECT_TRUE(drill.SaveToFile(DrillDir + "/new.DIC"));
        return QStringList{DrillDir + "/new.DIC"};
    };
    ModalScript script([](QDialog *dialog) {
        auto *frm = qobject_cast<TChsFTFrm *>(dialog);
        frm->Item("teItem2")->click();
        frm->btOK->click();
    });
    Frm->findChild<QAction *>("pmDNew")->trigger();
    EXPECT_EQ(Editor.NewKinds, QList<int>{2});
    ASSERT_EQ(Frm->tlDrills->RowCount(), 3);
    EXPECT_EQ(SelectedFiles(), QStringList{"new.DIC"});
    QStringList lines;
    LoadStringsFromFile(lines, ListFile);
    EXPECT_TRUE(lines.contains("new.DIC"));
}

// The program's opener over the real editor window.
class RealEditor : public IExerciseEditor {
public:
    void EditFile(const QString &fileName) override
    {
        if (Frm.PrepareEdit(fileName)) Frm.exec();
    }
    QStringList NewExercise(int kind) override
    {
        Frm.PrepareNew(kind);
        Frm.exec();
        return Frm.NewFiles;
    }
    TEditFrm Frm;
};

TEST_F(ListEditing, TheEditorsNewSavedThenAnotherFileOpenedAddsOnlyTheNewFile)
{
    // The real editor is registered. Save As is answered with Rodzina plus the given suffix, Open
    // with Holidays.LTE, and any closing question with No.
    RealEditor editor;
    RegisterExerciseEditor(&editor);
    const QString holidays = WriteExercise("Holidays.LTE", 12, 50, "Holidays");
    SetSaveFileChooser([](const QString &, const QString &, const QString &, const QString &suffix,
                          const QString &) { return DrillDir + "/Rodzina." + suffix; });
    ChosenFiles = {holidays};   // what the editor's Open dialog gives
    Boxes.Answers = {ZXResultNo};   // should the editor ask on closing
    std::optional<ModalScript> editing;
    // The chooser's script sets up the editor's script before pressing OK, because OK is what
    // opens the editor's modal dialog.
    ModalScript choosing([&](QDialog *dialog) {
        auto *chooser = qobject_cast<TChsFTFrm *>(dialog);
        ASSERT_TRUE(chooser);
        chooser->Item("teItem14")->click();   // STD
        editing.emplace([](QDialog *dialog) {
            auto *edit = qobject_cast<TEditFrm *>(dialog);
            ASSERT_TRUE(edit);
            // Saves the new exercise, then opens another file in the same window, whose kind is
            // 12; only the saved new file may reach the list.
            edit->findChild<QToolButton *>("btSaveAs")->click();
            edit->findChild<QToolButton *>("btOpen")->click();
            EXPECT_EQ(edit->Kind, 12);
            edit->findChild<QToolButton *>("btkoniec")->click();
        });
        chooser->btOK->click();
    });
    Frm->TBItem4Click();
    // The save chooser is reset at once so later tests do not get this path.
    SetSaveFileChooser(nullptr);
    ASSERT_TRUE(editing && editing->Ran());
    EXPECT_EQ(Drill->FileName, holidays);
    TFileHeader header;
    TDrill().ReadHeader(DrillDir + "/Rodzina.std", header);
    EXPECT_EQ(header.FileType, 20);
    QStringList lines;
    LoadStringsFromFile(lines, ListFile);
    // Sorted because the appended line's position is not what is checked; "Rodzina.std" sorts
    // first, as capitals come before lower case.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"Rodzina.std", "a.STM", "b.STM"}));
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
    EXPECT_EQ(SelectedFiles(), QStringList{"Rodzina.std"});
}

TEST_F(ListEditing, ANewExerciseLeftUnsavedAddsNothing)
{
    // OK on the chooser without a pick gives kind 0; the editor returns no files, so the list
    // keeps two rows and a.STM selected.
    Editor.OnNew = [](int) { return QStringList(); };
    ModalScript script([](QDialog *dialog) { qobject_cast<TChsFTFrm *>(dialog)->btOK->click(); });
    Frm->TBItem4Click();
    EXPECT_EQ(Editor.NewKinds, QList<int>{0});
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
    EXPECT_EQ(SelectedFiles(), QStringList{"a.STM"});
}

}  // namespace
