/*
 * Handles the gap sentences of the gap windows. ChunkGapText cuts a question into tagged text and
 * gap chunks; WordPiece and TypedGapPiece turn them into TGapPiece values. Option lists "<a;b;c>"
 * hold the right option first, and PickListOptions moves it to a drawn place. GapAccepted checks
 * an entry against its alternatives. GetFilledText and GetCorrectText build the learner's sentence
 * and the model sentence. The mask helpers reveal a word one letter at a time. FlowGapText places
 * pieces in lines, and SentenceVariants gives the right sentences.
 */
#include "sessions/GapText.h"

#include "core/compare.h"
#include "core/random.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "sessions/QuestionGaps.h"

namespace {

const QLatin1String TextTag("Text:");
const QLatin1String ItemTag("Item:");
// A gap entered as "-" puts nothing into a sentence.
const QLatin1String NoWord("-");

// Pieces cut at sep as written; a last empty piece is dropped, so an empty
// text has none.
QStringList CutPieces(const QString &text, QChar sep)
{
    // "a;b;" gives a and b. An empty text splits into one empty piece, which is dropped.
    QStringList pieces = text.split(sep);
    if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
    return pieces;
}

void ChopTrailingBlanks(QString &text)
{
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
}

// A gap's note cut out of a label: what stands before the "(" and after the
// first ")" that follows it. Open says a "(" was never closed (the label
// gives nothing); a ")" alone keeps what follows it.
struct TNoteCut {
    QString Text;
    bool Open = false;
};

TNoteCut CutNote(const QString &text)
{
    // "big (adj) dog" gives "big  dog". "(adj" is Open. "adj) dog" gives " dog".
    const qsizetype open = text.indexOf(u'(');
    if (open >= 0) {
        const qsizetype close = text.indexOf(u')', open);
        if (close < 0) return {QString(), true};
        return {text.left(open) + text.mid(close + 1), false};
    }
    const qsizetype close = text.indexOf(u')');
    if (close >= 0) return {text.mid(close + 1), false};
    return {text, false};
}

// Appends what a gap puts into a sentence: nothing for "-", a word beginning
// with "'" joined to the one before it.
void AppendGapWord(QString &sentence, const QString &word)
{
    if (word == NoWord) return;
    // "John " followed by "'s" gives "John's ".
    if (word.startsWith(u'\'')) ChopTrailingBlanks(sentence);
    sentence += word + u' ';
}

// The walk both sentence texts share; gapWord gives what a gap puts in and
// whether its note is cut from the next label.
QString BuildSentence(const QList<TGapPiece> &pieces,
                      const std::function<QString(const TGapPiece &, bool &cutNote)> &gapWord)
{
    QString sentence;
    // cutNote is set by a gap and applies only to the next text piece, then it is reset.
    bool cutNote = false;
    for (const TGapPiece &p : pieces) {
        if (p.Gap) {
            AppendGapWord(sentence, gapWord(p, cutNote));
            continue;
        }
        const QString words = cutNote ? CutNote(p.Text).Text : p.Text;
        cutNote = false;
        sentence += TrimBlanks(words) + u' ';
    }
    return sentence;
}

} // namespace

