#include "platform/Format.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char *format;
    const char *expected;
};
void PrintTo(const FormatCase &c, std::ostream *os) { *os << '"' << c.format << '"'; }

// The ten arguments of a session's indicator line.
const QList<TFormatArg> IndicatorArgs = {QStringLiteral("2"), qint64(12), qint64(3), QStringLiteral(" 25 %"), qint64(9),
                                         qint64(2), QStringLiteral(" 67 %"), qint64(1), qint64(4), qint64(1)};

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, AppliesIndicatorArguments)
{
    EXPECT_EQ(Format(QString::fromUtf8(GetParam().format), IndicatorArgs), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Specifiers, FormatTable,
    testing::Values(
        // Sequential use from the start, then an index, then continuing after it.
        FormatCase{"Intensity %s   Items %d   Learned %d (%s)   Left %d   Hints used %7:d/%8:d",
                   "Intensity 2   Items 12   Learned 3 ( 25 %)   Left 9   Hints used 1/4"},
        FormatCase{"Items %1:d   Answered %2:d (%3:s)   Left %4:d   Correct %5:d (%6:s)   Errors %9:d",
                   "Items 12   Answered 3 ( 25 %)   Left 9   Correct 2 ( 67 %)   Errors 1"},
        FormatCase{"%4:d %d %s", "9 2  67 %"},           // "%d" after "%4:d" is argument 5
        FormatCase{"%2:d%0:s%d", "3212"},                // an index may go back
        FormatCase{"[%1:5d|%2:-5d|%4:.3d|%3:.3s]", "[   12|3    |009| 25]"},
        FormatCase{"%1:x|%8:*d|100%%", "C|   1|100%"},       // width from argument 8, value 9
        FormatCase{"no specifiers", "no specifiers"}));

TEST(Format, NegativeNumbersAndHex)
{
    EXPECT_EQ(Format("%d/%.3d/%x", {qint64(-7), qint64(-7), qint64(255)}), QStringLiteral("-7/-007/FF"));
}

TEST(Format, BadSpecifiersRaiseConvertError)
{
    for (const char *bad : {"%d", "%s%s", "%10:d", "%q", "ends with %", "%1:"})
        EXPECT_THROW(Format(QString::fromUtf8(bad), {QStringLiteral("text")}), EConvertError) << bad;
}

} // namespace
