/*
 * Tests the TDrill operations that reorder, draw, copy, repeat and convert questions, and
 * instruction-sound playback. Operations that draw at random get their values from a
 * TScriptedRandom installed through TScopedRandomSource, so every draw is fixed in advance and the
 * ranges asked for are recorded; the tests that count outcomes use a seeded TMersenneRandom
 * instead. Fill builds questions whose texts name them, so Order can spell a resulting order as a
 * short string such as "DACB". The SaveAsType cases write a converted file and load it back with
 * LoadNoConvert to check what each kind turns a question into.
 */
#include "core/cfg.h"
#include "core/media.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/struct.h"
#include "tests/common/TestFolders.h"

#include <QFileInfo>
#include <QSet>

#include <deque>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Hands out the given values in turn and records what was asked of it.
class TScriptedRandom : public IRandomSource {
public:
    // FValues holds the scripted draws, which are consumed from the front, one per call.
    explicit TScriptedRandom(std::deque<int> values) : FValues(std::move(values)) {}
    int Random(int n) override
    {
        // Every range is recorded before anything else, even when no value is handed out, so a
        // test can compare the exact sequence of calls, for example {4, 3, 2} for a shuffle of
        // four questions.
        Asked.push_back(n);
        // An exhausted script or an empty range gives 0 instead of failing, so a case may script
        // fewer draws than the code makes.
        if (FValues.empty() || n <= 0)
            return 0;
        const int v = FValues.front();
        FValues.pop_front();
        // A scripted value must lie in [0, n). A value of 3 for Random(3) fails the test here but
        // is still returned.
        EXPECT_LT(v, n) << "script asks for more than the range";
        return v;
    }
    // Every n passed to Random, in the order of the calls.
    std::vector<int> Asked;

private:
    std::deque<int> FValues;
};

// Questions named by their texts; each has two answers "<text>1" and "<text>2".
void Fill(TDrill &drill, const QStringList &texts)
{
    // Clear comes first so the same drill can be refilled in a loop; the kind is set to 7 after
    // it.
    drill.Clear();
    drill.Header.FileType = 7;
    for (int i = 0; i < texts.size(); ++i) {
        TQuestionItem &q = drill.Questions.Add();
        // Numbers start at 1, so a question's starting place can be read back after it moves; the
        // Shuffle test expects 4 on the moved "D".
        q.QuestionNo = static_cast<quint16>(i + 1);
        q.Question = texts[i];
        q.ItemType = 7;
        q.AnswersCount = 2;
        // CCount 1 points at the second answer, because CCount counts answers from zero:
        // GetCorrectAnswerText names "B2" for question "B".
        q.CCount = 1;
        for (int j = 1; j <= 2; ++j) {
            TAnswerItem &a = q.Answers.Add();
            a.AnswerNo = static_cast<quint16>(j);
            a.Answer = texts[i] + QString::number(j);
            // Both answers carry the question's sound name, for example "B.wav", which the
            // CopyQuestion test checks on the copy.
            a.WaveFile = texts[i] + QStringLiteral(".wav");
        }
    }
}

// Question texts concatenated in list order; with one-letter texts, "DACB" means D is first.
QString Order(const TDrill &drill)
{
    QString out;
    for (const TQuestionItem &q : drill.Questions)
        out += q.Question;
    return out;
}

// One scenario for NextQuestionIndex. randomOrder goes into Header.RandomOrder, done gives each
// question's Done flag (its size is the number of questions), draw is the only scripted value, and
// expected is the index returned, with -1 for none.
struct NextCase {
    const char *name;
    quint8 randomOrder;
    std::vector<int> done;
    int currentIndex;
    int draw;
    int expected;
};
// Lets gtest print the case by its name.
void PrintTo(const NextCase &c, std::ostream *os) { *os << c.name; }

