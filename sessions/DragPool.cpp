/*
 * Handles the drag windows' word pool. Bracketed words are collected and shuffled with Random, and
 * each word gets a place. A place comes from the first free run on a 126 by 2 occupancy grid, or
 * else from a random point in the pool. Links between targets and words are kept as "target=word"
 * strings. Dragged words are held to fixed bounds or to frames.
 */
#include "sessions/DragPool.h"

#include "core/random.h"
#include "core/tools.h"

#include <cstring>

void ShuffleWords(QStringList &words)
{
    // One draw per word, each over the whole list, so the shuffle uses as many draws as there are
    // words.
    for (qsizetype j = 0; j < words.size(); ++j) {
        const int r = Random(int(words.size()));
        words.swapItemsAt(j, r);
    }
}

QStringList CollectPoolWords(const QString &text)
{
    QStringList words;
    QString current;
    for (QChar ch : text) {
        if (ch == u'[') {
            // An opening bracket discards whatever was gathered before it. Text left after an
            // unclosed bracket is never added.
            current.clear();
        } else if (ch == u']') {
            if (!current.isEmpty()) words << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    ShuffleWords(words);
    return words;
}

// Zeroing the array marks every cell free.
void TWordPoolGrid::ClearGrid() { std::memset(FTaken, 0, sizeof FTaken); }

bool TWordPoolGrid::CellsFree(int column, int row, int count) const
{
    // A run that starts outside the grid, has a negative count, or reaches past the last column is
    // never free.
    if (row < 0 || row >= Rows || column < 0 || count < 0 || column + count > Columns) return false;
    for (int c = column; c < column + count; ++c)
        if (FTaken[row][c]) return false;
    return true;
}

bool TWordPoolGrid::FindFreeCells(int count, int &column, int &row)
{
    // The start stops at Columns - 1 - count. With count 10, the last start is 115 and the run
    // ends at column 124, so column 125 is never taken.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c <= Columns - 1 - count; ++c)
            if (CellsFree(c, r, count)) {
                for (int i = c; i < c + count; ++i) FTaken[r][i] = true;
                column = c;
                row = r;
                return true;
            }
    return false;
}

// Width 30 gives 7 cells, plus 1 for the remainder, plus the spare, which is 9. Width 32 gives 8
// plus the spare, also 9.
int PoolCellCount(int width) { return width / 4 + (width % 4 != 0 ? 1 : 0) + 1; }

QPoint PlacePoolWord(TWordPoolGrid &grid, const QRect &pool, int width)
{
    // Left first, then top: the draws must come in this order.
    const int left = pool.left() + 5 + Random(pool.width() - width - 5);
    // Both random draws are made even when the grid gives the place, so every word uses the random
    // source the same way.
    const int top = pool.top() + Random(pool.height() - TWordPoolGrid::RowHeight);
    QPoint place(left, top);
    int column = 0, row = 0;
    // A grid place is pool.left + 4*column and pool.top + 23*row. For example, column 9 and row 1
    // give (left+36, top+23).
    if (grid.FindFreeCells(PoolCellCount(width), column, row))
        place = QPoint(pool.left() + TWordPoolGrid::CellWidth * column, pool.top() + TWordPoolGrid::RowHeight * row);
    return place;
}

namespace {

int FindLink(const QStringList &links, const QString &name, bool byGap)
{
    // Searching from the end makes the most recently added matching link win.
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        const qsizetype eq = links[i].indexOf(u'=');
        // A link without "=" counts wholly as its target. By word it yields an empty part.
        const QString part = eq < 0 ? (byGap ? links[i] : QString()) : (byGap ? links[i].left(eq) : links[i].mid(eq + 1));
        if (part == name) return int(i);
    }
    return -1;
}

} // namespace

int TWordLinks::FindLinkByGap(const QString &name) const { return FindLink(Items, name, true); }
int TWordLinks::FindLinkByWord(const QString &name) const { return FindLink(Items, name, false); }

QPoint LimitGapMove(const QRect &word, const QPoint &wanted)
{
    // The limits are checked in order x-left, y-top, x-right, y-bottom. Only the first one broken
    // is corrected, and the other coordinate stays the word's current one. For example, wanted
    // (10, 40) gives (24, word.top()).
    if (wanted.x() <= 24)
        return QPoint(24, word.top());
    if (wanted.y() <= 57)
        return QPoint(word.left(), 57);
    if (wanted.x() + word.width() > 605)
        return QPoint(605 - word.width(), word.top());
    if (wanted.y() + word.height() > 333)
        return QPoint(word.left(), 333 - word.height());
    return wanted;
}

bool MoveInsideFrames(const QRect &wanted, const QList<QRect> &frames)
{
    // An empty frame list allows no move.
    for (const QRect &f : frames)
        if (RectContains(f, wanted)) return true;
    return false;
}
