#pragma once
// A question with all its answers as one text record, for the clipboard:
// the magic "ZX", the question's fifteen fields, then ten fields of every
// answer, each field followed by "&%". Numbers are unsigned decimals.

#include <QString>

class TDrill;
class TQuestionItem;

extern const QString QuestionRecordSeparator; // "&%"

// True when a text of the question or of its answers holds the separator,
// so that the record would not read back as the question.
bool QuestionHasSeparator(const TQuestionItem &question);
QString QuestionRecord(const TQuestionItem &question);
// Appends the record's question to the exercise; false (and no change) for
// a text that is no question record.
bool AppendQuestionRecord(const QString &record, TDrill &target);

// The system clipboard: the record as text (Unicode, and Windows-1250 bytes
// for 8-bit readers); read back reduced to what Windows-1250 can hold.
void PutQuestionRecord(const QString &record);
QString ClipboardQuestionRecord();
