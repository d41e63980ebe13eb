#pragma once
// The window of exercises with a given word: each item shows a question and
// a word to use; the learner types an answer, and any answer of the item is
// accepted with its alternatives in square brackets. Hints give the answer
// word by word (WordHints.h, shared with the phrase windows).

#include "sessions/SessionFrame.h"
#include "sessions/TypedAnswers.h"

class TFIXTestFrm : public TSessionFrm {
    Q_OBJECT
public:
    explicit TFIXTestFrm(QWidget *parent = nullptr);
    ~TFIXTestFrm() override;

    QLabel *lbQuestion, *lbAnswer, *lbCorrect, *lAddInfo, *lAdd;

    bool IsCorrectAnswer(const QString &Text) override;
    QString GetCorrectAnswer() override;
    void ShowCorrectAnswer() override;
    void ShowNextHint() override;
    // The question's "_" gaps filled with the answer's parts when the
    // exercise asks for it (WordField2 not a multiple of 100).
    QString FillQuestionGaps(const QString &Text, const QString &Answer) const;

protected:
    void ShowItem(TQuestionItem &item) override;
    void FormShown() override;
    QString BackgroundPicture() const override { return QStringLiteral("FIXBack.jpg"); }
    int HelpNumber() const override { return 11030; }
    // The answer stays closed from OK until the next item's sound has ended.
    bool AnswerOpenDuringSound() const override { return false; }
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The window of the running session, set by its opener; cleared when it goes.
extern TFIXTestFrm *FIXTestFrm;
