/*
 * Unit tests of answer shuffling, the choice board, gap filling and picture fitting. Each test
 * installs its own random source for its scope through TScopedRandomSource. ScriptedRandom feeds
 * exact draws, so a shuffle's result can be predicted. A seeded TMersenneRandom gives draws that
 * vary but repeat from run to run. Board tests lay answers out with Place in a fixed order or with
 * Deal in a drawn one. They then call Choose, EliminateAnswer or CorrectButtonIndex and read each
 * button's Shown and Mark.
 */
#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

#include "core/random.h"
#include "sessions/ChoiceAnswers.h"
#include "sessions/PictureFit.h"
#include "tests/common/ResourceUse.h"
#include "tests/core/PrintQt.h"

namespace {

// Gives the scripted numbers in turn (each reduced below n), then zeros.
class ScriptedRandom : public IRandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values) : FValues(std::move(values)) {}
    // Reduces each scripted value mod the asked range. Once the script is used up, or when n is
    // not positive, every draw is 0.
    int Random(int n) override { return FNext < FValues.size() && n > 0 ? FValues[FNext++] % n : 0; }

private:
    std::vector<int> FValues;
    size_t FNext = 0;
};

const QStringList Five{"cat", "dog", "cow", "hen", "pig"};

TEST(ChoiceAnswers, ShuffleDropsZeroAndRepeats)
{
    ScriptedRandom script({0, 3, 3, 1, 0, 2});
    TScopedRandomSource guard(script);
    // The script is 0,3,3,1,0,2. The expected order 3,1,2 is what results when the zeros and the
    // second 3 are passed over and every other draw is taken in turn.
    EXPECT_EQ(ShuffleAnswers(3), QVector<int>({3, 1, 2}));
}

TEST(ChoiceAnswers, ShuffleIsAPermutation)
{
    TMersenneRandom seeded(7);
    TScopedRandomSource guard(seeded);
    QSet<int> firsts;
    for (int i = 0; i < 200; ++i) {
        const QVector<int> order = ShuffleAnswers(5);
        ASSERT_EQ(QSet<int>(order.begin(), order.end()), QSet<int>({1, 2, 3, 4, 5}));
        firsts.insert(order[0]);
    }
    // Across 200 seeded shuffles, each of the five answers must come first at least once.
    EXPECT_EQ(firsts.size(), 5);
}

// An item may hold 65,535 answers, shuffled each time it is shown: the time
// grows with the draws, not with their square. Eight times the answers take
// about ten times the draws; a draw whose cost grew with the answers would
// make that eighty times.
TEST(ChoiceAnswers, ShufflingTheLargestItemIsQuick)
{
    TMersenneRandom seeded(11);
    TScopedRandomSource guard(seeded);
    const QVector<int> order = ShuffleAnswers(65535);
    ASSERT_EQ(order.size(), 65535);
    EXPECT_EQ(QSet<int>(order.begin(), order.end()).size(), 65535);
    EXPECT_TRUE(ShuffleAnswers(0).isEmpty());
    const qint64 eighth = TResourceUse::LeastCpuUs(3, [] { ShuffleAnswers(8192); });
    const qint64 whole = TResourceUse::LeastCpuUs(3, [] { ShuffleAnswers(65535); });
    // The bound is 30 times the 8,192-answer time. The smaller time is taken as at least 1 us, so
    // a zero reading cannot make the bound unreachable.
    EXPECT_LT(whole, 30 * std::max<qint64>(eighth, 1))
        << "65,535 answers take " << whole << " us, 8,192 take " << eighth << " us";
}

TEST(ChoiceAnswers, FewerAnswersHideTheRestAndMoreKeepTheRightOne)
{
    TMersenneRandom seeded(3);
    TScopedRandomSource guard(seeded);
    TChoiceBoard board;
    // Three answers fill only buttons 1 to 3, and buttons 4 and 5 stay hidden.
    board.Deal({"a", "b", "c"}, 0);
    EXPECT_EQ(board.ShownCount(), 3);
    EXPECT_FALSE(board.Button(4).Shown);
    EXPECT_FALSE(board.Button(5).Shown);

    const QStringList seven{"a", "b", "c", "d", "e", "f", "right"};
    for (int i = 0; i < 50; ++i) {
        // There are seven answers with the right one last, but only five can show. Across 50 deals
        // the right one must be among the five every time.
        board.Deal(seven, 6);
        ASSERT_EQ(board.ShownCount(), 5);
        ASSERT_GT(board.CorrectButtonIndex("right"), 0);
    }
}

