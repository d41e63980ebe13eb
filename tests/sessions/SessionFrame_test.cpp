/*
 * Drives TFIXTestFrm through SessionTest in test, learn and view modes: answers via Answer and
 * btNextClick, then checks the window's labels and bars, the global Drill counters and what the
 * services recorded. Timing cases set SoundMs and OnPlay so that buttons are pressed from the
 * event loop while the window waits on a sound. One case installs TRealStatisticsServices to check
 * the files on disk. Cases that change DataDir, Students or the installed services put them back
 * before they end.
 */
#include "tests/sessions/SessionFixture.h"

#include "core/marks.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>

#include "sessions/SkinButton.h"
#include "tests/common/BackgroundDrag.h"
#include "tests/common/EventWait.h"
#include "tests/common/InterfaceLanguage.h"

namespace {

// The closing message of a test session begins with this; the tests append the score text that
// follows it.
const QString TestDonePrefix = QStringLiteral("This is the end of the test. Your result is \r\n");

// Answers every item of a running session: right where right(i) says so.
void RunTo(SessionTest &t, TFIXTestFrm &form, const std::function<bool(int)> &right,
           const std::function<void(const QString &)> &answer)
{
    // The cap of 100 ends the loop if the window never closes, so a stuck session fails instead of
    // hanging.
    for (int i = 0; form.isVisible() && i < 100; ++i) {
        const TQuestionItem &q = Drill->Questions[Drill->CurrentIndex];
        answer(right(i) ? q.Answers[0].Answer : QStringLiteral("nonsense"));
        form.btNextClick();
    }
}

// Seven right answers of ten give 7 / 10 = 70 %, which the closing text and the mark both use.
TEST_F(SessionTest, TestModeEndsWithMarkAndOneRecord)
{
    // 10 items, 7 right: 70 % in the message and the record.
    Open(ModeTest, WriteSimple(10, 50));
    RunTo(*this, *Form, [](int i) { return i < 7; }, [this](const QString &a) { Answer(a); });
    ASSERT_FALSE(Form->isVisible());
    EXPECT_TRUE(Form->Finished);
    ASSERT_FALSE(Services.Boxes.isEmpty());
    EXPECT_EQ(Services.Boxes.last().Text, TestDonePrefix + QStringLiteral(" % dobrych:  70 %"));
    EXPECT_TRUE(Services.QuestionBoxes().isEmpty());
    ASSERT_EQ(Services.Records.size(), 1);
    const TStatItem &r = Services.Records[0];
    EXPECT_EQ(r.IsTest, 1);
    EXPECT_EQ(r.Questions, 10);
    EXPECT_EQ(r.CorrectAnswers, 7);
    EXPECT_EQ(r.WrongAnswers, 3);
    EXPECT_EQ(r.Attempts, 1);
    EXPECT_EQ(r.Mark, CalcMarkWith(50, 70, ZXOptions.CorrectionDemand));
    EXPECT_EQ(r.FileName, Drill->FileName);
}

// Two of three right is 66.67 %: the bar, read before the last Next, shows 66, while the closing
// text and the mark use 67.
TEST_F(SessionTest, TestModeRoundsTheRecordButTruncatesTheBar)
{
    // 3 items, 2 right: the message and the record use 67, the bar 66.
    Open(ModeTest, WriteSimple(3, 0));
    Answer(RightAnswer());
    Form->btNextClick();
    Answer(RightAnswer());
    Form->btNextClick();
    Answer(QStringLiteral("x"));
    EXPECT_EQ(Form->TestProgress->value(), 66);
    Form->btNextClick();
    EXPECT_EQ(Services.Boxes.last().Text, TestDonePrefix + QStringLiteral(" % dobrych:  67 %"));
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].Mark, CalcMarkWith(0, 67, ZXOptions.CorrectionDemand));
}

