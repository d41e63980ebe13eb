#include "core/dictsearch.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

const char *const DictFileName = "DICT/zx50.slo";
const char *const DictIndexFileName = "DICT/zx50.sli";
const char *const DictEndingsName = "DICT/words.slo";
const char *const DictPageName = "DICT/zx50sr.htm";

namespace {

// Tag lists by class; a later list wins over an earlier one.
struct TTagClass {
    int Class;
    const char *Tags;
};
const TTagClass TagClasses[] = {
    {DictTagPartOfSpeech,
     "%rzeczownik%czasownik%przysłówek%przymiotnik%zaimek%liczebnik%przyimek%spójnik%"
     "rodzajnik%przyrostek%przedrostek%wykrzyknik%skrót%forma-skrócona%"},
    {DictTagForm,
     "%trzecia-osoba-lp%pierwsza-osoba-lp%czas-przeszły%czas-teraźniejszy%"
     "imiesłów-czasu-teraźniejszego%imiesłów-czasu-przeszłego%liczba-mnoga%dopełniacz-lp%"
     "dopełniacz-lmn%stopień-wyższy%stopień-najwyższy%lub%"},
    {DictTagMeaning, "%znaczenie%opis-znaczenia%"},
    {DictTagPhrase, "%zwrot%znaczenie-zwrotu%"},
    {DictTagSubEntry, "%podhasło-czasownikowe%"},
};

// Forms the page leaves out (and "[lub]" alternatives of them).
const QString HiddenFormTags =
    QStringLiteral("[dopełniacz-lp][dopełniacz-lmn][trzecia-osoba-lp][imiesłów-czasu-teraźniejszego]");

bool IsAsciiAlnum(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

QString AsciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    return out;
}

bool ContainsNoCase(const QString &text, const QString &part)
{
    return UpperCaseCp1250(text).contains(UpperCaseCp1250(part));
}

QString Html(const QString &text) { return text.toHtmlEscaped(); }

// Wraps the first occurrence of part (any letter case) in <B></B>; both
// texts are already HTML.
QString Embolden(const QString &html, const QString &part, Qt::CaseSensitivity cs)
{
    if (part.isEmpty()) return html;
    const int at = (cs == Qt::CaseSensitive) ? html.indexOf(part)
                                              : UpperCaseCp1250(html).indexOf(UpperCaseCp1250(part));
    if (at < 0) return html;
    return html.left(at) + "<B>" + html.mid(at, part.size()) + "</B>" + html.mid(at + part.size());
}

// Splits raw file bytes into lines (CR, LF or CR LF end a line) without
// decoding: the scan of a large dictionary stays on bytes.
QList<QByteArray> SplitByteLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '\r' || p[i] == '\n') {
            lines.append(QByteArray(p + start, i - start));
            if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(QByteArray(p + start, n - start));
    return lines;
}

QByteArray ReadDictFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    return f.readAll();
}

// A line with every bracketed tag replaced by two blanks, and a blank appended.
QString PlainForm(const QString &line)
{
    QString out;
    out.reserve(line.size() + 1);
    bool inTag = false;
    for (QChar c : line) {
        if (c == '[') { inTag = true; out += ' '; }
        else if (c == ']' && inTag) { inTag = false; out += ' '; }
        else if (!inTag) out += c;
    }
    out += ' ';
    return out;
}

bool IsHitLine(const QString &line, const QString &phrase)
{
    const QString plain = UpperCaseCp1250(PlainForm(line));
    const QString up = UpperCaseCp1250(phrase);
    const int at = plain.indexOf(up);
    if (at < 0) return false;
    int from = at, to = at;
    while (from > 0 && IsAsciiAlnum(plain[from - 1])) --from;
    while (to < plain.size() && IsAsciiAlnum(plain[to])) ++to;
    if (plain.mid(from, to - from) == up) return true;
    return plain.contains(' ' + up.trimmed() + ' ');
}

QString JoinParts(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString &p : parts) {
        const QString t = p.trimmed();
        if (!t.isEmpty()) kept << t;
    }
    return kept.join(' ');
}

// The phrase candidates in their order; those equal to the word alone do not count.
QStringList PhraseCandidates(const TDictionaryResult &r)
{
    const QString c = r.Clicked;
    const QStringList all = {
        JoinParts({c, r.OneAfter}),
        JoinParts({r.OneBefore, c}),
        JoinParts({c, r.OneAfter, r.TwoAfter}),
        JoinParts({r.TwoBefore, r.OneBefore, c}),
        JoinParts({r.OneBefore, c, r.OneAfter}),
        JoinParts({r.TwoBefore, r.OneBefore, c, r.OneAfter, r.TwoAfter}),
    };
    QStringList counting;
    const QString word = c.trimmed();
    for (const QString &cand : all)
        if (!cand.isEmpty() && !SameTextCp1250(cand, word)) counting << cand;
    return counting;
}

