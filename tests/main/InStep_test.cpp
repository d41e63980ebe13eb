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
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileBounds.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "platform/IniFile.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"
#include "main/CategoryCommands.h"
#include "navdata/CategoryLists.h"
#include "main/StoredWatch.h"
#include "navdata/TreeEdits.h"
#include "sessions/SkinButton.h"
#include "main/treeord.h"
#include "tests/common/EventWait.h"
#include "tests/common/FailingReads.h"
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
    TStudents students;
    TStudentItem &student = students.Add();
    student.Name = DefaultStudentKey;
    students.SaveToFile(TStudents::ProgramPlaces().StudentsFile);
    ASSERT_NO_FATAL_FAILURE(Start());
    // A tree the other program changed is read alone: not the students' file,
    // which it would compare byte for byte, written so lately.
    const int reads = TStudents::StoredReads();
    TTextTree kinds = ReadBack("Typy");
    kinds.Nodes.push_back(Node("Luki", "Drill1.tvt"));
    ASSERT_TRUE(SaveTreeFile(Trees() + "Typy.cat", "Typy;Kinds", kinds.Nodes));
    ASSERT_TRUE(WaitFor([&] { return ShownAsStored(); }));
    EXPECT_EQ(TStudents::StoredReads(), reads);
    const QTreeWidgetItem *row = Frm->tlDrills->Item(0);
    ASSERT_EQ(Frm->tlDrills->Row(0)[colProg], "0");
    ASSERT_EQ(student.Name, CurrentStudentKey());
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
    // The other program's change of the category lands just before the
    // command renames it: the window has not seen it yet.
    TTextTree stored = ReadBack("Gramatyka");
    stored.Nodes[1].Data->Caption2 = "Prepositions";
    ASSERT_TRUE(SaveTreeFile(Trees() + "Gramatyka.cat", renamekill::OldCaptions, stored.Nodes));
    Names = {{true, "Zmiana", "Change"}};
    Frm->acDEditExecute();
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

// The other program renames the tree this window shows: the window shows it
// under its new name, on its page, with the category chosen, the categories
// expanded and the rows chosen as they were, the keys in the tree.
TEST_F(InStep, ATreeTheOtherProgramRenamedStaysShownWithWhatWasChosen)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Find("Czasowniki")->setExpanded(true);
    OpenFixture::Select({"ex-Drill1.tvt.STM", "a.STM"});
    const TExerciseList::TChosenRows rows = Frm->tlDrills->ChosenRows();
    ASSERT_EQ(rows.Selected.size(), 2);
    ASSERT_NO_FATAL_FAILURE(Other("rename"));
    ASSERT_TRUE(WaitFor([&] { return PageOf("Nauka") >= 0 && ShownAsStored(); })) << ShownTrees(*Frm).toStdString();
    EXPECT_EQ(Frm->pnDrills->currentIndex(), PageOf("Nauka"));
    ASSERT_EQ(Chosen(), "Czasowniki");
    EXPECT_TRUE(View()->Selected()->isExpanded());
    EXPECT_EQ(Frm->tlDrills->ChosenRows().Current, rows.Current);
    EXPECT_EQ(Frm->tlDrills->ChosenRows().Selected, rows.Selected);
    EXPECT_TRUE(Frm->menudrillinfo->text().startsWith("Czasowniki (2)")) << Frm->menudrillinfo->text().toStdString();
    EXPECT_TRUE(WaitFor([&] { return View() && View()->hasFocus(); }));
}

