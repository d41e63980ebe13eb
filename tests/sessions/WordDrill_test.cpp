// The two-way drill's acceptance, model answer and letter hints, the word
// pool's collection, grid and links, the move limits and the gap text.
#include "core/random.h"
#include "core/struct.h"
#include "sessions/DragPool.h"
#include "sessions/DragGaps.h"
#include "sessions/WordDrill.h"

#include <gtest/gtest.h>

namespace {

// Each string becomes one new answer entry, in the order given, so the first string is always
// Answers[0].
TQuestionItem MakeItem(const QString &question, const QStringList &answers)
{
    TQuestionItem item;
    item.Question = question;
    for (const QString &a : answers) item.Answers.Add().Answer = a;
    return item;
}

// One row of the acceptance table: direction picks which side must be typed, and accepted is the
// verdict expected for the typed text.
struct AcceptCase {
    const char *name;
    int direction;
    const char *question;
    QStringList answers;
    const char *typed;
    bool accepted;
};

// gtest finds this overload by argument lookup and prints only the case name for a failing
// parameter.
void PrintTo(const AcceptCase &c, std::ostream *os) { *os << c.name; }

class DrillAcceptance : public testing::TestWithParam<AcceptCase> {};

TEST_P(DrillAcceptance, JudgesTheTypedSide)
{
    const AcceptCase &c = GetParam();
    const TQuestionItem item = MakeItem(QString::fromUtf8(c.question), c.answers);
    // ExpectedSide gives the side to type for the direction, and IsDrillAnswerAccepted compares it
    // with what was typed; per the table, the comparison ignores trailing blanks, letter case and
    // doubled blanks, and understands [optional] parts and [a/b] choices.
    EXPECT_EQ(IsDrillAnswerAccepted(ExpectedSide(item, c.direction), QString::fromUtf8(c.typed)), c.accepted);
}

// Only the first answer counts, so "home" is refused for {"house", "home"}, and direction 1 wants
// the question, so "house" is refused there; an empty typed text, an empty expected text or an
// item with no answers is never accepted. The last argument names each test after its case name,
// so the names must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DrillAcceptance,
    testing::Values(AcceptCase{"exact", 0, "dom", {"house"}, "house", true},
                    AcceptCase{"trailing_blank", 0, "dom", {"house"}, "house ", true},
                    AcceptCase{"letter_case", 0, "dom", {"house"}, "HoUsE", true},
                    AcceptCase{"empty_memo", 0, "dom", {"house"}, "", false},
                    AcceptCase{"second_answer_not_taken", 0, "dom", {"house", "home"}, "home", false},
                    AcceptCase{"direction1_takes_question", 1, "dom", {"house"}, "dom", true},
                    AcceptCase{"direction1_refuses_answer", 1, "dom", {"house"}, "house", false},
                    AcceptCase{"optional_part_whole", 0, "iść", {"[to] go"}, "to go", true},
                    AcceptCase{"optional_part_left_out", 0, "iść", {"[to] go"}, "go", true},
                    AcceptCase{"choice_variant", 0, "duży", {"[big/large]"}, "large", true},
                    AcceptCase{"no_answers", 0, "dom", {}, "dom", false},
                    AcceptCase{"empty_expected", 0, "dom", {""}, "x", false},
                    AcceptCase{"double_blank_expected", 0, "x", {"a  b"}, "a b", true},
                    AcceptCase{"polish_case", 1, "żółw", {"turtle"}, "ŻÓŁW", true}),
    [](const testing::TestParamInfo<AcceptCase> &info) { return std::string(info.param.name); });

TEST(DrillAnswers, ModelAnswerIsAccepted)
{
    // Each pattern's model answer must pass the same check as typed text, which ties
    // DrillModelAnswer to IsDrillAnswerAccepted.
    for (const QString &expected : {QStringLiteral("[a/the] cat"), QStringLiteral("[to] go"), QStringLiteral("house"),
                                    QStringLiteral("the [big] house")})
        EXPECT_TRUE(IsDrillAnswerAccepted(expected, DrillModelAnswer(expected))) << expected.toStdString();
    // Text without brackets comes back unchanged, and an empty pattern gives an empty answer.
    EXPECT_EQ(DrillModelAnswer(QStringLiteral("house")), QStringLiteral("house"));
    EXPECT_EQ(DrillModelAnswer(QString()), QString());
}

