/*
 * Tests of the two choice windows, TMLTTestFrm and TMPDTestFrm, built on WindowTest. Each test
 * writes an exercise with WriteKind and opens it with OpenWindow in test or learn mode. It then
 * presses keys or clicks answer buttons. Results are read from the button marks, the shared Drill
 * counters and what Services collected: message boxes, session records, played sounds, help topics
 * and searches. ChooseText finds a button by its caption, so no test depends on the shuffled
 * order.
 */
#include "tests/sessions/WindowFixture.h"

#include "core/ui/ButtonKeys.h"
#include "sessions/MLTTest.h"
#include "sessions/MPDTest.h"
#include "sessions/PictureBox.h"
#include "sessions/SkinButton.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmapCache>

#include <malloc.h>
#include <QTest>

namespace {

class ChoiceWindowTest : public WindowTest {
protected:
    // Chooses the shown button that holds text, by its key or by a click.
    void ChooseText(TMLTTestFrm &form, const QString &text, bool byKey = false)
    {
        for (int n = 1; n <= ChoiceButtonCount; ++n)
            if (form.Board().Button(n).Shown && form.Board().Button(n).Caption == text) {
                // Key A picks button 1, B picks button 2 and so on, following Key_A + n - 1.
                if (byKey)
                    QTest::keyClick(&form, Qt::Key(Qt::Key_A + n - 1));
                else
                    QTest::mouseClick(form.MLTAns[n - 1], Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button shows " << text.toStdString();
    }
    // CCount indexes the item's answer list, so this is the stored right answer's text.
    QString RightText() { return Item().Answers[Item().CCount].Answer; }
    QString WrongText()
    {
        // Gives the first answer whose index differs from CCount, or an empty string when there is
        // none.
        for (int i = 0; i < Item().Answers.Count(); ++i)
            if (i != Item().CCount) return Item().Answers[i].Answer;
        return {};
    }
};

// The third field is the 0-based index of the right answer. Here the right answers are "have",
// "is" and "are".
const QList<TKindItem> ThreeItems{
    {QStringLiteral("i _ a cat."), {QStringLiteral("has"), QStringLiteral("have"), QStringLiteral("are")}, 1},
    {QStringLiteral("She _ here."), {QStringLiteral("is"), QStringLiteral("am")}, 0},
    {QStringLiteral("We _ friends."), {QStringLiteral("is"), QStringLiteral("am"), QStringLiteral("are")}, 2}};

TEST_F(ChoiceWindowTest, TestSessionJudgesChoicesByKeysAndWritesOneRecord)
{
    TMLTTestFrm &form = OpenWindow<TMLTTestFrm>(0, ModeTest, WriteKind(0, ThreeItems, 101));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // In test mode OK is hidden, and Next is shown but stays disabled until a choice is made.
    EXPECT_FALSE(form.btOK->isVisible());
    EXPECT_TRUE(form.btNext->isVisible());
    EXPECT_FALSE(form.btNext->isEnabled());
    QTest::keyClick(&form, Qt::Key_Return);   // nothing to go on from yet
    EXPECT_EQ(Drill->CurrentIndex, 0);
    EXPECT_FALSE(form.MLTAns[3]->isVisible());

    ChooseText(form, RightText(), true);
    EXPECT_TRUE(form.Submitted);
    EXPECT_EQ(form.lQuestion->text(), "I have a cat.");   // filled, capital first letter
    EXPECT_EQ(form.MLTAns[form.CorrectButtonIndex() - 1]->Mark(), TAnswerMark::Right);
    // After a choice every answer button is disabled, which is what refuses a second choice.
    for (TAnswerButton *b : form.MLTAns) EXPECT_FALSE(b->isEnabled());
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(Drill->CurrentIndex, 1);

    // A wrong choice: red, and the right answer green.
    const QString wrong = WrongText();
    ChooseText(form, wrong, true);
    int red = 0, green = 0;
    for (int n = 1; n <= ChoiceButtonCount; ++n) {
        red += form.MLTAns[n - 1]->Mark() == TAnswerMark::Wrong;
        green += form.MLTAns[n - 1]->Mark() == TAnswerMark::Right;
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(green, 1);
    EXPECT_EQ(form.MLTAns[form.CorrectButtonIndex() - 1]->Mark(), TAnswerMark::Right);
    QTest::keyClick(&form, Qt::Key_D);   // a second choice on the item is refused
    // AnsweredCount stays at 2, so the D press counted nothing.
    EXPECT_EQ(Drill->AnsweredCount, 2);
    QTest::keyClick(&form, Qt::Key_Return);

    ChooseText(form, RightText(), true);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    ASSERT_FALSE(Services.Boxes.isEmpty());
    // Two right out of three gives 2/3 = 66.7 %, shown as 67 %.
    EXPECT_TRUE(Services.Boxes.last().Text.endsWith(QStringLiteral(". % dobrych:  67 %")))
        << Services.Boxes.last().Text.toStdString();
    // The whole session writes one record: three questions, two answered right and one wrong.
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].IsTest, 1);
    EXPECT_EQ(Services.Records[0].Questions, 3);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 2);
    EXPECT_EQ(Services.Records[0].WrongAnswers, 1);
}

// The keys table makes Return the Next key once an answer is chosen,
// wherever the focus is: a button the learner tabbed to does not take it.
// Before a choice a focused button takes Return, as in every window.
TEST_F(ChoiceWindowTest, AfterAChoiceReturnIsNextWhereverTheFocusIs)
{
    InstallButtonReturn();
    for (const quint8 kind : {quint8(0), quint8(1)}) {
        SCOPED_TRACE(kind);
        Services.HelpTopics.clear();
        const QString file = WriteKind(kind, ThreeItems, 101);
        // Kind 0 opens the MLT window and kind 1 the MPD window. The cast gives both branches one
        // reference type, which compiles only because TMPDTestFrm derives from TMLTTestFrm.
        TMLTTestFrm &form = kind == 0 ? static_cast<TMLTTestFrm &>(OpenWindow<TMLTTestFrm>(kind, ModeLearn, file))
                                      : OpenWindow<TMPDTestFrm>(kind, ModeLearn, file);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.btHelp->setFocus();
        // Before any choice, Return on the focused Help button is taken by that button, so one
        // help topic is recorded.
        QTest::keyClick(form.btHelp, Qt::Key_Return);
        EXPECT_EQ(Services.HelpTopics.size(), 1);
        const int first = Drill->CurrentIndex;
        ChooseText(form, RightText(), true);
        ASSERT_TRUE(form.btNext->isEnabled());
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            form.btHelp->setFocus();
            // A growing ItemSerial shows the key moved to a new item. HelpTopics staying at 1
            // shows that Help did not take the key.
            const quint64 serial = form.ItemSerial();
            // Enter is sent with KeypadModifier, as the keypad Enter key would send it.
            QTest::keyClick(form.btHelp, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(Services.HelpTopics.size(), 1);
            EXPECT_GT(form.ItemSerial(), serial);
            // Answers the new item so the next key in the loop again finds Next enabled.
            ChooseText(form, RightText(), true);
        }
        EXPECT_NE(Drill->CurrentIndex, first);
        // Closes this window so the other kind opens on its own.
        Window.reset();
    }
}

// A session's texts are held in a few shared blocks while its exercise is
// the current one; once the next exercise is loaded, the closed session
// holds nothing of them. (A first session warms what every session shares:
// its pictures, the style's drawings.)
TEST_F(ChoiceWindowTest, AClosedSessionsTextsAreFreedWithTheNextExercise)
{
    const auto heapInUse = [] {
        // Measures glibc heap in use: bytes in allocated chunks plus bytes in mmapped blocks.
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    QList<TKindItem> many;
    // 3000 items with long questions, so the exercise's texts take many blocks.
    for (int i = 0; i < 3000; ++i)
        many.append({QStringLiteral("Question %1 of a long exercise whose texts take their blocks, _ here.").arg(i),
                     {QStringLiteral("answer one %1").arg(i), QStringLiteral("answer two %1").arg(i)},
                     0});
    // Of its own name: the next file written takes the same one.
    const QString written = WriteKind(0, many);
    const QString large = QFileInfo(written).absolutePath() + QStringLiteral("/Large.MLT");
    ASSERT_TRUE(QFile::rename(written, large));
    const QString small = WriteKind(0, ThreeItems);
    const auto session = [&](const QString &file) {
        TMLTTestFrm &form = OpenWindow<TMLTTestFrm>(0, ModeLearn, file);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Answers and passes two items.
        for (int i = 0; i < 2; ++i) {
            ChooseText(form, RightText(), true);
            QTest::keyClick(&form, Qt::Key_Return);
        }
        // Every question read, as a session to the end reads them.
        for (int i = 0; i < Drill->Questions.Count(); ++i) ASSERT_FALSE(Drill->Questions[i].Question.isEmpty());
        // The window is closed and reset, and any objects queued with deleteLater are deleted.
        // Loading the small exercise then replaces the large exercise's items in Drill.
        form.close();
        Window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Drill->LoadFromFile(small, QString());
        // What the style drew of this window's controls goes, not to be
        // counted: the cache has a bound of its own.
        const int limit = QPixmapCache::cacheLimit();
        // Dropping the limit to zero and restoring it empties the pixmap cache while keeping the
        // cache's bound.
        QPixmapCache::setCacheLimit(0);
        QPixmapCache::setCacheLimit(limit);
    };
    session(small);
    // The baseline is taken after a first small session has already warmed what sessions share.
    const qint64 before = heapInUse();
    session(large);
    // Its texts held, the large exercise keeps some 800 KB; the toolkit's
    // own caches move by some tens.
    EXPECT_LT(heapInUse() - before, 200 * 1000);
}

TEST_F(ChoiceWindowTest, RightAnswerOnNoButtonColoursNothingGreen)
{
    // The stored right answer names no answer of the item.
    TMLTTestFrm &form = OpenWindow<TMLTTestFrm>(0, ModeTest,
                                                WriteKind(0, {{QStringLiteral("Q"), {QStringLiteral("a"), QStringLiteral("b")}, 7}}));
    // The stored index 7 names neither of the two answers, so no button is right and the index is
    // -1.
    EXPECT_EQ(form.CorrectButtonIndex(), -1);
    // Button 1 is the chosen wrong answer and turns red. Button 2 stays Open because nothing is
    // right.
    form.MLTAns1Click(1);
    EXPECT_EQ(form.MLTAns[0]->Mark(), TAnswerMark::Wrong);
    EXPECT_EQ(form.MLTAns[1]->Mark(), TAnswerMark::Open);
    EXPECT_EQ(Drill->AnsweredCount, 1);
    EXPECT_EQ(Drill->CorrectCount, 0);
    form.btExitClick();   // every item done: the end by Exit keeps one blank before the percentage
    // Zero right out of one gives 0 %.
    EXPECT_TRUE(Services.Boxes.last().Text.endsWith(QStringLiteral(" % dobrych:  0 %")));
    EXPECT_FALSE(Services.Boxes.last().Text.contains(QStringLiteral(". %")));
    EXPECT_EQ(Services.Records.size(), 1);
}

TEST_F(ChoiceWindowTest, AnItemWithoutAnswersIsPassedOver)
{
    ZXOptions.Intensity = 1;
    ZXOptions.AutoRepeat = true;
    QList<TKindItem> items{{QStringLiteral("empty"), {}}, {QStringLiteral("Q"), {QStringLiteral("a"), QStringLiteral("b")}, 0}};
    TMLTTestFrm &form = OpenWindow<TMLTTestFrm>(0, ModeLearn, WriteKind(0, items));
    // The empty item shows no buttons, yet Next is enabled so the item can be passed over.
    EXPECT_EQ(form.Board().ShownCount(), 0);
    ASSERT_TRUE(form.btNext->isEnabled());
    form.btNextClick();
    EXPECT_EQ(Item().Question, "Q");
    form.MLTAns1Click(form.CorrectButtonIndex());
    EXPECT_EQ(Drill->CorrectCount, 1);
    form.btNextClick();
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(Services.Records.size(), 1);
    // The record counts only the one item that had answers.
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 1);
}

struct EliminationCase {
    int limit;
    // After each hint: struck-out answers, counted hints; -1 struck: over the limit.
    std::vector<std::pair<int, int>> steps;
};
// Only the limit is printed, which names each case in gtest output.
void PrintTo(const EliminationCase &c, std::ostream *os) { *os << "limit " << c.limit; }

class EliminationTest : public ChoiceWindowTest, public testing::WithParamInterface<EliminationCase> {};

TEST_P(EliminationTest, HintsPlayTheSoundThenStrikeWrongAnswersOut)
{
    const EliminationCase &c = GetParam();
    // A HintLimit of 0 lets the case below take a fourth hint that a limit of 3 refuses.
    ZXOptions.HintLimit = quint8(c.limit);
    ZXOptions.Hints = true;
    ZXOptions.SoundFirst = true;
    ZXOptions.Sound.SoundOn = true;
    const QStringList five{"cat", "dog", "cow", "hen", "pig"};
    TMLTTestFrm &form = OpenWindow<TMLTTestFrm>(
        0, ModeLearn, WriteKind(0, {{QStringLiteral("Q"), five, 2, {}, {}, {}, {{}, {}, QStringLiteral("cow.wav")}}}));
    ZXOptions.Intensity = 1;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        Services.Played.clear();
        form.btHintClick();
        int struck = 0;
        // Counts the struck-out buttons among the five answers.
        for (int n = 1; n <= 5; ++n) struck += form.Board().Button(n).Mark == TAnswerMark::Wrong;
        const auto [wantStruck, wantHints] = c.steps[i];
        // When the limit is reached, only the comment text is checked.
        if (wantStruck < 0) {
            EXPECT_EQ(form.lbComment->text(), " No more hints") << "hint " << i + 1;
            continue;
        }
        EXPECT_EQ(struck, wantStruck) << "hint " << i + 1;
        EXPECT_EQ(form.ItemHints, wantHints) << "hint " << i + 1;
        // With SoundFirst set, the first hint plays the item's sound and strikes nothing.
        if (i == 0) {
            EXPECT_EQ(Services.Played, QStringList({"cow.wav"}));
        }
    }
    // Whatever the hints did, the right button is never struck.
    EXPECT_NE(form.Board().Button(form.CorrectButtonIndex()).Mark, TAnswerMark::Wrong);
}

