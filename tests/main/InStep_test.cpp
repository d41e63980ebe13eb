// Two programs on one data folder, each showing what the other stored: a
// window shows the trees, the lists and the students' results as stored
// when it becomes active and, while shown, a moment after the other program
// changed them, keeping its tab, the category chosen, the rows chosen and
// the keys; what is as shown is not built again. After a refusal the keys
// stay in the navigator on the category chosen. And the window works only
// when something changes: no timer polls at rest, and a category chosen
// searches no window for its controls.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include "core/hmsg.h"
#include "core/students.h"
#include "platform/IniFile.h"
#include "main/CategoryCommands.h"
#include "navdata/CategoryLists.h"
#include "main/StoredWatch.h"
#include "navdata/TreeEdits.h"
#include "main/treeord.h"
#include "tests/common/EventWait.h"
#include "tests/common/ModalScript.h"
#include "tests/main/StartedWindow.h"
#include "tests/main/TreeEditFixture.h"
#include "tests/main/TreesShown.h"
#include "tests/main/helpers/TreeRenamer.h"

namespace {

// Counts the walks through the objects below its parent: a search of them by
// name or by class asks every object for its class, a probe too.
class TWalkProbe : public QObject {
public:
    explicit TWalkProbe(QObject *parent) : QObject(parent) {}
    const QMetaObject *metaObject() const override
    {
        ++Walks;
        return QObject::metaObject();
    }
    mutable int Walks = 0;
};

// Every timer running in the objects of the application's windows, by object name.
QStringList RunningTimers()
{
    QStringList timers;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QList<QObject *> objects;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        objects << window;
        objects += window->findChildren<QObject *>();
    }
    for (QObject *object : objects)
        for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(object))
            timers << QStringLiteral("%1 (%2, %3 ms)")
                          .arg(object->objectName(), QString::fromLatin1(object->metaObject()->className()))
                          .arg(timer.interval);
    timers.sort();
    return timers;
}

