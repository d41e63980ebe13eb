/*
 * Checks an exercise before saving and edits the markers in question and answer texts. Gap kinds
 * mark answers with "[" and "]" and separate choices with "/"; the other kinds use "<", ">" and
 * ";". The checks run in a fixed order and return the first failure, with its message, the
 * question index and the field to focus. The editing functions take the text, a caret given as the
 * count of characters before it and a selection length, and work on 1-based positions through At
 * and Span. They return a TMarkupEdit with the new text, the caret and whether anything changed;
 * where words must be chosen, the caller's TListEditor runs the dialog.
 */
#include "authoring/EditMarkup.h"

#include "core/compare.h"
#include "core/hmsg.h"
#include "core/struct.h"

namespace {

// Kind codes compared against the kind argument; any other value takes the branches for kinds that
// are neither text nor gap kinds.
enum : int { MLT = 0, MPD = 1, STM = 10, LTE = 12, LTM = 13, STE = 14, LTD = 15, PMD = 16, STD = 20 };

// Text kinds keep their answers inside the question text. Of them, LTE, STE and LTD are gap kinds,
// and STM and LTM are list kinds.
bool IsTextKind(int kind) { return kind == STM || kind == LTE || kind == LTM || kind == STE || kind == LTD; }
bool IsGapKind(int kind) { return kind == LTE || kind == STE || kind == LTD; }

struct TMarkers {
    QChar Open, Close, Separator;
};

TMarkers MarkersOf(int kind)
{
    return IsGapKind(kind) ? TMarkers{u'[', u']', u'/'} : TMarkers{u'<', u'>', u';'};
}

// GapDelimiters end a word for InsertGap and InsertList. The wizard's left set lacks ';', and its
// right set also lacks ':', so a colon ends a word before it but not after it.
const QString GapDelimiters = QStringLiteral(" !\"(),.:;?");
const QString WizardLeft = QStringLiteral(" !\"(),.:?");
const QString WizardRight = QStringLiteral(" !\"(),.?");

// T[k] of the 1-based positions the commands are written in.
QChar At(const QString &text, int k) { return text.at(k - 1); }

// T[first .. last], empty when last < first (never Qt's "rest of the text").
QString Span(const QString &text, int first, int last)
{
    // Clamping lets callers pass ends past either side of the text; an empty or inverted range
    // gives an empty string.
    first = qMax(first, 1);
    last = qMin(last, int(text.size()));
    return last < first ? QString() : text.mid(first - 1, last - first + 1);
}

// Without a question index or field, the failure reports on the exercise as a whole.
TSaveCheck Failed(const QString &message, int question = -1, TCheckField field = TCheckField::None)
{
    return TSaveCheck{false, message, question, field};
}

QString NoQuestionText()
{
    return GetMessageText(QStringLiteral("hmsgNoQuestion"), QStringLiteral("Ćwiczenie musi mieć chociaż jedno pytanie"));
}

TSaveCheck MarkupFailed(const char *key, const char *deflt, int question)
{
    return Failed(GetMessageText(QLatin1String(key), QString::fromUtf8(deflt)), question);
}

} // namespace

// ---------------------------------------------------------------------------
// Save checks.

TSaveCheck CheckHeader(const TDrill &drill, int kind, bool questionEnabled)
{
    const TFileHeader &hd = drill.Header;
    // The field to focus is the first of the two that is empty, so when both are empty the first
    // language's field is named.
    auto pair = [](const QString &a, const QString &b, TCheckField fa, TCheckField fb, const char *key,
                   const QString &deflt) -> TSaveCheck {
        if (!a.isEmpty() && !b.isEmpty()) return {};
        return Failed(GetMessageText(QLatin1String(key), deflt), -1, a.isEmpty() ? fa : fb);
    };
    // The checks run in this order: descriptions, instructions, STD's direction texts, having a
    // question at all, a lone empty question, then the markers; the first failure is returned.
    TSaveCheck check = pair(hd.Description1.Str, hd.Description2.Str, TCheckField::D1, TCheckField::D2,
                            "hmsgDescNotSet", QStringLiteral("Proszę podać opisy w obu językach."));
    if (!check.Ok) return check;
    check = pair(hd.Instruction1.Str, hd.Instruction2.Str, TCheckField::I1, TCheckField::I2, "hmsgInstrNotSet",
                 QStringLiteral("Proszę podać instrukcje w obu językach."));
    if (!check.Ok) return check;
    if (kind == STD) {
        check = pair(hd.Additional1.Str, hd.Additional2.Str, TCheckField::C1, TCheckField::C2, "hmsgDirectionNotSet",
                     QStringLiteral("Proszę podać wszystkie opisy kierunków."));
        if (!check.Ok) return check;
    }
    if (drill.Questions.IsEmpty()) return Failed(NoQuestionText());
    // A single question with an empty text counts as none only when questionEnabled is set and the
    // kind is neither a text kind nor PMD.
    if (drill.Questions.Count() == 1 && questionEnabled && !IsTextKind(kind) && kind != PMD
        && drill.Questions[0].Question.isEmpty())
        return Failed(NoQuestionText());
    return CheckMarkers(drill, kind);
}

