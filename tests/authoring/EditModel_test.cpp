/*
 * Tests the editor's widget-free model functions: the per-kind layout table, answer operations on
 * a TQuestionItem, and question navigation. It also covers PMD picture rows, help topic lookups,
 * window texts, line ending conversion, template codes, exam levels, reading the add file and the
 * initial hint list. The Question helper appends a question through AppendQuestion and
 * AppendAnswer and sets the marked index, and most groups are parameterized tables whose rows name
 * their own test cases.
 */
#include "authoring/EditModel.h"

#include <gtest/gtest.h>

#include "core/hmsg.h"
#include "platform/IniFile.h"
#include "tests/core/PrintQt.h"

namespace {

// --- the per-kind layout ---

struct TLayoutCase {
    // Each field is compared with the TEditKindLayout field of the same meaning; the comment row
    // above the table gives the column order, and Help is the last column.
    const char *Name;
    int Kind;
    int Page;
    TAnswerListKind List;
    bool CheckItems, CheckWMPD, Beginning, Additional, Std, HelpTopic, InitialHint, DefaultHint;
    int Width, Help;
};
void PrintTo(const TLayoutCase &c, std::ostream *os) { *os << c.Name; }

using L = TAnswerListKind;
// One row for each kind number from 0 to 20; only the STD row has a different instruction width.
const TLayoutCase LayoutCases[] = {
    // name  kind page list           chkI   chkW   begin  add    std    help   iHint  dHint  width  topic
    {"MLT", 0, 1, L::Items, true, false, false, false, false, true, false, false, 621, 12110},
    {"MPD", 1, 2, L::ItemsWMPD, true, true, false, false, false, false, false, false, 621, 12190},
    {"DIC", 2, 1, L::Items, false, false, false, false, false, true, false, false, 621, 12120},
    {"DEP", 3, 1, L::Items, false, false, false, false, false, true, false, false, 621, 12120},
    {"WPD", 4, 2, L::ItemsWMPD, false, false, false, false, false, false, false, false, 621, 12180},
    {"FIL", 5, 1, L::Items, false, false, false, false, false, true, false, false, 621, 12140},
    {"PHR", 6, 1, L::Items, false, false, true, false, false, true, false, false, 621, 12150},
    {"FIX", 7, 1, L::Items, false, false, true, true, false, true, false, false, 621, 12130},
    {"QUE", 8, 1, L::Items, false, false, true, false, false, true, false, false, 621, 12150},
    {"TRA", 9, 1, L::Items, false, false, false, false, false, true, false, false, 621, 12170},
    {"STM", 10, 3, L::None, false, false, false, false, false, true, false, true, 621, 12220},
    {"WRD", 11, 1, L::Items, false, false, false, false, false, true, false, false, 621, 12260},
    {"LTE", 12, 0, L::None, false, false, false, false, false, true, true, false, 621, 12210},
    {"LTM", 13, 0, L::None, false, false, false, false, false, true, false, false, 621, 12220},
    {"STE", 14, 3, L::None, false, false, false, false, false, true, true, true, 621, 12210},
    {"LTD", 15, 0, L::None, false, false, false, false, false, true, false, false, 621, 12250},
    {"PMD", 16, 4, L::None, false, false, false, false, false, false, false, false, 621, 12200},
    {"DEE", 17, 1, L::Items, false, false, false, false, false, true, false, false, 621, 12120},
    {"PCU", 18, 1, L::Items, false, false, false, false, false, true, false, false, 621, 12150},
    {"TCU", 19, 1, L::Items, false, false, false, false, false, true, false, false, 621, 12170},
    {"STD", 20, 5, L::None, false, false, false, true, true, true, false, false, 251, 12120},
};

class KindLayout : public testing::TestWithParam<TLayoutCase> {};

TEST_P(KindLayout, PageListsAndFields)
{
    const TLayoutCase &c = GetParam();
    const TEditKindLayout l = EditKindLayout(c.Kind);
    EXPECT_EQ(l.Page, c.Page);
    EXPECT_EQ(l.AnswerList, c.List);
    EXPECT_EQ(l.CheckColumnItems, c.CheckItems);
    EXPECT_EQ(l.CheckColumnWMPD, c.CheckWMPD);
    EXPECT_EQ(l.Beginning, c.Beginning);
    EXPECT_EQ(l.AdditionalTexts, c.Additional);
    EXPECT_EQ(l.Std, c.Std);
    EXPECT_EQ(l.HelpTopic, c.HelpTopic);
    EXPECT_EQ(l.InitialHint, c.InitialHint);
    EXPECT_EQ(l.DefaultHint, c.DefaultHint);
    EXPECT_EQ(l.InstructionWidth, c.Width);
    EXPECT_EQ(l.HelpContext, c.Help);
    // These three fields are checked by formula instead of by column: the question is disabled
    // only for kind 1, the picture is enabled for kinds 1 and 4, and WPD fields exist only for
    // kind 4.
    EXPECT_EQ(l.QuestionEnabled, c.Kind != 1);
    EXPECT_EQ(l.PictureEnabled, c.Kind == 1 || c.Kind == 4);
    EXPECT_EQ(l.WpdFields, c.Kind == 4);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, KindLayout, testing::ValuesIn(LayoutCases),
                         [](const testing::TestParamInfo<TLayoutCase> &info) { return std::string(info.param.Name); });

TEST(KindLayoutSwitch, FixAfterStdPutsTheAdditionalTextsBackAndWidensTheInstructions)
{
    // Each layout is computed from its kind alone, so FIX gets its additional texts and width 621
    // back even after STD; its page 1 is named "P2".
    const TEditKindLayout std = EditKindLayout(20), fix = EditKindLayout(7);
    EXPECT_TRUE(std.Std);
    EXPECT_FALSE(fix.Std);
    EXPECT_TRUE(fix.AdditionalTexts);
    EXPECT_EQ(fix.InstructionWidth, 621);
    EXPECT_EQ(EditPageName(fix.Page), "P2");
}

// --- answers ---

TQuestionItem &Question(TDrill &drill, const QStringList &answers, int marked)
{
    // CCount holds the zero-based index of the marked answer.
    TQuestionItem &q = AppendQuestion(drill);
    for (const QString &text : answers) AppendAnswer(q).Answer = text;
    q.CCount = static_cast<quint16>(marked);
    return q;
}

TEST(EditAnswers, PaddingAppendsNumberedEmptyAnswers)
{
    TDrill drill;
    TQuestionItem &q = Question(drill, {"a", "b"}, 0);
    // Two answers are padded to five numbered 1..5, and the first empty one is at index 2.
    PadAnswers(q);
    ASSERT_EQ(q.Answers.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q.Answers[i].AnswerNo, i + 1);
    EXPECT_EQ(q.Answers[4].Answer, "");
    EXPECT_EQ(FirstEmptyAnswer(q), 2);
}

struct TDeleteCase {
    const char *Name;
    // Marked is the index marked before, Deleted the index removed, and MarkedAfter the index
    // where the mark must end up.
    int Marked, Deleted;
    int MarkedAfter;
    QString MarkedText;   // the answer that carries the mark afterwards
};
void PrintTo(const TDeleteCase &c, std::ostream *os) { *os << c.Name; }

class AnswerDeletion : public testing::TestWithParam<TDeleteCase> {};

TEST_P(AnswerDeletion, KeepsFiveRowsNumbersAndTheMarkedAnswer)
{
    const TDeleteCase &c = GetParam();
    TDrill drill;
    TQuestionItem &q = Question(drill, {"a", "b", "c", "d", "e"}, c.Marked);
    ASSERT_TRUE(DeleteAnswer(q, c.Deleted));
    ASSERT_EQ(q.Answers.Count(), 5);
    EXPECT_EQ(q.CCount, c.MarkedAfter);
    EXPECT_EQ(q.Answers[q.CCount].Answer, c.MarkedText);
    // Numbers are never renumbered: the moved answers keep theirs, the padding takes the new count.
    QList<int> numbers;
    for (const TAnswerItem &a : q.Answers) numbers << a.AnswerNo;
    QList<int> expected{1, 2, 3, 4, 5};
    // For example, deleting index 1 gives numbers 1, 3, 4, 5, and the new padding row adds 5
    // again.
    expected.removeAt(c.Deleted);
    expected << 5;
    EXPECT_EQ(numbers, expected);
}

// BeforeTheMark: "d" moves from 3 to 2 and the mark follows it. TheMarkedOne: the mark falls back
// to 0. A deletion after the mark, or of the last row, leaves the mark alone.
const TDeleteCase DeleteCases[] = {
    {"BeforeTheMark", 3, 1, 2, "d"},
    {"TheMarkedOne", 1, 1, 0, "a"},
    {"AfterTheMark", 1, 3, 1, "b"},
    {"TheLast", 0, 4, 0, "a"},
};
INSTANTIATE_TEST_SUITE_P(Cases, AnswerDeletion, testing::ValuesIn(DeleteCases),
                         [](const testing::TestParamInfo<TDeleteCase> &info) { return std::string(info.param.Name); });

TEST(EditAnswers, DeletingNoAnswerChangesNothing)
{
    TDrill drill;
    TQuestionItem &q = Question(drill, {"a"}, 0);
    // Index -1 and index 1 on a one-answer question are both out of range, and neither call
    // changes the list.
    EXPECT_FALSE(DeleteAnswer(q, -1));
    EXPECT_FALSE(DeleteAnswer(q, 1));
    EXPECT_EQ(q.Answers.Count(), 1);
}

TEST(EditAnswers, RowWriteBackReportsOnlyRealChanges)
{
    TDrill drill;
    TQuestionItem &q = Question(drill, {"a", "b"}, 0);
    // The answer text is unchanged and no wave file is given, so no change is reported. Adding a
    // wave file or a check reports a change, and row 7 is out of range.
    EXPECT_FALSE(WriteAnswerRow(q, 1, "b", "", false));
    EXPECT_TRUE(WriteAnswerRow(q, 1, "b", "b.mp3", false));
    EXPECT_EQ(q.Answers[1].WaveFile, "b.mp3");
    EXPECT_TRUE(WriteAnswerRow(q, 1, "b", "b.mp3", true));
    EXPECT_EQ(q.CCount, 1);
    EXPECT_FALSE(WriteAnswerRow(q, 7, "x", "", true));
}

TEST(EditAnswers, ClickingACheckMarksThatRowAndTheMarkedRowStays)
{
    TDrill drill;
    TQuestionItem &q = Question(drill, {"a", "b", "c", "d", "e"}, 0);
    EXPECT_TRUE(MarkAnswer(q, 2));
    EXPECT_EQ(q.CCount, 2);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(RowMarked(q, row), row == 2) << row;
    // Clicking the already marked row reports no change and does not clear the mark, and row 9 is
    // rejected.
    EXPECT_FALSE(MarkAnswer(q, 2));
    EXPECT_TRUE(RowMarked(q, 2));
    EXPECT_FALSE(MarkAnswer(q, 9));
}

TEST(EditQuestions, AppendingNumbersByCountAndDeletingTheLastMovesBack)
{
    TDrill drill;
    // Each appended question is numbered by the new count and becomes the current one.
    AppendQuestion(drill);
    AppendQuestion(drill);
    EXPECT_EQ(drill.Questions[1].QuestionNo, 2);
    EXPECT_EQ(drill.CurrentIndex, 1);
    EXPECT_TRUE(DeleteCurrentQuestion(drill));
    EXPECT_EQ(drill.CurrentIndex, 0);
    EXPECT_TRUE(DeleteCurrentQuestion(drill));
    // Deleting the last question leaves the current index at -1, and a further delete fails.
    EXPECT_EQ(drill.CurrentIndex, -1);
    EXPECT_FALSE(DeleteCurrentQuestion(drill));
}

struct TMoveCase {
    const char *Name;
    TQuestionMove Move;
    int Current, Count, Expected;
};
void PrintTo(const TMoveCase &c, std::ostream *os) { *os << c.Name; }
class QuestionMoves : public testing::TestWithParam<TMoveCase> {};
TEST_P(QuestionMoves, Index)
{
    const TMoveCase &c = GetParam();
    EXPECT_EQ(MovedQuestionIndex(c.Move, c.Current, c.Count), c.Expected);
}
// Moves are clamped to the ends, so Next on the last and Previous on the first stay put; with no
// questions the result is -1.
const TMoveCase MoveCases[] = {
    {"First", TQuestionMove::First, 2, 4, 0},
    {"Last", TQuestionMove::Last, 0, 4, 3},
    {"NextOnTheLast", TQuestionMove::Next, 3, 4, 3},
    {"Next", TQuestionMove::Next, 1, 4, 2},
    {"PreviousOnTheFirst", TQuestionMove::Previous, 0, 4, 0},
    {"Previous", TQuestionMove::Previous, 2, 4, 1},
    {"NoQuestions", TQuestionMove::Last, -1, 0, -1},
};
INSTANTIATE_TEST_SUITE_P(Cases, QuestionMoves, testing::ValuesIn(MoveCases),
                         [](const testing::TestParamInfo<TMoveCase> &info) { return std::string(info.param.Name); });

// --- PMD rows ---

struct TPictureCase {
    const char *Name;
    QString Stored, Picture, Answer;
};
void PrintTo(const TPictureCase &c, std::ostream *os) { *os << c.Name; }
class PictureRows : public testing::TestWithParam<TPictureCase> {};
TEST_P(PictureRows, SplitAndJoin)
{
    const TPictureCase &c = GetParam();
    QString picture, answer;
    // The stored text is split at the first semicolon, so "a.jpg;b;c" keeps "b;c" as the answer,
    // and text without a semicolon is all answer.
    SplitPictureAnswer(c.Stored, picture, answer);
    EXPECT_EQ(picture, c.Picture);
    EXPECT_EQ(answer, c.Answer);
    // The round trip is checked only for stored texts that hold a semicolon.
    if (c.Stored.contains(u';')) {
        EXPECT_EQ(JoinPictureAnswer(picture, answer), c.Stored);
    }
}
const TPictureCase PictureCases[] = {
    {"PictureAndWord", "cat.jpg;kot", "cat.jpg", "kot"},
    {"WordOnly", "kot", "", "kot"},
    {"EmptyRow", ";", "", ""},
    {"SemicolonInTheAnswer", "a.jpg;b;c", "a.jpg", "b;c"},
};
INSTANTIATE_TEST_SUITE_P(Cases, PictureRows, testing::ValuesIn(PictureCases),
                         [](const testing::TestParamInfo<TPictureCase> &info) { return std::string(info.param.Name); });

TEST(PictureRowJoin, AnEmptyRowStoresASemicolon)
{
    // Both parts are trimmed, and an empty row still stores its separator.
    EXPECT_EQ(JoinPictureAnswer("", ""), ";");
    EXPECT_EQ(JoinPictureAnswer(" cat.jpg", "kot "), "cat.jpg;kot");
}

// --- help topics ---

const QStringList Topics{"10=Czasy", "20=Przyimki", "", "10=Inne", "30=Czasy"};

TEST(HelpTopics, TitlesNumbersAndMisses)
{
    // Lines are "number=title" and the empty line is skipped. A title lookup takes the first match
    // for the number, while a number lookup returns the last match for the title ("Czasy" gives
    // 30).
    EXPECT_EQ(HelpTopicTitle(Topics, "10"), "Czasy");
    EXPECT_EQ(HelpTopicTitle(Topics, "40"), "");
    EXPECT_EQ(HelpTopicNumber(Topics, "Czasy"), "30");
    EXPECT_EQ(HelpTopicNumber(Topics, "Przyimki"), "20");
    // Titles not in the file, including "Brak" and the same-as-header entry, give "0".
    EXPECT_EQ(HelpTopicNumber(Topics, "Brak"), "0");
    EXPECT_EQ(HelpTopicNumber(Topics, "Taki sam jak w nagłówku"), "0");
    // The title list starts with "Brak" and follows file order, keeping duplicates.
    EXPECT_EQ(HelpTopicTitles(Topics), QStringList({"Brak", "Czasy", "Przyimki", "Inne", "Czasy"}));
}

TEST(HelpTopics, WithoutAFileEveryTitleIsEmptyAndEveryNumberZero)
{
    EXPECT_EQ(HelpTopicTitle({}, "10"), "");
    EXPECT_EQ(HelpTopicNumber({}, "Czasy"), "0");
    // With no topics, only "Brak" is left and every lookup misses.
    EXPECT_EQ(HelpTopicTitles({}), QStringList{"Brak"});
}

// --- texts ---

TEST(EditTexts, CounterCaptionAndStatus)
{
    // The zero-based index 2 is shown as item 3.
    EXPECT_EQ(QuestionCounterText(2, 7), " Questions, Item 3 of 7");
    EXPECT_EQ(EditCaptionText(""), "Nowe ćwiczenie");
    // With a file name the caption is the fixed text and a trailing space, without the name.
    EXPECT_EQ(EditCaptionText("/a/b.MLT"), "Edycja ćwiczenia ");
    EXPECT_TRUE(EditStatusText("/a/b.MLT", 0).startsWith("/a/b.MLT ("));
    EXPECT_TRUE(EditStatusText("/a/b.MLT", 0).endsWith(")"));
}

TEST(EditTexts, MemosShowLineFeedsWhereTheExerciseKeepsCrLf)
{
    // A lone CR also becomes a line feed, and memo text converts back to CR LF.
    EXPECT_EQ(DrillToMemoText("a\r\nb\rc"), "a\nb\nc");
    EXPECT_EQ(MemoToDrillText("a\nb"), "a\r\nb");
    EXPECT_EQ(MemoToDrillText(DrillToMemoText("a\r\nb")), "a\r\nb");
}

// --- header boxes ---

struct TCodeCase {
    const char *Name;
    int Code;
    bool InsertCorrect;
    int Index;
};
void PrintTo(const TCodeCase &c, std::ostream *os) { *os << c.Name; }
class TemplateCodes : public testing::TestWithParam<TCodeCase> {};
TEST_P(TemplateCodes, Decode)
{
    // In these cases the hundreds give the template, starting from 1, and the units digit gives
    // InsertCorrect, so 201 gives index 1 with the flag set. Codes below 100 give index -1, which
    // keeps the box.
    const TTemplateCode code = DecodeTemplateCode(GetParam().Code);
    EXPECT_EQ(code.InsertCorrect, GetParam().InsertCorrect);
    EXPECT_EQ(code.Index, GetParam().Index);
}
const TCodeCase CodeCases[] = {
    {"FlagOnlyKeepsTheBox", 1, true, -1},
    {"NothingKeepsTheBox", 0, false, -1},
    {"SecondTemplateTicked", 201, true, 1},
    {"FirstTemplate", 100, false, 0},
    {"ThirdTemplate", 300, false, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, TemplateCodes, testing::ValuesIn(CodeCases),
                         [](const testing::TestParamInfo<TCodeCase> &info) { return std::string(info.param.Name); });

TEST(ExamLevels, LastLevelShownAtTheCountEmpty)
{
    const QStringList levels{"A1", "A2", "B1"};
    // Indexes at or past the count, including 65535, show an empty text.
    EXPECT_EQ(ExamLevelText(levels, 2), "B1");
    EXPECT_EQ(ExamLevelText(levels, 3), "");
    EXPECT_EQ(ExamLevelText(levels, 65535), "");
}

TEST(AddFile, LanguagesThemesAndLevelsInFileOrder)
{
    TIniFile ini;
    // Values are kept in file order whatever their keys. A line without a key counts, blank lines
    // are skipped, and text after the first "=" stays in the value.
    ini.LoadFromBytes("[Languages]\r\n0=Polski\r\nAngielski\r\n\r\n5=Niemiecki=de\r\n"
                      "[Exam levels]\r\n1=B\r\n0=A\r\n");
    // A missing section reads as an empty list.
    EXPECT_EQ(ReadAddValues(ini, "Languages"), QStringList({"Polski", "Angielski", "Niemiecki=de"}));
    EXPECT_EQ(ReadAddValues(ini, "Themes"), QStringList());
    // Exam levels follow file order, not key order.
    EXPECT_EQ(ReadExamLevels(ini), QStringList({"B", "A"}));
}

// --- initial hint ---

struct THintCase {
    const char *Name;
    QString Prefix;
    QString Entry;
};
void PrintTo(const THintCase &c, std::ostream *os) { *os << c.Name; }
class InitialHints : public testing::TestWithParam<THintCase> {};
TEST_P(InitialHints, EntryFromPrefix)
{
    const QStringList entries = InitialHintEntries();
    // The prefix is turned into an index for a list of the given size. Non-numeric, empty,
    // negative or too large prefixes all give the entry for no hint.
    EXPECT_EQ(entries[HintIndexFromPrefix(GetParam().Prefix, int(entries.size()))], GetParam().Entry);
}
const THintCase HintCases[] = {
    {"Two", "2", "Pokaż jedną literę"},
    {"One", "1", "Pokaż ilość liter"},
    {"NoNumber", "x", "Bez podpowiedzi"},
    {"Empty", "", "Bez podpowiedzi"},
    {"BeyondTheList", "3", "Bez podpowiedzi"},
    {"Negative", "-1", "Bez podpowiedzi"},
};
INSTANTIATE_TEST_SUITE_P(Cases, InitialHints, testing::ValuesIn(HintCases),
                         [](const testing::TestParamInfo<THintCase> &info) { return std::string(info.param.Name); });

} // namespace
