#pragma once
// Word hints of the typed-answer windows: the answer is given word by word,
// following the variant the learner is typing, and shown whole once at most
// one word is missing.

#include <QString>
#include <QStringList>

class TQuestionItem;

// The words of Text: cut at blanks, control characters cut from their ends.
void SplitAnswerWords(const QString &Text, QStringList &List);
// Typed is a beginning of Word, letter case aside.
bool WordsMatch(const QString &Typed, const QString &Word);

// One word hint on the typed text: either the memo's next text, or, when at
// most one word is missing, the whole answer (Exhausted set).
struct TWordHint {
    bool Changed = false;     // false: the item has no visible answer word
    bool Exhausted = false;
    QString MemoText;         // the memo's new text
    QString WholeAnswer;      // with Exhausted: each word followed by a blank
};
TWordHint NextWordHint(const TQuestionItem &item, const QString &typed);