TSaveCheck CheckMarkers(const TDrill &drill, int kind)
{
    // Each question is checked once per answer, so a question without answers is not checked. For
    // text kinds every pass reads the question text; for the others it reads that answer's text.
    for (int i = 0; i < drill.Questions.Count(); ++i) {
        const TQuestionItem &q = drill.Questions[i];
        for (int j = 0; j < q.Answers.Count(); ++j) {
            const QString text = IsTextKind(kind) ? q.Question : q.Answers[j].Answer;
            // For MLT and MPD the correct index must be below the answer count; for example,
            // CCount 3 with three answers fails.
            if ((kind == MLT || kind == MPD) && q.CCount >= q.Answers.Count())
                return MarkupFailed("hmsgWrongCorrectIndex", "Błędny indeks poprawnej odpowiedzi.", i);
            // In every kind, "[" and "]" must be equal in number; gap kinds also need at least one
            // of each.
            if (text.count(u'[') != text.count(u']'))
                return MarkupFailed("hmsgGapMarkersUneven", "Nie zgadza się ilość znsczników", i);
            if (IsGapKind(kind) && (!text.contains(u'[') || !text.contains(u']')))
                return MarkupFailed("hmsgNoGapMarkers", "Brak znaczników pól edycyjnych.", i);
            // The same holds for "<" and ">", and STM and LTM need at least one of each. Each
            // failure names question i.
            if (text.count(u'<') != text.count(u'>'))
                return MarkupFailed("hmsgListMarkersUneven", "Nie zgada się ilość znaczników.", i);
            if ((kind == STM || kind == LTM) && (!text.contains(u'<') || !text.contains(u'>')))
                return MarkupFailed("hmsgNoListMarkers", "Brak znaczników list wyboru.", i);
        }
    }
    return {};
}

// ---------------------------------------------------------------------------
// Commands of the text memos.

TMarkupEdit InsertGap(const QString &text, int caret, int selection, int kind)
{
    // The gap covers T[s .. e-1], where s is one past the nearest delimiter at or before the caret
    // and e is the first delimiter after it. With "the cat sat" and the caret at 5 (after "the
    // c"), s is 5, e is 8 and the result is "the [cat] sat"; a caret right after a blank marks the
    // next word.
    const TMarkers m = MarkersOf(kind);
    const int length = int(text.size());
    const int p = qBound(0, caret, length);
    int s = 1;
    for (int k = p; k >= 1; --k)
        if (GapDelimiters.contains(At(text, k))) {
            s = k + 1;
            break;
        }
    int e;
    if (selection > 0) {
        // A selection sets the end from its length, capped at one past the text.
        e = qMin(s + selection, length + 1);
    } else if (p >= length) {
        e = length;
    } else {
        e = length;
        for (int k = p + 1; k <= length; ++k)
            if (GapDelimiters.contains(At(text, k))) {
                e = k;
                break;
            }
    }
    // A word ending the text ends the gap too; a delimiter there stays outside.
    if (e == length && e >= 1 && !GapDelimiters.contains(At(text, e))) e = length + 1;
    // At the end of "the cat sat", e grows from 11 to 12, giving "the cat [sat]". A caret after a
    // delimiter that ends the text leaves e below s, so "sat." with the caret at 4 gives "sat.[]".
    if (e < s) e = s;
    TMarkupEdit result;
    result.Text = text.left(s - 1) + m.Open + Span(text, s, e - 1) + m.Close + text.mid(e - 1);
    // The caret keeps its old count and is not moved past the inserted open marker.
    result.Caret = p;
    result.Changed = true;
    return result;
}