class NextQuestion : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextQuestion, Picks)
{
    const NextCase &c = GetParam();
    TDrill drill;
    QStringList texts;
    // One question per entry of done, named A, B, C and so on.
    for (size_t i = 0; i < c.done.size(); ++i)
        texts << QString(QChar('A' + static_cast<int>(i)));
    Fill(drill, texts);
    drill.Header.RandomOrder = c.randomOrder;
    drill.CurrentIndex = c.currentIndex;
    for (size_t i = 0; i < c.done.size(); ++i) {
        drill.Questions[static_cast<int>(i)].Done = static_cast<quint8>(c.done[i]);
        // AnsweredCount is kept equal to the number of Done flags, as it would be during a
        // session.
        drill.AnsweredCount += c.done[i];
    }
    TScriptedRandom source({c.draw});
    TScopedRandomSource scope(source);
    EXPECT_EQ(drill.NextQuestionIndex(), c.expected);
}

// Traces: in ThirdOpenAtRandom, done {1,0,0,1,0} leaves the open questions at indexes 1, 2 and 4;
// draw 2 picks the third of them, index 4, and draw 0 picks index 1. In order mode the first open
// question wins, so {1,0,1} gives 1. When every question is done, or there are none, the result is
// -1 whatever the draw.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextQuestion,
    ::testing::Values(NextCase{"AllDoneRandom", 1, {1, 1, 1}, 2, 0, -1},
                      NextCase{"NoneDoneInOrder", 0, {0, 0, 0}, -1, 0, 0},
                      NextCase{"FirstOpenInOrder", 0, {1, 0, 1}, 0, 0, 1},
                      NextCase{"ThirdOpenAtRandom", 1, {1, 0, 0, 1, 0}, 0, 2, 4},
                      NextCase{"FirstOpenAtRandom", 1, {1, 0, 0, 1, 0}, 0, 0, 1},
                      NextCase{"NoQuestions", 1, {}, -1, 0, -1}),
    [](const ::testing::TestParamInfo<NextCase> &info) { return std::string(info.param.name); });

// With B done, three of the four questions are open, so the one range asked for is 3: the draw is
// made over the open questions only.
TEST(NextQuestion, DrawsAmongTheOpenQuestions)
{
    TDrill drill;
    Fill(drill, {"A", "B", "C", "D"});
    drill.Questions[1].Done = 1;
    drill.AnsweredCount = 1;
    TScriptedRandom source({0});
    TScopedRandomSource scope(source);
    drill.NextQuestionIndex();
    EXPECT_EQ(source.Asked, std::vector<int>{3});
}

// Trace from ABCD: Random(4) gives 1, so positions 3 and 1 swap, giving ADCB; Random(3) gives 2,
// so position 2 stays; Random(2) gives 0, so positions 1 and 0 swap, giving DACB.
TEST(Shuffle, IsFisherYatesOverEveryPosition)
{
    TDrill drill;
    Fill(drill, {"A", "B", "C", "D"});
    TScriptedRandom source({1, 2, 0});
    {
        // The braces end the scripted source's scope before the checks.
        TScopedRandomSource scope(source);
        drill.Shuffle();
    }
    // i = 3 <-> 1, i = 2 <-> 2, i = 1 <-> 0
    EXPECT_EQ(Order(drill), "DACB");
    EXPECT_EQ(source.Asked, (std::vector<int>{4, 3, 2}));
    // The number and the answers travel with the text, so whole items move, not only their texts.
    EXPECT_EQ(drill.Questions[0].QuestionNo, 4);   // questions move whole
    EXPECT_EQ(drill.Questions[0].Answers[1].Answer, "D2");
}

// Every order of three questions comes out about equally often.
TEST(Shuffle, EveryOrderIsEquallyLikely)
{
    // A fixed seed keeps the counts reproducible. 6000 runs over the 3! = 6 orders gives about
    // 1000 each, and the test allows 150 either way.
    TMersenneRandom source(2024);
    TScopedRandomSource scope(source);
    std::map<QString, int> seen;
    TDrill drill;
    for (int run = 0; run < 6000; ++run) {
        // Refilled on every run, so each shuffle starts from ABC.
        Fill(drill, {"A", "B", "C"});
        drill.Shuffle();
        ++seen[Order(drill)];
    }
    // All six orders must occur at least once.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto &[order, count] : seen)
        EXPECT_NEAR(count, 1000, 150) << order.toStdString();
}

