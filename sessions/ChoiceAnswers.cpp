/*
 * Deals an item's answers onto the five choice buttons and keeps each button's caption and mark as
 * the learner answers or asks for hints. Deal shuffles 1-based answer positions and hands them to
 * Place, which fills the buttons and records the order. Choose, PickWrongAnswer and
 * EliminateAnswer then find the right button by comparing captions with the right answer's text
 * through CorrectButtonIndex.
 */
#include "sessions/ChoiceAnswers.h"

#include "core/random.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "sessions/QuestionGaps.h"

#include <vector>

QVector<int> ShuffleAnswers(int count)
{
    // Draw from 0..count and keep each new position; the result is a uniform
    // permutation, and a given random source repeats it exactly. Positions
    // already taken are marked, so each draw costs the same whatever the count.
    QVector<int> order;
    if (count <= 0) return order;
    order.reserve(count);
    std::vector<bool> taken(size_t(count) + 1, false);
    while (order.size() < count) {
        const int n = Random(count + 1);
        // Only positions 1..count are kept, and a repeat is simply drawn again; for count 3, the
        // draws 2, 2, 0, 3, 1 yield the order 2, 3, 1.
        if (n <= 0 || n > count || taken[size_t(n)]) continue;
        taken[size_t(n)] = true;
        order.append(n);
    }
    return order;
}

void TChoiceBoard::Deal(const QStringList &answers, int rightIndex)
{
    QVector<int> order = ShuffleAnswers(static_cast<int>(answers.size()));
    const int right = rightIndex + 1;
    if (order.size() > ChoiceButtonCount && rightIndex >= 0 && rightIndex < answers.size()) {
        const qsizetype at = order.indexOf(right);
        // A right answer shuffled past the fifth place swaps with a random one of the first five.
        // For seven answers with rightIndex 2 (position 3), the order 5,1,7,2,6,3,4 has 3 at index
        // 5, and a draw of 1 makes it 5,3,7,2,6,1,4.
        if (at >= ChoiceButtonCount) order.swapItemsAt(at, Random(ChoiceButtonCount));
    }
    Place(answers, order);
}

void TChoiceBoard::Place(const QStringList &answers, const QVector<int> &order)
{
    FOrder = order.mid(0, ChoiceButtonCount);
    for (int i = 0; i < ChoiceButtonCount; ++i) {
        TChoiceButton &b = FButtons[i];
        // Each button is reset first, so no caption or mark from the previous deal stays on a
        // button that is now hidden.
        b = TChoiceButton();
        if (i < FOrder.size()) {
            b.Caption = answers.value(FOrder[i] - 1);
            b.Shown = true;
        }
    }
}

int TChoiceBoard::ShownCount() const
{
    int n = 0;
    for (const TChoiceButton &b : FButtons) n += b.Shown ? 1 : 0;
    return n;
}

int TChoiceBoard::CorrectButtonIndex(const QString &right) const
{
    // Counting down makes the last of several buttons with the same caption count as the right
    // one.
    for (int n = ChoiceButtonCount; n >= 1; --n)
        if (Button(n).Shown && Button(n).Caption == right) return n;
    return -1;
}

bool TChoiceBoard::Choose(int n, const QString &right)
{
    if (n < 1 || n > ChoiceButtonCount) return false;
    const bool isRight = FButtons[n - 1].Caption == right;
    if (isRight) {
        FButtons[n - 1].Mark = TAnswerMark::Right;
        return true;
    }
    FButtons[n - 1].Mark = TAnswerMark::Wrong;
    // The right answer may be on no shown button (a damaged item): then no
    // caption turns green.
    const int correct = CorrectButtonIndex(right);
    if (correct > 0) FButtons[correct - 1].Mark = TAnswerMark::Right;
    return false;
}

int TChoiceBoard::PickWrongAnswer(const QString &right) const
{
    const int correct = CorrectButtonIndex(right);
    QVector<int> candidates;
    for (int n = 1; n <= ChoiceButtonCount; ++n)
        if (Button(n).Shown && Button(n).Mark != TAnswerMark::Wrong && n != correct) candidates.append(n);
    // With fewer than two candidates, striking one out would leave no wrong answer open, so none
    // is picked.
    if (candidates.size() < 2) return -1;
    return candidates[Random(static_cast<int>(candidates.size()))];
}

bool TChoiceBoard::EliminateAnswer(const QString &right)
{
    const int n = PickWrongAnswer(right);
    if (n < 0) {
        ResetAnswerColors();
        return false;
    }
    FButtons[n - 1].Mark = TAnswerMark::Wrong;
    return true;
}

void TChoiceBoard::ResetAnswerColors()
{
    for (TChoiceButton &b : FButtons) b.Mark = TAnswerMark::Open;
}

QString FillChoiceGaps(const QString &question, const QString &answer, quint16 wordField2, bool capitalise)
{
    if (!FillsQuestionGaps(wordField2)) return question;
    QString result = FillGaps(question, answer);
    if (capitalise && !result.isEmpty()) {
        result = TrimBlanks(result);
        if (!result.isEmpty()) result[0] = UpperCaseCp1250(result.left(1))[0];
    }
    return result;
}
