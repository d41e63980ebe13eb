/*
 * Tests how marks are computed from a minimum pass percentage, a correction demand and a result
 * percentage. The results are a whole mark from 1 to 6, a mark in hundredths up to 600, and its
 * text with or without plus/minus signs. MarkTable runs each MarkCase row through CalcMarkWith,
 * CalcMark100With and MarkTextFrom100. Plain tests cover RaisedMinimum, the text boundaries and
 * the result sound keys. The ProgramMarks fixture checks the wrappers that read the global
 * ZXOptions, the global Drill and the loaded message file. It restores the options and frees the
 * drill after each test.
 */
#include <gtest/gtest.h>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/marks.h"
#include "core/struct.h"
#include "tests/common/TestFolders.h"

namespace {

// One table row: the inputs (minimum, demand, percent), then the expected whole mark, the mark in
// hundredths, and the texts with signs on and off.
struct MarkCase {
    int minimum, demand, percent;
    int mark, mark100;
    const char *textOn, *textOff;
};
// Lets gtest name a failing row by its inputs instead of dumping raw bytes.
void PrintTo(const MarkCase &c, std::ostream *os) { *os << c.percent << "% minimum " << c.minimum << " demand " << c.demand; }

class MarkTable : public ::testing::TestWithParam<MarkCase> {};

// The text is built from the hundredths, not from the whole mark, so the two can differ. For
// 50/5/75, CalcMarkWith gives 3, but 377 hundredths reads "4-" with signs and "4" without.
TEST_P(MarkTable, MarkHundredthsAndText)
{
    const MarkCase &c = GetParam();
    EXPECT_EQ(CalcMarkWith(c.minimum, c.percent, c.demand), c.mark);
    const int v = CalcMark100With(c.minimum, c.percent, c.demand);
    EXPECT_EQ(v, c.mark100);
    EXPECT_EQ(MarkTextFrom100(v, true), QString::fromLatin1(c.textOn));
    EXPECT_EQ(MarkTextFrom100(v, false), QString::fromLatin1(c.textOff));
}

// With minimum 50 and demand 5, 0% gives the lowest value, 1, and 100% gives 600. The plain
// minimum of 50% is still 155, a mark of 1. 55%, which RaisedMinimum returns for these inputs,
// lands exactly on 200.
INSTANTIATE_TEST_SUITE_P(
    Minimum50Demand5, MarkTable,
    ::testing::Values(MarkCase{50, 5, 0, 1, 1, "1", "1"}, MarkCase{50, 5, 50, 1, 155, "1", "1"},
                      MarkCase{50, 5, 55, 2, 200, "2", "2"}, MarkCase{50, 5, 60, 2, 244, "2+", "2"},
                      MarkCase{50, 5, 64, 2, 280, "3-", "3"}, MarkCase{50, 5, 70, 3, 333, "3+", "3"},
                      MarkCase{50, 5, 75, 3, 377, "4-", "4"}, MarkCase{50, 5, 80, 4, 422, "4", "4"},
                      MarkCase{50, 5, 85, 4, 466, "4+", "4"}, MarkCase{50, 5, 90, 5, 511, "5", "5"},
                      MarkCase{50, 5, 95, 5, 555, "5+", "5"}, MarkCase{50, 5, 99, 5, 591, "6-", "6"},
                      MarkCase{50, 5, 100, 6, 600, "6", "6"}));

// Values that only extended precision gets right, and the plain formula.
INSTANTIATE_TEST_SUITE_P(
    ExtendedPrecision, MarkTable,
    ::testing::Values(MarkCase{0, 0, 3, 2, 211, "2", "2"}, MarkCase{0, 0, 42, 3, 367, "4-", "4"},
                      MarkCase{0, 0, 33, 3, 332, "3", "3"}, MarkCase{50, 0, 75, 4, 400, "4", "4"}));

// No room above the minimum: a full result is the best mark, anything less the worst.
INSTANTIATE_TEST_SUITE_P(
    MinimumAtTop, MarkTable,
    ::testing::Values(MarkCase{100, 5, 100, 6, 600, "6", "6"}, MarkCase{100, 5, 99, 1, 1, "1", "1"},
                      MarkCase{100, 0, 0, 1, 1, "1", "1"}, MarkCase{90, 50, 100, 6, 600, "6", "6"},
                      MarkCase{90, 50, 95, 1, 1, "1", "1"}, MarkCase{250, 5, 100, 6, 600, "6", "6"},
                      MarkCase{250, 5, 80, 1, 1, "1", "1"}, MarkCase{40, 60, 99, 1, 1, "1", "1"}));

// The raised minimum is 55 for 50/5. With no demand (60/0) it stays at the minimum. Both a minimum
// above 100 and the case 0/60 end at 100.
TEST(Marks, RaisedMinimumRoundsTiesToEven)
{
    const struct { int minimum, demand, g; } cases[] = {
        {50, 5, 55}, {70, 5, 73}, {75, 5, 77}, {85, 5, 87}, {90, 5, 91}, {95, 5, 95},
        {60, 0, 60}, {120, 5, 100}, {0, 60, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RaisedMinimum(c.minimum, c.demand), c.g) << c.minimum << " " << c.demand;
}

// With signs on, 166 is still "1" and 167 starts "2-". 232 is "2" and 233 starts "2+", and 267
// starts "3-". Values above 600, such as 601 and 1200, read "6", just as 600 does. Without signs
// only the digit remains.
TEST(Marks, TextBoundaries)
{
    const struct { int v; const char *on; const char *off; } cases[] = {
        {0, "1", "1"},   {133, "1", "1"},   {166, "1", "1"},  {167, "2-", "2"}, {232, "2", "2"},
        {233, "2+", "2"}, {266, "2+", "2"}, {267, "3-", "3"}, {599, "6-", "6"}, {601, "6", "6"},
        {1200, "6", "6"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MarkTextFrom100(c.v, true), QString::fromLatin1(c.on)) << c.v;
        EXPECT_EQ(MarkTextFrom100(c.v, false), QString::fromLatin1(c.off)) << c.v;
    }
}

// The key takes whole marks and some hundredths values: 400 gives the same key as 4, and 591 has a
// key of its own. 0, 7 and 100 have no key and give an empty string.
TEST(Marks, ResultSoundKeys)
{
    EXPECT_EQ(GetResultSoundKey(1), "hmsgTestDoneSoundBAD");
    EXPECT_EQ(GetResultSoundKey(4), "hmsgTestDoneSoundGOOD");
    EXPECT_EQ(GetResultSoundKey(400), "hmsgTestDoneSoundGOOD");
    EXPECT_EQ(GetResultSoundKey(6), "hmsgTestDoneSoundEXCL");
    EXPECT_EQ(GetResultSoundKey(591), "hmsgTestDoneSoundVGOO");
    EXPECT_EQ(GetResultSoundKey(0), "");
    EXPECT_EQ(GetResultSoundKey(7), "");
    EXPECT_EQ(GetResultSoundKey(100), "");
}

// The program's forms: options, the running session and the message file.
class ProgramMarks : public ::testing::Test {
protected:
    // The options are saved so each test may change them freely. A drill with four answers is
    // created because the Get* wrappers behave differently when nothing has been answered yet.
    void SetUp() override
    {
        Saved = ZXOptions;
        Drill = new TDrill;
        Drill->AnsweredCount = 4;
        // The message file names only marks 4 and 6 and is written as raw bytes, not UTF-8.
        // FollowTheOptions checks the name for mark 6 after the loader's conversion.
        const QString msg = Folders.WriteFile("zx.msg", "[Messages]\r\nhmsgMark4=dobry\r\nhmsgMark6=celuj\xb9""cy\r\n");
        LoadMessages(msg);
    }
    // The messages are freed, then the global Drill is deleted and nulled so no later code holds a
    // dangling pointer, and finally the saved options are restored.
    void TearDown() override
    {
        FreeMessages();
        delete Drill;
        Drill = nullptr;
        ZXOptions = Saved;
    }
    TZXOptions Saved;
    TestFolders Folders;
};

// The number and name follow the text, not the whole mark. With 50/75 and demand 5 the mark is 3
// and the text "4-", yet GetMarkNumber gives 4 and GetMarkName gives hmsgMark4's name.
TEST_F(ProgramMarks, FollowTheOptions)
{
    ZXOptions.CorrectionDemand = 5;
    ZXOptions.PlusMinusMarks = true;
    EXPECT_EQ(GetMark(50, 75), 3);
    EXPECT_EQ(CalcMark100(50, 75), 377);
    EXPECT_EQ(GetMarkText(50, 75), "4-");
    EXPECT_EQ(GetMarkNumber(50, 75), 4);
    EXPECT_EQ(GetMarkName(50, 75), "dobry");
    EXPECT_EQ(CalcMarkName(50, 100), QString::fromUtf8("celując" "y"));
    EXPECT_EQ(CalcMarkName(50, 0), "");   // no name in the file
    // With signs off, the same 377 hundredths read as plain "4".
    ZXOptions.PlusMinusMarks = false;
    EXPECT_EQ(CalcMarkText(50, 75), "4");
    // With no demand, 75% against a minimum of 50 is a whole 4, matching the ExtendedPrecision row
    // 50/0/75.
    ZXOptions.CorrectionDemand = 0;
    EXPECT_EQ(CalcMark(50, 75), 4);
}

// With nothing answered, the Get* forms ignore the percentages. GetMark gives 6 even at 0%, and
// the text, name and number are empty or zero. The Calc* forms ignore the drill and still compute
// from their arguments.
TEST_F(ProgramMarks, NothingAnsweredYet)
{
    Drill->AnsweredCount = 0;
    EXPECT_EQ(GetMark(50, 0), 6);
    EXPECT_EQ(GetMarkText(50, 75), "");
    EXPECT_EQ(GetMarkName(50, 75), "");
    EXPECT_EQ(GetMarkNumber(50, 75), 0);
    EXPECT_EQ(CalcMark(50, 0), 1);
    EXPECT_EQ(CalcMarkText(50, 75), "4-");
}

} // namespace
