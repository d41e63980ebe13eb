#include "core/compare.h"

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/Cp1250.h"

namespace {

// Longer answers are compared on their first this many characters.
constexpr int MaxComparedChars = 65255;

// Bound on the characters an expansion may build, intermediate texts and
// dropped duplicates included: 8 M characters (8 MB of Windows-1250 text).
// Seventeen two-way groups, 65,535 variants at the cap, build under 3 M;
// nested groups with a long tail would otherwise build gigabytes. Past it
// the expansion stops and keeps the variants it has, as at MaxVariants.
constexpr qsizetype MaxExpandedChars = 8 * 1024 * 1024;

// Bound on matching a typed text against the groups directly: the 64-bit
// words of state held for the open groups (nesting depth times the folded
// typed text's length / 64). The work itself is bounded by the compared
// characters of both texts, so an answer of any length that an exercise can
// hold is matched whole; only groups nested thousands deep against a long
// typed text take the expansion, within its own bounds.
constexpr qsizetype MaxOpenGroupWords = qsizetype(1) << 18;

// Marks that count as a blank.
bool IsBlankMark(unsigned char c)
{
    switch (c) {
    case '!': case '"': case ',': case '.': case '/': case ':': case ';': case '?':
        return true;
    default:
        return false;
    }
}

// Characters a blank in front of which does not count.
bool DropsBlankBefore(unsigned char c)
{
    return c == ' ' || c == '(' || c == ')' || c == '-' || IsBlankMark(c);
}

// The character at p, 0 past the end (texts never hold a zero byte).
unsigned char At(const QByteArray &s, int p)
{
    return p < s.size() ? static_cast<unsigned char>(s[p]) : 0;
}

QByteArray Prepared(const QString &text)
{
    QByteArray s = ToCp1250(text);
    int start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '"'))
        ++start;
    return s.mid(start, MaxComparedChars);
}

bool CountsAsBlank(unsigned char c) { return c == ' ' || IsBlankMark(c); }

// What counts of a prepared text: every mark is a blank, and a blank counts
// only where the character after it is neither the end nor one of those that
// drop it. Two texts are equal when these agree. Zero bytes at the end count
// as the end itself.
QByteArray Folded(const QByteArray &s)
{
    QByteArray out;
    out.reserve(s.size());
    for (int p = 0; p < s.size(); ++p) {
        const unsigned char c = At(s, p);
        if (!CountsAsBlank(c))
            out += char(c);
        else if (p + 1 < s.size() && !DropsBlankBefore(At(s, p + 1)))
            out += ' ';
    }
    while (out.endsWith('\0'))
        out.chop(1);
    return out;
}

// The first letter may be typed in the other case, and only a letter with
// its own capital counts: not any two bytes that lie 32 apart.
bool FirstLettersAgree(unsigned char expected, unsigned char given)
{
    return expected == given || (IsCp1250Letter(expected) && IsCp1250Letter(given) &&
                                 UpperCp1250Byte(expected) == UpperCp1250Byte(given));
}

// Two folded texts, the expected one first. A letter in the first place of a
// folded text is always the text's own first character (a mark or blank there
// folds to a blank or vanishes), so the first-letter rule holds on the folds.
bool SameFolded(const QByteArray &expected, const QByteArray &given)
{
    if (expected.size() != given.size())
        return false;
    return expected.isEmpty() || (FirstLettersAgree(At(expected, 0), At(given, 0)) &&
                                  QByteArrayView(expected).sliced(1) == QByteArrayView(given).sliced(1));
}

// Sets of positions 0..n in the folded given text, one bit each.
using TBits = std::vector<quint64>;

void Unite(TBits &into, const TBits &other)
{
    for (size_t w = 0; w < into.size(); ++w)
        into[w] |= other[w];
}

// How far the variants read so far of one pattern have matched the folded
// given text: Matched bit k when k of its characters are matched, Waiting bit
// k the same with a blank read after them that the next character judges.
struct TReach {
    bool Nothing = false; // the empty variant: nothing read
    bool Lead = false;    // only leading blanks and double quotes, which never count
    TBits Matched, Waiting;