bool SameWord(const QString &text, const QString &word) { return SameTextCp1250(text, word); }

bool AnyTextEquals(const TDictRecs &recs, const QString &word)
{
    for (const TDictRec &r : recs)
        if (SameWord(r.Text, word)) return true;
    return false;
}

bool AnySubItemMatches(const TDictRecs &recs, const TDictionaryResult &result)
{
    for (const TDictRec &r : recs)
        for (const TDictRec &s : r.SubItems)
            if (PhraseMatches(s.Text, result)) return true;
    return false;
}

bool IsHeadHit(const TDictItem &item, const QString &word)
{
    return AnyTextEquals(item.PartsOfSpeech, word) || AnyTextEquals(item.Forms, word);
}

QString NumberOf(int n) { return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); }

}  // namespace

namespace {

// The class of a bare tag name without "%", -1 for a name of no class.
int TagClassOf(QStringView name)
{
    // Every line of the dictionary has several tags: one look-up each.
    static const QHash<QString, int> classes = [] {
        QHash<QString, int> table;
        for (const TTagClass &c : TagClasses)
            for (const QString &tag : QString::fromUtf8(c.Tags).split('%', Qt::SkipEmptyParts))
                table.insert(tag, c.Class);
        return table;
    }();
    // A key over the line's own characters: nothing is copied.
    return classes.value(QString::fromRawData(name.data(), name.size()), -1);
}

}  // namespace

int ParseTags(const QString &piece)
{
    QString tag = piece;
    if (tag.startsWith('[')) tag.remove(0, 1);
    const int close = tag.indexOf(']');
    if (close >= 0) tag.truncate(close);
    if (!tag.contains('%')) return TagClassOf(tag);
    // A tag holding "%" can span names of a list, as the lists' own test allows.
    const QString key = '%' + tag + '%';
    int found = -1;
    for (const TTagClass &c : TagClasses)
        if (QString::fromUtf8(c.Tags).contains(key)) found = c.Class;
    return found;
}

QString CleanDictWord(const QString &word)
{
    static const QString Polish = QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż");
    QString out;
    for (QChar c : word)
        if (c == ' ' || c == '\'' || c == '-' || c == '/' || IsAsciiAlnum(c) || Polish.contains(c))
            out += c;
    return out;
}

void TDictItem::Clear()
{
    EntryNumber = -1;
    PartsOfSpeech.Clear();
    Forms.Clear();
    Meanings.Clear();
    SubEntries.Clear();
}

void TDictItem::Parse(const QString &source)
{
    Clear();
    QString line = source;
    if (line.size() >= 8 && line[7] == '>') {
        bool ok = false;
        const int n = line.left(7).toInt(&ok);
        if (ok) EntryNumber = n;
        line.remove(0, 8);
    }
    bool hasSubEntry = false;
    const QStringList parts = line.split('[');
    for (int i = 1; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const int close = part.indexOf(']');
        const QString tag = '[' + (close >= 0 ? part.left(close + 1) : part);
        const QString text = close >= 0 ? part.mid(close + 1) : QString();
        TDictRecs *target = nullptr;
        switch (ParseTags(tag)) {
        case DictTagPartOfSpeech: target = &PartsOfSpeech; break;
        case DictTagForm: target = &Forms; break;
        case DictTagSubEntry: target = &SubEntries; hasSubEntry = true; break;
        case DictTagMeaning:
            target = hasSubEntry ? &SubEntries[SubEntries.Count() - 1].SubItems : &Meanings;
            break;
        case DictTagPhrase:
            if (hasSubEntry) target = &SubEntries[SubEntries.Count() - 1].SubItems;
            else if (!Meanings.IsEmpty()) target = &Meanings[Meanings.Count() - 1].SubItems;
            break;
        default: break;
        }
        if (!target) continue;
        TDictRec &rec = target->Add();
        rec.Tag = tag;
        rec.Text = text;
    }
}

namespace {

// Where the next CR or LF from i on lies; size when there is none.
qsizetype NextBreak(const char *p, qsizetype i, qsizetype size)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const unsigned found = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (found) return i + __builtin_ctz(found);
    }
