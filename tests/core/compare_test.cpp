#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

#include "core/compare.h"
#include "platform/Cp1250.h"
#include "tests/common/ResourceUse.h"
#include "tests/core/PrintQt.h"

namespace {

QString Cp(const char *bytes) { return FromCp1250(QByteArray(bytes)); }

struct CompareCase {
    const char *expected, *given;
    int result;
};
void PrintTo(const CompareCase &c, std::ostream *os) { *os << '"' << c.expected << "\" against \"" << c.given << '"'; }

class CompareTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTable, Judges)
{
    const CompareCase &c = GetParam();
    EXPECT_EQ(CompareAnswer(Cp(c.expected), Cp(c.given)), c.result)
        << "expected \"" << c.expected << "\" given \"" << c.given << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Punctuation, CompareTable,
    ::testing::Values(CompareCase{"I go home.", "I go home", 0}, CompareCase{"yes, please", "yes please", 0},
                      CompareCase{"a,b", "a b", 0}, CompareCase{"a,b", "ab", -1},
                      CompareCase{"what?", "what", 0}, CompareCase{"a:b;c", "a b c", 0},
                      CompareCase{"a/b!", "a b", 0}, CompareCase{"\"quoted\" text", "quoted text", 0},
                      CompareCase{".", "", 0}, CompareCase{"", "", 0}, CompareCase{"", "a", -1},
                      CompareCase{"   ", "", 0}, CompareCase{"a", "", -1}));

INSTANTIATE_TEST_SUITE_P(
    Blanks, CompareTable,
    ::testing::Values(CompareCase{"two  words", "two words", 0}, CompareCase{"word   ", "word", 0},
                      CompareCase{"  lead", "lead", 0}, CompareCase{"well-known", "well -known", 0},
                      CompareCase{"well-known", "well- known", -1}, CompareCase{"go (out)", "go(out)", 0},
                      CompareCase{"go(out)", "go( out)", -1}, CompareCase{"a - b", "a- b", 0},
                      CompareCase{"ab", "a b", -1}));

// Only the first character may differ in case, and only as a letter and its own capital.
INSTANTIATE_TEST_SUITE_P(
    FirstLetter, CompareTable,
    ::testing::Values(CompareCase{"London", "london", 0}, CompareCase{"london", "London", 0},
                      CompareCase{"London", "LONDON", -1}, CompareCase{"1990", "Q990", -1},
                      CompareCase{"\x8f" "le", "\xaf" "le", -1},      // Ź against Ż
                      CompareCase{"\xb3" "za", "\xa3" "za", 0},      // ł against Ł
                      CompareCase{"\xe6ma", "\xc6ma", 0},             // ć against Ć
                      CompareCase{"@b", "`b", -1}, CompareCase{"\"Ala", "ala", 0}));

struct ExpandCase {
    const char *text;
    std::vector<const char *> loose, strict;
};
void PrintTo(const ExpandCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

QStringList List(const std::vector<const char *> &items)
{
    QStringList out;
    for (const char *s : items)
        out << QString::fromLatin1(s);
    return out;
}

class ExpandTable : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTable, Variants)
{
    const ExpandCase &c = GetParam();
    QStringList loose{QStringLiteral("kept")}, strict;
    ExpandAlternatives(QString::fromLatin1(c.text), true, loose);
    ExpandAlternativesStrict(QString::fromLatin1(c.text), false, strict);
    EXPECT_EQ(loose, List(c.loose));
    EXPECT_EQ(strict, List(c.strict));
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ExpandTable,
    ::testing::Values(ExpandCase{"plain", {"plain"}, {"plain"}},
                      ExpandCase{"a[b/c]d", {"acd", "abd"}, {"acd", "abd"}},
                      ExpandCase{"the [big] house", {"the  house", "the big house"}, {"the big house"}},
                      ExpandCase{"[a/b] [c/d]", {"b d", "a d", "b c", "a c"}, {"b d", "a d", "b c", "a c"}},
                      ExpandCase{"x[a/]y", {"xy", "xay"}, {"xy", "xay"}},
                      ExpandCase{"[a/a]", {"a"}, {"a"}},
                      ExpandCase{"a[b[c]d]e", {"ae", "abde", "abcde"}, {"abcde"}},
                      // An unbalanced bracket leaves the text as typed.
                      ExpandCase{"a[b/c", {"a[b/c"}, {"a[b/c"}},
                      ExpandCase{"[a/b] c]d[", {"[a/b] c]d["}, {"[a/b] c]d["}},
                      ExpandCase{"x[a[b]", {"x[a[b]"}, {"x[a[b]"}}));