// The two trees of the demo's shape that the second program (tree_renamer)
// changes, the grammar tree shown with its first category chosen.
class InStep : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        delete Frm;
        Frm = nullptr;
        WriteTree("Gramatyka",
                  {Node("Czasowniki", "Drill1.tvt", {Node("Czas przeszły", "Drill2.tvt")}), Node("Przyimki", "Drill3.tvt"),
                   Node("Pytania", "Drill4.tvt")},
                  renamekill::OldCaptions);
        for (const char *list : {"Drill1.tvt", "Drill2.tvt", "Drill3.tvt", "Drill4.tvt"})
            ASSERT_TRUE(SaveStringsToFile({"a.STM", QStringLiteral("ex-%1.STM").arg(list)}, List("Gramatyka", list)));
        WriteTree("Typy", {Node("Wybór", "Drill1.tvt")}, "Typy;Kinds");
        ASSERT_TRUE(SaveStringsToFile({"Typy.cat=1", "Gramatyka.cat=1"}, TreeOrderFile));
        for (const char *name : {"a.STM", "ex-Drill1.tvt.STM", "ex-Drill3.tvt.STM", "Town.LTM"})
            WriteExercise(QString::fromLatin1(name), QString::fromLatin1(name).endsWith("LTM") ? 13 : 10);
    }
    void TearDown() override
    {
        SetZXMessageBoxes(&Boxes);
        TreeEditFixture::TearDown();
    }
    // The window as the program shows it, on the grammar tree, its first
    // category chosen with its first row, the keys in the tree.
    void Start()
    {
        ZXOptions.DrillCategoryFile = Trees() + "Gramatyka.cat";
        ZXOptions.LastPlace = "Drill1.tvt";
        Frm = new TMainFrm;
        Frm->resize(900, 600);
        ASSERT_TRUE(ShowStarted(Frm));
        ASSERT_TRUE(View());
        ASSERT_EQ(Chosen(), "Czasowniki");
        Frm->activateWindow();
        View()->setFocus();
        ASSERT_TRUE(WaitFor([this] { return Frm->isActiveWindow() && View()->hasFocus(); }));
        ASSERT_TRUE(Frm->StoredWatch());
    }
    QString Chosen() const
    {
        return View() && View()->Selected() && View()->Selected()->Data ? View()->Selected()->Data->Caption1 : QString();
    }
    // The other program's command, run once as a user runs it (see TreeRenamer.h).
    void Other(const char *mode)
    {
        QProcess other;
        other.start(QStringLiteral(ZX_TREE_RENAMER), {Folders.Root(), "once", QString::fromLatin1(mode)});
        ASSERT_TRUE(other.waitForFinished(60000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().constData();
        ASSERT_EQ(QString::fromUtf8(other.readAllStandardOutput()), "told \n");
    }
    // The trees shown as stored, without the tabs' texts (the rebuilt ones show file names first).
    bool ShownAsStored() const
    {
        const QRegularExpression tab("\\|[^|]*\\|");
        return ShownTrees(*Frm).remove(tab) == StoredTrees(TreeOrderFile, Trees()).remove(tab);
    }
    QStringList ShownRows() const
    {
        QStringList rows;
        for (int i = 0; i < Frm->tlDrills->RowCount(); ++i) rows << Frm->tlDrills->Row(i)[colFileName];
        rows.sort();
        return rows;
    }
    QStringList StoredRows(const QString &list) const
    {
        QStringList lines = Lines(List("Gramatyka", list));
        lines.sort();
        return lines;
    }
};

struct TOtherCase {
    const char *Name;
    const char *Other;          // the second program's command
    const char *Chosen;         // the category chosen afterwards
    const char *Header;         // how the line over the list begins
    bool RowsChanged;           // the shown list as the other program stored it
};

void PrintTo(const TOtherCase &c, std::ostream *os) { *os << c.Name; }

class OtherProgram : public InStep, public testing::WithParamInterface<TOtherCase> {};

// While A is shown, B changes what A shows: A shows it within a moment,
// on its tab, with its category (renamed or not) and the keys where they
// were, the view and the list kept; the next command of A goes through.
TEST_P(OtherProgram, IsShownWhileTheWindowIsShown)
{
    const TOtherCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    const int tab = Frm->pnDrills->currentIndex();
    QPointer<TTreeViewEx> view = View();
    QPointer<TExerciseList> list = Frm->tlDrills;
    const QString before = ShownTrees(*Frm);
    ASSERT_NO_FATAL_FAILURE(Other(c.Other));
    const QStringList rowsBefore = ShownRows();
    ASSERT_TRUE(WaitFor([&] {
        return ShownAsStored() && (c.RowsChanged ? ShownRows() != rowsBefore : ShownTrees(*Frm) != before);
    })) << ShownTrees(*Frm).toStdString();
    EXPECT_EQ(Frm->pnDrills->currentIndex(), tab);
    EXPECT_EQ(View(), view.data());
    EXPECT_EQ(Chosen(), QString::fromUtf8(c.Chosen));
    EXPECT_TRUE(Frm->menudrillinfo->text().startsWith(QString::fromUtf8(c.Header))) << Frm->menudrillinfo->text().toStdString();
    EXPECT_EQ(ShownRows(), StoredRows("Drill1.tvt"));
    EXPECT_TRUE(View()->hasFocus());

    // A's command works on what B stored and keeps it.
    Names = {{true, "KatA", "CatA"}};
    Boxes.Texts.clear();
    Frm->acDAddMExecute();
    EXPECT_EQ(Boxes.Texts, QStringList());
    EXPECT_TRUE(StoredTrees(TreeOrderFile, Trees()).contains(":KatA:"));
    EXPECT_TRUE(ShownAsStored());
}

INSTANTIATE_TEST_SUITE_P(
    TwoWindows, OtherProgram,
    testing::Values(TOtherCase{"ACategoryAdded", "addcategory", "Czasowniki", "Czasowniki (2)", false},
                    TOtherCase{"TheChosenCategoryRenamed", "renamecategory", "Nauka", "Nauka (2)", false},
                    TOtherCase{"ABranchPasted", "paste", "Czasowniki", "Czasowniki (2)", false},
                    TOtherCase{"AnExerciseAddedToTheChosenCategory", "pastefile", "Czasowniki", "Czasowniki (3)", true}),
    [](const testing::TestParamInfo<TOtherCase> &info) { return std::string(info.param.Name); });

// A tree the other program made gets its tab, and the window keeps its own.
TEST_F(InStep, ATreeTheOtherProgramMadeGetsItsTab)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Other("newtree"));
    ASSERT_TRUE(WaitFor([&] { return PageOf("Nauka") >= 0; }));
    EXPECT_TRUE(ShownAsStored());
    EXPECT_EQ(Frm->pnDrills->currentIndex(), PageOf("Gramatyka"));
    EXPECT_EQ(Chosen(), "Czasowniki");
    EXPECT_EQ(ShownRows(), StoredRows("Drill1.tvt"));
    ASSERT_TRUE(WaitFor([&] { return View() && View()->hasFocus(); }));
}