// Rows b and d chosen, the focus on d: the other program takes d out of the
// list, and b alone stays chosen, focused; with b gone too, none is chosen.
TEST_F(InStep, ARowTheOtherProgramRemovedTakesOnlyItselfOutOfTheChoice)
{
    const QStringList all{"a.STM", "b.STM", "c.STM", "d.STM"};
    for (const QString &name : all) WriteExercise(name, 10);
    WriteCategory("Gramatyka", "Drill1.tvt", all);
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenFixture::Select({"b.STM", "d.STM"});
    ASSERT_EQ(Frm->tlDrills->ChosenRows().Current, "d.STM");
    WriteCategory("Gramatyka", "Drill1.tvt", {"a.STM", "b.STM", "c.STM"});
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == QStringList({"a.STM", "b.STM", "c.STM"}); }));
    EXPECT_EQ(Frm->tlDrills->ChosenRows().Current, "b.STM");
    EXPECT_EQ(Frm->tlDrills->ChosenRows().Selected, QStringList{"b.STM"});
    WriteCategory("Gramatyka", "Drill1.tvt", {"a.STM", "c.STM"});
    ASSERT_TRUE(WaitFor([&] { return ShownRows() == QStringList({"a.STM", "c.STM"}); }));
    EXPECT_EQ(Frm->tlDrills->SelectedCount(), 0);
    EXPECT_EQ(Frm->tlDrills->currentItem(), nullptr);
}

// The other program writes the shown list again just as the window takes
// its rows from the list it wrote before: the window shows the newer one.
class TWriteAfterRead {
public:
    // On the read that ends the reads'th reading of the file now at path.
    TWriteAfterRead(const QString &path, int reads, std::function<void()> write)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
        Target() = {st.st_dev, st.st_ino, reads, std::move(write)};
        SetReadCall(&Read);
    }
    ~TWriteAfterRead()
    {
        SetReadCall(nullptr);
        Target() = {};
    }
    TWriteAfterRead(const TWriteAfterRead &) = delete;
    TWriteAfterRead &operator=(const TWriteAfterRead &) = delete;
    static bool Written() { return !Target().Write; }

private:
    struct TTarget {
        dev_t Device = 0;
        ino_t Inode = 0;
        int Reads = 0;
        std::function<void()> Write;
    };
    static TTarget &Target()
    {
        static TTarget target;
        return target;
    }
    static ssize_t Read(int fd, void *buffer, size_t size)
    {
        const ssize_t got = ::read(fd, buffer, size);
        struct stat st {};
        TTarget &t = Target();
        if (got <= 0 || !t.Write || ::fstat(fd, &st) != 0 || st.st_dev != t.Device || st.st_ino != t.Inode
            || ::lseek(fd, 0, SEEK_CUR) != st.st_size || --t.Reads > 0)
            return got;
        const std::function<void()> write = std::move(t.Write);
        t.Write = nullptr;
        write();
        return got;
    }
};

TEST_F(InStep, NeverStaysOnAnOlderListThanTheOneStored)
{
    for (const char *name : {"b.STM", "c.STM"}) WriteExercise(QString::fromLatin1(name), 10);
    ASSERT_NO_FATAL_FAILURE(Start());
    const QStringList newer{"a.STM", "b.STM", "c.STM"};
    ASSERT_TRUE(SaveStringsToFile({"a.STM", "b.STM"}, List("Gramatyka", "Drill1.tvt")));
    // Looked at twice by the window: compared with what it shows, then read for its rows.
    TWriteAfterRead other(List("Gramatyka", "Drill1.tvt"), 2,
                          [&] { EXPECT_TRUE(SaveStringsToFile(newer, List("Gramatyka", "Drill1.tvt"))); });
    ASSERT_TRUE(WaitFor([&] { return TWriteAfterRead::Written(); }));
    EXPECT_TRUE(WaitFor([&] { return ShownRows() == newer; })) << ShownRows().join('|').toStdString();
    EXPECT_TRUE(Frm->menudrillinfo->text().startsWith("Czasowniki (3)")) << Frm->menudrillinfo->text().toStdString();
}