    // No words: nothing reached yet, and nothing held.
    explicit TReach(size_t words = 0) : Matched(words), Waiting(words) {}
    void Add(const TReach &other)
    {
        if (Matched.empty()) {
            *this = other;
            return;
        }
        Nothing |= other.Nothing;
        Lead |= other.Lead;
        Unite(Matched, other.Matched);
        Unite(Waiting, other.Waiting);
    }
};

// Matches a typed text against the variants of a pattern without building
// them. The pattern is read once, left to right; a group starts each of its
// choices from the reach at its "[" and gathers the reach at their ends, so
// the work is the pattern's length times the typed text's, whatever the
// number of variants. Each character only updates the words of positions
// that can still end in a match (TLive), so a typed text about as long as
// the pattern, as a right answer is, costs little more than reading both.
class TVariantMatcher {
public:
    // given: the typed text folded.
    explicit TVariantMatcher(const QByteArray &given)
        : Given(given), Words(WordsFor(given)), Equal(256), BlankThen(256)
    {
        for (int k = 1; k < Given.size(); ++k)
            SetBit(EqualTo(At(Given, k)), k);
        if (!Given.isEmpty())
            for (int c = 0; c < 256; ++c)
                if (FirstLettersAgree(c, At(Given, 0)))
                    SetBit(EqualTo(c), 0);
    }

    static size_t WordsFor(const QByteArray &given) { return size_t(given.size()) / 64 + 1; }

    bool Matches(const QByteArray &pattern, bool givenEmpty)
    {
        if (Given.size() > pattern.size())
            return false;   // no variant folds to more than its own length
        struct TOpenGroup {
            TReach Entry, Exit;
            bool Choices = false;
        };
        std::vector<TOpenGroup> open;
        TReach reach(Words);
        reach.Nothing = true;
        for (int p = 0; p < pattern.size(); ++p) {
            const unsigned char c = static_cast<unsigned char>(pattern[p]);
            if (c == '[') {
                open.push_back({reach, TReach()});
            } else if (c == '/' && !open.empty()) {
                open.back().Exit.Add(reach);
                open.back().Choices = true;
                reach = open.back().Entry;
            } else if (c == ']' && !open.empty()) {
                TOpenGroup &group = open.back();
                group.Exit.Add(reach);
                if (!group.Choices)
                    group.Exit.Add(group.Entry);   // an optional part
                reach = std::move(group.Exit);
                open.pop_back();
            } else {
                Step(reach, c, Live(p, pattern.size()));
            }
        }
        const int n = Given.size();
        return TestBit(reach.Matched, n) || TestBit(reach.Waiting, n) || (reach.Lead && n == 0) ||
               (reach.Nothing && givenEmpty);
    }

private:
    static void SetBit(TBits &bits, int k)
    {
        bits[size_t(k) / 64] |= quint64(1) << (k % 64);
    }
    static bool TestBit(const TBits &bits, int k) { return bits[size_t(k) / 64] >> (k % 64) & 1; }

    TBits &EqualTo(unsigned char c)
    {
        TBits &bits = Equal[c];
        if (bits.empty())
            bits.resize(Words);
        return bits;
    }

    // Positions k where the given text has a blank and then c.
    const TBits &BlankThenEqualTo(unsigned char c)
    {
        TBits &bits = BlankThen[c];
        if (bits.empty()) {
            const TBits &blank = EqualTo(' ');
            const TBits &next = EqualTo(c);
            bits.resize(Words);
            for (size_t w = 0; w < Words; ++w)
                bits[w] = blank[w] & (next[w] >> 1 | (w + 1 < Words ? next[w + 1] << 63 : 0));
        }
        return bits;
    }

