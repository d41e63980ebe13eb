#pragma once
// School marks from 1 (worst) to 6 (best) out of the percentage of right
// answers, the exercise's pass minimum and the strictness option.
//
// The Get... forms answer as if nothing had been answered yet (6, "" or 0)
// while Drill->AnsweredCount is 0; the Calc... forms serve stored results.

#include <QString>
#include <QtGlobal>

// The whole percentage of right answers among all, as the "0" number format
// rounds it (a half away from zero): 2 of 3 give 67; 0 when all is 0 or less.
// The percentage a session stores its mark from, and that the list and the
// statistics read back from a stored result.
int RoundedPercent(int right, int all);

// The raised minimum g: Minimum + round(demand * (100 - Minimum) / 50), ties
// to even. A Minimum above 100 counts as 100 and g never passes 100.
int RaisedMinimum(int minimum, int demand);

// The mark and the mark times 100 with the strictness given.
quint8 CalcMarkWith(int minimum, int percent, int demand);
int CalcMark100With(int minimum, int percent, int demand);
// The shown text of a mark times 100 ("4", "4+", "5-").
QString MarkTextFrom100(int mark100, bool plusMinus);

// The forms the program uses: strictness ZXOptions.CorrectionDemand, signs
// when ZXOptions.PlusMinusMarks is on, names from the message file
// ("hmsgMark1" .. "hmsgMark6").
quint8 GetMark(int Minimum, int Percent);
quint8 CalcMark(int Minimum, int Percent);
int CalcMark100(int Minimum, int Percent);
QString GetMarkText(int Minimum, int Percent);
QString CalcMarkText(int Minimum, int Percent);
QString GetMarkName(int Minimum, int Percent);
QString CalcMarkName(int Minimum, int Percent);
// The first character of GetMarkText as a number; 0 while nothing is answered.
int GetMarkNumber(int Minimum, int Percent);

// Message key of the end-of-test sound for a mark (1..6) or a mark times 100;
// "" for any other value.
QString GetResultSoundKey(int Value);
