/*
 * Splits a sentence into word tokens and holds the sentence-building board as plain data, with no
 * widgets. TPoolGrid records which 4-pixel cells of the pool are occupied, so AddTile can scatter
 * tiles without overlap. TWordBoard keeps each tile's rectangle and CurOrder, the names of the
 * tiles in the line, in line order. A drag runs Press, then Move any number of times, then
 * Release: Move does nothing until Press has set Dragging, and Release decides whether the tile
 * joins the line. LayoutLine packs the line from LineStart, and BuiltSentence reads CurOrder back
 * as text.
 */
#include "sessions/WordPool.h"

#include "core/random.h"

namespace {

// Edges as the window's coordinates give them: right and bottom one past the tile.
int RightOf(const QRect &r) { return r.x() + r.width(); }
int BottomOf(const QRect &r) { return r.y() + r.height(); }

// Edges are inclusive: for the area at x 28 with width 505, a rect whose right edge is exactly 533
// still counts as inside.
bool WhollyInside(const QRect &r, int left, int top, int width, int height)
{
    return r.x() >= left && r.y() >= top && RightOf(r) <= left + width && BottomOf(r) <= top + height;
}

// Random draws before the grid is scanned for a free run.
constexpr int MaxDraws = 200;

} // namespace

// Works one character at a time. Inside a "<...>" group a blank is kept in the token; outside, it
// ends the pending word. Each of the five marks is pushed at once as a token of its own. The angle
// brackets themselves are never kept, so "a <b c> d" gives the tokens "a", "b c" and "d".
QStringList CollectSentenceWords(const QString &Text)
{
    QStringList tokens;
    QString pending;
    bool group = false;
    // Empty pending text pushes nothing, so a run of blanks, or a blank after a group, adds no
    // empty token.
    auto flush = [&] {
        if (!pending.isEmpty()) tokens << pending;
        pending.clear();
    };
    for (const QChar ch : Text) {
        if (ch == u' ') {
            if (group)
                pending += ch;
            else
                flush();
        } else if (ch == u'!' || ch == u',' || ch == u'.' || ch == u';' || ch == u'?') {
            tokens << QString(ch);
        } else if (ch == u'<') {
            pending.clear();
            // Opens a group: every blank until '>' stays inside the token.
            group = true;
        } else if (ch == u'>') {
            flush();
            group = false;
        } else {
            pending += ch;
        }
    }
    // The last word has no blank after it, so it is pushed here.
    flush();
    return tokens;
}

// ---------------------------------------------------------------- grid

TPoolGrid::TPoolGrid(int columns, int rows)
    : FColumns(columns), FRows(rows), FCells(size_t(columns) * size_t(rows), false)
{
}

void TPoolGrid::Clear() { std::fill(FCells.begin(), FCells.end(), false); }

// Cells outside the grid read as free; CellsFree tests the bounds itself before it asks.
bool TPoolGrid::Taken(int column, int row) const
{
    if (column < 0 || column >= FColumns || row < 0 || row >= FRows) return false;
    // The cells are stored row by row: in a 126-column grid, column 5 of row 2 is at index 2 * 126
    // + 5 = 257.
    return FCells[size_t(row) * size_t(FColumns) + size_t(column)];
}

bool TPoolGrid::CellsFree(int column, int row, int count) const
{
    // A run that would pass the right edge fails outright and does not wrap. A count of 0 is true
    // for any start column up to Columns.
    if (column < 0 || row < 0 || row >= FRows || count < 0 || column + count > FColumns) return false;
    for (int c = column; c < column + count; ++c)
        if (Taken(c, row)) return false;
    return true;
}

void TPoolGrid::Take(int column, int row, int count)
{
    if (row < 0 || row >= FRows) return;
    // The run is clipped to the grid, so a run that starts before column 0 or ends past the last
    // column marks only its part inside.
    for (int c = qMax(0, column); c < qMin(FColumns, column + count); ++c)
        FCells[size_t(row) * size_t(FColumns) + size_t(c)] = true;
}