    // The words From..To (inclusive) of the bit sets that can still count
    // while the pattern's character p is read. No more positions are matched
    // than characters read, and a position that the pattern's remaining
    // characters cannot carry to the typed text's end is dead: m matched
    // need n - m characters more, m with a blank waiting one fewer.
    struct TLive {
        size_t From, To;
    };
    TLive Live(qsizetype p, qsizetype patternSize) const
    {
        const qsizetype n = Given.size();
        const qsizetype lowest = std::max<qsizetype>(0, n - (patternSize - p) - 1);
        return {size_t(lowest / 64), size_t(std::min(p + 1, n) / 64)};
    }

    // The reach after one more character c of the variant, in place. Words
    // outside live are neither read nor written: below it they hold only dead
    // positions, which stay dead, and above it nothing is set yet.
    void Step(TReach &r, unsigned char c, TLive live)
    {
        const bool leading = r.Nothing || r.Lead;
        r.Nothing = false;
        r.Lead = leading && (c == ' ' || c == '"');
        quint64 *matched = r.Matched.data(), *waiting = r.Waiting.data();
        if (leading && !r.Lead)
            matched[0] |= 1;   // the first character that counts
        if (CountsAsBlank(c)) {
            // Judged by the next character; a blank already waiting is dropped.
            for (size_t w = live.From; w <= live.To; ++w) {
                waiting[w] |= matched[w];
                matched[w] = 0;
            }
            return;
        }
        const quint64 *equal = EqualTo(c).data();
        if (DropsBlankBefore(c)) {
            for (size_t w = live.From; w <= live.To; ++w) {
                matched[w] = (matched[w] | waiting[w]) & equal[w];
                waiting[w] = 0;
            }
            // One place up, from the top so that each word's lower neighbour is still unmoved.
            for (size_t w = live.To + 1; w-- > live.From;)
                matched[w] = matched[w] << 1 | (w > live.From ? matched[w - 1] >> 63 : 0);
            return;
        }
        // A matched position takes c one place up; a waiting one takes the
        // blank and c two places up.
        const quint64 *blankThen = BlankThenEqualTo(c).data();
        for (size_t w = live.To + 1; w-- > live.From;) {
            matched[w] = (matched[w] & equal[w]) << 1 | (waiting[w] & blankThen[w]) << 2;
            if (w > live.From)
                matched[w] |= (matched[w - 1] & equal[w - 1]) >> 63 | (waiting[w - 1] & blankThen[w - 1]) >> 62;
        }
        for (size_t w = live.From; w <= live.To; ++w)
            waiting[w] = 0;
    }

    const QByteArray Given;
    const size_t Words;
    std::vector<TBits> Equal, BlankThen;
};

// The groups of a text as the expansion reads them: a "[" takes the first
// "]" after its inner groups, and its own "/" cut its choices. A "[" left
// open makes the text its only variant, so then every character stands as
// itself, as do a "]" and a "/" outside any group.
class TGroupedText {
public:
    enum TAt : quint8 { Literal, Open, Separator, Close };

    explicit TGroupedText(const QString &text) : Text(text), At(size_t(text.size()), Literal), Group(size_t(text.size()), -1)
    {
        std::vector<int> open;
        for (int p = 0; p < Text.size(); ++p) {
            const QChar c = Text[p];
            const size_t at = size_t(p);
            if (c == u'[') {
                open.push_back(int(Groups.size()));
                Groups.push_back({-1, {p + 1}});
                At[at] = Open;
                Group[at] = open.back();
            } else if (c == u'/' && !open.empty()) {
                Groups[size_t(open.back())].Starts.push_back(p + 1);
                At[at] = Separator;
                Group[at] = open.back();
            } else if (c == u']' && !open.empty()) {
                Groups[size_t(open.back())].Close = p;
                At[at] = Close;
                Group[at] = open.back();
                open.pop_back();
            }
        }
        if (!open.empty()) std::fill(At.begin(), At.end(), Literal);
    }

