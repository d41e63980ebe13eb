/*
 * Drives the typed exercise windows through WindowTest as a learner would. Each test opens a
 * window of a kind and mode over items written by WriteKind, enters an answer, and presses OK and
 * Next. It then reads the labels, the hint and answer counters, the help topics and the records
 * kept by Services. Services.OnPlay runs when a sound is played, so a test can inspect or act on
 * the window during feedback. Table-driven suites cover the phrase kinds, typing while the item's
 * sound plays in each kind, and filling the gaps of the demo picture exercise in each mode.
 */
#include "tests/sessions/WindowFixture.h"

#include "sessions/DICTest.h"
#include "sessions/PHRTest.h"
#include "sessions/PictureBox.h"
#include "sessions/QuestionGaps.h"
#include "sessions/STDTest.h"
#include "sessions/SkinButton.h"
#include "sessions/WPDTest.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Adds a Type helper standing for a learner who enters a whole answer and presses OK.
class TypedWindowTest : public WindowTest {
protected:
    // Replaces the field's whole text and submits it through btOKClick without key events; tests
    // that need single keystrokes use QTest instead.
    void Type(TSessionFrm &form, const QString &text)
    {
        form.answer->setPlainText(text);
        form.btOKClick();
    }
};

// Three items of kind 2 in test mode. An empty text is refused even beside an empty answer, and
// "CAT " is accepted and shown as typed. A wrong fill for the gap question still gets its gaps
// filled from the model. The last Next writes a single record with 1 right and 2 wrong.
TEST_F(TypedWindowTest, WordSessionJudgesShowsTheModelAndWritesOneRecord)
{
    QList<TKindItem> items{{QStringLiteral("dom"), {QStringLiteral(""), QStringLiteral("house")}},
                           {QStringLiteral("kot"), {QStringLiteral("cat")}},
                           {QStringLiteral("I ___ to school ___ day."), {QStringLiteral("go, every")}}};
    TDICTestFrm &form = OpenWindow<TDICTestFrm>(2, ModeTest, WriteKind(2, items, 101));
    EXPECT_FALSE(form.btGrammar->isVisible());
    Type(form, QString());   // never accepted, even beside an empty answer
    EXPECT_EQ(form.lCorrect->text(), "house");
    form.btNextClick();
    Type(form, QStringLiteral("CAT "));
    EXPECT_EQ(form.lCorrect->text(), "CAT ");
    form.btNextClick();
    Type(form, QStringLiteral("went, each"));
    // The gaps take the model answer at once, before the feedback.
    EXPECT_EQ(form.lQuestion->text(), "I go to school every day.");
    form.btNextClick();
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 1);
    EXPECT_EQ(Services.Records[0].WrongAnswers, 2);
}

// With hints on, four hints put "h" to "hous" into the field and raise ItemHints to 4. The fifth
// shows the whole answer, empties the field and marks the hints exhausted without counting. A
// sixth only reports that no hints are left.
TEST_F(TypedWindowTest, LetterHintsGiveOneLetterMoreThenTheWholeAnswerUncounted)
{
    ZXOptions.Hints = true;
    ZXOptions.HintLimit = 0;
    ZXOptions.Intensity = 1;
    TDICTestFrm &form = OpenWindow<TDICTestFrm>(2, ModeLearn, WriteKind(2, {{QStringLiteral("dom"), {QStringLiteral("house")}}}));
    QStringList memos;
    for (int i = 0; i < 4; ++i) {
        form.btHintClick();
        memos << form.answer->toPlainText();
    }
    EXPECT_EQ(memos, QStringList({"h", "ho", "hou", "hous"}));
    EXPECT_EQ(form.ItemHints, 4);
    form.btHintClick();
    EXPECT_EQ(form.lCorrect->text(), "house");
    EXPECT_EQ(form.answer->toPlainText(), "");
    EXPECT_TRUE(form.HintsExhausted);
    EXPECT_EQ(form.ItemHints, 4);
    EXPECT_EQ(form.SessionHints, 4);
    form.btHintClick();
    EXPECT_EQ(form.lbComment->text(), " No more hints");
    // Right after hints: shown, not credited.
    Type(form, QStringLiteral("house"));
    EXPECT_EQ(Drill->CorrectCount, 0);
}