TEST(Shuffle, LeavesTheHeaderAndASingleQuestionAlone)
{
    TDrill drill;
    Fill(drill, {"A"});
    drill.Header.Description1.Str = QStringLiteral("kept");
    drill.Shuffle();
    EXPECT_EQ(Order(drill), "A");
    // Shuffle moves only questions; header fields such as Description1 are kept.
    EXPECT_EQ(drill.Header.Description1.Str, "kept");
}

// Mix draws without replacement over shrinking ranges 3, 2, 1 and leaves the questions in the
// reverse of the drawn order. It also clears FileName and the header except FileType, and it
// zeroes QuestionNo, ItemType and AnswerNo. Done, UserAnswer, the answer texts and CCount are
// kept.
TEST(Mix, CopiesInDrawnOrderAndResetsTheHeader)
{
    TDrill drill;
    Fill(drill, {"A", "B", "C"});
    drill.FileName = QStringLiteral("/x/a.FIX");
    drill.Header.Description1.Str = QStringLiteral("gone");
    drill.Questions[0].Done = 1;
    drill.Questions[0].UserAnswer = QStringLiteral("typed");
    TScriptedRandom source({1, 1, 0});   // draws B, C, A
    {
        TScopedRandomSource scope(source);
        drill.Mix();
    }
    // Three draws for three questions, each over the questions not yet drawn.
    EXPECT_EQ(source.Asked, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Order(drill), "ACB");   // the reverse of the drawn order
    EXPECT_TRUE(drill.FileName.isEmpty());
    EXPECT_TRUE(drill.Header.Description1.Str.isEmpty());
    EXPECT_EQ(drill.Header.FileType, 7);
    const TQuestionItem &a = drill.Questions[0];
    EXPECT_EQ(a.QuestionNo, 0);
    EXPECT_EQ(a.ItemType, 0);
    EXPECT_EQ(a.Done, 1);
    EXPECT_EQ(a.UserAnswer, "typed");
    ASSERT_EQ(a.Answers.Count(), 2);
    EXPECT_EQ(a.Answers[1].Answer, "A2");
    EXPECT_EQ(a.Answers[1].AnswerNo, 0);
    EXPECT_EQ(a.CCount, 1);
}

// Any question can come first and any can be left out.
TEST(Mix, DrawsEveryQuestionIncludingTheLast)
{
    // 300 seeded runs. Each of A, B and C must come first at least once, which shows the draw can
    // reach the last question; KeepRandom(drill, 2) must sometimes leave C out and sometimes keep
    // it.
    TMersenneRandom source(99);
    TScopedRandomSource scope(source);
    QSet<QString> firsts, kept;
    TDrill drill;
    for (int run = 0; run < 300; ++run) {
        Fill(drill, {"A", "B", "C"});
        drill.Mix();
        firsts << drill.Questions[0].Question;
        // Refilled because Mix has reordered and reset the drill.
        Fill(drill, {"A", "B", "C"});
        KeepRandom(drill, 2);
        ASSERT_EQ(drill.Questions.Count(), 2);
        kept << Order(drill);
    }
    EXPECT_EQ(firsts, (QSet<QString>{"A", "B", "C"}));
    EXPECT_TRUE(kept.contains("AB") || kept.contains("BA"));   // C left out
    EXPECT_TRUE(kept.contains("CA") || kept.contains("AC"));   // C kept
}

