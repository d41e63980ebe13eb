/*
 * Tests the widget-free markup functions behind the editor's commands, passing text, caret and
 * selection and reading back the text and caret in a TMarkupEdit. List commands take a TListEditor
 * callback that gets the chosen word and returns the dialog's answer, empty for a cancel. The
 * later groups cover every-nth-word marking, answer zero, accepted sentences, list splitting and
 * joining, and the wizard's bracket balance, option and alternatives commands, where Changed
 * reports whether anything was done. The last group runs CheckHeader on a drill built complete and
 * then broken one way per case, comparing the first failing message, question index and header
 * field.
 */
#include "authoring/EditMarkup.h"

#include <functional>

#include <gtest/gtest.h>

#include "core/struct.h"
#include "tests/common/DrillBuilder.h"
#include "tests/core/PrintQt.h"

namespace {

// Kind numbers as these functions take them. In the cases below STM and LTM use angle lists, while
// LTE, LTD and STE use square gaps.
enum : int { MLT = 0, MPD = 1, STM = 10, LTE = 12, LTM = 13, STE = 14, LTD = 15, STD = 20 };

// --- the memo commands ---

enum class TCommand { Gap, List, Undo };

// Selection is a length counted from Caret. In the GapOfASelection case, 9 characters from 7 end
// inside "apples", yet the whole word is wrapped. ListAnswer is what the fake list dialog returns,
// and ListWord, when set, is the word it must have been given.
struct TMarkupCase {
    const char *Name;
    TCommand Command;
    int Kind;
    const char *Text;
    int Caret, Selection;
    const char *Result;
    int ResultCaret;
    const char *ListAnswer = "";     // what the list dialog returns
    const char *ListWord = nullptr;  // the word it must be given
};

void PrintTo(const TMarkupCase &c, std::ostream *os) { *os << c.Name; }

class MarkupCommands : public testing::TestWithParam<TMarkupCase> {};

TEST_P(MarkupCommands, ChangeTextAndCaret)
{
    const TMarkupCase &c = GetParam();
    const QString text = QString::fromUtf8(c.Text);
    QString given;
    // Only the word is recorded; the caption argument is ignored.
    const TListEditor list = [&](const QString &, const QString &word) {
        given = word;
        return QString::fromUtf8(c.ListAnswer);
    };
    TMarkupEdit edit;
    switch (c.Command) {
    case TCommand::Gap: edit = InsertGap(text, c.Caret, c.Selection, c.Kind); break;
    case TCommand::List: edit = InsertList(text, c.Caret, c.Selection, c.Kind, list); break;
    case TCommand::Undo: edit = RemoveMarkers(text, c.Caret, c.Kind); break;
    }
    EXPECT_EQ(edit.Text, QString::fromUtf8(c.Result));
    EXPECT_EQ(edit.Caret, c.ResultCaret);
    // ListWord is null for gap and undo cases, so the word check runs only for list cases; an
    // empty ListWord asserts that no word was handed over.
    if (c.ListWord) {
        EXPECT_EQ(given, QString::fromUtf8(c.ListWord));
    }
}

// The gap cases keep the caret where it was, and in the list cases the expected caret is the old
// caret plus the length of the inserted text. For example, 4 + 10 for "<red;blue>" gives 14, and 5
// + 8 gives 13 when only "red/blue" goes inside an existing gap. Undo with the caret just after
// "]" (12) does nothing, while a lone "[" is still removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupCommands,
    testing::Values(
        TMarkupCase{"GapLeavesTheFullStopOutside", TCommand::Gap, LTE, "I like apples.", 11, 0, "I like [apples].", 11},
        TMarkupCase{"GapAtTheTextEnd", TCommand::Gap, LTE, "I like apples", 13, 0, "I like [apples]", 13},
        TMarkupCase{"GapOfTheFirstWord", TCommand::Gap, LTE, "one two", 1, 0, "[one] two", 1},
        TMarkupCase{"GapOfASelection", TCommand::Gap, LTE, "I like red apples", 7, 9, "I like [red apples]", 7},
        TMarkupCase{"OneItemListForChoiceKinds", TCommand::Gap, STM, "a red car", 3, 0, "a <red> car", 3},
        TMarkupCase{"GapInEmptyText", TCommand::Gap, LTE, "", 0, 0, "[]", 0},
        TMarkupCase{"ListOfTheWordForSTM", TCommand::List, STM, "a red car", 4, 0, "a <red;blue> car", 14,
                    "<red;blue>", "red"},
        TMarkupCase{"ListOfTheWordForLTE", TCommand::List, LTE, "a red car", 4, 0, "a [red/blue] car", 14,
                    "<red;blue>", "red"},
        TMarkupCase{"ListOfTheFirstWord", TCommand::List, LTE, "red car", 2, 0, "[red/blue] car", 12, "<red;blue>",
                    "red"},
        TMarkupCase{"ListInsideAGapKeepsItsMarkers", TCommand::List, LTE, "a [red] car", 5, 0, "a [red/blue] car", 13,
                    "<red;blue>", "red"},
        TMarkupCase{"ListOfASelection", TCommand::List, STM, "a red car", 2, 3, "a <red;blue> car", 12, "<red;blue>",
                    "red"},
        TMarkupCase{"CancelledListLeavesTheText", TCommand::List, STM, "a red car", 4, 0, "a red car", 4, "", "red"},
        TMarkupCase{"ListAfterAGapGoesInAtTheCaret", TCommand::List, LTE, "[a]b", 3, 0, "[a][x]b", 6, "<x>", ""},
        TMarkupCase{"UndoKeepsTheFirstItem", TCommand::Undo, LTE, "a [red/blue] car", 5, 0, "a red car", 5},
        TMarkupCase{"UndoOfAChoiceList", TCommand::Undo, STM, "a <red;blue> car", 4, 0, "a red car", 4},
        TMarkupCase{"UndoRightAfterTheGapDoesNothing", TCommand::Undo, LTE, "a [red/blue] car", 12, 0,
                    "a [red/blue] car", 12},
        TMarkupCase{"UndoOfALoneMarker", TCommand::Undo, LTE, "a [red car", 5, 0, "a red car", 5},
        TMarkupCase{"UndoOutsideAnyGap", TCommand::Undo, LTE, "a red car", 4, 0, "a red car", 4}),
    [](const auto &info) { return std::string(info.param.Name); });

