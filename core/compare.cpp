#include "core/compare.h"

#include <QByteArray>
#include <QSet>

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

void SkipIdleBlanks(const QByteArray &s, int &p)
{
    while (At(s, p) == ' ' && (p + 1 == s.size() || DropsBlankBefore(At(s, p + 1))))
        ++p;
}

void Expand(const QString &text, bool strict, bool clearFirst, QStringList &list)
{
    if (clearFirst)
        list.clear();
    if (!text.contains(QLatin1Char('['))) {
        list.append(text);
        return;
    }
    // Entries before i are finished variants; from i on, the group being
    // opened and what waits behind it. Every text ever built stays in held,
    // so no intermediate text is expanded twice: its second expansion could
    // only give variants the first one already gave.
    QStringList work{text};
    QSet<QString> held{text};
    int i = 0;
    int finished = 0;
    qsizetype built = text.size();
    bool full = false;
    while (i < work.size() && !full) {
        const QString entry = work[i];
        const int open = entry.lastIndexOf(QLatin1Char('['));
        if (open < 0) {
            ++i;
            continue;
        }
        const int close = entry.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) {
            // An unbalanced bracket is no group: the text stands as typed.
            list.append(text);
            return;
        }
        work.removeAt(i);
        const QString prefix = entry.left(open);
        const QString suffix = entry.mid(close + 1);
        auto emitChoice = [&](const QString &choice) {
            if (full)
                return;
            built += prefix.size() + choice.size() + suffix.size();
            if (built > MaxExpandedChars) {
                full = true;
                return;
            }
            const QString variant = prefix + choice + suffix;
            if (held.contains(variant))
                return;
            const bool done = !variant.contains(QLatin1Char('['));
            if (done && finished == MaxVariants) {
                full = true;
                return;
            }
            work.insert(i, variant);
            held.insert(variant);
            if (done)
                ++finished;
        };
        const QStringList choices = entry.mid(open + 1, close - open - 1).split(QLatin1Char('/'));
        for (const QString &choice : choices)
            emitChoice(choice);
        if (choices.size() == 1 && !strict)
            emitChoice(QString());
    }
    for (const QString &variant : std::as_const(work))
        if (!variant.contains(QLatin1Char('[')))
            list.append(variant);
}

} // namespace

int CompareAnswer(const QString &Expected, const QString &Given)
{
    if (Expected.isEmpty())
        return Given.isEmpty() ? 0 : -1;
    QByteArray e = Prepared(Expected);
    QByteArray g = Prepared(Given);

    // The first letter may be typed in the other case, and only a letter with
    // its own capital counts: not any two bytes that lie 32 apart.
    if (!e.isEmpty() && !g.isEmpty() && e[0] != g[0]) {
        const unsigned char a = At(e, 0), b = At(g, 0);
        if (IsCp1250Letter(a) && IsCp1250Letter(b) && UpperCp1250Byte(a) == UpperCp1250Byte(b))
            g[0] = e[0];
    }

    int i = 0, j = 0;
    while (i < e.size() || j < g.size()) {
        SkipIdleBlanks(e, i);
        SkipIdleBlanks(g, j);
        if (IsBlankMark(At(e, i))) {
            e[i] = ' ';
            continue;
        }
        if (IsBlankMark(At(g, j))) {
            g[j] = ' ';
            continue;
        }
        if (At(e, i) != At(g, j))
            return -1;
        if (i < e.size())
            ++i;
        if (j < g.size())
            ++j;
    }
    return 0;
}

void ExpandAlternatives(const QString &Text, bool ClearFirst, QStringList &List)
{
    Expand(Text, false, ClearFirst, List);
}

void ExpandAlternativesStrict(const QString &Text, bool ClearFirst, QStringList &List)
{
    Expand(Text, true, ClearFirst, List);
}

QString GetFirstVariant(const QStringList &List, const QString &Text)
{
    if (!Text.isEmpty() && !Text.contains(QLatin1Char('/'))) {
        QStringList variants;
        ExpandAlternatives(Text, true, variants);
        return variants.isEmpty() ? QString() : variants.first();
    }
    for (int k = List.size() - 1; k >= 0; --k)
        if (!List[k].isEmpty())
            return List[k];
    return QString();
}