#endif
    for (; i < size; ++i)
        if (p[i] == '\r' || p[i] == '\n') return i;
    return size;
}

// A dictionary's bytes with where each of its lines starts (CR, LF or CR LF
// end a line), so that a search jumps from hit to hit without counting the
// lines between them.
struct TDictBytes {
    QByteArray Bytes;
    std::vector<qsizetype> LineStarts;

    explicit TDictBytes(QByteArray bytes) : Bytes(std::move(bytes))
    {
        const char *p = Bytes.constData();
        const qsizetype size = Bytes.size();
        LineStarts.reserve(size_t(size / 64 + 1));
        LineStarts.push_back(0);
        for (qsizetype i = NextBreak(p, 0, size); i < size; i = NextBreak(p, i, size)) {
            i += p[i] == '\r' && i + 1 < size && p[i + 1] == '\n' ? 2 : 1;
            LineStarts.push_back(i);
        }
    }
    // The number of the line that holds position at.
    int LineOf(qsizetype at) const
    {
        return int(std::upper_bound(LineStarts.begin(), LineStarts.end(), at) - LineStarts.begin()) - 1;
    }
};

// The dictionary, kept between searches while the file's size and time stay
// the same: every click searches the whole file.
std::shared_ptr<const TDictBytes> CachedDictFile(const QString &fileName)
{
    static QString cachedName;
    static qint64 cachedSize = -1;
    static QDateTime cachedTime;
    static std::shared_ptr<const TDictBytes> cached;
    const QFileInfo info(fileName);
    if (cached && info.isFile() && fileName == cachedName && info.size() == cachedSize &&
        info.lastModified() == cachedTime)
        return cached;
    cached = std::make_shared<const TDictBytes>(ReadDictFile(fileName));
    cachedName = fileName;
    cachedSize = info.size();
    cachedTime = info.lastModified();
    return cached;
}

const std::array<unsigned char, 256> &UpperTable()
{
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = UpperCp1250Byte(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

// Finds an upper-cased needle in text without regard to case, with no
// upper-cased copy of a file of tens of megabytes. Where the needle's first
// and last characters each have at most two byte forms (a letter's two
// cases), sixteen places are tested at once for both, and only the places
// where both fit are compared whole; otherwise Boyer-Moore-Horspool over the
// upper-cased bytes.
class TNoCaseFinder {
public:
    explicit TNoCaseFinder(const QByteArray &upperNeedle) : Needle(upperNeedle)
    {
        const qsizetype m = Needle.size();
        Skip.fill(m);
        const auto &up = UpperTable();
        for (qsizetype i = 0; i + 1 < m; ++i) {
            const unsigned char c = static_cast<unsigned char>(Needle[i]);
            // Both cases of a letter shift alike.
            for (int b = 0; b < 256; ++b)
                if (up[b] == c) Skip[b] = m - 1 - i;
        }
        if (m > 0) Paired = FormsOf(Needle[0], First) && FormsOf(Needle[m - 1], Last);
    }

    qsizetype Find(const char *text, qsizetype size, qsizetype from) const
    {
        const qsizetype m = Needle.size();
        if (m == 0 || from + m > size) return -1;
        const auto *t = reinterpret_cast<const unsigned char *>(text);
        qsizetype at = from;
#ifdef __SSE2__
        if (Paired) {
            const __m128i f0 = _mm_set1_epi8(char(First[0])), f1 = _mm_set1_epi8(char(First[1]));
            const __m128i l0 = _mm_set1_epi8(char(Last[0])), l1 = _mm_set1_epi8(char(Last[1]));
            for (; at + m - 1 + 16 <= size; at += 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at + m - 1));
                const __m128i firsts = _mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1));
                const __m128i lasts = _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1));
                for (unsigned both = unsigned(_mm_movemask_epi8(_mm_and_si128(firsts, lasts))); both; both &= both - 1) {
                    const qsizetype place = at + __builtin_ctz(both);
                    if (MiddleFits(t + place)) return place;
                }
            }
        }
#endif
        const auto &up = UpperTable();
        const auto *n = reinterpret_cast<const unsigned char *>(Needle.constData());
        for (; at + m <= size;) {
            const unsigned char last = t[at + m - 1];
            if (up[last] == n[m - 1]) {
                qsizetype i = m - 2;
                while (i >= 0 && up[t[at + i]] == n[i]) --i;
                if (i < 0) return at;
            }
            at += Skip[last];
        }
        return -1;
    }