// With AutoRepeat on, a wrong item comes back on the next Next; only a right answer lets the
// session move past it.
TEST_F(SessionTest, LearnWithAutoRepeatBringsAWrongItemBackAtOnce)
{
    ZXOptions.AutoRepeat = true;
    Open(ModeLearn, WriteSimple(3));
    const int first = Drill->CurrentIndex;
    Answer(QStringLiteral("wrong"));
    EXPECT_EQ(Drill->AnsweredCount, 0);   // a wrong answer counts nothing in LEARN
    Form->btNextClick();
    EXPECT_EQ(Drill->CurrentIndex, first);
    Answer(RightAnswer());
    EXPECT_EQ(Drill->CorrectCount, 1);
    Form->btNextClick();
    EXPECT_NE(Drill->CurrentIndex, first);
}

// With intensity 3, the two items become 2 × 3 = 6 questions, and the bar and the record use that
// count.
TEST_F(SessionTest, LearnCountsRepetitionsAndRecordsThem)
{
    ZXOptions.Intensity = 3;
    Open(ModeLearn, WriteSimple(2));
    EXPECT_EQ(Drill->Questions.Count(), 6);
    EXPECT_EQ(Form->DrillProgress->maximum(), 6);
    RunTo(*this, *Form, [](int) { return true; }, [this](const QString &a) { Answer(a); });
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].IsTest, 0);
    EXPECT_EQ(Services.Records[0].Questions, 6);
}

// In VIEW every answer counts as viewed, right or wrong: one of three gives 33 %. No record is
// written at the end.
TEST_F(SessionTest, ViewCountsEveryAnswerAndWritesNothing)
{
    Open(ModeView, WriteSimple(3));
    Answer(QStringLiteral("wrong"));
    EXPECT_EQ(Drill->AnsweredCount, 1);
    EXPECT_EQ(Form->lbComment->text(), QString());   // no comment in VIEW
    EXPECT_EQ(Form->lInd->text(), QStringLiteral("Items 3   Viewed 1 ( 33 %)   Left 2"));
    Form->btNextClick();
    Answer(RightAnswer());
    EXPECT_EQ(Drill->AnsweredCount, 2);
    Form->btNextClick();
    Answer(RightAnswer());
    Form->btNextClick();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Services.Records.isEmpty());
    EXPECT_TRUE(Services.Boxes.last().Text.startsWith(QStringLiteral("Conratulations!")));
}

struct IndicatorCase {
    quint8 Mode;
    int Intensity;
    const char *Expected;
};
// Lets gtest print the case as its mode and intensity in failure messages.
void PrintTo(const IndicatorCase &c, std::ostream *os) { *os << "mode " << int(c.Mode) << " intensity " << c.Intensity; }

class IndicatorTest : public SessionTest, public testing::WithParamInterface<IndicatorCase> {};