// With limit 3, hint 1 plays the sound, hints 2 and 3 strike one answer each, and hint 4 is
// refused. With limit 0, a fourth hint strikes a third answer, and a fifth finds only one wrong
// answer left: it clears the marks without counting, and the sixth is refused.
INSTANTIATE_TEST_SUITE_P(Limits, EliminationTest,
                         testing::Values(EliminationCase{3, {{0, 1}, {1, 2}, {2, 3}, {-1, 3}}},
                                         EliminationCase{0, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}, {-1, 4}}}),
                         [](const testing::TestParamInfo<EliminationCase> &info) {
                             return "Limit" + std::to_string(info.param.limit);
                         });

TEST_F(ChoiceWindowTest, TwoAnswersWithoutSoundEndTheHintsAtOnceAndStillCredit)
{
    ZXOptions.Hints = true;
    ZXOptions.Intensity = 1;
    TMLTTestFrm &form = OpenWindow<TMLTTestFrm>(
        0, ModeLearn, WriteKind(0, {{QStringLiteral("Q"), {QStringLiteral("yes"), QStringLiteral("no")}, 0}}));
    form.btHintClick();
    // Two answers and no sound leave nothing to give. The hints end at once without being counted,
    // and Play is disabled.
    EXPECT_TRUE(form.HintsExhausted);
    EXPECT_EQ(form.ItemHints, 0);
    EXPECT_FALSE(form.btPlay->isEnabled());
    ChooseText(form, QStringLiteral("yes"));
    // The right choice still earns full credit.
    EXPECT_EQ(Drill->CorrectCount, 1);
}