TEST(Expand, AppendsWithoutClearing)
{
    QStringList list{QStringLiteral("first")};
    ExpandAlternatives(QStringLiteral("[x/y]"), false, list);
    EXPECT_EQ(list, (QStringList{"first", "y", "x"}));
}

TEST(Expand, StopsAtTheVariantLimit)
{
    QString text;
    for (int k = 0; k < 17; ++k)
        text += QStringLiteral("[a/b]");   // 2^17 variants
    QStringList list;
    ExpandAlternatives(text, true, list);
    ASSERT_EQ(list.size(), MaxVariants);
    for (const QString &v : std::as_const(list))
        ASSERT_FALSE(v.contains(QLatin1Char('[')));
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), MaxVariants);
}

TEST(Expand, LongTextsExpandInFull)
{
    const QString head(300, QLatin1Char('x'));
    QStringList list;
    ExpandAlternatives(head + QStringLiteral("[1/2]"), true, list);
    EXPECT_EQ(list, (QStringList{head + "2", head + "1"}));
}

// Random short patterns and typed texts, most of them a variant with blanks,
// marks or the first letter's case changed: matching without expanding gives
// what comparing with every expanded variant gives.
TEST(MatchesAnyVariant, AgreesWithEveryExpandedVariant)
{
    std::mt19937 random(1250);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QString alphabet = Cp("aAbB\xb3\xa3 .,\"-()/[][]//");   // ł, Ł
    int accepted = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        QString text;
        for (int n = pick(15); n > 0; --n) text += alphabet[pick(alphabet.size())];
        QStringList variants;
        ExpandAlternatives(text, true, variants);
        for (int g = 0; g < 4; ++g) {
            QString given;
            if (variants.isEmpty() || pick(4) == 0) {
                for (int n = pick(8); n > 0; --n) given += alphabet[pick(alphabet.size())];
            } else {
                given = variants[pick(variants.size())];
                for (int change = pick(3); change > 0; --change) {
                    const int at = pick(given.size() + 1);
                    switch (pick(5)) {
                    case 0: given.insert(at, u' '); break;
                    case 1: given.insert(at, pick(2) ? u',' : u'.'); break;
                    case 2: given.remove(at, 1); break;
                    case 3: given.insert(0, u'"'); break;
                    default: if (!given.isEmpty()) given[0] = given[0].isUpper() ? given[0].toLower() : given[0].toUpper();
                    }
                }
            }
            bool expected = false;
            for (const QString &v : std::as_const(variants)) expected |= CompareAnswer(v, given) == 0;
            ASSERT_EQ(MatchesAnyVariant(text, given), expected)
                << '"' << ToCp1250(text).toStdString() << "\" given \"" << ToCp1250(given).toStdString() << '"';
            ++(expected ? accepted : refused);
        }
    }
    EXPECT_GT(accepted, 10000);
    EXPECT_GT(refused, 10000);
}

// Typed texts that span several words of the matcher's bit sets and are
// nearly as long as the pattern, where only a few positions can still end in
// a match: texts that follow the pattern letter for letter across the words'
// edges, then random sentences of a few hundred characters with a few groups,
// typed as one of their variants with a few changes.
TEST(MatchesAnyVariant, LongTypedTextsAgreeWithTheirVariants)
{
    std::mt19937 random(2103);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList words = QStringLiteral("a to Tom lives city. o'clock, (big) well-known \"seven\"").split(u' ');
    auto word = [&] { return words[pick(words.size())]; };
    const QString marks = QStringLiteral(" ,.-(\"x");
    int accepted = 0, refused = 0;
    auto check = [&](const QString &text, const QStringList &variants, const QString &given) {
        bool expected = false;
        for (const QString &v : variants) expected |= CompareAnswer(v, given) == 0;
        ASSERT_EQ(MatchesAnyVariant(text, given), expected)
            << '"' << text.toStdString() << "\" given \"" << given.toStdString() << '"';
        ++(expected ? accepted : refused);
    };
    // Typed texts that follow the pattern character for character, across the words' edges.
    for (const int length : {62, 63, 64, 65, 127, 128, 129}) {
        const QString head(length, u'a'), text = head + QStringLiteral("[b/c] d[e]");
        QStringList variants;
        ExpandAlternatives(text, true, variants);
        for (const QString &tail : QStringLiteral("b d|c de| d|b|b de |bd").split(u'|'))
            for (const QString &given : {head + tail, head.left(length - 1) + tail, head + u'a' + tail})
                check(text, variants, given);
    }
    for (int round = 0; round < 300; ++round) {
        QString text;
        int groups = 0;
        for (int n = 40 + pick(60); n > 0; --n) {
            if (!text.isEmpty()) text += u' ';
            switch (groups < 4 ? pick(30) : 3) {
            case 0: text += QStringLiteral("[%1]").arg(word()), ++groups; break;
            case 1: text += QStringLiteral("[%1/%2]").arg(word(), word()), ++groups; break;
            case 2: text += QStringLiteral("[%1 [%2]/]").arg(word(), word()), ++groups; break;
            default: text += word();
            }
        }
        QStringList variants;
        ExpandAlternatives(text, true, variants);
        for (int g = 0; g < 4; ++g) {
            QString given = variants[pick(variants.size())];
            for (int change = pick(4); change > 0; --change) {
                const int at = pick(given.size() + 1);
                if (pick(3) == 0) given.remove(at, 1 + pick(2));
                else given.insert(at, marks[pick(marks.size())]);
            }
            check(text, variants, given);
        }
    }
    EXPECT_GT(accepted, 250);
    EXPECT_GT(refused, 500);
}

