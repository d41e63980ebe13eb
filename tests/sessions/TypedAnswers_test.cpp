/*
 * Checks the answer-matching functions the typed exercise windows share. The main questions are
 * whether a typed text is accepted against an item's answers under a rule, which variants and
 * model answer the bracketed groups give, and what the next letter or word hint reveals. Plain
 * tests pin single behaviours, and table-driven suites run everyday answers, answers of about
 * 2,000 characters whose variants can't all be listed, and long answers followed by the model and
 * hints. Timed checks use TResourceUse to require that judging and hinting cost far less than
 * expanding every variant, and each table names its cases through PrintTo.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/compare.h"
#include "core/struct.h"
#include "sessions/TypedAnswers.h"
#include "sessions/WordDrill.h"
#include "sessions/WordHints.h"
#include "tests/common/ResourceUse.h"
#include "tests/core/PrintQt.h"

namespace {

// Replaces every answer of the item with the given UTF-8 texts in their order, so one item can be
// reused within a test; an empty list leaves the item with no answers.
void SetAnswers(TQuestionItem &item, const std::vector<const char *> &answers)
{
    item.Answers.Clear();
    for (const char *a : answers) item.Answers.Add().Answer = QString::fromUtf8(a);
}

// WpdRule accepts an empty or blank typed text against an answer made of blanks only, and DicRule
// never does; the tests rely only on these observed effects, not on what each field means.
const TTypedRule DicRule{true, false};
const TTypedRule WpdRule{true, true};

// With one answer, a trailing blank and letter case are ignored but an extra letter is not. With
// an empty first answer, nothing blank is accepted under DicRule, and the model answer is "dog"
// rather than the empty text.
TEST(TypedAnswers, AcceptanceOfTheVocabularyWindows)
{
    TQuestionItem item;
    SetAnswers(item, {"house"});
    EXPECT_TRUE(IsAcceptedAnswer(item, "house ", DicRule));
    EXPECT_TRUE(IsAcceptedAnswer(item, "HOUSE", DicRule));
    EXPECT_FALSE(IsAcceptedAnswer(item, "houses", DicRule));

    SetAnswers(item, {"", "dog"});
    EXPECT_FALSE(IsAcceptedAnswer(item, "", DicRule));
    EXPECT_FALSE(IsAcceptedAnswer(item, " ", DicRule));
    EXPECT_TRUE(IsAcceptedAnswer(item, "dog", DicRule));
    EXPECT_EQ(ModelAnswer(item), "dog");

    // An answer of blanks only: the picture window compares an empty text
    // with it, the dictionary window never accepts one.
    SetAnswers(item, {"   ", "dog"});
    EXPECT_TRUE(IsAcceptedAnswer(item, "", WpdRule));
    EXPECT_TRUE(IsAcceptedAnswer(item, " ", WpdRule));
    EXPECT_FALSE(IsAcceptedAnswer(item, "", DicRule));
}

// Passing {} gives a default-constructed rule. Two blanks in an answer match one typed blank, and
// the group [already/just] yields two variants, so the two answers give three in all. An item with
// no answers has an empty model and accepts nothing.
TEST(TypedAnswers, AlternativesAndBlanks)
{
    TQuestionItem item;
    SetAnswers(item, {"He has [already/just] gone", "He  went"});
    EXPECT_TRUE(IsAcceptedAnswer(item, "he has just gone ", {}));
    EXPECT_TRUE(IsAcceptedAnswer(item, "he went", {}));
    EXPECT_FALSE(IsAcceptedAnswer(item, "he has gone", {}));
    EXPECT_EQ(AnswerVariants(item).size(), 3);

    TQuestionItem none;
    EXPECT_EQ(ModelAnswer(none), "");
    EXPECT_FALSE(IsAcceptedAnswer(none, "x", DicRule));
}

// Feeds each memo back in as the typed text, so each call reveals one more letter: "h", "ho",
// "hou", "hous". The fifth call is exhausted and carries the whole answer instead of a memo, so
// the loop ends through the break before its bound of six.
TEST(TypedAnswers, LetterHintsRevealOneLetterAtATime)
{
    TQuestionItem item;
    SetAnswers(item, {"house"});
    QString memo;
    QStringList steps;
    TLetterHint hint;
    for (int i = 0; i < 6; ++i) {
        hint = NextLetterHint(item, memo);
        if (hint.Exhausted) break;
        memo = hint.Memo;
        steps << memo;
    }
    EXPECT_EQ(steps, QStringList({"h", "ho", "hou", "hous"}));
    EXPECT_TRUE(hint.Exhausted);
    EXPECT_EQ(hint.Answer, "house");
}

// Everyday answers: which typed texts each window's rule accepts, and the
// variants and the model answer the learner is shown, in their order.
struct OrdinaryCase {
    const char *name;
    std::vector<const char *> answers;
    TTypedRule rule;
    std::vector<const char *> accepted, refused;
    std::vector<const char *> variants;
    const char *model;
    const char *question = "";
};
// gtest calls this to label a parameter in its output, so only the case name is printed.
void PrintTo(const OrdinaryCase &c, std::ostream *os) { *os << c.name; }

class OrdinaryAnswers : public ::testing::TestWithParam<OrdinaryCase> {};

// Each accepted and refused text is checked and quoted in its failure message, then the variant
// list is compared in its exact order, then the model answer.
TEST_P(OrdinaryAnswers, AcceptAndShowTheirVariants)
{
    const OrdinaryCase &c = GetParam();
    TQuestionItem item;
    SetAnswers(item, c.answers);
    item.Question = QString::fromUtf8(c.question);
    for (const char *typed : c.accepted)
        EXPECT_TRUE(IsAcceptedAnswer(item, QString::fromUtf8(typed), c.rule)) << '"' << typed << '"';
    for (const char *typed : c.refused)
        EXPECT_FALSE(IsAcceptedAnswer(item, QString::fromUtf8(typed), c.rule)) << '"' << typed << '"';
    QStringList variants;
    for (const char *v : c.variants) variants << QString::fromUtf8(v);
    EXPECT_EQ(AnswerVariants(item), variants);
    EXPECT_EQ(ModelAnswer(item), QString::fromUtf8(c.model));
}

// EmptyJudgedRule accepts an empty typed text against an empty answer, as EmptyAnswerJudged shows,
// while WpdRule refuses the same text in EmptyAnswerSkipped.
const TTypedRule SentenceRule{true, false, true};
const TTypedRule EmptyJudgedRule{false, true};

// Variants run from the last alternatives to the first, the first group changing fastest: "[a/b]
// [c/d]" gives "b d", "a d", "b c", "a c". In these cases the model is built from the last answer,
// for example "a apple" from "[a/an] apple", and it falls back to " y" when the last answer "[/]"
// yields nothing. A comma or final period in the typed text is ignored, but a missing blank
// ("hewent") or missing diacritics are not. Round brackets and an unclosed "[" stay as written.
INSTANTIATE_TEST_SUITE_P(
    Everyday, OrdinaryAnswers,
    ::testing::Values(
        OrdinaryCase{"Choice",
                     {"He has [already/just] gone", "He  went"},
                     {},
                     {"he has just gone", "He has already gone.", "HE HAS  JUST GONE ", "he went", "He, went"},
                     {"he has gone", "he has already just gone", "hewent", ""},
                     {"He has just gone", "He has already gone", "He  went"},
                     "He  went"},
        OrdinaryCase{"OptionalWord",
                     {"the [big] house"},
                     DicRule,
                     {"the house", "The big house", "THE  BIG HOUSE", "the house."},
                     {"big house", "the bighouse", "the"},
                     {"the  house", "the big house"},
                     "the  house"},
        OrdinaryCase{"TwoGroups",
                     {"[a/b] [c/d]"},
                     {},
                     {"b d", "a c", "a, c", "A D"},
                     {"ac", "a", "a b c"},
                     {"b d", "a d", "b c", "a c"},
                     "a c"},
        OrdinaryCase{"Nested",
                     {"a[b[c]d]e"},
                     {},
                     {"ae", "abde", "abcde"},
                     {"abe", "acde", "abcd"},
                     {"ae", "abde", "abcde"},
                     "ae"},
        OrdinaryCase{"EmptyChoice",
                     {"x[a/]y", "[a/an] apple"},
                     {},
                     {"xy", "xay", "an apple", "a apple"},
                     {"x y", "xa", "apple", "the apple"},
                     {"xy", "xay", "an apple", "a apple"},
                     "a apple"},
        OrdinaryCase{"HyphenAndBracketsAsWritten",
                     {"well-known [fact]", "go (out)"},
                     {},
                     {"well -known", "well-known fact", "go(out)", "go (out)"},
                     {"well- known", "go( out)", "wellknown"},
                     {"well-known ", "well-known fact", "go (out)"},
                     "well-known "},
        OrdinaryCase{"UnbalancedBracketStandsAsTyped",
                     {"a[b/c"},
                     {},
                     {"a[b/c"},
                     {"ab", "ac", "a"},
                     {"a[b/c"},
                     "a[b/c"},
        // The model takes the first alternative of each group, the optional part included.
        OrdinaryCase{"GroupOfAnEmptyChoiceNested",
                     {"[[x]/x]y"},
                     {},
                     {"xy", "y"},
                     {"xxy", ""},
                     {"xy", "y"},
                     "xy"},
        OrdinaryCase{"OptionalPartBesideAChoice",
                     {"[a/b] [big] house", "house"},
                     {},
                     {"a big house", "b house", "house"},
                     {"big house", "a b house"},
                     {"b  house", "a  house", "b big house", "a big house", "house"},
                     "house"},
        OrdinaryCase{"ModelOfTheLastAnswerWithAChoice",
                     {"[a/b] c", "[/x] y", "[/]"},
                     {},
                     {"a c", "y", "x y"},
                     {"c", "a b c"},
                     {"b c", "a c", "x y", " y", ""},
                     " y"},
        OrdinaryCase{"PolishLettersAndQuotes",
                     {"\"Tak,\" powiedział [żółw/wąż]."},
                     {},
                     {"tak powiedział wąż", "TAK, POWIEDZIAŁ ŻÓŁW"},
                     {"tak powiedzial waz", "tak powiedział"},
                     {"\"Tak,\" powiedział wąż.", "\"Tak,\" powiedział żółw."},
                     "\"Tak,\" powiedział żółw."},
        OrdinaryCase{"EmptyAnswerJudged",
                     {"", "[cat/dog]"},
                     EmptyJudgedRule,
                     {"", "Cat", "dog "},
                     {"cats", "."},
                     {"", "dog", "cat"},
                     "cat"},
        OrdinaryCase{"EmptyAnswerSkipped",
                     {"", "[cat/dog]"},
                     WpdRule,
                     {"cat"},
                     {"", " "},
                     {"", "dog", "cat"},
                     "cat"},
        OrdinaryCase{"SentenceAcceptsItsOwnText",
                     {"I'm [very] happy"},
                     SentenceRule,
                     {"I am happy.", "i'm happy", "I'm very happy", "i am  happy"},
                     {"I very happy", "Im happy"},
                     {"I'm  happy", "I'm very happy"},
                     "I'm  happy",
                     "I am  happy."}),
    [](const testing::TestParamInfo<OrdinaryCase> &info) { return std::string(info.param.name); });

// Answers of about 2,000 characters whose groups give more variants than any
// list could hold: a typed text is judged against every variant, in a
// fraction of a second and without building them.
struct HostileCase {
    const char *name;
    QString answer;
    // Each text must get the same verdict from the item check and from IsDrillAnswerAccepted.
    QStringList accepted, refused;
};
void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

// Each level holds the one before, then a two-way group, or else "c".
QString NestedLevels(int levels)
{
    QString text;
    // Each pass wraps the text and adds nine characters: one level gives "[[a/b]/c]" and two give
    // "[[[a/b]/c][a/b]/c]", so 227 levels reach 2,043 characters.
    for (int i = 0; i < levels; ++i) text = u'[' + text + QStringLiteral("[a/b]/c]");
    return text;
}

class HostileAnswers : public ::testing::TestWithParam<HostileCase> {};

// Both judging paths run for every typed text, measured from the TResourceUse made just after the
// item, so building the item is not counted. TimeFactor and MemoryFactor scale the limits.
TEST_P(HostileAnswers, AreJudgedQuicklyAndInLittleMemory)
{
    const HostileCase &c = GetParam();
    // Each case must be long: 400 groups of five characters, 290 of seven, or 227 levels of nine.
    ASSERT_GE(c.answer.size(), 2000);
    TQuestionItem item;
    item.Answers.Add().Answer = c.answer;
    const TResourceUse use;
    for (const QString &typed : c.accepted) {
        EXPECT_TRUE(IsAcceptedAnswer(item, typed, {})) << typed.toStdString();
        EXPECT_TRUE(IsDrillAnswerAccepted(c.answer, typed)) << typed.toStdString();
    }
    for (const QString &typed : c.refused) {
        EXPECT_FALSE(IsAcceptedAnswer(item, typed, {})) << typed.toStdString();
        EXPECT_FALSE(IsDrillAnswerAccepted(c.answer, typed)) << typed.toStdString();
    }
    // A backstop: judged in a few milliseconds; expanding the variants would never end.
    EXPECT_LT(use.CpuMs(), 1000 * TResourceUse::TimeFactor);
    // Peak growth is held under 4 MiB times MemoryFactor, far less than listing even a small share
    // of 2^400 variants would need.
    EXPECT_LT(use.PeakGrowthKb(), 4 * 1024 * TResourceUse::MemoryFactor);
}

// In NestedGroups a level is either the level inside it plus "a" or "b", or just "c". So "c" alone
// picks "c" at the top, and "Cab." picks "c" three levels down, then "a", then "b". "cc" and 228
// letters can't be formed. In OptionalPartsInChoices, "ba" leaves all but two groups empty, and "a
// b" fails because the answer has no blank.
INSTANTIATE_TEST_SUITE_P(
    Huge, HostileAnswers,
    ::testing::Values(
        // 2^400 variants; the last in the order takes "a" from every group.
        HostileCase{"GroupsInARow",
                    QStringLiteral("[a/b]").repeated(400),
                    {QStringLiteral("a").repeated(400), QStringLiteral("ab").repeated(200),
                     QStringLiteral("b").repeated(400)},
                    {QStringLiteral("a").repeated(399), QStringLiteral("a").repeated(401), QStringLiteral("c")}},
        HostileCase{"NestedGroups",
                    NestedLevels(227),
                    {QStringLiteral("a").repeated(227), QStringLiteral("c") + QStringLiteral("b").repeated(226),
                     QStringLiteral("Cab."), QStringLiteral("c")},
                    {QStringLiteral("cc"), QStringLiteral("a").repeated(228), QStringLiteral("ac")}},
        // Three ways each: "a", nothing or "b".
        HostileCase{"OptionalPartsInChoices",
                    QStringLiteral("[[a]/b]").repeated(290),
                    {QStringLiteral("ab").repeated(145), QStringLiteral("b").repeated(290), QStringLiteral("ba")},
                    {QStringLiteral("a").repeated(291), QStringLiteral("abc"), QStringLiteral("a b")}}),
    [](const testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

// Answers whose variants no list could hold, or that stop their expansion
// at its bounds: the model answer and each hint follow the answers' first
// alternatives and take a few milliseconds.
struct FollowCase {
    const char *name;
    QString answer;
    QString model;
    QString letters, letterMemo;   // typed, and the memo after a letter hint
    QString words, wordHint;       // typed, and the memo after a word hint (or the whole answer it shows)
};
void PrintTo(const FollowCase &c, std::ostream *os) { *os << c.name; }

class FollowedAnswers : public ::testing::TestWithParam<FollowCase> {};

// Checks the model and both kinds of hint against the case, and that the model is accepted by both
// judging paths. Each step is then timed against expanding the same answer and must take under
// half as long.
TEST_P(FollowedAnswers, GiveTheModelAndHintsQuickly)
{
    const FollowCase &c = GetParam();
    TQuestionItem item;
    item.Answers.Add().Answer = c.answer;
    EXPECT_EQ(ModelAnswer(item), c.model);
    const TLetterHint letterHint = NextLetterHint(item, c.letters);
    EXPECT_FALSE(letterHint.Exhausted);
    EXPECT_EQ(letterHint.Memo, c.letterMemo);
    // The drill's hint, built from DrillHintCandidates, must give the same memo as the item's
    // letter hint for the same typed text.
    EXPECT_EQ(NextDrillHint(DrillHintCandidates(item, 0, c.letters), c.letters).Memo, c.letterMemo);
    const TWordHint wordHint = NextWordHint(item, c.words);
    // When word hints have run out, the whole answer shown is compared with the case's wordHint
    // instead of the memo.
    EXPECT_EQ(wordHint.Exhausted ? wordHint.WholeAnswer : wordHint.MemoText, c.wordHint);
    EXPECT_TRUE(IsAcceptedAnswer(item, c.model, {}));
    EXPECT_TRUE(IsDrillAnswerAccepted(c.answer, DrillModelAnswer(c.answer)));

    // Each step takes a small part of what the expansion of the answer takes,
    // measured in the same run: one that expanded would take at least as long.
    const qint64 expansion = TResourceUse::LeastCpuUs(3, [&] {
        QStringList variants;
        ExpandAlternatives(c.answer, true, variants);
    });
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"model answer", [&] { ModelAnswer(item); }},
        {"letter hint", [&] { NextLetterHint(item, c.letters); }},
        {"drill hint", [&] { NextDrillHint(DrillHintCandidates(item, 0, c.letters), c.letters); }},
        {"word hint", [&] { NextWordHint(item, c.words); }}};
    for (const auto &[name, step] : steps) {
        const qint64 taken = TResourceUse::LeastCpuUs(3, step);
        // A step passes when twice its time is still below the expansion's, for example 40 us
        // against 100 us.
        EXPECT_LT(taken * 2, expansion) << name << " takes " << taken << " us, the expansion " << expansion << " us";
    }
}

// A letter hint adds one character along the first alternatives: "a b " becomes "a b a", and in
// TwoThousandWordGroups "b" becomes "b " with the blank after the group. A word hint on "b a B"
// writes the third word in the answer's own case and adds "a" from the next group, giving "b a b
// a".
INSTANTIATE_TEST_SUITE_P(
    Long, FollowedAnswers,
    ::testing::Values(
        FollowCase{"ThirtyWordGroups", QStringLiteral("[a/b] ").repeated(30), QStringLiteral("a ").repeated(30),
                   QStringLiteral("a b "), QStringLiteral("a b a"), QStringLiteral("a b"), QStringLiteral("a b a")},
        FollowCase{"TwoThousandWordGroups", QStringLiteral("[a/b] ").repeated(2000), QStringLiteral("a ").repeated(2000),
                   QStringLiteral("b"), QStringLiteral("b "), QStringLiteral("b a B"), QStringLiteral("b a b a")},
        FollowCase{"SeventeenGroups", QStringLiteral("[a/b]").repeated(17), QStringLiteral("a").repeated(17),
                   QStringLiteral("ab"), QStringLiteral("aba"), QString(), QStringLiteral("a").repeated(17) + u' '},
        FollowCase{"GroupsBeforeManyWords", QStringLiteral("[a/b] ").repeated(12) + QStringLiteral("word ").repeated(300),
                   QStringLiteral("a ").repeated(12) + QStringLiteral("word ").repeated(300), QStringLiteral("a b a"),
                   QStringLiteral("a b a "), QStringLiteral("a b a b"), QStringLiteral("a b a b a")},
        FollowCase{"NestedGroups", NestedLevels(227), QStringLiteral("a").repeated(227), QStringLiteral("aa"),
                   QStringLiteral("aaa"), QString(), QStringLiteral("a").repeated(227) + u' '},
        FollowCase{"OptionalPartsInChoices", QStringLiteral("[[a]/b]").repeated(290), QStringLiteral("a").repeated(290),
                   QStringLiteral("a"), QStringLiteral("aa"), QString(), QStringLiteral("a").repeated(290) + u' '}),
    [](const testing::TestParamInfo<FollowCase> &info) { return std::string(info.param.name); });

// A right answer is accepted however long it is: the first alternatives,
// the last ones or any mix, before a tail of sixty thousand letters.
TEST(TypedAnswers, ARightAnswerOfAnyLengthIsAccepted)
{
    // Sixteen groups come before 60,000 x's, so a match has to cross every group and the whole
    // tail. Fifteen a's leave one group unmatched and are refused.
    const QString tail(60000, u'x');
    TQuestionItem item;
    item.Answers.Add().Answer = QStringLiteral("[a/b]").repeated(16) + tail;
    const TResourceUse use;
    for (const QString &head : {QStringLiteral("a").repeated(16), QStringLiteral("ab").repeated(8)})
        EXPECT_TRUE(IsAcceptedAnswer(item, head + tail, {})) << head.toStdString();
    EXPECT_FALSE(IsAcceptedAnswer(item, QStringLiteral("a").repeated(15) + tail, {}));
    // One bound of 5 seconds times TimeFactor covers all three checks together.
    EXPECT_LT(use.CpuMs(), 5000 * TResourceUse::TimeFactor);
}

// One row of the letter-hint table: the item's answers, the text typed so far, and the memo the
// next hint should give.
struct HintCase {
    std::vector<const char *> answers;
    const char *typed;
    const char *memo;  // nullptr: the hints run out
};
// Prints the first answer, or nothing for an item without answers, followed by the typed text.
void PrintTo(const HintCase &c, std::ostream *os) { *os << (c.answers.empty() ? "" : c.answers[0]) << " typed \"" << c.typed << '"'; }

class LetterHintTable : public ::testing::TestWithParam<HintCase> {};

// With a null memo the hint must be exhausted; otherwise it must not be, and its memo is compared.
TEST_P(LetterHintTable, FollowsTheTypedText)
{
    const HintCase &c = GetParam();
    TQuestionItem item;
    SetAnswers(item, c.answers);
    const TLetterHint hint = NextLetterHint(item, QString::fromUtf8(c.typed));
    if (!c.memo) {
        EXPECT_TRUE(hint.Exhausted);
        return;
    }
    EXPECT_FALSE(hint.Exhausted);
    EXPECT_EQ(hint.Memo, QString::fromUtf8(c.memo));
}

// "HOU" gives "hous" in the answer's own case. "hx" drops the wrong letter and gives "ho" after
// the common "h". "houses" runs out. "d" follows "dog", and "an" follows the second alternative to
// "an ". "he has j" gives "He has ju".
INSTANTIATE_TEST_SUITE_P(
    Hints, LetterHintTable,
    ::testing::Values(HintCase{{"house"}, "HOU", "hous"}, HintCase{{"house"}, "hx", "ho"},
                      HintCase{{"house"}, "x", "h"}, HintCase{{"house"}, "houses", nullptr},
                      HintCase{{"cat", "dog"}, "d", "do"}, HintCase{{"[a/an] apple"}, "an", "an "},
                      // The first alternatives lead; a typed text is followed across them.
                      HintCase{{"[a/b] [c/d]"}, "", "a"}, HintCase{{"[a/b] [c/d]"}, "b", "b "},
                      HintCase{{"the [big] house"}, "the ", "the b"}, HintCase{{"the [big] house"}, "the  h", "the  ho"},
                      HintCase{{"He has [already/just] gone"}, "he has j", "He has ju"},
                      HintCase{{"", "  ", "żółw"}, "Ż", "żó"},  // blank answers give nothing to follow
                      HintCase{{"", " "}, "", nullptr}));       // nothing at all to reveal

}  // namespace