TMarkupEdit InsertList(const QString &text, int caret, int selection, int kind, const TListEditor &editList)
{
    const TMarkers m = MarkersOf(kind);
    // The list word's bounds also stop at a gap's brackets.
    const QString left = GapDelimiters + u'[', right = GapDelimiters + u']';
    const int length = int(text.size());
    const int p = qBound(0, caret, length);
    TMarkupEdit unchanged{text, p, false};

    // L: 0 after a close marker; atStart when the scan met nothing before the text's start.
    int l = 0;
    bool atStart = true;
    // A close marker met first means the caret is past a group, so no left bound is found. An open
    // marker, a blank or a left delimiter gives l. Reaching the text's start counts as a bound
    // before position 1.
    for (int k = p; k >= 1; --k) {
        const QChar c = At(text, k);
        if (c == m.Close) {
            atStart = false;
            break;
        }
        if (c == m.Open || c == u' ' || left.contains(c)) {
            l = k;
            atStart = false;
            break;
        }
    }
    const bool lFound = l != 0 || atStart;
    int r = l;
    bool rFound = lFound;
    if (p <= length) {
        r = length + 1;
        rFound = true;
        // Scanning forward from T[p], an open marker means there is no right bound. A close
        // marker, a blank or a right delimiter gives r, and reaching the end gives r one past it.
        for (int k = qMax(p, 1); k <= length; ++k) {
            const QChar c = At(text, k);
            if (c == m.Open) {
                r = 0;
                rFound = false;
                break;
            }
            if (c == m.Close || c == u' ' || right.contains(c)) {
                r = k;
                break;
            }
        }
    }
    bool lOk = lFound, rOk = rFound && r != 0;
    // With neither bound and no selection, the nearest blanks around the caret are used instead.
    if (!lOk && !rOk && selection <= 0) {
        l = text.lastIndexOf(u' ', p - 1) + 1;              // 0 when none
        const int next = p >= 1 ? int(text.indexOf(u' ', p - 1)) : int(text.indexOf(u' '));
        r = next < 0 ? 0 : next + 1;
        lOk = l != 0;
        rOk = r != 0;
        atStart = false;
    }

    QString word;
    int first = 0, last = 0;   // the word is T[first .. last]
    // The word is the selection T[p+1 .. p+selection], or else T[l+1 .. r-1] between the bounds.
    // For "the cat sat" with the caret at 5, l is 4, r is 8 and the word is "cat".
    if (selection > 0) {
        first = p + 1;
        last = qMin(p + selection, length);
        word = Span(text, first, last);
    } else if (lOk && rOk) {
        first = (atStart ? 0 : l) + 1;
        last = r - 1;
        word = Span(text, first, last);
    }

    QString x = editList(GetMessageText(QStringLiteral("hmsgChoiceListWords"), QStringLiteral("Word list")), word);
    // An empty result from editList leaves the text unchanged, with Changed false.
    if (x.isEmpty()) return unchanged;
    // The result of editList is read in the "<" ";" ">" form and rewritten to the kind's markers,
    // so for a gap kind "<cat;dog>" becomes "[cat/dog]".
    x.replace(u'<', m.Open).replace(u'>', m.Close).replace(u';', m.Separator);

    TMarkupEdit result;
    result.Changed = true;
    if (selection > 0 || (lOk && rOk)) {
        // Where the text already has an open marker just before the word, or a close marker just
        // after it, the result drops its own so the markers are not doubled.
        if (!atStart && l >= 1 && selection <= 0 && At(text, l) == m.Open) x.remove(0, 1);
        if (selection > 0 && p >= 1 && At(text, p) == m.Open) x.remove(0, 1);
        const int after = selection > 0 ? last + 1 : r;
        if (after >= 1 && after <= length && At(text, after) == m.Close) x.chop(1);
        // The items replace the word, and qMax keeps an empty word (last = first - 1) from cutting
        // text. For example, "<cat;dog>" for "cat" turns "the cat sat" into "the <cat;dog> sat",
        // with the caret at 14.
        result.Text = text.left(first - 1) + x + text.mid(qMax(last, first - 1));
    } else if (!lOk && !rOk) {
        // With no bound at all, the items go before the whole text.
        result.Text = x + text;
    } else {
        // One boundary only: no word; the items go in at the caret.
        result.Text = text.left(p) + x + text.mid(p);
    }
    result.Caret = p + int(x.size());
    return result;
}

