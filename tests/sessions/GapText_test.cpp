/*
 * Checks the window-free gap-text functions on fixed inputs. ChunkGapText splits a question into
 * text and item chunks. The piece helpers turn a gap's source into what it shows and its hint, and
 * GapAccepted judges an entry. RemoveGapHints, followed by GetFilledText or GetCorrectText, builds
 * the learner's sentence and the model sentence. RevealOneLetter uncovers mask letters round by
 * round, FlowGapText places pieces in a box, and SentenceVariants lists every right sentence.
 * Random draws come from a scripted or seeded source installed through TScopedRandomSource, so
 * reveal results repeat from run to run.
 */
#include <gtest/gtest.h>

#include "core/random.h"
#include "sessions/GapText.h"
#include "tests/core/PrintQt.h"

namespace {

// Gives the scripted numbers in turn (each reduced below n), then zeros.
class ScriptedDraws : public IRandomSource {
public:
    explicit ScriptedDraws(std::vector<int> values) : FValues(std::move(values)) {}
    // While scripted values remain and n is positive, returns the next value modulo n and
    // advances. Otherwise it returns 0 and does not advance. For example, the script {1, 3} with n
    // = 4 gives 1, then 3, then 0 on every later call.
    int Random(int n) override { return FNext < FValues.size() && n > 0 ? FValues[FNext++] % n : 0; }

private:
    std::vector<int> FValues;
    // Index of the next scripted value to hand out; it only grows.
    size_t FNext = 0;
};

// ---------------------------------------------------------------- chunking

struct ChunkCase {
    const char *name;
    const char *text;
    int gapKind;
    // Compare the first two cases. With this flag set, text right after a gap keeps its leading
    // blank and a parenthesised note after a gap stays one label. With it clear, each word is its
    // own chunk.
    bool gapHints;
    // Expected chunks in order, each tagged "Text:" or "Item:" and ending in a blank.
    QStringList chunks;
};

// Lets gtest print only the case name when a case fails.
void PrintTo(const ChunkCase &c, std::ostream *os) { *os << c.name; }

class ChunkTable : public testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkTable, Chunks)
{
    const ChunkCase &c = GetParam();
    // The whole list is compared, so chunk order and every blank matter.
    EXPECT_EQ(ChunkGapText(QString::fromUtf8(c.text), c.gapKind, c.gapHints), c.chunks);
}

