/*
 * Checks the text, folder and path helpers of core/tools.h through their visible results:
 * splitting and joining lists, word splitting, padding, capitalising and boolean texts, folder
 * creation, case-insensitive lookups, program-relative paths, shortening a path to a width, and
 * rectangle containment. The split cases share one parameterised test that starts each list with
 * an "old" entry, so they also show that those splitters append rather than replace. ForceFolders,
 * FileSizeByName and ExpandProgramPath work on scratch folders from TestFolders. The path test
 * sets the global ProgramDir before expanding a name.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "core/cfg.h"
#include "core/tools.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

// One split case: a name for the test output, the splitter to call, its input and the pieces it
// must append.
struct SplitCase {
    const char *name;
    void (*split)(const QString &, QStringList &);
    QString text;
    QStringList expected;
};
void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }

// These adapters give SplitString and SplitStringEx the same two-argument shape as SplitSemicolon,
// so every splitter fits the pointer in SplitCase.
void SplitSlash(const QString &t, QStringList &l) { SplitString(t, QStringLiteral("/"), l); }
void SplitTwo(const QString &t, QStringList &l) { SplitString(t, QStringLiteral("::"), l); }
void SplitTwoEx(const QString &t, QStringList &l) { SplitStringEx(t, QStringLiteral("::"), l); }

class Splits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splits, PiecesInOrder)
{
    const SplitCase &c = GetParam();
    QStringList list{"old"};   // never emptied first
    c.split(c.text, list);
    // The new pieces must follow "old" in input order.
    EXPECT_EQ(list, QStringList{"old"} + c.expected);
}

// "a;;b;" yields three pieces: an empty one between the two separators, but none after the last.
// ";x" keeps its leading empty piece, and "" adds nothing. In "a::b", SplitString gives "a" and
// ":b", while SplitStringEx treats "::" as one separator and adds nothing after the trailing one.
INSTANTIATE_TEST_SUITE_P(
    Texts, Splits,
    ::testing::Values(
        SplitCase{"trailing", SplitSemicolon, "a;;b;", {"a", "", "b"}},
        SplitCase{"rest", SplitSemicolon, ";x", {"", "x"}},
        SplitCase{"noEmpty", SplitSemicolonNoEmpty, ";a;;b;", {"a", "b"}},
        SplitCase{"empty", SplitSemicolon, "", {}},
        SplitCase{"slash", SplitSlash, "a/b/c", {"a", "b", "c"}},
        SplitCase{"firstCharOnly", SplitTwo, "a::b", {"a", ":b"}},
        SplitCase{"wholeSeparator", SplitTwoEx, "a::b::", {"a", "b"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A separator follows every item, the last included. An empty list joins to an empty string, and
// JoinSemicolonNoEmpty skips the empty item.
TEST(Joins, EveryLineFollowedBySeparator)
{
    EXPECT_EQ(JoinSemicolon({"a", "b"}), QStringLiteral("a;b;"));
    EXPECT_EQ(JoinSemicolon({}), QString());
    EXPECT_EQ(JoinSemicolonNoEmpty({"a", "", "b"}), QStringLiteral("a;b;"));
    EXPECT_EQ(JoinStrings({"x", "y"}, ", "), QStringLiteral("x, y, "));
}

// SplitWords replaces the list instead of appending to it. A run of blanks is shared out between
// neighbouring words, so "Ala  ma kota" gives "Ala ", " ma ", "kota".
TEST(Words, BlanksStayWithTheirWords)
{
    QStringList words{"old"};
    SplitWords("Ala  ma kota", words);
    EXPECT_EQ(words, (QStringList{"Ala ", " ma ", "kota"}));
    SplitWords(" x ", words);
    EXPECT_EQ(words, (QStringList{" x "}));
    SplitWords("", words);
    EXPECT_TRUE(words.isEmpty());
}

// PadLeft adds the given count of characters in front, so "7" with 2 becomes "007", and a negative
// count leaves it as it is. "ß" is not uppercased. BoolToText leaves the text alone for 2 and
// writes only for 1 or 0.
TEST(SmallTexts, CountPadUpperAndFlags)
{
    EXPECT_EQ(CountChar("a;b;;", ';'), 3);
    EXPECT_EQ(PadLeft("7", '0', 2), QStringLiteral("007"));
    EXPECT_EQ(PadLeft("7", '0', -1), QStringLiteral("7"));
    EXPECT_EQ(UpperFirstChar(QStringLiteral("źdźbło")), QStringLiteral("Źdźbło"));
    EXPECT_EQ(UpperFirstChar(QStringLiteral("ßa")), QStringLiteral("ßa"));
    EXPECT_EQ(UpperFirstChar(QString()), QString());
    EXPECT_TRUE(ByteToBool(2));
    EXPECT_FALSE(IntToBool(0));
    QString text = "was";
    BoolToText(2, text);
    EXPECT_EQ(text, QStringLiteral("was"));
    BoolToText(1, text);
    EXPECT_EQ(text, QStringLiteral("True"));
    BoolToText(0, text);
    EXPECT_EQ(text, QStringLiteral("False"));
}

TEST(Folders, ForceFoldersCreatesEveryLevelAndReportsFailure)
{
    TestFolders folders;
    const QString deep = folders.Root() + "/a/b/c";
    // Every missing level of a/b/c is made in one call. A trailing slash, the root and an empty
    // name all report success.
    EXPECT_TRUE(ForceFolders(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(ForceFolders(deep + "/"));
    EXPECT_TRUE(ForceFolders("/"));
    EXPECT_TRUE(ForceFolders(QString()));
    // Under a file nothing can be created, and a short name is no exception.
    folders.WriteFile("f", "x");
    EXPECT_FALSE(ForceFolders(folders.Root() + "/f/x"));
    // The current folder is switched so that "ab" resolves as a relative name under the scratch
    // root, then it is put back.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folders.Root()));
    folders.WriteFile("ab", "x");
    EXPECT_FALSE(ForceFolders("ab"));
    QDir::setCurrent(previous);
}

TEST(Folders, ExistenceAndSizesIgnoreCase)
{
    TestFolders folders;
    folders.WriteFile("Sound/Big.WAV", QByteArray(10, 'x'));
    EXPECT_TRUE(FolderExists(folders.Root() + "/SOUND"));
    EXPECT_FALSE(FolderExists(folders.Root() + "/Sound/Big.WAV"));
    // The size is found through a name in any case and through a wildcard. When nothing matches,
    // the result is 0.
    EXPECT_EQ(FileSizeByName(folders.Root() + "/sound/big.wav"), 10);
    EXPECT_EQ(FileSizeByName(folders.Root() + "/sound/*.wav"), 10);
    EXPECT_EQ(FileSizeByName(folders.Root() + "/sound/*.mp3"), 0);
}

TEST(Paths, IncludeBackslashAndProgramPath)
{
    QString p = "/a";
    // The "/" is added only when missing, so a second call changes nothing, and an empty path
    // stays empty.
    IncludeBackslash(p);
    EXPECT_EQ(p, QStringLiteral("/a/"));
    IncludeBackslash(p);
    EXPECT_EQ(p, QStringLiteral("/a/"));
    QString empty;
    IncludeBackslash(empty);
    EXPECT_EQ(empty, QString());

    TestFolders folders;
    ProgramDir = folders.ProgramDir();
    folders.WriteFile("program/ZX50PL.LNG", "");
    QString bare = "zx50pl.lng";
    // A bare name is found in ProgramDir under the case it has on disk. A name with a folder part
    // is left as typed.
    ExpandProgramPath(bare);
    EXPECT_EQ(bare, ProgramDir + "ZX50PL.LNG");
    QString held = "x/zx50pl.lng";
    ExpandProgramPath(held);
    EXPECT_EQ(held, QStringLiteral("x/zx50pl.lng"));
}

// One pixel per character keeps the widths readable.
int Chars(const QString &text) { return static_cast<int>(text.size()); }

struct MinimizeCase {
    QString path;
    int width;
    QString expected;
};
void PrintTo(const MinimizeCase &c, std::ostream *os) { *os << '"' << c.path.toStdString() << "\" in " << c.width; }

class Minimize : public ::testing::TestWithParam<MinimizeCase> {};

TEST_P(Minimize, DropsLeadingFolders)
{
    QString result;
    MinimizePath("P:", GetParam().path, Chars, result, GetParam().width);
    EXPECT_EQ(result, GetParam().expected);
}

// Each width is two more than the length of the expected text. With 17 the first folder becomes
// "..."; with 13 both folders do; with 12 "/.../file.txt" no longer fits, so the leading slash
// goes too; with too little room only "file.txt" remains. "C:/.../f.txt" keeps its drive part with
// 12, but falls to ".../f.txt" with 11.
INSTANTIATE_TEST_SUITE_P(
    Paths, Minimize,
    ::testing::Values(MinimizeCase{"/home/ola/file.txt", 100, "/home/ola/file.txt"},
                      MinimizeCase{"/home/ola/file.txt", 2 + 17, "/.../ola/file.txt"},
                      MinimizeCase{"/home/ola/file.txt", 2 + 13, "/.../file.txt"},
                      MinimizeCase{"/home/ola/file.txt", 2 + 12, ".../file.txt"},
                      MinimizeCase{"/home/ola/file.txt", 3, "file.txt"},
                      MinimizeCase{"C:/a/b/c/f.txt", 2 + 12, "C:/.../f.txt"},
                      MinimizeCase{"C:/a/b/f.txt", 2 + 11, ".../f.txt"}));

// The rectangle contains itself. QRect(5, 5, 6, 2) ends at x = 10, one past the outer right edge
// of 9, and QRect(-1, 0, 2, 2) starts left of it.
TEST(Rects, EdgesCountAsInside)
{
    const QRect outer(0, 0, 10, 10);
    EXPECT_TRUE(RectContains(outer, outer));
    EXPECT_TRUE(RectContains(outer, QRect(2, 2, 3, 3)));
    EXPECT_FALSE(RectContains(outer, QRect(5, 5, 6, 2)));
    EXPECT_FALSE(RectContains(outer, QRect(-1, 0, 2, 2)));
}

} // namespace