// Where the watch sees nothing (a share that tells no changes), the window
// shows what is stored when it becomes active: A's command after B's change
// is not refused.
TEST_F(InStep, IsShownWhenTheWindowBecomesActive)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QWidget other;
    other.setWindowTitle("B");
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return other.isActiveWindow(); }));
    const QString before = ShownTrees(*Frm);
    Frm->StoredWatch()->blockSignals(true);
    ASSERT_NO_FATAL_FAILURE(Other("addcategory"));
    DeliverPostedEvents();
    EXPECT_EQ(ShownTrees(*Frm), before);
    Frm->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return Frm->isActiveWindow(); }));
    EXPECT_TRUE(ShownAsStored()) << ShownTrees(*Frm).toStdString();
    Frm->StoredWatch()->blockSignals(false);
    Names = {{true, "KatA", "CatA"}};
    Boxes.Texts.clear();
    Frm->acDAddMExecute();
    EXPECT_EQ(Boxes.Texts, QStringList());
    EXPECT_TRUE(StoredTrees(TreeOrderFile, Trees()).contains(":KatA:"));
    EXPECT_TRUE(StoredTrees(TreeOrderFile, Trees()).contains(":Nauka:"));
}

// The other program's session saved the students: the rows show the
// results it stored, and nothing else is built again.
TEST_F(InStep, TheStudentsResultsAreShownAsStored)
{
    std::unique_ptr<TStatisticsSummary> own;
    if (!StatisticsSummary) own.reset(StatisticsSummary = new TStatisticsSummary);
    struct TSummaryBack {
        std::unique_ptr<TStatisticsSummary> &Own;
        ~TSummaryBack()
        {
            if (Own) StatisticsSummary = nullptr;
        }
    } back{own};
    ZXOptions.StudentName = DefaultStudentKey;
    ASSERT_NO_FATAL_FAILURE(Start());
    const QTreeWidgetItem *row = Frm->tlDrills->Item(0);
    ASSERT_EQ(Frm->tlDrills->Row(0)[colProg], "0");
    TStudents students;
    TStudentItem &student = students.Add();
    student.Name = CurrentStudentKey();
    TStatItem &result = student.Stats.Add();
    result.FileName = FindDrillFile(Frm->tlDrills->Row(0)[colFileName]);
    result.IsTest = 1;
    result.Questions = 10;
    result.CorrectAnswers = 10;
    result.Date = 45000;
    students.SaveToFile(TStudents::ProgramPlaces().StudentsFile);
    ASSERT_TRUE(WaitFor([&] { return Frm->tlDrills->Row(0)[colProg] == "2"; }));
    EXPECT_EQ(Frm->tlDrills->Item(0), row);
}

