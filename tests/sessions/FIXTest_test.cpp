/*
 * Tests the typed-answer exercise kind (FileType 7) and its word hints. A parameter table feeds
 * NextWordHint an item built by Item together with a typed text, then checks the memo it shows or,
 * once no word is left, the whole answer. Plain tests cover how answers split into words and how
 * word beginnings match. SessionTest cases open generated exercises, answer them and read the
 * labels, counts and records the form leaves. Further cases run both demo exercises of the kind
 * and check skin bitmaps taken from the interface archive.
 */
#include "tests/sessions/SessionFixture.h"

#include "sessions/SkinButton.h"
#include "sessions/WordHints.h"
#include "tests/common/ResourceUse.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

// Builds an item with only its answers filled, which is all the hint functions read.
TQuestionItem Item(const QStringList &answers)
{
    TQuestionItem item;
    for (const QString &a : answers) item.Answers.Add().Answer = a;
    return item;
}

struct HintCase {
    QStringList Answers;
    const char *Typed;
    // Whole is the full answer expected once the hint is exhausted; it is read only when Memo is
    // null.
    const char *Memo;    // the memo after the hint; null: the whole answer is shown
    const char *Whole;
};
// Prints the first answer and the typed text; value(0) gives an empty string for an empty list.
void PrintTo(const HintCase &c, std::ostream *os) { *os << c.Answers.value(0).toStdString() << " typed \"" << c.Typed << '"'; }

class WordHintTable : public testing::TestWithParam<HintCase> {};

TEST_P(WordHintTable, GivesTheNextWordOfTheFollowedAnswer)
{
    const HintCase &c = GetParam();
    const TWordHint hint = NextWordHint(Item(c.Answers), QString::fromUtf8(c.Typed));
    // Every case must change the hint, and Exhausted must be true exactly for the cases with a
    // null Memo.
    ASSERT_TRUE(hint.Changed);
    EXPECT_EQ(hint.Exhausted, c.Memo == nullptr);
    if (c.Memo)
        EXPECT_EQ(hint.MemoText, QString::fromUtf8(c.Memo));
    else
        EXPECT_EQ(hint.WholeAnswer, QString::fromUtf8(c.Whole));
}

// Home steps through its four words: each hint adds one word to what was typed, matched ignoring
// case, and after the last word the whole answer returns with a trailing space.
const QStringList Home = {QStringLiteral("She has gone home")};

INSTANTIATE_TEST_SUITE_P(
    Steps, WordHintTable,
    testing::Values(HintCase{Home, "", "She", nullptr}, HintCase{Home, "she", "She has", nullptr},
                    HintCase{Home, "She has", "She has gone", nullptr},
                    HintCase{Home, "She has gone", nullptr, "She has gone home "},
                    HintCase{{QStringLiteral("Yes")}, "", nullptr, "Yes "},
                    // The second answer is followed: its second word begins with "ha".
                    HintCase{{QStringLiteral("He left home"), QStringLiteral("He has left home")}, "He ha", "He has",
                             nullptr},
                    // Alternatives: the first ones lead, the typed ones are followed.
                    HintCase{{QStringLiteral("He has [already/just] gone home")}, "he has", "He has already", nullptr},
                    HintCase{{QStringLiteral("He has [already/just] gone home")}, "He has ju", "He has just", nullptr},
                    HintCase{{QStringLiteral("He has [already/just] gone home")}, "He has just", "He has just gone",
                             nullptr},
                    // "Hx" is not a beginning of "He": the first answer stays.
                    HintCase{{QStringLiteral("He left home now")}, "Hx", "He", nullptr}));

TEST(WordHints, NoVisibleWordChangesNothing)
{
    // An all-blank answer, or no answers at all, leaves nothing to hint.
    EXPECT_FALSE(NextWordHint(Item({QStringLiteral("  ")}), QString()).Changed);
    EXPECT_FALSE(NextWordHint(Item({}), QStringLiteral("x")).Changed);
}

