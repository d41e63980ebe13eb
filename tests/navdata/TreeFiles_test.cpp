/*
 * Exercises the tree file reader and writer in both forms. The text form has a header line with
 * the captions, a count line and one semicolon-separated line per category. The binary form has
 * counts, records and data blocks. Small helpers build category nodes and pass them through an
 * in-memory buffer, so most tests write a tree, read it back and compare. Further tests cover
 * damaged or cut input, very deep trees, separating lists that several categories share on disk,
 * tree order lines, and the size limit on tree files.
 */
#include "navdata/TreeFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cerrno>

#include "platform/SafeFile.h"
#include "tests/common/FullDisk.h"
#include "tests/common/SmallBounds.h"
#include "tests/common/TestFolders.h"
#include "tests/core/ZipFixture.h"

namespace {

// Builds a category whose data takes the list file first and the two captions after, then hangs
// the given children under it. Level is not touched here. The binary tests set it by hand on
// children, because the binary reader places each node by its level.
TTreeNodeRec Node(const QString &c1, const QString &c2, const QString &list, TTreeNodes children = {})
{
    TTreeNodeRec node = TTreeNodeRec::Category(TTreeNodeData(list, c1, c2));
    node.Children = std::move(children);
    return node;
}

// Writes the nodes in the binary form into memory. dataSize sets the data block written for each
// record. A failed write is reported as a failure of the calling test, and the bytes written so
// far are still returned.
QByteArray Binary(const TTreeNodes &nodes, int dataSize = TTreeNodeData::Size)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteBinaryTree(buffer, nodes, dataSize));
    return buffer.data();
}

TBinaryTree ReadBinary(const QByteArray &bytes)
{
    // QBuffer takes a non-const byte array, so the reader works on a copy and the caller's bytes
    // stay as they were.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadBinaryTree(buffer);
}

}  // namespace

TEST(TreeFiles, NodeLineHasOneBlankPerLevelAndTheChildCount)
{
    const TTreeNodes nodes{Node("Czasy", "Tenses", "Drill3.tvt", {Node("Past", "Past", "Drill4.tvt"),
                                                                    Node("Future", "", "Drill5.tvt")})};
    // Each node line starts with one blank per level counting from one: top categories get one
    // blank, their children two. The last field is the number of direct children, 2 for Czasy. The
    // captions follow ZX50 on the first line, and every line ends in CR LF.
    EXPECT_EQ(WriteTextTree("Gramatyka;Grammar", nodes),
              QByteArray("ZX50Gramatyka;Grammar\r\n1\r\n Czasy;Tenses;Drill3.tvt;2\r\n  Past;Past;Drill4.tvt;0\r\n"
                         "  Future;;Drill5.tvt;0\r\n"));
}

TEST(TreeFiles, EmptyTreeIsTwoLinesAndReadsBackEmpty)
{
    EXPECT_EQ(WriteTextTree("A;B", {}), QByteArray("ZX50A;B\r\n0\r\n"));
    const TTextTree tree = ReadTextTree("ZX50A;B\r\n0\r\n");
    EXPECT_EQ(tree.Captions, "A;B");
    EXPECT_TRUE(tree.Nodes.empty());
    EXPECT_TRUE(tree.Error.isEmpty());
}

TEST(TreeFiles, WrittenTreeReadsBackWithCaptionsTrimmedAndListFilesBare)
{
    // The first caption is written with its blanks but comes back trimmed. The child's second
    // caption keeps its inner blank.
    TTreeNodes nodes{Node("  Czasy  ", "", "Drill0.tvt", {Node("Past", "Past tenses", "Drill1.tvt")}),
                     Node("Words", "Words", "Drill2.tvt")};
    const TTextTree tree = ReadTextTree(WriteTextTree("Tree;Tree", nodes));
    ASSERT_EQ(tree.Nodes.size(), 2u);
    EXPECT_TRUE(tree.Error.isEmpty());
    EXPECT_EQ(tree.Nodes[0].Data->Caption1, "Czasy");
    EXPECT_EQ(tree.Nodes[0].Data->Caption2, "");
    ASSERT_EQ(tree.Nodes[0].Children.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Children[0].Data->Caption2, "Past tenses");
    EXPECT_EQ(tree.Nodes[1].Data->ListFile, "Drill2.tvt");
}

// One malformed or unusual text file, with how many top categories the reader should still return
// and whether it should report an error.
struct TextCase {
    const char *Name;
    QByteArray Bytes;
    int TopNodes;
    bool Error;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.Name; }

