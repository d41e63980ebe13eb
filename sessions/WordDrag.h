#pragma once
// The frame of the windows answered by dragging words: a pool of word tiles
// built from the item's words and placed first-fit on the pool's grid
// (DragPool.h), a word moved within the window's limits while the mouse
// holds it, and its release: in the pool it leaves its target, on a free
// target it is linked to it, elsewhere the window decides. A window supplies
// its pool rectangle, its move limit and what a link, a release on open
// ground or on another control, and the end of a release do.

#include "sessions/DragPool.h"
#include "sessions/SessionFrame.h"

class TWordTile;

// A target frame of the drag windows: white with a navy line, or invisible
// (bounds only, painted nowhere, never taking the mouse).
class TShapeFrame : public QWidget {
    Q_OBJECT
public:
    TShapeFrame(const QString &name, bool invisible, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool FInvisible;
};

class TWordDragFrm : public TSessionFrm {
    Q_OBJECT
public:
    explicit TWordDragFrm(QWidget *parent = nullptr);

    TWordPoolGrid PoolGrid;
    QStringList lWRDCtrls;   // the word tiles' names, in creation order
    TWordLinks lCon;         // target=word
    QPoint DragStart;        // DragStartLeft, DragStartTop
    QPoint Press;            // PressX, PressY
    bool Dragging = false;

    // Frees the old tiles, clears the grid and puts one tile on the pool for
    // every word (in the order given) that is not blank.
    void BuildWordPool(const QStringList &words);
    void FreeWordButtons();
    // The width of a word in the tiles' font (without the tile's 10 pixels).
    int WordWidth(const QString &word) const;
    TWordTile *WordButton(const QString &name) const;
    QWidget *ItemControl(const QString &name) const;
    // Frees the controls of these names that still exist.
    void FreeNamedControls(const QStringList &names);
    // The topmost visible, enabled word, frame or label under the point.
    QWidget *ControlAt(const QPoint &point) const;

    void WordMouseDown(TWordTile *tile, Qt::MouseButton button, const QPoint &pos);
    void WordMouseMove(TWordTile *tile, const QPoint &pos);
    void WordMouseUp(TWordTile *tile, Qt::MouseButton button, const QPoint &pos);

protected:
    virtual QRect PoolRect() const = 0;
    // Where a move that wants the word at wanted puts it.
    virtual QPoint MovedPlace(const TWordTile &tile, const QPoint &wanted) const = 0;
    // The word was linked to a free target.
    virtual void LinkMade(TWordTile &tile, QWidget &target) = 0;
    // A target is about to lose its word.
    virtual void GapCleared(const QString &target) {}
    // Released over no control; it stands at its start, released was where it stood.
    virtual void ReleasedOnNothing(TWordTile &tile, const QPoint &released) {}
    // Released over a control that is neither a word nor a target.
    virtual void ReleasedOnOther(TWordTile &tile, QWidget &control) {}
    virtual void AfterRelease(TWordTile &tile) {}

    bool CreditAfterHint() const override { return true; }
    bool HasRecording() const override { return false; }
    void ShowCorrectAnswer() override {}

private:
    bool FLookUpPress = false;
};
