#pragma once
// The single-sentence window: a sentence with gaps chosen from lists (STM)
// or typed (STE). After OK each gap is judged and, except in TEST,
// coloured; the notes written after the gaps leave the sentence, and the
// whole sentence, as accepted or corrected, stands in the model line. The
// list of right answers is built from the sentence itself.

#include "sessions/GapTextFrame.h"

class QLineEdit;

class TSTMTestFrm : public TGapTextFrm {
    Q_OBJECT
public:
    explicit TSTMTestFrm(QWidget *parent = nullptr);

    QLabel *lbCorrect;
    QLineEdit *Edit1;   // hidden: asked for the focus after a check, never given it

    void CheckAnswer(QString Text) override;
    void RemoveGapHints();

protected:
    void ShowItem(TQuestionItem &item) override;
    void EnableAfterOK() override;
    void AfterGapCheck() override;
    QString GetCorrectAnswer() override;
    void ShowCorrectAnswer() override;
    QString QuestionSound(const TQuestionItem &) const override { return QString(); }
    QString BackgroundPicture() const override { return QStringLiteral("STMBack.jpg"); }
    int HelpNumber() const override;
    QStringList ShowAllList() const override;
};