// Kinds 2, 3 and 17 all open the dictionary window. Help goes to 11020 for kind 2 and to 11030 for
// the other two, and no caption contains "Exercise".
TEST_F(TypedWindowTest, HelpTopicAndCaptionFollowTheKind)
{
    for (const auto &[kind, topic] : {std::pair{2, 11020}, std::pair{3, 11030}, std::pair{17, 11030}}) {
        TDICTestFrm &form = OpenWindow<TDICTestFrm>(quint8(kind), ModeView,
                                                    WriteKind(quint8(kind), {{QStringLiteral("a"), {QStringLiteral("b")}}}));
        form.acHelpExecute();
        EXPECT_EQ(Services.HelpTopics.last(), topic) << kind;
        EXPECT_FALSE(form.windowTitle().contains(QStringLiteral("Exercise"))) << kind;
    }
}

// A 400×300 picture is drawn in a 200×150 area starting 25 down, half size with its ratio kept.
// After moving to an item with no picture, the window still holds the 400×300 original.
TEST_F(TypedWindowTest, PictureWindowShrinksLargePicturesAndKeepsTheLastOne)
{
    WritePicture(QStringLiteral("big.png"), 400, 300);
    QList<TKindItem> items{{QStringLiteral("It is ___."), {QStringLiteral("red")}, 0, {}, QStringLiteral("big.png")},
                           {QStringLiteral("Q2"), {QStringLiteral("x")}, 0, {}, QString()}};
    TWPDTestFrm &form = OpenWindow<TWPDTestFrm>(4, ModeTest, WriteKind(4, items));
    EXPECT_EQ(form.WPDImg->PictureArea(), QRect(0, 25, 200, 150));
    form.acHelpExecute();
    EXPECT_EQ(Services.HelpTopics.last(), 11080);
    Type(form, QStringLiteral("red"));
    form.btNextClick();
    EXPECT_EQ(form.WPDImg->Picture().size(), QSize(400, 300));
}

TEST_F(TypedWindowTest, PictureWindowFillsTheJudgedItemAfterItsFeedbackOnly)
{
    ZXOptions.Sound.Correct.PlayComment = true;
    Services.SoundMs = 30;
    QList<TKindItem> items{{QStringLiteral("The ___ is red."), {QStringLiteral("apple")}},
                           {QStringLiteral("The ___ is blue."), {QStringLiteral("sky")}},
                           {QStringLiteral("The ___ is green."), {QStringLiteral("grass")}}};
    TWPDTestFrm &form = OpenWindow<TWPDTestFrm>(4, ModeTest, WriteKind(4, items, 101));

    // While the praise plays the question is still open; then it is filled.
    QStringList duringFeedback;
    Services.OnPlay = [&](const QString &) { duringFeedback << form.lQuestion->text(); };
    Type(form, QStringLiteral("apple"));
    EXPECT_EQ(duringFeedback, QStringList({"The ___ is red."}));
    EXPECT_EQ(form.lQuestion->text(), "The apple is red.");

    // Next inside the feedback: the new item's question is left alone.
    form.btNextClick();
    // Pressing Next from inside the praise moves to the third item before the feedback ends. The
    // fill for "sky" must not land on it, so CurrentIndex is 2 and the new gap stays open.
    Services.OnPlay = [&](const QString &) { form.btNextClick(); };
    Type(form, QStringLiteral("sky"));
    Services.OnPlay = nullptr;
    EXPECT_EQ(Drill->CurrentIndex, 2);
    EXPECT_EQ(form.lQuestion->text(), "The ___ is green.");
}