// Another program's edit holds the trees while it writes them: the window
// shows none of it half made, and all of it once the hold is let go.
TEST_F(InStep, AnEditUnderWayIsShownOnceMade)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString before = ShownTrees(*Frm);
    TTreeEdit other(TreeOrderFile, Trees());
    ASSERT_TRUE(other.Hold());
    // Its first step: a category added to the grammar tree.
    ASSERT_TRUE(SaveStringsToFile({}, List("Gramatyka", "Drill9.tvt")));
    TTextTree grammar = ReadBack("Gramatyka");
    grammar.Nodes.push_back(Node("Nowa", "Drill9.tvt"));
    ASSERT_TRUE(SaveTreeFile(Trees() + "Gramatyka.cat", renamekill::OldCaptions, grammar.Nodes));
    const int told = Frm->StoredWatch()->Tellings();
    ASSERT_TRUE(WaitFor([&] { return Frm->StoredWatch()->Tellings() > told; }));
    DeliverPostedEvents();
    EXPECT_EQ(ShownTrees(*Frm), before);
    // Its second: the other tree's category moved into the grammar tree.
    ASSERT_TRUE(SaveStringsToFile({}, List("Gramatyka", "Drill10.tvt")));
    grammar.Nodes.push_back(Node("Wybór", "Drill10.tvt"));
    ASSERT_TRUE(SaveTreeFile(Trees() + "Gramatyka.cat", renamekill::OldCaptions, grammar.Nodes));
    ASSERT_TRUE(SaveTreeFile(Trees() + "Typy.cat", "Typy;Kinds", {}));
    other.Undo();
    ASSERT_TRUE(WaitFor([&] { return ShownAsStored(); })) << ShownTrees(*Frm).toStdString();
    EXPECT_TRUE(ShownTrees(*Frm).contains(":Wybór:")) << ShownTrees(*Frm).toStdString();
    EXPECT_EQ(Chosen(), "Czasowniki");
}

// The rename dialog is open when the other program deletes another
// category of the tree: the rename goes through over what the other stored.
TEST_F(InStep, ARenameGoesOnOverTheOtherProgramsChangeElsewhere)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Select("Przyimki");
    SetNamesQuery([this](const QString &, QString &first, QString &second) {
        [this] { Other("deletecategory"); }();
        first = QString::fromUtf8("Przyimki nag");
        second = "Prepositions";
        return true;
    });
    Boxes.Texts.clear();
    Frm->acDEditExecute();
    EXPECT_EQ(Boxes.Texts, QStringList());
    const QString stored = StoredTrees(TreeOrderFile, Trees());
    EXPECT_TRUE(stored.contains(":Przyimki nag:")) << stored.toStdString();
    EXPECT_FALSE(stored.contains(":Czasowniki:")) << stored.toStdString();
    EXPECT_TRUE(ShownAsStored()) << ShownTrees(*Frm).toStdString();
    EXPECT_EQ(Chosen(), "Przyimki nag");
}

// The other program renames the very category whose rename dialog is open:
// the rename is refused, told once the tree shows the other's name, and the
// dialog comes again with the names typed, over the category as stored.
TEST_F(InStep, ARefusedRenameAsksAgainWithTheNamesTyped)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const TTreeNodeData czasowniki = Find("Czasowniki")->Category();
    QStringList asked;
    SetNamesQuery([&](const QString &, QString &first, QString &second) {
        asked << first + ";" + second + ";" + Chosen();
        if (asked.size() == 1) {
            [this] { Other("renamecategory"); }();
        }
        first = QString::fromUtf8("Czasowniki nag");
        second = "Verbs";
        return true;
    });
    QString chosenWhenTold;
    Boxes.WhileOpen = [&] { chosenWhenTold = ShownAsStored() ? Chosen() : QString(); };
    Boxes.Texts.clear();
    Frm->acDEditExecute();
    EXPECT_EQ(Boxes.Texts, QStringList{TreeEditFailureText(TTreeEditKind::Changed, "Gramatyka",
                                                           CategoryGoneElsewhereReason(czasowniki))});
    EXPECT_EQ(chosenWhenTold, "Nauka");
    EXPECT_EQ(asked, QStringList({"Czasowniki;Czasowniki (en);Czasowniki",
                                  QString::fromUtf8("Czasowniki nag;Verbs;Nauka")}));
    EXPECT_TRUE(StoredTrees(TreeOrderFile, Trees()).contains(":Czasowniki nag:"));
    EXPECT_TRUE(ShownAsStored()) << ShownTrees(*Frm).toStdString();
}

