#pragma once
// The vocabulary window (dictionary, Polish-English and English-English
// words): the learner types the answer to a question; any answer of the item
// is accepted with its alternatives in square brackets, and hints reveal the
// answer one letter at a time. The picture window (WPDTest.h) stands on it.

#include "sessions/SessionFrame.h"
#include "sessions/TypedAnswers.h"

class TDICTestFrm : public TSessionFrm {
    Q_OBJECT
public:
    explicit TDICTestFrm(QWidget *parent = nullptr);

    QLabel *lbQuestion, *lbAnswer, *lbCorrect;

    bool IsCorrectAnswer(const QString &Text) override;
    QString GetCorrectAnswer() override;
    void ShowCorrectAnswer() override;
    void ShowNextHint() override;
    QString FillQuestionGaps(const QString &Question, const QString &Answer) const;
    int SetHelpContext() const;

protected:
    // The picture window's own constructor builds a large window.
    explicit TDICTestFrm(TShape shape, QWidget *parent);

    QString BackgroundPicture() const override { return QStringLiteral("DICBack.jpg"); }
    int HelpNumber() const override { return SetHelpContext(); }
    void FormShown() override;
    bool CaptionTakesTitle(quint8 mode) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual TTypedRule Rule() const { return TTypedRule{true, false}; }
};