// KeepRandom keeps the first n drawn questions in reverse of the drawn order. With n 2 and draws
// 2, 0, C is taken from ABC and then A from AB, so the result is "AC". With n 5, larger than the
// count, all three are drawn (A, B, C) and the result is "CBA". With n 0 or -1, nothing is kept.
TEST(KeepRandom, KeepsTheFirstDrawnQuestions)
{
    const struct { int n; std::deque<int> draws; const char *order; } cases[] = {
        {2, {2, 0, 0}, "AC"},
        {5, {0, 0, 0}, "CBA"},
        {0, {0, 0, 0}, ""},
        {-1, {0, 0, 0}, ""},
    };
    for (const auto &c : cases) {
        TDrill drill;
        Fill(drill, {"A", "B", "C"});
        TScriptedRandom source(c.draws);
        TScopedRandomSource scope(source);
        KeepRandom(drill, c.n);
        EXPECT_EQ(Order(drill), c.order) << c.n;
    }
}

// RepeatQuestions(n) leaves the list as it is for n 0 or 1; otherwise it appends copies until the
// list holds n runs of it. In each copy, QuestionNo is the copy's index, Done, WordField2 and the
// answers' StringField1 are cleared, ItemType, CCount and the texts are kept, and the answers are
// renumbered from 0: the second gets 1, though Fill gave it 2.
TEST(RepeatQuestions, AppendsNumberedCopies)
{
    const struct { int n; const char *order; } cases[] = {
        {0, "AB"}, {1, "AB"}, {2, "ABAB"}, {3, "ABABAB"},
    };
    for (const auto &c : cases) {
        TDrill drill;
        Fill(drill, {"A", "B"});
        drill.Questions[0].Done = 1;
        drill.Questions[0].WordField2 = 9;
        drill.Questions[0].Answers[0].StringField1 = QStringLiteral("x");
        drill.RepeatQuestions(c.n);
        ASSERT_EQ(Order(drill), c.order) << c.n;
        // Copies start at index 2, after the two originals.
        for (int i = 2; i < drill.Questions.Count(); ++i) {
            const TQuestionItem &q = drill.Questions[i];
            EXPECT_EQ(q.QuestionNo, i);
            EXPECT_EQ(q.Done, 0);
            EXPECT_EQ(q.ItemType, 7);
            EXPECT_EQ(q.WordField2, 0);
            EXPECT_EQ(q.CCount, 1);
            ASSERT_EQ(q.Answers.Count(), 2);
            EXPECT_EQ(q.Answers[1].AnswerNo, 1);
            EXPECT_EQ(q.Answers[1].Answer, q.Question + "2");
            EXPECT_TRUE(q.Answers[0].StringField1.isEmpty());
        }
    }
}

// CopyQuestion carries over the texts, UserAnswer, Correct, the extra word and string fields and
// each answer's fields, but gives QuestionNo, ItemType and TimeLimit as 0. With move true, the
// question also leaves the source; afterwards only index 0 is left there, so index 1 throws
// EListError.
TEST(CopyQuestion, CopiesTheTextsAndOptionallyMoves)
{
    TDrill source, target;
    Fill(source, {"A", "B"});
    TQuestionItem &b = source.Questions[1];
    b.UserAnswer = QStringLiteral("typed");
    b.Correct = 1;
    b.TimeLimit = 30;
    b.WordField3 = 5;
    b.StringField4 = QStringLiteral("s4");
    b.Answers[0].WordField1 = 8;
    source.CopyQuestion(1, target, false);
    ASSERT_EQ(source.Questions.Count(), 2);
    const TQuestionItem &c = target.Questions[0];
    EXPECT_EQ(c.Question, "B");
    EXPECT_EQ(c.UserAnswer, "typed");
    EXPECT_EQ(c.Correct, 1);
    EXPECT_EQ(c.WordField3, 5);
    EXPECT_EQ(c.StringField4, "s4");
    EXPECT_EQ(c.QuestionNo, 0);
    EXPECT_EQ(c.ItemType, 0);
    EXPECT_EQ(c.TimeLimit, 0);
    EXPECT_EQ(c.Answers[0].WordField1, 8);
    EXPECT_EQ(c.Answers[0].WaveFile, "B.wav");

    source.CopyQuestion(0, target, true);
    EXPECT_EQ(Order(source), "B");
    EXPECT_EQ(Order(target), "BA");
    EXPECT_THROW(source.CopyQuestion(1, target, false), EListError);
}

