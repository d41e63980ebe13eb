#pragma once
// The two-way word drill window: each item pairs a text with its first
// answer, and the session asks one side in the direction the opener chose
// (WordDrill.h). The learner types the other side; hints give it letter by
// letter.

#include "sessions/SessionFrame.h"

class TSTDTestFrm : public TSessionFrm {
    Q_OBJECT
public:
    explicit TSTDTestFrm(QWidget *parent = nullptr);

    // Set by the opener: 0 from the items' texts to their answers, 1 back.
    int Direction = 0;

    QLabel *lbQuestion, *lbAnswer, *lbCorrect;

    bool IsCorrectAnswer(const QString &Text) override;
    QString GetCorrectAnswer() override;
    void ShowNextHint() override;
    void Action2Execute() {}
    void Action3Execute() {}

protected:
    void ShowItem(TQuestionItem &item) override;
    QString BackgroundPicture() const override { return QStringLiteral("DICBack.jpg"); }
    QString QuestionSound(const TQuestionItem &item) const override;
    QString InstructionText(bool english) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString Expected() const;
};
