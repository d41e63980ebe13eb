#pragma once
// The long-text window: an item is a whole text with typed gaps (LTE) or
// gaps chosen from lists (LTM). The learner fills every gap and presses OK;
// each gap is judged and coloured, and the session's result counts the
// right gaps of every check rather than whole texts: the indicator, the end
// message and its mark, and the statistics record (its questions are the
// checked gaps) all read one count. There is no recording,
// no list of right answers and no model line; a small window says that the
// text is being built.

#include "sessions/GapTextFrame.h"

class TLTETestFrm : public TGapTextFrm {
    Q_OBJECT
public:
    explicit TLTETestFrm(QWidget *parent = nullptr);

    int GapCount = 0;      // gaps of the item on show
    int WrongGaps = 0;     // wrong gaps of the last check
    // Gaps of every check of the session, and the right ones among them.
    int CheckedGaps = 0;
    int RightGaps = 0;

    void CheckAnswer(QString Text) override;
    void FormActivate() override;
    void acScrollDownExecute() {}
    void acScrollUpExecute() {}

protected:
    void ShowItem(TQuestionItem &item) override;
    void EnableAfterOK() override;
    void ItemCleanUp() override;
    void FormShown() override;
    bool CreditAfterHint() const override { return true; }
    bool HasRecording() const override { return false; }
    QString BackgroundPicture() const override { return QStringLiteral("LTEBack.jpg"); }
    QStringList SkinBitmaps() const override;
    int HelpNumber() const override;
    void Score(int &right, int &judged) const override;
    void ResultCounts(int &right, int &all) const override { Score(right, all); }
    // The mark word takes the percentage the window shows and the record stores.
    int MarkPosition(int right, int judged) const override;

private:
    // The hint button's rule: not in TEST, hints on, and a sound of the
    // item's first answer (an item without answers needs none).
    bool HintAllowed(const TQuestionItem &item) const;
};