TEST(WordHints, WordsAndBeginnings)
{
    QStringList words;
    // The literal is split after \x01 so that the c is not read into the hex escape. Spaces and
    // the two control characters separate words, while the tab stays inside "a\tb".
    SplitAnswerWords(QStringLiteral("  a\tb  \x01" "c\x02 "), words);
    EXPECT_EQ(words, (QStringList{QStringLiteral("a\tb"), QStringLiteral("c")}));
    // WordsMatch holds when the first is a case-insensitive beginning of the second: "ha" begins
    // "HAS", but "hasx" does not begin "has".
    EXPECT_TRUE(WordsMatch(QStringLiteral("ha"), QStringLiteral("HAS")));
    EXPECT_FALSE(WordsMatch(QStringLiteral("hasx"), QStringLiteral("has")));
    EXPECT_FALSE(WordsMatch(QStringLiteral("Hx"), QStringLiteral("He")));
}

TEST_F(SessionTest, FixJudgesEveryVariantAndFillsTheGaps)
{
    // The first item's two answers are comma lists that fill its two gaps in order, and "go" is
    // its given word, shown in lAdd.
    Open(ModeTest, WriteExercise({{QStringLiteral("I ___ to school and ___ home."),
                                   {QStringLiteral("went, came"), QStringLiteral("walked, ran")}, QStringLiteral("go")},
                                  {QStringLiteral("Q"), {QStringLiteral("He has [already/just] gone")}},
                                  {QStringLiteral("R"), {QStringLiteral("A")}}},
                                 50, 101));
    EXPECT_EQ(Form->lAdd->text(), QStringLiteral("go"));
    Answer(QStringLiteral("wrong"));
    // A wrong answer shows the first answer, and the question with its gaps filled from it, "went"
    // then "came".
    EXPECT_EQ(Form->lCorrect->text(), QStringLiteral("went, came"));
    EXPECT_EQ(Form->lQuestion->text(), QStringLiteral("I went to school and came home."));
    Form->btNextClick();
    // Lowercase with a trailing space still matches a variant of the bracketed alternatives, and
    // lCorrect then shows the text as typed.
    Answer(QStringLiteral("he has just gone "));
    EXPECT_EQ(Drill->CorrectCount, 1);
    EXPECT_EQ(Form->lCorrect->text(), QStringLiteral("he has just gone "));
    Form->btNextClick();
    Answer(QString());
    EXPECT_EQ(Drill->CorrectCount, 1);   // an empty answer is wrong
}

// An exercise from elsewhere whose answer holds 400 groups (2^400 variants):
// any of its variants is judged at once; a wrong text shows one of them, the
// last of those the bounded expansion gets to.
TEST_F(SessionTest, FixJudgesAnAnswerOfHundredsOfGroupsAtOnce)
{
    const QString answer = QStringLiteral("[a/b]").repeated(400);
    Open(ModeTest, WriteExercise({{QStringLiteral("Q"), {answer}}, {QStringLiteral("R"), {answer}}}));
    // Created just before answering, so CpuMs covers the judging of the 400-group answer.
    const TResourceUse use;
    Answer(QString(400, u'a'));
    // A backstop: the judging takes a few milliseconds; one that walked the
    // variants would never end.
    EXPECT_LT(use.CpuMs(), 500 * TResourceUse::TimeFactor);
    EXPECT_EQ(Drill->CorrectCount, 1);
    Form->btNextClick();
    Answer(QStringLiteral("c"));
    EXPECT_EQ(Drill->CorrectCount, 1);
    const QString shown = Form->lCorrect->text();
    EXPECT_EQ(shown.size(), 400);
    EXPECT_EQ(QString(shown).remove(u'a').remove(u'b'), QString());
}

TEST_F(SessionTest, FixKeepsGapsWhenTheExerciseDoesNotFillThem)
{
    Open(ModeTest, WriteExercise({{QStringLiteral("I ___ home."), {QStringLiteral("went")}}}, 50, 100));
    // Here the question keeps its underscores after answering, unlike the exercise above.
    Answer(QStringLiteral("went"));
    EXPECT_EQ(Form->lQuestion->text(), QStringLiteral("I ___ home."));
}