// The table shows several rules. A word ending just before a line break carries a '|' ("two|"). A
// line break inside a gap becomes a blank, and one right after a gap marks nothing. A gap at the
// very end is followed by a lone "Text: " chunk.
INSTANTIATE_TEST_SUITE_P(
    GapText, ChunkTable,
    testing::Values(
        ChunkCase{"WordsAndTypedGap", "I [am/'m] happy.", TypedGaps, false,
                  {"Text:I ", "Item:am/'m ", "Text:happy. "}},
        ChunkCase{"SentenceKeepsTheBlankAfterAGap", "I [am/'m] happy.", TypedGaps, true,
                  {"Text:I ", "Item:am/'m ", "Text: happy. "}},
        ChunkCase{"NoteStaysOneLabel", "She [goes] (to go) home.", TypedGaps, true,
                  {"Text:She ", "Item:goes ", "Text: (to go) ", "Text:home. "}},
        ChunkCase{"LongTextSplitsANote", "She [goes] (to go) home.", TypedGaps, false,
                  {"Text:She ", "Item:goes ", "Text:(to ", "Text:go) ", "Text:home. "}},
        ChunkCase{"ChosenGap", "He <is;are;be> here.", ChosenGaps, true,
                  {"Text:He ", "Item:is;are;be ", "Text: here. "}},
        ChunkCase{"SquareBracketsAreWordsInChosenText", "a [b] <c;d>", ChosenGaps, false,
                  {"Text:a ", "Text:[b] ", "Item:c;d ", "Text: "}},
        ChunkCase{"LineBreakMarksTheWordBeforeIt", "one two\r\nthree [x]", TypedGaps, false,
                  {"Text:one ", "Text:two| ", "Text:three ", "Item:x ", "Text: "}},
        ChunkCase{"LineBreakInAGapIsABlank", "[new\r\nyear]", TypedGaps, false, {"Item:new year ", "Text: "}},
        ChunkCase{"LineBreakRightAfterAGapMarksNothing", "[x]\r\nnext", TypedGaps, false,
                  {"Item:x ", "Text:next "}},
        ChunkCase{"BlanksAroundAlternativesKept", "[ home / house ]", TypedGaps, false,
                  {"Item: home / house ", "Text: "}},
        ChunkCase{"PromptStaysInTheGapText", "[{1;4}home/house]", TypedGaps, false,
                  {"Item:{1;4}home/house ", "Text: "}}),
    [](const testing::TestParamInfo<ChunkCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- gap controls

TEST(GapText, TypedGapPieces)
{
    // "{1;4}" keeps letters 1 and 4 of the first alternative and masks the rest, so "home" gives
    // "h**e". The hint keeps every alternative without the prompt.
    const TGapPiece prompted = TypedGapPiece("{1;4}home/house");
    EXPECT_EQ(prompted.Text, "h**e");
    EXPECT_EQ(prompted.Hint, "home/house");
    // A gap with no prompt shows nothing, and its hint is trimmed of the blanks around it.
    const TGapPiece plain = TypedGapPiece(" went ");
    EXPECT_EQ(plain.Text, "");
    EXPECT_EQ(plain.Hint, "went");
    // Letter positions apply to the trimmed word ("{2}" on " cat " keeps the 'a'), and an empty
    // "{}" masks every letter.
    EXPECT_EQ(TypedGapPiece("{2} cat ").Text, "*a*");
    EXPECT_EQ(TypedGapPiece("{}dog").Text, "***");
    // Only the single sentences drop the empty alternatives beside a word, before the mask is made.
    EXPECT_EQ(TypedGapPiece("went////").Hint, "went////");
    EXPECT_EQ(TypedGapPiece("went////", true).Hint, "went");
    // With the flag set, "/ /go/" is reduced to "go" before masking, so the prompt "{1;2}" covers
    // both letters and nothing stays masked.
    const TGapPiece wordFirst = TypedGapPiece("{1;2}/ /go/", true);
    EXPECT_EQ(wordFirst.Hint, "go");
    EXPECT_EQ(wordFirst.Text, "go");
    // A lone "/" has no word beside it to keep, so it stays as written.
    EXPECT_EQ(TypedGapPiece("/", true).Hint, "/");
    EXPECT_EQ(WordAlternatives("am//'m"), "am/'m");
    EXPECT_EQ(WordAlternatives(""), "");
    // WordPiece turns the '|' before the trailing blank into BreakAfter and leaves the plain word
    // text.
    const TGapPiece word = WordPiece("home| ");
    EXPECT_TRUE(word.BreakAfter);
    EXPECT_EQ(word.Text, "home ");
    EXPECT_FALSE(WordPiece("home ").BreakAfter);
}

TEST(GapText, PromptMaskAndWidth)
{
    // Only the first alternative is masked, positions are 1-based, and a blank after ';' is
    // allowed. A position past the end leaves the whole word masked, and an empty answer gives an
    // empty mask.
    EXPECT_EQ(PromptMask("home/house", "1;4"), "h**e");
    EXPECT_EQ(PromptMask("home", "1; 2"), "ho**");
    EXPECT_EQ(PromptMask("", "1"), "");
    EXPECT_EQ(PromptMask("cat", "7"), "***");
    // Width is the text width plus 20, with a floor of 50: 10→30→50, 30→50, 31→51, 100→120.
    EXPECT_EQ(GapWidth(10), 50);
    EXPECT_EQ(GapWidth(30), 50);
    EXPECT_EQ(GapWidth(31), 51);
    EXPECT_EQ(GapWidth(100), 120);
}

TEST(GapText, PickListPutsTheRightOptionAtTheDrawnPlace)
{
    // The draw says where the right option, the first one listed, ends up. With 2 it trades places
    // with "gone", and "goes" stays in the middle.
    EXPECT_EQ(PickListOptions("went;goes;gone", 0), QStringList({"went", "goes", "gone"}));
    EXPECT_EQ(PickListOptions("went;goes;gone", 2), QStringList({"gone", "goes", "went"}));
    // Here the trimmed "went" moves to index 1 and "goes" takes index 0.
    EXPECT_EQ(PickListOptions(" went ;goes;", 1), QStringList({"goes", "went"}));   // trimmed right one, last empty dropped
    EXPECT_EQ(PickListCount("went;goes;gone"), 3);
    // PickListRight gives the first option trimmed.
    EXPECT_EQ(PickListRight(" went ;goes"), "went");
    // "<>" has no options: no draw, nothing to choose.
    EXPECT_EQ(PickListCount(""), 0);
    EXPECT_TRUE(PickListOptions("", 0).isEmpty());
}

// ---------------------------------------------------------------- the check

struct CheckCase {
    const char *name;
    bool chosen;
    const char *hint;
    const char *entry;
    bool accepted;
};

void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

class CheckTable : public testing::TestWithParam<CheckCase> {};

// A gap piece is built by hand, so only Gap, Chosen, Hint and Text drive the judgement.
TEST_P(CheckTable, Judges)
{
    const CheckCase &c = GetParam();
    TGapPiece gap;
    gap.Gap = true;
    gap.Chosen = c.chosen;
    gap.Hint = QString::fromUtf8(c.hint);
    gap.Text = QString::fromUtf8(c.entry);
    EXPECT_EQ(GapAccepted(gap), c.accepted);
}

// Typed gaps accept any '/'-separated alternative, ignoring case (Polish letters included), but
// blanks around the entry must match exactly. Chosen gaps compare the whole right option, so a '/'
// inside it does not split it. An empty hint accepts nothing.
INSTANTIATE_TEST_SUITE_P(
    GapText, CheckTable,
    testing::Values(CheckCase{"FirstAlternative", false, "home/house", "home", true},
                    CheckCase{"OtherAlternativeAnyCase", false, "home/house", "HOUSE", true},
                    CheckCase{"BlankBeforeCounts", false, "home/house", " home", false},
                    CheckCase{"BlankAfterCounts", false, "home/house", "home ", false},
                    CheckCase{"PolishLettersIgnoreCase", false, "źródło", "ŹRÓDŁO", true},
                    CheckCase{"EmptyTypedGapAcceptsNothing", false, "", "", false},
                    CheckCase{"RightOption", true, "went", "went", true},
                    CheckCase{"OtherOption", true, "went", "goes", false},
                    CheckCase{"OptionWithASlashIsWhole", true, "and/or", "and/or", true},
                    CheckCase{"OptionWithASlashNotHalf", true, "and/or", "and", false},
                    CheckCase{"EmptyOptionListAcceptsNothing", true, "", "", false}),
    [](const testing::TestParamInfo<CheckCase> &info) { return std::string(info.param.name); });

TEST(GapText, ModelAnswersAndCounts)
{
    // Field order in these aggregates is Gap, Chosen, Text, Hint, the same order the L, G and C
    // helpers below use.
    TGapPiece typed{true, false, "x", "am/'m/"};
    // For "am/'m/" the model answer is "'m", while FirstAlternative gives "am". A chosen gap's
    // whole option serves for both.
    EXPECT_EQ(GapModelAnswer(typed), "'m");
    EXPECT_EQ(FirstAlternative(typed), "am");
    TGapPiece chosen{true, true, "", "and/or"};
    EXPECT_EQ(GapModelAnswer(chosen), "and/or");
    EXPECT_EQ(FirstAlternative(chosen), "and/or");
    TGapPiece right{true, false, "AM", "am/'m"};
    TGapPiece label{false, false, "I ", ""};
    // The label is skipped. "AM" matches "am" ignoring case, while "x" and the chosen gap's empty
    // entry are wrong, giving 2.
    EXPECT_EQ(CountWrongGaps({label, typed, right, chosen}), 2);
}

// ---------------------------------------------------------------- sentences

TGapPiece L(const char *text) { return TGapPiece{false, false, QString::fromUtf8(text), QString()}; }
// G's second argument is the hint of alternatives; for C it is the single right option.
TGapPiece G(const char *entry, const char *hint) { return TGapPiece{true, false, QString::fromUtf8(entry), QString::fromUtf8(hint)}; }
TGapPiece C(const char *entry, const char *right) { return TGapPiece{true, true, QString::fromUtf8(entry), QString::fromUtf8(right)}; }

struct SentenceCase {
    const char *name;
    QList<TGapPiece> pieces;
    const char *filled;    // after RemoveGapHints, made a sentence
    // The model sentence after the same RemoveGapHints and SentenceText.
    const char *correct;
};

void PrintTo(const SentenceCase &c, std::ostream *os) { *os << c.name; }

class SentenceTable : public testing::TestWithParam<SentenceCase> {};

TEST_P(SentenceTable, FillsAndCorrects)
{
    const SentenceCase &c = GetParam();
    QList<TGapPiece> pieces = c.pieces;
    // Runs first on a copy, because both texts below are read from the pieces after the notes
    // following gaps have been removed.
    RemoveGapHints(pieces);
    // SentenceText collapses the blanks between pieces, trims the ends and capitalises the first
    // letter ("a b e." → "A b e.").
    EXPECT_EQ(SentenceText(GetFilledText(pieces)), QString::fromUtf8(c.filled));
    EXPECT_EQ(SentenceText(GetCorrectText(pieces)), QString::fromUtf8(c.correct));
}

// "-" means no word, both as an entry and as an alternative. After a wrong entry the filled
// sentence keeps the note while the model drops it. A note opened in one label goes on through
// later labels up to its ')'.
INSTANTIATE_TEST_SUITE_P(
    GapText, SentenceTable,
    testing::Values(
        SentenceCase{"ApostropheJoins", {L("I "), G("'m", "am/'m"), L(" happy. ")}, "I'm happy.", "I'm happy."},
        SentenceCase{"WrongEntryGetsTheGluedModel", {L("I "), G("is", "am/'m"), L(" happy. ")}, "I is happy.",
                     "I'm happy."},
        SentenceCase{"AcceptedEntryIsNotGlued", {L("I "), G("am", "am/'m"), L(" so "), G("x", "very/really"), L(" happy. ")},
                     "I am so x happy.", "I am so really happy."},
        SentenceCase{"NoteAfterAGapGoes", {L("She "), G("goes", "goes"), L(" (go) "), L("home. ")}, "She goes home.",
                     "She goes home."},
        SentenceCase{"NoteNotAfterAGapStays", {L("He "), L("(my brother) "), G("is", "is"), L(" here. ")},
                     "He (my brother) is here.", "He (my brother) is here."},
        SentenceCase{"NoteAfterAWrongGapLeavesTheModel", {L("She "), G("-", "goes"), L(" (go) "), L("home. ")},
                     "She (go) home.", "She goes home."},
        SentenceCase{"NoWord", {L("I "), G("-", "-/really"), L(" like "), L("it. ")}, "I like it.", "I like it."},
        SentenceCase{"ModelNoWordKeepsAnAcceptedWord", {L("I "), G("really", "really/-"), L(" like "), G("x", "it")},
                     "I really like x", "I really like it"},
        SentenceCase{"OpenNoteGoesOnInTheNextLabel", {L("a "), G("b", "b"), L(" (c| "), L("d) "), L("e. ")}, "A b e.",
                     "A b e."},
        SentenceCase{"ChosenGap", {L("He "), C("is", "is"), L(" here. ")}, "He is here.", "He is here."},
        SentenceCase{"FirstLetterCapital", {G("", "she"), L(" goes. ")}, "Goes.", "She goes."}),
    [](const testing::TestParamInfo<SentenceCase> &info) { return std::string(info.param.name); });

TEST(GapText, RemoveGapHintsTouchesOnlyLabelsAfterGaps)
{
    // Only a label right after a gap loses its note: "(a)" before the gap and "(d)" after another
    // label stay.
    QList<TGapPiece> pieces{L("(a) "), G("x", "x"), L(" (b) c "), L("(d) ")};
    RemoveGapHints(pieces);
    EXPECT_EQ(pieces[0].Text, "(a) ");
    // The note goes but the blanks around it stay: " (b) c " becomes "  c ".
    EXPECT_EQ(pieces[2].Text, "  c ");
    EXPECT_EQ(pieces[3].Text, "(d) ");
    QList<TGapPiece> closing{G("x", "x"), L(" b) c ")};
    RemoveGapHints(closing);
    // When the label after a gap has a ')' without a '(', everything up to and including the ')'
    // is cut.
    EXPECT_EQ(closing[1].Text, " c ");
}

// ---------------------------------------------------------------- reveal

TEST(GapText, RevealRounds)
{
    // An empty gap shows one "*" per letter of its first alternative.
    EXPECT_EQ(RevealOneLetter("", "home", 0).Text, "****");
    // Changed is true because the empty gap became a mask.
    EXPECT_TRUE(RevealOneLetter("", "home", 0).Changed);
    EXPECT_EQ(RevealOneLetter("", "", 1).Text, "");   // "[]" stays empty
    // The first round leaves a prompt mask as it is.
    EXPECT_EQ(RevealOneLetter("h**e", "home", 0).Text, "h**e");
    // Round 0 does not alter an existing prompt mask, so Changed is false.
    EXPECT_FALSE(RevealOneLetter("h**e", "home", 0).Changed);
    // A single "*" gets no letter.
    EXPECT_EQ(RevealOneLetter("hom*", "home", 3).Text, "hom*");
    EXPECT_FALSE(RevealOneLetter("hom*", "home", 3).Changed);
    {
        ScriptedDraws draws({1, 3});   // position 1 is no "*": drawn again, 3 is
        TScopedRandomSource guard(draws);
        // The revealed letter is the answer's letter at the same place, giving "h*me".
        EXPECT_EQ(RevealOneLetter("h**e", "home", 1).Text, "h*me");
    }
    {
        ScriptedDraws draws({0});   // a draw of 0 leaves the gap as it is this round
        TScopedRandomSource guard(draws);
        const TRevealed r = RevealOneLetter("****", "home", 1);
        EXPECT_EQ(r.Text, "****");
        // Changed is true even though the text is the same, unlike the round-0 and single-'*'
        // cases.
        EXPECT_TRUE(r.Changed);
    }
    // What the learner typed shows no "*" and stays.
    EXPECT_EQ(RevealOneLetter("hose", "home", 2).Text, "hose");
    // With no '*' the position is 0. MaskOf masks every character, and CountMaskChars counts the
    // '*'s.
    EXPECT_EQ(RandomMaskPos("abc"), 0);
    EXPECT_EQ(MaskOf("abc"), "***");
    EXPECT_EQ(CountMaskChars("a**b*"), 3);
}

TEST(GapText, RevealEndsWithOneStarLeft)
{
    // A fixed seed makes the 199 later rounds repeat from run to run.
    TMersenneRandom seeded(3);
    TScopedRandomSource guard(seeded);
    QString text = RevealOneLetter("", "house", 0).Text;
    for (int round = 1; round < 200; ++round) text = RevealOneLetter(text, "house", round).Text;
    // However many rounds run, the last '*' is never revealed, and the text keeps the five-letter
    // length of "house".
    EXPECT_EQ(CountMaskChars(text), 1);
    EXPECT_EQ(text.size(), 5);
}

// ---------------------------------------------------------------- layout

struct FlowCase {
    const char *name;
    QList<TFlowItem> items;
    // Expected top-left of each placed item, in item order.
    QList<QPoint> places;
    // Each text as placed, after a blank is added following a gap or dropped at a line start.
    QStringList texts;
};

void PrintTo(const FlowCase &c, std::ostream *os) { *os << c.name; }

class FlowTable : public testing::TestWithParam<FlowCase> {};

// Every character 10 px wide.
int TenEach(const QString &text) { return int(text.size()) * 10; }

TFlowItem W(const char *text, bool afterGap = false, bool breakAfter = false)
{
    // Width comes from the same ten-pixel measure that FlowGapText is given.
    return TFlowItem{true, afterGap, breakAfter, QString::fromUtf8(text), TenEach(QString::fromUtf8(text))};
}
// A gap is no word and has no text, only the given width.
TFlowItem Gap(int width) { return TFlowItem{false, false, false, QString(), width}; }

TEST_P(FlowTable, Lays)
{
    const FlowCase &c = GetParam();
    // Box width 200. On the first line words sit at y 5 and gaps at y 2, and each new line is 30
    // lower.
    const QList<TFlowPlace> places = FlowGapText(c.items, 200, TenEach);
    QList<QPoint> points;
    QStringList texts;
    for (const TFlowPlace &p : places) {
        points << p.Pos;
        texts << p.Text;
    }
    EXPECT_EQ(points, c.places);
    EXPECT_EQ(texts, c.texts);
}

// Worked out from the table. "I " (20 px) sits at x 10, the gap spans 30 to 80, then " happy. "
// keeps its blank after the gap. In the wrap case, "aaaaaaaaa " ends at 110 and "bbbbbb " at 180.
// "c " would end at 200, past the box less 15, so it moves to (10, 35). A 400-px gap sits alone on
// its line.
INSTANTIATE_TEST_SUITE_P(
    GapText, FlowTable,
    testing::Values(
        FlowCase{"OneLine", {W("I "), Gap(50), W("happy. ", true)}, {{10, 5}, {30, 2}, {80, 5}}, {"I ", "", " happy. "}},
        FlowCase{"WrapsPastTheBoxLessFifteen", {W("aaaaaaaaa "), W("bbbbbb "), W("c ")}, {{10, 5}, {110, 5}, {10, 35}},
                 {"aaaaaaaaa ", "bbbbbb ", "c "}},
        FlowCase{"FirstOnItsLineLosesABlank", {W("aaaaaaaaaaaaaaa "), W(" cc ")}, {{10, 5}, {10, 35}},
                 {"aaaaaaaaaaaaaaa ", "cc "}},
        FlowCase{"AfterAGapGetsABlank", {W("aaaaaaaaaaaaaaa "), Gap(20), W("bbbb", true)}, {{10, 5}, {10, 32}, {30, 35}},
                 {"aaaaaaaaaaaaaaa ", "", " bbbb"}},
        FlowCase{"BreakAfterStartsTheNextLineOnly",
                 {W("a ", false, true), W(" b "), W("c ")},
                 {{10, 5}, {10, 35}, {30, 35}},
                 {"a ", "b ", "c "}},
        FlowCase{"WideGapTakesItsOwnLine", {Gap(400), W("a ")}, {{10, 2}, {10, 35}}, {"", "a "}}),
    [](const testing::TestParamInfo<FlowCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- all right sentences

struct VariantCase {
    const char *name;
    const char *question;
    int gapKind;
    QStringList variants;
};

void PrintTo(const VariantCase &c, std::ostream *os) { *os << c.name; }

class VariantTable : public testing::TestWithParam<VariantCase> {};

TEST_P(VariantTable, Lists)
{
    const VariantCase &c = GetParam();
    // Order matters, so the whole list is compared.
    EXPECT_EQ(SentenceVariants(QString::fromUtf8(c.question), c.gapKind), c.variants);
}

// With two gaps the first gap's alternatives vary fastest and the second's slowest, each later
// alternative first. Chosen gaps give only the sentence built from each right option, with notes
// and prompts dropped.
INSTANTIATE_TEST_SUITE_P(
    GapText, VariantTable,
    testing::Values(
        // A later choice comes first, as every expansion of alternatives lists them.
        VariantCase{"Apostrophe", "I [am/'m] happy.", TypedGaps, {"I'm happy.", "I am happy."}},
        VariantCase{"NoteAndPromptDropped", "She [{1}goes] (go) home.", TypedGaps, {"She goes home."}},
        VariantCase{"TwoGaps", "[a/b] [c/d]", TypedGaps, {"b d", "a d", "b c", "a c"}},
        VariantCase{"ChosenGapsGiveTheRightOption", "He <is;are> (be) <here;there>.", ChosenGaps, {"He is here."}},
        VariantCase{"OptionWithASlash", "Tea <and/or;but> coffee", ChosenGaps, {"Tea and/or coffee"}},
        // Empty alternatives beside a word (an older conversion's padded answers) leave no gap out.
        VariantCase{"EmptyAlternativesBesideAWord", "I [went////] to [/ /school].", TypedGaps,
                    {"I went to school."}},
        VariantCase{"EmptyAlternativesBeforeAPrompt", "I [{1}//do] it.", TypedGaps, {"I do it."}}),
    [](const testing::TestParamInfo<VariantCase> &info) { return std::string(info.param.name); });

}  // namespace