// What this window stored itself, and showing again what is unchanged,
// builds nothing again: the views, their categories and the rows stay.
TEST_F(InStep, OwnWritesAndWhatIsUnchangedBuildNothingAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    int told = 0;
    QObject::connect(Frm->StoredWatch(), &TStoredWatch::Changed, [&told] { ++told; });
    const auto same = [&](const char *step, bool wrote) {
        SCOPED_TRACE(step);
        QPointer<TTreeViewEx> view = View();
        const QList<TTreeNode *> nodes = View()->AllNodes();
        QList<QTreeWidgetItem *> rows;
        for (int i = 0; i < Frm->tlDrills->RowCount(); ++i) rows << Frm->tlDrills->Item(i);
        // The watch tells the window's own writes, then the window is activated again.
        if (wrote) {
            ASSERT_TRUE(WaitFor([&] { return told > 0; }));
        }
        told = 0;
        Frm->ShowWhatIsStored();
        DeliverPostedEvents();
        EXPECT_EQ(View(), view.data());
        EXPECT_EQ(View()->AllNodes(), nodes);
        QList<QTreeWidgetItem *> now;
        for (int i = 0; i < Frm->tlDrills->RowCount(); ++i) now << Frm->tlDrills->Item(i);
        EXPECT_EQ(now, rows);
    };
    same("unchanged", false);
    Names = {{true, "KatA", "CatA"}};
    Frm->acDAddMExecute();
    same("a category added", true);
    Select("Przyimki");
    Frm->ExerciseClipboard = {"Town.LTM"};
    Frm->acFPasteExecute();
    same("an exercise pasted", true);
    Names = {{true, "Zmiana", "Change"}};
    Frm->acDEditExecute();
    same("the category renamed", true);
}

// After a refusal and its box the keys are in the navigator, on the
// category chosen: the next Return goes to the tree, not to a tool bar
// button (which would hide the navigator).
TEST_F(InStep, AfterARefusalTheKeysAreInTheTreeOnTheCategoryChosen)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Select("Przyimki");
    ASSERT_TRUE(WaitFor([&] { return View()->hasFocus(); }));
    SetZXMessageBoxes(nullptr);
    ModalScript script([](QDialog *box) { QTest::keyClick(box, Qt::Key_Return); });
    // The other program's change lands just before the command: the window has not seen it yet.
    TTextTree stored = ReadBack("Gramatyka");
    stored.Nodes.push_back(Node("Inna", "Drill9.tvt"));
    ASSERT_TRUE(SaveStringsToFile({}, List("Gramatyka", "Drill9.tvt")));
    ASSERT_TRUE(SaveTreeFile(Trees() + "Gramatyka.cat", renamekill::OldCaptions, stored.Nodes));
    Frm->acDAddMExecute();
    EXPECT_TRUE(script.Ran());
    // The window is active again as a window manager makes it after a box.
    Frm->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return Frm->isActiveWindow() && ShownAsStored() && QApplication::focusWidget(); }))
        << Frm->isActiveWindow() << ShownAsStored() << (QApplication::focusWidget() != nullptr);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == View(); }))
        << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_EQ(Chosen(), "Przyimki");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(Frm->menuPanel->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), Frm->tlDrills);
}

// The tree order dialog's OK shows the tabs in their order, and the tab,
// the category and the row chosen stay, with the keys in the tree.
TEST_F(InStep, TheOrderDialogKeepsTheTabTheCategoryAndTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Select("Przyimki");
    Frm->tlDrills->SelectOnly(1);
    const QString row = Frm->tlDrills->Row(1)[colFileName];
    SetZXMessageBoxes(nullptr);
    ModalScript order([](QDialog *dialog) {
        ASSERT_TRUE(qobject_cast<TTreeOrdFrm *>(dialog));
        QTest::keyClick(dialog->findChild<QPushButton *>("btOK"), Qt::Key_Return);
    });
    Frm->findChild<QToolButton *>("btTabs")->click();
    EXPECT_TRUE(order.Ran());
    EXPECT_EQ(Frm->pnDrills->currentIndex(), PageOf("Gramatyka"));
    EXPECT_EQ(Chosen(), "Przyimki");
    ASSERT_NE(Frm->tlDrills->currentItem(), nullptr);
    EXPECT_EQ(static_cast<TExerciseItem *>(Frm->tlDrills->currentItem())->Row[colFileName], row);
    Frm->activateWindow();
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == View(); }));
}