// The item's answers are two blanks and "x"; the picture window accepts an empty text against the
// blank one.
TEST_F(TypedWindowTest, PictureWindowComparesAnEmptyAnswer)
{
    TWPDTestFrm &form = OpenWindow<TWPDTestFrm>(4, ModeTest,
                                                WriteKind(4, {{QStringLiteral("Q"), {QStringLiteral("  "), QStringLiteral("x")}}}));
    EXPECT_TRUE(form.IsCorrectAnswer(QString()));
}

// Kind 6 with the fixed beginning "Would you" opens the field as "Would you ", and no key may
// break that beginning. Delete inside it, Backspace at its end and a period typed there all leave
// the text unchanged. Backspace after the blank removes only the blank, and deleting everything
// brings back "Would you ". Typing the rest and pressing Return counts one right answer.
TEST_F(TypedWindowTest, FixedBeginningStaysAgainstDeleteAndBackspace)
{
    TPHRTestFrm &form = OpenWindow<TPHRTestFrm>(
        6, ModeTest, WriteKind(6, {{QStringLiteral("Czy mógłbyś?"), {QStringLiteral("Would you help me?")}, 0,
                                    QStringLiteral("Would you")}}));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QPlainTextEdit *memo = form.answer;
    EXPECT_EQ(memo->toPlainText(), "Would you ");
    memo->setFocus();
    auto caretAt = [memo](int p) {
        QTextCursor c = memo->textCursor();
        c.setPosition(p);
        memo->setTextCursor(c);
    };
    caretAt(3);
    QTest::keyClick(memo, Qt::Key_Delete);
    caretAt(9);   // at the end of the beginning
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClick(memo, Qt::Key_Period);
    EXPECT_EQ(memo->toPlainText(), "Would you ");
    caretAt(10);
    QTest::keyClick(memo, Qt::Key_Backspace);   // the blank after it may go
    EXPECT_EQ(memo->toPlainText(), "Would you");
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Delete);
    EXPECT_EQ(memo->toPlainText(), "Would you ");
    QTest::keyClicks(memo, QStringLiteral("help me?"));
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(Drill->CorrectCount, 1);
}

// typed defaults to a text no case accepts, so lCorrect shows the model; a case may give the right
// answer to see it shown as typed.
struct PhraseCase {
    quint8 kind;
    const char *question, *answer, *shownQuestion, *model;
    const char *typed = "nonsense";
};
void PrintTo(const PhraseCase &c, std::ostream *os) { *os << "kind " << int(c.kind) << " \"" << c.question << '"'; }

class PhraseKindTest : public TypedWindowTest, public testing::WithParamInterface<PhraseCase> {};

TEST_P(PhraseKindTest, ModelAnswerAndGapsByKind)
{
    const PhraseCase &c = GetParam();
    TPHRTestFrm &form = OpenWindow<TPHRTestFrm>(
        c.kind, ModeTest, WriteKind(c.kind, {{QString::fromUtf8(c.question), {QString::fromUtf8(c.answer)}}}, 101));
    Type(form, QString::fromUtf8(c.typed));
    EXPECT_EQ(form.lCorrect->text(), QString::fromUtf8(c.model));
    EXPECT_EQ(form.lQuestion->text(), QString::fromUtf8(c.shownQuestion));
}

// Kind 5 fills each gap from the model, and "Did, enjoy" fills two gaps. Kind 19 joins "'s" to
// "John" without a blank. Kind 9 leaves the question alone and drops "(infinitive)" from the
// model, leaving two blanks, but an unclosed "(open" stays. Kind 6 leaves "I ___" unfilled.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhraseKindTest,
    testing::Values(PhraseCase{5, "He ___ (be) tired.", "is", "He is tired.", "is"},
                    PhraseCase{5, "___ you ___ (enjoy) the party?", "Did, enjoy", "Did you enjoy the party?", "Did, enjoy"},
                    // The accepted answer is shown as typed, its blank after the word too.
                    PhraseCase{5, "Tom ___ (come) home late.", "came", "Tom came home late.", "came ", "came "},
                    PhraseCase{19, "John ___ the best.", "'s", "John's the best.", "'s"},
                    PhraseCase{9, "Idź ___", "to go] (infinitive) away", "Idź ___", "to go]  away"},
                    PhraseCase{9, "Idź", "to go] (open", "Idź", "to go] (open"},
                    PhraseCase{6, "I ___", "x", "I ___", "x"}),
    [](const testing::TestParamInfo<PhraseCase> &info) { return "Case" + std::to_string(info.index); });