// In LEARN with intensity 2 the 4 items become 8. One right answer is 1/8 = 12.5 %, shown as 13,
// and the wrong answer adds nothing. In TEST, 2 answered of 4 and 1 correct of 2 are both 50 %.
TEST_P(IndicatorTest, DefaultFormatsAfterOneRightAndOneWrongAnswer)
{
    ZXOptions.Intensity = quint8(GetParam().Intensity);
    Open(GetParam().Mode, WriteSimple(4));
    Answer(RightAnswer());
    Form->btNextClick();
    Answer(QStringLiteral("wrong"));
    EXPECT_EQ(Form->lInd->text(), QString::fromUtf8(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, IndicatorTest,
    testing::Values(
        IndicatorCase{ModeTest, 1, "Items 4   Answered 2 ( 50 %)   Left 2   Correct 1 ( 50 %)   Errors 1"},
        IndicatorCase{ModeLearn, 2, "Intensity 2   Items 8   Learned 1 ( 13 %)   Left 7   Hints used 0/0"},
        IndicatorCase{ModeView, 1, "Items 4   Viewed 2 ( 50 %)   Left 2"}));

// The bar follows the answered items, not all of them: 3 right of 4 answered is 75 %, although the
// exercise has 5.
TEST_F(SessionTest, TestBarAndMarksFollowTheAnswers)
{
    Open(ModeTest, WriteSimple(5, 50));
    EXPECT_EQ(Form->TestProgress->value(), 0);
    EXPECT_EQ(Form->lMark2->text(), QString());   // nothing answered yet
    for (bool right : {true, true, false, true}) {
        Answer(right ? RightAnswer() : QStringLiteral("x"));
        Form->btNextClick();
    }
    EXPECT_EQ(Form->TestProgress->value(), 75);
    EXPECT_EQ(Form->lMark2->text(), MarkTextFrom100(CalcMark100With(50, 75, 5), true));
    EXPECT_TRUE(Form->lInd->text().endsWith(QStringLiteral("Errors 1")));
}

// The first hint plays the item's sound, and each later one adds a word of the answer. The fourth
// goes past the limit of 3, so it plays the over-limit comment and leaves the counters as they
// were.
TEST_F(SessionTest, HintsUpToTheLimitThenTheOverLimitComment)
{
    ZXOptions.HintLimit = 3;
    Open(ModeLearn, WriteExercise({{QStringLiteral("Where?"), {QStringLiteral("She has gone home")},
                                    QString(), QString(), QStringLiteral("home.wav")}}));
    Form->btHintClick();   // the sound
    EXPECT_EQ(Services.Played.last(), QStringLiteral("home.wav"));
    Form->btHintClick();
    EXPECT_EQ(Form->answer->toPlainText(), QStringLiteral("She"));
    Form->btHintClick();
    EXPECT_EQ(Form->answer->toPlainText(), QStringLiteral("She has"));
    EXPECT_EQ(Form->ItemHints, 3);
    Form->btHintClick();   // over the limit: not counted
    EXPECT_EQ(Form->ItemHints, 3);
    EXPECT_EQ(Form->SessionHints, 3);
    EXPECT_EQ(Form->lbComment->text(), QStringLiteral(" No more hints"));
    EXPECT_EQ(Services.Played.last(), QStringLiteral("HO"));
    EXPECT_TRUE(Form->lInd->text().endsWith(QStringLiteral("Hints used 3/3")));

    // A right answer after hints is praised but not credited.
    Answer(QStringLiteral("She has gone home"));
    EXPECT_EQ(Drill->CorrectCount, 0);
    EXPECT_EQ(Form->lbComment->text(), QStringLiteral(" Done with help"));
}

// With the limit at 0 and SoundFirst off, the first hint shows the whole answer in lCorrect, so it
// counts for nothing and the later right answer is still credited.
TEST_F(SessionTest, HintThatGivesTheWholeAnswerIsNotCounted)
{
    ZXOptions.HintLimit = 0;
    ZXOptions.SoundFirst = false;
    Open(ModeLearn, WriteExercise({{QStringLiteral("Who?"), {QStringLiteral("Me")}}}));
    Form->btHintClick();
    EXPECT_TRUE(Form->HintsExhausted);
    EXPECT_EQ(Form->lCorrect->text(), QStringLiteral("Me "));
    EXPECT_EQ(Form->ItemHints, 0);
    Form->btHintClick();
    EXPECT_EQ(Form->lbComment->text(), QStringLiteral(" No more hints"));
    Answer(QStringLiteral("Me"));
    EXPECT_EQ(Drill->CorrectCount, 1);   // still credited
}

TEST_F(SessionTest, NoHintsInTest)
{
    Open(ModeTest, WriteSimple(2));
    EXPECT_FALSE(Form->btHint->isEnabled());
    Form->btHintClick();
    EXPECT_EQ(Form->ItemHints, 0);
}

struct CloseCase {
    int BoxResult;
    bool Closes;
};
void PrintTo(const CloseCase &c, std::ostream *os) { *os << "box result " << c.BoxResult; }

class CloseQuestionTest : public SessionTest, public testing::WithParamInterface<CloseCase> {};

// Esc reaches the window as a real key press, so the close question comes from the dialog's own
// key handling, not from a direct call.
TEST_P(CloseQuestionTest, EscAsksTheCloseQuestion)
{
    Services.QuestionAnswer = GetParam().BoxResult;
    Open(ModeTest, WriteSimple(3));
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    ASSERT_EQ(Services.QuestionBoxes().size(), 1);
    EXPECT_EQ(Services.QuestionBoxes()[0].Text, QStringLiteral("Do you really want to stop the drill session?"));
    EXPECT_EQ(Form->isVisible(), !GetParam().Closes);
    EXPECT_TRUE(Services.Records.isEmpty());   // items were left
}

// Yes closes; No and a box closed without a button keep the session.
INSTANTIATE_TEST_SUITE_P(Answers, CloseQuestionTest,
                         testing::Values(CloseCase{3, true}, CloseCase{4, false}, CloseCase{0, false}));

// The answer 4 is No in both questions, so the window stays open after each of them.
TEST_F(SessionTest, WindowCloseButtonAsksTooAndExitAsksWhileItemsAreLeft)
{
    Services.QuestionAnswer = 4;
    Open(ModeTest, WriteSimple(2));
    Form->close();
    Form->btExitClick();
    EXPECT_EQ(Services.QuestionBoxes().size(), 2);
    EXPECT_TRUE(Form->isVisible());
}

// The last item is answered but Next is not pressed; the default answer 3 says Yes to the close
// question, and the record holds both answers only once.
TEST_F(SessionTest, ClosingAfterTheLastAnswerBeforeNextSavesOnce)
{
    Open(ModeTest, WriteSimple(2));
    Answer(RightAnswer());
    Form->btNextClick();
    Answer(RightAnswer());
    Form->reject();   // Esc, Yes
    EXPECT_FALSE(Form->isVisible());
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 2);
}

// With no items left, Exit shows the closing message without asking, and a later Next can add no
// second record.
TEST_F(SessionTest, ExitWhenEverythingIsDoneEndsWithoutAsking)
{
    Open(ModeTest, WriteSimple(1));
    Answer(RightAnswer());
    Form->btExitClick();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Services.QuestionBoxes().isEmpty());
    EXPECT_TRUE(Services.Boxes.last().Text.startsWith(TestDonePrefix));
    EXPECT_EQ(Services.Records.size(), 1);
    Form->btNextClick();   // nothing more happens after the end
    EXPECT_EQ(Services.Records.size(), 1);
}

