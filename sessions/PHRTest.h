#pragma once
// The phrase window of the typed kinds without a given word: fill-ins,
// phrases, questions, translations and their custom forms. Phrases and
// questions start with a fixed beginning that the window types in and
// guards; fill-ins and custom translations get their gaps filled after the
// check; translations lose the notes of their model answer.

#include "sessions/FixedBeginning.h"
#include "sessions/SessionFrame.h"

class TPHRTestFrm : public TSessionFrm {
    Q_OBJECT
public:
    explicit TPHRTestFrm(QWidget *parent = nullptr);

    QLabel *lbQuestion, *lbAnswer, *lbCorrect;

    bool IsCorrectAnswer(const QString &Text) override;
    QString GetCorrectAnswer() override;
    void ShowCorrectAnswer() override;
    void ShowNextHint() override;
    QString FillQuestionGaps(const QString &Text, const QString &Answer) const;
    int SetHelpContext() const;
    // The answer field emptied: the fixed beginning comes back.
    void answerChange();
    bool HasFixedBeginning() const { return KindCode == 6 || KindCode == 8; }
    const TFixedBeginning &FixedBeginning() const { return FBeginning; }

protected:
    QString BackgroundPicture() const override { return QStringLiteral("PHRBack.jpg"); }
    int HelpNumber() const override { return SetHelpContext(); }
    void ShowItem(TQuestionItem &item) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFixedBeginning FBeginning;
    bool FRestoring = false;
};