// Kind 8 with the beginning "What": a word hint adds "is". After the learner types "What is his",
// the next hint is exhausted, shows "What is his name? " whole and puts the field back to "What".
// The same window then reports help topics for kinds 5, 8 and 19 by changing KindCode.
TEST_F(TypedWindowTest, PhraseWordHintsEndWithTheBeginningTypedIn)
{
    ZXOptions.Hints = true;
    ZXOptions.HintLimit = 0;
    ZXOptions.Intensity = 1;
    TPHRTestFrm &form = OpenWindow<TPHRTestFrm>(
        8, ModeLearn, WriteKind(8, {{QStringLiteral("His name?"), {QStringLiteral("What is his name?")}, 0, QStringLiteral("What")}}));
    form.btHintClick();
    EXPECT_EQ(form.answer->toPlainText(), "What is");
    form.answer->setPlainText(QStringLiteral("What is his"));
    form.btHintClick();
    EXPECT_TRUE(form.HintsExhausted);
    EXPECT_EQ(form.lCorrect->text(), "What is his name? ");
    EXPECT_EQ(form.answer->toPlainText(), "What");
    for (const auto &[kind, topic] : {std::pair{5, 11040}, std::pair{8, 11050}, std::pair{19, 11070}}) {
        form.KindCode = quint8(kind);
        form.acHelpExecute();
        EXPECT_EQ(Services.HelpTopics.last(), topic) << kind;
    }
}

// Every typed window but the given-word one takes the answer while the
// item's sound plays; the given-word window opens the field once it has ended.
struct SoundCase {
    const char *name;
    quint8 kind;
};
void PrintTo(const SoundCase &c, std::ostream *os) { *os << c.name; }

class AnswerDuringSoundTest : public TypedWindowTest, public testing::WithParamInterface<SoundCase> {};

