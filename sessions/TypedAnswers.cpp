#include "sessions/TypedAnswers.h"

#include "core/compare.h"
#include "core/struct.h"
#include "platform/Cp1250.h"
#include "sessions/QuestionGaps.h"

namespace {

bool SameLetter(QChar a, QChar b) { return UpperCp1250Byte(Cp1250Byte(a)) == UpperCp1250Byte(Cp1250Byte(b)); }

// Positions of typed beyond the variant's end count as agreeing.
bool Agrees(const QString &variant, const QString &typed)
{
    const qsizetype n = std::min(variant.size(), typed.size());
    for (qsizetype i = 0; i < n; ++i)
        if (!SameLetter(variant[i], typed[i])) return false;
    return true;
}

}  // namespace

QStringList AnswerVariants(const TQuestionItem &item, bool skipEmptyAnswers)
{
    QStringList variants;
    for (const TAnswerItem &a : item.Answers)
        if (!skipEmptyAnswers || !a.Answer.isEmpty()) ExpandAlternatives(a.Answer, false, variants);
    return variants;
}

bool IsAcceptedAnswer(const TQuestionItem &item, const QString &text, const TTypedRule &rule)
{
    QString given = text;
    if (given.endsWith(QLatin1Char(' '))) given.chop(1);
    if (given.isEmpty() && !rule.JudgeEmptyText) return false;
    given = UpperCaseCp1250(given);
    // Upper-casing an answer upper-cases each of its variants. A pair of
    // blanks counts as one in the comparison itself, so none is joined first.
    for (const TAnswerItem &a : item.Answers)
        if ((!rule.SkipEmptyAnswers || !a.Answer.isEmpty()) && MatchesAnyVariant(UpperCaseCp1250(a.Answer), given))
            return true;
    return rule.QuestionAccepted && CompareAnswer(UpperCaseCp1250(item.Question), given) == 0;
}

QString ModelAnswer(const TQuestionItem &item)
{
    const QStringList variants = AnswerVariants(item);
    if (variants.isEmpty()) return {};
    return GetFirstVariant(variants, item.Answers.IsEmpty() ? QString() : item.Answers[0].Answer);
}

QString FollowedVariant(const QStringList &variants, const QString &typed)
{
    for (const QString &v : variants)
        if (Agrees(v, typed)) return v;
    return variants.isEmpty() ? QString() : variants.first();
}

TLetterHint NextLetterHint(const TQuestionItem &item, const QString &typed)
{
    QStringList variants;
    for (const QString &v : AnswerVariants(item))
        if (!TrimBlanks(v).isEmpty()) variants.append(v);

    TLetterHint hint;
    if (variants.isEmpty()) {
        // Nothing to reveal: end the hints so the learner is not kept asking.
        hint.Exhausted = true;
        return hint;
    }
    const QString v = FollowedVariant(variants, typed);
    hint.Answer = v;
    if (typed.isEmpty()) {
        hint.Memo = v.left(1);
    } else if (typed.size() >= v.size() - 1) {
        hint.Exhausted = true;
    } else {
        qsizetype agreeing = 0;
        while (agreeing < typed.size() && SameLetter(v[agreeing], typed[agreeing])) ++agreeing;
        hint.Memo = v.left(agreeing + 1);
    }
    return hint;
}