TMarkupEdit RemoveMarkers(const QString &text, int caret, int kind)
{
    const TMarkers m = MarkersOf(kind);
    const int length = int(text.size());
    const int p = qBound(0, caret, length);
    const TMarkupEdit unchanged{text, p, false};
    int l = 0, r = 0;
    // Scanning backwards, a close marker before any open one means the caret is outside a group
    // and nothing changes; the forward scan stops the same way at an open marker.
    for (int k = p; k >= 1; --k) {
        if (At(text, k) == m.Close) return unchanged;
        if (At(text, k) == m.Open) {
            l = k;
            break;
        }
    }
    for (int k = p + 1; k <= length; ++k) {
        if (At(text, k) == m.Open) return unchanged;
        if (At(text, k) == m.Close) {
            r = k;
            break;
        }
    }
    if (l == 0 && r == 0) return unchanged;
    TMarkupEdit result{text, p, true};
    // A whole group is replaced by its first item. In "the <cat;dog> sat" with the caret at 6, l
    // is 5 and r is 13, giving "the cat sat"; an empty group simply vanishes.
    if (l != 0 && r != 0) {
        const QString content = Span(text, l + 1, r - 1);
        const QString first = content.isEmpty() ? QString() : content.section(m.Separator, 0, 0);
        result.Text = text.left(l - 1) + first + text.mid(r);
    } else if (l != 0) {
        // When only one marker was found, that marker alone is deleted.
        result.Text.remove(l - 1, 1);
    } else {
        result.Text.remove(r - 1, 1);
    }
    // The caret is clamped to the now shorter text.
    result.Caret = qMin(p, int(result.Text.size()));
    return result;
}

QString MarkEveryNthWord(const QString &text, int n, int kind)
{
    // An n below 1 returns the text unchanged.
    if (n < 1) return text;
    QString flat = text;
    // Line breaks become blanks and square brackets are removed, so the result is a single line of
    // words, each followed by one blank. Earlier gaps lose their markers, while angle brackets are
    // kept.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    flat.remove(u'[').remove(u']');
    QStringList words;
    // Empty pieces from repeated blanks are dropped.
    for (const QString &piece : flat.split(u' '))
        if (!piece.trimmed().isEmpty()) words << piece;
    const bool gap = IsGapKind(kind);
    QString result;
    // With n 3, words 3, 6, 9 and so on are marked; with n 1, every word but the first is.
    for (int i = 0; i < words.size(); ++i) {
        // Counted from the first word as word 1, which itself is never marked.
        if (i >= 1 && (i + 1) % n == 0)
            result += (gap ? u'[' : u'<') + words[i] + (gap ? u']' : u'>');
        else
            result += words[i];
        result += u' ';
    }
    return result;
}

QString AnswerFromText(const QString &text)
{
    // Only the angle markers are removed; square brackets and the separators stay.
    QString answer = text;
    return answer.remove(u'<').remove(u'>');
}

QStringList AcceptedSentences(const QString &text)
{
    QString t = text;
    // Each "] (" or "](" after a gap starts a note: everything from its "(" to the next ")" is
    // removed and the "]" is kept. So "a [b] (n) c" becomes "a [b] c" once the doubled blank is
    // closed up.
    for (const QString &opener : {QStringLiteral("] ("), QStringLiteral("](")}) {
        for (;;) {
            const qsizetype at = t.indexOf(opener);
            if (at < 0) break;
            const qsizetype open = at + opener.size() - 1;
            const qsizetype close = t.indexOf(u')', open);
            // A "(" with no ")" after it ends the removal for that opener.
            if (close < 0) break;
            t.remove(open, close - open + 1);
            // "] (note) x" keeps one blank between the gap and the next word.
            if (open > 0 && open < t.size() && t.at(open) == u' ' && t.at(open - 1) == u' ') t.remove(open, 1);
        }
    }
    QStringList sentences;
    // ExpandAlternativesStrict expands the remaining text into the sentences list; a blank before
    // an apostrophe is then closed up in each sentence.
    ExpandAlternativesStrict(t, true, sentences);
    for (QString &s : sentences) s.replace(QStringLiteral(" '"), QStringLiteral("'"));
    return sentences;
}

