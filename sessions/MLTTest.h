#pragma once
// The multiple-choice window: each item shows its question and up to five
// answers on buttons in a new random order; the learner picks one with the
// mouse or the keys A to E, and the choice is judged at once. Hints strike
// wrong answers out. The picture variant (MPDTest.h) stands on it.

#include "sessions/ChoiceAnswers.h"
#include "sessions/SessionFrame.h"

#include <QPushButton>

// An answer button: the shared skin bitmap under a caption whose colour
// tells the answer's state. The caption keeps its colour while the button is
// disabled, so a judged item stays readable.
class TAnswerButton : public QPushButton {
    Q_OBJECT
public:
    TAnswerButton(const QString &name, QWidget *parent);
    void SetSkin(const QPixmap &picture);
    void SetMark(TAnswerMark mark);
    TAnswerMark Mark() const { return FMark; }
    QColor CaptionColor() const;
    // Where the caption is drawn, centred on one line.
    QRect CaptionRect() const { return rect().adjusted(4, 0, -4, 0); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FSkin;
    TAnswerMark FMark = TAnswerMark::Open;
};

class TMLTTestFrm : public TSessionFrm {
    Q_OBJECT
public:
    explicit TMLTTestFrm(QWidget *parent = nullptr);

    // Where the controls go and what the window has; the picture window gives its own.
    struct TChoiceLayout {
        QSize Client{637, 481};
        QRect Info{112, 20, 400, 13};
        QRect Question{40, 56, 569, 60};
        QPoint FirstAnswer{104, 129};
        QPoint FirstBadge{60, 127};
        int AnswerWidth = 420;   // wide enough for a phrase, clear of the right-hand panels
        QList<int> ButtonLefts{38, 117, 196, 275, 354, 433};
        QPoint Next{542, 346};
        QPoint Close{562, 6};
        QPoint SoundPanel{553, 123};
        bool Grammar = true;
        QString ActionPrefix = QStringLiteral("acAns");
    };

    TAnswerButton *MLTAns[ChoiceButtonCount];   // MLTAns1..MLTAns5
    TSkinButton *MLTBtn[ChoiceButtonCount];     // the letter badges MLTBtn1..MLTBtn5
    QLabel *MLTAnsImage;                        // holds the answer buttons' bitmap

    // Judges the choice of answer button n (1..5); badges and keys call it too.
    void MLTAns1Click(int n);
    void acEnterExecute();
    void ResetAnswerColors();
    // The shown button with the right answer, or -1.
    int CorrectButtonIndex() const;
    const TChoiceBoard &Board() const { return FBoard; }
    void btPlayClick() override;

protected:
    TMLTTestFrm(const TChoiceLayout &layout, QWidget *parent);

    void ShowItem(TQuestionItem &item) override;
    void ItemReady() override;
    void FormShown() override;
    QString EndMarkSeparator() const override;
    void ShowNextHint() override;
    bool HasPlaySound(const TQuestionItem &item) const override;
    QString BackgroundPicture() const override { return QStringLiteral("MLTBack.jpg"); }
    QStringList SkinBitmaps() const override;
    int HelpNumber() const override { return 11010; }
    bool eventFilter(QObject *watched, QEvent *event) override;

    // What a message box over the window leaves in view: the question and
    // the answers (in the window's coordinates, which MainIMG's are).
    virtual QRect ChoiceArea() const;

    // Differences of the picture window.
    virtual bool CapitaliseFilledQuestion() const { return true; }
    virtual bool ChoiceStopsMp3() const { return true; }
    virtual QStringList AnswerSkins() const { return {QStringLiteral("MLTAnswer.bmp")}; }

    QString RightAnswerText() const;
    QString RightAnswerSound() const;
    void SetAnswerButtonsEnabled(bool enabled);
    void ShowMarks();
    // The badges' bitmaps and the answer buttons' shared one; the window
    // that is built last calls it after FormCreate.
    void LoadAnswerSkins();
    void ShowNextInPlaceOfOK();
    void SetButtonsAnswering() override { ShowNextInPlaceOfOK(); }

private:
    void Build(const TChoiceLayout &layout);
    void LookUpAnswer(TAnswerButton *button, const QPoint &pos);
    TChoiceBoard FBoard;
    QAction *FEnter = nullptr;   // acEnter: Next once an answer is chosen
};
