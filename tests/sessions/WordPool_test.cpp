/*
 * These tests check splitting a sentence into movable tokens, reading a packed colour value, and
 * the pool grid that places tiles, on top of the word board's drag rules. TPoolGrid counts columns
 * and rows of cells: CellsFree and Take work on a run starting at a column and row, and
 * FindFreeCells first tries random draws and then scans for a free run. TWordBoard holds the
 * tiles, the order of the ones on the sentence line, and the drag steps Press, Move and Release.
 * Several tests swap in a seeded or fixed random source so that placements can be repeated.
 */
#include <gtest/gtest.h>

#include "core/random.h"
#include "core/tools.h"
#include "sessions/WordPool.h"
#include "tests/core/PrintQt.h"

namespace {

struct TokenCase {
    const char *name, *text;
    QStringList tokens;
};

void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.name; }

class SentenceWordsTable : public testing::TestWithParam<TokenCase> {};

TEST_P(SentenceWordsTable, Splits)
{
    // Per the table, each punctuation mark comes before the word it follows, a <…> group becomes
    // one token with its blanks kept, and letters pending before a group are dropped.
    EXPECT_EQ(CollectSentenceWords(QString::fromUtf8(GetParam().text)), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Words, SentenceWordsTable,
    testing::Values(TokenCase{"marks_come_first", "Hello, world.", {",", "Hello", ".", "world"}},
                    TokenCase{"group_keeps_blanks", "I <ice cream> like.", {"I", "ice cream", ".", "like"}},
                    TokenCase{"mark_inside_group", "<a, b>", {",", "a b"}},
                    TokenCase{"group_drops_pending", "ab<cd>", {"cd"}},
                    TokenCase{"runs_of_blanks", "  a   b  ", {"a", "b"}},
                    TokenCase{"empty", "", {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ColorCase {
    quint32 value;
    int r, g, b;
};

TEST(WindowsColor, ReadsBlueGreenRed)
{
    // The lowest byte is read as red, then green, then blue, so 0xFFFFDB gives red 0xDB = 219 with
    // green and blue 255, and 0x0000FF is pure red.
    for (const ColorCase &c : {ColorCase{0xFFFFDB, 219, 255, 255}, ColorCase{16769755, 219, 226, 255},
                               ColorCase{13726837, 117, 116, 209}, ColorCase{9238244, 228, 246, 140},
                               ColorCase{2415292, 188, 218, 36}, ColorCase{0x0000FF, 255, 0, 0}})
        EXPECT_EQ(WindowsColor(c.value), QColor(c.r, c.g, c.b)) << c.value;
}

TEST(PoolGrid, CellsOutsideTheGridAreNeverFree)
{
    // The grid is 126 columns by 6 rows. A run that starts at column 1 with 126 cells, starts in
    // row 6, or starts at column -1 is refused instead of read out of range.
    TPoolGrid grid(126, 6);
    EXPECT_TRUE(grid.CellsFree(0, 0, 126));
    EXPECT_FALSE(grid.CellsFree(1, 0, 126));
    EXPECT_FALSE(grid.CellsFree(0, 6, 1));
    EXPECT_FALSE(grid.CellsFree(-1, 0, 1));
    // Columns 120 to 125 get marked, and the rest of the 300 is cut off at the edge.
    grid.Take(120, 5, 300);   // marks only what lies inside
    EXPECT_TRUE(grid.Taken(125, 5));
    EXPECT_FALSE(grid.CellsFree(0, 5, 126));
}

TEST(PoolGrid, CellsOfAWidthKeepOneApart)
{
    EXPECT_EQ(TPoolGrid::CellsForWidth(40), 11);
    EXPECT_EQ(TPoolGrid::CellsForWidth(41), 12);
}

TEST(PoolGrid, FirstFitFillsARowFromTheLeft)
{
    // Runs fill row 0 from the left in steps of 11: 0, 11, 22, 33, 44. That leaves 71 columns, too
    // few for 80, so the first 80-cell run goes to row 1 and the second finds no room.
    TPoolGrid grid(126, 2);
    QList<int> columns;
    int column = -1, row = -1;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(grid.FirstFreeRun(TPoolGrid::CellsForWidth(40), column, row));
        EXPECT_EQ(row, 0);
        columns << column;
    }
    EXPECT_EQ(columns, QList<int>({0, 11, 22, 33, 44}));
    ASSERT_TRUE(grid.FirstFreeRun(80, column, row));
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(grid.FirstFreeRun(80, column, row));
}

TEST(PoolGrid, PlacementEndsWhenNothingFits)
{
    // A seeded source gives the same draws on every run.
    TMersenneRandom source(7);
    TScopedRandomSource scoped(source);
    TPoolGrid grid(126, 6);
    int column = -1, row = -1;
    // Once the grid is full, FindFreeCells still returns a run inside the grid; the loop checks
    // only those bounds.
    for (int i = 0; i < 40; ++i) {   // far more long tiles than six rows hold
        grid.FindFreeCells(60, column, row);
        EXPECT_GE(column, 0);
        EXPECT_LE(column + 60, 126);
        EXPECT_GE(row, 0);
        EXPECT_LT(row, 6);
    }
    // A run wider than the grid starts at column 0 and marks through the last column.
    grid.FindFreeCells(300, column, row);   // wider than the grid
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(grid.Taken(125, row));
}

TEST(PoolGrid, ScanFindsTheLastFreeRun)
{
    // Random draws that never hit the one free run: the scan finds it.
    struct TZero : IRandomSource {
        int Random(int) override { return 0; }
    } zero;
    TScopedRandomSource scoped(zero);
    TPoolGrid other(126, 6);
    // Only row 4 keeps free cells, from column 70 on. Draws of 0 never land there, so the answer
    // must come from the scan.
    for (int r = 0; r < 6; ++r) other.Take(0, r, r == 4 ? 70 : 126);
    int column = 0, row = 0;
    other.FindFreeCells(10, column, row);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(column, 70);
}

// A board with tiles at chosen places.
class Board : public testing::Test {
protected:
    void Put(const QString &name, const QRect &box)
    {
        // The name serves twice in the tile, and Box and Drag find the tile by it.
        board.Tiles << TTileBox{name, name, box};
    }
    // Drags name by (dx, dy), pressed at (5, 5) inside the tile, and drops it.
    void Drag(const QString &name, int dx, int dy)
    {
        // The tile is pressed at (5, 5) and moved to (5+dx, 5+dy), so its box should shift by
        // exactly (dx, dy) unless the board corrects the drop.
        board.Press(name, QPoint(5, 5));
        board.Move(name, QPoint(5 + dx, 5 + dy));
        board.Release(name);
    }
    // Tile(name) is dereferenced, so only names that were Put may be used.
    QRect Box(const QString &name) const { return board.Tile(name)->Box; }
    TWordBoard board;
};

TEST_F(Board, DropIntoTheBandSnapsAndJoinsTheEnd)
{
    Put("word0", QRect(100, 150, 50, 23));
    // The drop lands at left 400, top 64, inside the band. It snaps to (26, 62) and is added at
    // the end of CurOrder, and the built sentence gives each word a trailing blank.
    Drag("word0", 300, -86);   // top 64, left 400
    EXPECT_EQ(Box("word0"), QRect(26, 62, 50, 23));
    EXPECT_EQ(board.CurOrder, QStringList{"word0"});
    EXPECT_EQ(board.BuiltSentence(), "word0 ");
}

TEST_F(Board, FromTheLineOutsideThePoolItStays)
{
    Put("word0", QRect(26, 62, 50, 23));
    board.CurOrder << "word0";
    // Outside both the band and the pool, a tile dragged off the line stays where it was dropped
    // but leaves CurOrder.
    Drag("word0", 100, 30);   // top 92, between the band and the pool
    EXPECT_EQ(Box("word0"), QRect(126, 92, 50, 23));
    EXPECT_TRUE(board.CurOrder.isEmpty());
}

struct PoolDrop {
    const char *name;
    int dx, dy;
    bool returns;
};
void PrintTo(const PoolDrop &c, std::ostream *os) { *os << c.name; }

class PoolDrops : public Board, public testing::WithParamInterface<PoolDrop> {};

TEST_P(PoolDrops, ReturnOrStay)
{
    const QRect start(100, 150, 50, 23);
    Put("word0", start);
    Drag("word0", GetParam().dx, GetParam().dy);
    if (GetParam().returns)
        EXPECT_EQ(Box("word0"), start);
    else
        EXPECT_EQ(Box("word0"), start.translated(GetParam().dx, GetParam().dy));
    EXPECT_TRUE(board.CurOrder.isEmpty());
}

// Tops 95 and exactly 116 send the tile back, as does left exactly 28. Left 29 with top 117 stays,
// so a tile is kept only strictly past those edges.
INSTANTIATE_TEST_SUITE_P(Drops, PoolDrops,
                         testing::Values(PoolDrop{"inside_the_pool", 20, 10, false},
                                         PoolDrop{"between_band_and_pool", 0, -55, true},
                                         PoolDrop{"top_exactly_116", 0, -34, true},
                                         PoolDrop{"left_exactly_28", -72, 0, true},
                                         PoolDrop{"just_inside", -71, -33, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Board, AMoveLeavingEveryDragAreaIsIgnored)
{
    Put("word0", QRect(100, 150, 50, 23));
    board.Press("word0", QPoint(5, 5));
    // A move that would leave every drag area is refused with false, and the box keeps its place.
    EXPECT_FALSE(board.Move("word0", QPoint(5, 5 + 200)));
    EXPECT_EQ(Box("word0"), QRect(100, 150, 50, 23));
}

TEST_F(Board, SidewaysInTheLineMovesBeforeTheTileWhoseLeftHalfItEnters)
{
    Put("A", QRect(26, 62, 50, 23));
    Put("B", QRect(76, 62, 40, 23));
    board.CurOrder = QStringList{"A", "B"};
    // B's left lands at 30, inside A's left half (26 to 51), so B goes before A. The line then
    // repacks: B at 26 and A at 26+40 = 66.
    Drag("B", -46, 0);   // left 30, inside A's left half
    EXPECT_EQ(board.CurOrder, QStringList({"B", "A"}));
    EXPECT_EQ(Box("B").x(), 26);
    EXPECT_EQ(Box("A").x(), 66);
    EXPECT_EQ(board.BuiltSentence(), "B A ");
}

TEST_F(Board, BuildPlacesEveryTileInsideThePool)
{
    TMersenneRandom source(3);
    TScopedRandomSource scoped(source);
    QString sentence;
    for (int i = 0; i < 50; ++i) sentence += QStringLiteral("extraordinarily ");
    sentence += QString(200, u'x');   // one tile wider than the grid
    // At 8 px per character, each "extraordinarily" tile is 120 px and the last one is 1600 px,
    // wider than the whole grid; the loop checks that every tile still lies in the pool's six 23
    // px rows.
    board.Build(sentence, [](const QString &t) { return int(t.size()) * 8; });
    ASSERT_EQ(board.Tiles.size(), 51);
    for (const TTileBox &t : board.Tiles) {
        EXPECT_GE(t.Box.x(), TWordBoard::PoolLeft);
        EXPECT_GE(t.Box.y(), TWordBoard::PoolTop);
        EXPECT_LT(t.Box.y(), TWordBoard::PoolTop + 6 * 23);
    }
    EXPECT_EQ(board.Tiles.last().Box.x(), TWordBoard::PoolLeft);
}

} // namespace