private:
    // The bytes whose upper case is c, two at most (one given twice); false for more.
    static bool FormsOf(char c, std::array<unsigned char, 2> &forms)
    {
        const auto &up = UpperTable();
        int found = 0;
        for (int b = 0; b < 256; ++b) {
            if (up[b] != static_cast<unsigned char>(c)) continue;
            if (found == 2) return false;
            forms[size_t(found++)] = static_cast<unsigned char>(b);
        }
        if (found == 0) return false;
        if (found == 1) forms[1] = forms[0];
        return true;
    }
    // The needle between its first and last characters fits at place.
    bool MiddleFits(const unsigned char *place) const
    {
        const auto &up = UpperTable();
        const auto *n = reinterpret_cast<const unsigned char *>(Needle.constData());
        for (qsizetype i = 1, last = Needle.size() - 1; i < last; ++i)
            if (up[place[i]] != n[i]) return false;
        return true;
    }

    QByteArray Needle;
    std::array<qsizetype, 256> Skip{};
    std::array<unsigned char, 2> First{}, Last{};
    bool Paired = false;
};

// The line breaks in [from, to): every CR and every LF, a CR LF pair once.
// A pair cut by to counts here by its CR.
int CountBreakBytes(const char *p, qsizetype from, qsizetype to)
{
    int breaks = 0;
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    // Sixteen bytes at a time, each block looking one byte on for the LF of a pair.
    for (; i + 17 <= to; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
        const __m128i crs = _mm_cmpeq_epi8(v, cr);
        breaks += __builtin_popcount(unsigned(_mm_movemask_epi8(crs))) +
                  __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) -
                  __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_and_si128(crs, _mm_cmpeq_epi8(next, lf)))));
    }
#endif
    for (; i < to; ++i) {
        if (p[i] == '\n') {
            ++breaks;
        } else if (p[i] == '\r') {
            ++breaks;
            if (i + 1 < to && p[i + 1] == '\n') ++i;
        }
    }
    return breaks;
}

// Counts the line breaks (CR, LF or CR LF) in [from, to) and gives where the
// line after the last of them starts (unchanged when there is none); a CR LF
// pair cut by to counts once and its line starts after the LF.
int CountLineBreaks(const char *p, qsizetype size, qsizetype from, qsizetype to, qsizetype &lineStart)
{
    const int breaks = CountBreakBytes(p, from, to);
    if (breaks == 0) return 0;
    qsizetype last = to - 1;
    while (p[last] != '\r' && p[last] != '\n') --last;
    lineStart = p[last] == '\r' && last + 1 < size && p[last + 1] == '\n' ? last + 2 : last + 1;
    return breaks;
}

} // namespace

void SearchDictLines(const QString &fileName, const QString &phraseIn, QStringList &lines)
{
    lines.clear();
    QString phrase = phraseIn;
    phrase.remove('[').remove(']');
    const std::shared_ptr<const TDictBytes> dict = CachedDictFile(fileName);
    if (phrase.trimmed().isEmpty()) return;
    const QByteArray upPhrase = UpperCaseCp1250Bytes(ToCp1250(phrase));
    const TNoCaseFinder finder(upPhrase);
    const char *p = dict->Bytes.constData();
    const qsizetype size = dict->Bytes.size();
    // A phrase holding a line break is counted line by line, as it always was:
    // its hits may begin in the middle of a CR LF pair.
    const bool counting = phrase.contains(QLatin1Char('\r')) || phrase.contains(QLatin1Char('\n'));
    // Jump from occurrence to occurrence, so that a large dictionary is
    // scanned once and only candidate lines are decoded.
    int lineNo = 0;
    qsizetype lineStart = 0, counted = 0, from = 0;
    while (true) {
        const qsizetype at = finder.Find(p, size, from);
        if (at < 0) break;
        if (counting) {
            lineNo += CountLineBreaks(p, size, counted, at, lineStart);
        } else {
            lineNo = dict->LineOf(at);
            lineStart = dict->LineStarts[size_t(lineNo)];
        }
        qsizetype lineEnd = at;
        while (lineEnd < size && p[lineEnd] != '\r' && p[lineEnd] != '\n') ++lineEnd;
        const QString line = FromCp1250(p + lineStart, std::max<qsizetype>(0, lineEnd - lineStart));
        if (IsHitLine(line, phrase)) lines << NumberOf(lineNo) + '>' + line;
        // A phrase that begins with a line break ends its line where it
        // starts: the next step must still move on.
        counted = lineEnd;
        from = std::max(lineEnd, at + 1);
    }
}