// A right answer queues three sounds in order: the effect, the "CC" comment and the item's answer
// sound. In the second part, OnPlay presses Next once while the effect plays, which drops the "IC"
// comment and ends the one-item-left session.
TEST_F(SessionTest, FeedbackQueuePlaysInOrderAndNextCutsItShort)
{
    ZXOptions.Sound.Correct.EffectFile = QStringLiteral("good.wav");
    Services.SoundMs = 5;
    Open(ModeTest, WriteExercise({{QStringLiteral("Q"), {QStringLiteral("A")}, QString(), QString(), QStringLiteral("a.wav")},
                                  {QStringLiteral("R"), {QStringLiteral("B")}}}));
    Services.Played.clear();
    Answer(QStringLiteral("A"));
    EXPECT_EQ(Services.Played, (QStringList{QStringLiteral("good.wav"), QStringLiteral("CC"), QStringLiteral("a.wav")}));
    EXPECT_EQ(Form->lbComment->text(), QStringLiteral(" Well done"));

    // Next inside the wait of the first sound: the rest is dropped and the
    // new item is left alone by the check that was cut short.
    Form->btNextClick();
    Services.Played.clear();
    Services.SoundMs = 200;
    bool pressed = false;
    Services.OnPlay = [&](const QString &) {
        if (pressed) return;
        pressed = true;
        Form->btNextClick();
    };
    ZXOptions.Sound.Wrong.EffectFile = QStringLiteral("bad.wav");
    Answer(QStringLiteral("nonsense"));
    EXPECT_EQ(Services.Played.first(), QStringLiteral("bad.wav"));
    EXPECT_FALSE(Services.Played.contains(QStringLiteral("IC")));
    EXPECT_TRUE(Form->Finished);   // Next ended the session inside the wait
    EXPECT_EQ(Services.Records.size(), 1);
}

