#pragma once
// The five answer buttons of the choice windows as data: which answer each
// shows, whether it is shown, and the state its caption colour carries. The
// windows draw it; the judging and the hints that strike wrong answers out
// work on it alone.

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

constexpr int ChoiceButtonCount = 5;

// Caption colour of an answer button: navy, red (chosen wrongly or struck
// out by a hint) or green (the right answer).
enum class TAnswerMark { Open, Wrong, Right };

struct TChoiceButton {
    QString Caption;
    bool Shown = false;
    TAnswerMark Mark = TAnswerMark::Open;
};

// A uniformly random order of the answer positions 1..count.
QVector<int> ShuffleAnswers(int count);

class TChoiceBoard {
public:
    // Puts the answers on the buttons in a new random order; every caption
    // open. Only five fit: with more, the right answer (0-based position
    // rightIndex) is kept among the five shown.
    void Deal(const QStringList &answers, int rightIndex);
    // Places given answers (positions 1-based in answers) on buttons 1.. in
    // that order; the rest hidden.
    void Place(const QStringList &answers, const QVector<int> &order);

    const TChoiceButton &Button(int n) const { return FButtons[n - 1]; } // n = 1..5
    int ShownCount() const;
    // Position (1-based, in the item's answers) shown on button n, 0 for none.
    int AnswerOn(int n) const { return FOrder.value(n - 1, 0); }

    // The last shown button whose caption is the right answer's text, -1 when
    // no shown button carries it.
    int CorrectButtonIndex(const QString &right) const;

    // Judges button n against the right answer's text (exact, letter case
    // counting) and marks the captions: the choice green when right; red when
    // wrong, with the right answer's button green when one is shown.
    bool Choose(int n, const QString &right);

    // A random shown wrong answer not struck out yet; -1 when at most one is left.
    int PickWrongAnswer(const QString &right) const;
    // Strikes one wrong answer out and returns true; when only one wrong
    // answer is left open, opens every caption again and returns false.
    bool EliminateAnswer(const QString &right);
    void ResetAnswerColors();

private:
    std::array<TChoiceButton, ChoiceButtonCount> FButtons;
    QVector<int> FOrder;
};

// Gap filling of the choice windows: with capitalise (MLT) the filled
// question also loses surrounding blanks and gets a capital first letter.
QString FillChoiceGaps(const QString &question, const QString &answer, quint16 wordField2, bool capitalise);
