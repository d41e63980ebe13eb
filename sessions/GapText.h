#pragma once
// Gap texts: an item's text shown as running words with gaps in it.
//
// Typed gaps stand in square brackets with their alternatives separated by
// "/" ("[is/'s]"), optionally opened by a letter prompt in braces
// ("[{1;4}home/house]" shows "h**e"); chosen gaps stand in angle brackets
// with their options separated by ";", the first one right
// ("<went;goes;gone>"). A CR LF in the text ends a line. In single sentences
// a note in parentheses after a gap ("[go] (to go)") is shown while the gap
// is answered and removed after the check; "-" stands for no word and an
// entry beginning with "'" joins the word before it ("he" and "'s" give
// "he's").
//
// These are the steps of the gap windows without their widgets: the windows
// turn their labels and gaps into pieces, run a step and write the texts back.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

// The gap kinds of the windows: typed gaps in "[...]", chosen gaps in "<...>".
enum : int { TypedGaps = 1, ChosenGaps = 2 };

// The chunk list of a text, in order: "Text:" + the words of one label or
// "Item:" + the text between a gap's brackets, each trimmed and followed by
// one blank. A word chunk that ends at a line break ends with "|". With
// gapHints (single sentences) the blanks inside parentheses do not split
// words, so a note stays one label.
QStringList ChunkGapText(const QString &text, int gapKind, bool gapHints);

// A word label or a gap of an item.
struct TGapPiece {
    bool Gap = false;          // a gap, else a word label
    bool Chosen = false;       // a gap chosen from a list
    QString Text;              // the label's words or the gap's entry
    QString Hint;              // a typed gap's alternatives as written, a chosen gap's right option
    bool BreakAfter = false;   // a label that ends its line
};

// The label of a "Text:" chunk: every "|" removed, the line break marked.
TGapPiece WordPiece(const QString &words);
// The typed gap of an "Item:" chunk: its alternatives (after a prompt, the
// part after the prompt's "}", trimmed) and, with a prompt, its prompt mask
// as the text it shows. With wordsOnly its empty alternatives are dropped
// when it has another (WordAlternatives).
TGapPiece TypedGapPiece(const QString &gapText, bool wordsOnly = false);
// The alternatives (separated by "/") without those that are empty or
// blank, when at least one names a word: "went////" gives "went", "-/" gives
// "-"; alternatives that all name nothing stay as they are.
QString WordAlternatives(const QString &alternatives);
// The options of a chosen gap: the gap text cut at every ";" (pieces as
// written, a last empty one dropped), with the option at place moved to the
// front and the right option, trimmed, at place. Empty for "<>".
QStringList PickListOptions(const QString &gapText, int place);
// How many options PickListOptions gives.
int PickListCount(const QString &gapText);
// The right option of a chosen gap: its first option, trimmed.
QString PickListRight(const QString &gapText);

// The characters of the first alternative (up to the first "/") at the
// 1-based positions named in Positions (separated by ";"); "*" for the others.
QString PromptMask(const QString &Alternatives, const QString &Positions);
// A gap's width for a text of that width: 20 px more, at least 50.
int GapWidth(int textWidth);

// A gap's accepted entries: a typed gap's alternatives cut at "/" (blanks
// count), a chosen gap's right option whole. None for "[]" or "<>".
QStringList GapAlternatives(const TGapPiece &gap);
// The entry equals one of the alternatives, letter case ignored; the entry
// is not trimmed.
bool GapAccepted(const TGapPiece &gap);
// The gaps whose entries are not accepted.
int CountWrongGaps(const QList<TGapPiece> &pieces);
// The model answer of a gap: the last non-empty alternative, trimmed.
QString GapModelAnswer(const TGapPiece &gap);
// The first alternative of a gap, the one a reveal shows letter by letter.
QString FirstAlternative(const TGapPiece &gap);

// The sentence with the learner's entries. An entry "-" gives no word, an
// entry beginning with "'" joins the word before it, and the first label
// after a gap loses the gap's note. Blanks are not yet made single.
QString GetFilledText(const QList<TGapPiece> &pieces);
// The sentence with every accepted entry and, for the others, the model
// answer, under the same rules.
QString GetCorrectText(const QList<TGapPiece> &pieces);
// Removes the notes in parentheses that follow the gaps from the labels
// (not after a gap whose entry is "-"). A note left open empties its label
// and goes on in the next one.
void RemoveGapHints(QList<TGapPiece> &pieces);
// Every run of blanks made one blank, both ends trimmed, the first letter a capital.
QString SentenceText(const QString &text);

// The reveal hint: one "*" per letter of an empty gap, then one more letter
// per round.
QString MaskOf(const QString &Text);
int CountMaskChars(const QString &Text);
// A random position (1-based) of a "*" in Text, or 0 (drawn like a position).
int RandomMaskPos(const QString &Text);
struct TRevealed {
    QString Text;
    bool Changed = false;   // the long-text window's idea of a change
};
// The gap's text after one round (Round counts from 0).
TRevealed RevealOneLetter(const QString &Entry, const QString &FirstAlternative, int Round);

// Laying labels and gaps out in lines.
struct TFlowItem {
    bool Label = false;
    bool AfterGap = false;     // a label that follows a gap
    bool BreakAfter = false;
    QString Text;              // a label's caption
    int Width = 0;
};
struct TFlowPlace {
    QPoint Pos;
    QString Text;              // a label's caption, a leading blank dropped or added
    int Width = 0;
};
// Lines 30 px apart from (10, 5); a control that would reach past
// boxWidth - 15 starts a new line, a label first on its line loses a
// leading blank and a label after a gap gets one, a gap stands 3 px higher
// than the words, and a label marked BreakAfter ends its line. labelWidth
// measures a caption that changed. height gives the height the lines need.
QList<TFlowPlace> FlowGapText(const QList<TFlowItem> &items, int boxWidth,
                              const std::function<int(const QString &)> &labelWidth, int *height = nullptr);

// The list of right sentences of a single-sentence item: notes after gaps
// and letter prompts dropped, every combination of a typed gap's
// alternatives (a later alternative first; an empty one only when the gap
// has no other, as the sentence check takes them), a chosen gap's right option,
// and an apostrophe joined to the word before it.
QStringList SentenceVariants(const QString &question, int gapKind);