// The 10 s sound only ends through Exit, pressed from OnPlay; the window must stop the sound and
// close without playing anything after the effect.
TEST_F(SessionTest, ExitInsideASoundWaitClosesWithoutTouchingTheItem)
{
    Services.SoundMs = 10000;   // only Exit can end this wait
    ZXOptions.Sound.Correct.EffectFile = QStringLiteral("long.wav");
    Services.QuestionAnswer = 3;
    Open(ModeLearn, WriteSimple(3));
    Services.OnPlay = [&](const QString &) { Form->btExitClick(); };
    Answer(RightAnswer());
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Services.Playing);
    EXPECT_EQ(Services.Played.size(), 1);   // nothing after the effect
}

// Closing the window while recording is on must stop the recording.
TEST_F(SessionTest, RecordingStopsWhenTheWindowCloses)
{
    Open(ModeLearn, WriteExercise({{QStringLiteral("Q"), {QStringLiteral("A")}, QString(), QString(), QStringLiteral("a.wav")},
                                  {QStringLiteral("R"), {QStringLiteral("B")}}}));
    Answer(QStringLiteral("A"));
    ASSERT_TRUE(Form->btRec->isEnabled());
    Form->btRecClick();
    EXPECT_TRUE(Services.Recording);
    EXPECT_TRUE(Form->btRec->isChecked());
    Form->reject();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Services.Recording);
}

// A second press of Rec stops the recording, its timer and the button's checked state together.
TEST_F(SessionTest, RecordTwiceStartsAndStops)
{
    Open(ModeLearn, WriteExercise({{QStringLiteral("Q"), {QStringLiteral("A")}, QString(), QString(), QStringLiteral("a.wav")}}));
    Answer(QStringLiteral("A"));
    Form->btRecClick();
    EXPECT_TRUE(Form->RecTimer->isActive());
    Form->btRecClick();
    EXPECT_FALSE(Services.Recording);
    EXPECT_FALSE(Form->RecTimer->isActive());
    EXPECT_FALSE(Form->btRec->isChecked());
}

// Look-up mode lasts for one click: the first click on the question label searches its text, and
// the second click searches nothing.
TEST_F(SessionTest, LookUpSearchesTheClickedLabelOnce)
{
    Open(ModeLearn, WriteSimple(2));
    Form->btDictionaryClick();
    EXPECT_TRUE(Form->LookUpMode);
    QTest::mouseClick(Form->lQuestion, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Services.Searches, QStringList{Form->lQuestion->text()});
    EXPECT_FALSE(Form->LookUpMode);
    QTest::mouseClick(Form->lQuestion, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Services.Searches.size(), 1);
}

// The window's background drags it as a message box's does; while a click
// looks a word up it drags nothing.
class SessionDragTest : public SessionTest, public testing::WithParamInterface<TDragCase> {};

// Each case from BackgroundDragCases drags the main image and checks that the window moves as a
// message box would.
TEST_P(SessionDragTest, TheBackgroundDragsTheWindowAsABoxIsDragged)
{
    Open(ModeLearn, WriteSimple(2));
    RunBackgroundDrag(Form.get(), Form->MainIMG, GetParam());
}