// The source's questions are appended in reverse after the target's own ones, X then C, B, A, and
// the source is left empty.
TEST(MoveQuestions, ReversesAndEmptiesTheSource)
{
    TDrill source, target;
    Fill(source, {"A", "B", "C"});
    Fill(target, {"X"});
    MoveQuestions(source, target);
    EXPECT_EQ(Order(target), "XCBA");
    EXPECT_EQ(source.Questions.Count(), 0);
}

// Two files, one of them with a password: GenerateRandom must read the texts of both, so the four
// question texts with their first answers all appear. Asking for 10 from four gives all four, and
// asking for 3 gives 3.
TEST(GenerateRandom, ReadsProtectedSourcesWithTheirPassword)
{
    TestFolders folders;
    TDrill maker;
    Fill(maker, {"A", "B"});
    const QString plain = folders.Root() + "/plain.FIX";
    ASSERT_TRUE(maker.SaveToFile(plain));
    Fill(maker, {"P", "Q"});
    maker.Header.Password = QStringLiteral("sekret");
    maker.Header.PP = QStringLiteral("protected");
    const QString locked = folders.Root() + "/locked.FIX";
    ASSERT_TRUE(maker.SaveToFile(locked));

    TMersenneRandom source(5);
    TScopedRandomSource scope(source);
    TDrill drill;
    drill.GenerateRandom({plain, locked}, 10);
    ASSERT_EQ(drill.Questions.Count(), 4);
    QSet<QString> texts;
    for (const TQuestionItem &q : drill.Questions)
        texts << q.Question + q.Answers[0].Answer;
    EXPECT_EQ(texts, (QSet<QString>{"AA1", "BB1", "PP1", "QQ1"}));
    // The result carries no password of its sources.
    EXPECT_FALSE(drill.IsProtected());
    EXPECT_TRUE(drill.Header.Password.isEmpty());
    EXPECT_TRUE(drill.Header.StoredPassword.isEmpty());

    drill.GenerateRandom({plain, locked}, 3);
    EXPECT_EQ(drill.Questions.Count(), 3);
}

// CCount counts answers from zero: CCount 1 on question B names "B2". A CCount past the last
// answer throws EListError, and so does CurrentIndex -1.
TEST(GetCorrectAnswerText, NamesTheAnswerAtCCount)
{
    TDrill drill;
    Fill(drill, {"A", "B"});
    drill.CurrentIndex = 1;
    QString text;
    drill.GetCorrectAnswerText(text);
    EXPECT_EQ(text, "B2");
    drill.Questions[1].CCount = 2;
    EXPECT_THROW(drill.GetCorrectAnswerText(text), EListError);
    drill.CurrentIndex = -1;
    EXPECT_THROW(drill.GetCorrectAnswerText(text), EListError);
}

TEST(SetKind, SetsEveryItemType)
{
    TDrill drill;
    Fill(drill, {"A", "B"});
    drill.SetKind(12);
    for (const TQuestionItem &q : drill.Questions)
        EXPECT_EQ(q.ItemType, 12);
}

} // namespace