// Past the matcher's reach the variants are expanded and compared as
// CompareAnswer does: a text longer than the compared characters, and a long
// typed text against a long answer.
TEST(MatchesAnyVariant, LongTextsAgreeWithTheirVariants)
{
    const QString tail(66000, u'x');
    const QString shortTail(60000, u'x');
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("[a/b] ") + tail, QStringLiteral("b ") + tail},
        {QStringLiteral("[a/b] ") + tail, QStringLiteral("a ") + tail.left(65253) + QStringLiteral("yz")},
        {QStringLiteral("[a/b] ") + tail, QStringLiteral("c ") + tail},
        {QStringLiteral("[a/b]") + shortTail, u'a' + shortTail},
        {QStringLiteral("[a/b]") + shortTail, u'a' + shortTail + u'x'},
    };
    for (const auto &[text, given] : cases) {
        QStringList variants;
        ExpandAlternatives(text, true, variants);
        bool expected = false;
        for (const QString &v : std::as_const(variants)) expected |= CompareAnswer(v, given) == 0;
        EXPECT_EQ(MatchesAnyVariant(text, given), expected) << given.left(3).toStdString();
    }
    EXPECT_TRUE(MatchesAnyVariant(QStringLiteral("[a/b] ") + tail, QStringLiteral("a ") + tail.left(65253) + "yz"));
}

// Random short patterns: the variant a letter hint follows is one of the
// expanded variants, agrees with the typed text and exists exactly when an
// expanded variant does; an expanded variant read as it stands follows
// exactly when it agrees, and the variant a word hint follows is one that
// follows by the word rule read so; the model answer is a variant too, and
// for a text without "/" the one the expanded list gives.
TEST(FirstVariantFollowing, AgreesWithTheExpandedVariants)
{
    std::mt19937 random(1125);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QString alphabet = QStringLiteral("aAb [/]][/");
    auto agrees = [](const QString &variant, const QString &typed) {
        for (qsizetype i = 0; i < std::min(variant.size(), typed.size()); ++i)
            if (UpperCp1250Byte(Cp1250Byte(variant[i])) != UpperCp1250Byte(Cp1250Byte(typed[i]))) return false;
        return true;
    };
    auto visible = [](const QString &v) { return std::any_of(v.begin(), v.end(), [](QChar c) { return c > u' '; }); };
    int followed = 0;
    for (int round = 0; round < 20000; ++round) {
        QString text, typed;
        for (int n = pick(14); n > 0; --n) text += alphabet[pick(alphabet.size())];
        for (int n = pick(5); n > 0; --n) typed += QStringLiteral("ab A")[pick(4)];
        QStringList variants;
        ExpandAlternatives(text, true, variants);
        const bool any = std::any_of(variants.begin(), variants.end(),
                                     [&](const QString &v) { return visible(v) && agrees(v, typed); });
        const std::optional<QString> v = FirstVariantFollowing(text, typed, TFollow::Letters);
        ASSERT_EQ(v.has_value(), any) << text.toStdString() << " typed " << typed.toStdString();
        if (v) {
            ASSERT_TRUE(variants.contains(*v)) << text.toStdString() << " gave " << v->toStdString();
            ASSERT_TRUE(agrees(*v, typed) && visible(*v)) << text.toStdString() << " gave " << v->toStdString();
            ++followed;
        }
        for (const QString &variant : std::as_const(variants))
            ASSERT_EQ(VariantFollows(variant, typed, TFollow::Letters), visible(variant) && agrees(variant, typed))
                << variant.toStdString() << " typed " << typed.toStdString();
        const std::optional<QString> w = FirstVariantFollowing(text, typed, TFollow::Words);
        ASSERT_EQ(w.has_value(), std::any_of(variants.begin(), variants.end(), [&](const QString &x) {
                      return VariantFollows(x, typed, TFollow::Words);
                  })) << text.toStdString() << " typed " << typed.toStdString();
        if (w) {
            ASSERT_TRUE(variants.contains(*w) && VariantFollows(*w, typed, TFollow::Words))
                << text.toStdString() << " gave " << w->toStdString();
        }
        const QString model = ModelVariant({text});
        if (!text.contains(u'/')) {
            ASSERT_EQ(model, GetFirstVariant(variants, text)) << text.toStdString();
            ASSERT_EQ(model, variants.value(0)) << text.toStdString();
        } else if (model.isEmpty()) {
            ASSERT_TRUE(std::all_of(variants.begin(), variants.end(), [](const QString &x) { return x.isEmpty(); }))
                << text.toStdString();
        } else {
            ASSERT_TRUE(variants.contains(model)) << text.toStdString() << " gave " << model.toStdString();
        }
    }
    EXPECT_GT(followed, 4000);
}