class TextTreeCases : public testing::TestWithParam<TextCase> {};

TEST_P(TextTreeCases, ReadsWhatThereIs)
{
    const TTextTree tree = ReadTextTree(GetParam().Bytes);
    EXPECT_EQ(int(tree.Nodes.size()), GetParam().TopNodes);
    EXPECT_EQ(!tree.Error.isEmpty(), GetParam().Error) << tree.Error.toStdString();
}

// The reader keeps every line it could parse. A count larger than the lines gives the two nodes
// read plus an error. A line with three fields, or a child count that is no number, gives the
// first node and an error. A count line that is no number gives no nodes and no error. Lone LF
// line ends and a trailing semicolon are both accepted.
INSTANTIATE_TEST_SUITE_P(
    TreeFiles, TextTreeCases,
    testing::Values(TextCase{"FolderInListField", "ZX50\r\n1\r\n A;B;C:\\Trees\\Typy\\Drill1.tvt;0\r\n", 1, false},
                    TextCase{"CountTooHigh", "ZX50\r\n3\r\n A;B;Drill1.tvt;0\r\n C;D;Drill2.tvt;0\r\n", 2, true},
                    TextCase{"LineTwoNoNumber", "ZX50A;B\r\nx\r\n A;B;Drill1.tvt;0\r\n", 0, false},
                    TextCase{"ThreeFields", "ZX50\r\n2\r\n A;B;Drill1.tvt;0\r\n C;D;Drill2.tvt\r\n", 1, true},
                    TextCase{"ChildCountNoNumber", "ZX50\r\n1\r\n A;B;Drill1.tvt;x\r\n", 1, true},
                    TextCase{"ChildrenMissing", "ZX50\r\n1\r\n A;B;Drill1.tvt;2\r\n  C;D;Drill2.tvt;0\r\n", 1, true},
                    TextCase{"LoneLineFeeds", "ZX50\n1\n A;B;Drill1.tvt;0\n", 1, false},
                    TextCase{"TrailingSemicolon", "ZX50\r\n1\r\n A;B;Drill1.tvt;0;\r\n", 1, false}),
    [](const testing::TestParamInfo<TextCase> &info) { return std::string(info.param.Name); });

TEST(TreeFiles, ListFieldWithAFolderIsReadAsItsBareName)
{
    // The folder part, written with backslashes, is dropped, and only the file name stays in the
    // list field.
    const TTextTree tree = ReadTextTree("ZX50\r\n1\r\n A;B;C:\\Trees\\Typy\\Drill1.tvt;0\r\n");
    ASSERT_EQ(tree.Nodes.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Data->ListFile, "Drill1.tvt");
}

TEST(TreeFiles, BlanksAndTabsAroundTheFirstCaptionGoButTheSecondStaysAsItIs)
{
    // The blanks and the tab before Czasy, and the blank after it, are all dropped. The second
    // caption keeps both of its blanks.
    const TTextTree tree = ReadTextTree("ZX50\r\n1\r\n \t Czasy ; Tenses ;Drill3.tvt;0\r\n");
    ASSERT_EQ(tree.Nodes.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Data->Caption1, "Czasy");
    EXPECT_EQ(tree.Nodes[0].Data->Caption2, " Tenses ");
}

// A chain of levels nodes, each the only child of the one before.
TTreeNodes Chain(int levels)
{
    TTreeNodes nodes;
    // The chain is built from the deepest level up: each pass makes the single node built so far
    // the child of a new node one level higher. With 3 levels it builds L2, then L1 holding L2,
    // then L0 holding L1.
    for (int i = levels - 1; i >= 0; --i) {
        TTreeNodeRec node = Node(QString("L%1").arg(i), "", QString("Drill%1.tvt").arg(i));
        node.Level = i;
        if (!nodes.empty()) node.Children.push_back(std::move(nodes.back()));
        // Empties the list whose last node was just moved out, so the new node becomes its only
        // entry.
        nodes = TTreeNodes();
        nodes.push_back(std::move(node));
    }
    return nodes;
}

int Depth(const TTreeNodes &nodes)
{
    int depth = 0;
    // Follows the last node's children down until a level is empty. For a chain this is its
    // length; for a wider tree it is only the depth along the last branch.
    for (const TTreeNodes *level = &nodes; !level->empty(); level = &level->back().Children) ++depth;
    return depth;
}