TEST(DrillAnswers, SidesByDirection)
{
    // Both sides carry their own sound file, so the checks below can tell which side each function
    // picked.
    TQuestionItem item = MakeItem(QStringLiteral("dom"), {QStringLiteral("house")});
    item.WaveFile = QStringLiteral("q.wav");
    item.Answers[0].WaveFile = QStringLiteral("a.wav");
    // ShownSide gives the text on show, the question for direction 0 and the first answer for 1;
    // QuestionSide gives the sound file of that same side.
    EXPECT_EQ(ShownSide(item, 0), QStringLiteral("dom"));
    EXPECT_EQ(ShownSide(item, 1), QStringLiteral("house"));
    EXPECT_EQ(QuestionSide(item, 0), QStringLiteral("q.wav"));
    EXPECT_EQ(QuestionSide(item, 1), QStringLiteral("a.wav"));
}

struct HintCase {
    const char *name;
    int direction;
    QStringList answers;
    const char *typed;
    const char *memo;       // "" with whole
    bool whole;
    const char *candidate;
};

void PrintTo(const HintCase &c, std::ostream *os) { *os << c.name; }

class DrillHints : public testing::TestWithParam<HintCase> {};

TEST_P(DrillHints, NextLetter)
{
    const HintCase &c = GetParam();
    // The bracketed question matters only in the direction 1 case, where the candidate keeps its
    // brackets unexpanded.
    const TQuestionItem item = MakeItem(QStringLiteral("dom [mieszkalny]"), c.answers);
    const QString typed = QString::fromUtf8(c.typed);
    // DrillHintCandidates lists the texts the hint may follow, and NextDrillHint turns one of them
    // into the typed agreeing part plus one more letter, or into the whole candidate.
    const TDrillHint hint = NextDrillHint(DrillHintCandidates(item, c.direction, typed), typed);
    EXPECT_FALSE(hint.NoCandidate);
    EXPECT_EQ(hint.Whole, c.whole);
    EXPECT_EQ(hint.Candidate, QString::fromUtf8(c.candidate));
    // Memo is checked only for letter hints; for a whole hint the table leaves it empty.
    if (!c.whole) {
        EXPECT_EQ(hint.Memo, QString::fromUtf8(c.memo));
    }
}

// Worked rows: "hou" gives "hous", but "hous" lacks only one letter, so the whole word is shown;
// "hx" keeps the agreeing "h" and adds "o"; with {"cat", "mouse"}, "mx" follows "mouse" to give
// "mo"; "HO" gives "hou" in the candidate's own case; "xy" agrees with nothing and gives "h";
// "[a/the] cat" is expanded, so "th" follows "the cat".
INSTANTIATE_TEST_SUITE_P(
    Sessions, DrillHints,
    testing::Values(HintCase{"empty", 0, {"house"}, "", "h", false, "house"},
                    HintCase{"one_more", 0, {"house"}, "h", "ho", false, "house"},
                    HintCase{"three_typed", 0, {"house"}, "hou", "hous", false, "house"},
                    HintCase{"last_missing_shows_whole", 0, {"house"}, "hous", "", true, "house"},
                    HintCase{"wrong_letter", 0, {"house"}, "hx", "ho", false, "house"},
                    HintCase{"none_agrees_last_used", 0, {"cat", "mouse"}, "mx", "mo", false, "mouse"},
                    HintCase{"follows_second_answer", 0, {"cat", "mouse"}, "mo", "mou", false, "mouse"},
                    HintCase{"case_written_as_candidate", 0, {"house"}, "HO", "hou", false, "house"},
                    HintCase{"nothing_agrees", 0, {"house"}, "xy", "h", false, "house"},
                    HintCase{"variants_expanded", 0, {"[a/the] cat"}, "th", "the", false, "the cat"},
                    HintCase{"direction1_unexpanded", 1, {"house"}, "dom", "dom ", false, "dom [mieszkalny]"}),
    [](const testing::TestParamInfo<HintCase> &info) { return std::string(info.param.name); });

TEST(DrillHintsEdge, NoCandidateEndsTheHints)
{
    // An answer made only of blanks leaves no candidate, and NoCandidate tells the caller to stop
    // hinting.
    const TQuestionItem item = MakeItem(QStringLiteral("dom"), {QStringLiteral("  ")});
    EXPECT_TRUE(NextDrillHint(DrillHintCandidates(item, 0, QString()), QString()).NoCandidate);
}

// A source that hands out the numbers it was given, then zeros.
class TListRandom : public IRandomSource {
public:
    QList<int> Values;
    // Each draw takes the next listed value modulo n, so values 7 and then 9 give 2 and 4 for n =
    // 5; once the list is empty, and for any n of 0 or less, the draw is 0. That makes every draw
    // in these tests known in advance.
    int Random(int n) override { return n <= 0 || Values.isEmpty() ? 0 : Values.takeFirst() % n; }
};