// At rest no timer runs in the window but the status line's clock.
TEST_F(InStep, NoTimerRunsAtRest)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QStringList clock{"Timer (QTimer, 1000 ms)"};
    // What the showing left to do comes to its end.
    EXPECT_TRUE(WaitFor([] { return RunningTimers() == QStringList{"Timer (QTimer, 1000 ms)"}; }))
        << RunningTimers().join(", ").toStdString();
    // Choosing and copying leave none running either.
    Select("Pytania");
    Frm->acDCopyExecute();
    Frm->tlDrills->selectAll();
    Frm->acFCopyExecute();
    EXPECT_TRUE(WaitFor([&] { return RunningTimers() == clock; })) << RunningTimers().join(", ").toStdString();
}

// A category chosen sets the commands' controls the window holds: it
// searches neither the window nor a page for them.
TEST_F(InStep, ACategoryChosenSearchesNoWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    auto *inWindow = new TWalkProbe(Frm);
    auto *inPage = new TWalkProbe(Frm->CurrentPage());
    DeliverPostedEvents();
    inWindow->Walks = inPage->Walks = 0;
    for (const char *caption : {"Przyimki", "Pytania", "Czasowniki", "Czas przeszły"}) {
        Select(caption);
        Frm->tlDrills->selectAll();
        Frm->acFCopyExecute();
    }
    EXPECT_EQ(Frm->CurrentListFile, "Drill2.tvt");
    EXPECT_EQ(inWindow->Walks, 0);
    EXPECT_EQ(inPage->Walks, 0);
}

// The controls the window holds are every control of those names it has.
TEST_F(InStep, TheCommandsHoldEveryControlOfTheirNames)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QStringList names = Frm->CommandNames();
    EXPECT_GT(names.size(), 60);
    for (const QString &name : names) {
        QList<QObject *> held = Frm->CommandControls(name), found = Frm->findChildren<QObject *>(name);
        std::sort(held.begin(), held.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(held, found) << name.toStdString();
    }
}

struct TEnablingCase {
    const char *Name;
    const char *Chosen;   // "" for no category chosen
    std::vector<std::pair<const char *, bool>> Enabled;
};

void PrintTo(const TEnablingCase &c, std::ostream *os) { *os << c.Name; }

class Enabling : public InStep, public testing::WithParamInterface<TEnablingCase> {};

// Each command is enabled only while it can act on what is chosen.
TEST_P(Enabling, FollowsWhatIsChosen)
{
    const TEnablingCase &c = GetParam();
    ZXOptions.DrillCategoryFile = Trees() + "Gramatyka.cat";
    Frm = new TMainFrm;
    Frm->pnDrillsChange();
    Frm->CategoryClipboard = {" A;A;Drill1.tvt;0;"};
    Frm->ExerciseClipboard = {"a.STM"};
    if (*c.Chosen) Select(QString::fromUtf8(c.Chosen));
    else View()->setCurrentItem(nullptr);
    Frm->UpdateActions();
    for (const auto &[name, enabled] : c.Enabled)
        for (QObject *control : Frm->CommandControls(QString::fromLatin1(name)))
            EXPECT_EQ(control->property("enabled").toBool(), enabled) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Enabling,
    testing::Values(
        TEnablingCase{"NoCategoryChosen",
                      "",
                      {{"acDAddM", true}, {"acDAddC", true}, {"acDPaste", true}, {"acDPasteMain", true},
                       {"acDDelC", false}, {"acDEdit", false}, {"acDCut", false}, {"acDCopy", false},
                       {"btPanFolDel", false}, {"btPanFolCopy", false}, {"sbUp", false}, {"sbRight", false},
                       {"btPanPlus", false}, {"acDAddF", false}, {"btPanPaste", false}, {"Wklej2", false},
                       {"btPanMinus", false}, {"btPanCut", false}}},
        TEnablingCase{"TheFirstCategory",
                      "Czasowniki",
                      {{"acDDelC", true}, {"acDEdit", true}, {"acDCopy", true}, {"sbUp", false}, {"sbLeft", false},
                       {"sbRight", false}, {"sbDown", true}, {"btPanPlus", true}, {"btPanPaste", true},
                       {"Wklej2", true}, {"btPanMinus", true}}},
        TEnablingCase{"ACategoryBelowAnother",
                      "Czas przeszły",
                      {{"sbUp", false}, {"sbLeft", true}, {"sbRight", false}, {"sbDown", true}}},
        TEnablingCase{"TheLastCategory",
                      "Pytania",
                      {{"sbUp", true}, {"sbLeft", false}, {"sbRight", true}, {"sbDown", false}}}),
    [](const testing::TestParamInfo<TEnablingCase> &info) { return std::string(info.param.Name); });