TEST(TreeFiles, EveryLevelOfADeepTreeIsReadAndWrittenInBothForms)
{
    const int levels = 3000;
    const TTreeNodes chain = Chain(levels);
    const QByteArray text = WriteTextTree("Deep;Deep", chain);
    const TTextTree fromText = ReadTextTree(text);
    EXPECT_TRUE(fromText.Error.isEmpty()) << fromText.Error.toStdString();
    EXPECT_EQ(Depth(fromText.Nodes), levels);
    // Writing what was read must give the same bytes again, so every level and its indent survive
    // the round trip.
    EXPECT_EQ(WriteTextTree("Deep;Deep", fromText.Nodes), text);

    const QByteArray binary = Binary(chain);
    const TBinaryTree fromBinary = ReadBinary(binary);
    EXPECT_TRUE(fromBinary.Error.isEmpty()) << fromBinary.Error.toStdString();
    EXPECT_EQ(Depth(fromBinary.Nodes), levels);
    EXPECT_EQ(CountNodes(fromBinary.Nodes), levels);
    EXPECT_EQ(Binary(fromBinary.Nodes), binary);
    // The binary round trip must also give back its bytes. The tree read from binary must write
    // the same text the chain gave, so both forms carry the same tree.
    EXPECT_EQ(WriteTextTree("Deep;Deep", fromBinary.Nodes), text);
}

TEST(TreeFiles, ATreeDeeperThanAnyCallStackReadsWhole)
{
    // One line per level, as the reader ignores the blanks.
    const int levels = 100000;
    QByteArray bytes = "ZX50\r\n1\r\n";
    // Every line but the last claims one child, so the lines form a single chain of 100000 levels
    // ending in a category without children.
    for (int i = 1; i < levels; ++i) bytes += " A;B;Drill.tvt;1\r\n";
    bytes += " A;B;Drill.tvt;0\r\n";
    const TTextTree tree = ReadTextTree(bytes);
    EXPECT_TRUE(tree.Error.isEmpty()) << tree.Error.toStdString();
    EXPECT_EQ(Depth(tree.Nodes), levels);

    // The same chain in the binary form: each record with its level and one child.
    const QByteArray one = Binary({Node("A", "B", "Drill.tvt")});
    // The one node's record lies between the leading 4-byte node count and the trailing 4-byte
    // child count, so mid drops 4 bytes at each end. The leading count of 1 is kept to start the
    // deep tree.
    const QByteArray record = one.mid(4, one.size() - 8);
    QByteArray deep = one.left(4);
    for (int i = 0; i < levels; ++i) {
        QByteArray r = record;
        qToLittleEndian<qint32>(i, r.data() + 5);   // after the text length and the text "A"
        // Each record is followed by a child count of 1, except the last, which gets 0. Record i
        // thus becomes the only child of record i-1 and carries level i.
        deep += r + QByteArray(i + 1 < levels ? QByteArray("\1\0\0\0", 4) : QByteArray(4, '\0'));
    }
    const TBinaryTree binary = ReadBinary(deep);
    EXPECT_TRUE(binary.Error.isEmpty()) << binary.Error.toStdString();
    EXPECT_EQ(Depth(binary.Nodes), levels);
}

TEST(TreeFiles, AChildCountPastTheLastLineKeepsEveryLevelRead)
{
    QByteArray bytes = "ZX50\r\n1\r\n";
    for (int i = 0; i < 5000; ++i) bytes += " A;B;Drill.tvt;1\r\n";
    // Each of the 5000 lines promises a child, but the last one's child never comes. The reader
    // reports this and still keeps the whole chain of 5000 levels under the one top category.
    const TTextTree tree = ReadTextTree(bytes);
    EXPECT_FALSE(tree.Error.isEmpty());
    EXPECT_EQ(tree.Nodes.size(), 1u);
    EXPECT_EQ(Depth(tree.Nodes), 5000);
}

