#pragma once
// Judging a typed answer against the answers of an item, the model answer
// shown after a wrong one, and the letter hints that reveal the answer one
// character at a time. Texts are Windows-1250; letter case never counts.

#include <QString>
#include <QStringList>

class TQuestionItem;

// How one window accepts typed text.
struct TTypedRule {
    bool SkipEmptyAnswers = false; // an item's empty answers give no variant
    bool JudgeEmptyText = false;   // an empty text is still compared (not refused outright)
    bool QuestionAccepted = false; // the item's own text counts as one more answer (sentence building)
};

// The variants of every answer of the item, in order.
QStringList AnswerVariants(const TQuestionItem &item, bool skipEmptyAnswers = false);

// True when text (one trailing blank dropped) equals a variant of one of the
// item's answers, pairs of blanks in the variants counting as one.
bool IsAcceptedAnswer(const TQuestionItem &item, const QString &text, const TTypedRule &rule);

// The answer shown when the learner's text was not accepted: the first
// variant of the item's first answer, or "" for an item without variants.
QString ModelAnswer(const TQuestionItem &item);

// One letter hint on the text typed so far.
struct TLetterHint {
    bool Exhausted = false; // the whole answer is to be shown; the hint is not counted
    QString Answer;         // the variant being followed (shown whole when exhausted)
    QString Memo;           // the new text of the answer field
};
TLetterHint NextLetterHint(const TQuestionItem &item, const QString &typed);

// The variant of an answer that the typed text follows: the first one that
// agrees with typed at each of its positions, else the first.
QString FollowedVariant(const QStringList &variants, const QString &typed);