namespace {

// One conversion case. kind is the starting FileType and newKind the kind saved as. question,
// answers and cCount make the single question. newQuestion, newAnswers and questionWave are what
// the saved file holds when read back.
struct SaveAsCase {
    const char *name;
    quint8 kind, newKind;
    const char *question;
    std::vector<const char *> answers;
    int cCount;
    const char *newQuestion;
    std::vector<const char *> newAnswers;
    const char *questionWave;   // the question's sound afterwards
};
void PrintTo(const SaveAsCase &c, std::ostream *os) { *os << c.name; }

class SaveAsType : public ::testing::TestWithParam<SaveAsCase> {};

TEST_P(SaveAsType, RewritesTheQuestion)
{
    const SaveAsCase &c = GetParam();
    TestFolders folders;
    TDrill drill;
    drill.Header.FileType = c.kind;
    TQuestionItem &q = drill.Questions.Add();
    q.Question = QString::fromLatin1(c.question);
    q.CCount = static_cast<quint16>(c.cCount);
    for (size_t i = 0; i < c.answers.size(); ++i) {
        TAnswerItem &a = q.Answers.Add();
        // Answer numbers start at 3, so nothing in the expected results can come from them.
        a.AnswerNo = static_cast<quint16>(i + 3);
        a.Answer = QString::fromLatin1(c.answers[i]);
        // Sounds named by position, so a questionWave of "a1.wav" shows the question took the
        // second answer's sound.
        a.WaveFile = QStringLiteral("a%1.wav").arg(i);
    }
    const QString path = folders.Root() + "/out.X";
    ASSERT_TRUE(drill.SaveAsType(c.newKind, path)) << drill.LastError().toStdString();
    EXPECT_EQ(drill.Header.FileType, c.newKind);
    EXPECT_EQ(drill.FileName, path);

    TDrill check;
    // Read as written, without conversion and without a password.
    check.LoadNoConvert(path, QString());
    ASSERT_EQ(check.Questions.Count(), 1);
    const TQuestionItem &r = check.Questions[0];
    EXPECT_EQ(r.Question, QString::fromLatin1(c.newQuestion));
    EXPECT_EQ(r.WaveFile, QString::fromLatin1(c.questionWave));
    EXPECT_EQ(r.CCount, c.cCount);
    ASSERT_EQ(r.Answers.Count(), static_cast<int>(c.newAnswers.size()));
    for (int i = 0; i < r.Answers.Count(); ++i)
        EXPECT_EQ(r.Answers[i].Answer, QString::fromLatin1(c.newAnswers[i]));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveAsType,
    ::testing::Values(
        SaveAsCase{"MltFirstRight", 0, 13, "I _ home.", {"go", "went", "gone"}, 0, "I <go;went;gone> home.",
                   {"I go home."}, ""},
        SaveAsCase{"MltSecondRight", 0, 13, "I _ home.", {"went", "go"}, 1, "I <go;went> home.", {"I go home."}, ""},
        SaveAsCase{"MltToStmTakesTheSound", 0, 10, "I _ home.", {"went", "go"}, 1, "I <go;went> home.",
                   {"I go home."}, "a1.wav"},
        SaveAsCase{"MltWithoutGap", 0, 13, "Pick", {"x", "y"}, 0, "<x;y>Pick", {"xPick"}, ""},
        SaveAsCase{"FilTwoGaps", 5, 12, "I _ to _.", {"go,school", "went,school"}, 0,
                   "I [go/went] to [school/school].", {"I [go/went] to [school/school]."}, ""},
        SaveAsCase{"FilRunsAndBrackets", 5, 12, "a __ b", {"[x]", "", "y"}, 0, "a [x/y] b", {"a [x/y] b"}, ""},
        // The editor pads every question to five answers and the completion file keeps them:
        // an empty or blank answer (or part of one) gives no alternative of its gap.
        SaveAsCase{"FilPaddedAnswers", 5, 14, "I _ to school yesterday.", {"went", "", "", "", ""}, 0,
                   "I [went] to school yesterday.", {"I [went] to school yesterday."}, ""},
        SaveAsCase{"FilPaddedPartsOfTwoGaps", 5, 14, "I _ to _.", {"", "went,school", ",", " , []", "go,"}, 1,
                   "I [went/go] to [school].", {"I [went/go] to [school]."}, ""},
        SaveAsCase{"MltPaddedAnswers", 0, 10, "I _ home.", {"went", "go", "", " "}, 1, "I <go;went> home.",
                   {"I go home."}, "a1.wav"},
        SaveAsCase{"DicFirstVariantNamesAWord", 2, 20, "dom", {"[house/]", ""}, 0, "dom", {"house", ""}, "a0.wav"},
        SaveAsCase{"FilBlanksAroundParts", 5, 14, "_ you _ the party?", {"Did, enjoy", " Do ,like "}, 0,
                   "[Did/Do] you [enjoy/like] the party?", {"[Did/Do] you [enjoy/like] the party?"}, ""},
        SaveAsCase{"FilEmptyFirstPart", 5, 12, "_ and _", {",b", "a,c"}, 0, "[a] and [b/c]", {"[a] and [b/c]"}, ""},
        SaveAsCase{"DicFirstVariant", 2, 20, "dom", {"[a/the] house", "home"}, 0, "dom", {"the house", "home"},
                   "a0.wav"},
        SaveAsCase{"OtherKindsStay", 7, 6, "q", {"x", "y"}, 1, "q", {"x", "y"}, ""}),
    [](const ::testing::TestParamInfo<SaveAsCase> &info) { return std::string(info.param.name); });

// Without a path, the new kind's extension replaces the one in FileName: set.MLT becomes set.STM.
// With neither a path nor a FileName, the save fails. A CCount past the answers throws EListError
// rather than returning false.
TEST(SaveAsType, TakesTheKindsExtensionWithoutAName)
{
    TestFolders folders;
    TDrill drill;
    drill.Header.FileType = 0;
    drill.FileName = folders.Root() + "/set.MLT";
    TQuestionItem &q = drill.Questions.Add();
    q.Question = QStringLiteral("I _ home.");
    q.Answers.Add().Answer = QStringLiteral("go");
    ASSERT_TRUE(drill.SaveAsType(10, QString()));
    EXPECT_EQ(drill.FileName, folders.Root() + "/set.STM");
    EXPECT_TRUE(QFileInfo(folders.Root() + "/set.STM").isFile());

    TDrill unnamed;
    EXPECT_FALSE(unnamed.SaveAsType(10, QString()));

    TDrill broken;
    broken.Questions.Add().CCount = 2;
    EXPECT_THROW(broken.SaveAsType(10, folders.Root() + "/b.STM"), EListError);
}

} // namespace

