/*
 * Tests ApplyContentUpdates and its helpers, which merge an update folder into the installed trees
 * (.cat files), their lists (.tvt), the caches beside each list (.pl, .eng), the tree order file
 * and the resource packs. The fixture points TUpdatePlaces at a temporary root and writes trees
 * through SaveTreeFile and lists through SaveStringsToFile. A merge gives each new list the number
 * after the highest DrillN, and adds to a matching list only the lines it lacks, ignoring case. A
 * target the reader cannot read is left untouched. Each list and archive is read once, and
 * delivered archives and lists are held to size bounds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>

#include <zip.h>

#include "core/tools.h"
#include "navdata/ContentUpdates.h"
#include "navdata/ExerciseRows.h"
#include "core/resources.h"
#include "tests/common/FailingReads.h"
#include "tests/common/FileOpens.h"
#include "tests/common/SmallBounds.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"
#include "tests/core/ZipFixture.h"

namespace {

TTreeNodeRec Node(const QString &caption, const QString &list, TTreeNodes children = {})
{
    // The caption is used for both caption fields, so a node's line key is its caption.
    TTreeNodeRec node = TTreeNodeRec::Category(TTreeNodeData(list, caption, caption));
    node.Children = std::move(children);
    return node;
}

class Updates : public testing::Test {
protected:
    void SetUp() override
    {
        Places.UpdateFolder = Root() + "/Temp/UPDATE/";
        Places.TreesFolder = Root() + "/Trees/";
        Places.TreeOrderFile = Root() + "/Data/zx50.tro";
        Places.ProgramResFolder = Root() + "/program/res/";
        Places.DataResFolder = Root() + "/data/res/";
        // DataResFolder is not created here; in the resource tests it holds packs only after
        // ApplyContentUpdates.
        for (const QString &f : {Places.UpdateFolder, Places.TreesFolder, Places.ProgramResFolder, Root() + "/Data/"})
            QDir().mkpath(f);
    }
    QString Root() const { return Folders.Root(); }
    void Tree(const QString &folder, const QString &base, const TTreeNodes &nodes)
    {
        // The header line is "base;base", which the saver writes as "ZX50T;T" for base "T".
        ASSERT_TRUE(SaveTreeFile(folder + base + ".cat", base + ";" + base, nodes));
    }
    void List(const QString &path, const QStringList &lines)
    {
        // Lists live in a folder named after their tree, so the parent is created first.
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

TEST_F(Updates, NewNodeLinesAreAppendedWithNumbersAfterTheHighestAndListsAreMergedWithoutDoubles)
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
    // A matches by caption, so u1's lines go into Drill3.tvt. "B.stm" equals "b.STM" apart from
    // case, so only "c.STM" is added.
    ApplyContentUpdates(Places);

    // The new lines stand at the end, each field followed by ";": the new
    // sub-category of A is a top-level node now.
    EXPECT_EQ(Lines(Places.TreesFolder + "T.cat"),
              QStringList({"ZX50T;T", "3", " A;A;Drill3.tvt;1", "  A1;A1;Drill7.tvt;0", "  A2;A2;Drill9.tvt;0;",
                           " B;B;Drill10.tvt;0;"}));
    const TTextTree tree = Read("T");
    ASSERT_TRUE(tree.Error.isEmpty()) << tree.Error.toStdString();
    ASSERT_EQ(tree.Nodes.size(), 3u);
    EXPECT_EQ(tree.Nodes[0].Children.size(), 1u);
    EXPECT_EQ(tree.Nodes[1].Data->Caption1, "A2");
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill3.tvt"), QStringList({"a.STM", "b.STM", "c.STM"}));
    // Drill3.tvt gained a line, so its stale .pl cache is removed. The new list's cache is copied
    // along with it as Drill9.pl.
    EXPECT_FALSE(QFileInfo::exists(Places.TreesFolder + "T/Drill3.pl"));
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill8.tvt"), QStringList{"mine.STM"});
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill9.tvt"), QStringList{"new.STM"});
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill9.pl"), QStringList{"its cache"});
    // The update's B named a list it did not deliver: the category has none.
    EXPECT_FALSE(QFileInfo::exists(Places.TreesFolder + "T/Drill10.tvt"));
    // The update folder is left empty.
    EXPECT_EQ(QDir(Places.UpdateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(Updates, ListsHoldingNothingNewAreNotWritten)
{
    Tree(Places.TreesFolder, "T", {Node("A", "Drill1.tvt")});
    List(Places.TreesFolder + "T/Drill1.tvt", {"a.STM", "b.STM"});
    List(Places.TreesFolder + "T/Drill1.eng", {"cache"});
    Tree(Places.UpdateFolder, "T", {Node("a", "x.tvt"), Node("B", "y.tvt", {Node("A", "z.tvt")})});
    List(Places.UpdateFolder + "T/x.tvt", {"A.STM", "b.STM"});
    // "a" matches "A" apart from case, and x.tvt holds only lines already there, so Drill1.tvt is
    // not rewritten and its .eng cache survives.
    ApplyContentUpdates(Places);
    EXPECT_TRUE(QFileInfo::exists(Places.TreesFolder + "T/Drill1.eng"));
    // The same caption one level deeper is another category; the new B's
    // child count takes the line after it as its child.
    const TTextTree tree = Read("T");
    ASSERT_EQ(tree.Nodes.size(), 2u);
    // B's list is numbered 2 after Drill1; its child gets 3, because "  A" with two spaces is a
    // different key from " A".
    EXPECT_EQ(tree.Nodes[1].Data->ListFile, "Drill2.tvt");
    ASSERT_EQ(tree.Nodes[1].Children.size(), 1u);
    EXPECT_EQ(tree.Nodes[1].Children[0].Data->ListFile, "Drill3.tvt");
}

TEST_F(Updates, TheCountLineCountsTheTopLevelNodesOfTheMergedLines)
{
    const struct {
        const char *Name;
        QStringList Target, Update, Merged;
    } cases[] = {
        {"one new top-level node after a node with a child",
         {"ZX50T;T", "1", " A;A;Drill1.tvt;1", "  B;B;Drill2.tvt;0"},
         {"ZX50T;T", "1", " C;C;u.tvt;0"},
         {"ZX50T;T", "2", " A;A;Drill1.tvt;1", "  B;B;Drill2.tvt;0", " C;C;Drill3.tvt;0;"}},
        {"numbers after Drill3 and Drill7, other names passed over",
         {"ZX50T;T", "2", " A;A;Drill3.tvt;0", " B;B;Drill7.tvt;1", "  C;C;mine.tvt;0"},
         {"ZX50T;T", "2", " D;D;u.tvt;0", " E;E;v.tvt;0"},
         {"ZX50T;T", "4", " A;A;Drill3.tvt;0", " B;B;Drill7.tvt;1", "  C;C;mine.tvt;0", " D;D;Drill8.tvt;0;",
          " E;E;Drill9.tvt;0;"}},
        {"a tree without nodes",
         {"ZX50T;T", "0"},
         {"ZX50T;T", "1", " A;A;u.tvt;0"},
         {"ZX50T;T", "1", " A;A;Drill2.tvt;0;"}},
        {"a child count that runs past the last line",
         {"ZX50T;T", "1", " A;A;Drill1.tvt;0"},
         {"ZX50T;T", "1", " B;B;u.tvt;3", "  C;C;v.tvt;0"},
         {"ZX50T;T", "2", " A;A;Drill1.tvt;0", " B;B;Drill2.tvt;3;", "  C;C;Drill3.tvt;0;"}},
        {"blank lines and lines the reader could not read are passed over",
         {"ZX50T;T", "1", " A;A;Drill1.tvt;0", ""},
         {"ZX50T;T", "3", "  ", " B;B;u.tvt", " C;C;v.tvt;x", " D;D;w.tvt;0"},
         {"ZX50T;T", "2", " A;A;Drill1.tvt;0", " D;D;Drill2.tvt;0;"}},
        {"the same key twice: the line appended first is the match",
         {"ZX50T;T", "1", " A;A;Drill1.tvt;0"},
         {"ZX50T;T", "2", " b;B;u.tvt;0", " B;other;v.tvt;0"},
         {"ZX50T;T", "2", " A;A;Drill1.tvt;0", " b;B;Drill2.tvt;0;"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        List(Places.TreesFolder + "T.cat", c.Target);
        List(Places.UpdateFolder + "T.cat", c.Update);
        QString error;
        // An empty list folder copies no lists, but the new lines still get Drill numbers.
        ASSERT_TRUE(MergeTree(Places.UpdateFolder + "T.cat", QString(), Places.TreesFolder + "T.cat", &error))
            << error.toStdString();
        EXPECT_EQ(Lines(Places.TreesFolder + "T.cat"), c.Merged);
        // The count line must equal the top-level nodes of the merged lines. In case four that is
        // A and B, although B's child count of 3 runs past the end.
        EXPECT_EQ(CountTopLevelNodes(c.Merged), c.Merged[1].toInt());
    }
}

TEST_F(Updates, ATargetTheReaderStopsInIsLeftAsItWas)
{
    // The reader stops at the second line: lines appended after it would be
    // lost at the next save.
    const QStringList target = {"ZX50T;T", "2", " A;A;Drill1.tvt;0", "broken", " B;B;Drill2.tvt;0"};
    List(Places.TreesFolder + "T.cat", target);
    Tree(Places.UpdateFolder, "T", {Node("A", "u.tvt"), Node("C", "v.tvt")});
    List(Places.UpdateFolder + "T/u.tvt", {"new.STM"});
    List(Places.UpdateFolder + "T/v.tvt", {"other.STM"});
    // Nothing is written. Drill1.tvt would have taken A's list, and Drill3.tvt, after the highest
    // of 1 and 2, would have taken C's.
    EXPECT_FALSE(MergeTree(Places.UpdateFolder + "T.cat", Places.UpdateFolder + "T/", Places.TreesFolder + "T.cat"));
    EXPECT_EQ(Lines(Places.TreesFolder + "T.cat"), target);
    EXPECT_FALSE(QFileInfo::exists(Places.TreesFolder + "T/Drill1.tvt"));
    EXPECT_FALSE(QFileInfo::exists(Places.TreesFolder + "T/Drill3.tvt"));
}

// A target the disk cannot read is never merged into: a tree's list or the
// tree itself stops that tree's merge before anything of it is written, the
// order file stops the order's merge; every file of the stopped merge keeps
// its bytes, and the other merges go on.
TEST_F(Updates, ATargetThatCannotBeReadIsLeftAsItWas)
{
    const struct {
        const char *Failing;      // below the root
        QStringList Kept;         // files left as they were
        QStringList Merged;       // files the other merges change
    } cases[] = {
        {"/Trees/T/Drill1.tvt", {"/Trees/T/Drill1.tvt", "/Trees/T.cat"}, {"/Data/zx50.tro"}},
        {"/Trees/T.cat", {"/Trees/T/Drill1.tvt", "/Trees/T.cat"}, {"/Data/zx50.tro"}},
        {"/Data/zx50.tro", {"/Data/zx50.tro"}, {"/Trees/T/Drill1.tvt", "/Trees/T.cat"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Failing);
        QDir(Places.TreesFolder).removeRecursively();
        QDir().mkpath(Places.TreesFolder);
        Tree(Places.TreesFolder, "T", {Node("A", "Drill1.tvt")});
        List(Places.TreesFolder + "T/Drill1.tvt", {"a.STM", "b.STM"});
        List(Places.TreeOrderFile, {"T.cat=1"});
        Tree(Places.UpdateFolder, "T", {Node("A", "u1.tvt"), Node("B", "u2.tvt")});
        List(Places.UpdateFolder + "T/u1.tvt", {"c.STM"});
        List(Places.UpdateFolder + "T/u2.tvt", {"d.STM"});
        List(Places.UpdateFolder + "zx50.tro", {"New.cat=1"});
        QHash<QString, QByteArray> before;
        // Every file's bytes are taken before the update so each can be compared afterwards.
        for (const QString &file : c.Kept + c.Merged) before[file] = ReadAll(Root() + file);
        {
            // Reading the chosen file fails while this object lives; Failures confirms the failure
            // really happened.
            FailingReads failing(Root() + c.Failing, 0);
            ApplyContentUpdates(Places);
            EXPECT_GT(FailingReads::Failures(), 0);
        }
        for (const QString &file : c.Kept) EXPECT_EQ(ReadAll(Root() + file), before[file]) << file.toStdString();
        // The files of the other merge must change, which shows that one stopped merge does not
        // stop the rest.
        for (const QString &file : c.Merged) EXPECT_NE(ReadAll(Root() + file), before[file]) << file.toStdString();
        if (c.Kept.contains("/Trees/T.cat")) {
            // When the tree itself cannot be read, B's new list must not be written either.
            EXPECT_FALSE(QFileInfo::exists(Places.TreesFolder + "T/Drill2.tvt"));
        }
    }
    // The reason names the file.
    List(Places.UpdateFolder + "T/u1.tvt", {"c.STM"});
    Tree(Places.UpdateFolder, "T", {Node("A", "u1.tvt")});
    FailingReads failing(Places.TreesFolder + "T/Drill1.tvt", 0);
    QString error;
    EXPECT_FALSE(MergeTree(Places.UpdateFolder + "T.cat", Places.UpdateFolder + "T/", Places.TreesFolder + "T.cat", &error));
    EXPECT_TRUE(error.contains(Places.TreesFolder + "T/Drill1.tvt")) << error.toStdString();
}

// A list two update categories add to is read once, before anything is
// written, and keeps what both of them add.
TEST_F(Updates, AListAddedToIsReadOnce)
{
    Tree(Places.TreesFolder, "T", {Node("A", "Drill1.tvt")});
    const QString list = Places.TreesFolder + "T/Drill1.tvt";
    List(list, {"a.STM"});
    Tree(Places.UpdateFolder, "T", {Node("A", "u1.tvt"), Node("A", "u2.tvt")});
    List(Places.UpdateFolder + "T/u1.tvt", {"b.STM"});
    List(Places.UpdateFolder + "T/u2.tvt", {"c.STM", "A.stm"});
    int reads = 0;
    {
        // The second argument is set far above one test's reads, so here FailingReads only counts
        // them; Failures staying 0 confirms it.
        FailingReads counting(list, 1 << 20);
        ASSERT_TRUE(MergeTree(Places.UpdateFolder + "T.cat", Places.UpdateFolder + "T/", Places.TreesFolder + "T.cat"));
        reads = FailingReads::Reads();
        EXPECT_EQ(FailingReads::Failures(), 0);
    }
    EXPECT_EQ(reads, 1);
    // "A.stm" equals "a.STM" apart from case and is not added. b.STM and c.STM both stay, because
    // both updates worked on the one copy read.
    EXPECT_EQ(Lines(list), QStringList({"a.STM", "b.STM", "c.STM"}));
}

// A category the update brings twice: the first gives it a new list, the
// second adds to that copy, not to what stood under the name before.
TEST_F(Updates, ANewCategoryDeliveredTwiceKeepsBothListsLines)
{
    Tree(Places.TreesFolder, "T", {Node("A", "Drill1.tvt")});
    List(Places.TreesFolder + "T/Drill1.tvt", {"a.STM"});
    Tree(Places.UpdateFolder, "T", {Node("B", "u1.tvt"), Node("B", "u2.tvt")});
    List(Places.UpdateFolder + "T/u1.tvt", {"b.STM"});
    List(Places.UpdateFolder + "T/u2.tvt", {"c.STM", "B.stm"});
    ASSERT_TRUE(MergeTree(Places.UpdateFolder + "T.cat", Places.UpdateFolder + "T/", Places.TreesFolder + "T.cat"));
    const QStringList tree = Lines(Places.TreesFolder + "T.cat");
    ASSERT_EQ(tree.size(), 4);
    const QString listFile = tree[3].section(';', 2, 2);
    EXPECT_EQ(Lines(Places.TreesFolder + "T/" + listFile), QStringList({"b.STM", "c.STM"}));
}

TEST_F(Updates, ABinaryTargetIsMergedInTheTextFormWithEveryNode)
{
    QFile file(Places.TreesFolder + "T.cat");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TTreeNodes nodes{Node("A", "Drill4.tvt", {Node("B", "Drill5.tvt")})};
    // Level 1 marks B as A's child in the binary form.
    nodes[0].Children[0].Level = 1;
    ASSERT_TRUE(WriteBinaryTree(file, nodes));
    file.close();
    Tree(Places.UpdateFolder, "T", {Node("C", "u.tvt")});
    ASSERT_TRUE(MergeTree(Places.UpdateFolder + "T.cat", QString(), Places.TreesFolder + "T.cat"));
    EXPECT_EQ(Lines(Places.TreesFolder + "T.cat"),
              QStringList({"ZX50", "2", " A;A;Drill4.tvt;1", "  B;B;Drill5.tvt;0", " C;C;Drill6.tvt;0;"}));
}

TEST_F(Updates, ANewListsNameCarriesNoCacheOfAnEarlierList)
{
    Tree(Places.TreesFolder, "T", {Node("A", "Drill1.tvt")});
    List(Places.TreesFolder + "T/Drill2.pl", {"stale"});
    List(Places.TreesFolder + "T/Drill2.eng", {"stale"});
    Tree(Places.UpdateFolder, "T", {Node("B", "u.tvt")});
    List(Places.UpdateFolder + "T/u.tvt", {"b.STM"});
    List(Places.UpdateFolder + "T/u.eng", {"fresh"});
    ApplyContentUpdates(Places);
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill2.tvt"), QStringList{"b.STM"});
    // A new list that takes the name Drill2 drops the .pl left under that name. The delivered
    // u.eng is copied with the list's new name, replacing the stale Drill2.eng.
    EXPECT_FALSE(QFileInfo::exists(Places.TreesFolder + "T/Drill2.pl"));
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill2.eng"), QStringList{"fresh"});
}

TEST_F(Updates, ANewTreeIsCopiedAsDeliveredWithItsListsAndTheOrderGainsOnlyNewLines)
{
    List(Places.TreeOrderFile, {"Old.cat=0"});
    // "old.CAT" matches "Old.cat" apart from case, so that line keeps its place and its flag 0.
    // Only "New.cat=1" is appended.
    List(Places.UpdateFolder + "zx50.tro", {"old.CAT=1", "New.cat=1"});
    // Lists named as the update names them, a count line as it stands.
    const QStringList delivered = {"ZX50New;Nowe", "1", " N;En;lista.tvt;0", " M;Em;other.tvt;0"};
    List(Places.UpdateFolder + "New.cat", delivered);
    List(Places.UpdateFolder + "New/lista.tvt", {"n.STM"});
    List(Places.UpdateFolder + "New/lista.pl", {"cache"});
    List(Places.TreesFolder + "New/lista.tvt", {"left from before"});
    ApplyContentUpdates(Places);
    EXPECT_EQ(Lines(Places.TreeOrderFile), QStringList({"Old.cat=0", "New.cat=1"}));
    EXPECT_EQ(Lines(Places.TreesFolder + "New.cat"), delivered);
    EXPECT_EQ(Lines(Places.TreesFolder + "New/lista.tvt"), QStringList{"n.STM"});
    EXPECT_EQ(Lines(Places.TreesFolder + "New/lista.pl"), QStringList{"cache"});
}

// Without an order file the start gives every tree of the trees folder a
// page: an update's order joins those trees, it never names its own alone.
TEST_F(Updates, WithoutAnOrderFileTheUpdatesOrderJoinsEveryTreeOfTheFolder)
{
    Tree(Places.TreesFolder, "Typy", {Node("A", "Drill1.tvt")});
    Tree(Places.TreesFolder, "gramatyka", {Node("B", "Drill1.tvt")});
    List(Places.UpdateFolder + "zx50.tro", {"Upd.cat=0", "TYPY.cat=0"});
    Tree(Places.UpdateFolder, "Upd", {Node("N", "Drill1.tvt")});
    ASSERT_FALSE(QFileInfo::exists(Places.TreeOrderFile));
    ApplyContentUpdates(Places);
    // The folder's trees come first, sorted without regard to case and flagged 1. "TYPY.cat"
    // matches "Typy.cat", so only "Upd.cat=0" is added.
    EXPECT_EQ(Lines(Places.TreeOrderFile), QStringList({"gramatyka.cat=1", "Typy.cat=1", "Upd.cat=0"}));
    EXPECT_TRUE(QFileInfo::exists(Places.TreesFolder + "Upd.cat"));
}

TEST_F(Updates, ResourcesGoToTheDataFolderCopyAndTheProgramFolderStaysAsItWas)
{
    WriteZip(Places.ProgramResFolder + "sound.res", {{"old.wav", "old"}});
    const QByteArray program = ReadAll(Places.ProgramResFolder + "sound.res");
    // The path prefix "sub\" is dropped from the member name, and "old.wav" replaces the program
    // pack's member of that name.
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
    // Members of the sound pack are deflated here, while the graphics pack keeps "p.png" stored.
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    ASSERT_EQ(zip_stat(archive, "old.wav", 0, &st), 0);
    // Five bytes is the size of the update's "newer", so the update's copy of "old.wav" replaced
    // the program's.
    EXPECT_EQ(st.size, 5u);
    zip_discard(archive);

    archive = zip_open(QFile::encodeName(Places.DataResFolder + "graphics.res").constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    ASSERT_EQ(zip_stat(archive, "p.png", 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    zip_discard(archive);
    // ResourcePackFile returns the data-folder copy when one exists, and otherwise the program
    // path, as for wallpapers.res.
    EXPECT_EQ(ResourcePackFile(Places.ProgramResFolder + "sound.res", Places.DataResFolder),
              Places.DataResFolder + "sound.res");
    EXPECT_EQ(ResourcePackFile(Places.ProgramResFolder + "wallpapers.res", Places.DataResFolder),
              Places.ProgramResFolder + "wallpapers.res");
}

// An update archive is read as it was listed: opened once, however many
// members it gives.
TEST_F(Updates, EachResourceArchiveIsOpenedOnce)
{
    WriteZip(Places.UpdateFolder + "Sound-extra.zip",
             {{"a.wav", QByteArray(1000, 'a')}, {"b.wav", QByteArray(1000, 'b')}, {"c.wav", QByteArray(1000, 'c')}});
    TFileOpens opens(Places.UpdateFolder);
    // The test needs a working watcher, or the open count would mean nothing.
    ASSERT_TRUE(opens.Watching());
    EXPECT_EQ(ApplyContentUpdates(Places), QStringList());
    EXPECT_EQ(opens.Opens("Sound-extra.zip"), 1);
    QStringList merged;
    TResources resources;
    resources.ListArchive(Places.DataResFolder + "sound.res", merged);
    EXPECT_EQ(merged, QStringList({"a.wav", "b.wav", "c.wav"}));
}

// An update archive held to its bounds (each picture 16 KB, all 64 KB)
// adds nothing, leaves nothing in the update folder, and is told with the
// archive and the member.
TEST_F(Updates, ResourceArchivesPastTheirBoundsAddNothingAndAreTold)
{
    // Lowers the bounds to those in the comment above for the duration of this test.
    TSmallBounds bounds;
    const QByteArray small(1000, 'p');
    const struct {
        const char *Name;
        ZipMembers Members;
        int Lying;   // the member that declares less than it unpacks, or -1
        const char *Says;
    } cases[] = {
        {"Graphics-bomb.zip", {{"ok.png", small}, {"pics/bomb.bmp", QByteArray(1 << 20, '\0')}}, -1,
         "Plik \"pics/bomb.bmp\" w archiwum rozpakowuje się do 1 MB, a plik tego rodzaju nie bywa większy niż 16 KB"},
        {"Graphics-many.zip",
         {{"a.bmp", QByteArray(15 << 10, 'a')}, {"b.bmp", QByteArray(15 << 10, 'b')}, {"c.bmp", QByteArray(15 << 10, 'c')},
          {"d.bmp", QByteArray(15 << 10, 'd')}, {"e.bmp", QByteArray(15 << 10, 'e')}},
         -1, "Pliki tego archiwum rozpakowują się razem do ponad 64 KB (przekroczone przy pliku \"e.bmp\")"},
        {"Graphics-liar.zip", {{"ok.png", small}, {"liar.bmp", QByteArray(12000, '\0')}}, 1,
         "Plik \"liar.bmp\" w archiwum rozpakowuje się do więcej, niż archiwum podaje: archiwum jest uszkodzone"},
        {"Graphics-text.zip", {}, -1, "Archiwum jest uszkodzone lub nie jest archiwum zip"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString archive = Places.UpdateFolder + c.Name;
        if (c.Members.empty()) Folders.WriteFile(QStringLiteral("Temp/UPDATE/") + c.Name, "no zip at all\r\n");
        else WriteZip(archive, c.Members);
        // Member 1 is made to declare 100 bytes, though it unpacks to 12000.
        if (c.Lying >= 0) DeclareUnpackedSize(archive, c.Lying, 100);
        const QStringList told = ApplyContentUpdates(Places);
        // Each bad archive gives exactly one message, which begins with the archive path and ends
        // with the reason.
        ASSERT_EQ(told.size(), 1) << told.join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("Nie udało się odczytać pliku \"%1\": ").arg(archive)))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].endsWith(QString::fromUtf8(c.Says))) << told[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(Places.DataResFolder + "graphics.res"));
        // The update folder is emptied even when an archive is refused.
        EXPECT_EQ(QDir(Places.UpdateFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
    // Within its bounds, the same is taken.
    WriteZip(Places.UpdateFolder + "Graphics-ok.zip", {{"ok.png", small}, {"b.bmp", QByteArray(15 << 10, 'b')}});
    EXPECT_EQ(ApplyContentUpdates(Places), QStringList());
    QStringList merged;
    TResources resources;
    resources.ListArchive(Places.DataResFolder + "graphics.res", merged);
    EXPECT_EQ(merged, QStringList({"ok.png", "b.bmp"}));
}

// Lists and trees delivered are read as lists and trees: one larger than
// any is not taken, and its category stays as it was.
TEST_F(Updates, AListLargerThanAnyListIsNotTaken)
{
    TSmallBounds bounds;
    Tree(Places.TreesFolder, "T", {Node("A", "Drill1.tvt")});
    List(Places.TreesFolder + "T/Drill1.tvt", {"a.STM"});
    Tree(Places.UpdateFolder, "T", {Node("A", "u1.tvt"), Node("B", "u2.tvt")});
    // u1.tvt holds a valid first line but passes the list bound with the 20 KB after it. u2.tvt is
    // 20 KB of zero bytes.
    Folders.WriteFile("Temp/UPDATE/T/u1.tvt", "b.STM\r\n" + QByteArray(20 << 10, 'x'));
    Folders.WriteFile("Temp/UPDATE/T/u2.tvt", QByteArray(20 << 10, '\0'));
    ApplyContentUpdates(Places);
    EXPECT_EQ(Lines(Places.TreesFolder + "T/Drill1.tvt"), QStringList{"a.STM"});
    EXPECT_FALSE(QFileInfo::exists(Places.TreesFolder + "T/Drill2.tvt"));
    // B still becomes a node, but it gets no list, and A's list keeps only "a.STM".
    ASSERT_EQ(Read("T").Nodes.size(), 2u);
}

TEST_F(Updates, ALinkOutOfTheUpdateFolderLeavesItsTargetWhole)
{
    const QString outside = Root() + "/keep";
    List(outside + "/precious.txt", {"keep me"});
    ASSERT_TRUE(QFile::link(outside, Places.UpdateFolder + "link"));
    ASSERT_TRUE(QFile::link(outside + "/precious.txt", Places.UpdateFolder + "file-link"));
    List(Places.UpdateFolder + "sub/inner.txt", {"x"});
    // Links in the update folder are removed as links; the folder and file they point to keep
    // their contents.
    DeleteFolderContents(Places.UpdateFolder);
    EXPECT_EQ(Lines(outside + "/precious.txt"), QStringList{"keep me"});
    // QDir::System also lists broken links, so the check covers links whose targets are gone.
    EXPECT_EQ(QDir(Places.UpdateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
}

TEST_F(Updates, TreesWithoutAUsableBaseNameAreSkipped)
{
    // Base names "" and ".." are not usable, so neither file gives a tree.
    List(Places.UpdateFolder + ".cat", {"ZX50", "1", " A;A;Drill1.tvt;0"});
    List(Places.UpdateFolder + "...cat", {"ZX50", "1", " A;A;Drill1.tvt;0"});
    ApplyContentUpdates(Places);
    EXPECT_EQ(QDir(Places.TreesFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST(UpdateOrder, LinesAlreadyKnownKeepTheirPlaceAndFlag)
{
    // "a.CAT" matches "A.cat" apart from case, so A keeps its flag 0. "c.cat=0" matches the
    // just-appended "C.cat=1" and is not added again.
    EXPECT_EQ(MergeTreeOrderLines({"A.cat=0", "B.cat=1"}, {"a.CAT=1", "C.cat=1", "c.cat=0"}),
              QStringList({"A.cat=0", "B.cat=1", "C.cat=1"}));
}

TEST(UpdateLines, KeysFieldsAndNumbers)
{
    // With no node lines the highest is 1, so the first new list is Drill2.
    EXPECT_EQ(HighestListNumber({}), 1);
    // Only node lines count: the first two lines are the captions and the count.
    EXPECT_EQ(HighestListNumber({"ZX50;x;Drill90.tvt", " ; ;Drill80.tvt", " A;A;Drill3.tvt;1", "  B;B;drill7.TVT;0",
                                 " C;C;other.tvt;0", " D;D;Drillx.tvt;0"}),
              7);
    // The key is the first field in upper case with its indent kept, so depth tells apart equal
    // captions. A line without ";" is keyed whole.
    EXPECT_EQ(NodeLineKey("  Czasy;Tenses;Drill1.tvt;0"), "  CZASY");
    EXPECT_EQ(NodeLineKey(" no fields"), " NO FIELDS");
    // The first two lines are the header and the count, so only index 2 on is searched. Here the
    // result, 3, is the last matching node line; with only two lines the answer is -1.
    EXPECT_EQ(FindNodeLine({" A;1", " A;2", " A;3", " a;4"}, " A"), 3);
    EXPECT_EQ(FindNodeLine({" A;1", " A;2"}, " A"), -1);
    // Matches ignore case; the result 2 is the last matching line.
    EXPECT_EQ(FindTreeOrderLine({"A.cat=1", "B.cat=0", "a.CAT=0"}, "A.CAT"), 2);
    EXPECT_EQ(FindTreeOrderLine({"A.cat=1"}, "B.CAT"), -1);
    EXPECT_EQ(GetListFileField(" A;B;C:\\x\\Drill1.tvt;0"), "C:\\x\\Drill1.tvt");
    // With fewer than three fields the list field is empty.
    EXPECT_EQ(GetListFileField(" A;B"), "");
    EXPECT_EQ(SetListFileField(" A;B;u.tvt;2", "Drill9.tvt"), " A;B;Drill9.tvt;2;");
    EXPECT_EQ(SetListFileField(" A;B;u.tvt;2;", "Drill9.tvt"), " A;B;Drill9.tvt;2;");
    // The third field is replaced and the line always ends with one ";"; an empty second field
    // keeps its place.
    EXPECT_EQ(SetListFileField(" A;;;0", "Drill9.tvt"), " A;;Drill9.tvt;0;");
}

}  // namespace
