#pragma once
// The exercise editor's steps that need no window: which page and controls
// each kind uses, the answers of a question as the answer lists show them,
// the picture rows of PMD, the help-topic list, the question counter, the
// template code and the initial hint. The editor window calls them on the
// global Drill; tests call them on their own questions.

#include <QString>
#include <QStringList>

#include "core/struct.h"

class TIniFile;

// Every question the editor shows holds at least this many answers.
constexpr int EditorAnswerRows = 5;

// Which of the two answer lists a kind edits its answers in.
enum class TAnswerListKind { None, Items, ItemsWMPD };

// What SetupForType shows, hides and sizes for one kind.
struct TEditKindLayout {
    int Page = 1;                       // 0..5: the notebook pages "P1".."P6"
    TAnswerListKind AnswerList = TAnswerListKind::Items;
    bool CheckColumnItems = false;      // check column of tlItems
    bool CheckColumnWMPD = false;       // check column of tlItemsWMPD
    bool QuestionEnabled = true;        // eQuestion
    bool PictureEnabled = false;        // ePicture
    bool WpdFields = false;             // eWPDQuestion, eWMPDWave and their labels
    bool HelpTopic = true;              // TEHIDX, its label, sbCallHelp
    bool Beginning = false;             // eBegining and its label
    bool AdditionalTexts = false;       // c1, c2 and their labels
    bool Std = false;                   // c1, c2 beside the instructions, random direction, c1's button
    bool InitialHint = false;           // cbIHint (P1) and cbSTIHint (P4)
    bool DefaultHint = false;           // cbDefSTHint and its label
    int InstructionWidth = 621;         // i1, i2
    int HelpContext = 0;                // the editor's help topic
};
TEditKindLayout EditKindLayout(int kind);
// The page's name, "P1".."P6".
QString EditPageName(int page);

// --- memos keep "\n", the exercise keeps CR LF ---
QString MemoToDrillText(const QString &memoText);
QString DrillToMemoText(const QString &drillText);

// --- questions and answers ---
// Appends an empty answer numbered with the new count and returns it.
TAnswerItem &AppendAnswer(TQuestionItem &question);
// Appends empty answers until the question holds count of them.
void PadAnswers(TQuestionItem &question, int count = EditorAnswerRows);
// The first answer whose text is empty, -1 when none.
int FirstEmptyAnswer(const TQuestionItem &question);
// Appends an empty question (numbered with the new count) and makes it current.
TQuestionItem &AppendQuestion(TDrill &drill);
// Removes the current question; the index stays, or moves to the new last
// question (-1 when none is left). False when there was no current question.
bool DeleteCurrentQuestion(TDrill &drill);
// Removes an answer. The marked answer (CCount) stays marked where it moves;
// removing the marked one leaves the first marked. The question is padded
// to five answers again. False when index names no answer.
bool DeleteAnswer(TQuestionItem &question, int index);
// Writes one row of an answer list into its answer. True when it changed
// anything. marked: the row's check column holds "1".
bool WriteAnswerRow(TQuestionItem &question, int row, const QString &text, const QString &wave, bool marked);
// A click on the check column marks that row. True when CCount changed.
bool MarkAnswer(TQuestionItem &question, int row);
// Whether a row's check column shows the mark.
inline bool RowMarked(const TQuestionItem &question, int row) { return question.CCount == row; }

// --- the picture rows of PMD: "picture;answer" ---
QString JoinPictureAnswer(const QString &picture, const QString &answer);
void SplitPictureAnswer(const QString &stored, QString &picture, QString &answer);

// --- question navigation ---
enum class TQuestionMove { First, Previous, Next, Last };
// The index after a move (the current one when the move cannot go on).
int MovedQuestionIndex(TQuestionMove move, int current, int count);

// --- the help-topic list: lines "number=title" ---
// The entry of no topic: "Brak" in the interface language.
QString NoHelpTopicTitle();
// The question list's first entry, a question with the header's topic:
// "Taki sam jak w nagłówku" in the interface language.
QString SameTopicTitle();
// That entry, then the title of every non-empty line.
QStringList HelpTopicTitles(const QStringList &lines);
QString HelpTopicTitle(const QStringList &lines, const QString &number);
QString HelpTopicNumber(const QStringList &lines, const QString &title);

// --- texts ---
// " Questions, " and "Item %d of %d" filled with index + 1 and count.
QString QuestionCounterText(int index, int count);
// The window caption by whether the exercise has a file name.
QString EditCaptionText(const QString &fileName);
// The status line: the file name, " (", the kind's group name, ")".
QString EditStatusText(const QString &fileName, int kind);

// --- saving ---
// The suffix the save dialog gives a name typed without one: the extension
// the kind is saved under, in lower case (".phr" for PCU, ".tra" for TCU,
// which the open dialogs list with their groups).
QString SaveSuffix(int kind);
// The name and kind an exercise of the kind is written under when the
// author chose the name: the extension the kind is saved under keeps the
// kind (a PCU exercise saved as ".phr" stays PCU, as the header says); the
// extension of another kind gives that kind (a DEP exercise saved as ".dic"
// becomes DIC); any other name keeps the kind and gets the kind's extension
// behind it.
struct TSaveTarget {
    QString FileName;
    int Kind = 0;
};
TSaveTarget ChosenSaveTarget(const QString &chosen, int kind);

// --- header boxes ---
// The template code of WordField2: the insert-correct flag and the template
// position, -1 when the code names none (the box keeps its entry).
struct TTemplateCode {
    bool InsertCorrect = false;
    int Index = -1;
};
TTemplateCode DecodeTemplateCode(int code);
// The exam level's caption of WordField1, "" when it is at or beyond the count.
QString ExamLevelText(const QStringList &levels, int wordField1);
// The values of a "Languages" or "Themes" section of the data file, in file
// order: a line without "=" whole, else the text after it (100 characters).
QStringList ReadAddValues(const TIniFile &ini, const QString &section);
// The values of "Exam levels" by its keys in file order.
QStringList ReadExamLevels(const TIniFile &ini);

// --- initial hint of the text kinds: Prefix holds the entry's index ---
QStringList InitialHintEntries();
// The entry Prefix names; the first one for a Prefix that is no valid index.
int HintIndexFromPrefix(const QString &prefix, int entryCount);
