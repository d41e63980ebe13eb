#pragma once
// The steps of the mixed-kind test window that need no window: which
// controls each item kind shows, the pieces of gap texts, the texts the
// learner's gaps and tiles make, the keyboard map's key texts, the one
// statistics record per exercise file and the ".trs" result list.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TStudents;

// The controls a kind shows.
struct TMixedLayout {
    bool Question = false;     // lQuestion1
    bool Choices = false;      // sb1..sb5 and their circles
    bool Answer = false;       // the memo and its caption
    bool Additional = false;   // the given word
    bool Picture = false;
    bool Correct = false;      // the correct-answer caption and label
    bool Hint = false;         // lHint
    bool HintButtons = false;  // btHint, btShowAll
    bool Sentence = false;     // the gap sentence box
    bool LongText = false;     // the long text box
    bool WordLine = false;     // the line of word tiles
};
// Kinds that have no layout of their own (13 to 16, 20 and from 21 on) are
// laid out as the typed kinds, so the learner sees the question and types.
TMixedLayout LayoutForKind(int kind, bool test);
bool IsChoiceKind(int kind);

// "Text:" + plain text and "Item:" + gap text, in order; "<" opens a gap,
// ">" closes it (a stray ">" makes an empty gap).
QStringList SplitGapPieces(const QString &Text);
// The ";"-separated options in a random order, joined by ";" again.
QString ShuffleOptions(const QString &Text);
// The options of a gap (a last empty piece left out).
QStringList GapOptions(const QString &Options);
// Dots as long as Text, with Text's letter at position p (from 1) kept.
QString LetterMask(const QString &Text, int p);
// The gap sentence as one text: each control's text and a blank, "??? "
// for a gap left empty.
QString SentenceText(const QStringList &controlTexts);
// The long text as one text: each control's text and a blank.
QString FilledText(const QStringList &controlTexts);
// The tiles of a sentence: words split at blanks, a "<...>" group one
// tile; punctuation stays with its word.
QStringList CollectGroupWords(const QString &Text);

// The keyboard map's text of a key: the key with Ctrl and Alt as a
// shortcut is written ("Alt+A"); Shift is left out.
QString MappedKeyText(int qtKey, bool ctrl, bool alt);
// A replacement is typed in capitals when exactly one of Caps Lock and
// Shift is on.
bool TypeCapitals(bool capsLock, bool shift);

// The mixed-kind test's record of a student for an exercise file (its
// bare name), made when missing: it takes this session's result whole, as a
// TEST record (counts, Mark the percentage, Date midnight of date, Duration)
// and Attempts + 1. False when the student is not among the students.
bool UpdatePercentRecord(TStudents &students, const QString &student, const QString &fileName, int percent,
                         int questions, int correct, const QDate &date, double durationDays);

// One judged answer of the result list.
struct TResultRow {
    QString Question;
    QString Answer;
    QString OK;          // "1" right, "0" wrong
    QString Answers;     // the accepted answers, one a line
};
// The student's name as a part of a file name: path separators, the
// characters Windows forbids and control characters become "_".
QString SafeFileNamePart(const QString &student);
// "<student>_ddMMyyyy_hhmmss.trs"
QString ResultFileName(const QString &student, const QDateTime &at);
// The lines of a ".trs" file.
QStringList ResultLines(const QString &title, const QString &student, const QString &dateLine,
                        const QList<TResultRow> &rows);
// The date line: the system's short date (not the interface language's: the
// file is a record) and the time as hh:mm:ss.
QString ResultDateLine(const QDateTime &at);