TEST(WordPool, CollectsBracketedWords)
{
    TListRandom none;
    // The expected orders below assume that every draw in this scope is 0.
    TScopedRandomSource scope(none);
    // The words are collected as "go", "by bus"; a draw of 0 leaves position 0 alone, and a draw
    // of 0 for position 1 swaps the two words.
    EXPECT_EQ(CollectPoolWords(QStringLiteral("I [go] home [by bus].")),
              (QStringList{QStringLiteral("by bus"), QStringLiteral("go")}));   // swaps with 0
    EXPECT_TRUE(CollectPoolWords(QStringLiteral("no brackets")).isEmpty());
    // Empty brackets give no word, and a bracket that is never closed gives none either.
    EXPECT_TRUE(CollectPoolWords(QStringLiteral("[]")).isEmpty());
    EXPECT_EQ(CollectPoolWords(QStringLiteral("[ ]")), QStringList{QStringLiteral(" ")});   // blank: no tile
    EXPECT_TRUE(CollectPoolWords(QStringLiteral("open [end")).isEmpty());
}

TEST(WordPool, ShuffleDrawsForEveryPosition)
{
    TListRandom r;
    // One value is used per position and taken modulo 3, so a shuffle of n words uses n draws.
    r.Values = {2, 0, 1};
    TScopedRandomSource scope(r);
    QStringList words{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    ShuffleWords(words);
    // j0<->2: c b a; j1<->0: b c a; j2<->1: b a c
    EXPECT_EQ(words, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
}

TEST(WordPool, FiveWordsFillRowZeroFromTheLeft)
{
    TListRandom none;
    TScopedRandomSource scope(none);
    TWordPoolGrid grid;
    // All five words land on the pool's top, 292, and their lefts step by 44 px. With 11 cells for
    // a 40 px word, that is 4 px per cell.
    const QRect pool(24, 292, 589, 41);
    QList<int> lefts;
    for (int i = 0; i < 5; ++i) {
        const QPoint p = PlacePoolWord(grid, pool, 40);
        EXPECT_EQ(p.y(), 292);
        lefts << p.x();
    }
    EXPECT_EQ(lefts, (QList<int>{24, 68, 112, 156, 200}));
    // 40 px needs one cell more than 41 px, consistent with one cell kept apart after each word.
    EXPECT_EQ(PoolCellCount(40), 11);
    EXPECT_EQ(PoolCellCount(41), 12);
}

TEST(WordPool, GridRunsRowsAndTheLastColumn)
{
    TWordPoolGrid grid;
    int c = -1, r = -1;
    // A run of 125 cells fits row 0 at column 0 on an empty grid.
    ASSERT_TRUE(grid.FindFreeCells(125, c, r));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(grid.CellsFree(125, 0, 1));   // the last column is never part of a run
    ASSERT_TRUE(grid.FindFreeCells(3, c, r));
    EXPECT_EQ(r, 1);
    // After the 125-cell run in row 0 and the 3-cell run in row 1, no 125-cell run is left.
    EXPECT_FALSE(grid.FindFreeCells(125, c, r));
    grid.ClearGrid();
    // After ClearGrid the whole first row is free, yet 126 cells are never found, because a run
    // never includes the last column.
    EXPECT_TRUE(grid.CellsFree(0, 1, 126));
    EXPECT_FALSE(grid.FindFreeCells(126, c, r));
}

TEST(WordPool, WordWithoutARunKeepsItsDrawnPlace)
{
    TListRandom r;
    // Once no run is left, the word keeps the position built from the two drawn values: 7 added to
    // the left offset and 9 to the top.
    r.Values = {7, 9};
    TScopedRandomSource scope(r);
    TWordPoolGrid grid;
    int c, row;
    // Two 120-cell runs leave no room for the 11 cells a 40 px word needs.
    grid.FindFreeCells(120, c, row);
    grid.FindFreeCells(120, c, row);
    EXPECT_EQ(PlacePoolWord(grid, QRect(36, 212, 457, 93), 40), QPoint(36 + 5 + 7, 212 + 9));
}

TEST(WordPool, LinksCompareNamesExactly)
{
    TWordLinks links;
    // Names are compared whole, so "shape10" does not match "shape1".
    links.Add(QStringLiteral("shape10"), QStringLiteral("word1"));
    EXPECT_EQ(links.FindLinkByGap(QStringLiteral("shape1")), -1);
    links.Add(QStringLiteral("shape1"), QStringLiteral("word2"));
    links.Add(QStringLiteral("shape1"), QStringLiteral("word3"));
    // When a gap has several links, the most recently added one is found. Indexes follow the order
    // of Add, and -1 means no match.
    EXPECT_EQ(links.FindLinkByGap(QStringLiteral("shape1")), 2);   // the last one
    EXPECT_EQ(links.FindLinkByWord(QStringLiteral("word1")), 0);
    EXPECT_EQ(links.FindLinkByWord(QStringLiteral("word")), -1);
    EXPECT_EQ(links.Gap(1), QStringLiteral("shape1"));
    EXPECT_EQ(links.Word(1), QStringLiteral("word2"));
}

struct MoveCase {
    const char *name;
    QPoint from, wanted, result;
};

void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.name; }

class GapMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(GapMoves, OneCorrectionPerMove)
{
    const MoveCase &c = GetParam();
    // The gap is 40 by 23 px. LimitGapMove returns the wanted point if it stays in bounds, and
    // otherwise corrects one edge only.
    EXPECT_EQ(LimitGapMove(QRect(c.from, QSize(40, 23)), c.wanted), c.result);
}

// From x 30, a wanted x of 20 becomes 24 and the top stays at its old 100 rather than the wanted
// 140. A right move to 570 stops at 565 (right edge 605), and a bottom move to 320 stops at 310
// (bottom edge 333). When both left and top are out, only the left is corrected.
INSTANTIATE_TEST_SUITE_P(Sessions, GapMoves,
                         testing::Values(MoveCase{"free", {100, 100}, {110, 120}, {110, 120}},
                                         MoveCase{"left_keeps_top", {30, 100}, {20, 140}, {24, 100}},
                                         MoveCase{"top", {100, 60}, {110, 50}, {100, 57}},
                                         MoveCase{"right", {500, 100}, {570, 120}, {565, 100}},
                                         MoveCase{"bottom", {100, 300}, {110, 320}, {100, 310}},
                                         MoveCase{"left_before_top", {30, 60}, {10, 10}, {24, 60}}),
                         [](const testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

TEST(WordPool, PictureMovesStayInsideOneFrame)
{
    const QList<QRect> frames = {QRect(28, 164, 470, 137), QRect(16, 165, 597, 39), QRect(85, 165, 478, 93)};
    // A rectangle passes if it lies whole inside any one frame. The second frame spans x 16..613
    // and y 165..204, so a rect at 573,170 ends exactly at 613 and 193, while one at 573,190
    // reaches 213.
    EXPECT_TRUE(MoveInsideFrames(QRect(28, 164, 40, 23), frames));     // edges included
    EXPECT_TRUE(MoveInsideFrames(QRect(573, 170, 40, 23), frames));    // only in the second
    EXPECT_FALSE(MoveInsideFrames(QRect(573, 190, 40, 23), frames));   // across its bottom
    // x 27 is left of the first frame's 28, and y 200..223 is below the second frame; the third
    // frame starts at x 85.
    EXPECT_FALSE(MoveInsideFrames(QRect(27, 200, 40, 23), frames));
}

TEST(GapTextParse, PiecesAndGaps)
{
    // The parse gives "Text:" pieces and "Item:" gaps. Text that follows a gap gets a leading
    // blank (" , "), a final gap is followed by "Text: ", and an unclosed bracket still makes its
    // rest a gap.
    EXPECT_EQ(ParseGapText(QStringLiteral("I [go], home")),
              (QStringList{QStringLiteral("Text:I "), QStringLiteral("Item:go"), QStringLiteral("Text: , "),
                           QStringLiteral("Text:home")}));
    EXPECT_EQ(ParseGapText(QStringLiteral("[by bus]")),
              (QStringList{QStringLiteral("Item:by bus"), QStringLiteral("Text: ")}));
    EXPECT_EQ(ParseGapText(QStringLiteral("We [go")),
              (QStringList{QStringLiteral("Text:We "), QStringLiteral("Item:go")}));
    EXPECT_TRUE(ParseGapText(QString()).isEmpty());
}

TEST(GapTextParse, AlternativesAndPoolWord)
{
    // A leading {…} part is dropped. Splitting on '/' keeps an empty middle alternative but not a
    // trailing empty one.
    EXPECT_EQ(GapAlternativesText(QStringLiteral("{be}is/'s")), QStringLiteral("is/'s"));
    EXPECT_EQ(SplitGapAlternatives(QStringLiteral("a//b/")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    // The pool word is the first alternative, trimmed of blanks. GapAccepts ignores case and outer
    // blanks, and an empty gap accepts nothing, not even empty text.
    EXPECT_EQ(GapPoolWord(QStringLiteral("{be} is /'s")), QStringLiteral("is"));
    EXPECT_EQ(GapPoolWord(QStringLiteral(" go ")), QStringLiteral("go"));
    EXPECT_TRUE(GapPoolWord(QString()).isEmpty());
    EXPECT_TRUE(GapAccepts(QStringLiteral("Is/'s"), QStringLiteral("'S")));
    EXPECT_TRUE(GapAccepts(QStringLiteral(" go "), QStringLiteral("go")));
    EXPECT_FALSE(GapAccepts(QStringLiteral("go"), QStringLiteral("___")));
    EXPECT_FALSE(GapAccepts(QString(), QString()));
}

}  // namespace
