// No name a file gives for another file leads out of the folder the program
// keeps that file in: list files of both tree forms, tree order lines,
// clipboard branches, imported archives and content updates, each read with
// "..", absolute paths, ":" and drive letters.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QtEndian>

#include "core/struct.h"
#include "navdata/ContentUpdates.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
#include "platform/StoredPath.h"
#include "tests/main/TreeEditFixture.h"

namespace {

// A name as a file stores it and the bare name every reader must keep: the part after the last
// slash, backslash or colon, so "a:b" gives "b" and ".." or "sub\\." give an empty name.
struct NameCase {
    const char *Stored;
    const char *Read;
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.Stored; }

// Covers both separators, absolute Unix paths, a full and a drive-relative Windows path, and names
// that are nothing but dots.
const NameCase ListNames[] = {
    {"Drill1.tvt", "Drill1.tvt"},
    {"../../../home/victim.txt", "victim.txt"},
    {"..\\..\\victim.tvt", "victim.tvt"},
    {"/etc/passwd", "passwd"},
    {"C:\\Windows\\win.tvt", "win.tvt"},
    {"C:win.tvt", "win.tvt"},
    {"a:b", "b"},
    {"..", ""},
    {"sub\\.", ""},
};

// The 758 bytes of a node record with a list-file name as a file may hold it.
QByteArray RawRecord(const QByteArray &listFile, const QByteArray &caption)
{
    // The record starts zero-filled; the list file's length byte sits at 0 and its bytes from 1,
    // the caption's length at 256 and its bytes from 257. A single length byte means neither can
    // exceed 255 bytes.
    QByteArray record(TTreeNodeData::Size, '\0');
    record[0] = char(listFile.size());
    record.replace(1, listFile.size(), listFile);
    record[256] = char(caption.size());
    record.replace(257, caption.size(), caption);
    return record;
}

// Writes four little-endian bytes, whatever the byte order of the machine the test runs on.
void PutInt(QByteArray &out, qint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    out.append(raw, 4);
}

// A binary tree file of one top-level node with that record.
QByteArray BinaryTree(const QByteArray &listFile)
{
    QByteArray out;
    PutInt(out, 1);
    PutInt(out, 4);
    out += "Node";
    for (qint32 v : {0, 0, -1, 0, TTreeNodeData::Size}) PutInt(out, v);
    out += RawRecord(listFile, "Node");
    PutInt(out, 0);
    return out;
}

class ListFileNames : public testing::TestWithParam<NameCase> {};

TEST_P(ListFileNames, TheTextFormKeepsTheBareName)
{
    // The stored name goes in as the third field of the node line, after the two captions.
    const QByteArray file = "ZX50T;T\r\n1\r\n Node;Node;" + QByteArray(GetParam().Stored) + ";0\r\n";
    const TTextTree tree = ReadTextTree(file);
    ASSERT_EQ(tree.Nodes.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Data->ListFile, QString::fromUtf8(GetParam().Read));
}

TEST_P(ListFileNames, TheBinaryFormKeepsTheBareName)
{
    QByteArray bytes = BinaryTree(GetParam().Stored);
    // A QBuffer over the bytes lets ReadBinaryTree read from memory, without a file on disk.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const TBinaryTree tree = ReadBinaryTree(buffer);
    ASSERT_EQ(tree.Nodes.size(), 1u);
    // Checked first, because the node's Data is dereferenced on the next line.
    ASSERT_TRUE(tree.Nodes[0].Data);
    EXPECT_EQ(tree.Nodes[0].Data->ListFile, QString::fromUtf8(GetParam().Read));
}

TEST_P(ListFileNames, AClipboardBranchKeepsTheBareName)
{
    int cursor = 0;
    TClipboardNode node;
    // The branch line has the shape of a text node line plus a trailing exercise list; cursor
    // starts at the first line.
    ASSERT_TRUE(ReadClipboardBranch({" K;K;" + QString::fromUtf8(GetParam().Stored) + ";0;a.STM*"}, cursor, node));
    EXPECT_EQ(node.Data.ListFile, QString::fromUtf8(GetParam().Read));
}

INSTANTIATE_TEST_SUITE_P(Names, ListFileNames, testing::ValuesIn(ListNames));

// From seven lines only five files come back: "..=1" and "sub/..=1" give none, "/abs/evil" and
// "D:evil" both become evil.cat, and "Typy" gains the .cat ending.
TEST(TreeOrderNames, EveryTreeFileLiesInTheTreesFolder)
{
    const QStringList lines{"../../evil.cat=1", "/abs/evil=1", "C:\\Trees\\evil.cat=0", "D:evil=1", "..=1", "sub/..=1",
                            "Typy=1"};
    const std::vector<TTreeOrderEntry> entries = ParseTreeOrder(lines);
    QStringList files;
    for (const TTreeOrderEntry &entry : entries) files << entry.FileName;
    EXPECT_EQ(files, QStringList({"evil.cat", "evil.cat", "evil.cat", "evil.cat", "Typy.cat"}));
    EXPECT_EQ(TreeOrderLineName("..\\..\\x.cat=1"), "x.cat");
}

// --- the main window over a hostile tree ---

class HostileTree : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        // A file outside the data folder with known content, read again after each test to prove
        // it was never written.
        Victim = Folders.WriteFile("home/victim.txt", "precious\r\n");
    }
    QString Victim;
};