struct FollowsCase {
    const char *variant, *typed;
    TFollow follow;
    bool follows;
};
void PrintTo(const FollowsCase &c, std::ostream *os)
{
    *os << '"' << c.variant << "\" typed \"" << c.typed << '"';
}

class VariantFollowsTable : public ::testing::TestWithParam<FollowsCase> {};

TEST_P(VariantFollowsTable, FollowsTheTypedText)
{
    const FollowsCase &c = GetParam();
    EXPECT_EQ(VariantFollows(QString::fromUtf8(c.variant), QString::fromUtf8(c.typed), c.follow), c.follows);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, VariantFollowsTable,
    ::testing::Values(FollowsCase{"house", "HOU", TFollow::Letters, true},
                      FollowsCase{"house", "hx", TFollow::Letters, false},
                      // Typed letters past the variant's end agree.
                      FollowsCase{"house", "houses", TFollow::Letters, true},
                      FollowsCase{"żółw", "ŻÓ", TFollow::Letters, true}, FollowsCase{"Źle", "ż", TFollow::Letters, false},
                      FollowsCase{"[a/b] c", "[A/", TFollow::Letters, true},
                      FollowsCase{"the  house", "the h", TFollow::Letters, false},
                      FollowsCase{"  x", "", TFollow::Letters, true}, FollowsCase{" \t ", "", TFollow::Letters, false}));

INSTANTIATE_TEST_SUITE_P(
    Words, VariantFollowsTable,
    ::testing::Values(FollowsCase{"She has gone home", "she", TFollow::Words, true},
                      FollowsCase{"She has gone home", "she  has ", TFollow::Words, true},
                      FollowsCase{"He has left home", "He ha", TFollow::Words, true},
                      FollowsCase{"He left home", "He ha", TFollow::Words, false},
                      // A typed word that only begins its word ends the comparison.
                      FollowsCase{"He has left home", "He ha xyz", TFollow::Words, true},
                      FollowsCase{"He", "Hx", TFollow::Words, false},
                      FollowsCase{"has", "hasx", TFollow::Words, false},
                      // The variant ends where a typed word ends.
                      FollowsCase{"a b", "a b c", TFollow::Words, true},
                      FollowsCase{"a b", "a bc", TFollow::Words, false},
                      FollowsCase{"Żółw pije", "żÓŁW p", TFollow::Words, true},
                      FollowsCase{"home.", "home", TFollow::Words, true},
                      FollowsCase{"  ", "", TFollow::Words, false}));

TEST(FirstVariant, ModelAnswer)
{
    const QStringList all{QStringLiteral("one"), QStringLiteral("two"), QString()};
    EXPECT_EQ(GetFirstVariant(all, QStringLiteral("the [big] house")), "the  house");
    EXPECT_EQ(GetFirstVariant(all, QStringLiteral("plain")), "plain");
    EXPECT_EQ(GetFirstVariant(all, QStringLiteral("a[b/c]")), "two");
    EXPECT_EQ(GetFirstVariant(all, QString()), "two");
    EXPECT_EQ(GetFirstVariant(QStringList{QString()}, QStringLiteral("x/y")), "");
    EXPECT_EQ(GetFirstVariant(all, QStringLiteral("a[b")), "a[b");
}