QStringList ChunkGapText(const QString &source, int gapKind, bool gapHints)
{
    // Typed gaps use square brackets; option lists use angle brackets.
    const bool typed = gapKind == TypedGaps;
    const QChar open = typed ? u'[' : u'<';
    const QChar close = typed ? u']' : u'>';
    QString text = source;
    // A Windows line break becomes "|", which WordPiece reads as a break after the piece.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));

    const QString oneBlank(u' ');
    QStringList chunks;
    QString words, gap;
    bool inGap = false, inNote = false;
    for (const QChar c : std::as_const(text)) {
        if (c == open) {
            if (!words.isEmpty()) chunks << TextTag + words;
            words.clear();
            inGap = true;
        } else if (c == close) {
            chunks << ItemTag + gap;
            gap.clear();
            // The text after a gap starts with one blank.
            words = oneBlank;
            inGap = false;
        } else if (c == u' ') {
            if (inGap) gap += u' ';
            // With hints on, blanks inside a "(...)" note are kept, so the note stays in one
            // chunk. Otherwise a blank ends the chunk.
            if (!words.isEmpty() && words != oneBlank) {
                if (gapHints && inNote) {
                    words += u' ';
                } else {
                    chunks << TextTag + words + u' ';
                    words.clear();
                }
            } else if (!gapHints && words == oneBlank) {
                words.clear();
            }
        } else if (c == u'|') {
            if (inGap) gap += u' ';
            if (!words.isEmpty()) {
                // The chunk ends with its "|" marker. A lone blank before the break is dropped.
                if (words != oneBlank) chunks << TextTag + words + QStringLiteral("| ");
                words.clear();
            }
        } else if (inGap) {
            gap += c;
        } else {
            words += c;
        }
        // The note state changes after the character is stored, so "(" and ")" stay in the words.
        if (gapHints) {
            if (c == u'(') inNote = true;
            if (c == u')') inNote = false;
        }
    }
    if (!words.isEmpty()) chunks << TextTag + words;
    if (!gap.isEmpty()) chunks << ItemTag + gap;
    // Trimming covers the whole chunk with its tag, so the blank after "Text:" stays and only the
    // trailing blanks become one.
    for (QString &chunk : chunks) chunk = TrimBlanks(chunk) + u' ';
    return chunks;
}

TGapPiece WordPiece(const QString &words)
{
    TGapPiece piece;
    piece.Text = words;
    if (piece.Text.contains(u'|')) {
        // A "|" anywhere in the piece sets the break and is removed.
        piece.BreakAfter = true;
        piece.Text.remove(u'|');
    }
    return piece;
}

// "go/ /went" gives "go/went". When every piece is blank, the text is returned unchanged. The kept
// pieces are not trimmed.
QString WordAlternatives(const QString &alternatives)
{
    QStringList words;
    for (const QString &a : alternatives.split(u'/'))
        if (!TrimBlanks(a).isEmpty()) words << a;
    return words.isEmpty() ? alternatives : words.join(u'/');
}

TGapPiece TypedGapPiece(const QString &gapText, bool wordsOnly)
{
    TGapPiece piece;
    piece.Gap = true;
    const QString text = TrimBlanks(gapText);
    const auto alternatives = [wordsOnly](const QString &written) {
        return wordsOnly ? WordAlternatives(written) : written;
    };
    // Without a prompt, the hint is the alternatives and Text stays empty.
    if (!text.contains(u'{')) {
        piece.Hint = alternatives(text);
        return piece;
    }
    const qsizetype close = text.indexOf(u'}');
    // When "}" is missing, the whole text, "{" included, becomes the hint.
    piece.Hint = alternatives(TrimBlanks(close < 0 ? text : text.mid(close + 1)));
    // The positions are read from just after a leading "{". For example, "{1;3}went" gives
    // positions "1;3" and the mask "w*n*".
    const QString positions = close < 1 ? QString() : text.mid(1, close - 1);
    piece.Text = PromptMask(piece.Hint, positions);
    return piece;
}

int PickListCount(const QString &gapText) { return int(CutPieces(TrimBlanks(gapText), u';').size()); }

QString PickListRight(const QString &gapText)
{
    const QStringList options = CutPieces(TrimBlanks(gapText), u';');
    return options.isEmpty() ? QString() : TrimBlanks(options.first());
}

// "a;b;c" with place 2 gives c;b;a. A place out of range returns the options in written order.
QStringList PickListOptions(const QString &gapText, int place)
{
    QStringList options = CutPieces(TrimBlanks(gapText), u';');
    if (options.isEmpty() || place < 0 || place >= options.size()) return options;
    const QString right = TrimBlanks(options.first());
    options[0] = options[place];
    options[place] = right;
    return options;
}