TEST(TreeFiles, NodeRecordIs758BytesAndCutsLongTexts)
{
    // Each text is cut to its field's limit: 255 characters for the list file and 250 for each
    // caption.
    const TTreeNodeData data(QString(300, 'L'), QString(300, 'a'), QString(260, 'b'));
    EXPECT_EQ(data.ListFile.size(), 255);
    EXPECT_EQ(data.Caption1.size(), 250);
    EXPECT_EQ(data.Caption2.size(), 250);
    const QByteArray bytes = data.ToBytes();
    ASSERT_EQ(bytes.size(), 758);
    // The offsets checked agree with a length byte before each field padded to its full limit. 1 +
    // 255 = 256 for the list file, then 1 + 250 twice, and 256 + 251 + 251 = 758.
    EXPECT_EQ(quint8(bytes[0]), 255);
    EXPECT_EQ(quint8(bytes[256]), 250);
    EXPECT_EQ(TTreeNodeData::FromBytes(bytes), data);
    // Even one byte short is refused outright: FromBytes gives nothing rather than part of a
    // record.
    EXPECT_FALSE(TTreeNodeData::FromBytes(bytes.left(757)));
    // A larger block holds the record in its first 758 bytes.
    EXPECT_EQ(TTreeNodeData::FromBytes(bytes + QByteArray(42, 'x')), data);
}

TEST(TreeFiles, BinaryTreeReadsBack)
{
    TTreeNodes nodes{Node("Czasy", "Tenses", "Drill0.tvt", {Node("Past", "Past", "Drill1.tvt")}),
                     Node("Słowa", "Words", "Drill2.tvt")};
    // Only the child's level is set, to 1. The binary round trip must then return nodes equal to
    // those written, Polish letters included.
    nodes[0].Children[0].Level = 1;
    const TBinaryTree tree = ReadBinary(Binary(nodes));
    EXPECT_TRUE(tree.Error.isEmpty());
    EXPECT_EQ(tree.Nodes, nodes);
}

TEST(TreeFiles, BinaryLevelZeroAmongChildrenBecomesTopLevel)
{
    TTreeNodes nodes{Node("A", "A", "Drill0.tvt", {Node("B", "B", "Drill1.tvt"), Node("C", "C", "Drill2.tvt")})};
    nodes[0].Children[0].Level = 1;
    // C is written as A's child but with level 0. The reader places it by that level, next to A at
    // the top, rather than under A.
    nodes[0].Children[1].Level = 0;
    const TBinaryTree tree = ReadBinary(Binary(nodes));
    ASSERT_EQ(tree.Nodes.size(), 2u);
    EXPECT_EQ(tree.Nodes[0].Text, "A");
    ASSERT_EQ(tree.Nodes[0].Children.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Children[0].Text, "B");
    EXPECT_EQ(tree.Nodes[1].Text, "C");
}

TEST(TreeFiles, BinaryCutAtEveryByteKeepsWhatWasReadAndSaysSo)
{
    TTreeNodes nodes{Node("A", "A", "Drill0.tvt", {Node("B", "B", "Drill1.tvt")}), Node("C", "C", "Drill2.tvt")};
    nodes[0].Children[0].Level = 1;
    const QByteArray whole = Binary(nodes);
    // Every prefix shorter than the whole, down to zero bytes, must report an error and never
    // yield more than the three nodes written.
    for (int cut = 0; cut < whole.size(); ++cut) {
        const TBinaryTree tree = ReadBinary(whole.left(cut));
        EXPECT_FALSE(tree.Error.isEmpty()) << cut;
        EXPECT_LE(CountNodes(tree.Nodes), 3) << cut;
    }
    EXPECT_TRUE(ReadBinary(whole).Error.isEmpty());
}

TEST(TreeFiles, BinaryClaimedSizesAreNotTrusted)
{
    QByteArray bytes = Binary({Node("A", "A", "Drill0.tvt")});
    // The data size field follows the count, the text length, the text and four integers.
    const int sizeAt = 4 + 4 + 1 + 16;
    QByteArray huge = bytes;
    // A huge claimed data size is not honoured: the read fails and gives not even the first node.
    huge.replace(sizeAt, 4, QByteArray("\xff\xff\xff\x7f", 4));
    EXPECT_FALSE(ReadBinary(huge).Error.isEmpty());
    EXPECT_TRUE(ReadBinary(huge).Nodes.empty());

    QByteArray hugeText = bytes;
    // The same holds for the text length at offset 4, just after the node count.
    hugeText.replace(4, 4, QByteArray("\xff\xff\xff\x7f", 4));
    EXPECT_FALSE(ReadBinary(hugeText).Error.isEmpty());

    QByteArray manyNodes = bytes;
    // A huge node count at offset 0 still gives the one node actually there, plus an error for the
    // rest.
    manyNodes.replace(0, 4, QByteArray("\xff\xff\xff\x7f", 4));
    const TBinaryTree many = ReadBinary(manyNodes);
    EXPECT_EQ(many.Nodes.size(), 1u);
    EXPECT_FALSE(many.Error.isEmpty());
}

