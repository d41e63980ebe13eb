#include <gtest/gtest.h>

#include "core/struct.h"
#include "sessions/TypedAnswers.h"
#include "tests/core/PrintQt.h"

namespace {

void SetAnswers(TQuestionItem &item, const std::vector<const char *> &answers)
{
    item.Answers.Clear();
    for (const char *a : answers) item.Answers.Add().Answer = QString::fromUtf8(a);
}

const TTypedRule DicRule{true, false};
const TTypedRule WpdRule{true, true};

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

struct HintCase {
    std::vector<const char *> answers;
    const char *typed;
    const char *memo;  // nullptr: the hints run out
};
void PrintTo(const HintCase &c, std::ostream *os) { *os << (c.answers.empty() ? "" : c.answers[0]) << " typed \"" << c.typed << '"'; }

class LetterHintTable : public ::testing::TestWithParam<HintCase> {};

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

INSTANTIATE_TEST_SUITE_P(
    Hints, LetterHintTable,
    ::testing::Values(HintCase{{"house"}, "HOU", "hous"}, HintCase{{"house"}, "hx", "ho"},
                      HintCase{{"house"}, "x", "h"}, HintCase{{"house"}, "houses", nullptr},
                      HintCase{{"cat", "dog"}, "d", "do"}, HintCase{{"[a/an] apple"}, "an", "an "},
                      HintCase{{"", "  ", "żółw"}, "Ż", "żó"},  // blank answers give nothing to follow
                      HintCase{{"", " "}, "", nullptr}));       // nothing at all to reveal

}  // namespace
