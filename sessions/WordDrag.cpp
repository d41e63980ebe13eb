/*
 * Provides the shared base of the word-drag windows and their target frames. BuildWordPool makes
 * one tile per non-blank word and places it first-fit on the pool grid. A press records the tile's
 * start and the grip point, a move shifts the tile by the pointer's travel through the window's
 * MovedPlace, and a release settles the drop through lCon, which links target names to word names.
 * The "word" and "shape" name prefixes steer what a release over a control does, and the window's
 * virtual hooks finish each case. In look-up mode a press searches the dictionary instead, and the
 * release that follows it is swallowed.
 */
#include "sessions/WordDrag.h"

#include "core/tools.h"
#include "sessions/SkinButton.h"
#include "sessions/WordTile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPainter>

TShapeFrame::TShapeFrame(const QString &name, bool invisible, QWidget *parent)
    : QWidget(parent), FInvisible(invisible)
{
    setObjectName(name);
    // An invisible frame lets the mouse through, yet ControlAt still finds it by its geometry, so
    // it can still take a dropped word.
    if (invisible) setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShapeFrame::paintEvent(QPaintEvent *)
{
    if (FInvisible) return;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0, 0, 128));
    // Shrunk by one pixel so the outline falls inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TWordDragFrm::TWordDragFrm(QWidget *parent) : TSessionFrm(TShape::Large, parent)
{
    setFixedSize(641, 481);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);
    // No recording here: the sound panel never shows.
    for (QWidget *w : std::initializer_list<QWidget *>{lQuestion, answer, lCorrect, btShowAll, pnShowAll, SoundPanel})
        w->hide();
}

int TWordDragFrm::WordWidth(const QString &word) const
{
    return TWordTile::TextWidth(word, TWordTile::TileFont(font()));
}

TWordTile *TWordDragFrm::WordButton(const QString &name) const
{
    // An empty name returns null, since findChild with an empty name would match any direct child.
    return name.isEmpty() ? nullptr : MainIMG->findChild<TWordTile *>(name, Qt::FindDirectChildrenOnly);
}