    int Size() const { return int(Text.size()); }
    TAt Kind(int p) const { return At[size_t(p)]; }
    QChar Char(int p) const { return Text[p]; }
    // After a separator: past its group's "]".
    int AfterGroup(int p) const { return Groups[size_t(Group[size_t(p)])].Close + 1; }
    // The choices of the group opened at p: its own ones, then its absence when it is optional.
    int Choices(int p) const
    {
        const TGroup &g = Groups[size_t(Group[size_t(p)])];
        return int(g.Starts.size()) + (g.Starts.size() == 1 ? 1 : 0);
    }
    int ChoiceStart(int p, int choice) const
    {
        const TGroup &g = Groups[size_t(Group[size_t(p)])];
        return choice < int(g.Starts.size()) ? g.Starts[size_t(choice)] : g.Close + 1;
    }

    // From p on, the first choice of every group.
    void CompleteWithFirstChoices(int p, QString &out) const
    {
        while (p < Size()) {
            switch (Kind(p)) {
            case Literal: out += Text[p]; ++p; break;
            case Separator: p = AfterGroup(p); break;
            default: ++p; break;
            }
        }
    }
    // Every group left out.
    QString WithoutGroups() const
    {
        QString out;
        for (int p = 0; p < Size();) {
            if (Kind(p) == Open) {
                p = Groups[size_t(Group[size_t(p)])].Close + 1;
            } else {
                out += Text[p];
                ++p;
            }
        }
        return out;
    }

private:
    struct TGroup {
        int Close;
        std::vector<int> Starts;   // of each choice
    };
    const QString Text;
    std::vector<TAt> At;
    std::vector<int> Group;   // the group of an Open, Separator or Close
    std::vector<TGroup> Groups;
};

bool IsBlank(QChar c) { return c.unicode() <= ' '; }

// Reads a variant one character at a time and says whether it still
// follows the typed text, and when nothing after can make it stop.
class TFollower {
public:
    enum TRule { Letters, Words, NonEmpty };
    enum TStep { Fail, Go, Done };
    struct TState {
        int T = 0;            // characters of the typed text followed
        bool Seen = false;    // a character other than a blank read (NonEmpty: any character)
        bool Pending = false; // Words: a blank read after a word
    };

    TFollower(TRule rule, const QString &typed) : Rule(rule), Typed(rule == Words ? JoinedWords(typed) : typed) {}
    TFollower(TFollow follow, const QString &typed) : TFollower(follow == TFollow::Words ? Words : Letters, typed) {}

    TStep Step(TState &s, QChar c) const
    {
        if (Rule == NonEmpty) return Done;
        if (Rule == Letters) {
            if (s.T < Typed.size()) {
                if (!SameLetterCp1250(c, Typed[s.T])) return Fail;
                ++s.T;
            }
            s.Seen |= !IsBlank(c);
            return s.Seen && s.T == Typed.size() ? Done : Go;
        }
        if (c == u' ') {
            s.Pending = s.Seen;
            return Go;
        }
        s.Seen = true;
        if (s.Pending) {
            // The variant's word has ended: the typed one must end there too.
            s.Pending = false;
            if (s.T >= Typed.size() || Typed[s.T] != u' ') return Fail;
            ++s.T;
        }
        if (s.T == Typed.size() || Typed[s.T] == u' ') return Done;   // every typed word followed, or one being typed
        if (!SameLetterCp1250(c, Typed[s.T])) return Fail;
        ++s.T;
        return s.T == Typed.size() ? Done : Go;
    }
    // The variant has ended.
    bool End(const TState &s) const
    {
        if (Rule != Words) return s.Seen;
        return s.Seen && s.T < Typed.size() && Typed[s.T] == u' ';   // it has fewer words, each one equal
    }
    static quint64 Key(int p, const TState &s)
    {
        return quint64(p) << 34 | quint64(s.T) << 2 | quint64(s.Seen) << 1 | quint64(s.Pending);
    }

private:
    // The words of a text cut at its blanks, one blank between them.
    static QString JoinedWords(const QString &text) { return text.split(u' ', Qt::SkipEmptyParts).join(u' '); }

    const TRule Rule;
    const QString Typed;
};

// Bound on the characters a search reads, far beyond any answer: past it the
// search gives up as if no variant followed.
constexpr qint64 MaxFollowSteps = qint64(1) << 23;