// Sounds for right and wrong answers are off, so only the items' own sounds play. The first answer
// is submitted so that Next then brings up the second item with its sound.
TEST_P(AnswerDuringSoundTest, TheFieldTakesTextWhileTheItemsSoundPlays)
{
    const quint8 kind = GetParam().kind;
    const bool waits = kind == 7;
    ZXOptions.PlayQuestions = true;
    for (TSoundRec *sound : {&ZXOptions.Sound.Correct, &ZXOptions.Sound.Wrong})
        sound->PlayEffect = sound->PlayComment = sound->PlayAnswer = false;
    Services.SoundMs = 300;
    QList<TKindItem> items;
    for (int i = 1; i <= 2; ++i) {
        TKindItem item{QStringLiteral("q%1").arg(i), {QStringLiteral("a%1").arg(i)}};
        item.Wave = QStringLiteral("q%1.wav").arg(i);
        items << item;
    }
    // Kind 20 has its own window class, and every other kind comes from MakeSingleKindWindow;
    // Window takes the form so the fixture holds it for the test.
    TSessionFrm *form = kind == 20 ? static_cast<TSessionFrm *>(new TSTDTestFrm) : MakeSingleKindWindow(kind);
    Window.reset(form);
    form->SetOpenerFields(true, kind, ModeTest, WriteKind(kind, items));
    form->show();
    form->answer->setPlainText(QStringLiteral("x"));
    form->btOKClick();
    ASSERT_TRUE(form->answer->isReadOnly());   // a submitted answer stays as it was

    bool heard = false, readOnly = false;
    QString typed;
    // Acts only on the second item's sound while Services.Playing is set. It records whether the
    // field was read-only, types "ab" and keeps the resulting text.
    Services.OnPlay = [&](const QString &name) {
        if (name != QLatin1String("q2.wav") || !Services.Playing) return;
        heard = true;
        readOnly = form->answer->isReadOnly();
        QTest::keyClicks(form->answer, QStringLiteral("ab"));
        typed = form->answer->toPlainText();
    };
    form->btNextClick();   // shows the second item and waits while its sound plays
    Services.OnPlay = nullptr;
    ASSERT_TRUE(heard);
    // Only kind 7 is expected to refuse the keys while the sound plays; every other kind takes
    // them.
    EXPECT_EQ(readOnly, waits);
    EXPECT_EQ(typed.contains(QStringLiteral("ab")), !waits) << typed.toStdString();
    EXPECT_FALSE(form->answer->isReadOnly());   // open once the sound has ended
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AnswerDuringSoundTest,
    testing::Values(SoundCase{"FIX", 7}, SoundCase{"FIL", 5}, SoundCase{"PHR", 6}, SoundCase{"QUE", 8},
                    SoundCase{"TRA", 9}, SoundCase{"PCU", 18}, SoundCase{"TCU", 19}, SoundCase{"DIC", 2},
                    SoundCase{"DEP", 3}, SoundCase{"DEE", 17}, SoundCase{"WPD", 4}, SoundCase{"STD", 20}),
    [](const testing::TestParamInfo<SoundCase> &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Every item of the demo picture exercise answered right, in each mode and
// with or without sounds that take time: each judged item shows its gap filled.
struct FillCase {
    quint8 Mode;
    int SoundMs;
    bool AutoRepeat;
};
// Builds names such as "LearnSilentRepeat" or "TestSounds"; a negative SoundMs counts as silent.
std::string FillCaseName(const FillCase &c)
{
    return std::string(c.Mode == ModeLearn ? "Learn" : c.Mode == ModeTest ? "Test" : "View")
           + (c.SoundMs < 0 ? "Silent" : "Sounds") + (c.AutoRepeat ? "Repeat" : "");
}
void PrintTo(const FillCase &c, std::ostream *os) { *os << FillCaseName(c); }

class PictureGapFill : public TypedWindowTest, public testing::WithParamInterface<FillCase> {};

// Answers every item with its first answer and expects the question with its gaps filled as
// FillGaps fills them and no underscore left. It stops when the window finishes or hides, or after
// 100 rounds, and requires at least 10 judged items.
TEST_P(PictureGapFill, EveryDemoItemAnsweredRightFillsItsGap)
{
    const FillCase &c = GetParam();
    Services.SoundMs = c.SoundMs;
    ZXOptions.Intensity = 2;
    ZXOptions.AutoRepeat = c.AutoRepeat;
    ZXOptions.Sound.Correct.PlayComment = true;
    ZXOptions.Sound.Correct.PlayAnswer = true;
    // The macro is a string literal joined to the file name at compile time.
    TWPDTestFrm &form = OpenWindow<TWPDTestFrm>(4, c.Mode, QStringLiteral(ZX_DEMO_DRILL_DIR "/Colours.WPD"));
    int judged = 0;
    for (int guard = 0; guard < 100 && !form.Finished && form.isVisible(); ++guard) {
        const TQuestionItem &item = Item();
        const QString question = item.Question;
        const QString answer = item.Answers[0].Answer;
        Type(form, answer);
        EXPECT_EQ(form.lQuestion->text(), FillGaps(question, answer)) << question.toStdString();
        EXPECT_FALSE(form.lQuestion->text().contains(u'_')) << question.toStdString();
        ++judged;
        form.btNextClick();
    }
    EXPECT_TRUE(form.Finished);
    EXPECT_GE(judged, 10);
}

// Learn mode runs silent and with sounds, with and without auto-repeat; Test and View run with
// sounds only.
INSTANTIATE_TEST_SUITE_P(Demo, PictureGapFill,
                         testing::Values(FillCase{ModeLearn, -1, true}, FillCase{ModeLearn, 5, true},
                                         FillCase{ModeLearn, 5, false}, FillCase{ModeTest, 5, false},
                                         FillCase{ModeView, 5, false}),
                         [](const testing::TestParamInfo<FillCase> &info) { return FillCaseName(info.param); });

} // namespace
