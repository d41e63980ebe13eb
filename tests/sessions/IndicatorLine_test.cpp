/*
 * Tests that indicator text is cut into items that keep their separators, and that lines break
 * only between those items and never inside one or inside a bracket. The break cases run through
 * one parameterised suite that measures one unit a character. A separate test checks that the
 * items, joined back with their separators, give the original text.
 */
#include "sessions/IndicatorLine.h"
#include "tests/core/PrintQt.h"

#include <gtest/gtest.h>

// The indicator text cut into items and broken into lines between them,
// measured at one unit a character.
namespace {

// Measures in UTF-16 code units, so "Błędów 0" counts 8.
int Chars(const QString &text) { return int(text.size()); }

struct BreakCase {
    const char *name;
    const char *text;
    int width;
    std::vector<const char *> lines;
};
// Makes gtest print the case name rather than the struct's bytes when a case fails.
void PrintTo(const BreakCase &c, std::ostream *os) { *os << c.name; }

class IndicatorBreakTest : public testing::TestWithParam<BreakCase> {};

TEST_P(IndicatorBreakTest, LinesEndOnlyBetweenItems)
{
    const BreakCase &c = GetParam();
    QStringList expected;
    for (const char *line : c.lines) expected << QString::fromUtf8(line);
    EXPECT_EQ(BreakBetweenItems(QString::fromUtf8(c.text), c.width, Chars), expected);
}

// Example from the 45-wide case: the first line is 9+3+21+3+6 = 42 units, and adding "   Correct
// 100 ( 100 %)" would reach 65. The lambda reuses each name as the test suffix, so names must be
// unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Texts, IndicatorBreakTest,
    testing::Values(
        BreakCase{"OneLineWhenItFits", "Items 4   Left 2", 16, {"Items 4   Left 2"}},
        BreakCase{"TheBracketStaysWithItsCount",
                  "Pozycji 10   Dobrze 0 ( 0 %)   Błędów 0",
                  30,
                  {"Pozycji 10   Dobrze 0 ( 0 %)", "Błędów 0"}},
        BreakCase{"AsManyItemsAsFitOnEachLine",
                  "Items 100   Answered 100 ( 100 %)   Left 0   Correct 100 ( 100 %)   Errors 0",
                  45,
                  {"Items 100   Answered 100 ( 100 %)   Left 0", "Correct 100 ( 100 %)   Errors 0"}},
        BreakCase{"ItemsOfManyWordsStayWhole", "Left 0   Hints used 12/99", 8, {"Left 0", "Hints used 12/99"}},
        // A message file that separates its items by single blanks: cut
        // before the words outside brackets.
        BreakCase{"SingleBlanksCutBeforeWords",
                  "Items 10 Answered 3 ( 30 %) Left 7",
                  12,
                  {"Items 10", "Answered 3 ( 30 %)", "Left 7"}},
        BreakCase{"AnItemWiderThanTheLineStandsAlone", "A 1   Very long item 2   B 3", 6,
                  {"A 1", "Very long item 2", "B 3"}},
        BreakCase{"BlanksInsideABracketDoNotCut", "Left 2   Correct 1 (  50 %)   Errors 1", 21,
                  {"Left 2", "Correct 1 (  50 %)", "Errors 1"}},
        BreakCase{"EmptyText", "", 10, {""}}),
    [](const testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.name); });

TEST(IndicatorItems, KeepTheirSeparators)
{
    // Two blanks before "Left 2" still start a new item, while blanks inside the bracket do not.
    const QList<TIndicatorItem> items = IndicatorItems(QStringLiteral("Items 4   Viewed 2 ( 50 %)  Left 2"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].Text, "Items 4");
    EXPECT_EQ(items[0].Separator, "");
    EXPECT_EQ(items[1].Text, "Viewed 2 ( 50 %)");
    EXPECT_EQ(items[1].Separator, "   ");
    EXPECT_EQ(items[2].Separator, "  ");
    QString joined;
    // Rebuilding the text proves that the cutting loses no characters.
    for (const TIndicatorItem &item : items) joined += item.Separator + item.Text;
    EXPECT_EQ(joined, "Items 4   Viewed 2 ( 50 %)  Left 2");
}

} // namespace