QString StripFirstBracket(const QString &text)
{
    // Only the first "[" and the first "]" after it are used; without such a pair the text is only
    // trimmed. For example, "cat [x]" gives "cat".
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
    if (close < 0) return text.trimmed();
    QString result = text;
    return result.remove(open, close - open + 1).trimmed();
}

// ---------------------------------------------------------------------------
// The choice-list dialog and the answer wizard.

QStringList SplitListItems(const QString &text, int kind)
{
    QString t = text;
    // One marker of either kind is stripped at each end, and the split uses "/" for gap kinds and
    // ";" otherwise. An empty text gives one empty item.
    if (t.startsWith(u'<') || t.startsWith(u'[')) t.remove(0, 1);
    if (t.endsWith(u'>') || t.endsWith(u']')) t.chop(1);
    QStringList items = t.split(IsGapKind(kind) ? u'/' : u';');
    for (QString &item : items) item = item.trimmed();
    return items;
}

// The result is always in the "<" ";" ">" form, whatever the kind; InsertList and AddAlternatives
// convert that form after editList returns.
QString JoinListItems(const QStringList &lines) { return u'<' + lines.join(u';') + u'>'; }

bool BracketsBalanced(const QString &text, int first, int last)
{
    // Only the counts over T[first .. last] are compared.
    const QString part = Span(text, first, last);
    return part.count(u'[') == part.count(u']');
}

namespace {

// The wizard's word at the caret: T[first .. last].
void WizardWord(const QString &text, int p, const QString &right, int &first, int &last)
{
    const int length = int(text.size());
    // first follows the nearest left delimiter at or before the caret, and last precedes the first
    // right delimiter from T[max(p,1)]. So "the cat sat" at caret 5 gives 5 and 7, the word "cat".
    // With the caret right after a blank, T[p] stops the right scan at once and the word is empty.
    first = 1;
    for (int k = p; k >= 1; --k)
        if (WizardLeft.contains(At(text, k))) {
            first = k + 1;
            break;
        }
    last = length;
    for (int k = qMax(p, 1); k <= length; ++k)
        if (right.contains(At(text, k))) {
            last = k - 1;
            break;
        }
    if (last < first - 1) last = first - 1;
}

// The selection or the word at the caret, false for an unbalanced selection.
bool WizardTarget(const QString &text, int caret, int selection, const QString &right, int &first, int &last)
{
    const int p = qBound(0, caret, int(text.size()));
    if (selection > 0) {
        first = p + 1;
        last = qMin(p + selection, int(text.size()));
        // A selection that cuts a bracket group is refused, and the callers return the text
        // unchanged.
        return BracketsBalanced(text, first, last);
    }
    WizardWord(text, p, right, first, last);
    return true;
}

} // namespace

TMarkupEdit SetOption(const QString &text, int caret, int selection)
{
    int first, last;
    if (!WizardTarget(text, caret, selection, WizardRight, first, last)) return {text, caret, false};
    // The caret goes just past the new "]": "the cat sat" at caret 5 becomes "the [cat] sat" with
    // the caret at 9. An empty word gives "[]".
    const QString result = text.left(first - 1) + u'[' + Span(text, first, last) + u']' + text.mid(last);
    return {result, last + 2, true};
}

TMarkupEdit AddAlternatives(const QString &text, int caret, int selection, const TListEditor &editList)
{
    int first, last;
    // Here the word also stops before an existing "]". Its "/" are passed to editList as ";" and
    // turned back, so a result of "<cat;dog>" replaces the word as "[cat/dog]", with the caret
    // after it.
    if (!WizardTarget(text, caret, selection, WizardRight + u']', first, last)) return {text, caret, false};
    QString word = Span(text, first, last);
    word.replace(u'/', u';');
    QString x = editList(GetMessageText(QStringLiteral("hmsgChoiceListAlts"), QStringLiteral("Alternatives")), word);
    // An empty result from editList leaves both the text and the caret as they were.
    if (x.isEmpty()) return {text, caret, false};
    if (x.startsWith(u'<')) x.remove(0, 1);
    if (x.endsWith(u'>')) x.chop(1);
    x.replace(u';', u'/');
    const QString group = u'[' + x + u']';
    return {text.left(first - 1) + group + text.mid(last), first - 1 + int(group.size()), true};
}