QString GetDictEntriesFrom(const QString &fileName, const QString &numbers)
{
    const QList<QByteArray> lines = SplitByteLines(ReadDictFile(fileName));
    QString out;
    for (const QString &part : numbers.split(';')) {
        if (part.trimmed().isEmpty()) continue;
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 0 || n >= lines.size()) continue;
        out += FromCp1250(lines[n]) + ';';
    }
    return out;
}

bool PhraseMatches(const QString &text, const TDictionaryResult &result)
{
    if (result.OneAfter.isEmpty() && result.OneBefore.isEmpty()) return false;
    for (const QString &cand : PhraseCandidates(result))
        if (ContainsNoCase(text, cand)) return true;
    return false;
}

QString MatchedPhrase(const QString &text, const TDictionaryResult &result)
{
    QString matched;
    for (const QString &cand : PhraseCandidates(result))
        if (ContainsNoCase(text, cand)) matched = cand;
    return matched;
}

bool FindWordEnding(const QStringList &endings, const QString &word, QString &ending)
{
    const QString up = AsciiUpper(word);
    bool found = false;
    for (const QString &e : endings) {
        if (e.size() <= up.size() && up.endsWith(AsciiUpper(e))) {
            ending = e;
            found = true;
        }
    }
    return found;
}

void FilterHits(QStringList &hits, const TDictionaryResult &result, bool wholeText)
{
    const QString word = result.Clicked.trimmed();
    QStringList kept;
    for (const QString &hit : hits) {
        const TDictItem item(hit);
        if (IsHeadHit(item, word) || (!wholeText && AnySubItemMatches(item.Meanings, result))
            || AnySubItemMatches(item.SubEntries, result))
            kept << hit;
    }
    hits = kept;
}

void OrderHits(QStringList &hits, const TDictionaryResult &result, bool phrasesFirst,
               QString &foundWord)
{
    const QString word = result.Clicked.trimmed();
    QStringList head, sub, other;
    foundWord.clear();
    for (const QString &hit : hits) {
        const TDictItem item(hit);
        bool isHead = AnyTextEquals(item.PartsOfSpeech, word);
        for (const TDictRec &f : item.Forms)
            if (PhraseMatches(f.Text, result)) isHead = true;
        const TDictRec *lastSub = nullptr;
        for (const TDictRec &s : item.SubEntries)
            if (PhraseMatches(s.Text, result)) lastSub = &s;
        if (isHead) {
            head << hit;
            if (foundWord.isEmpty() && !item.PartsOfSpeech.IsEmpty())
                foundWord = item.PartsOfSpeech[0].Text;
        }
        if (lastSub) {
            // The marker keeps the composed line's headword from ever matching.
            QString composed;
            if (!item.PartsOfSpeech.IsEmpty())
                composed = item.PartsOfSpeech[0].Tag + "XXXXXXXX" + item.PartsOfSpeech[0].Text;
            composed += lastSub->Tag + lastSub->Text;
            for (const TDictRec &s : lastSub->SubItems) composed += s.Tag + s.Text;
            sub << composed;
        } else if (!isHead) {
            other << hit;
        }
    }
    hits = phrasesFirst ? other + sub + head : head + other + sub;
}

QStringList DictPageHead()
{
    return {
        "<html>",
        "<head>",
        "<META ",
        "HTTP-EQUIV=\"Content-type\" ",
        "CONTENT=\"text/html;  ",
        "charset=windows-1250\">",
        "<META ",
        "HTTP-EQUIV=\"Content-Language\"  ",
        "CONTENT=\"pl\">",
        "<title>Dictionary search results</title>",
        "</head>",
        "",
        "<!--//// styl ///////////-->",
        "<LINK REL=\"stylesheet\" ",
        "HREF=\"zxdict.css\" ",
        "TYPE=\"text/css\">",
        "<!-- //// styl koniec//////-->",
        "",
        "<body>",
        "",
        QStringLiteral("<!-- hasło główne -->"),
    };
}

TDictTagName DictTagNamesFrom(const QString &addIniFile)
{
    auto ini = std::make_shared<TIniFile>(addIniFile);
    return [ini](const QString &tag) { return ini->ReadString("Dictionary", tag, tag); };
}

