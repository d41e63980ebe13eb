#pragma once
// The markup the editor writes into texts and answers (gaps "[a/b]", choice
// lists "<a;b>", notes "(x)" after a gap) and the checks run before saving,
// without widgets. Positions are those of the memo's own text (line breaks as
// the memo holds them); P is the caret (characters before it), S the length
// of the selection starting at P.

#include <QString>
#include <QStringList>

#include <functional>

class TDrill;

// Which header field a failed check puts the focus on.
enum class TCheckField { None, D1, D2, I1, I2, C1, C2 };

struct TSaveCheck {
    bool Ok = true;
    QString Message;
    int Question = -1;               // the question to make current, -1 for none
    TCheckField Field = TCheckField::None;
};

// The header checks, then CheckMarkers. questionEnabled: whether the kind's
// question text field is in use.
TSaveCheck CheckHeader(const TDrill &drill, int kind, bool questionEnabled);
TSaveCheck CheckMarkers(const TDrill &drill, int kind);

// A memo's text and caret after a command.
struct TMarkupEdit {
    QString Text;
    int Caret = 0;
    bool Changed = false;
};

// The list dialog as the markup commands see it: (caption, word) -> "<a;b>"
// or "" when cancelled.
using TListEditor = std::function<QString(const QString &caption, const QString &word)>;

TMarkupEdit InsertGap(const QString &text, int caret, int selection, int kind);
TMarkupEdit InsertList(const QString &text, int caret, int selection, int kind, const TListEditor &editList);
TMarkupEdit RemoveMarkers(const QString &text, int caret, int kind);
// Every n-th word in markers ("Ustaw"); n below 1 leaves the text as it is.
QString MarkEveryNthWord(const QString &text, int n, int kind);
// Answer 0 of the text kinds: the text without "<" and ">".
QString AnswerFromText(const QString &text);
// The sentences a text of the sentence kinds accepts.
QStringList AcceptedSentences(const QString &text);
// The text without its first "[...]" group, trimmed.
QString StripFirstBracket(const QString &text);

// The choice-list dialog's items of a text and the list text of its lines.
QStringList SplitListItems(const QString &text, int kind);
QString JoinListItems(const QStringList &lines);
// As many "[" as "]" at the 1-based positions first..last (true when last < first).
bool BracketsBalanced(const QString &text, int first, int last);
// The wizard's "Ustaw opcję": the word at the caret or the balanced selection in "[" "]".
TMarkupEdit SetOption(const QString &text, int caret, int selection);
// The wizard's "Dodaj alternatywy"; the editor gets the word with ";" for "/".
TMarkupEdit AddAlternatives(const QString &text, int caret, int selection, const TListEditor &editList);