void TPoolGrid::FindFreeCells(int count, int &column, int &row)
{
    // Places are drawn from 0..columns - count - 1, so a run never takes the
    // last column.
    const int places = FColumns - count;
    // First try random places, at most MaxDraws of them. With 126 columns and a 30-cell run,
    // places is 96. When places is 0 or less, the run is as long as a row or longer, and both
    // searches are skipped.
    for (int draw = 0; places > 0 && draw < MaxDraws; ++draw) {
        column = Random(places);
        row = Random(FRows);
        if (CellsFree(column, row, count)) {
            Take(column, row, count);
            return;
        }
    }
    // Then scan row by row from the left, with the same column limit, so a free run missed by
    // chance is still found.
    for (row = 0; places > 0 && row < FRows; ++row)
        for (column = 0; column < places; ++column)
            if (CellsFree(column, row, count)) {
                Take(column, row, count);
                return;
            }
    // Nothing fits: the tile overlaps others, but stays inside the grid as
    // far as its length allows.
    column = places > 0 ? Random(places) : 0;
    row = Random(FRows);
    Take(column, row, count);
}

bool TPoolGrid::FirstFreeRun(int count, int &column, int &row)
{
    // Same column limit as FindFreeCells, with no random phase. column and row are written only on
    // success.
    for (int r = 0; r < FRows; ++r)
        for (int c = 0; c < FColumns - count; ++c)
            if (CellsFree(c, r, count)) {
                Take(c, r, count);
                column = c;
                row = r;
                return true;
            }
    return false;
}

int TPoolGrid::CellsForWidth(int width)
{
    // A ceiling division plus one spacer cell: width 50 gives 12 + 1 + 1 = 14 cells, and width 48
    // gives 12 + 0 + 1 = 13.
    return width / 4 + (width % 4 != 0 ? 1 : 0) + 1;
}

// ---------------------------------------------------------------- board

void TWordBoard::Clear()
{
    Tiles.clear();
    CurOrder.clear();
    Grid.Clear();
    DraggedTile.clear();
    Dragging = false;
}

void TWordBoard::AddTile(const QString &name, const QString &caption, int width)
{
    int column = 0, row = 0;
    Grid.FindFreeCells(TPoolGrid::CellsForWidth(width), column, row);
    // Cell to pixels: column c and row r put the tile at (28 + 4c, 116 + 23r). The last of the 6
    // rows starts at y 231, and a 23-high tile there ends at 254, inside the pool's 256.
    Tiles << TTileBox{name, caption, QRect(PoolLeft + CellWidth * column, PoolTop + TileHeight * row, width, TileHeight)};
}

TTileBox *TWordBoard::Tile(const QString &name)
{
    // Returns the first tile with that name, or null.
    for (TTileBox &t : Tiles)
        if (t.Name == name) return &t;
    return nullptr;
}

const TTileBox *TWordBoard::Tile(const QString &name) const
{
    // Reuses the non-const lookup; the lookup itself changes nothing.
    return const_cast<TWordBoard *>(this)->Tile(name);
}

bool TWordBoard::InBand(const QRect &r)
{
    // Strict on both ends: y 60 and y 86 are outside. A tile whose top is LineTileTop (62) counts,
    // and so does a 23-high tile at y 40, because its bottom, 63, is inside.
    auto inside = [](int y) { return y > BandTop && y < BandTop + BandHeight; };
    return inside(r.y()) || inside(BottomOf(r));
}

bool TWordBoard::StrictlyInPool(const QRect &r)
{
    // Edges excluded: x must be above 28, the right edge below 532, y above 116 and the bottom
    // below 256.
    return r.y() > PoolTop && BottomOf(r) < PoolTop + PoolHeight && r.x() > PoolLeft && RightOf(r) < PoolLeft + PoolWidth;
}

bool TWordBoard::InDragArea(const QRect &r)
{
    // The moved rect must lie wholly inside at least one of the three fixed rectangles; partly in
    // two is not enough.
    return WhollyInside(r, 28, 60, 505, 193) || WhollyInside(r, 28, 60, 581, 35) || WhollyInside(r, 32, 64, 532, 133);
}