QWidget *TWordDragFrm::ItemControl(const QString &name) const
{
    return name.isEmpty() ? nullptr : MainIMG->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

void TWordDragFrm::FreeNamedControls(const QStringList &names)
{
    for (const QString &name : names)
        if (QWidget *w = ItemControl(name)) {
            // Later, not now: a word may be inside one of its own events.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
}

void TWordDragFrm::FreeWordButtons()
{
    FreeNamedControls(lWRDCtrls);
    lWRDCtrls.clear();
    // Reset so that a move or release from a freed tile drags nothing.
    Dragging = false;
}

void TWordDragFrm::BuildWordPool(const QStringList &words)
{
    FreeWordButtons();
    // The grid is cleared so first-fit placement starts from an empty pool.
    PoolGrid.ClearGrid();
    const TTileColors colors;
    for (qsizetype k = 0; k < words.size(); ++k) {
        const QString caption = TrimBlanks(words[k]);
        // A blank word gets no tile but still uses up its index, so the names keep the word
        // positions: words "a", " ", "b" give word0 and word2.
        if (caption.isEmpty()) continue;
        auto *tile = new TWordTile(QStringLiteral("word%1").arg(k), caption, colors, MainIMG);
        const int width = WordWidth(words[k]) + 10;
        tile->setFixedWidth(width);
        tile->move(PlacePoolWord(PoolGrid, PoolRect(), width));
        connect(tile, &TWordTile::MouseDown, this, &TWordDragFrm::WordMouseDown);
        connect(tile, &TWordTile::MouseMove, this, &TWordDragFrm::WordMouseMove);
        connect(tile, &TWordTile::MouseUp, this, &TWordDragFrm::WordMouseUp);
        tile->show();
        lWRDCtrls << tile->objectName();
    }
}

QWidget *TWordDragFrm::ControlAt(const QPoint &point) const
{
    const QObjectList &children = MainIMG->children();
    // Walked from last to first child; later children are drawn above earlier ones, so the first
    // hit is the topmost.
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        auto *w = qobject_cast<QWidget *>(children[i]);
        if (!w || w->isHidden() || !w->isEnabled() || !w->geometry().contains(point)) continue;
        if (qobject_cast<TWordTile *>(w) || qobject_cast<TShapeFrame *>(w) || qobject_cast<QLabel *>(w)) return w;
    }
    return nullptr;
}

void TWordDragFrm::WordMouseDown(TWordTile *tile, Qt::MouseButton button, const QPoint &pos)
{
    if (!tile) return;
    if (LookUpMode) {
        LookUpMode = false;
        // The caption's left offset inside the tile, passed on to the dictionary search.
        const int offset = (tile->width() - QFontMetrics(tile->font()).horizontalAdvance(tile->Caption())) / 2;
        try {
            SessionServices().DictionarySearch(tile->Caption(), pos.x(), pos.y(), tile->width(), tile->font(), offset);
        } catch (...) {
        }
        QApplication::restoreOverrideCursor();
        MainIMG->unsetCursor();
        ResetCursors();
        // The release that ends this press must not move anything.
        FLookUpPress = true;
        return;
    }
    // Only the left button starts a drag; look-up presses of any button were handled above.
    if (button != Qt::LeftButton) return;
    // The start is kept so that a drop elsewhere can put the tile back; Press is the grip point
    // inside the tile.
    DragStart = tile->pos();
    Press = pos;
    Dragging = true;
}

void TWordDragFrm::WordMouseMove(TWordTile *tile, const QPoint &pos)
{
    if (!tile || !Dragging || LookUpMode || FLookUpPress) return;
    // The pointer's travel from the grip point shifts the tile; MovedPlace can keep it within the
    // window's limits.
    tile->move(MovedPlace(*tile, tile->pos() + pos - Press));
}

void TWordDragFrm::WordMouseUp(TWordTile *tile, Qt::MouseButton, const QPoint &pos)
{
    if (!tile) return;
    if (FLookUpPress) {
        FLookUpPress = false;
        return;
    }
    // A release still in look-up mode only ends look-up mode and any drag.
    if (LookUpMode) {
        LookUpMode = false;
        Dragging = false;
        QApplication::restoreOverrideCursor();
        MainIMG->unsetCursor();
        ResetCursors();
        return;
    }
    if (!Dragging) return;
    Dragging = false;
    const QString word = tile->objectName();
    // -1 when the word is linked to no target.
    const int d = lCon.FindLinkByWord(word);
    const QPoint released = tile->pos();
    // Tile position plus pointer offset gives the release point in MainIMG's coordinates, as
    // PoolRect and ControlAt use: tile at (100,200) and pointer at (12,8) give (112,208).
    const QPoint point = released + pos;
    if (PoolRect().contains(point)) {
        if (d != -1) {
            // The link goes first, so that the new layout leaves the word here.
            const QString gap = lCon.Gap(d);
            lCon.Remove(d);
            GapCleared(gap);
        }
    } else {
        // The tile goes back first, so ControlAt looks at what lies under the point rather than at
        // the tile in its dropped place.
        tile->move(DragStart);
        QWidget *target = ControlAt(point);
        if (!target) {
            ReleasedOnNothing(*tile, released);
        } else if (target->objectName().startsWith(QLatin1String("word"))) {
            // stays at its start
        } else if (target->objectName().startsWith(QLatin1String("shape"))) {
            // Only a free target takes the word; over an occupied one the tile stays at its start.
            if (lCon.FindLinkByGap(target->objectName()) < 0) {
                lCon.Add(target->objectName(), word);
                if (d != -1) {
                    const QString gap = lCon.Gap(d);
                    lCon.Remove(d);
                    GapCleared(gap);
                }
                LinkMade(*tile, *target);
            }
        } else {
            ReleasedOnOther(*tile, *target);
        }
    }
    // Runs after every release that gets this far, in the pool or elsewhere.
    AfterRelease(*tile);
}

