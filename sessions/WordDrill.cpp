#include "sessions/WordDrill.h"

#include "core/compare.h"
#include "core/struct.h"
#include "core/tools.h"
#include "platform/Cp1250.h"

namespace {

QString FirstAnswer(const TQuestionItem &item)
{
    return item.Answers.IsEmpty() ? QString() : item.Answers[0].Answer;
}

} // namespace

QString ShownSide(const TQuestionItem &item, int direction)
{
    return direction == 1 ? FirstAnswer(item) : item.Question;
}

QString ExpectedSide(const TQuestionItem &item, int direction)
{
    return direction == 1 ? item.Question : FirstAnswer(item);
}

QString QuestionSide(const TQuestionItem &item, int direction)
{
    if (direction != 1) return item.WaveFile;
    return item.Answers.IsEmpty() ? QString() : item.Answers[0].WaveFile;
}

bool IsDrillAnswerAccepted(const QString &expected, const QString &answer)
{
    QString given = answer;
    if (given.endsWith(u' ')) given.chop(1);
    if (given.isEmpty() || expected.isEmpty()) return false;
    // The model answer and the text the hints lead to are variants, so each
    // variant is accepted; a text without alternatives is its only variant.
    return MatchesAnyVariant(UpperCaseCp1250(expected), UpperCaseCp1250(given));
}

QString DrillModelAnswer(const QString &expected) { return ModelVariant({expected}); }

QStringList DrillHintCandidates(const TQuestionItem &item, int direction, const QString &typed)
{
    if (direction == 1) return TrimBlanks(item.Question).isEmpty() ? QStringList() : QStringList{item.Question};
    // The variant the typed text follows, else the first alternatives of the
    // last answer that shows a letter; no variant list is built.
    for (const TAnswerItem &a : item.Answers)
        if (const std::optional<QString> v = FirstVariantFollowing(a.Answer, typed, TFollow::Letters)) return {*v};
    for (int k = item.Answers.Count() - 1; k >= 0; --k)
        if (const std::optional<QString> v = FirstVariantFollowing(item.Answers[k].Answer, QString(), TFollow::Letters))
            return {*v};
    return {};
}

TDrillHint NextDrillHint(const QStringList &candidates, const QString &typed)
{
    TDrillHint hint;
    if (candidates.isEmpty()) {
        hint.NoCandidate = true;
        return hint;
    }
    hint.Candidate = candidates.last();
    for (const QString &c : candidates)
        if (VariantFollows(c, typed, TFollow::Letters)) {
            hint.Candidate = c;
            break;
        }
    const QString &c = hint.Candidate;
    const qsizetype t = typed.size(), L = c.size();
    if (t == 0) {
        hint.Memo = c.left(1);
    } else if (t < L - 1) {
        // The agreeing positions in the candidate's letters, then the
        // candidate's letter after the last of them; none agreeing: its first.
        qsizetype last = -1;
        for (qsizetype i = 0; i < t; ++i)
            if (SameLetterCp1250(c[i], typed[i])) {
                hint.Memo += c[i];
                last = i;
            }
        hint.Memo = last < 0 ? c.left(1) : hint.Memo + c[last + 1];
    } else {
        hint.Whole = true;
    }
    return hint;
}