QString PromptMask(const QString &Alternatives, const QString &Positions)
{
    QStringList shown = Positions.split(u';');
    for (QString &p : shown) p = TrimBlanks(p);
    const QString first = Alternatives.section(u'/', 0, 0);
    QString mask;
    for (qsizetype i = 0; i < first.size(); ++i)
        mask += shown.contains(QString::number(i + 1)) ? first[i] : QChar(u'*');
    return mask;
}

// Text 12 pixels wide gives a gap of 50; text 40 pixels wide gives 60.
int GapWidth(int textWidth) { return qMax(textWidth + 20, 50); }

QStringList GapAlternatives(const TGapPiece &gap)
{
    // An option is one choice even when it holds "/".
    if (gap.Chosen) return gap.Hint.isEmpty() ? QStringList() : QStringList{gap.Hint};
    // A typed gap is cut at "/", so a trailing "/" adds no empty alternative.
    return CutPieces(gap.Hint, u'/');
}

bool GapAccepted(const TGapPiece &gap)
{
    const QString entry = UpperCaseCp1250(gap.Text);
    for (const QString &alternative : GapAlternatives(gap))
        if (UpperCaseCp1250(alternative) == entry) return true;
    return false;
}

int CountWrongGaps(const QList<TGapPiece> &pieces)
{
    int wrong = 0;
    for (const TGapPiece &p : pieces)
        if (p.Gap && !GapAccepted(p)) ++wrong;
    return wrong;
}

QString GapModelAnswer(const TGapPiece &gap)
{
    const QStringList alternatives = GapAlternatives(gap);
    // The last non-empty alternative is the model answer: "go/went" gives "went".
    for (qsizetype i = alternatives.size() - 1; i >= 0; --i)
        if (!alternatives[i].isEmpty()) return TrimBlanks(alternatives[i]);
    return QString();
}

QString FirstAlternative(const TGapPiece &gap)
{
    return gap.Chosen ? gap.Hint : gap.Hint.section(u'/', 0, 0);
}

QString GetFilledText(const QList<TGapPiece> &pieces)
{
    return BuildSentence(pieces, [](const TGapPiece &gap, bool &cutNote) {
        // A filled gap cuts the note that follows it, unless its entry is "-".
        const QString entry = TrimBlanks(gap.Text);
        cutNote = entry != NoWord;
        return entry;
    });
}

QString GetCorrectText(const QList<TGapPiece> &pieces)
{
    // What the gap gives decides "-" and the joined apostrophe, and only the
    // note after a gap leaves the model (a word in parentheses elsewhere stays).
    return BuildSentence(pieces, [](const TGapPiece &gap, bool &cutNote) {
        // An accepted entry stands as typed, trimmed; any other gap gives its model answer.
        cutNote = true;
        return GapAccepted(gap) ? TrimBlanks(gap.Text) : GapModelAnswer(gap);
    });
}

void RemoveGapHints(QList<TGapPiece> &pieces)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Gaps answered "-" keep the note after them.
        if (!pieces[i].Gap || TrimBlanks(pieces[i].Text) == NoWord) continue;
        // Only the text pieces up to the next gap are searched. An unclosed "(" empties its piece
        // and goes on, so a later ")" ends the note.
        for (qsizetype j = i + 1; j < pieces.size() && !pieces[j].Gap; ++j) {
            if (pieces[j].Text.isEmpty()) continue;
            const TNoteCut cut = CutNote(pieces[j].Text);
            pieces[j].Text = cut.Text;
            if (!cut.Open) break;
        }
    }
}