// The category menu is left open while the other program adds a category:
// the tree is not built again under the menu, and its command goes through
// over what the other stored.
TEST_F(InStep, ACommandOfAMenuLeftOpenGoesOnOverTheOtherProgramsChange)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Select("Przyimki");
    Names = {{true, QString::fromUtf8("Przyimki nag"), "Prepositions"}};
    QPointer<TTreeViewEx> view = View();
    const QList<TTreeNode *> nodes = View()->AllNodes();
    bool ran = false;
    QTimer::singleShot(0, Frm, [&] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        ran = true;
        const int told = Frm->StoredWatch()->Tellings();
        [this] { Other("addcategory"); }();
        ASSERT_TRUE(WaitFor([&] { return Frm->StoredWatch()->Tellings() > told; }));
        DeliverPostedEvents();
        EXPECT_EQ(View(), view.data());
        EXPECT_EQ(View()->AllNodes(), nodes);
        QAction *rename = Frm->findChild<QAction *>("acDEdit");
        ASSERT_TRUE(rename && menu->actions().contains(rename));
        menu->setActiveAction(rename);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    Boxes.Texts.clear();
    emit View()->customContextMenuRequested(View()->visualItemRect(Find("Przyimki")).center());
    EXPECT_TRUE(ran);
    EXPECT_EQ(Boxes.Texts, QStringList());
    const QString stored = StoredTrees(TreeOrderFile, Trees());
    EXPECT_TRUE(stored.contains(":Przyimki nag:")) << stored.toStdString();
    EXPECT_TRUE(stored.contains(":Nauka:")) << stored.toStdString();
    ASSERT_TRUE(WaitFor([&] { return ShownAsStored(); })) << ShownTrees(*Frm).toStdString();
}

// The other program's options allow editing: "Edycja" is enabled at once,
// without this program's options dialog or a restart, and disabled again
// when they no longer do.
TEST_F(InStep, EditingFollowsTheOptionsTheOtherProgramStored)
{
    RegisterExerciseEditor(&Editor);
    ZXOptions.Program.EditingEnabled = false;
    ASSERT_TRUE(SaveOptions());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_FALSE(Frm->btEdit->isEnabled());
    ASSERT_FALSE(Frm->miEdit->isEnabled());
    for (const bool editing : {true, false}) {
        SCOPED_TRACE(editing);
        TZXOptions other = ZXOptions;
        other.Program.EditingEnabled = editing;
        ASSERT_TRUE(WriteFileSafely(OptionsFileName(), OptionsToBytes(other)));
        EXPECT_TRUE(WaitFor([&] { return Frm->btEdit->isEnabled() == editing; }));
        EXPECT_EQ(Frm->miEdit->isEnabled(), editing);
    }
}

// The window's own reading of the trees, under their hold, is no change:
// once it has shown another program's change, its watch has nothing to tell.
TEST_F(InStep, TheWindowsOwnReadingIsNoChange)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    TTextTree kinds = ReadBack("Typy");
    kinds.Nodes.push_back(Node("Luki", "Drill1.tvt"));
    ASSERT_TRUE(SaveTreeFile(Trees() + "Typy.cat", "Typy;Kinds", kinds.Nodes));
    ASSERT_TRUE(WaitFor([&] { return ShownAsStored(); }));
    const int told = Frm->StoredWatch()->Tellings();
    DeliverPostedEvents();
    EXPECT_FALSE(Frm->StoredWatch()->Pending());
    EXPECT_EQ(Frm->StoredWatch()->Tellings(), told);
}