// The same drag with no expected movement; in look-up mode the press must neither move the window
// nor start a search.
TEST_P(SessionDragTest, NothingIsDraggedWhileAClickLooksAWordUp)
{
    Open(ModeLearn, WriteSimple(2));
    Form->btDictionaryClick();
    ASSERT_TRUE(Form->LookUpMode);
    TDragCase still = GetParam();
    still.Moved = {};
    still.PastTheScreen = false;
    RunBackgroundDrag(Form.get(), Form->MainIMG, still);
    EXPECT_TRUE(Services.Searches.isEmpty());
}

// Each instance takes its name from the case's Name field.
INSTANTIATE_TEST_SUITE_P(SessionWindow, SessionDragTest, testing::ValuesIn(BackgroundDragCases()),
                         [](const testing::TestParamInfo<TDragCase> &info) { return std::string(info.param.Name); });

// One tick of SoundTimer ends a sound that is still marked as playing and stops the timer.
TEST_F(SessionTest, SoundTimerIsTheWatchdog)
{
    Open(ModeTest, WriteSimple(1));
    auto *timer = Form->findChild<QTimer *>(QStringLiteral("SoundTimer"));
    ASSERT_EQ(timer, Form->SoundTimer);
    Services.Playing = true;
    timer->start();
    Form->SoundTimerTimer();
    EXPECT_FALSE(Services.Playing);
    EXPECT_FALSE(timer->isActive());
}

// With no button bitmaps found, OK falls back to a text caption rather than an empty button.
TEST_F(SessionTest, MissingBitmapsLeaveCaptionedButtons)
{
    Open(ModeTest, WriteSimple(1));
    EXPECT_FALSE(Form->btOK->HasBitmap());
    EXPECT_FALSE(Form->btOK->text().isEmpty());
}

} // namespace

namespace {

// Runs with the program's statistics code and a student list of its own, then rereads the student
// file to check for exactly one record with 1 right and 1 wrong answer.
TEST_F(SessionTest, SessionAppendsOneRecordToTheStudentsAndTheSharedFile)
{
    TRealStatisticsServices real;
    SetSessionServices(&real);
    const QString oldData = DataDir;
    DataDir = Folders.DataDir();
    QDir().mkpath(DataDir + QStringLiteral("Data"));
    ZXOptions.StudentName = QStringLiteral("Anna");
    ZXOptions.UseDefaultStudent = false;
    ZXOptions.SharedStatisticsFile = Folders.DataDir() + QStringLiteral("shared.sta");
    TStudents students;
    Students = &students;

    Open(ModeTest, WriteSimple(2));
    Answer(RightAnswer());
    Form->btNextClick();
    Answer(QStringLiteral("x"));
    Form->btNextClick();
    EXPECT_FALSE(Form->isVisible());

    ZXOptions.SharedStatisticsFile.clear();
    TStudents reread;
    ASSERT_TRUE(reread.LoadFromFile());
    const int i = reread.IndexOfStudent(QStringLiteral("Anna"));
    ASSERT_GE(i, 0);
    ASSERT_EQ(reread[i].Stats.Count(), 1);
    EXPECT_EQ(reread[i].Stats[0].CorrectAnswers, 1);
    EXPECT_EQ(reread[i].Stats[0].WrongAnswers, 1);
    EXPECT_EQ(reread[i].Stats[0].IsTest, 1);
    // The shared file must hold exactly one flat record for the student, so its size equals that
    // record's size.
    EXPECT_EQ(QFileInfo(Folders.DataDir() + QStringLiteral("shared.sta")).size(),
              TStudents::FlatRecord(QStringLiteral("Anna"), reread[i].Stats[0]).size());

    // The globals go back before the test ends, because the local TStudents and the real services
    // are destroyed with this scope.
    Students = nullptr;
    DataDir = oldData;
    SetSessionServices(&Services);
}

} // namespace