QString SentenceText(const QString &text)
{
    QString s = text;
    while (s.contains(QStringLiteral("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return UpperFirstChar(TrimBlanks(s));
}

QString MaskOf(const QString &Text) { return QString(Text.size(), u'*'); }

int CountMaskChars(const QString &Text) { return int(Text.count(u'*')); }

int RandomMaskPos(const QString &Text)
{
    // With no "*", 0 is returned without a draw.
    if (!Text.contains(u'*')) return 0;   // the draw could only end at 0
    for (;;) {
        const int p = Random(int(Text.size()) + 1);
        // Draws repeat until they give 0 or the 1-based position of a "*".
        if (p == 0 || Text[p - 1] == u'*') return p;
    }
}

TRevealed RevealOneLetter(const QString &Entry, const QString &First, int Round)
{
    // An empty entry becomes the full mask of First and counts as changed.
    if (Entry.isEmpty()) return {MaskOf(First), true};
    // In round 0, or with one "*" left, nothing is revealed. For example, "w**t" for "went" with
    // draw 2 gives "we*t".
    if (Round != 0 && CountMaskChars(Entry) != 1) {
        QString text = Entry;
        const int p = RandomMaskPos(text);
        if (p > 0 && p <= First.size()) text[p - 1] = First[p - 1];
        return {text, true};
    }
    return {Entry, false};
}

QList<TFlowPlace> FlowGapText(const QList<TFlowItem> &items, int boxWidth,
                              const std::function<int(const QString &)> &labelWidth, int *height)
{
    // Pieces start at x 10 and y 5, and each line is 30 pixels high.
    constexpr int Left = 10, Top = 5, LineHeight = 30;
    QList<TFlowPlace> places;
    int x = Left, y = Top;
    for (const TFlowItem &item : items) {
        // A control wider than the box stays on its own line instead of
        // leaving an empty one above it.
        if (x > Left && x + item.Width > boxWidth - 15) {
            y += LineHeight;
            x = Left;
        }
        // Gap controls sit 3 pixels above their line's labels.
        TFlowPlace place{QPoint(x, item.Label ? y : y - 3), item.Text, item.Width};
        if (item.Label) {
            // A label at the start of a line loses its leading blank; a label right after a gap
            // gains one. Its width is measured again only when its text changed.
            if (x <= Left) {
                if (place.Text.startsWith(u' ')) place.Text.remove(0, 1);
            } else if (item.AfterGap && !place.Text.startsWith(u' ')) {
                place.Text.prepend(u' ');
            }
            if (place.Text != item.Text) place.Width = labelWidth(place.Text);
        }
        x += place.Width;
        places << place;
        // A label with BreakAfter starts a new line.
        if (item.Label && item.BreakAfter) {
            y += LineHeight;
            x = Left;
        }
    }
    // A last line with content adds a line height. For example, y 35 gives height 65.
    if (height) *height = y + (x > Left ? LineHeight : 0);
    return places;
}

QStringList SentenceVariants(const QString &question, int gapKind)
{
    QString text = question;
    if (gapKind == TypedGaps) {
        text = RemoveNotesAfterBracket(text, u']');
        // A letter prompt only helps while the gap is answered.
        for (qsizetype at = text.indexOf(QStringLiteral("[{")); at >= 0; at = text.indexOf(QStringLiteral("[{"), at + 1)) {
            const qsizetype close = text.indexOf(u'}', at);
            if (close < 0) break;
            // "[{1;3}went]" becomes "[went]".
            text.remove(at + 1, close - at);
        }
        // The check takes no empty alternative beside a word, so no right sentence leaves its gap out.
        for (qsizetype at = text.indexOf(u'['); at >= 0; at = text.indexOf(u'[', at + 1)) {
            const qsizetype close = text.indexOf(u']', at);
            if (close < 0) break;
            // Blank alternatives are dropped from each gap.
            text.replace(at + 1, close - at - 1, WordAlternatives(text.mid(at + 1, close - at - 1)));
        }
    } else {
        // An option list gives the sentence with its right option.
        text = RemoveNotesAfterBracket(text, u'>');
        for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at)) {
            const qsizetype close = text.indexOf(u'>', at);
            if (close < 0) break;
            const QString right = PickListRight(text.mid(at + 1, close - at - 1));
            text.replace(at, close - at + 1, right);
            // The search goes on after the inserted option.
            at += right.size();
        }
    }
    QStringList variants;
    // The variants are built from the text with its gaps resolved.
    ExpandAlternativesStrict(text, true, variants);
    // A note cut out leaves two blanks behind.
    for (QString &v : variants) v = JoinApostrophes(v).replace(QStringLiteral("  "), QStringLiteral(" "));
    return variants;
}
