#pragma once
// Filling the "_" gaps of a question with the parts of an answer once the
// item has been judged. An exercise asks for it through the insert flag of
// its template code (header WordField2 not a multiple of 100).

#include <QString>

// True when an exercise with this template code fills the gaps.
bool FillsQuestionGaps(quint16 wordField2);

// The question cut at its runs of "_" with the answer's parts (cut at runs of
// ",") put after the pieces in order, each without blanks at its ends. A
// part that is "-" puts nothing in its gap; parts beyond the pieces are
// dropped. A question without "_" gets the first part appended.
QString FillGaps(const QString &question, const QString &answer);

// Removes a gap's note in parentheses with the blank before it ("He ___ (be)
// tired." becomes "He ___ tired."), first after "_ (", then after "_("; an
// opening with no ")" after it ends its step.
QString RemoveGapNotes(const QString &question);

// " '" becomes "'", so a filled "'s" joins the word before it.
QString JoinApostrophes(const QString &text);

// Removes the notes in parentheses that follow a closing square bracket in a
// translation's model answer ("to go] (infinitive) away" -> "to go]  away").
QString RemoveBracketNotes(const QString &answer);
// The same after any closing bracket (">" for the option lists of gap texts).
QString RemoveNotesAfterBracket(const QString &text, QChar closing);
