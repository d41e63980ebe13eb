#pragma once
// The two-way word drill: which side of an item is asked and which is
// expected in each direction, the acceptance of a typed answer, the model
// answer and the letter hints. Direction 0 asks the item's text and expects
// its first answer; direction 1 the other way.

#include <QString>
#include <QStringList>

class TQuestionItem;

// The text the window shows for the item.
QString ShownSide(const TQuestionItem &item, int direction);
// The text the learner is to type (empty for an item without answers).
QString ExpectedSide(const TQuestionItem &item, int direction);
// The sound the item speaks when it is shown.
QString QuestionSide(const TQuestionItem &item, int direction);

// One trailing blank of the answer dropped, double blanks of the expected
// text made single, letter case aside. An expected text with bracket
// alternatives accepts each of its variants. An empty answer or an empty
// expected text accepts nothing.
bool IsDrillAnswerAccepted(const QString &expected, const QString &answer);
// The model answer shown after a wrong answer.
QString DrillModelAnswer(const QString &expected);

// The candidate of a letter hint on the typed text, none when nothing shows
// a letter: in direction 1 the item's text as it stands; otherwise the first
// variant of the answers the typed text follows, else the first
// alternatives of the last answer.
QStringList DrillHintCandidates(const TQuestionItem &item, int direction, const QString &typed);

struct TDrillHint {
    bool NoCandidate = false;   // nothing to give: the hints end
    bool Whole = false;         // at most one letter missing: show Candidate whole
    QString Candidate;
    QString Memo;               // the answer field's new text when not Whole
};
// One letter hint on the typed text.
TDrillHint NextDrillHint(const QStringList &candidates, const QString &typed);