// A refusal names the category it concerns, which need not be the one
// chosen, and reads as a sentence.
TEST_F(InStep, ARefusedDropNamesItsCategory)
{
    ZXOptions.DrillCategoryFile = Trees() + "Gramatyka.cat";
    Frm = new TMainFrm;
    Frm->pnDrillsChange();
    Select("Przyimki");
    TTreeNode *target = Find("Pytania");
    // The other program deleted the target.
    TTextTree stored = ReadBack("Gramatyka");
    stored.Nodes.pop_back();
    ASSERT_TRUE(SaveTreeFile(Trees() + "Gramatyka.cat", renamekill::OldCaptions, stored.Nodes));
    Boxes.Texts.clear();
    EXPECT_FALSE(Frm->DropRows(target, {"a.STM"}, false));
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts[0], QString::fromUtf8("Nie udało się zmienić drzewa \"Gramatyka\": Inny program usunął kategorię "
                                                "\"Pytania\" lub ją zmienił. Drzewa są teraz pokazane tak, jak zostały "
                                                "zapisane."));
}

// A refusal because another program changed the trees reads as a sentence,
// from the program's own texts and from the shipped message files.
TEST_F(InStep, EveryRefusalReadsAsASentence)
{
    const QString previous = MessageIni ? MessageIni->FileName() : QString();
    for (const char *language : {"", "zx50pl.msg", "zx50en.msg"}) {
        SCOPED_TRACE(language);
        if (*language) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + language, ProgramDir + language));
            LoadMessages(QString::fromLatin1(language));
        }
        for (TTreeEditKind kind : {TTreeEditKind::Made, TTreeEditKind::Deleted, TTreeEditKind::Renamed,
                                   TTreeEditKind::Changed, TTreeEditKind::Imported})
            for (const QString &reason : {TreeGoneElsewhereReason(), TreeChangedElsewhereReason(),
                                          CategoryGoneElsewhereReason(TTreeNodeData("Drill1.tvt", "K", "C"))}) {
                const QString text = TreeEditFailureText(kind, "T", reason);
                EXPECT_TRUE(text.endsWith('.')) << text.toStdString();
                EXPECT_FALSE(text.endsWith("..")) << text.toStdString();
            }
        EXPECT_TRUE(CategoryGoneElsewhereReason(TTreeNodeData("Drill1.tvt", "K", "C")).contains("\"K\"")
                    || CategoryGoneElsewhereReason(TTreeNodeData("Drill1.tvt", "K", "C")).contains("\"C\""));
    }
    if (previous.isEmpty()) FreeMessages();
    else LoadMessages(previous);
}

// The line over the list follows a renamed page, also one whose tree file
// was missing (no category to name).
TEST_F(InStep, TheLineOverTheListFollowsARenamedPage)
{
    ASSERT_TRUE(SaveStringsToFile({"Typy.cat=1", "Gramatyka.cat=1", "Brak.cat=1"}, TreeOrderFile));
    ZXOptions.DrillCategoryFile = Trees() + "Gramatyka.cat";
    Frm = new TMainFrm;
    Frm->pnDrills->setCurrentIndex(PageOf("Brak"));
    Frm->pnDrillsChange();
    ASSERT_TRUE(Frm->menudrillinfo->text().startsWith(" Brak"));
    Names = {{true, "BrakR", "MissingR"}};
    Frm->tbRenameClick();
    EXPECT_EQ(Frm->pnDrills->tabText(Frm->pnDrills->currentIndex()), "BrakR");
    EXPECT_TRUE(Frm->menudrillinfo->text().startsWith(" BrakR")) << Frm->menudrillinfo->text().toStdString();
}

}  // namespace