void TWordBoard::Press(const QString &name, const QPoint &pos)
{
    const TTileBox *t = Tile(name);
    if (!t) return;
    DragStartLeft = t->Box.x();
    DragStartTop = t->Box.y();
    // Kept for Release: a tile dropped outside both the band and the pool goes back to its press
    // place only when it did not start in the line.
    StartedInLine = InBand(t->Box);
    DragStartX = pos.x();
    DragStartY = pos.y();
    DraggedTile = name;
    Dragging = true;
}

bool TWordBoard::Move(const QString &name, const QPoint &pos)
{
    TTileBox *t = Tile(name);
    if (!t || !Dragging) return false;
    const QRect before = t->Box;
    // The offset, pos minus the press point, is applied to the tile's current box, not to its box
    // at the press.
    const QRect moved = before.translated(pos.x() - DragStartX, pos.y() - DragStartY);
    // A move that would leave every drag area is refused whole: the tile stays put and false is
    // returned.
    if (!InDragArea(moved)) return false;
    t->Box = moved;
    // The band test uses the box before this move. A tile that was in the band looks for a slot
    // with up to three probes, in turn. A tile that was not in the band is taken out of the line.
    if (InBand(before)) {
        int p = InsertPosition(moved.x());
        if (p < 0) p = InsertPosition(moved.x() + pos.x());
        if (p < 0) p = InsertPosition(moved.x() + moved.width() / 2);
        if (p >= 0) {
            CurOrder.removeAll(name);
            // The slot is clamped because the removal just above may have shortened the list.
            CurOrder.insert(qMin(p, int(CurOrder.size())), name);
            LayoutLine();
        }
    } else {
        CurOrder.removeAll(name);
        LayoutLine();
    }
    return true;
}

void TWordBoard::Release(const QString &name)
{
    TTileBox *t = Tile(name);
    if (!t) return;
    // A tile dropped in the band snaps to the line's top. It is appended only when its left edge
    // lies past the line's width and it is not already in. Clearing DraggedTile lets LayoutLine
    // place it like the others.
    if (InBand(t->Box)) {
        t->Box.moveTop(LineTileTop);
        // Example: with line tiles 40 and 60 wide, LineWidth is 106. A new tile dropped at x 120
        // is appended; one dropped at x 100 is not.
        if (LineWidth() < t->Box.x() && !CurOrder.contains(name)) CurOrder << name;
        DraggedTile.clear();
    } else {
        CurOrder.removeAll(name);
        if (!StartedInLine && !StrictlyInPool(t->Box)) t->Box.moveTopLeft(QPoint(DragStartLeft, DragStartTop));
    }
    LayoutLine();
    Dragging = false;
}

int TWordBoard::InsertPosition(int x) const
{
    for (int i = 0; i < CurOrder.size(); ++i)
        if (const TTileBox *t = Tile(CurOrder[i]); t && t->Box.x() < x && t->Box.x() + t->Box.width() / 2 >= x) return i;
    return -1;
}

void TWordBoard::LayoutLine()
{
    // Packs the tiles edge to edge from LineStart and skips repeated names and missing tiles. The
    // tile being dragged keeps its x, but its width still advances the others, so its slot stays
    // open.
    int x = LineStart;
    QStringList seen;
    for (const QString &name : CurOrder) {
        TTileBox *t = Tile(name);
        if (!t || seen.contains(name)) continue;
        seen << name;
        if (name != DraggedTile) t->Box.moveLeft(x);
        x += t->Box.width();
    }
}

int TWordBoard::LineWidth() const
{
    // Starts at 2 and adds each tile's width plus 2.
    int width = 2;
    for (const QString &name : CurOrder)
        if (const TTileBox *t = Tile(name)) width += t->Box.width() + 2;
    return width;
}

QString TWordBoard::BuiltSentence() const
{
    QString text;
    for (const QString &name : CurOrder)
        if (const TTileBox *t = Tile(name)) text += t->Caption + u' ';
    return text;
}