// The first variant, in the order of the choices, that the follower takes
// to its end or past the typed text. Each group is opened at most once in
// each state of the follower, so no variant is read twice from there.
std::optional<QString> FirstFollowing(const TGroupedText &text, const TFollower &follower)
{
    struct TFrame {
        int Open, Choice;
        TFollower::TState State;
        qsizetype Length;
    };
    std::vector<TFrame> frames;
    std::unordered_set<quint64> failed;
    QString out;
    TFollower::TState state;
    int p = 0;
    qint64 steps = 0;
    for (;;) {
        bool stopped = false;
        while (!stopped) {
            if (++steps > MaxFollowSteps) return std::nullopt;
            if (p == text.Size()) {
                if (follower.End(state)) return out;
                stopped = true;
                continue;
            }
            switch (text.Kind(p)) {
            case TGroupedText::Literal: {
                const TFollower::TStep step = follower.Step(state, text.Char(p));
                out += text.Char(p);
                ++p;
                if (step == TFollower::Done) {
                    text.CompleteWithFirstChoices(p, out);
                    return out;
                }
                stopped = step == TFollower::Fail;
                break;
            }
            case TGroupedText::Separator: p = text.AfterGroup(p); break;
            case TGroupedText::Close: ++p; break;
            case TGroupedText::Open:
                if (failed.count(TFollower::Key(p, state))) {
                    stopped = true;
                } else {
                    frames.push_back({p, 0, state, out.size()});
                    p = text.ChoiceStart(p, 0);
                }
                break;
            }
        }
        for (;;) {
            if (frames.empty()) return std::nullopt;
            TFrame &frame = frames.back();
            if (++frame.Choice < text.Choices(frame.Open)) {
                state = frame.State;
                out.truncate(frame.Length);
                p = text.ChoiceStart(frame.Open, frame.Choice);
                break;
            }
            failed.insert(TFollower::Key(frame.Open, frame.State));
            frames.pop_back();
        }
    }
}

void Expand(const QString &text, bool strict, bool clearFirst, QStringList &list)
{
    if (clearFirst)
        list.clear();
    if (!text.contains(QLatin1Char('['))) {
        list.append(text);
        return;
    }
    // The work list of the rule in two parts: its finished variants before
    // the position, and from the position on, the entry being opened and what
    // waits behind it, kept last first so that an entry is put in front by
    // appending it. Every text ever built stays in held, so no intermediate
    // text is expanded twice: its second expansion could only give variants
    // the first one already gave.
    QStringList variants;
    QStringList waiting{text};
    QSet<QString> held{text};
    int finished = 0;
    qsizetype built = text.size();
    bool full = false;
    while (!waiting.isEmpty() && !full) {
        const QString entry = waiting.takeLast();
        const int open = entry.lastIndexOf(QLatin1Char('['));
        if (open < 0) {
            variants.append(entry);
            continue;
        }
        const int close = entry.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) {
            // An unbalanced bracket is no group: the text stands as typed.
            list.append(text);
            return;
        }
        const QStringView prefix = QStringView(entry).left(open);
        const QStringView suffix = QStringView(entry).sliced(close + 1);
        const QStringView group = QStringView(entry).sliced(open + 1, close - open - 1);
        // The choices hold no bracket and the suffix no "[" (the group is the
        // last one), so every variant of this entry is done or none is.
        const bool done = !prefix.contains(QLatin1Char('['));
        auto emitChoice = [&](QStringView choice) {
            if (full)
                return;
            built += prefix.size() + choice.size() + suffix.size();
            if (built > MaxExpandedChars) {
                full = true;
                return;
            }
            QString variant;
            variant.reserve(prefix.size() + choice.size() + suffix.size());
            variant.append(prefix).append(choice).append(suffix);
            const qsizetype heldBefore = held.size();
            held.insert(variant);
            if (held.size() == heldBefore)
                return;
            if (done && finished == MaxVariants) {
                full = true;
                return;
            }
            waiting.append(std::move(variant));
            if (done)
                ++finished;
        };
        qsizetype from = 0;
        int choices = 0;
        for (;;) {
            const qsizetype slash = group.indexOf(QLatin1Char('/'), from);
            emitChoice(group.sliced(from, (slash < 0 ? group.size() : slash) - from));
            ++choices;
            if (slash < 0)
                break;
            from = slash + 1;
        }
        if (choices == 1 && !strict)
            emitChoice(QStringView());
    }
    // Cut short, the list keeps the finished variants still waiting too.
    for (qsizetype k = waiting.size() - 1; k >= 0; --k)
        if (!waiting[k].contains(QLatin1Char('[')))
            variants.append(waiting[k]);
    list.append(variants);
}

} // namespace

