#pragma once
// Pictures matched with words: up to five pictures in a row, each with an
// empty zone under it; the words naming them lie shuffled in the pool, and
// the learner drags each word into the zone of its picture. Every drop
// speaks the word.

#include "sessions/WordDrag.h"

class TPictureBox;

// An answer "picture;word" cut in two (outer blanks dropped; the word at
// most 100 characters). Without ";" the whole text names the picture.
struct TPictureWord {
    QString Picture;
    QString Word;
};
TPictureWord SplitPictureWord(const QString &answer);

class TPMDTestFrm : public TWordDragFrm {
    Q_OBJECT
public:
    explicit TPMDTestFrm(QWidget *parent = nullptr);

    // Set by the opener: the gap notation (1).
    int GapKind = 1;

    static constexpr int Positions = 5;
    TPictureBox *Img[Positions];
    TShapeFrame *PMDShape1, *PMDShape2, *PMDShape3;
    QStringList ListBox2;          // the zones of the item
    // The word each position expects, and whether an answer fills it.
    QString ExpectedWord[Positions];
    bool Used[Positions] = {};
    int WrongPositions = 0;

    void BuildItem(const QString &text, int gapKind);
    void FreeItemControls();
    bool CheckGaps();
    void ColorGaps();
    void btPlayClick() override;

protected:
    void ShowItem(TQuestionItem &item) override;
    bool IsCorrectAnswer(const QString &Text) override;
    QString AnswerText() const override;
    void ShowNextHint() override { btPlayClick(); }
    void FormShown() override;
    QString BackgroundPicture() const override { return QStringLiteral("PMDBack.jpg"); }
    QStringList SkinBitmaps() const override;
    int HelpNumber() const override { return 11100; }
    bool NewItemStopsBothPlayers() const override { return true; }
    QStringList FeedbackAnswerSounds(const TQuestionItem &item, bool right) const override;

    QRect PoolRect() const override { return QRect(36, 212, 457, 93); }
    QPoint MovedPlace(const TWordTile &tile, const QPoint &wanted) const override;
    void LinkMade(TWordTile &tile, QWidget &target) override;
    void ReleasedOnOther(TWordTile &tile, QWidget &control) override;
    void AfterRelease(TWordTile &tile) override;
};