TEST_F(HostileTree, ABinaryTreeNamingAFileOutsideNeitherReadsWritesNorDeletesIt)
{
    // The list file climbs from the list folder (data/Trees/T/) to the victim.
    Folders.WriteFile("data/Trees/T.cat", BinaryTree("../../../home/victim.txt"));
    Open("T");
    ASSERT_TRUE(View());
    ASSERT_EQ(View()->AllNodes().size(), 1);
    EXPECT_EQ(View()->AllNodes().first()->Data->ListFile, "victim.txt");
    View()->setCurrentItem(View()->AllNodes().first());
    Frm->menuTVDrillsChange(View(), View()->Selected());
    // Yes confirms the delete, so the command really runs on the node that names the victim.
    Boxes.Answers = {ZXResultYes};
    Frm->acDDelCExecute();
    EXPECT_EQ(ReadAll(Victim), "precious\r\n");
    EXPECT_EQ(QDir(Folders.Root() + "/home").entryList(QDir::Files), QStringList{"victim.txt"});
}

TEST_F(HostileTree, AnImportedArchiveLandsInTheTreesFolderWhateverItsNamesSay)
{
    const QString zip = Folders.Root() + "/in.zip";
    // Entry names carry drives, an absolute path, "..", and a mix of both in the tree file; the
    // tree Z.cat lists a.tvt, b.tvt and c.tvt.
    WriteZip(zip, {{"C:\\Windows\\a.tvt", "a.STM\r\n"},
                   {"D:b.tvt", "b.STM\r\n"},
                   {"/abs/c.tvt", "c.STM\r\n"},
                   {"..", "x"},
                   {"E:..\\..\\Z.cat",
                    WriteTextTree("Z;Z", {Node("N", "a.tvt"), Node("O", "b.tvt"), Node("P", "c.tvt")})}});
    ASSERT_TRUE(Frm->ImportTree(zip));
    EXPECT_TRUE(QFileInfo(Trees() + "Z.cat").isFile());
    EXPECT_EQ(QDir(Trees() + "Z").entryList(QDir::Files, QDir::Name), QStringList({"a.tvt", "b.tvt", "c.tvt"}));
    // The folder holding the archive gains nothing, so no entry was written outside the trees
    // folder.
    EXPECT_EQ(QDir(Folders.Root()).entryList(QDir::Files), QStringList{"in.zip"});
}

TEST_F(HostileTree, AContentUpdateReadsListsOnlyFromItsFolder)
{
    const QString update = Folders.Root() + "/update/";
    QDir().mkpath(update + "U");
    ASSERT_TRUE(SaveStringsToFile({"u.STM"}, update + "U/Drill1.tvt"));
    TTreeNodes nodes{Node("Safe", "Drill1.tvt"), Node("Climbing", "Drill1.tvt")};
    // A record as a hostile file holds it: TTreeNodeData itself keeps only bare names.
    nodes[1].Data->ListFile = "../../../home/victim.txt";
    ASSERT_TRUE(SaveTreeFile(update + "U.cat", "U;U", nodes));
    // The update's tree is merged into the trees folder while one of its nodes still holds the
    // climbing name.
    ASSERT_TRUE(MergeTree(update + "U.cat", update + "U/", Trees() + "U.cat"));
    const TTextTree merged = ReadBack("U");
    ASSERT_EQ(merged.Nodes.size(), 2u);
    // Each merged node keeps a bare name, whatever its record in the update held.
    for (const TTreeNodeRec &node : merged.Nodes) EXPECT_TRUE(IsBareName(node.Data->ListFile));
    EXPECT_EQ(ReadAll(Victim), "precious\r\n");
    EXPECT_EQ(QDir(Folders.Root() + "/home").entryList(QDir::Files), QStringList{"victim.txt"});
}

TEST_F(HostileTree, AnExportCopiesResourcesByFileNameIntoItsResFolderOnly)
{
    // Sounds and pictures named by paths of folders elsewhere, up and down.
    const QString elsewhere = Folders.Root() + "/elsewhere";
    Folders.WriteFile("elsewhere/s.wav", "sound");
    Folders.WriteFile("elsewhere/pic.gif", "gif");
    TDrill drill;
    drill.Header.FileType = 10;
    // The sound is named through a ".." that leaves and re-enters the folder; the picture by a
    // plain absolute path.
    drill.Header.Description1.Wave = ToStoredPath(elsewhere + "/../elsewhere/s.wav");
    drill.Questions.Add().PictureFile = ToStoredPath(elsewhere + "/pic.gif");
    ASSERT_TRUE(drill.SaveToFile(DrillDir + "/a.STM"));
    WriteTree("T", {Node("K", "Drill1.tvt")});
    WriteCategory("T", "Drill1.tvt", {"a.STM"});
    Open("T");
    QDir().mkpath(TempDir);
    QDir().mkpath(Folders.Root() + "/out");
    Boxes.Answers = {ZXResultYes};
    ASSERT_TRUE(Frm->ExportTree(Folders.Root() + "/out/T.zip"));
    // Both resources are copied by bare name into the export's Res folder.
    EXPECT_EQ(QDir(Folders.Root() + "/out/T/Res").entryList(QDir::Files, QDir::Name), QStringList({"pic.gif", "s.wav"}));
    // The originals stay where they were.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files, QDir::Name), QStringList({"pic.gif", "s.wav"}));
    // Nothing else was written beside the archive and its folder.
    EXPECT_EQ(QDir(Folders.Root() + "/out").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"T", "T.zip"}));
}

}  // namespace