// How many times its floor the two expansions of an answer take at most.
// They build every text on the way to each variant and tell it from all
// they built: 2 to 10 times what the floor does, with or without the
// sanitizers. An expansion with a pass over the variants for each variant
// takes a hundred times its floor and more on the answers of many short
// variants.
constexpr qint64 ExpansionsOverFloor = 25;

// The sanitizers slow the program's own code many times, and not the
// library's string building that the expansions spend most of their time
// in: there the path keeps below the expansions, not below half of them.
#ifdef ZX_UNDER_ASAN
constexpr qint64 PathShareOfExpansions = 1;
#else
constexpr qint64 PathShareOfExpansions = 2;
#endif

// The processor time of the two expansions of answer (first loose, then
// strict), each checked against the floor of what they build, measured in
// the same run: their variants' texts built once each and each told from the
// others. The work of an expansion grows with what it builds, so the ratio
// stays whatever the number of variants.
qint64 ExpansionsWithinTheirFloorUs(const QString &answer, const std::function<void(const QStringList[2])> &check = {})
{
    QStringList expanded[2];
    const auto expand = [&] {
        ExpandAlternatives(answer, true, expanded[0]);
        ExpandAlternativesStrict(answer, true, expanded[1]);
    };
    expand();
    if (check) check(expanded);
    const auto build = [&] {
        for (const QStringList &variants : expanded) {
            QSet<QString> built;
            built.reserve(variants.size());
            for (const QString &variant : variants) built.insert(QString(variant.constData(), variant.size()));
        }
    };
    // In turns, so that a machine busy for a while slows both alike.
    qint64 expandUs = std::numeric_limits<qint64>::max(), floorUs = expandUs;
    for (int run = 0; run < 3; ++run) {
        expandUs = std::min(expandUs, TResourceUse::LeastCpuUs(1, expand));
        floorUs = std::min(floorUs, TResourceUse::LeastCpuUs(1, build));
    }
    EXPECT_LT(expandUs, ExpansionsOverFloor * std::max<qint64>(floorUs, 1))
        << "the expansions take " << expandUs << " us, building their " << expanded[0].size() + expanded[1].size()
        << " variants " << floorUs << " us";
    return expandUs;
}

// Answers of ordinary sentences, a few hundred characters to several
// thousand, each sentence with a one-word group. Only the two expansions
// build variants, thousands of them within their own bounds; the model
// answer, matching both ways and the hints' variants read the texts, in a
// small part of the time the expansions take (an expanding path takes more
// than they do), and all of it stays well inside the bound of the answer
// fuzz target, which takes these same steps.
struct SentencesCase {
    const char *name;
    int sentences;
    bool choices;   // "[live/stay]" instead of "[live]"
};
void PrintTo(const SentencesCase &c, std::ostream *os) { *os << c.name; }

class OrdinaryAnswers : public ::testing::TestWithParam<SentencesCase> {};