// N is the step of the marked words; zero and negative values leave the text unchanged.
struct TNthCase {
    const char *Name;
    int Kind;
    const char *Text;
    int N;
    const char *Result;
};

void PrintTo(const TNthCase &c, std::ostream *os) { *os << c.Name; }

class EveryNthWord : public testing::TestWithParam<TNthCase> {};

TEST_P(EveryNthWord, MarksTheWords)
{
    const TNthCase &c = GetParam();
    EXPECT_EQ(MarkEveryNthWord(QString::fromUtf8(c.Text), c.N, c.Kind), QString::fromUtf8(c.Result));
}

// Old markers are removed first, and runs of spaces and line breaks collapse to one space, which
// is why the LTD case marks "three". With N of 1 the expected result leaves the first word
// unmarked and marks each one after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EveryNthWord,
    testing::Values(TNthCase{"SecondWords", LTE, "one two three four five", 2, "one [two] three [four] five "},
                    TNthCase{"ZeroLeavesTheText", LTE, "one two three", 0, "one two three"},
                    TNthCase{"NegativeLeavesTheText", LTE, "one two", -3, "one two"},
                    TNthCase{"OldMarkersAndLineBreaksGo", LTD, "[one]  two\nthree", 3, "one two [three] "},
                    TNthCase{"ChoiceMarkersForTheOtherKinds", LTM, "a b c", 1, "a <b> <c> "}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(Markup, AnswerZeroDropsTheChoiceMarkers)
{
    // Answer zero drops only the angle markers and keeps the items joined by their semicolon;
    // square gaps are kept whole.
    EXPECT_EQ(AnswerFromText("He <is;are> here"), "He is;are here");
    EXPECT_EQ(AnswerFromText("I [am] here"), "I [am] here");
}

TEST(Markup, AcceptedSentencesLeaveTheNotesOut)
{
    // Sorted before comparing because the test does not fix the order of the generated sentences.
    QStringList sentences = AcceptedSentences("I [am/was] (be) here");
    sentences.sort();
    EXPECT_EQ(sentences, (QStringList{"I am here", "I was here"}));
    EXPECT_EQ(AcceptedSentences("I [am] (be) 'm"), (QStringList{"I am'm"}));
    EXPECT_EQ(AcceptedSentences("I [am](be) here"), (QStringList{"I am here"}));
    EXPECT_EQ(AcceptedSentences("I [am] (be"), (QStringList{"I am (be"}));
}

TEST(Markup, StripFirstBracket)
{
    // Only the first bracketed part is dropped and the rest is trimmed; a bracket that never
    // closes leaves the text unchanged.
    EXPECT_EQ(StripFirstBracket("[x] dom [y]"), "dom [y]");
    EXPECT_EQ(StripFirstBracket(" dom "), "dom");
    EXPECT_EQ(StripFirstBracket("[x dom"), "[x dom");
}

// --- the list dialog and the wizard ---

TEST(ListItems, SplitByKindAndJoin)
{
    // SplitListItems splits by the kind's markers and trims spaces around items (STE case); for
    // MLT the text is one item, with no splitting. JoinListItems always builds an angle list and
    // keeps empty items.
    EXPECT_EQ(SplitListItems("<red;blue>", STM), (QStringList{"red", "blue"}));
    EXPECT_EQ(SplitListItems("[red/blue]", LTE), (QStringList{"red", "blue"}));
    EXPECT_EQ(SplitListItems("[ red / blue ]", STE), (QStringList{"red", "blue"}));
    EXPECT_EQ(SplitListItems("a/b", MLT), (QStringList{"a/b"}));
    EXPECT_EQ(JoinListItems({"red", "blue"}), "<red;blue>");
    EXPECT_EQ(JoinListItems({"red", "", "blue"}), "<red;;blue>");
}

TEST(Wizard, BracketsBalanced)
{
    // Read from these cases, the third number is an end, not a length. From 1 to 4 the span holds
    // "[" without "]" and is unbalanced, up to 7 it holds both, and an end below the start gives
    // an empty span that counts as balanced.
    EXPECT_TRUE(BracketsBalanced("a [b] c", 1, 7));
    EXPECT_FALSE(BracketsBalanced("a [b] c", 1, 4));
    EXPECT_TRUE(BracketsBalanced("a [b] c", 5, 4));
}

TEST(Wizard, SetOption)
{
    // With no selection the word under caret 4 is wrapped, while a selection of 8 from 2 wraps
    // "very big". A selection that takes in an unclosed "[" leaves the text unchanged and Changed
    // false.
    EXPECT_EQ(SetOption("a very big car", 4, 0).Text, "a [very] big car");
    EXPECT_EQ(SetOption("a very big car", 2, 8).Text, "a [very big] car");
    const TMarkupEdit unbalanced = SetOption("a [very big car", 2, 6);
    EXPECT_FALSE(unbalanced.Changed);
    EXPECT_EQ(unbalanced.Text, "a [very big car");
}

TEST(Wizard, AddAlternatives)
{
    QString given;
    const TListEditor list = [&](const QString &, const QString &word) {
        given = word;
        return QStringLiteral("<big;large>");
    };
    // Caret 4 lies inside "big" (letters 2..4); the dialog's angle list is written as a slash gap.
    // A cancel, or a selection with an unbalanced bracket, changes nothing.
    EXPECT_EQ(AddAlternatives("a big car", 4, 0, list).Text, "a [big/large] car");
    EXPECT_EQ(given, "big");
    const TListEditor cancel = [](const QString &, const QString &) { return QString(); };
    EXPECT_EQ(AddAlternatives("a big car", 4, 0, cancel).Text, "a big car");
    EXPECT_FALSE(AddAlternatives("a [big car", 2, 4, list).Changed);
}

// --- the save checks ---

struct TCheckCase {
    // Message is empty when every check passes; Question is the failing question's index or -1,
    // and Field is the header box to focus.
    const char *Name;
    int Kind;
    std::function<void(TDrill &)> Tweak;
    const char *Message;   // "" when the checks pass
    int Question;
    TCheckField Field;
};

void PrintTo(const TCheckCase &c, std::ostream *os) { *os << c.Name; }

// Builds two questions and fills all six header strings, so each case below breaks exactly one
// thing, or one chosen pair.
TDrill &Complete(TDrillBuilder &builder)
{
    builder.Item({QStringLiteral("Q1"), {QStringLiteral("a"), QStringLiteral("b")}, 0});
    builder.Item({QStringLiteral("Q2"), {QStringLiteral("c")}, 0});
    TDrill &drill = builder.Drill();
    TFileHeader &hd = drill.Header;
    hd.Description1.Str = hd.Description2.Str = QStringLiteral("d");
    hd.Instruction1.Str = hd.Instruction2.Str = QStringLiteral("i");
    hd.Additional1.Str = hd.Additional2.Str = QStringLiteral("c");
    return drill;
}

class SaveChecks : public testing::TestWithParam<TCheckCase> {};

TEST_P(SaveChecks, MessageQuestionAndField)
{
    const TCheckCase &c = GetParam();
    TDrillBuilder builder(static_cast<quint8>(c.Kind));
    TDrill &drill = Complete(builder);
    c.Tweak(drill);
    // The third argument is false only for MPD in these cases.
    const TSaveCheck check = CheckHeader(drill, c.Kind, c.Kind != MPD);
    // Ok must agree with whether a message is expected.
    EXPECT_EQ(check.Ok, QString::fromUtf8(c.Message).isEmpty());
    EXPECT_EQ(check.Message, QString::fromUtf8(c.Message));
    EXPECT_EQ(check.Question, c.Question);
    EXPECT_EQ(check.Field, c.Field);
}

// Deletes the second of the two questions that Complete builds.
void OneQuestion(TDrill &d) { d.Questions.Delete(1); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveChecks,
    testing::Values(
        TCheckCase{"Complete", MLT, [](TDrill &) {}, "", -1, TCheckField::None},
        TCheckCase{"EmptyD2", MLT, [](TDrill &d) { d.Header.Description2.Str.clear(); },
                   "Proszę podać opisy w obu językach.", -1, TCheckField::D2},
        TCheckCase{"EmptyD1First", MLT,
                   [](TDrill &d) {
                       // With both D1 and I1 empty, the description message and D1 are expected,
                       // so descriptions are checked before instructions.
                       d.Header.Description1.Str.clear();
                       d.Header.Instruction1.Str.clear();
                   },
                   "Proszę podać opisy w obu językach.", -1, TCheckField::D1},
        TCheckCase{"EmptyI1", MLT, [](TDrill &d) { d.Header.Instruction1.Str.clear(); },
                   "Proszę podać instrukcje w obu językach.", -1, TCheckField::I1},
        TCheckCase{"StdWithoutC1", STD, [](TDrill &d) { d.Header.Additional1.Str.clear(); },
                   "Proszę podać wszystkie opisy kierunków.", -1, TCheckField::C1},
        TCheckCase{"OtherKindsNeedNoDirections", MLT, [](TDrill &d) { d.Header.Additional1.Str.clear(); }, "", -1,
                   TCheckField::None},
        TCheckCase{"NoQuestion", MLT, [](TDrill &d) { d.Questions.Clear(); },
                   "Ćwiczenie musi mieć chociaż jedno pytanie", -1, TCheckField::None},
        TCheckCase{"OneQuestionWithEmptyText", MLT,
                   [](TDrill &d) {
                       // One question with empty text counts as no question at all, except for MPD
                       // in the next case.
                       OneQuestion(d);
                       d.Questions[0].Question.clear();
                   },
                   "Ćwiczenie musi mieć chociaż jedno pytanie", -1, TCheckField::None},
        TCheckCase{"OneMpdQuestionNeedsNoText", MPD,
                   [](TDrill &d) {
                       OneQuestion(d);
                       d.Questions[0].Question.clear();
                   },
                   "", -1, TCheckField::None},
        TCheckCase{"UnbalancedBracketInAnAnswer", MLT, [](TDrill &d) { d.Questions[1].Answers[0].Answer = "a [b"; },
                   "Nie zgadza się ilość znsczników", 1, TCheckField::None},
        TCheckCase{"MarkedBeyondTheAnswers", MLT, [](TDrill &d) { d.Questions[0].CCount = 2; },
                   "Błędny indeks poprawnej odpowiedzi.", 0, TCheckField::None},
        TCheckCase{"CCountFiveOfFive", MPD,
                   [](TDrill &d) {
                       while (d.Questions[0].Answers.Count() < 5) d.Questions[0].Answers.Add().Answer = "x";
                       // CCount is a zero-based index, so 5 is out of range for five answers, just
                       // as 2 is for the two answers of question 0 above.
                       d.Questions[0].CCount = 5;
                   },
                   "Błędny indeks poprawnej odpowiedzi.", 0, TCheckField::None},
        TCheckCase{"UnbalancedChoice", MLT, [](TDrill &d) { d.Questions[0].Answers[1].Answer = "<b"; },
                   "Nie zgada się ilość znaczników.", 0, TCheckField::None},
        TCheckCase{"StmWithoutList", STM,
                   [](TDrill &d) {
                       // Question 0 has a list and question 1 does not, so the failure points at
                       // index 1.
                       d.Questions[0].Question = "<a;b> c";
                       d.Questions[1].Question = "plain";
                   },
                   "Brak znaczników list wyboru.", 1, TCheckField::None},
        TCheckCase{"LteWithoutGap", LTE, [](TDrill &d) { d.Questions[0].Question = "no gap"; },
                   "Brak znaczników pól edycyjnych.", 0, TCheckField::None},
        TCheckCase{"LteWithGaps", LTE,
                   [](TDrill &d) {
                       d.Questions[0].Question = "a [b] c";
                       d.Questions[1].Question = "[d/e]";
                   },
                   "", -1, TCheckField::None},
        TCheckCase{"QuestionWithoutAnswersIsNotTested", LTE,
                   [](TDrill &d) {
                       // Question 1 has no answers, so its missing gap is not reported and the
                       // drill passes.
                       d.Questions[0].Question = "a [b] c";
                       d.Questions[1].Question = "none";
                       d.Questions[1].Answers.Clear();
                   },
                   "", -1, TCheckField::None}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
