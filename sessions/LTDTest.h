#pragma once
// The gap text filled by dragging: the item's text with its gaps ("[...]",
// GapText.h) laid out in lines, the gaps' words shuffled in the pool below,
// and every gap checked at once when OK is pressed.

#include "sessions/WordDrag.h"

class QLabel;

class TLTDTestFrm : public TWordDragFrm {
    Q_OBJECT
public:
    explicit TLTDTestFrm(QWidget *parent = nullptr);

    // Set by the opener: the gap notation (1: alternatives in square brackets).
    int GapKind = 1;

    QStringList ListBox1;   // "Text:" piece or "Item:" gap, in text order
    QStringList ListBox2;   // QText i, or QItem i and shape i, in creation order
    QString GapFiller;

    void BuildItem(const QString &text, int gapKind);
    void FreeItemControls();
    void ReflowGaps();
    int LongestGapText() const;
    int GapWidth(const QString &text) const;
    bool CheckGaps();
    void ColorGaps();
    void RevealLetters();
    QString GetFilledText() const;
    // The alternatives of a gap field ("QItem" + number).
    QString GapAlternativesOf(const QString &field) const { return FAlternatives.value(field); }
    int WrongGaps = 0;

protected:
    void ShowItem(TQuestionItem &item) override;
    bool IsCorrectAnswer(const QString &Text) override;
    QString AnswerText() const override { return GetFilledText(); }
    void FormShown() override;
    QString BackgroundPicture() const override { return QStringLiteral("LTDBack.jpg"); }
    QStringList SkinBitmaps() const override;
    int HelpNumber() const override { return 11130; }

    QRect PoolRect() const override { return QRect(24, 292, 589, 41); }
    QPoint MovedPlace(const TWordTile &tile, const QPoint &wanted) const override;
    void LinkMade(TWordTile &tile, QWidget &target) override;
    void GapCleared(const QString &target) override;
    void ReleasedOnNothing(TWordTile &tile, const QPoint &released) override;

private:
    QLabel *Field(const QString &shapeName) const;
    QFont GapFont() const;
    QHash<QString, QString> FAlternatives;
};