TEST_F(SessionTest, FixEnterSubmitsThenMovesOn)
{
    Open(ModeLearn, WriteSimple(2));
    // RightAnswer gives the expected answer of the WriteSimple items.
    Form->answer->setPlainText(RightAnswer());
    QTest::keyClick(Form->answer, Qt::Key_Return);
    EXPECT_TRUE(Form->Submitted);
    EXPECT_EQ(Form->answer->toPlainText(), RightAnswer());   // no line break added
    QTest::keyClick(Form->answer, Qt::Key_Return);
    // The second Return moves on: Submitted clears and CurrentIndex moves to 1.
    EXPECT_FALSE(Form->Submitted);
    EXPECT_EQ(Drill->CurrentIndex, 1);
}

TEST_F(SessionTest, FixCaptionOfTheGivenWordFollowsTheLanguage)
{
    QList<TItemSpec> items{{QStringLiteral("Q"), {QStringLiteral("A")}}};
    const QString file = WriteExercise(items);
    TDrill drill;
    drill.LoadFromFile(file, QString());
    // Both language captions are saved into the file, then the file is opened under the English
    // language name so the second caption is shown.
    drill.Header.Additional1.Str = QStringLiteral("Użyj słowa:");
    drill.Header.Additional2.Str = QStringLiteral("Use this word:");
    ASSERT_TRUE(drill.SaveToFile(file));
    ZXOptions.Language.Name = EnglishLanguageName;
    Open(ModeTest, file);
    EXPECT_EQ(Form->lAddInfo->text(), QStringLiteral("Use this word:"));
}

} // namespace

namespace {

// SessionTest with a demo file name as its parameter.
class DemoFixDrills : public SessionTest, public testing::WithParamInterface<const char *> {};

// Each demo exercise of the kind runs to a full mark when every item gets
// its model answer; the protected one opens without asking for a password.
TEST_P(DemoFixDrills, RunToTheEndWithModelAnswers)
{
    const QString file = QDir(QStringLiteral(ZX_DEMO_DRILL_DIR)).filePath(QString::fromLatin1(GetParam()));
    Open(ModeTest, file);
    EXPECT_EQ(Drill->Header.FileType, 7);
    EXPECT_GE(Drill->Questions.Count(), 10);
    // At most 20 rounds, so a window that never closes ends the loop instead of hanging; the loop
    // stops as soon as the session hides the window.
    for (int i = 0; Form->isVisible() && i < 20; ++i) {
        Answer(ModelAnswer(Drill->Questions[Drill->CurrentIndex]));
        Form->btNextClick();
    }
    EXPECT_FALSE(Form->isVisible());
    ASSERT_EQ(Services.Records.size(), 1);
    // A full mark: the single record has as many correct answers as questions.
    EXPECT_EQ(Services.Records[0].CorrectAnswers, Services.Records[0].Questions);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoFixDrills, testing::Values("GivenWords.FIX", "Prepositions.FIX"));

TEST(DemoFixDrills, OneIsProtected)
{
    TDrill drill;
    const QString dir = QStringLiteral(ZX_DEMO_DRILL_DIR);
    // Of the two demo files run above, only Prepositions.FIX reads as encrypted, and it still
    // opened through the same Open call with no password given.
    EXPECT_TRUE(drill.IsEncrypted(QDir(dir).filePath(QStringLiteral("Prepositions.FIX"))));
    EXPECT_FALSE(drill.IsEncrypted(QDir(dir).filePath(QStringLiteral("GivenWords.FIX"))));
}

} // namespace

namespace {

TEST_F(SessionTest, SkinBitmapsAndBackgroundComeFromTheInterfaceArchive)
{
    const QString old = InterfacePackFile;
    // The archive is taken two folders above the drill directory; only EXPECT checks come before
    // the restore at the end, so the old path is put back even when one of them fails.
    InterfacePackFile = QDir(QStringLiteral(ZX_DEMO_DRILL_DIR)).filePath(QStringLiteral("../../res/interface.res"));
    Open(ModeTest, WriteSimple(1));
    for (TSkinButton *b : {Form->btInstructions, Form->btOK, Form->btNext, Form->btExit, Form->btClose, Form->btRec,
                           Form->btLoud2})
        EXPECT_TRUE(b->HasBitmap()) << b->objectName().toStdString();
    EXPECT_FALSE(Form->btShowAll->HasBitmap());   // no bitmap: a plain captioned button
    // The background picture comes from the same archive.
    EXPECT_FALSE(Form->MainIMG->pixmap().isNull());
    InterfacePackFile = old;
}

} // namespace
