#pragma once
// The sentence-building window's pool and line as data: the words of a
// sentence, the grid of pool cells the tiles are scattered over, and the
// tiles' places while the learner drags them into the line. The window only
// mirrors these places on its tile widgets, so every rule of a drag and a
// drop can be tried without a window.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

// The sentence's tokens: words split at blanks, each of "!,.;?" a token of
// its own, a "<...>" group one token blanks and all.
QStringList CollectSentenceWords(const QString &Text);

// Free and taken cells of a pool, columns by rows, each cell 4 pixels wide
// and one tile high.
class TPoolGrid {
public:
    TPoolGrid(int columns, int rows);
    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }
    void Clear();
    // Count cells from column on in row are all free (and inside the grid).
    bool CellsFree(int column, int row, int count) const;
    // Marks the cells that lie inside the grid taken.
    void Take(int column, int row, int count);
    bool Taken(int column, int row) const;
    // A random free run of count cells, marked taken: a bounded number of
    // random draws, then a scan for any free run; when none is left (or the
    // run is longer than a row) a random place inside the grid that may
    // overlap other tiles, its cells marked as far as the grid goes.
    void FindFreeCells(int count, int &column, int &row);
    // The first free run of count cells, row by row from the left (the last
    // column never part of a run), marked taken; false when none is left.
    bool FirstFreeRun(int count, int &column, int &row);

    // Cells a tile of that width takes: its width in cells, plus one that
    // keeps the next tile apart.
    static int CellsForWidth(int width);

private:
    int FColumns, FRows;
    std::vector<bool> FCells;
};

// One tile on the board: its name ("word"n), caption and place.
struct TTileBox {
    QString Name;
    QString Caption;
    QRect Box;
};

// The pool, the line band above it and the drag of one tile at a time.
class TWordBoard {
public:
    static constexpr int PoolLeft = 28, PoolTop = 116, PoolWidth = 504, PoolHeight = 140;
    static constexpr int CellWidth = 4, TileHeight = 23;
    static constexpr int BandTop = 60, BandHeight = 26;
    static constexpr int LineStart = 26, LineTileTop = 62;

    TWordBoard() : Grid(126, 6) {}

    QList<TTileBox> Tiles;        // lWRDCtrls, in creation order
    QStringList CurOrder;         // lCurOrder: the line, in order
    QString DraggedTile;
    bool Dragging = false;
    bool StartedInLine = false;
    int DragStartX = 0, DragStartY = 0, DragStartLeft = 0, DragStartTop = 0;
    TPoolGrid Grid;

    // A new pool for the sentence: every non-blank token a tile of the width
    // widthOf gives (plus 10), scattered over free cells.
    template <class WidthOf>
    void Build(const QString &Text, WidthOf widthOf)
    {
        Clear();
        const QStringList tokens = CollectSentenceWords(Text);
        for (int n = 0; n < tokens.size(); ++n) {
            const QString caption = tokens[n].trimmed();
            if (caption.isEmpty()) continue;
            AddTile(QStringLiteral("word%1").arg(n), caption, widthOf(tokens[n]) + 10);
        }
    }
    void AddTile(const QString &name, const QString &caption, int width);
    void Clear();

    TTileBox *Tile(const QString &name);
    const TTileBox *Tile(const QString &name) const;

    void Press(const QString &name, const QPoint &pos);
    // True when the tile moved.
    bool Move(const QString &name, const QPoint &pos);
    void Release(const QString &name);

    int InsertPosition(int x) const;
    void LayoutLine();
    int LineWidth() const;
    // The captions of the line, each followed by one blank.
    QString BuiltSentence() const;

    // The rules' three regions.
    static bool InBand(const QRect &r);          // top or bottom strictly inside the band
    static bool StrictlyInPool(const QRect &r);  // wholly inside the pool, its edges excluded
    static bool InDragArea(const QRect &r);      // wholly inside one of the three drag areas
};
