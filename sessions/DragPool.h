#pragma once
// The word pool of the drag windows without its widgets: collecting the
// bracketed words of a text, the occupancy grid the words are placed on,
// the links between targets and words, and the limits a dragged word keeps.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>

// The bracketed words of a text, shuffled with the program's random source.
// Text outside brackets is dropped; an empty pair and an unclosed bracket
// give nothing.
QStringList CollectPoolWords(const QString &text);
// Swaps each word in turn with one drawn at random.
void ShuffleWords(QStringList &words);

// 126 columns by 2 rows of 4-pixel cells, each free or taken.
class TWordPoolGrid {
public:
    static constexpr int Columns = 126;
    static constexpr int Rows = 2;
    static constexpr int CellWidth = 4;
    static constexpr int RowHeight = 23;

    TWordPoolGrid() { ClearGrid(); }
    void ClearGrid();
    bool CellsFree(int column, int row, int count) const;
    // The first free run of count cells (row 0 first, the last column never
    // used), marked taken; false when there is none.
    bool FindFreeCells(int count, int &column, int &row);

private:
    bool FTaken[Rows][Columns];
};

// The cells a word of width W takes: its 4-pixel cells and one spare.
int PoolCellCount(int width);
// Where a word of width W goes in the pool: the first free run of the grid,
// else a place drawn inside the pool (both draws are made for every word).
QPoint PlacePoolWord(TWordPoolGrid &grid, const QRect &pool, int width);

// The links of targets and words, "target=word", in the order they were made.
class TWordLinks {
public:
    QStringList Items;   // lCon

    // The last link whose target (word) is exactly the name; -1 when none.
    int FindLinkByGap(const QString &name) const;
    int FindLinkByWord(const QString &name) const;
    QString Gap(int index) const { return Items.value(index).section(u'=', 0, 0); }
    QString Word(int index) const { return Items.value(index).section(u'=', 1); }
    void Add(const QString &gap, const QString &word) { Items << gap + u'=' + word; }
    void Remove(int index) { if (index >= 0 && index < Items.size()) Items.removeAt(index); }
    void Clear() { Items.clear(); }
};

// The gap window's move: the first limit the wanted place breaks is the only
// change; with none broken the word goes there.
QPoint LimitGapMove(const QRect &word, const QPoint &wanted);
// The picture window's move: allowed only when the word's rectangle at the
// wanted place lies wholly inside one of the frames (edges included).
bool MoveInsideFrames(const QRect &wanted, const QList<QRect> &frames);