TEST(ChoiceAnswers, ChoosingMarksTheCaptions)
{
    TChoiceBoard board;
    board.Place(Five, {2, 1, 3, 4, 5});  // dog, cat, cow, hen, pig
    EXPECT_TRUE(board.Choose(2, "cat"));
    EXPECT_EQ(board.Button(2).Mark, TAnswerMark::Right);

    board.Place(Five, {2, 1, 3, 4, 5});
    // The fresh Place clears the earlier marks. The wrong pick turns red and the button holding
    // "cat" is marked right.
    EXPECT_FALSE(board.Choose(4, "cat"));
    EXPECT_EQ(board.Button(4).Mark, TAnswerMark::Wrong);
    EXPECT_EQ(board.Button(2).Mark, TAnswerMark::Right);

    // Letter case and a trailing blank make another answer.
    board.Place({"Cat", "cat ", "cat"}, {1, 2, 3});
    EXPECT_FALSE(board.Choose(1, "cat"));
    EXPECT_FALSE(board.Choose(2, "cat"));
    EXPECT_EQ(board.CorrectButtonIndex("cat"), 3);

    // Two buttons with the right text: either is right, the later one is the right button.
    board.Place({"yes", "no", "yes"}, {1, 2, 3});
    EXPECT_TRUE(board.Choose(1, "yes"));
    board.Place({"yes", "no", "yes"}, {1, 2, 3});
    EXPECT_FALSE(board.Choose(2, "yes"));
    EXPECT_EQ(board.Button(3).Mark, TAnswerMark::Right);
    // The earlier duplicate is left Open and is never marked Right.
    EXPECT_EQ(board.Button(1).Mark, TAnswerMark::Open);
}

TEST(ChoiceAnswers, NoShownRightAnswerColoursNothingGreen)
{
    TChoiceBoard board;
    // Only three answers are placed, so "pig" is on no button and CorrectButtonIndex gives -1.
    board.Place(Five, {1, 2, 3});
    EXPECT_EQ(board.CorrectButtonIndex("pig"), -1);
    EXPECT_FALSE(board.Choose(1, "pig"));
    for (int n = 2; n <= ChoiceButtonCount; ++n) EXPECT_EQ(board.Button(n).Mark, TAnswerMark::Open) << n;
    // Button numbers 0 and 6 lie outside 1..ChoiceButtonCount and are refused.
    EXPECT_FALSE(board.Choose(0, "pig"));
    EXPECT_FALSE(board.Choose(6, "pig"));
}

TEST(ChoiceAnswers, EliminationLeavesOneWrongAnswerThenReopens)
{
    TMersenneRandom seeded(11);
    TScopedRandomSource guard(seeded);
    TChoiceBoard board;
    board.Place(Five, {1, 2, 3, 4, 5});
    int struck = 0;
    // Each call strikes one wrong answer and returns true while more than one wrong answer is
    // left. Five answers therefore give three strikes. The final false return leaves every mark
    // Open again.
    while (board.EliminateAnswer("cow")) {
        ++struck;
        ASSERT_NE(board.Button(3).Mark, TAnswerMark::Wrong);
    }
    EXPECT_EQ(struck, 3);
    for (int n = 1; n <= ChoiceButtonCount; ++n) EXPECT_EQ(board.Button(n).Mark, TAnswerMark::Open) << n;

    board.Place({"right", "wrong"}, {1, 2});
    // With only one wrong answer there is nothing to strike, so the pick gives -1.
    EXPECT_EQ(board.PickWrongAnswer("right"), -1);
    EXPECT_FALSE(board.EliminateAnswer("right"));
}

TEST(ChoiceAnswers, GapFillingOfTheChoiceWindows)
{
    EXPECT_EQ(FillChoiceGaps("i have _", "a cat", 101, true), "I have a cat");
    EXPECT_EQ(FillChoiceGaps("i have _", "a cat", 101, false), "i have a cat");
    // Two gaps take the comma-separated parts of the answer in turn. The blanks around them go,
    // and the true flag capitalises the first letter.
    EXPECT_EQ(FillChoiceGaps(" _ and _ ", "tom, Jerry", 205, true), "Tom and Jerry");
    for (quint16 off : {0, 100, 200}) EXPECT_EQ(FillChoiceGaps("I _ a cat.", "have", off, true), "I _ a cat.");
}

TEST(PictureFit, CentresAndShrinksLargePictures)
{
    const QSize box(200, 200);
    // A picture that fits is centred: (200-150)/2 = 25 across and (200-100)/2 = 50 down.
    EXPECT_EQ(PictureRect({150, 100}, box, true), QRect(25, 50, 150, 100));
    // The 400x300 picture is scaled by 200/400 to 200x150, then centred (200-150)/2 = 25 down.
    EXPECT_EQ(PictureRect({400, 300}, box, true), QRect(0, 25, 200, 150));
    EXPECT_EQ(PictureRect({200, 200}, box, true), QRect(0, 0, 200, 200));
    // The 100x500 picture is scaled by 200/500 to 40x200, then centred (200-40)/2 = 80 across.
    EXPECT_EQ(PictureRect({100, 500}, box, true), QRect(80, 0, 40, 200));
    // Without shrinking a large picture keeps its size and shows its middle.
    EXPECT_EQ(PictureRect({400, 300}, box, false), QRect(-100, -50, 400, 300));
}

}  // namespace