namespace {

// A short silent wave file.
QByteArray SilentWave() { return PcmWavFile(QByteArray(2205 * 2, '\0'), 22050, 1); }

// Uses the dummy SDL audio driver unless one is already named in the environment, so the test runs
// without a sound device. Instruction 1 names no sound and plays nothing. When audio is ready,
// instruction 2 plays its wave, and an unknown file leaves LastSoundFile unchanged with nothing
// playing.
TEST(PlayWave, PlaysAFoundSoundAndOnlyStopsForAnUnknownOne)
{
    // Remembered so that only a variable set here is removed at the end.
    const bool hadDriver = qEnvironmentVariableIsSet("SDL_AUDIODRIVER");
    if (!hadDriver)
        qputenv("SDL_AUDIODRIVER", "dummy");
    TestFolders folders;
    const QString wave = folders.WriteFile("snd/instr.wav", SilentWave());
    ZXOptions.Sound.SoundOn = true;
    {
        TMedia media;
        TResources resources;
        // The media, the resources and a new Drill are installed as globals for the play calls
        // below.
        SetMediaServices(&media);
        Resources = &resources;
        Drill = new TDrill;
        Drill->Header.Instruction2.Wave = wave;
        PlayInstructionSound(1);   // no sound named: nothing is played
        EXPECT_TRUE(media.LastSoundFile.isEmpty());
        if (media.AudioReady()) {
            PlayInstructionSound(2);
            EXPECT_EQ(media.LastSoundFile, wave);
            Drill->PlayWave(QStringLiteral("nowhere.wav"));
            EXPECT_EQ(media.LastSoundFile, wave);
            EXPECT_FALSE(media.SndPlaying());
        }
        PlayInstructionSound(3);
        // The globals are cleared before media and resources go out of scope, so none of them is
        // left pointing at a destroyed object.
        delete Drill;
        Drill = nullptr;
        Resources = nullptr;
        SetMediaServices(nullptr);
    }
    if (!hadDriver)
        qunsetenv("SDL_AUDIODRIVER");
}

} // namespace