namespace {

// Show All stays disabled until an answer has been checked; for these three answers its list has
// four lines, and the toggle shows and hides the panel.
TEST_F(SessionTest, ShowAllListsEveryVariantAfterOk)
{
    Open(ModeLearn, WriteExercise({{QStringLiteral("Q"),
                                    {QStringLiteral("He has [already/just] gone"), QStringLiteral("He left"),
                                     QStringLiteral("He went")}}}));
    EXPECT_FALSE(Form->btShowAll->isEnabled());
    Answer(QStringLiteral("x"));
    ASSERT_TRUE(Form->btShowAll->isEnabled());
    Form->btShowAll->setChecked(true);
    EXPECT_EQ(Form->mShowAll->toPlainText().split(u'\n').size(), 4);
    EXPECT_TRUE(Form->pnShowAll->isVisibleTo(Form.get()));
    Form->btShowAll->setChecked(false);
    EXPECT_FALSE(Form->pnShowAll->isVisibleTo(Form.get()));
}

// The handbook receives the exercise's HelpIndex as it is, 42 and then 0, while Help uses a fixed
// topic whatever the index is.
TEST_F(SessionTest, GrammarFallsBackToTheExerciseTopicAndHelpUsesTheKindTopic)
{
    Open(ModeLearn, WriteSimple(1));
    Drill->Header.HelpIndex = 42;
    Form->btGrammarClick();
    Drill->Header.HelpIndex = 0;
    Form->btGrammarClick();
    EXPECT_EQ(Services.HandbookTopics, (QList<int>{42, 0}));
    Form->acHelpExecute();
    EXPECT_EQ(Services.HelpTopics, QList<int>{11030});
}

// The tip box appears once and clears ShowDicHint; DataDir points at the test folder because
// clearing it saves the options.
TEST_F(SessionTest, DictionaryTipIsShownUntilTicked)
{
    ZXOptions.ShowDicHint = true;
    const QString oldData = DataDir;
    DataDir = Folders.DataDir();   // the options are saved when the tip is ticked off
    Open(ModeLearn, WriteSimple(1));
    const int before = Services.Boxes.size();
    Form->btDictionaryClick();
    EXPECT_EQ(Services.Boxes.size(), before + 1);
    EXPECT_FALSE(ZXOptions.ShowDicHint);
    QTest::mouseClick(Form->lbComment, Qt::LeftButton, {}, QPoint(1, 1));
    Form->btDictionaryClick();
    EXPECT_EQ(Services.Boxes.size(), before + 1);
    DataDir = oldData;
}

// Rec pressed during the 10 s answer sound ends that wait and starts recording; calling
// RecTimerTimer stands for the recording time running out, which stops it without closing the
// window.
TEST_F(SessionTest, RecordingEndsByItselfAndRecInsideAWaitEndsIt)
{
    Open(ModeLearn, WriteExercise({{QStringLiteral("Q"), {QStringLiteral("A")}, QString(), QString(), QStringLiteral("a.wav")},
                                  {QStringLiteral("R"), {QStringLiteral("B")}}}));
    Services.SoundMs = 10000;
    Services.OnPlay = [&](const QString &) { Form->btRecClick(); };   // Rec while the answer sound plays
    Answer(QStringLiteral("A"));
    EXPECT_FALSE(Services.Playing);
    EXPECT_TRUE(Services.Recording);
    Form->RecTimerTimer();   // ten seconds later
    EXPECT_FALSE(Services.Recording);
    EXPECT_FALSE(Form->btRec->isChecked());
    EXPECT_TRUE(Form->isVisible());
}

} // namespace

namespace {

// A path that does not exist and a file whose content is not an exercise must each end with an
// error box and a closed window; processEvents lets the queued close run.
TEST_F(SessionTest, AnExerciseThatCannotBeReadIsReportedAndTheWindowCloses)
{
    const QString file = Folders.WriteFile(QStringLiteral("data/broken.fix"), QByteArray("ZX51 not an exercise"));
    Open(ModeTest, Folders.DataDir() + QStringLiteral("missing.fix"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form->isVisible());
    ASSERT_FALSE(Services.Boxes.isEmpty());
    EXPECT_EQ(Services.Boxes.last().Icon, 2);
    EXPECT_TRUE(Services.QuestionBoxes().isEmpty());
    EXPECT_TRUE(Services.Records.isEmpty());
    Open(ModeTest, file);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form->isVisible());
}

} // namespace