TEST(TreeFiles, BinaryDataOfEverySizeIsReadPastAndOnlyARecordsWorthGivesData)
{
    const struct {
        int Size;
        bool Data;
    } cases[] = {{-1, false}, {0, false}, {100, false}, {757, false}, {758, true}, {800, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Size);
        // A second node after it shows that the reader went past the block whole.
        const TBinaryTree tree = ReadBinary(Binary({Node("A", "A", "Drill0.tvt"), Node("B", "B", "Drill1.tvt")}, c.Size));
        ASSERT_EQ(tree.Nodes.size(), 2u);
        EXPECT_TRUE(tree.Error.isEmpty()) << tree.Error.toStdString();
        EXPECT_EQ(bool(tree.Nodes[0].Data), c.Data);
        EXPECT_EQ(tree.Nodes[1].Text, "B");
        if (c.Data) {
            EXPECT_EQ(tree.Nodes[0].Data->ListFile, "Drill0.tvt");
        }
        // Written as text, a node without data has empty fields.
        EXPECT_EQ(WriteTextTree("", {tree.Nodes[0]}),
                  QByteArray(c.Data ? "ZX50\r\n1\r\n A;A;Drill0.tvt;0\r\n" : "ZX50\r\n1\r\n ;;;0\r\n"));
    }
}

TEST(TreeFiles, NextListFileNamePassesNamesPresentWhateverTheirCase)
{
    TestFolders folders;
    const QString list = folders.Root() + "/Typy/";
    folders.WriteFile("Typy/Drill5.tvt", "");
    folders.WriteFile("Typy/drill6.tvt", "");
    // Starting at 5, both Drill5 and drill6 are taken whatever their case, so the first free name
    // is Drill7. Starting at 3, that name is free and is returned as it is.
    EXPECT_EQ(NextListFileName(5, list), "Drill7.tvt");
    EXPECT_EQ(NextListFileName(3, list), "Drill3.tvt");
}

namespace {

// A list field as a foreign file may hold it: with a folder part or in another letter case.
TTreeNodeRec Naming(const QString &caption, const QString &list, TTreeNodes children = {})
{
    TTreeNodeRec node = Node(caption, caption, QString(), std::move(children));
    node.Data->ListFile = list;
    return node;
}

QStringList ListFiles(const TTreeNodes &nodes)
{
    QStringList lists;
    // Collects the list fields in WalkNodes' order. The test below expects A, B, C, D, so a parent
    // comes before its children.
    WalkNodes(nodes, [&lists](const TTreeNodeRec &node, int) { lists << node.Data->ListFile; });
    return lists;
}

// Four categories, three of which name the one list "abs.tvt" of the folder.
struct SharedListTree {
    TestFolders Folders;
    QString File = Folders.Root() + "/Ucieczka.cat";
    QString Lists = Folders.Root() + "/Ucieczka/";
    // A, B and C name abs.tvt through a backslash folder, upper case and a slash folder. Only D's
    // own.tvt is named once.
    TTreeNodes Nodes = {Naming("A", "a\\abs.tvt"), Naming("B", "ABS.tvt", {Naming("C", "b/abs.tvt"), Naming("D", "own.tvt")})};
    void Write(bool binary)
    {
        // The binary form is written as raw bytes without captions. The text form goes through
        // SaveTreeFile with captions, which is why the captions checked later differ by form.
        if (binary) Folders.WriteFile("Ucieczka.cat", Binary(Nodes));
        else ASSERT_TRUE(SaveTreeFile(File, "Ucieczka;Escape", Nodes));
        Folders.WriteFile("Ucieczka/abs.tvt", "x.STM\r\n");
        Folders.WriteFile("Ucieczka/own.tvt", "y.STM\r\n");
    }
};

}  // namespace

