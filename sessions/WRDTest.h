#pragma once
// The sentence-building window: the words of each item's sentence lie as
// tiles scattered over a pool, and the learner drags them onto the line in
// the right order. The tiles' places and the rules of a drop live in
// TWordBoard; the window mirrors them on its tile widgets.

#include "sessions/SessionFrame.h"
#include "sessions/WordPool.h"

#include <QHash>

#include "sessions/WordTile.h"

class TWRDTestFrm : public TSessionFrm {
    Q_OBJECT
public:
    explicit TWRDTestFrm(QWidget *parent = nullptr);

    // The tile colours of this window, as Windows colour values.
    static TTileColors TileColors();

    void BuildWordPool(const QString &Text);
    void FreeWordButtons();
    QString GetBuiltSentence() const { return FBoard.BuiltSentence(); }
    int WordWidth(const QString &Text) const;
    TWordTile *Tile(const QString &name) const { return FTiles.value(name); }
    QList<TWordTile *> Tiles() const;
    const TWordBoard &Board() const { return FBoard; }

    void WordMouseDown(TWordTile *tile, Qt::MouseButton button, const QPoint &pos);
    void WordMouseMove(TWordTile *tile, const QPoint &pos);
    void WordMouseUp(TWordTile *tile, Qt::MouseButton button, const QPoint &pos);

    bool IsCorrectAnswer(const QString &Text) override;
    QString GetCorrectAnswer() override;
    void CheckAnswer(QString Text) override;

protected:
    QString BackgroundPicture() const override { return QStringLiteral("WRDBack.jpg"); }
    int HelpNumber() const override { return 11160; }
    void ShowItem(TQuestionItem &item) override;
    // Every hint replays the model sound.
    void ShowNextHint() override { btPlayClick(); }
    QString AnswerText() const override { return GetBuiltSentence(); }
    bool CreditAfterHint() const override { return true; }

private:
    // Puts every tile widget where the board has it.
    void SyncTiles();
    TWordBoard FBoard;
    QHash<QString, TWordTile *> FTiles;
};
