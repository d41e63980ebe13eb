/*
 * Tests ApplyContentUpdates and its helpers on a small installation built under a temporary root.
 * The Updates fixture points every TUpdatePlaces path into that root, and its helpers write
 * category trees and list files. Each test fills the update folder, runs the update, then reads
 * trees and lines back. The cases cover numbering and merging of lists, dropping of list caches,
 * the tree order file, resource packs, clearing of the update folder and skipping of unusable tree
 * names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <zip.h>

#include "core/tools.h"
#include "main/ContentUpdates.h"
#include "main/ExerciseRows.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"
#include "tests/core/ZipFixture.h"

namespace {

// Both captions are set to caption and the list file to list; children are moved in, so a whole
// tree can be written as one nested initializer.
TTreeNodeRec Node(const QString &caption, const QString &list, TTreeNodes children = {})
{
    TTreeNodeRec node = TTreeNodeRec::Category(TTreeNodeData(list, caption, caption));
    node.Children = std::move(children);
    return node;
}

// The data resource folder is not created here, so anything found in it after a test was made by
// the update.
class Updates : public testing::Test {
protected:
    void SetUp() override
    {
        Places.UpdateFolder = Root() + "/Temp/UPDATE/";
        Places.TreesFolder = Root() + "/Trees/";
        Places.TreeOrderFile = Root() + "/Data/zx50.tro";
        Places.ProgramResFolder = Root() + "/program/res/";
        Places.DataResFolder = Root() + "/data/res/";
        for (const QString &f : {Places.UpdateFolder, Places.TreesFolder, Places.ProgramResFolder, Root() + "/Data/"})
            QDir().mkpath(f);
    }
    QString Root() const { return Folders.Root(); }
    // Writes folder/base.cat headed "base;base"; a failed ASSERT returns only from this helper,
    // not from the calling test.
    void Tree(const QString &folder, const QString &base, const TTreeNodes &nodes)
    {
        ASSERT_TRUE(SaveTreeFile(folder + base + ".cat", base + ";" + base, nodes));
    }
    void List(const QString &path, const QStringList &lines)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(SaveStringsToFile(lines, path));
    }
    QStringList Lines(const QString &path) const
    {
        QStringList lines;
        LoadStringsFromFile(lines, path);
        return lines;
    }
    TTextTree Read(const QString &base) const
    {
        TTextTree tree;
        LoadTreeFile(Places.TreesFolder + base + ".cat", tree);
        return tree;
    }
    TestFolders Folders;
    TUpdatePlaces Places;
};

// The installed tree uses Drill3 and Drill7, so numbering starts after 7. Drill8.tvt already
// exists on disk, so the new A2 gets Drill9 and B gets Drill10. u1.tvt merges into Drill3 by the
// caption A, and B.stm matches b.STM ignoring case, so only c.STM is added. The changed list loses
// its .pl file, while u2.pl travels with its list to Drill9.pl.
TEST_F(Updates, NewNodesTakeNumbersAfterTheHighestAndListsAreMergedWithoutDoubles)
{
    Tree(Places.TreesFolder, "T", {Node("A", "Drill3.tvt", {Node("A1", "Drill7.tvt")})});
    List(Places.TreesFolder + "T/Drill3.tvt", {"a.STM", "b.STM"});
    List(Places.TreesFolder + "T/Drill3.pl", {"cache"});
    // The next number is on disk already: a new list never replaces it.
    List(Places.TreesFolder + "T/Drill8.tvt", {"mine.STM"});
    Tree(Places.UpdateFolder, "T", {Node("A", "u1.tvt", {Node("A2", "u2.tvt")}), Node("B", "u3.tvt")});
    List(Places.UpdateFolder + "T/u1.tvt", {"B.stm", "c.STM"});
    List(Places.UpdateFolder + "T/u2.tvt", {"new.STM"});
    List(Places.UpdateFolder + "T/u2.pl", {"its cache"});
    ApplyContentUpdates(Places);

    const TTextTree tree = Read("T");
    ASSERT_TRUE(tree.Error.isEmpty()) << tree.Error.toStdString();
    ASSERT_EQ(tree.Nodes.size(), 2u);
    ASSERT_EQ(tree.Nodes[0].Children.size(), 2u);
    // The new sub-category stands under its parent.
    EXPECT_EQ(tree.Nodes[0].Children[1].Data->Caption1, "A2");
    EXPECT_EQ(tree.Nodes[0].Children[1].Data->ListFile, "Drill9.tvt");
    EXPECT_EQ(tree.Nodes[1].Data->ListFile, "Drill10.tvt");
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill3.tvt"), QStringList({"a.STM", "b.STM", "c.STM"}));
    EXPECT_FALSE(QFileInfo::exists(Places.TreesFolder + "T/Drill3.pl"));
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill8.tvt"), QStringList{"mine.STM"});
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill9.tvt"), QStringList{"new.STM"});
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill9.pl"), QStringList{"its cache"});
    // The update folder is left empty.
    EXPECT_EQ(QDir(Places.UpdateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The update caption "a" matches the installed "A", and both of its lines are already there
// ignoring case, so Drill1.tvt is not rewritten and its .eng file survives. B is new: with 1 as
// the highest number it gets Drill2, and its child gets Drill3.
TEST_F(Updates, ListsHoldingNothingNewAreNotWritten)
{
    Tree(Places.TreesFolder, "T", {Node("A", "Drill1.tvt")});
    List(Places.TreesFolder + "T/Drill1.tvt", {"a.STM", "b.STM"});
    List(Places.TreesFolder + "T/Drill1.eng", {"cache"});
    Tree(Places.UpdateFolder, "T", {Node("a", "x.tvt"), Node("B", "y.tvt", {Node("A", "z.tvt")})});
    List(Places.UpdateFolder + "T/x.tvt", {"A.STM", "b.STM"});
    ApplyContentUpdates(Places);
    EXPECT_TRUE(QFileInfo::exists(Places.TreesFolder + "T/Drill1.eng"));
    // The same caption under another parent is another category.
    const TTextTree tree = Read("T");
    ASSERT_EQ(tree.Nodes.size(), 2u);
    EXPECT_EQ(tree.Nodes[1].Data->ListFile, "Drill2.tvt");
    ASSERT_EQ(tree.Nodes[1].Children.size(), 1u);
    EXPECT_EQ(tree.Nodes[1].Children[0].Data->ListFile, "Drill3.tvt");
}

// The update line old.CAT=1 names Old.cat ignoring case, so the installed line keeps its flag 0
// and only New.cat=1 is appended.
TEST_F(Updates, ANewTreeIsCopiedWithItsListsAndTheOrderGainsOnlyNewLines)
{
    List(Places.TreeOrderFile, {"Old.cat=0"});
    List(Places.UpdateFolder + "zx50.tro", {"old.CAT=1", "New.cat=1"});
    Tree(Places.UpdateFolder, "New", {Node("N", "Drill1.tvt")});
    List(Places.UpdateFolder + "New/Drill1.tvt", {"n.STM"});
    ApplyContentUpdates(Places);
    EXPECT_EQ(Lines(Places.TreeOrderFile), QStringList({"Old.cat=0", "New.cat=1"}));
    ASSERT_EQ(Read("New").Nodes.size(), 1u);
    EXPECT_EQ(Lines(Places.TreesFolder + "New/" + Read("New").Nodes[0].Data->ListFile), QStringList{"n.STM"});
}

// Sound-extra.zip is merged into a data-folder copy of sound.res. The entry sub\new.wav is stored
// as new.wav, and old.wav is replaced by the 5-byte "newer", giving 2 entries. Graphics1.zip makes
// graphics.res. ResourcePackFile gives the data copy when one exists and the program path
// otherwise.
TEST_F(Updates, ResourcesGoToTheDataFolderCopyAndTheProgramFolderStaysAsItWas)
{
    WriteZip(Places.ProgramResFolder + "sound.res", {{"old.wav", "old"}});
    const QByteArray program = ReadAll(Places.ProgramResFolder + "sound.res");
    WriteZip(Places.UpdateFolder + "Sound-extra.zip", {{"sub\\new.wav", QByteArray(1000, 'n')}, {"old.wav", "newer"}});
    WriteZip(Places.UpdateFolder + "Graphics1.zip", {{"p.png", QByteArray(1000, 'p')}});
    ApplyContentUpdates(Places);
    EXPECT_EQ(ReadAll(Places.ProgramResFolder + "sound.res"), program);
    EXPECT_EQ(QDir(Places.ProgramResFolder).entryList(QDir::Files), QStringList{"sound.res"});

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(Places.DataResFolder + "sound.res").constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 2);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(archive, "new.wav", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    ASSERT_EQ(zip_stat(archive, "old.wav", 0, &st), 0);
    EXPECT_EQ(st.size, 5u);
    zip_discard(archive);

    archive = zip_open(QFile::encodeName(Places.DataResFolder + "graphics.res").constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    ASSERT_EQ(zip_stat(archive, "p.png", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    zip_discard(archive);
    EXPECT_EQ(ResourcePackFile(Places.ProgramResFolder + "sound.res", Places.DataResFolder),
              Places.DataResFolder + "sound.res");
    EXPECT_EQ(ResourcePackFile(Places.ProgramResFolder + "wallpapers.res", Places.DataResFolder),
              Places.ProgramResFolder + "wallpapers.res");
}

// Links to a folder and to a file must be removed themselves without reaching through them;
// QDir::System in the check makes dangling links count as entries.
TEST_F(Updates, ALinkOutOfTheUpdateFolderLeavesItsTargetWhole)
{
    const QString outside = Root() + "/keep";
    List(outside + "/precious.txt", {"keep me"});
    ASSERT_TRUE(QFile::link(outside, Places.UpdateFolder + "link"));
    ASSERT_TRUE(QFile::link(outside + "/precious.txt", Places.UpdateFolder + "file-link"));
    List(Places.UpdateFolder + "sub/inner.txt", {"x"});
    DeleteFolderContents(Places.UpdateFolder);
    EXPECT_EQ(Lines(outside + "/precious.txt"), QStringList{"keep me"});
    EXPECT_EQ(QDir(Places.UpdateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
}

// Both names leave no usable base name before .cat, so nothing may appear in the Trees folder.
TEST_F(Updates, TreesWithoutAUsableBaseNameAreSkipped)
{
    List(Places.UpdateFolder + ".cat", {"ZX50", "1", " A;A;Drill1.tvt;0"});
    List(Places.UpdateFolder + "...cat", {"ZX50", "1", " A;A;Drill1.tvt;0"});
    ApplyContentUpdates(Places);
    EXPECT_EQ(QDir(Places.TreesFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Installed order lines keep their place and flag, and an update line is added only if its name is
// new ignoring case: C.cat=1 is added and c.cat=0 is dropped as its double. HighestListNumber
// gives 1 for no nodes, finds DrillN at any depth ignoring case (drill7.TVT gives 7), and ignores
// other names.
TEST(UpdateOrder, LinesAlreadyKnownKeepTheirPlaceAndFlag)
{
    EXPECT_EQ(MergeTreeOrderLines({"A.cat=0", "B.cat=1"}, {"a.CAT=1", "C.cat=1", "c.cat=0"}),
              QStringList({"A.cat=0", "B.cat=1", "C.cat=1"}));
    EXPECT_EQ(HighestListNumber({}), 1);
    EXPECT_EQ(HighestListNumber({Node("A", "Drill3.tvt", {Node("B", "drill7.TVT")}), Node("C", "other.tvt")}), 7);
}

}  // namespace