namespace {

// Display names come from the program's own data file and may hold HTML
// (an "&nbsp;" after a form's name); the dictionary's texts are escaped.
QString TagName(const TDictTagName &names, const QString &tag)
{
    QString bare = tag;
    if (bare.startsWith('[')) bare.remove(0, 1);
    if (bare.endsWith(']')) bare.chop(1);
    return names ? names(bare) : bare;
}

// The meanings of an entry with the pairs of phrases under each.
void WriteMeanings(QStringList &page, const TDictItem &item, bool headHit,
                   const TDictionaryResult &result)
{
    const int count = item.Meanings.Count();
    for (int m = 0; m < count; ++m) {
        const TDictRec &meaning = item.Meanings[m];
        if (headHit) {
            page << (count == 1 ? "<h3>" + Html(meaning.Text) + "</h3>"
                                : QStringLiteral("<h3>%1. ").arg(m + 1) + Html(meaning.Text) + "</h3>");
        }
        const TDictRecs &subs = meaning.SubItems;
        for (int i = 0; i < subs.Count(); i += 2) {
            const QString &phrase = subs[i].Text;
            QString shown = Html(phrase);
            if (!headHit) {
                if (!PhraseMatches(phrase, result)) continue;
                shown = Embolden(shown, Html(MatchedPhrase(phrase, result)), Qt::CaseInsensitive);
            }
            page << "<h4>" + shown + "</h4>";
            if (i + 1 < subs.Count()) page << "<h5>" + Html(subs[i + 1].Text) + "</h5>";
        }
    }
}

void WriteSubEntries(QStringList &page, const TDictItem &item)
{
    for (const TDictRec &entry : item.SubEntries) {
        page << "<h1>" + Html(entry.Text) + "</h1>";
        const TDictRecs &subs = entry.SubItems;
        int meaningCount = 0;
        for (const TDictRec &s : subs)
            if (s.Tag == QStringLiteral("[znaczenie]")) ++meaningCount;
        int number = 0;
        for (int i = 0; i < subs.Count(); ++i) {
            const TDictRec &s = subs[i];
            const bool isMeaning = s.Tag == QStringLiteral("[znaczenie]");
            if (isMeaning || s.Tag == QStringLiteral("[opis-znaczenia]")) {
                ++number;
                page << (meaningCount > 1 ? QStringLiteral("<h3>%1.").arg(number) : QStringLiteral("<h3>"))
                            + Html(s.Text) + "</h3>";
                if (isMeaning && i + 1 < subs.Count() && subs[i + 1].Tag == QStringLiteral("[opis-znaczenia]"))
                    page << "<h5>" + Html(subs[++i].Text) + "</h5>";
            } else {
                page << "<h4>" + Html(s.Text) + "</h4>";
                if (i + 1 < subs.Count()) page << "<h5>" + Html(subs[++i].Text) + "</h5>";
            }
        }
    }
}

}  // namespace

QStringList BuildResultPage(const QStringList &head, const QStringList &hits,
                            const TDictionaryResult &result, const TDictTagName &tagName)
{
    QStringList page = head;
    const QString word = result.Clicked.trimmed();
    QStringList shownHeadwords;
    for (int h = 0; h < hits.size(); ++h) {
        if (h > 0) page << "<HR>";
        const TDictItem item(hits[h]);
        const bool headHit = IsHeadHit(item, word);
        if (headHit) {
            QString formLine;
            for (const TDictRec &pos : item.PartsOfSpeech) {
                shownHeadwords << pos.Text;
                page << "<h1>" + Html(pos.Text) + "</h1>";
                formLine = "<h2><i>" + TagName(tagName, pos.Tag) + "</i>";
            }
            const bool started = !item.PartsOfSpeech.IsEmpty();
            QString formTag = started ? item.PartsOfSpeech[0].Tag : QString();
            for (const TDictRec &form : item.Forms) {
                const bool alternative = form.Tag == QStringLiteral("[lub]");
                if (!alternative) formTag = form.Tag;
                if (HiddenFormTags.contains(alternative ? formTag : form.Tag)) continue;
                // Separators stand between the items only, none after the last.
                formLine += ",&nbsp; <I>" + TagName(tagName, form.Tag) + "</I>" + Html(form.Text);
            }
            if (started)
                page << Embolden(formLine, Html(result.Clicked), Qt::CaseSensitive) + "</h2>";
        }
        WriteMeanings(page, item, headHit, result);
        WriteSubEntries(page, item);
        if (!item.PartsOfSpeech.IsEmpty() && AnySubItemMatches(item.Meanings, result)) {
            const QString headword = item.PartsOfSpeech[0].Text;
            if (!shownHeadwords.contains(headword)) {
                const QString target = QString::fromLatin1(QUrl::toPercentEncoding(headword));
                page << "  Found phrase at item: <A HREF=\"**DI**" + target + "\"><h1><B>" + Html(headword)
                            + "</B></h1></A>";
            }
        }
        page << "<BR>";
    }
    page << "</BODY></HTML>";
    return page;
}

