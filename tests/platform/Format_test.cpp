/*
 * Checks Format, which fills %-specifiers from a list of TFormatArg values that are text or 64-bit
 * numbers. A specifier takes the next argument, or the argument at the 0-based index written
 * before ":", and an unindexed one that follows goes on after the last index used. Width, "-" for
 * left alignment, precision, "*" for a width taken from an argument, x for upper-case hex and %%
 * are covered. Bad specifiers and results past the size limits raise EConvertError rather than
 * returning a text.
 */
#include "platform/Format.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char *format;
    const char *expected;
};
// Lets gtest name a failing case by its format text.
void PrintTo(const FormatCase &c, std::ostream *os) { *os << '"' << c.format << '"'; }

// The ten arguments of a session's indicator line.
const QList<TFormatArg> IndicatorArgs = {QStringLiteral("2"), qint64(12), qint64(3), QStringLiteral(" 25 %"), qint64(9),
                                         qint64(2), QStringLiteral(" 67 %"), qint64(1), qint64(4), qint64(1)};

class FormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, AppliesIndicatorArguments)
{
    // Every case is applied to the same ten IndicatorArgs, so each index in the table refers to
    // one of them.
    EXPECT_EQ(Format(QString::fromUtf8(GetParam().format), IndicatorArgs), QString::fromUtf8(GetParam().expected));
}

// In the padding case, "%1:5d" right-aligns 12 to "   12", "%4:.3d" pads 9 to "009", and "%3:.3s"
// cuts " 25 %" to " 25"; in "%1:x", 12 becomes "C".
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
    // Precision counts digits after the sign, so -7 with ".3" becomes "-007"; 255 in hex is "FF".
    EXPECT_EQ(Format("%d/%.3d/%x", {qint64(-7), qint64(-7), qint64(255)}), QStringLiteral("-7/-007/FF"));
}

TEST(Format, BadSpecifiersRaiseConvertError)
{
    // The list holds one text argument only, so "%d" meets text, "%s%s" and "%1:" ask for a second
    // argument that is not there, "%10:d" is out of range, and "%q" and a trailing "%" are not
    // specifiers.
    for (const char *bad : {"%d", "%s%s", "%10:d", "%q", "ends with %", "%1:"})
        EXPECT_THROW(Format(QString::fromUtf8(bad), {QStringLiteral("text")}), EConvertError) << bad;
}

// Message files are outside input: however a format text pads or repeats,
// the result stays within its own size, its texts taken once, and 4 M
// characters, and an oversized one raises EConvertError before it is built.
struct LimitCase {
    const char *name;
    QString format;
    QList<TFormatArg> args;
    // A negative size means the case must raise EConvertError instead of returning.
    qsizetype expectedSize;   // -1: raises EConvertError
};
void PrintTo(const LimitCase &c, std::ostream *os) { *os << c.name; }

QString Repeated(const char *piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

// Three million characters: once in brackets gives 3,000,002, twice gives 6,000,000 within its own
// size plus 4 M, and three times (9,000,000) is over it.
const QString LongName(3000000, u'n');

class FormatLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(FormatLimits, KeepResultsInProportion)
{
    const LimitCase &c = GetParam();
    if (c.expectedSize < 0) {
        // Each oversized case must throw; a result that is merely long must not be returned in its
        // place.
        EXPECT_THROW(Format(c.format, c.args), EConvertError);
    } else {
        EXPECT_EQ(Format(c.format, c.args).size(), c.expectedSize);
    }
}

// A width of 1,000,000 is allowed and 1,000,001 is not; 2^32 + 1 as a star width must raise rather
// than be cut to 1, and a star width of -5 gives just "7|", two characters.
INSTANTIATE_TEST_SUITE_P(
    OutsideFormats, FormatLimits,
    testing::Values(
        LimitCase{"OneWidestWidth", "%1000000d", {qint64(7)}, 1000000},
        LimitCase{"FourWidestWidths", Repeated("%0:1000000d", 4), {qint64(7)}, 4000000},
        LimitCase{"FiveWidestWidths", Repeated("%0:1000000d", 5), {qint64(7)}, -1},
        LimitCase{"WidthPastItsLimit", "%1000001d", {qint64(7)}, -1},
        LimitCase{"ThousandWidths", Repeated("%0:999999s", 1000), {QStringLiteral("x")}, -1},
        LimitCase{"ThousandPrecisions", Repeated("%0:.999999d", 1000), {qint64(7)}, -1},
        LimitCase{"StarWidthNearTwoToThe31", "%*d", {qint64(2147483646), qint64(7)}, -1},
        LimitCase{"StarWidthPastTwoToThe32", "%*d", {qint64(4294967297), qint64(7)}, -1},
        LimitCase{"StarPrecisionPastItsLimit", "%.*d", {qint64(1000001), qint64(7)}, -1},
        LimitCase{"StarWidthWithinItsLimit", "%*d", {qint64(1000), qint64(7)}, 1000},
        LimitCase{"NegativeStarWidth", "%*d|", {qint64(-5), qint64(7)}, 2},
        LimitCase{"LongTextOnce", "[%s]", {LongName}, 3000002},
        LimitCase{"LongTextTwice", "%0:s%0:s", {LongName}, 6000000},
        LimitCase{"LongTextThreeTimes", "%0:s%0:s%0:s", {LongName}, -1},
        LimitCase{"ShortTextThousandTimes", Repeated("%0:s", 1000), {QStringLiteral("name")}, 4000}),
    [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

} // namespace