TEST_F(ChoiceWindowTest, LookUpOnAnAnswerIsNoChoice)
{
    ZXOptions.ShowDicHint = false;
    ZXOptions.DictionaryInLearn = true;
    TMLTTestFrm &form = OpenWindow<TMLTTestFrm>(0, ModeLearn, WriteKind(0, ThreeItems));
    // Look-up mode makes the next click on an answer search that answer's text instead of choosing
    // it, and then leaves the mode.
    form.btDictionaryClick();
    QTest::mouseClick(form.MLTAns[0], Qt::LeftButton);
    EXPECT_EQ(Services.Searches, QStringList({form.MLTAns[0]->text()}));
    EXPECT_FALSE(form.Submitted);
    EXPECT_FALSE(form.LookUpMode);
    // Back out of look-up mode, the same click now chooses.
    QTest::mouseClick(form.MLTAns[0], Qt::LeftButton);
    EXPECT_TRUE(form.Submitted);
}

TEST_F(ChoiceWindowTest, PictureWindowShowsPicturesAndKeepsTheQuestionsCase)
{
    WritePicture(QStringLiteral("big.png"), 400, 300);
    QList<TKindItem> items{{QStringLiteral("i have _"), {QStringLiteral("a cat"), QStringLiteral("a dog")}, 0, {},
                            QStringLiteral("big.png")},
                           {QStringLiteral("Q2"), {QStringLiteral("x"), QStringLiteral("y")}, 1, {},
                            QStringLiteral("missing.png")}};
    TMPDTestFrm &form = OpenWindow<TMPDTestFrm>(1, ModeTest, WriteKind(1, items, 101));
    // The picture keeps its natural size and is placed as PictureRect places it without shrinking.
    EXPECT_EQ(form.MPDImg->Picture().size(), QSize(400, 300));
    // Shown at its own size: only the middle is visible.
    EXPECT_EQ(form.MPDImg->PictureArea(), QRect(-100, -50, 400, 300));
    EXPECT_FALSE(form.btGrammar->isVisible());
    ChooseText(form, QStringLiteral("a cat"));
    // Unlike the MLT window in test mode, this window fills the gap but keeps the question's
    // lower-case first letter.
    EXPECT_EQ(form.lQuestion->text(), "i have a cat");
    form.btNextClick();
    EXPECT_EQ(form.MPDImg->Picture().size(), QSize(400, 300));   // not found: the old one stays
}

}  // namespace