TEST_P(OrdinaryAnswers, TakeLittleTimeBesidesTheirExpansion)
{
    // Each sentence: the words before its group, the group's two choices, the words after it.
    static const char *const sentences[][3] = {
        {"My name is Tom and I ", "live/stay", " in a big city."},
        {"I ", "get/got", " up at seven o'clock every day."},
        {"Then I ", "have/had", " breakfast with my family."},
        {"My sister ", "usually/often", " drinks tea."},
        {"After breakfast I ", "walk/go", " to school with my friends."},
        {"The school is ", "not/quite", " far from our house."},
        {"Lessons ", "start/begin", " at eight and end at two."},
        {"I ", "like/love", " English and history very much."},
        {"In the afternoon we ", "often/sometimes", " play football in the park."},
        {"In the evening I ", "do/finish", " my homework."},
        {"Sometimes I ", "watch/see", " television with my parents."},
        {"I go to bed at ", "about/around", " ten o'clock."},
        {"On Saturday we ", "visit/see", " my grandmother."},
        {"She ", "always/often", " makes a big cake for us."},
        {"On Sunday I ", "read/write", " books and listen to music."},
        {"Next year I ", "want/hope", " to learn Spanish too."}};
    const SentencesCase &c = GetParam();
    QString answer, first, last;
    for (int k = 0; k < c.sentences; ++k) {
        const auto &s = sentences[k % std::size(sentences)];
        const QStringList choices = QString::fromLatin1(s[1]).split(u'/');
        const QString group = c.choices ? choices.join(u'/') : choices[0];
        answer += QStringLiteral("%1%2[%3]%4").arg(k ? " " : "", s[0], group, s[2]);
        first += QStringLiteral("%1%2%3%4").arg(k ? " " : "", s[0], choices[0], s[2]);
        last += QStringLiteral("%1%2%3%4").arg(k ? " " : "", s[0], c.choices ? choices[1] : QString(), s[2]);
    }
    const QString typo = QString(first).replace(QStringLiteral("seven"), QStringLiteral("sevem"));
    const QString bare = QString(answer).remove(QRegularExpression(QStringLiteral("\\[[^]]*\\]")));
    // The program's path: the model answer, matching both ways and the
    // hints' variants read the texts and build no variant.
    const auto path = [&](bool check) {
        CompareAnswer(answer, first);
        const QString firstVariant = GetFirstVariant({last}, answer);
        const QString model = ModelVariant({answer});
        bool matched = true, crossed = false;
        for (const QString &given : {first, last}) {
            matched = matched && MatchesAnyVariant(answer, given);
            crossed = crossed || MatchesAnyVariant(given, answer);
        }
        const bool typoMatched = MatchesAnyVariant(answer, typo);
        const std::optional<QString> letters = FirstVariantFollowing(answer, last.left(last.size() - 3), TFollow::Letters);
        const std::optional<QString> words = FirstVariantFollowing(answer, last, TFollow::Words);
        if (!check) return;
        EXPECT_EQ(firstVariant, c.choices ? last : bare);
        EXPECT_EQ(model, c.choices ? first : last);
        EXPECT_TRUE(matched);
        EXPECT_FALSE(crossed);
        EXPECT_FALSE(typoMatched);
        EXPECT_EQ(letters, last);
        EXPECT_EQ(words, last);
    };
    path(true);
    // The reference: the two expansions, the last choices first (a choice
    // group's last one, an optional part's absence), themselves held
    // against what they build.
    const qint64 expandUs = ExpansionsWithinTheirFloorUs(answer, [&](const QStringList expanded[2]) {
        EXPECT_EQ(expanded[0].value(0), c.choices ? last : bare);
        EXPECT_EQ(expanded[1].value(0), c.choices ? last : first);
    });
    // Measured against each other in one run, so that a busy machine slows
    // both: a path that expanded would take at least as long as the expansions.
    const qint64 pathUs = TResourceUse::LeastCpuUs(3, [&] { path(false); });
    EXPECT_LT(pathUs * PathShareOfExpansions, expandUs)
        << "the path takes " << pathUs << " us, the expansions " << expandUs << " us";
    // A backstop far above what the expansions take on a busy machine.
    EXPECT_LT(expandUs, 10000 * 1000 * TResourceUse::TimeFactor);
}

// Answers of many short variants, as many as an expansion gives or nearly:
// where a pass over the variants for each one shows most.
struct ShortCase {
    const char *name;
    const char *part;   // repeated, with a group each
    int parts;
};
void PrintTo(const ShortCase &c, std::ostream *os) { *os << c.name; }

class ShortVariants : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortVariants, TakeTheirExpansionsAFewTimesWhatTheyBuild)
{
    const ShortCase &c = GetParam();
    QString answer;
    for (int k = 0; k < c.parts; ++k) answer += QString::fromLatin1(c.part);
    ExpansionsWithinTheirFloorUs(answer);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ShortVariants,
    ::testing::Values(ShortCase{"FourteenOptionalWords", "w [x] ", 14}, ShortCase{"FourteenChoices", "[a/b] ", 14},
                      ShortCase{"NineOfThree", "to [x/y/z] ", 9}),
    [](const testing::TestParamInfo<ShortCase> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Sentences, OrdinaryAnswers,
    ::testing::Values(SentencesCase{"TwelveGroups", 12, false}, SentencesCase{"SixteenGroups", 16, false},
                      SentencesCase{"SixteenChoices", 16, true}, SentencesCase{"TwoKilobytes", 48, false},
                      SentencesCase{"FourKilobytes", 96, false}, SentencesCase{"FourKilobytesOfChoices", 96, true},
                      SentencesCase{"EightKilobytesOfChoices", 192, true}),
    [](const testing::TestParamInfo<SentencesCase> &info) { return std::string(info.param.name); });

} // namespace
