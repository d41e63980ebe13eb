/*
 * Tests the main window's category commands on a tree file and the list files its categories name:
 * adding, renaming, deleting, cut, copy and paste, moves by buttons, keys and drops, and drags of
 * exercise rows onto categories. Fixtures write trees to disk, open one, and set the answers the
 * name and message dialogs will get through Names and Boxes. Each test then runs a command and
 * compares the view with what ReadBack finds in the file. Failure cases block writes after setup
 * and expect view, files and messages to match the file as it stood.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "main/CategoryCommands.h"
#include "main/ItemDrag.h"
#include "navdata/CategoryLists.h"
#include "navdata/TreeEdits.h"
#include "platform/SafeFile.h"
#include "tests/common/FailingReads.h"
#include "tests/common/EventWait.h"
#include "tests/common/FullDisk.h"
#include "tests/common/ModalScript.h"
#include "tests/main/TreeEditFixture.h"

namespace {

// Tree T holds A, with children A1 and A2, on lists Drill1 to Drill3, and top-level B on Drill4;
// tree U holds only X, whose list is also named Drill1 under its own tree. T is opened last, so
// commands act on it unless a test switches page.
class Categories : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        WriteTree("T", {Node("A", "Drill1.tvt", {Node("A1", "Drill2.tvt"), Node("A2", "Drill3.tvt")}),
                        Node("B", "Drill4.tvt")});
        WriteTree("U", {Node("X", "Drill1.tvt")});
        Open("T");
    }
};

// The first answer cancels the name dialog and the second confirms with both names empty; both
// runs still show the dialog's caption, yet the file keeps its bytes and the view its four nodes,
// A, A1, A2 and B.
TEST_F(Categories, AddingAsksTwoNamesAndCancelOrEmptyNamesChangeNothing)
{
    const QByteArray before = ReadAll(Trees() + "T.cat");
    Names = {{false, "N", "M"}, {true, "", ""}};
    Frm->acDAddMExecute();
    Frm->acDAddMExecute();
    EXPECT_EQ(NameCaptions, QStringList({"Nowa kategoria", "Nowa kategoria"}));
    EXPECT_EQ(ReadAll(Trees() + "T.cat"), before);
    EXPECT_EQ(View()->NodeCount(), 4);
}

TEST_F(Categories, AnAddedCategoryGetsAnEmptyListOfTheFirstFreeNumber)
{
    // Drill5 and Drill6 are on disk already: the new list is the first free number.
    ASSERT_TRUE(SaveStringsToFile({"x.STM"}, List("T", "Drill5.tvt")));
    // The lower-case name with an upper-case extension still counts as taken, so numbers 5 and 6
    // are both passed over.
    ASSERT_TRUE(SaveStringsToFile({"y.STM"}, List("T", "drill6.TVT")));
    Select("A");
    Names = {{true, "New", "Nowa"}};
    Frm->acDAddCExecute();
    const TTextTree tree = ReadBack("T");
    ASSERT_EQ(tree.Nodes.size(), 2u);
    // The new category lands as the last child of the selected A, after A1 and A2.
    ASSERT_EQ(tree.Nodes[0].Children.size(), 3u);
    const TTreeNodeData &data = *tree.Nodes[0].Children[2].Data;
    EXPECT_EQ(data, TTreeNodeData("Drill7.tvt", "New", "Nowa"));
    EXPECT_TRUE(QFileInfo(List("T", "Drill7.tvt")).isFile());
    EXPECT_EQ(QFileInfo(List("T", "Drill7.tvt")).size(), 0);
    // Lists already on disk keep their lines.
    EXPECT_EQ(Lines(List("T", "Drill5.tvt")), QStringList{"x.STM"});
    // The new category becomes the selected one, so its list is the one shown.
    EXPECT_EQ(View()->Selected()->Data->ListFile, "Drill7.tvt");
    EXPECT_EQ(Frm->CurrentListFile, "Drill7.tvt");
}

// Trees where nothing more can be written: through the write hook, or with
// the trees folder on a full disk where one can be mounted.
class WritesFail : public TreeEditFixture {
protected:
    // Before the trees are written: the trees folder moves to the small disk.
    void UseDisk(bool fullDisk)
    {
        // A false parameter keeps the plain trees folder and relies on the write limit alone.
        if (!fullDisk) return;
        Disk = std::make_unique<FullDisk>();
        // GTEST_SKIP here returns only from this helper, which is why each SetUp checks
        // IsSkipped() before writing any tree.
        if (!Disk->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
        // The trees folder is replaced by a link to the mounted disk; chopped(1) drops the
        // trailing separator Trees() ends with, since the link needs the folder's own name.
        QDir(Trees()).removeRecursively();
        ASSERT_TRUE(QFile::link(Disk->Path(), Trees().chopped(1)));
    }
    // From here on no write gets through.
    void Fill()
    {
        // Called after the trees are written and opened, so only the command under test meets the
        // failure.
        if (Disk) ASSERT_TRUE(Disk->Fill());
        else SetSafeWriteLimit(0);
    }
    void TearDown() override
    {
        // Lifts the write limit for later tests whichever way writes were blocked; the disk is
        // released only after the base fixture has torn down.
        SetSafeWriteLimit(-1);
        TreeEditFixture::TearDown();
        Disk.reset();
    }
    // Every file and folder below the trees folder, the disk's filler aside.
    QStringList TreeEntries() const
    {
        QStringList names;
        // Hidden entries are listed too, so any hidden file a failed command leaves behind is
        // counted; each path is cut to be relative to the trees folder.
        QDirIterator it(Trees(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next().mid(Trees().size());
            if (name != ".filler") names << name;
        }
        // Sorted so two listings compare equal whatever order the iterator walks in.
        names.sort();
        return names;
    }
    std::unique_ptr<FullDisk> Disk;
};

// The parameter picks the way writes fail: true for the full disk, false for the write hook.
class AddingOnAFullDisk : public WritesFail, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // WritesFail has no SetUp of its own, so the base fixture's is called directly.
        TreeEditFixture::SetUp();
        UseDisk(GetParam());
        if (IsSkipped()) return;
        WriteTree("T", {Node("A", "Drill1.tvt"), Node("B", "Drill2.tvt")});
        Open("T");
        Fill();
    }
};

TEST_P(AddingOnAFullDisk, ACategoryThatCannotBeSavedIsNotShownAndLeavesNoFile)
{
    const QByteArray tree = ReadAll(Trees() + "T.cat");
    const QStringList lists = QDir(Trees() + "T").entryList(QDir::Files);
    Names = {{true, "New", "Nowa"}};
    Frm->acDAddMExecute();
    // Nothing is added: the view still holds A and B, and A's list is still the one shown.
    EXPECT_EQ(View()->NodeCount(), 2);
    EXPECT_EQ(Find("New"), nullptr);
    EXPECT_EQ(Frm->CurrentListFile, "Drill1.tvt");
    EXPECT_EQ(ReadAll(Trees() + "T.cat"), tree);
    EXPECT_EQ(QDir(Trees() + "T").entryList(QDir::Files), lists);
    // One message, naming the tree and the reason.
    ASSERT_EQ(Boxes.Texts.size(), 1);
    // Both ways of failing are expected to give the same reason text, that of ENOSPC.
    EXPECT_EQ(Boxes.Texts[0], TreeEditFailureText(TTreeEditKind::Changed, "T", SystemReason(ENOSPC)));
}

// Each instance is named by its way of failing, so one test runs as FullDisk and as WriteHook.
INSTANTIATE_TEST_SUITE_P(Writes, AddingOnAFullDisk, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "FullDisk" : "WriteHook"; });

// Declared ahead because the case struct's callbacks take the fixture by reference before the
// fixture is defined.
class FailedTreeEdits;

// One row of the failure table; its callbacks get the fixture, whose using-declarations make the
// members they touch public.
struct TFailedEditCase {
    const char *Name;
    // Run while the disk still takes writes.
    std::function<void(FailedTreeEdits &)> Before;
    const char *Selected;   // then the category the command acts on is selected
    std::function<void(FailedTreeEdits &)> Run;
    int Questions;         // boxes that ask before anything is written
    const char *Tree;      // the tree the message names
};

// Lets gtest print a case by its name rather than by its bytes, which include std::function
// members.
void PrintTo(const TFailedEditCase &c, std::ostream *os) { *os << c.Name; }

// Every command that changes a tree, where the tree file cannot be written.
class FailedTreeEdits : public WritesFail, public testing::WithParamInterface<std::tuple<TFailedEditCase, bool>> {
public:
    using TreeEditFixture::Boxes;
    using TreeEditFixture::Find;
    using TreeEditFixture::Frm;
    using TreeEditFixture::Names;
    using TreeEditFixture::Select;
    using TreeEditFixture::View;
    // Path of the archive the Import case writes in its Before step and then imports.
    QString Zip;

protected:
    // Drill2 gets two lines so a paste of A's branch has a non-empty list to copy. The window is
    // shown at a set size with every branch open, so button clicks, key presses and drops reach
    // visible rows.
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        UseDisk(std::get<1>(GetParam()));
        if (IsSkipped()) return;
        WriteTree("T", {Node("A", "Drill1.tvt", {Node("A1", "Drill2.tvt"), Node("A2", "Drill3.tvt")}),
                        Node("B", "Drill4.tvt")});
        ASSERT_TRUE(SaveStringsToFile({"a.STM", "b.STM"}, List("T", "Drill2.tvt")));
        Open("T");
        Frm->resize(900, 700);
        Frm->show();
        View()->expandAll();
        Zip = Folders.Root() + "/in.zip";
    }
};

TEST_P(FailedTreeEdits, LeaveTheViewAsTheFileHoldsItNoNewFileAndOneMessage)
{
    const TFailedEditCase &c = std::get<0>(GetParam());
    // Before runs while writes still go through, so whatever it writes belongs to the state
    // compared afterwards.
    if (c.Before) c.Before(*this);
    Select(c.Selected);
    // The snapshot is taken after Before and the selection, just before writes are cut off.
    const QByteArray tree = ReadAll(Trees() + "T.cat");
    const QStringList entries = TreeEntries();
    const int pages = Frm->pnDrills->count();
    Fill();
    Boxes.Texts.clear();
    RunCommand([&] { c.Run(*this); });
    // Lifts the write hook before the checks; a full disk stays full.
    SetSafeWriteLimit(-1);

    EXPECT_EQ(ReadAll(Trees() + "T.cat"), tree);
    // The view shows what the file holds.
    EXPECT_EQ(WriteTextTree(Frm->CurrentPage()->Captions, View()->Nodes()), tree);
    // No tree page is added or removed, which matters most for the import case.
    EXPECT_EQ(Frm->pnDrills->count(), pages);
    EXPECT_EQ(TreeEntries(), entries);
    // Each list the stored tree names is still a file, so a failed command never leaves a category
    // without its list.
    WalkNodes(ReadBack("T").Nodes, [&](const TTreeNodeRec &node, int) {
        EXPECT_TRUE(QFileInfo(List("T", node.Data->ListFile)).isFile()) << node.Data->ListFile.toStdString();
    });
    // The category selected stays so, and the list shows it.
    ASSERT_TRUE(View()->Selected());
    EXPECT_EQ(View()->Selected()->Data->Caption1, c.Selected);
    EXPECT_EQ(Frm->CurrentListFile, View()->Selected()->Data->ListFile);
    // The questions, then the failure told once in the interface language.
    ASSERT_EQ(Boxes.Texts.size(), c.Questions + 1) << Boxes.Texts.join('|').toStdString();
    // Only the import case names another tree, and its failure is told as an import.
    const TTreeEditKind kind = QString(c.Tree) == "T" ? TTreeEditKind::Changed : TTreeEditKind::Imported;
    EXPECT_EQ(Boxes.Texts.last(), TreeEditFailureText(kind, c.Tree, SystemReason(ENOSPC)));
}

// The commands as the user gives them, on the category selected.
const TFailedEditCase FailedEditCases[] = {
    {"Add", {}, "A",
     [](FailedTreeEdits &t) {
         t.Names = {{true, "New", "Nowa"}};
         t.Frm->acDAddCExecute();
     },
     0, "T"},
    // The first list is written, the second is not: the branch goes with both.
    {"PasteABranchWhoseSecondListCannotBeWritten",
     [](FailedTreeEdits &t) {
         // The copy of A, with A1 and A2 under it, is taken while writes go through; pasting it
         // onto B needs a new list for each of the three categories.
         t.Select("A");
         t.Frm->acDCopyExecute();
     },
     "B", [](FailedTreeEdits &t) { t.Frm->acDPasteExecute(); }, 0, "T"},
    {"PasteAsMain",
     [](FailedTreeEdits &t) {
         t.Select("B");
         t.Frm->acDCopyExecute();
     },
     "B",
     [](FailedTreeEdits &t) { t.Frm->acDPasteMainExecute(); }, 0, "T"},
    {"PasteACutBranch",
     [](FailedTreeEdits &t) {
         // The cut runs while writes still go through, so the snapshot already lacks A2 and the
         // failed paste must not bring it back.
         t.Select("A2");
         t.Frm->acDCutExecute();
     },
     "B", [](FailedTreeEdits &t) { t.Frm->acDPasteExecute(); }, 0, "T"},
    {"Cut", {}, "A", [](FailedTreeEdits &t) { t.Frm->acDCutExecute(); }, 0, "T"},
    {"Delete", {}, "A",
     [](FailedTreeEdits &t) {
         // The delete asks first; answering Yes is the one question this row counts.
         t.Boxes.Answers = {ZXResultYes};
         t.Frm->acDDelCExecute();
     },
     1, "T"},
    {"Rename", {}, "B",
     [](FailedTreeEdits &t) {
         t.Names = {{true, "Bee", "Bi"}};
         t.Frm->acDEditExecute();
     },
     0, "T"},
    {"UpButton", {}, "B", [](FailedTreeEdits &t) { t.Frm->findChild<QToolButton *>("sbUp")->click(); }, 0, "T"},
    {"RightButton", {}, "B", [](FailedTreeEdits &t) { t.Frm->findChild<QToolButton *>("sbRight")->click(); }, 0, "T"},
    {"CtrlDown", {}, "A1", [](FailedTreeEdits &t) { QTest::keyClick(t.View(), Qt::Key_Down, Qt::ControlModifier); }, 0,
     "T"},
    {"CtrlLeft", {}, "A2", [](FailedTreeEdits &t) { QTest::keyClick(t.View(), Qt::Key_Left, Qt::ControlModifier); }, 0,
     "T"},
    {"DropOnALabel", {}, "B",
     [](FailedTreeEdits &t) { t.Frm->DropCategory(t.View(), t.View()->Selected(), t.Find("A1"), TMainFrm::dsOnNode); }, 0,
     "T"},
    {"DropBeforeANode", {}, "A2",
     [](FailedTreeEdits &t) { t.Frm->DropCategory(t.View(), t.View()->Selected(), t.Find("A"), TMainFrm::dsBeforeNode); },
     0, "T"},
    {"Import",
     [](FailedTreeEdits &t) {
         WriteZip(t.Zip, {{"I.cat", WriteTextTree("I;I", {Node("N", "Drill1.tvt")})}, {"Drill1.tvt", "a.STM\r\n"}});
     },
     "A", [](FailedTreeEdits &t) { t.Frm->ImportTree(t.Zip); }, 0, "I"},
};

// Every command meets both ways of failing: 14 rows by 2 give 28 tests, named like Add_FullDisk or
// Import_WriteHook.
INSTANTIATE_TEST_SUITE_P(Commands, FailedTreeEdits, testing::Combine(testing::ValuesIn(FailedEditCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TFailedEditCase, bool>> &info) {
                             return std::string(std::get<0>(info.param).Name)
                                    + (std::get<1>(info.param) ? "_FullDisk" : "_WriteHook");
                         });

TEST_F(Categories, ANumberThatANodeHoldsIsNeverGivenAgain)
{
    // The node of Drill9 has lost its file: the name stays its own.
    WriteTree("V", {Node("P", "Drill2.tvt"), Node("Q", "Drill3.tvt")});
    // Q's list file goes, but Q still holds number 3; the new category gets Drill4, taking neither
    // Q's number nor the unused Drill1.
    QFile::remove(List("V", "Drill3.tvt"));
    Open("V");
    Names = {{true, "R", "R"}};
    Frm->acDAddMExecute();
    EXPECT_EQ(ReadBack("V").Nodes.back().Data->ListFile, "Drill4.tvt");
}

TEST_F(Categories, CategoriesOfATreeFileNamingOneListEachGetAListOfTheirOwn)
{
    // Cut to their file names, and found whatever their letter case, both fields name one list.
    Folders.WriteFile("data/Trees/V.cat", "ZX50V;V\r\n2\r\n P;P;a\\abs.tvt;0\r\n Q;Q;ABS.tvt;0\r\n");
    // P's field carries a folder prefix and Q's differs only in letter case, so both point at
    // abs.tvt, the one list on disk.
    Folders.WriteFile("data/Trees/V/abs.tvt", "a.STM\r\n");
    Open("V");
    ASSERT_TRUE(Find("P") && Find("Q"));
    EXPECT_EQ(Find("P")->Data->ListFile, "abs.tvt");
    // P keeps abs.tvt, and Q is given a list of its own, Drill2 here, that starts with a copy of
    // the shared lines.
    EXPECT_EQ(Find("Q")->Data->ListFile, "Drill2.tvt");
    const TTextTree tree = ReadBack("V");
    ASSERT_EQ(tree.Nodes.size(), 2u);
    // The split is already written back to the tree file once the tree is open.
    EXPECT_EQ(tree.Nodes[1].Data->ListFile, "Drill2.tvt");
    EXPECT_EQ(Lines(List("V", "Drill2.tvt")), QStringList{"a.STM"});
    // What one category gets the other does not show.
    Select("P");
    // Dropping b.STM onto Q with keep set adds it to Q's list alone.
    ASSERT_TRUE(Frm->DropRows(Find("Q"), {"b.STM"}, true));
    EXPECT_EQ(Lines(List("V", "abs.tvt")), QStringList{"a.STM"});
    EXPECT_EQ(Lines(List("V", "Drill2.tvt")), QStringList({"a.STM", "b.STM"}));
}

TEST_F(Categories, NamesAreKeptToWhatTheTreeFileCanHold)
{
    // Both names carry the field separator and line breaks that the tree file uses between fields
    // and records.
    Names = {{true, "a;b\nc", "d\r\ne;"}};
    Frm->acDAddMExecute();
    // The next category still reads back: nothing after the new one is lost.
    Names = {{true, "Last", "Last"}};
    Frm->acDAddMExecute();
    const TTextTree tree = ReadBack("T");
    // A separator left in would shift fields or split the record; the read reports no error and
    // finds four top-level nodes, A, B and the two added.
    EXPECT_TRUE(tree.Error.isEmpty()) << tree.Error.toStdString();
    ASSERT_EQ(tree.Nodes.size(), 4u);
    EXPECT_FALSE(tree.Nodes[2].Data->Caption1.contains(';'));
    EXPECT_FALSE(tree.Nodes[2].Data->Caption2.contains('\n'));
    EXPECT_EQ(tree.Nodes[3].Data->Caption1, "Last");
}

TEST_F(Categories, DeletingABranchRemovesEveryListOnlyAfterYes)
{
    // Answers tried in turn: none (the box closed), No, then Yes; only the last removes A's three
    // lists.
    const struct {
        int Answer;
        bool Deleted;
    } cases[] = {{ZXResultNone, false}, {ZXResultNo, false}, {ZXResultYes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        Select("A");
        Boxes.Answers = {c.Answer};
        Frm->acDDelCExecute();
        for (const char *list : {"Drill1.tvt", "Drill2.tvt", "Drill3.tvt"})
            EXPECT_EQ(QFileInfo::exists(List("T", list)), !c.Deleted) << list;
        EXPECT_TRUE(QFileInfo::exists(List("T", "Drill4.tvt")));
        // B and its Drill4 stay; the top level drops from two nodes to one only after Yes.
        EXPECT_EQ(ReadBack("T").Nodes.size(), c.Deleted ? 1u : 2u);
    }
    EXPECT_TRUE(Boxes.Texts.last().contains("\"A\""));
    EXPECT_EQ(Boxes.ButtonSets.last(), 2);
}

// A branch with a list the disk cannot read is not copied: cut, it would
// take its exercises with it.
TEST_F(Categories, ABranchWithAListThatCannotBeReadIsNotCut)
{
    // A2's list gets a line, so a cut of A would have real exercises to lose.
    ASSERT_TRUE(SaveStringsToFile({"c.STM"}, List("T", "Drill3.tvt")));
    const QByteArray tree = ReadAll(Trees() + "T.cat");
    Select("A");
    // Reads of A2's list fail while this object lives.
    FailingReads failing(List("T", "Drill3.tvt"), 0);
    Boxes.Texts.clear();
    RunCommand([this] { Frm->acDCutExecute(); });
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains(List("T", "Drill3.tvt"))) << Boxes.Texts[0].toStdString();
    // The refused cut leaves the category clipboard empty and the view and file whole.
    EXPECT_TRUE(Frm->CategoryClipboard.isEmpty());
    EXPECT_EQ(View()->NodeCount(), 4);
    EXPECT_EQ(ReadAll(Trees() + "T.cat"), tree);
}

TEST_F(Categories, RenamingStoresBothNamesAndWritesTheTree)
{
    Select("B");
    Names = {{true, "Bee", "Bi"}};
    Frm->acDEditExecute();
    // The dialog's caption is recorded, and both names go into B's stored record with its list
    // kept.
    EXPECT_EQ(NameCaptions, QStringList{"Zmiana nazwy kategorii"});
    EXPECT_EQ(*ReadBack("T").Nodes[1].Data, TTreeNodeData("Drill4.tvt", "Bee", "Bi"));
}

TEST_F(Categories, PastingTwiceAndIntoAnotherTreeGivesDistinctListsWithTheSameLines)
{
    // A line with ';' and '*' checks that list lines pass through the clipboard as they are.
    ASSERT_TRUE(SaveStringsToFile({"odd;name*.STM", "b.STM"}, List("T", "Drill1.tvt")));
    ASSERT_TRUE(SaveStringsToFile({"c.STM"}, List("T", "Drill3.tvt")));
    Select("A");
    Frm->acDCopyExecute();
    EXPECT_FALSE(Frm->CategoryClipboard.isEmpty());
    // The clipboard records which view it came from by the view's object name.
    EXPECT_EQ(Frm->ClipboardSourceTree, View()->objectName());

    // Both pastes go to tree U: one under X and one at its top level.
    Frm->pnDrills->setCurrentIndex(PageOf("U"));
    Select("X");
    Frm->acDPasteExecute();
    Frm->acDPasteMainExecute();
    const TTextTree tree = ReadBack("U");
    ASSERT_EQ(tree.Nodes.size(), 2u);
    ASSERT_EQ(tree.Nodes[0].Children.size(), 1u);
    const TTreeNodeRec &first = tree.Nodes[0].Children[0];
    const TTreeNodeRec &second = tree.Nodes[1];
    QStringList lists;
    for (const TTreeNodeRec *branch : {&first, &second}) {
        EXPECT_EQ(branch->Data->Caption1, "A");
        ASSERT_EQ(branch->Children.size(), 2u);
        EXPECT_EQ(branch->Children[1].Data->Caption1, "A2");
        EXPECT_EQ(Lines(List("U", branch->Data->ListFile)), QStringList({"odd;name*.STM", "b.STM"}));
        EXPECT_EQ(Lines(List("U", branch->Children[1].Data->ListFile)), QStringList{"c.STM"});
        lists << branch->Data->ListFile << branch->Children[0].Data->ListFile << branch->Children[1].Data->ListFile;
    }
    lists << "Drill1.tvt";
    lists.removeDuplicates();
    // Six lists for the two pasted branches plus X's Drill1 make seven distinct names: no paste
    // reuses a list, though U already had a Drill1 named like A's.
    EXPECT_EQ(lists.size(), 7) << lists.join(' ').toStdString();
    // The source tree is as it was.
    EXPECT_EQ(ReadBack("T").Nodes.size(), 2u);
}

TEST_F(Categories, APastedCategoryWhoseListIsGoneGetsAnEmptyOne)
{
    Select("B");
    // The cut writes the tree without B but keeps Drill4 on disk, ready for a paste.
    Frm->acDCutExecute();
    EXPECT_EQ(ReadBack("T").Nodes.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(List("T", "Drill4.tvt")));
    // With the list removed after the cut, the paste still gives the category a list name and
    // creates the file.
    QFile::remove(List("T", "Drill4.tvt"));
    Frm->acDPasteMainExecute();
    const TTextTree tree = ReadBack("T");
    ASSERT_EQ(tree.Nodes.size(), 2u);
    const QString list = tree.Nodes[1].Data->ListFile;
    EXPECT_FALSE(list.isEmpty());
    EXPECT_TRUE(QFileInfo(List("T", list)).isFile());
}

TEST(CategoryClipboard, APasteReadsOnlyTheCopiedBranch)
{
    const TTreeNodeRec branch = Node("A", "Drill1.tvt", {Node("B", "Drill2.tvt")});
    // The reader gives lines only for Drill1, so B's list reads as empty.
    QStringList lines = CategoryClipboardLines(branch, [](const QString &list) {
        return list == "Drill1.tvt" ? QStringList({"a;b", "c*d", "100%"}) : QStringList();
    });
    // One clipboard line per category, with its list lines carried inside that line: two lines for
    // A and B.
    ASSERT_EQ(lines.size(), 2);
    int cursor = 0;
    TClipboardNode read;
    ASSERT_TRUE(ReadClipboardBranch(lines, cursor, read));
    // The cursor ends past both lines, where a following branch would start.
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(read.ListLines, QStringList({"a;b", "c*d", "100%"}));
    ASSERT_EQ(read.Children.size(), 1u);
    EXPECT_EQ(read.Children[0].Data.Caption1, "B");

    // A child count that claims more than the lines hold stops at their end.
    lines[0].replace(";1;", ";5;");
    cursor = 0;
    TClipboardNode cut;
    EXPECT_FALSE(ReadClipboardBranch(lines, cursor, cut));
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(cut.Children.size(), 1u);
}

struct TMoveCase {
    const char *Name;
    const char *Node;
    // A member function of TMainFrm taking the node and telling whether it moved.
    bool (TMainFrm::*Move)(TTreeNode *);
    bool Moved;
    // The tree afterwards, as "caption(children)" lines.
    const char *After;
};

void PrintTo(const TMoveCase &c, std::ostream *os) { *os << c.Name; }

// Writes a tree as captions with children in brackets: A with A1 and A2, then B, gives
// "A(A1,A2),B".
QString Shape(const TTreeNodes &nodes)
{
    QStringList parts;
    for (const TTreeNodeRec &node : nodes)
        parts << node.Data->Caption1 + (node.Children.empty() ? QString() : "(" + Shape(node.Children) + ")");
    return parts.join(',');
}

class Moves : public Categories, public testing::WithParamInterface<TMoveCase> {};

TEST_P(Moves, FollowTheTableAndWriteTheTree)
{
    const TMoveCase &c = GetParam();
    Select(c.Node);
    // The move is called through the member pointer on the selected node, then the tree is saved
    // before it is read back.
    EXPECT_EQ((Frm->*c.Move)(View()->Selected()), c.Moved);
    Frm->SaveTree();
    EXPECT_EQ(Shape(ReadBack("T").Nodes), c.After);
}

// Rows worth noting: A2 moving down past its parent's end goes into B; A1 moving left lands at the
// end of the top level; B moving right becomes A's last child. Moves that cannot happen return
// false and keep the shape.
INSTANTIATE_TEST_SUITE_P(
    Table, Moves,
    testing::Values(TMoveCase{"UpOnTheFirstNode", "A", &TMainFrm::MoveNodeUp, false, "A(A1,A2),B"},
                    TMoveCase{"UpOnAFirstChildIntoTheParentsPrevious", "A1", &TMainFrm::MoveNodeUp, false, "A(A1,A2),B"},
                    TMoveCase{"UpOnASecondNode", "B", &TMainFrm::MoveNodeUp, true, "B,A(A1,A2)"},
                    TMoveCase{"LeftOnATopLevelNode", "B", &TMainFrm::MoveNodeLeft, false, "A(A1,A2),B"},
                    TMoveCase{"LeftOnAChild", "A1", &TMainFrm::MoveNodeLeft, true, "A(A2),B,A1"},
                    TMoveCase{"DownOnALastChildIntoTheParentsNext", "A2", &TMainFrm::MoveNodeDown, true, "A(A1),B(A2)"},
                    TMoveCase{"DownOnTheLastNode", "B", &TMainFrm::MoveNodeDown, false, "A(A1,A2),B"},
                    TMoveCase{"RightUnderThePrevious", "B", &TMainFrm::MoveNodeRight, true, "A(A1,A2,B)"},
                    TMoveCase{"RightOnAFirstNode", "A", &TMainFrm::MoveNodeRight, false, "A(A1,A2),B"}),
    [](const testing::TestParamInfo<TMoveCase> &info) { return std::string(info.param.Name); });

TEST_F(Categories, ACategoryIsNeverDroppedIntoItsOwnBranch)
{
    Select("A");
    // A onto its descendant A2 or onto itself is refused, and the file keeps its shape.
    EXPECT_FALSE(Frm->DropCategory(View(), View()->Selected(), Find("A2"), TMainFrm::dsOnNode));
    EXPECT_FALSE(Frm->DropCategory(View(), View()->Selected(), Find("A"), TMainFrm::dsOnNode));
    EXPECT_EQ(Shape(ReadBack("T").Nodes), "A(A1,A2),B");
    // Dropped on B's label, A with its whole branch becomes B's child.
    EXPECT_TRUE(Frm->DropCategory(View(), View()->Selected(), Find("B"), TMainFrm::dsOnNode));
    EXPECT_EQ(Shape(ReadBack("T").Nodes), "B(A(A1,A2))");
    Select("A2");
    // With no target and dsNowhere, A2 goes to the end of the top level.
    EXPECT_TRUE(Frm->DropCategory(View(), View()->Selected(), nullptr, TMainFrm::dsNowhere));
    EXPECT_EQ(Shape(ReadBack("T").Nodes), "B(A(A1)),A2");
    Select("A1");
    // dsBeforeNode puts A1 ahead of B at the top level.
    EXPECT_TRUE(Frm->DropCategory(View(), View()->Selected(), Find("B"), TMainFrm::dsBeforeNode));
    EXPECT_EQ(Shape(ReadBack("T").Nodes), "A1,B(A),A2");
}

TEST_F(Categories, CtrlArrowsMoveAndEnterOpensABranch)
{
    Select("B");
    // Ctrl+Up moves B and writes the tree with no explicit save.
    QTest::keyClick(View(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Shape(ReadBack("T").Nodes), "B,A(A1,A2)");
    Select("A");
    Find("A")->setExpanded(false);
    // Return toggles the selected branch: first open, then closed.
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_TRUE(Find("A")->isExpanded());
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_FALSE(Find("A")->isExpanded());
}

class RowDrops : public Categories {
protected:
    // B's list holds a, b and c; A's list holds old.STM and B.stm, next to two cache files named
    // after Drill1. B is selected so its three rows show, and all of them are selected for the
    // drops.
    void SetUp() override
    {
        Categories::SetUp();
        for (const char *name : {"a.STM", "b.STM", "c.STM"}) WriteExercise(name, 10, 50, name);
        ASSERT_TRUE(SaveStringsToFile({"a.STM", "b.STM", "c.STM"}, List("T", "Drill4.tvt")));
        ASSERT_TRUE(SaveStringsToFile({"old.STM", "B.stm"}, List("T", "Drill1.tvt")));
        for (const char *cache : {"Drill1.pl", "Drill1.eng"}) Folders.WriteFile("data/Trees/T/" + QString(cache), "cache");
        Select("B");
        ASSERT_EQ(Frm->tlDrills->RowCount(), 3);
        Frm->tlDrills->selectAll();
    }
    QStringList Dragged() const
    {
        QStringList names;
        // Reads the file name column of each row shown.
        for (int i = 0; i < Frm->tlDrills->RowCount(); ++i) names << Frm->tlDrills->Row(i)[colFileName];
        return names;
    }
};

TEST_F(RowDrops, AddTheRowsTheTargetLacksAndLeaveTheShownCategory)
{
    // b.STM is passed over because A's list already has B.stm: the match ignores letter case, so
    // old, B.stm plus a, b, c gives old, B.stm, a, c. The drop also deletes Drill1's caches, and
    // without keep the rows leave B's list and its file.
    ASSERT_TRUE(Frm->DropRows(Find("A"), Dragged(), false));
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")), QStringList({"old.STM", "B.stm", "a.STM", "c.STM"}));
    EXPECT_FALSE(QFileInfo::exists(List("T", "Drill1.pl")));
    EXPECT_FALSE(QFileInfo::exists(List("T", "Drill1.eng")));
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    EXPECT_EQ(Lines(List("T", "Drill4.tvt")), QStringList());
}

TEST_F(RowDrops, CtrlKeepsTheRows)
{
    // With keep set, A still gains two lines while B keeps all three.
    ASSERT_TRUE(Frm->DropRows(Find("A"), Dragged(), true));
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")).size(), 4);
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
    EXPECT_EQ(Lines(List("T", "Drill4.tvt")).size(), 3);
}

TEST_F(RowDrops, AFailedTargetWriteKeepsTheSource)
{
    QFile::remove(List("T", "Drill1.tvt"));
    // Writing A's list then fails; the one message names that path, and B keeps its rows.
    QDir().mkpath(List("T", "Drill1.tvt"));   // a folder where the list should be
    Boxes.Texts.clear();
    EXPECT_FALSE(Frm->DropRows(Find("A"), Dragged(), false));
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains(List("T", "Drill1.tvt"))) << Boxes.Texts[0].toStdString();
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
    EXPECT_EQ(Lines(List("T", "Drill4.tvt")).size(), 3);
}

TEST_F(RowDrops, OnTheShownCategoryNothingHappens)
{
    // Dropping onto the category already shown returns false and changes nothing.
    EXPECT_FALSE(Frm->DropRows(Find("B"), Dragged(), false));
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
}

TEST_F(RowDrops, TheListCaptionFollowsRenamesMovesDropsAndRemovals)
{
    // The menu text starts with the shown category's first name and its row count.
    const auto caption = [this] { return Frm->menudrillinfo->text(); };
    EXPECT_TRUE(caption().startsWith("B (3)")) << caption().toStdString();
    Names = {{true, "Bee", "Bi"}};
    Frm->acDEditExecute();
    EXPECT_TRUE(caption().startsWith("Bee (3)")) << caption().toStdString();
    // Selects rows by file name through the row fixture's Select.
    OpenFixture::Select(QStringList{"a.STM"});
    ASSERT_TRUE(Frm->DropRows(Find("A"), {"a.STM"}, false));
    EXPECT_TRUE(caption().startsWith("Bee (2)")) << caption().toStdString();
    // Moving B up keeps its count.
    Frm->MoveSelected(&TMainFrm::MoveNodeUp);
    EXPECT_TRUE(caption().startsWith("Bee (2)")) << caption().toStdString();
    OpenFixture::Select(QStringList{"b.STM"});
    Boxes.Answers = {ZXResultYes};
    // Deleting the selected row after Yes leaves one.
    Frm->acDDelFExecute();
    EXPECT_TRUE(caption().startsWith("Bee (1)")) << caption().toStdString();
}

// The shown rows come from a cache when there is one: a cache must never
// outlive its list.
TEST_F(RowDrops, ACategoryMadeUnderADeletedOnesNumberStartsEmpty)
{
    // Showing B left a cache of its list; an upper-case second cache is added as well.
    ASSERT_TRUE(QFileInfo::exists(List("T", "Drill4.pl")));
    Folders.WriteFile("data/Trees/T/Drill4.ENG", "cache");
    Boxes.Answers = {ZXResultYes};
    Frm->acDDelCExecute();
    // Deleting B removes its list and every Drill4 file, whatever letter case its extension has.
    EXPECT_EQ(QDir(Trees() + "T").entryList({"Drill4.*"}, QDir::Files), QStringList());
    Names = {{true, "New", "Nowa"}};
    Frm->acDAddMExecute();
    // The freed number 4 is given again, and the new category shows no rows.
    ASSERT_EQ(View()->Selected()->Data->ListFile, "Drill4.tvt");
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    EXPECT_TRUE(Frm->menudrillinfo->text().startsWith("New (0)")) << Frm->menudrillinfo->text().toStdString();
    EXPECT_EQ(Lines(List("T", "Drill4.tvt")), QStringList());
}

TEST_F(RowDrops, AddingOrPastingACategoryDropsStaleCachesOfItsListName)
{
    // Caches of lists that are gone, as an older version left them.
    for (int n = 5; n <= 9; ++n)
        for (const char *ext : {".pl", ".eng"})
            ASSERT_TRUE(QFile::copy(List("T", "Drill4.pl"), List("T", QStringLiteral("Drill%1").arg(n) + ext)));
    // The loop leaves ten stale caches, Drill5 to Drill9 in both extensions, copied from B's;
    // whatever number each new top-level category gets, its list and the rows shown must be empty.
    const struct {
        const char *Name;
        std::function<void()> Make;
    } cases[] = {{"Add",
                  [this] {
                      Names = {{true, "New", "Nowa"}};
                      Frm->acDAddMExecute();
                  }},
                 {"Paste", [this] {
                      Select("A1");
                      Frm->acDCopyExecute();
                      Frm->acDPasteMainExecute();
                  }}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const int before = View()->topLevelItemCount();
        c.Make();
        ASSERT_EQ(View()->topLevelItemCount(), before + 1);
        // The new category is the top-level item appended at the old count.
        TTreeNode *made = static_cast<TTreeNode *>(View()->topLevelItem(before));
        View()->setCurrentItem(made);
        EXPECT_EQ(Lines(List("T", made->Data->ListFile)), QStringList());
        EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    }
}

// A drag run by the mouse as the platform runs it: the button goes down on
// a point of the source view and the pointer moves past the drag distance;
// the drag enters, moves over and drops on the target view's point where the
// button is let go, and reports the action the platform picks.
class TMouseDrag {
public:
    // Installs Run as the drag runner for this object's life; the destructor clears it.
    TMouseDrag()
    {
        SetDragRunner([this](QDrag *drag, Qt::DropActions actions, Qt::DropAction preferred) {
            return Run(drag, actions, preferred);
        });
    }
    ~TMouseDrag() { SetDragRunner(nullptr); }
    // Runs inside the drag, once the drop has been handled (the drag's own
    // code runs on afterwards in the view it started in).
    std::function<void()> AfterDrop;
    // False when no drag started.
    bool Drag(QAbstractItemView *source, const QPoint &from, QAbstractItemView *target, const QPoint &to,
              Qt::KeyboardModifiers modifiers = {})
    {
        Target = target->viewport();
        At = to;
        Modifiers = modifiers;
        // Started is set only by Run, so it tells whether the view handed a drag to the runner.
        Started = false;
        // Each move goes step times the drag distance plus 2 pixels right: with a distance of 10,
        // 12 and then 24 pixels.
        QTest::mousePress(source->viewport(), Qt::LeftButton, {}, from);
        // The first move readies the view's drag, a move past the drag distance starts it.
        for (int step = 1; step <= 2; ++step)
            QTest::mouseMove(source->viewport(), from + QPoint(step * (QApplication::startDragDistance() + 2), 0));
        // The release goes to the target view at the drop point, with the modifiers held.
        QTest::mouseRelease(Target, Qt::LeftButton, modifiers, to);
        return Started;
    }

private:
    Qt::DropAction Run(QDrag *drag, Qt::DropActions actions, Qt::DropAction preferred)
    {
        Started = true;
        QDragEnterEvent enter(At, actions, drag->mimeData(), Qt::LeftButton, Modifiers);
        QCoreApplication::sendEvent(Target, &enter);
        // A target that refuses the enter or the move gets no drop, and the drag reports that
        // nothing was done.
        if (!enter.isAccepted()) return Qt::IgnoreAction;
        QDragMoveEvent move(At, actions, drag->mimeData(), Qt::LeftButton, Modifiers);
        QCoreApplication::sendEvent(Target, &move);
        if (!move.isAccepted()) return Qt::IgnoreAction;
        QDropEvent drop(QPointF(At), actions, drag->mimeData(), Qt::LeftButton, Modifiers);
        QCoreApplication::sendEvent(Target, &drop);
        // AfterDrop runs even when the drop was refused.
        if (AfterDrop) AfterDrop();
        if (!drop.isAccepted()) return Qt::IgnoreAction;
        // Ctrl gives copy ahead of Shift's move, so both held give copy; with neither, the
        // platform's preferred action is reported.
        if (Modifiers & Qt::ControlModifier) return Qt::CopyAction;
        if (Modifiers & Qt::ShiftModifier) return Qt::MoveAction;
        return preferred;
    }

    // The target's viewport, since item views take drag events there.
    QWidget *Target = nullptr;
    QPoint At;
    Qt::KeyboardModifiers Modifiers;
    bool Started = false;
};

// Points of a node's row: its label (on its icon, the middle and the end of
// its text), just past its text, its indent, and beside its label.
enum TSpot { spLabel, spLabelMiddle, spLabelEnd, spPastLabel, spIndent, spBeside, spEmpty };

// The last column of a row where the view draws its text, as the user sees it.
int TextEnd(TTreeViewEx *view, const QRect &row)
{
    // Grabs what the viewport shows, so the end found is of the drawn text, not of the item's
    // rectangle.
    const QImage shot = view->viewport()->grab().toImage();
    int end = row.left();
    for (int y = row.top(); y <= row.bottom(); ++y) {
        // Each pixel line's background is sampled three pixels in from the right edge; a pixel
        // whose grey differs from it by more than 80 counts as text.
        const int background = qGray(shot.pixel(shot.width() - 3, y));
        for (int x = row.left(); x < shot.width() - 3; ++x)
            if (qAbs(qGray(shot.pixel(x, y)) - background) > 80) end = qMax(end, x);
    }
    // The rightmost such column over the row's height; a row with nothing drawn gives its left
    // edge.
    return end;
}

QPoint SpotOf(TTreeViewEx *view, TTreeNode *node, TSpot spot)
{
    // Empty space: five pixels in from the last row's left and three row heights below its bottom,
    // e.g. rows 20 high ending at 99 give y 159; node is not used here and may be null.
    if (spot == spEmpty) {
        const QRect last = view->visualItemRect(view->AllNodes().last());
        return QPoint(last.left() + 5, last.bottom() + 3 * last.height());
    }
    const QRect row = view->visualItemRect(node);
    // x starts at the viewport's right edge less 2, which spBeside keeps.
    int x = view->viewport()->width() - 2;
    switch (spot) {
    case spLabel: x = row.left() + 3; break;
    case spLabelMiddle: x = (row.left() + TextEnd(view, row)) / 2; break;
    case spLabelEnd: x = TextEnd(view, row) - 1; break;
    case spPastLabel: x = TextEnd(view, row) + 12; break;
    // Four pixels left of the row, inside the indent.
    case spIndent: x = row.left() - 4; break;
    default: break;
    }
    return QPoint(x, row.center().y());
}

struct TCategoryDragCase {
    const char *Name;
    const char *Dragged;
    const char *Target;   // "" for empty space
    TSpot Spot;
    const char *After;
};

void PrintTo(const TCategoryDragCase &c, std::ostream *os) { *os << c.Name; }

class CategoryDrags : public Categories, public testing::WithParamInterface<TCategoryDragCase> {
protected:
    void SetUp() override
    {
        // Shown at a set size with every branch open, so each row has a visible rectangle to press
        // and drop on.
        Categories::SetUp();
        Frm->resize(900, 700);
        Frm->show();
        View()->expandAll();
    }
    TMouseDrag Mouse;
};

// The category stays in the view where the drop put it, once, with its own
// list, and so it stays in every later save of the tree.
TEST_P(CategoryDrags, LeaveTheCategoryInTheViewAndInEverySave)
{
    const TCategoryDragCase &c = GetParam();
    TTreeNode *dragged = Find(c.Dragged);
    ASSERT_TRUE(dragged);
    const QString listFile = dragged->Data->ListFile;
    TTreeNode *target = *c.Target ? Find(c.Target) : nullptr;
    const QPoint to = SpotOf(View(), target, c.Spot);
    // Each drag starts on the dragged category's label and must hand a drag to the runner.
    ASSERT_TRUE(Mouse.Drag(View(), SpotOf(View(), dragged, spLabel), View(), to));

    EXPECT_EQ(Shape(View()->Nodes()), QString(c.After));
    EXPECT_EQ(Shape(ReadBack("T").Nodes), QString(c.After));
    ASSERT_TRUE(Find(c.Dragged));
    // The moved category keeps its own list file.
    EXPECT_EQ(Find(c.Dragged)->Data->ListFile, listFile);

    // Any later save, here a rename of another category to its own names.
    Select(QString(c.Dragged) == "B" ? "A" : "B");
    Names = {{true, View()->Selected()->Data->Caption1, View()->Selected()->Data->Caption2}};
    Frm->acDEditExecute();
    const TTextTree saved = ReadBack("T");
    EXPECT_EQ(Shape(saved.Nodes), QString(c.After));
    QStringList lists;
    WalkNodes(saved.Nodes, [&](const TTreeNodeRec &node, int) {
        lists << node.Data->ListFile;
        EXPECT_TRUE(QFileInfo(List("T", node.Data->ListFile)).isFile()) << node.Data->ListFile.toStdString();
    });
    lists.sort();
    // The four lists stay exactly one each: nothing copied and nothing lost.
    EXPECT_EQ(lists, QStringList({"Drill1.tvt", "Drill2.tvt", "Drill3.tvt", "Drill4.tvt"}));
}

// On a label the category becomes its last child; just past the text, beside the label or into its
// own branch nothing moves; empty space puts it last at the top level; an indent puts it before
// that row at the top level.
INSTANTIATE_TEST_SUITE_P(
    Mouse, CategoryDrags,
    testing::Values(TCategoryDragCase{"OntoALabel", "B", "A", spLabel, "A(A1,A2,B)"},
                    TCategoryDragCase{"OntoTheMiddleOfALabel", "B", "A", spLabelMiddle, "A(A1,A2,B)"},
                    TCategoryDragCase{"OntoTheEndOfALabel", "B", "A", spLabelEnd, "A(A1,A2,B)"},
                    TCategoryDragCase{"JustPastALabel", "B", "A", spPastLabel, "A(A1,A2),B"},
                    TCategoryDragCase{"AChildOntoALabel", "A2", "B", spLabel, "A(A1),B(A2)"},
                    TCategoryDragCase{"AChildOntoTheEndOfALabel", "A1", "B", spLabelEnd, "A(A2),B(A1)"},
                    TCategoryDragCase{"OntoEmptySpace", "A1", "", spEmpty, "A(A2),B,A1"},
                    TCategoryDragCase{"OntoAnIndent", "A2", "B", spIndent, "A(A1),A2,B"},
                    TCategoryDragCase{"BesideALabel", "B", "A", spBeside, "A(A1,A2),B"},
                    TCategoryDragCase{"IntoItsOwnBranch", "A", "A1", spLabel, "A(A1,A2),B"}),
    [](const testing::TestParamInfo<TCategoryDragCase> &info) { return std::string(info.param.Name); });

// Another program changes the tree (its file written behind the window's
// back) while the window shows it. A category dragged onto one the other
// program renamed is refused, told once the tree is shown as stored, in the
// view the drag runs in, which lives on; a drag onto one that stands goes
// through over what the other program stored; and the next drag in the view
// shown again goes through, round after round.
class RefusedDrags : public CategoryDrags {
protected:
    // Another program's category at the end of the tree.
    void AddElsewhere(int round)
    {
        // Writes straight to the file: round 2 adds N2 naming Drill12.tvt.
        TTextTree stored = ReadBack("T");
        stored.Nodes.push_back(Node(QStringLiteral("N%1").arg(round), QStringLiteral("Drill%1.tvt").arg(10 + round)));
        ASSERT_TRUE(SaveTreeFile(Trees() + "T.cat", "T;T", stored.Nodes));
    }
    // Another program gives A another name in the second language.
    void RenameA(int round)
    {
        TTextTree stored = ReadBack("T");
        // Only A's second-language name changes, e.g. to "A 3" in round 3.
        for (TTreeNodeRec &node : stored.Nodes)
            if (node.Data->Caption1 == "A") node.Data->Caption2 = QStringLiteral("A %1").arg(round);
        ASSERT_TRUE(SaveTreeFile(Trees() + "T.cat", "T;T", stored.Nodes));
    }
    // Drags B onto A's label, or back to the end of the top level.
    bool DragB(bool intoA)
    {
        View()->expandAll();
        TTreeNode *b = Find("B");
        return b && Mouse.Drag(View(), SpotOf(View(), b, spLabel), View(),
                               SpotOf(View(), intoA ? Find("A") : nullptr, intoA ? spLabel : spEmpty));
    }
    // Here only A can hold B, after A1 and A2, so ",B)" in the shape means B is A's child.
    bool BInA() const { return Shape(ReadBack("T").Nodes).contains(",B)"); }
    static QList<TTreeNodeData> Categories(const TTreeNodes &nodes)
    {
        QList<TTreeNodeData> categories;
        WalkNodes(nodes, [&](const TTreeNodeRec &node, int) { categories << *node.Data; });
        return categories;
    }
    bool ShownAsStored() const
    {
        // Equal shape and equal category data node by node, in walk order.
        return Shape(View()->Nodes()) == Shape(ReadBack("T").Nodes)
               && Categories(View()->Nodes()) == Categories(ReadBack("T").Nodes);
    }
    // The drag refused, the view it ran in alive at its end and showing the tree as stored when told.
    void RefusedOnce(bool intoA, const TTreeNodeData &target)
    {
        // The QPointer turns null if the view is deleted during the drop.
        QPointer<TTreeViewEx> dragged = View();
        bool aliveAfterDrop = false;
        Mouse.AfterDrop = [&] { aliveAfterDrop = !dragged.isNull(); };
        bool shownWhenTold = false;
        // While the box is open the view must already show the stored tree; the short wait lets
        // posted events run with the box up.
        Boxes.WhileOpen = [&] {
            shownWhenTold = ShownAsStored();
            QTest::qWait(30);
        };
        Boxes.Texts.clear();
        ASSERT_TRUE(DragB(intoA));
        Mouse.AfterDrop = nullptr;
        Boxes.WhileOpen = nullptr;
        EXPECT_TRUE(aliveAfterDrop);
        // Exactly one message, naming A as it was before the other program renamed it.
        EXPECT_EQ(Boxes.Texts,
                  QStringList{TreeEditFailureText(TTreeEditKind::Changed, "T", CategoryGoneElsewhereReason(target))});
        EXPECT_TRUE(shownWhenTold);
        // Once posted events run, the window still uses the same view and shows the stored tree.
        DeliverPostedEvents();
        EXPECT_EQ(View(), dragged.data());
        EXPECT_TRUE(ShownAsStored());
    }
};

TEST_F(RefusedDrags, LeaveTheDraggedViewAliveAndTheNextDragGoesThrough)
{
    // Rounds alternate: with B at the top level the drag goes into A, otherwise back out. Rounds
    // 0, 2 and 4 rename A first and meet a refusal; every round then adds N<round> elsewhere and
    // drags again successfully.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const bool intoA = !BInA();
        // Onto A: refused when A is renamed; the way back to the top level acts on B alone.
        if (intoA) {
            const TTreeNodeData a = Find("A")->Category();
            RenameA(round);
            RefusedOnce(intoA, a);
            EXPECT_FALSE(BInA());
        }
        AddElsewhere(round);
        Boxes.Texts.clear();
        ASSERT_TRUE(DragB(intoA));
        // The drag over the other program's added category goes through without a message and
        // keeps that category.
        EXPECT_EQ(Boxes.Texts, QStringList());
        EXPECT_EQ(BInA(), intoA);
        EXPECT_TRUE(Shape(ReadBack("T").Nodes).contains(QStringLiteral("N%1").arg(round)));
        EXPECT_TRUE(ShownAsStored());
        DeliverPostedEvents();
    }
}

TEST_F(RefusedDrags, WithTheRealBox)
{
    // With no box hook set, the real message box opens.
    SetZXMessageBoxes(nullptr);
    bool shownWhenTold = false;
    ModalScript script([&](QDialog *box) {
        shownWhenTold = ShownAsStored();
        // The script records the view's state and closes the box with Return.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The box comes up inside the drop, while the button is still down: the
    // offscreen screen gives it the keys only when asked, as a window manager would.
    QTimer activate;
    activate.setInterval(20);
    QObject::connect(&activate, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget(); box && box->isVisible() && !box->isActiveWindow())
            box->activateWindow();
    });
    activate.start();
    RenameA(0);
    QPointer<TTreeViewEx> dragged = View();
    bool aliveAfterDrop = false;
    Mouse.AfterDrop = [&] { aliveAfterDrop = !dragged.isNull(); };
    ASSERT_TRUE(DragB(true));
    // The hook goes back before the checks, so later boxes are answered from Boxes again.
    SetZXMessageBoxes(&Boxes);
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(shownWhenTold);
    EXPECT_TRUE(aliveAfterDrop);
    EXPECT_FALSE(BInA());
    // A second drag into A, after the refusal, goes through.
    ASSERT_TRUE(DragB(true));
    EXPECT_TRUE(BInA());
}

struct TRowDragCase {
    const char *Name;
    TSpot Spot;   // on category A
    Qt::KeyboardModifiers Modifiers;
    int RowsLeft;
    int TargetLines;
};

void PrintTo(const TRowDragCase &c, std::ostream *os) { *os << c.Name; }

class RowMouseDrags : public RowDrops, public testing::WithParamInterface<TRowDragCase> {
protected:
    void SetUp() override
    {
        RowDrops::SetUp();
        Frm->resize(900, 700);
        Frm->show();
    }
    TMouseDrag Mouse;
};

// The list shows what the shown category's list file holds after any drop.
TEST_P(RowMouseDrags, KeepTheListAndItsFileInStep)
{
    const TRowDragCase &c = GetParam();
    // The drag starts at the centre of the first row; the fixture selected all three rows, so all
    // of them go.
    const QPoint from = Frm->tlDrills->visualItemRect(Frm->tlDrills->Item(0)).center();
    ASSERT_TRUE(Mouse.Drag(Frm->tlDrills, from, View(), SpotOf(View(), Find("A"), c.Spot), c.Modifiers));
    EXPECT_EQ(Frm->tlDrills->RowCount(), c.RowsLeft);
    EXPECT_EQ(Lines(List("T", "Drill4.tvt")).size(), c.RowsLeft);
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")).size(), c.TargetLines);
}

// Onto A's label the rows move and A gets a and c for four lines; with Ctrl they are copied; onto
// empty space or beside the label nothing is dropped, Shift or not, and both lists keep three and
// two lines.
INSTANTIATE_TEST_SUITE_P(
    Mouse, RowMouseDrags,
    testing::Values(TRowDragCase{"OntoALabel", spLabel, {}, 0, 4}, TRowDragCase{"WithCtrl", spLabel, Qt::ControlModifier, 3, 4},
                    TRowDragCase{"OntoTheEndOfALabel", spLabelEnd, {}, 0, 4},
                    TRowDragCase{"OntoEmptySpace", spEmpty, {}, 3, 2},
                    TRowDragCase{"WithShiftOntoEmptySpace", spEmpty, Qt::ShiftModifier, 3, 2},
                    TRowDragCase{"WithShiftBesideALabel", spBeside, Qt::ShiftModifier, 3, 2}),
    [](const testing::TestParamInfo<TRowDragCase> &info) { return std::string(info.param.Name); });

TEST(CatEditFrm, OkOnlyWhileBothNamesAreFilledAndNoLongerThan250)
{
    TCatEditFrm frm;
    // The form opens at 365 by 154.
    EXPECT_EQ(frm.size(), QSize(365, 154));
    EXPECT_FALSE(frm.btOK->isEnabled());
    frm.ePrim->setText("a");
    // OK stays off until both names are filled.
    EXPECT_FALSE(frm.btOK->isEnabled());
    frm.eSec->setText("b");
    EXPECT_TRUE(frm.btOK->isEnabled());
    frm.ePrim->clear();
    EXPECT_FALSE(frm.btOK->isEnabled());
    frm.ePrim->setFocus();
    // Of 251 typed characters only 250 are kept.
    QTest::keyClicks(frm.ePrim, QString(251, 'x'));
    EXPECT_EQ(frm.ePrim->text().size(), 250);
    frm.eSec->clear();
    // The semicolon is refused as it is typed.
    QTest::keyClicks(frm.eSec, "x;y");
    EXPECT_EQ(frm.eSec->text(), "xy");
}

}  // namespace