TEST(TreeFiles, CategoriesNamingOneListGetListsOfTheirOwnInEitherForm)
{
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        SharedListTree t;
        t.Write(binary);
        // A list of no category is passed; the caches of a list that is gone go.
        t.Folders.WriteFile("Ucieczka/Drill4.tvt", "z.STM\r\n");
        t.Folders.WriteFile("Ucieczka/Drill5.pl", "stale");
        ASSERT_TRUE(SeparateSharedLists(t.File));
        TTextTree tree;
        ASSERT_TRUE(LoadTreeFile(t.File, tree));
        EXPECT_TRUE(IsTextTreeFile(t.File));
        EXPECT_EQ(tree.Captions, binary ? "" : "Ucieczka;Escape");
        // A keeps abs.tvt, D keeps own.tvt, and B and C, next in walk order, get copies named
        // Drill5.tvt and Drill6.tvt. The file is now in the text form in both cases.
        EXPECT_EQ(ListFiles(tree.Nodes), QStringList({"abs.tvt", "Drill5.tvt", "Drill6.tvt", "own.tvt"}));
        for (const char *list : {"abs.tvt", "Drill5.tvt", "Drill6.tvt"}) EXPECT_EQ(ReadAll(t.Lists + list), "x.STM\r\n") << list;
        // The Drill4.tvt that was already in the folder keeps its own content.
        EXPECT_EQ(ReadAll(t.Lists + "Drill4.tvt"), "z.STM\r\n");
        EXPECT_FALSE(QFile::exists(t.Lists + "Drill5.pl"));
        // A tree whose categories have lists of their own is left as it is.
        const QByteArray separated = ReadAll(t.File);
        EXPECT_FALSE(SharesListFiles(tree.Nodes));
        ASSERT_TRUE(SeparateSharedLists(t.File));
        EXPECT_EQ(ReadAll(t.File), separated);
    }
}

TEST(TreeFiles, ListsThatCannotBeSeparatedLeaveTheTreeAndItsFolderAsTheyWere)
{
    // No copy can be written, or the copies but not the tree.
    for (qint64 limit : {qint64(0), qint64(7)}) {
        SCOPED_TRACE(limit);
        SharedListTree t;
        t.Write(false);
        const QByteArray before = ReadAll(t.File);
        // Takes the tree's bytes and the folder's file names before the attempt. Both must match
        // afterwards, so no partial copy may be left behind.
        const QStringList files = QDir(t.Lists).entryList(QDir::Files);
        QString error;
        {
            // The disk-full state lasts only for this block, so the checks after it read files
            // normally.
            const TDiskFull full(limit);
            EXPECT_FALSE(SeparateSharedLists(t.File, &error));
        }
        // The returned error must carry the system's no-space reason.
        EXPECT_TRUE(error.contains(SystemReason(ENOSPC))) << error.toStdString();
        EXPECT_EQ(ReadAll(t.File), before);
        EXPECT_EQ(QDir(t.Lists).entryList(QDir::Files), files);
    }
}

TEST(TreeFiles, FilesOfBothFormsAreRecognisedAndRead)
{
    TestFolders folders;
    const QString text = folders.Root() + "/Text.cat";
    ASSERT_TRUE(SaveTreeFile(text, "T;T", {Node("A", "B", "Drill0.tvt")}));
    EXPECT_TRUE(IsTextTreeFile(text));
    const QString binary = folders.WriteFile("Old.cat", Binary({Node("A", "B", "Drill0.tvt")}));
    EXPECT_FALSE(IsTextTreeFile(binary));
    EXPECT_FALSE(IsTextTreeFile(folders.Root() + "/None.cat"));
    // A file shorter than the text header is not taken for the text form, and neither is a binary
    // or a missing one.
    EXPECT_FALSE(IsTextTreeFile(folders.WriteFile("Short.cat", "ZX5")));
    for (const QString &file : {text, binary}) {
        TTextTree tree;
        ASSERT_TRUE(LoadTreeFile(file, tree));
        ASSERT_EQ(tree.Nodes.size(), 1u);
        EXPECT_EQ(tree.Nodes[0].Data->Caption2, "B");
    }
    TTextTree missing;
    EXPECT_FALSE(LoadTreeFile(folders.Root() + "/None.cat", missing));
}

TEST(TreeFiles, NamesAndFolders)
{
    // The list folder is the tree's path with .cat replaced by a slash.
    EXPECT_EQ(GetListFolder("/d/Trees/Typy.cat"), "/d/Trees/Typy/");
    QString a, b;
    // Captions are split at the first semicolon only. With no semicolon, the second caption is
    // empty.
    SplitCaptions("Typy;Kinds;x", a, b);
    EXPECT_EQ(a, "Typy");
    EXPECT_EQ(b, "Kinds;x");
    SplitCaptions("Typy", a, b);
    EXPECT_EQ(a, "Typy");
    EXPECT_EQ(b, "");
    // A file name that matches the first caption in another case is not a user tree. Another name
    // is one, even with no captions.
    EXPECT_FALSE(IsUserTree("/d/Trees/typy.cat", "Typy;Other"));
    EXPECT_TRUE(IsUserTree("/d/Trees/Mine.cat", "Typy;Other"));
    EXPECT_TRUE(IsUserTree("/d/Trees/Mine.cat", ""));
}