QStringList BuildNoDictionaryPage(const QStringList &head, const QString &message)
{
    return QStringList(head) << "<h3>" + Html(message) + "</h3>" << "</BODY></HTML>";
}

namespace {

// The names an entry line is indexed under, as TDictItem would give them:
// the text of its first part of speech, then the texts of the "[lub]"
// forms before any other form, as views of the line in names (none for a
// line without a headword). The scan stops once both are known.
void HeadwordNames(const QString &source, QList<QStringView> &names)
{
    QStringView line(source);
    if (line.size() >= 8 && line[7] == '>') line = line.mid(8);
    names.clear();
    names.append(QStringView());
    bool hasHead = false;
    bool formsDone = false;
    qsizetype at = line.indexOf('[');
    while (at >= 0 && !(hasHead && formsDone)) {
        const qsizetype next = line.indexOf('[', at + 1);
        const QStringView part = line.mid(at + 1, next < 0 ? line.size() - at - 1 : next - at - 1);
        at = next;
        const qsizetype close = part.indexOf(']');
        const QStringView name = close >= 0 ? part.left(close) : part;
        const int cls = name.contains('%') ? ParseTags(name.toString()) : TagClassOf(name);
        if (cls == DictTagPartOfSpeech && !hasHead) {
            hasHead = true;
            if (close >= 0) names[0] = part.mid(close + 1);
        } else if (cls == DictTagForm && !formsDone) {
            if (close >= 0 && name == u"lub") names.append(part.mid(close + 1));
            else formsDone = true;
        }
    }
    if (!hasHead) names.clear();
}

}  // namespace

QStringList BuildDictIndex(const QStringList &lines)
{
    // Each name with the numbers of its lines, in the order names first appear.
    struct TWord {
        QStringView Name;
        QList<int> Numbers;
    };
    std::vector<TWord> words;
    QHash<QStringView, qsizetype> wordOf;
    QList<QStringView> names;
    for (int n = 0; n < lines.size(); ++n) {
        HeadwordNames(lines[n], names);
        for (const QStringView name : std::as_const(names)) {
            if (name.isEmpty()) continue;
            auto it = wordOf.constFind(name);
            if (it == wordOf.cend()) {
                it = wordOf.insert(name, qsizetype(words.size()));
                words.push_back({name, {}});
            }
            QList<int> &numbers = words[size_t(*it)].Numbers;
            // Lines come in order, so a repeat of this line is the last number.
            if (numbers.isEmpty() || numbers.last() != n) numbers.append(n);
        }
    }
    // Rows "name=1;2;" sorted by their upper-cased form; the keys lie in one
    // buffer and each is made once, not at every comparison.
    QStringList texts;
    texts.reserve(qsizetype(words.size()));
    qsizetype keyChars = 0;
    for (const TWord &w : words) {
        QString text;
        text.reserve(w.Name.size() + 1 + 8 * w.Numbers.size());
        text += w.Name;
        text += u'=';
        for (int n : w.Numbers) {
            text += QString::number(n);
            text += u';';
        }
        keyChars += text.size();
        texts << std::move(text);
    }
    std::vector<char16_t> keys(static_cast<size_t>(keyChars));
    struct TRow {
        std::u16string_view Key;
        qsizetype Text;
    };
    std::vector<TRow> rows;
    rows.reserve(words.size());
    qsizetype at = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        UpperCaseCp1250Into(texts[i], reinterpret_cast<QChar *>(keys.data() + at));
        rows.push_back({std::u16string_view(keys.data() + at, size_t(texts[i].size())), i});
        at += texts[i].size();
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TRow &a, const TRow &b) { return a.Key < b.Key; });
    QStringList out;
    out.reserve(qsizetype(rows.size()));
    for (const TRow &r : rows) out << std::move(texts[r.Text]);
    return out;
}

int FindClickedWord(const QStringList &words, int x, int y, int maxWidth, int leftOffset,
                    const TDictMeasure &measure)
{
    int bottom = measure.LineHeight;
    int right = leftOffset;
    QString line;
    for (int i = 0; i < words.size(); ++i) {
        if (maxWidth < measure.TextWidth(words[i]) + right) {
            bottom += measure.LineHeight;
            line.clear();
        }
        line += words[i];
        right = measure.TextWidth(line) + leftOffset;
        if (bottom >= y && right >= x) return i;
    }
    return -1;
}

