#include "sessions/TypedAnswers.h"

#include "core/compare.h"
#include "core/struct.h"
#include "platform/Cp1250.h"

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

QStringList AnswerTexts(const TQuestionItem &item)
{
    QStringList texts;
    for (const TAnswerItem &a : item.Answers) texts << a.Answer;
    return texts;
}

QString ModelAnswer(const TQuestionItem &item) { return ModelVariant(AnswerTexts(item)); }

std::optional<QString> FollowedAnswerVariant(const TQuestionItem &item, const QString &typed, TFollow follow)
{
    // The variant that follows the typed text, else the first one to show.
    for (const QString &text : {typed, QString()})
        for (const TAnswerItem &a : item.Answers)
            if (std::optional<QString> v = FirstVariantFollowing(a.Answer, text, follow)) return v;
    return std::nullopt;
}

TLetterHint NextLetterHint(const TQuestionItem &item, const QString &typed)
{
    TLetterHint hint;
    const std::optional<QString> followed = FollowedAnswerVariant(item, typed, TFollow::Letters);
    if (!followed) {
        // Nothing to reveal: end the hints so the learner is not kept asking.
        hint.Exhausted = true;
        return hint;
    }
    const QString &v = *followed;
    hint.Answer = v;
    if (typed.isEmpty()) {
        hint.Memo = v.left(1);
    } else if (typed.size() >= v.size() - 1) {
        hint.Exhausted = true;
    } else {
        qsizetype agreeing = 0;
        while (agreeing < typed.size() && SameLetterCp1250(v[agreeing], typed[agreeing])) ++agreeing;
        hint.Memo = v.left(agreeing + 1);
    }
    return hint;
}