TEST(TreeFiles, TreeOrderLines)
{
    TestFolders folders;
    folders.WriteFile("Trees/b.cat", "");
    folders.WriteFile("Trees/A.CAT", "");
    folders.WriteFile("Trees/c.cat", "");
    folders.WriteFile("Trees/notes.txt", "");
    // A.CAT is listed, so the extension matches in any case, while notes.txt is left out. Each
    // name is marked visible with =1.
    EXPECT_EQ(BuildTreeOrderLines(folders.Root() + "/Trees/"), QStringList({"A.CAT=1", "b.cat=1", "c.cat=1"}));
    // The blank line is dropped, and .cat is added where it is missing. Only =1 makes an entry
    // visible; a line without = is hidden like one with =0.
    const auto entries = ParseTreeOrder({"Typy=1", "  ", "Moje.cat=0", "Gramatyka.cat"});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (TTreeOrderEntry{"Typy.cat", "Typy", true}));
    EXPECT_EQ(entries[1], (TTreeOrderEntry{"Moje.cat", "Moje", false}));
    EXPECT_EQ(entries[2], (TTreeOrderEntry{"Gramatyka.cat", "Gramatyka", false}));
}

TEST(TreeFiles, TreeOrderCaptionsAreTheNameCutBeforeItsFirstDot)
{
    const struct {
        const char *Line;
        const char *File;
        const char *Caption;
        bool Visible;
    } cases[] = {
        {"sub\\D.cat=1", "sub\\D.cat", "sub\\D", true},
        {"A.B.cat=0", "A.B.cat", "A", false},
        {"Gram=1", "Gram.cat", "Gram", true},
        {"B.CAT=1", "B.CAT.cat", "B", true},
        {" Lead=1", " Lead.cat", " Lead", true},
        // A no-break space is no blank: the line names a tree.
        {"\u00a0", "\u00a0.cat", "\u00a0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        const auto entries = ParseTreeOrder({QString::fromUtf8(c.Line)});
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0], (TTreeOrderEntry{QString::fromUtf8(c.File), QString::fromUtf8(c.Caption), c.Visible}));
    }
    // Blanks and control characters alone make no line.
    EXPECT_TRUE(ParseTreeOrder({"", " ", "\t", QString(QChar(0x1f)) + " \x0b"}).empty());
}

namespace {

struct TWholeCase {
    const char *Name;
    QByteArray Bytes;
    bool Whole;
};
void PrintTo(const TWholeCase &c, std::ostream *os) { *os << c.Name; }

QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // A fixed seed makes the 3000 bytes the same on every run, so a failure repeats. Each byte is
    // the top 8 bits of the next state.
    quint32 state = 12345;
    for (char &c : bytes) c = char((state = state * 1103515245u + 12345u) >> 24);
    return bytes;
}

class TreeFilesReadWhole : public testing::TestWithParam<TWholeCase> {};

}  // namespace

// What a tree import takes for a tree file: one that reads whole, in either form.
TEST_P(TreeFilesReadWhole, OnlyATreeFileThatReadsWholeIsOne)
{
    TTextTree tree;
    EXPECT_EQ(ReadWholeTree(GetParam().Bytes, tree), GetParam().Whole);
}

