#pragma once
// Judging a typed answer against the answers of an item, the model answer
// shown after a wrong one, and the letter hints that reveal the answer one
// character at a time. Texts are Windows-1250; letter case never counts.

#include <QString>
#include <QStringList>

#include <optional>

#include "core/compare.h"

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

// The texts of the item's answers, in order.
QStringList AnswerTexts(const TQuestionItem &item);

// The answer shown when the learner's text was not accepted (ModelVariant of
// the item's answers), "" for an item without answers.
QString ModelAnswer(const TQuestionItem &item);

// The first variant of the item's answers, in answer order, that follows the
// typed text; when none does, the first one with a character other than a
// blank; nothing when no answer has one.
std::optional<QString> FollowedAnswerVariant(const TQuestionItem &item, const QString &typed, TFollow follow);

// One letter hint on the text typed so far.
struct TLetterHint {
    bool Exhausted = false; // the whole answer is to be shown; the hint is not counted
    QString Answer;         // the variant being followed (shown whole when exhausted)
    QString Memo;           // the new text of the answer field
};
TLetterHint NextLetterHint(const TQuestionItem &item, const QString &typed);