namespace {

QString WordAt(const QStringList &words, int i)
{
    return (i >= 0 && i < words.size()) ? CleanDictWord(words[i]) : QString();
}

// A word with no entry of its own is tried without its ending, then with a
// doubled last letter dropped or an "e" added.
void ApplyEndingRule(const TDictSearchSetup &setup, TDictionaryResult &result, QStringList &hits)
{
    const QString dict = setup.DictDir + "zx50.slo";
    const QString word = result.Clicked.trimmed();
    QStringList endings;
    if (!LoadStringsFromFile(endings, setup.DictDir + "words.slo"))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(setup.DictDir + "words.slo"));
    QString ending;
    if (!FindWordEnding(endings, word, ending)) return;
    const QString stem = word.left(word.size() - ending.size());
    SearchDictLines(dict, stem, hits);
    if (!hits.isEmpty()) {
        result.Clicked = stem;
        return;
    }
    if (stem.size() <= 1) return;
    const QString guess = stem[stem.size() - 1] == stem[stem.size() - 2] ? stem.left(stem.size() - 1)
                                                                        : stem + 'e';
    SearchDictLines(dict, guess, hits);
    // Only a guess that finds something replaces the word the learner clicked.
    if (!hits.isEmpty()) result.Clicked = guess;
}

// A whole-text search for a headword of several words ("ice cream", a link
// to "big <top> show") searches that headword itself: word by word it would
// find only entries of its first word.
bool FindWholeHeadword(const TDictSearchSetup &setup, const QString &text, TDictionaryResult &result,
                       QStringList &hits)
{
    if (!text.contains(' ')) return false;
    QStringList found;
    SearchDictLines(setup.DictDir + "zx50.slo", text, found);
    const bool headword = std::any_of(found.begin(), found.end(),
                                      [&text](const QString &hit) { return IsHeadHit(TDictItem(hit), text); });
    if (!headword) return false;
    result.Clicked = text;
    result.OneAfter.clear();
    result.TwoAfter.clear();
    result.OneBefore.clear();
    result.TwoBefore.clear();
    result.PhraseOne = result.PhraseTwo = text;
    hits = found;
    return true;
}

}  // namespace

QString RunDictionarySearch(const QString &text, int x, int y, int maxWidth, int leftOffset,
                            const TDictMeasure &measure, const TDictSearchSetup &setup,
                            TDictionaryResult &result)
{
    result.Clear();
    QStringList words;
    SplitWords(text, words);
    const QString trimmed = text.trimmed();
    const bool wholeText = trimmed.startsWith('*');
    const int index = FindClickedWord(words, x, y, maxWidth, leftOffset, measure);
    if (index >= 0) {
        result.Clicked = WordAt(words, index);
        result.OneAfter = WordAt(words, index + 1);
        result.TwoAfter = WordAt(words, index + 2);
        result.OneBefore = WordAt(words, index - 1);
        result.TwoBefore = WordAt(words, index - 2);
        result.PhraseOne = result.OneBefore + result.Clicked + result.OneAfter;
        result.PhraseTwo = result.TwoBefore + result.PhraseOne + result.TwoAfter;
        result.SourceText = wholeText ? trimmed.mid(1) : text;
        result.WordIndex = index;
    }

    const QString pageFile = setup.DictDir + "zx50sr.htm";
    QStringList page;
    // Both the dictionary and its index make an installed dictionary.
    if (!QFileInfo(setup.DictDir + "zx50.slo").isFile() || !QFileInfo(setup.DictDir + "zx50.sli").isFile()) {
        page = BuildNoDictionaryPage(setup.PageHead, setup.NoDictionaryText);
    } else {
        QStringList hits;
        if (!(wholeText && FindWholeHeadword(setup, trimmed.mid(1).trimmed(), result, hits))) {
            SearchDictLines(setup.DictDir + "zx50.slo", result.Clicked.trimmed(), hits);
            if (hits.isEmpty()) ApplyEndingRule(setup, result, hits);
        }
        FilterHits(hits, result, wholeText);
        OrderHits(hits, result, setup.PhrasesFirst, result.FoundWord);
        page = BuildResultPage(setup.PageHead, hits, result, DictTagNamesFrom(setup.AddIniFile));
    }
    QDir().mkpath(setup.DictDir);
    // The page is made again by every search and holds nothing that could be
    // lost: it is not waited for on the disk, which would cost a click more
    // than the search; a failed write leaves the last page as it was.
    QString error;
    if (!WriteFileUnsynced(pageFile, JoinTextLines(page), &error)) throw EInOutError(error);
    return pageFile;
}