// Whole means every byte is accounted for. In the text form the count must match the lines
// exactly, with only blank lines after them; a binary tree may have no byte more or less. Empty
// input, random bytes and a plain path are neither form.
INSTANTIATE_TEST_SUITE_P(
    Forms, TreeFilesReadWhole,
    testing::Values(
        TWholeCase{"Text", "ZX50A;B\r\n1\r\n K;K;Drill1.tvt;1\r\n  L;L;Drill2.tvt;0\r\n", true},
        TWholeCase{"TextWithoutCategories", "ZX50A;B\r\n0\r\n", true},
        TWholeCase{"TextWithBlankLinesAfter", "ZX50A;B\r\n1\r\n K;K;Drill1.tvt;0\r\n\r\n  \r\n", true},
        TWholeCase{"TextCountPastItsLines", "ZX50A;B\r\n2\r\n K;K;Drill1.tvt;1\r\n  L;L;Drill2.tvt;0\r\n", false},
        TWholeCase{"TextLinesPastItsCount", "ZX50A;B\r\n1\r\n K;K;Drill1.tvt;0\r\n L;L;Drill2.tvt;0\r\n", false},
        TWholeCase{"TextNoCount", "ZX50A;B\r\n", false},
        TWholeCase{"TextCountNoNumber", "ZX50A;B\r\nmany\r\n", false},
        TWholeCase{"TextShortLine", "ZX50A;B\r\n1\r\n K;K\r\n", false},
        TWholeCase{"Binary", Binary({Node("K", "K", "Drill1.tvt", {Node("L", "L", "Drill2.tvt")})}), true},
        TWholeCase{"BinaryWithoutCategories", Binary({}), true},
        TWholeCase{"BinaryWithBytesAfter", Binary({Node("K", "K", "Drill1.tvt")}) + "more", false},
        TWholeCase{"BinaryCutShort", Binary({Node("K", "K", "Drill1.tvt")}).chopped(1), false},
        TWholeCase{"Empty", "", false},
        TWholeCase{"RandomBytes", RandomBytes(3000), false},
        TWholeCase{"LinkText", "../../etc/passwd", false}));

// A binary tree's records may hold what no line of the text form carries
// (a ";", a line break, blanks before the first caption): the tree taken in
// is one the text form keeps, so that its file written reads whole again.
TEST(TreeFiles, ABinaryTreeTakenWholeIsOneTheTextFormKeeps)
{
    TTextTree tree;
    ASSERT_TRUE(ReadWholeTree(Binary({Node("  Na;zwa\r\n2", "Na\nme", "Dri;ll1.tvt"), Node("L", "L", "Drill2.tvt")}),
                              tree));
    ASSERT_EQ(tree.Nodes.size(), 2u);
    const TTreeNodeData &data = *tree.Nodes[0].Data;
    // Leading blanks go, the semicolon is dropped, and CR and LF each become one blank. So the
    // first caption turns into Nazwa, two blanks and 2, and the second into Na me, while the list
    // file loses its semicolon.
    EXPECT_EQ(data.Caption1, QStringLiteral("Nazwa  2"));
    EXPECT_EQ(data.Caption2, QStringLiteral("Na me"));
    EXPECT_EQ(data.ListFile, QStringLiteral("Drill1.tvt"));
    TTextTree written;
    EXPECT_TRUE(ReadWholeTree(WriteTextTree(QStringLiteral("A;B"), tree.Nodes), written));
    ASSERT_EQ(written.Nodes.size(), 2u);
    // Once written as text and read whole again, each node's data must compare equal to what the
    // binary read gave.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(written.Nodes[i].Data, tree.Nodes[i].Data) << i;
}

// A tree file larger than any tree is never read: its reader refuses it on its size.
TEST(TreeFiles, AFileLargerThanAnyTreeIsNotRead)
{
    TSmallBounds bounds;
    TestFolders folders;
    // Header and count plus 20 KiB of blanks, that is 20480 bytes past a valid empty tree, so the
    // file is over the 16 KB named in the error.
    const QString file = folders.WriteFile("Trees/Huge.cat", "ZX50Huge;Huge\r\n0\r\n" + QByteArray(20 << 10, ' '));
    QByteArray bytes;
    // The read fails with EFBIG and leaves bytes empty. LoadTreeFile then fails with an error
    // naming the file and the size reason.
    EXPECT_EQ(ReadTreeFileBytes(file, bytes), EFBIG);
    EXPECT_TRUE(bytes.isEmpty());
    TTextTree tree;
    EXPECT_FALSE(LoadTreeFile(file, tree));
    EXPECT_EQ(tree.Error, QStringLiteral("Nie udało się odczytać pliku \"%1\": Plik jest większy niż 16 KB, a plik tego "
                                         "rodzaju nie bywa tak duży")
                              .arg(file));
    // One no larger is read.
    folders.WriteFile("Trees/Huge.cat", "ZX50Huge;Huge\r\n0\r\n");
    // Without the padding, the same file reads with result 0 and loads.
    EXPECT_EQ(ReadTreeFileBytes(file, bytes), 0);
    EXPECT_TRUE(LoadTreeFile(file, tree));
}