int CompareAnswer(const QString &Expected, const QString &Given)
{
    if (Expected.isEmpty())
        return Given.isEmpty() ? 0 : -1;
    return SameFolded(Folded(Prepared(Expected)), Folded(Prepared(Given))) ? 0 : -1;
}

void ExpandAlternatives(const QString &Text, bool ClearFirst, QStringList &List)
{
    Expand(Text, false, ClearFirst, List);
}

void ExpandAlternativesStrict(const QString &Text, bool ClearFirst, QStringList &List)
{
    Expand(Text, true, ClearFirst, List);
}

bool MatchesAnyVariant(const QString &Text, const QString &Given)
{
    const QByteArray pattern = ToCp1250(Text);
    int depth = 0, deepest = 0;
    for (const char c : pattern) {
        if (c == '[')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' && depth > 0)
            --depth;
    }
    if (deepest == 0 || depth > 0)
        return CompareAnswer(Text, Given) == 0;   // the text is its only variant
    const QByteArray given = Folded(Prepared(Given));
    const qsizetype words = qsizetype(TVariantMatcher::WordsFor(given));
    // The matcher does not cut a variant at the compared characters, so a
    // Text longer than those takes the expansion.
    if (pattern.size() <= MaxComparedChars && words * deepest <= MaxOpenGroupWords)
        return TVariantMatcher(given).Matches(pattern, Given.isEmpty());
    QStringList variants;
    ExpandAlternatives(Text, true, variants);
    for (const QString &variant : std::as_const(variants))
        if (variant.isEmpty() ? Given.isEmpty() : SameFolded(Folded(Prepared(variant)), given))
            return true;
    return false;
}

QString GetFirstVariant(const QStringList &List, const QString &Text)
{
    // Without "/" every group is an optional part, whose absence the
    // expansion gives first. Read off the text: expanding an answer with a
    // dozen groups builds thousands of variants to keep one.
    if (!Text.isEmpty() && !Text.contains(QLatin1Char('/'))) return TGroupedText(Text).WithoutGroups();
    for (int k = List.size() - 1; k >= 0; --k)
        if (!List[k].isEmpty())
            return List[k];
    return QString();
}

QString ModelVariant(const QStringList &Answers)
{
    if (Answers.isEmpty()) return QString();
    const QString &first = Answers.first();
    if (!first.isEmpty() && !first.contains(QLatin1Char('/'))) return TGroupedText(first).WithoutGroups();
    const TFollower nonEmpty(TFollower::NonEmpty, QString());
    for (qsizetype k = Answers.size() - 1; k >= 0; --k)
        if (const std::optional<QString> model = FirstFollowing(TGroupedText(Answers[k]), nonEmpty)) return *model;
    return QString();
}

std::optional<QString> FirstVariantFollowing(const QString &Text, const QString &Typed, TFollow Follow)
{
    return FirstFollowing(TGroupedText(Text), TFollower(Follow, Typed));
}

bool VariantFollows(const QString &Variant, const QString &Typed, TFollow Follow)
{
    const TFollower follower(Follow, Typed);
    TFollower::TState state;
    for (const QChar c : Variant) {
        switch (follower.Step(state, c)) {
        case TFollower::Fail: return false;
        case TFollower::Done: return true;
        case TFollower::Go: break;
        }
    }
    return follower.End(state);
}