// Another order builds every page again from the trees read with it, in
// one hold: neither the order file nor a tree the same burst changed is
// read twice.
TEST_F(InStep, AnotherOrderIsReadOnceWithTheTrees)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    int shown = 0;
    QObject::connect(Frm, &TMainFrm::StoredShown, [&shown] { ++shown; });
    const QStringList orders[] = {{"Gramatyka.cat=1", "Typy.cat=1"}, {"Typy.cat=1", "Gramatyka.cat=1"}};
    int round = 0;
    for (const QString &file : {TreeOrderFile, Trees() + "Typy.cat"}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(SaveStringsToFile(orders[round % 2], TreeOrderFile));
        const QString list = QStringLiteral("Drill%1.tvt").arg(7 + round);
        ASSERT_TRUE(SaveStringsToFile({}, List("Typy", list)));
        TTextTree kinds = ReadBack("Typy");
        kinds.Nodes.push_back(Node(QStringLiteral("Luki %1").arg(round), list));
        ASSERT_TRUE(SaveTreeFile(Trees() + "Typy.cat", "Typy;Kinds", kinds.Nodes));
        ++round;
        {
            // Only counted: the window reads it whole.
            FailingReads counted(file, qint64(1) << 40);
            shown = 0;
            ASSERT_TRUE(WaitFor([&] { return shown > 0; }));
            EXPECT_EQ(FailingReads::Reads(), 1);
        }
        EXPECT_TRUE(ShownAsStored()) << ShownTrees(*Frm).toStdString();
    }
}

// Another program changes a tree while the window's box about another tree
// is open, the box of its showing of a new order: the change is shown once
// the box is closed.
TEST_F(InStep, AChangeWhileTheShowingsBoxIsOpenIsShownAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const TFileBounds bounds = FileBounds();
    struct TBoundsBack {
        TFileBounds Bounds;
        ~TBoundsBack() { SetFileBounds(Bounds); }
    } back{bounds};
    // The kinds' tree grows larger than any tree: the box tells it as the pages are built.
    TFileBounds small = bounds;
    small.TreeFile = QFileInfo(Trees() + "Gramatyka.cat").size() + 400;
    SetFileBounds(small);
    SetZXMessageBoxes(nullptr);
    ModalScript script([&](QDialog *box) {
        TTextTree grammar = ReadBack("Gramatyka");
        EXPECT_TRUE(SaveStringsToFile({}, List("Gramatyka", "Drill9.tvt")));
        grammar.Nodes.push_back(Node("Nowa", "Drill9.tvt"));
        const int told = Frm->StoredWatch()->Tellings();
        EXPECT_TRUE(SaveTreeFile(Trees() + "Gramatyka.cat", renamekill::OldCaptions, grammar.Nodes));
        EXPECT_TRUE(WaitFor([&] { return Frm->StoredWatch()->Tellings() > told; }));
        QTest::keyClick(box, Qt::Key_Return);
    });
    QFile kinds(Trees() + "Typy.cat");
    ASSERT_TRUE(kinds.open(QIODevice::Append));
    ASSERT_TRUE(kinds.write(QByteArray(int(small.TreeFile), '\n')) > 0);
    kinds.close();
    ASSERT_TRUE(SaveStringsToFile({"Gramatyka.cat=1", "Typy.cat=1"}, TreeOrderFile));
    ASSERT_TRUE(WaitFor([&] { return script.Ran(); }));
    EXPECT_TRUE(WaitFor([&] { return ShownTrees(*Frm).contains(":Nowa:"); })) << ShownTrees(*Frm).toStdString();
}

// Another program writes the list of the category chosen again in place,
// which changes no folder: the window watches the list it shows from the
// choice on, and shows the rows it stored.
TEST_F(InStep, AListWrittenInPlaceIsShownAfterAnotherCategoryIsChosen)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto watched = [&](const char *list) {
        return Frm->StoredWatch()->Watched().contains(TStoredWatch::Name(List("Gramatyka", QString::fromLatin1(list))));
    };
    Select("Przyimki");
    ASSERT_TRUE(WaitFor([&] { return watched("Drill3.tvt") && !Frm->StoredWatch()->Pending(); }));
    DeliverPostedEvents();
    Select("Czasowniki");
    ASSERT_EQ(Frm->CurrentListFile, "Drill1.tvt");
    QFile list(List("Gramatyka", "Drill1.tvt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(list.write("a.STM\r\nex-Drill1.tvt.STM\r\nex-Drill3.tvt.STM\r\n") > 0);
    list.close();
    EXPECT_TRUE(WaitFor([&] { return ShownRows().size() == 3; })) << ShownRows().join('|').toStdString();
}

}  // namespace