namespace {

// An empty exercise ends the session while exec is starting. The single shot closes the dialog
// through QDialog::done only if exec never returns, and rescued tells the two apart.
TEST_F(SessionTest, AModalSessionThatEndsWhileShowingStillReturns)
{
    Form = std::make_unique<TFIXTestFrm>();
    Form->Mode = ModeTest;
    Form->ExerciseFile = WriteExercise({});   // no items: the session ends at once
    bool rescued = false;
    // A backstop for a session that never returns, never a measure of speed.
    QTimer::singleShot(EventWaitMs, Form.get(), [&] {
        rescued = true;
        Form->QDialog::done(0);
    });
    Form->exec();
    EXPECT_FALSE(rescued);
    EXPECT_TRUE(Form->Finished);
    EXPECT_TRUE(Services.Records.isEmpty());   // an empty exercise records nothing
}

} // namespace

namespace {

// Showing the window plays nothing. The first FormActivate shows the instructions and then plays
// q1.wav, and a second call does nothing. Later item sounds come from Next.
TEST_F(SessionTest, FirstItemSoundComesAfterTheInstructionsLaterOnesFromNextItem)
{
    ZXOptions.PlayQuestions = true;
    Form = std::make_unique<TFIXTestFrm>();
    Form->Mode = ModeLearn;
    Form->ExerciseFile = WriteExercise({{QStringLiteral("Q"), {QStringLiteral("A")}, QString(), QStringLiteral("q1.wav")},
                                        {QStringLiteral("R"), {QStringLiteral("B")}, QString(), QStringLiteral("q2.wav")}});
    Form->show();
    EXPECT_TRUE(Services.Played.isEmpty());
    Form->FormActivate();
    Form->FormActivate();   // once only
    ASSERT_EQ(Services.Boxes.size(), 1);
    EXPECT_EQ(Services.Boxes[0].Text, QStringLiteral("Instructions"));
    EXPECT_EQ(Services.Played, QStringList{QStringLiteral("q1.wav")});
    Answer(QStringLiteral("A"));
    Services.Played.clear();
    Form->btNextClick();
    EXPECT_EQ(Services.Played, QStringList{QStringLiteral("q2.wav")});
}

} // namespace

namespace {

// The title comes from the description, or from the English description while the block's
// TSpeaking is alive. With ShowFileName on, the line ends with the file name instead.
TEST_F(SessionTest, InfoLineShowsTheTitleOrTheShortenedPath)
{
    Open(ModeTest, WriteSimple(1));
    EXPECT_EQ(Form->lInfo->text(), QStringLiteral("TEST: Test exercise"));
    Form.reset();
    // In English the title is the exercise's English description.
    {
        TDrill drill;
        drill.LoadFromFile(WriteSimple(1), QString());
        drill.Header.Description2.Str = QStringLiteral("The exercise in English");
        ASSERT_TRUE(drill.SaveToFile(drill.FileName));
        const TSpeaking english(InterfaceLanguages[1], QString());
        Open(ModeTest, drill.FileName);
        EXPECT_EQ(Form->lInfo->text(), QStringLiteral("TEST: The exercise in English"));
        Form.reset();
    }
    ZXOptions.ShowFileName = true;
    Open(ModeView, WriteSimple(1));
    EXPECT_TRUE(Form->lInfo->text().startsWith(QStringLiteral("VIEW: ")));
    EXPECT_TRUE(Form->lInfo->text().endsWith(QStringLiteral("test.fix")));
}

} // namespace
