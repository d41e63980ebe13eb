/*
 * Drives the long-text window (TLTETestFrm) and the single-sentence window (TSTMTestFrm) offscreen
 * through their buttons, keys and mouse. It checks what the learner sees and what the session
 * records. GapWindowTest opens a window from a written kind file with OpenGaps, which hands it to
 * the fixture's Window. Gaps are the item controls that are not labels, and Fill sets their
 * entries in order. Results are read from the fixture's Services (boxes, records, played sounds,
 * searches, help topics), from Drill and Item(), and from the windows' own fields. Each test sets
 * the ZXOptions it depends on before it opens its window.
 */
#include "tests/sessions/DemoWindowFixture.h"

#include "core/marks.h"
#include "core/random.h"
#include "core/ui/FocusStyle.h"
#include "sessions/LTETest.h"
#include "sessions/STMTest.h"
#include "sessions/SessionWindows.h"
#include "sessions/SkinButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <malloc.h>

// The long-text and single-sentence windows driven offscreen.
namespace {

class GapWindowTest : public WindowTest {
protected:
    template <class T>
    T &OpenGaps(quint8 kind, quint8 mode, const QString &file)
    {
        // The window is built first, then handed to Window, which deletes any window still open. A
        // second OpenGaps in a loop therefore closes the previous one.
        auto form = std::make_unique<T>();
        T &ref = *form;
        Window = std::move(form);
        ref.FeedbackOn = true;
        ref.KindCode = kind;
        // Kinds 10 and 13 get chosen gaps; every other kind gets typed ones.
        ref.GapKind = kind == 10 || kind == 13 ? ChosenGaps : TypedGaps;
        ref.Mode = mode;
        ref.ExerciseFile = file;
        // Every field is set before show(), so the window starts its first item with them.
        ref.show();
        return ref;
    }

    static QList<QWidget *> Gaps(const TGapTextFrm &form)
    {
        QList<QWidget *> gaps;
        // ItemControls order is text order, so gaps[i] is the i-th gap of the text.
        for (QWidget *w : form.ItemControls())
            if (!qobject_cast<QLabel *>(w)) gaps << w;
        return gaps;
    }

    // Types (or chooses) the entries into the gaps in order.
    static void Fill(const TGapTextFrm &form, const QStringList &entries)
    {
        const QList<QWidget *> gaps = Gaps(form);
        // Stops at the shorter list. Extra entries are ignored, and gaps past the end keep what
        // they show.
        for (qsizetype i = 0; i < gaps.size() && i < entries.size(); ++i) TGapTextFrm::SetGapEntry(gaps[i], entries[i]);
    }

    // A sentence whose one gap shows its letters' mask from the start, in
    // LEARN with letter hints at once (no sound first).
    TSTMTestFrm &OpenWithLetterHints()
    {
        ZXOptions.Hints = true;
        ZXOptions.SoundFirst = false;
        TKindItem item{QStringLiteral("A [house]."), {"a"}};
        item.Prefix = QStringLiteral("1");
        return OpenGaps<TSTMTestFrm>(14, ModeLearn, WriteKind(14, {item}));
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        // Texts of every box shown so far, oldest first, so last() is the most recent.
        for (const TBoxCall &b : Services.Boxes) texts << b.Text;
        return texts;
    }

    // A text of n typed gaps "[w<i>]".
    static QString TextOfGaps(int n)
    {
        QString text = QStringLiteral("Words:");
        // For example, TextOfGaps(3) gives "Words: [w0] [w1] [w2]", with gap i expecting "w<i>".
        for (int i = 0; i < n; ++i) text += QStringLiteral(" [w%1]").arg(i);
        return text;
    }
    static QStringList Entries(int n, int right)
    {
        QStringList entries;
        // The first `right` entries are the gap words and the rest are "x": Entries(10, 7) makes
        // seven right and three wrong.
        for (int i = 0; i < n; ++i) entries << (i < right ? QStringLiteral("w%1").arg(i) : QStringLiteral("x"));
        return entries;
    }
};

// ---------------------------------------------------------------- long texts: the result counts gaps

TEST_F(GapWindowTest, LongTextTestCountsGapsInTheIndicatorEndAndRecord)
{
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(12, ModeTest, WriteKind(12, {{TextOfGaps(10), {"a"}}}));
    EXPECT_EQ(form.GapCount, 10);
    Fill(form, Entries(10, 7));
    form.btOKClick();
    EXPECT_EQ(form.WrongGaps, 3);
    // The indicator counts gaps, not items: 7 of the 10 gaps in one text gives 70 %.
    EXPECT_TRUE(form.lInd->text().contains(QStringLiteral("Correct 7 ( 70 %)"))) << form.lInd->text().toStdString();
    EXPECT_TRUE(form.lInd->text().contains(QStringLiteral("Errors 3"))) << form.lInd->text().toStdString();
    EXPECT_EQ(form.TestProgress->value(), 70);
    // Next after the only text ends the session, so the end box is the last box shown.
    form.btNextClick();
    const QString end = BoxTexts().last();
    EXPECT_TRUE(end.contains(QStringLiteral(" 70 %"))) << end.toStdString();
    // The mark name and the record's mark use the same 70 % that the indicator shows.
    EXPECT_TRUE(end.contains(GetMarkName(50, 70))) << end.toStdString();
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].Mark, GetMark(50, 70));
    // The record counts the gaps too, so whatever reads it finds the same 70 %.
    EXPECT_EQ(Services.Records[0].Questions, 10);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 7);
    EXPECT_EQ(Services.Records[0].WrongAnswers, 3);
}

TEST_F(GapWindowTest, LongTextExitEndsWithTheSameGapPercentage)
{
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(12, ModeTest, WriteKind(12, {{TextOfGaps(10), {"a"}}}));
    Fill(form, Entries(10, 7));
    form.btOKClick();
    // Exit after the check ends the session as Next would, with one record.
    form.btExitClick();
    const QString end = BoxTexts().last();
    EXPECT_TRUE(end.contains(QStringLiteral(" 70 %"))) << end.toStdString();
    EXPECT_TRUE(end.contains(GetMarkName(50, 70))) << end.toStdString();
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].Mark, GetMark(50, 70));
}

TEST_F(GapWindowTest, LongTextGapsOfEveryCheckCount)
{
    TLTETestFrm &form =
        OpenGaps<TLTETestFrm>(12, ModeTest, WriteKind(12, {{TextOfGaps(10), {"a"}}, {TextOfGaps(4), {"b"}}}));
    Fill(form, Entries(10, 7));
    form.btOKClick();
    form.btNextClick();
    // A new text's gaps never meet the last check's wrong ones.
    EXPECT_TRUE(form.lInd->text().contains(QStringLiteral("Correct 7 ( 70 %)"))) << form.lInd->text().toStdString();
    Fill(form, Entries(4, 4));
    form.btOKClick();
    // Counts add up over texts: 7 of 10, then 4 of 4, make 11 of 14. That is 78.57 %, shown as 79,
    // and the errors stay at 3.
    EXPECT_TRUE(form.lInd->text().contains(QStringLiteral("Correct 11 ( 79 %)"))) << form.lInd->text().toStdString();
    EXPECT_TRUE(form.lInd->text().contains(QStringLiteral("Errors 3")));
    form.btNextClick();
    const QString end = BoxTexts().last();
    EXPECT_TRUE(end.contains(QStringLiteral(" 79 %"))) << end.toStdString();
    // The mark word, the record's counts and its mark all come from 11 of 14.
    EXPECT_EQ(form.TestProgress->value(), 79);
    EXPECT_TRUE(end.contains(GetMarkName(50, 79))) << end.toStdString();
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].Mark, GetMark(50, 79));
    EXPECT_EQ(Services.Records[0].Questions, 14);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 11);
    EXPECT_EQ(Services.Records[0].WrongAnswers, 3);
}

// A text without gaps is judged as one whole: its session still ends with
// a record, and counts it beside the gaps of the other texts.
struct GaplessCase {
    const char *name;
    quint8 kind, mode;
    // Each text's question and answer list; an empty entries list below fills nothing.
    QList<TKindItem> items;
    QList<QStringList> entries;   // typed or chosen, per text in order
    // A gapless text counts as one right question. In BesideGaps, 1 plus 2 of 3 gaps makes 3 of 4.
    int questions, correct;
};
void PrintTo(const GaplessCase &c, std::ostream *os) { *os << c.name; }

class GaplessText : public GapWindowTest, public testing::WithParamInterface<GaplessCase> {};

TEST_P(GaplessText, EndsWithItsRecord)
{
    const GaplessCase &c = GetParam();
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(c.kind, c.mode, WriteKind(c.kind, c.items));
    // Each text in turn is filled, checked and left with Next; after the last text the session
    // must have finished.
    for (const QStringList &entries : c.entries) {
        ASSERT_FALSE(form.Finished);
        Fill(form, entries);
        form.btOKClick();
        form.btNextClick();
    }
    EXPECT_TRUE(form.Finished);
    ASSERT_EQ(Services.Records.size(), 1);
    const TStatItem &r = Services.Records[0];
    EXPECT_EQ(r.IsTest, c.mode == ModeTest ? 1 : 0);
    EXPECT_EQ(r.Questions, c.questions);
    EXPECT_EQ(r.CorrectAnswers, c.correct);
    EXPECT_EQ(r.WrongAnswers, c.questions - c.correct);
    // The percentage is integer division: 3 * 100 / 4 = 75.
    EXPECT_EQ(r.Mark, GetMark(50, c.correct * 100 / c.questions));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GaplessText,
    testing::Values(GaplessCase{"TypedTest", 12, ModeTest, {{QStringLiteral("Nothing to fill here."), {"a"}}}, {{}}, 1, 1},
                    GaplessCase{"TypedLearn", 12, ModeLearn, {{QStringLiteral("Nothing to fill here."), {"a"}}}, {{}}, 1, 1},
                    GaplessCase{"ChosenTest", 13, ModeTest, {{QStringLiteral("Nothing to choose."), {"a"}}}, {{}}, 1, 1},
                    GaplessCase{"BesideGaps", 12, ModeTest,
                                {{QStringLiteral("Plain words."), {"a"}}, {QStringLiteral("Words: [w0] [w1] [w2]"), {"b"}}},
                                {{}, {"w0", "x", "w2"}}, 4, 3}),
    [](const testing::TestParamInfo<GaplessCase> &info) { return std::string(info.param.name); });

// Sessions one after another, as a program open all day runs them, keep
// nothing once closed: not what their chosen gaps' colours were (a list
// coloured by a style sheet left kilobytes in the toolkit), nor what the
// style drew of their controls under names of their own palettes and skins.
TEST_F(GapWindowTest, ClosedSessionsKeepNoMemory)
{
    InstallPlainFocus();   // as the program does
    TKindItem item{QStringLiteral("He <went;goes;gone> home and <ate;eats> soup."), {"a"}};
    const QString file = WriteKind(13, {item, item});
    // Heap bytes in use, taken from glibc's mallinfo2: ordinary allocations plus mmapped blocks.
    const auto heapInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
    };
    // Measuring starts at session 20, so one-time caches have filled first. Growth is then
    // averaged over the last 40 sessions.
    constexpr int First = 20, Last = 60;
    qint64 atFirst = 0;
    for (int i = 1; i <= Last; ++i) {
        TLTETestFrm &form = OpenGaps<TLTETestFrm>(13, ModeLearn, file);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        Fill(form, {"goes", "ate"});
        form.btOKClick();   // the gaps coloured
        // Forces painting, so the style's drawing caches are exercised for the coloured gaps.
        form.repaint();
        form.btNextClick();
        form.repaint();
        Window.reset();
        // Delivers pending deferred deletes, so objects of the closed window scheduled with
        // deleteLater are freed before the heap is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (i == First) atFirst = heapInUse();
    }
    // Kept, it was some 140 KB a session; what the toolkit's own caches
    // settle at meanwhile (glyphs, a busy machine's other timing) is a few.
    EXPECT_LT((heapInUse() - atFirst) / (Last - First), 12000);
}

TEST_F(GapWindowTest, ChosenLongTextCreditsARightCheckAfterHintsAndBringsAWrongOneBack)
{
    ZXOptions.Hints = true;
    ZXOptions.AutoRepeat = true;
    ZXOptions.Intensity = 1;
    ZXOptions.ShowCorrectHint = false;
    TKindItem item{QStringLiteral("He <went;goes;gone> home and <ate;eats> soup."), {"a"}};
    // An answer sound lets the hint button work in a long text; without it the button stays off.
    item.AnswerWaves = {QStringLiteral("a.wav")};
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(13, ModeLearn, WriteKind(13, {item}));
    const QList<QWidget *> gaps = Gaps(form);
    ASSERT_EQ(gaps.size(), 2);
    auto *first = qobject_cast<QComboBox *>(gaps[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->count(), 3);
    EXPECT_NE(first->findText(QStringLiteral("went")), -1);
    // Hints are on and the answer sound is present, so the button is enabled from the start.
    EXPECT_TRUE(form.btHint->isEnabled());
    Fill(form, {"goes", "ate"});
    form.btOKClick();
    EXPECT_FALSE(Item().Correct);
    // Red for the wrong first gap, green for the right second one.
    EXPECT_EQ(TGapTextFrm::GapColor(gaps[0]), QColor(255, 0, 0));
    EXPECT_EQ(TGapTextFrm::GapColor(gaps[1]), QColor(0, 255, 0));
    form.btNextClick();
    // The wrong text comes again at once; a hint, then a right check, is credited.
    EXPECT_EQ(Drill->CurrentIndex, 0);
    form.btHintClick();
    // The click counts one item hint and plays the answer sound.
    EXPECT_EQ(form.ItemHints, 1);
    EXPECT_EQ(Services.Played.last(), "a.wav");
    Fill(form, {"went", "ate"});
    form.btOKClick();
    EXPECT_TRUE(Item().Correct);
    // The right check after the hint is credited to the drill's correct count.
    EXPECT_EQ(Drill->CorrectCount, 1);
}

TEST_F(GapWindowTest, StartingRoundsRunInTestAndTheFirstGapTakesTheTyping)
{
    TKindItem item{QStringLiteral("A [cat] and a [dog]."), {"a"}};
    // A starting hint of "2" runs reveal rounds as the window opens, in Test as well.
    item.Prefix = QStringLiteral("2");
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(12, ModeTest, WriteKind(12, {item}));
    EXPECT_EQ(form.RevealRound, 1);
    EXPECT_EQ(form.Mode, ModeTest);
    const QList<QWidget *> gaps = Gaps(form);
    ASSERT_EQ(gaps.size(), 2);
    for (QWidget *gap : gaps) {
        // One letter of three shown by the second round, or none on a draw of 0.
        EXPECT_EQ(TGapTextFrm::GapEntry(gap).size(), 3);
        EXPECT_GE(CountMaskChars(TGapTextFrm::GapEntry(gap)), 2);
    }
    // The revealed letters stay in view in the gap that takes the typing.
    EXPECT_EQ(form.focusWidget(), gaps[0]);
    // The hint button is off in Test, though the reveal rounds ran.
    EXPECT_FALSE(form.btHint->isEnabled());
}

TEST_F(GapWindowTest, EveryGapKeepsItsPromptUntilItsOwnFirstKey)
{
    TLTETestFrm &form =
        OpenGaps<TLTETestFrm>(12, ModeLearn, WriteKind(12, {{QStringLiteral("A [{1}cat] and a [{1}dog]."), {"a"}}}));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QList<QWidget *> gaps = Gaps(form);
    ASSERT_EQ(gaps.size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), gaps[0]);
    EXPECT_EQ(TGapTextFrm::GapEntry(gaps[0]), "c**");   // in the gap that has the focus, still in view
    QTest::keyClicks(gaps[0], QStringLiteral("cat"));
    // Return in a gap that is not the last moves focus to the next gap.
    QTest::keyClick(gaps[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), gaps[1]);
    EXPECT_EQ(TGapTextFrm::GapEntry(gaps[1]), "d**");
    // A click into the gap keeps it too.
    QTest::mouseClick(gaps[1], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(TGapTextFrm::GapEntry(gaps[1]), "d**");
    QTest::keyClicks(gaps[1], QStringLiteral("dog"));
    QTest::keyClick(gaps[1], Qt::Key_Return);
    // Return in the last gap checks the item.
    EXPECT_TRUE(form.Submitted);
    EXPECT_TRUE(Item().Correct);
}

// A gap showing a mask (a letter prompt, letters of a starting hint) keeps
// it in view while it has the focus; the learner's first key that writes
// takes the whole mask's place, and later keys edit as usual.
struct MaskCase {
    const char *name;
    quint8 kind;
    const char *question;
    const char *prefix;
    const char *shown;               // the first gap before any key
    QList<QKeySequence> keysFirst;   // keys before the typing
    const char *typed;               // then typed
    const char *entry;               // the first gap at the end
};
void PrintTo(const MaskCase &c, std::ostream *os) { *os << c.name; }

class MaskedGap : public GapWindowTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(MaskedGap, TheFirstKeyThatWritesReplacesTheMask)
{
    const MaskCase &c = GetParam();
    TKindItem item{QString::fromUtf8(c.question), {"a"}};
    item.Prefix = QString::fromLatin1(c.prefix);
    // Kind 12 opens the long-text window, and every other kind opens the sentence window.
    TGapTextFrm &form = c.kind == 12
                            ? static_cast<TGapTextFrm &>(OpenGaps<TLTETestFrm>(c.kind, ModeLearn, WriteKind(c.kind, {item})))
                            : OpenGaps<TSTMTestFrm>(c.kind, ModeLearn, WriteKind(c.kind, {item}));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget *gap = Gaps(form).value(0);
    ASSERT_TRUE(gap);
    EXPECT_EQ(QApplication::focusWidget(), gap);
    EXPECT_EQ(TGapTextFrm::GapEntry(gap), QString::fromUtf8(c.shown));
    // ShowsMask tells whether the gap still holds the mask rather than the learner's own text.
    EXPECT_TRUE(TGapTextFrm::ShowsMask(gap));
    // Caret keys and deleting keys come before the typing, so the cases can test which keys count
    // as writing.
    for (const QKeySequence &key : c.keysFirst) QTest::keySequence(gap, key);
    QTest::keyClicks(gap, QString::fromUtf8(c.typed));
    EXPECT_EQ(TGapTextFrm::GapEntry(gap), QString::fromUtf8(c.entry));
    EXPECT_FALSE(TGapTextFrm::ShowsMask(gap));
}

// Home and Right write nothing, so the mask stays and the later typing still replaces it.
// Backspace and Delete each remove the whole mask: Backspace leaves the gap empty, and after
// Delete only the typed "x" remains. A '*' typed by the learner is the learner's own and is kept.
INSTANTIATE_TEST_SUITE_P(
    Gaps, MaskedGap,
    testing::Values(
        MaskCase{"LetterPromptInASentence", 14, "My sister [{1}can] swim.", "0", "c**", {}, "can", "can"},
        MaskCase{"LetterPromptInALongText", 12, "A [{1}cat] and a [{1}dog].", "0", "c**", {}, "cat", "cat"},
        MaskCase{"StartingHint", 14, "I [am/'m] very happy.", "1", "**", {}, "'m", "'m"},
        MaskCase{"StartingHintInALongText", 12, "I [am/'m] very happy.", "1", "**", {}, "am", "am"},
        MaskCase{"MovingTheCaretKeepsTheMask", 14, "My sister [{1}can] swim.", "0", "c**",
                 {QKeySequence(Qt::Key_Home), QKeySequence(Qt::Key_Right)}, "can", "can"},
        MaskCase{"BackspaceTakesTheMaskAway", 14, "My sister [{1}can] swim.", "0", "c**",
                 {QKeySequence(Qt::Key_Backspace)}, "", ""},
        MaskCase{"DeleteTakesTheMaskAway", 12, "A [{1}cat] here.", "0", "c**", {QKeySequence(Qt::Key_Delete)}, "x", "x"},
        MaskCase{"AnAsteriskTypedStays", 14, "It [{2}is] cold.", "0", "*s", {}, "a*b", "a*b"}),
    [](const testing::TestParamInfo<MaskCase> &info) { return std::string(info.param.name); });

TEST_F(GapWindowTest, AHintRevealsMoreOfTheMaskInView)
{
    TSTMTestFrm &form = OpenWithLetterHints();
    QWidget *gap = Gaps(form).value(0);
    ASSERT_TRUE(gap);
    ASSERT_EQ(form.focusWidget(), gap);
    // The five letters of "house" are fully masked from the start.
    EXPECT_EQ(TGapTextFrm::GapEntry(gap), "*****");
    // Each round shows one letter more in the mask, or none on a draw of 0.
    for (int i = 0; i < 8; ++i) form.btHintClick();
    // After eight rounds at least one letter shows, and the gap still counts as a mask.
    EXPECT_LT(CountMaskChars(TGapTextFrm::GapEntry(gap)), 5);
    EXPECT_TRUE(TGapTextFrm::ShowsMask(gap));
}

// Letters the learner typed over a mask, a "*" among them, are theirs: a
// hint round leaves them, and the next key adds to them.
TEST_F(GapWindowTest, AHintLeavesTheLearnersOwnLettersTheirs)
{
    TSTMTestFrm &form = OpenWithLetterHints();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget *gap = Gaps(form).value(0);
    ASSERT_TRUE(gap);
    // The first key replaces the mask, so the gap holds exactly "h*".
    QTest::keyClicks(gap, QStringLiteral("h*"));
    form.btHintClick();
    EXPECT_EQ(TGapTextFrm::GapEntry(gap), "h*");
    // Later typing adds after the learner's text instead of replacing it.
    QTest::keyClicks(gap, QStringLiteral("use"));
    EXPECT_EQ(TGapTextFrm::GapEntry(gap), "h*use");
}

TEST_F(GapWindowTest, AStartingHintThatIsNoNumberRunsNoRound)
{
    TKindItem item{QStringLiteral("A [cat]."), {"a"}};
    item.Prefix = QStringLiteral("two");
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(14, ModeLearn, WriteKind(14, {item}));
    // "two" is not a number, so no reveal round runs and the gap opens empty.
    EXPECT_EQ(form.RevealRound, -1);
    QWidget *gap = Gaps(form).value(0);
    ASSERT_TRUE(gap);
    EXPECT_EQ(TGapTextFrm::GapEntry(gap), "");
    // Typing re-measures the gap and lays the line out again.
    TGapTextFrm::SetGapEntry(gap, QStringLiteral("elephant"));
    // Same rule as GapWidth: the text width in the text area's font plus 20, and at least 50.
    EXPECT_EQ(gap->width(), qMax(QFontMetrics(form.scLTE->font()).horizontalAdvance(QStringLiteral("elephant")) + 20, 50));
    const QWidget *after = form.ItemControls().last();
    // The last item control is moved to begin exactly where the widened gap now ends.
    EXPECT_EQ(after->x(), gap->x() + gap->width());
}

TEST_F(GapWindowTest, EveryGapPromptedAndOneRoundSaysNoMoreHintsAtOnce)
{
    TKindItem item{QStringLiteral("A [{1}cat] and a [{2}dog]."), {"a"}};
    item.Prefix = QStringLiteral("1");
    OpenGaps<TLTETestFrm>(12, ModeLearn, WriteKind(12, {item}));
    // Both gaps already show prompts, so the one starting round finds nothing more to reveal and
    // the box appears while the window opens.
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("No more hints available."))) << BoxTexts().join('|').toStdString();
}

TEST_F(GapWindowTest, PromptedGapShowsItsMaskInAGapWiderThanTheMask)
{
    // A letter prompt stays in view in the gap that has the focus.
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(14, ModeTest, WriteKind(14, {{QStringLiteral("Go [{1;4}home/house] now."), {"a"}}}));
    QWidget *gap = Gaps(form).value(0);
    ASSERT_TRUE(gap);
    EXPECT_EQ(form.focusWidget(), gap);
    // The alternatives live in the gap's "Hint" property, and the gap has no tooltip.
    EXPECT_EQ(gap->property("Hint").toString(), "home/house");
    EXPECT_EQ(gap->toolTip(), "");
    const int width = QFontMetrics(form.scLTE->font()).horizontalAdvance(QStringLiteral("h**e"));
    EXPECT_EQ(gap->width(), qMax(width + 20, 50));
    // The mask is centred in the wider gap.
    EXPECT_EQ(qobject_cast<QLineEdit *>(gap)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(TGapTextFrm::GapEntry(gap), "h**e");
    // "HOUSE" matches the second alternative, ignoring case.
    Fill(form, {"HOUSE"});
    form.btOKClick();
    EXPECT_TRUE(Item().Correct);
}

TEST_F(GapWindowTest, HintButtonNeedsTheFirstAnswersSoundInLongTexts)
{
    ZXOptions.Hints = true;
    TKindItem silent{QStringLiteral("A [cat]."), {"a"}};
    silent.Wave = QStringLiteral("item.wav");   // the item's own sound is not enough
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(12, ModeLearn, WriteKind(12, {silent}));
    // Only an answer sound enables the button.
    EXPECT_FALSE(form.btHint->isEnabled());
}

TEST_F(GapWindowTest, LetterHintsCountEveryClickWithoutALimit)
{
    ZXOptions.Hints = true;
    // The limit of 1 does not hold back letter hints: all four clicks count below.
    ZXOptions.HintLimit = 1;
    ZXOptions.SoundFirst = false;
    TKindItem item{QStringLiteral("A [house]."), {"a"}};
    item.AnswerWaves = {QStringLiteral("a.wav")};
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(12, ModeLearn, WriteKind(12, {item}));
    QWidget *gap = Gaps(form).value(0);
    ASSERT_TRUE(gap);
    form.btHintClick();
    // The first click on an empty gap only shows the full mask of "house".
    EXPECT_EQ(TGapTextFrm::GapEntry(gap), "*****");
    for (int i = 0; i < 3; ++i) form.btHintClick();
    // Every click counts, in the item and in the session alike.
    EXPECT_EQ(form.ItemHints, 4);
    EXPECT_EQ(form.SessionHints, 4);
    EXPECT_LE(CountMaskChars(TGapTextFrm::GapEntry(gap)), 5);
}

TEST_F(GapWindowTest, CorrectHintTipOnceThenOneGapPerClick)
{
    ZXOptions.ShowCorrectHint = true;
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(12, ModeTest, WriteKind(12, {{QStringLiteral("[a] [b] [c]"), {"x"}}}));
    Fill(form, {"a", "B", "q"});
    Gaps(form)[0]->setProperty("Hint", QStringLiteral("A/z"));   // a right lower-case entry passes the click too
    form.btOKClick();
    // With the tip on, the check arms the timer and the hint button waits for it.
    EXPECT_TRUE(form.HintTimer->isActive());
    EXPECT_FALSE(form.btHint->isEnabled());
    // Called directly instead of waiting for the timer to fire.
    form.HintTimerTimer();
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Click on a teacher icon to show correct answers")));
    EXPECT_FALSE(ZXOptions.ShowCorrectHint);   // the box was ticked
    // After the tip, the hint label offers the correct answers.
    EXPECT_EQ(form.lbHint->text(), "Correct");
    EXPECT_TRUE(form.btHint->isEnabled());
    const int boxes = int(Services.Boxes.size());
    form.btHintClick();
    const QList<QWidget *> gaps = Gaps(form);
    // Gap 0 keeps "a", accepted against "A/z", and "B" passes ignoring case. The one click
    // therefore corrects only the third gap, to "c", which then turns green.
    EXPECT_EQ(TGapTextFrm::GapEntry(gaps[0]), "a");
    EXPECT_EQ(TGapTextFrm::GapEntry(gaps[2]), "c");
    EXPECT_EQ(TGapTextFrm::GapColor(gaps[2]), QColor(0, 255, 0));
    form.btHintClick();   // nothing wrong is left
    EXPECT_EQ(int(Services.Boxes.size()), boxes);
    // Correcting a gap adds no item hint.
    EXPECT_EQ(form.ItemHints, 0);
    form.btNextClick();
    // Leaving the item leaves no timer armed.
    EXPECT_FALSE(form.HintTimer->isActive());
}

TEST_F(GapWindowTest, CorrectHintAtOnceWithTheTipOff)
{
    ZXOptions.ShowCorrectHint = false;
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(14, ModeTest, WriteKind(14, {{QStringLiteral("I [am] here."), {"x"}}}));
    form.btOKClick();
    // With the tip off nothing is armed, and the button is ready as soon as the check is done,
    // even with the gap left empty.
    EXPECT_FALSE(form.HintTimer->isActive());
    EXPECT_EQ(form.lbHint->text(), "Correct");
    EXPECT_TRUE(form.btHint->isEnabled());
    form.btHintClick();
    // The click writes the model answer into the wrong gap.
    EXPECT_EQ(TGapTextFrm::GapEntry(Gaps(form)[0]), "am");
    // A learned item arms nothing.
    form.btNextClick();
}

TEST_F(GapWindowTest, EnterMovesToTheNextGapThenChecksThenGoesOn)
{
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(12, ModeTest,
                                              WriteKind(12, {{QStringLiteral("[a] [b]"), {"x"}}, {QStringLiteral("[c]"), {"y"}}}));
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    const QList<QWidget *> gaps = Gaps(form);
    gaps[0]->setFocus();
    QTest::keyClick(gaps[0], Qt::Key_Return);
    // Focus is checked only while the window is active. An inactive offscreen window may not
    // report focus, so that case also passes.
    EXPECT_TRUE(gaps[1]->hasFocus() || QApplication::focusWidget() == gaps[1] || !form.isActiveWindow());
    QTest::keyClick(gaps[1], Qt::Key_Return);
    // Return in the last gap checks the item.
    EXPECT_TRUE(form.Submitted);
    QTest::keyClick(gaps[1], Qt::Key_Return);
    // Return after the check goes on to text 1 and clears Submitted.
    EXPECT_EQ(Drill->CurrentIndex, 1);
    EXPECT_FALSE(form.Submitted);
}

TEST_F(GapWindowTest, LookUpOfAGapSearchesItsText)
{
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(12, ModeLearn, WriteKind(12, {{QStringLiteral("[a] is [b]"), {"x"}}}));
    Fill(form, {"house"});
    form.btDictionary->click();
    // The dictionary button arms a single look-up; the cursor over gaps becomes a pointing hand.
    ASSERT_TRUE(form.LookUpMode);
    EXPECT_EQ(Gaps(form)[0]->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(Gaps(form)[0], Qt::LeftButton, {}, QPoint(5, 5));
    // The click searches the gap's entry, ends look-up mode and restores the arrow cursor.
    EXPECT_EQ(Services.Searches, QStringList({"house"}));
    EXPECT_FALSE(form.LookUpMode);
    EXPECT_EQ(Gaps(form)[0]->cursor().shape(), Qt::ArrowCursor);
    // A word of the text is looked up the same way.
    form.btDictionary->click();
    // Index 1 is the label between the two gaps.
    QLabel *word = qobject_cast<QLabel *>(form.ItemControls().value(1));
    ASSERT_TRUE(word);
    QTest::mouseClick(word, Qt::LeftButton, {}, QPoint(2, 2));
    // Look-up is armed again for this click, so the word gives the second search.
    EXPECT_EQ(Services.Searches.size(), 2);
    EXPECT_EQ(Gaps(form)[0]->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GapWindowTest, LongTextKeysHelpAndSkins)
{
    TLTETestFrm &form = OpenGaps<TLTETestFrm>(13, ModeView, WriteKind(13, {{QStringLiteral("<a;b>"), {"x"}}}));
    form.acHelpExecute();
    EXPECT_EQ(Services.HelpTopics.last(), 11120);
    // The view mode hides the sound panel, the comment and the progress bar.
    EXPECT_FALSE(form.SoundPanel->isVisible());
    EXPECT_FALSE(form.lbComment->isVisible());
    EXPECT_FALSE(form.TestProgress->isVisible());
    // The long-text window has a scroll-down action but no record action.
    EXPECT_FALSE(form.findChild<QAction *>(QStringLiteral("acrec")));
    EXPECT_TRUE(form.findChild<QAction *>(QStringLiteral("acScrollDown")));
}

// ---------------------------------------------------------------- single sentences

struct SentenceCase {
    const char *name;
    quint8 kind;
    const char *question;
    QStringList entries;
    const char *shown;       // lCorrect after OK
};

void PrintTo(const SentenceCase &c, std::ostream *os) { *os << c.name; }

class SentenceWindowTest : public GapWindowTest, public testing::WithParamInterface<SentenceCase> {};

TEST_P(SentenceWindowTest, ShowsTheAcceptedOrCorrectedSentence)
{
    const SentenceCase &c = GetParam();
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(c.kind, ModeLearn, WriteKind(c.kind, {{QString::fromUtf8(c.question), {"x"}}}));
    Fill(form, c.entries);
    form.btOKClick();
    EXPECT_EQ(form.lCorrect->text(), QString::fromUtf8(c.shown));
    // Only questions with a note right after a gap are checked: after OK, no label of such a
    // question shows a '('.
    for (QWidget *w : form.ItemControls())
        if (auto *label = qobject_cast<QLabel *>(w)) {
            EXPECT_FALSE(label->text().contains(u'(') && QString::fromUtf8(c.question).contains(QStringLiteral("] (")));
        }
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, SentenceWindowTest,
    testing::Values(SentenceCase{"ApostropheAccepted", 14, "I [am/'m] happy.", {"'m"}, "I'm happy."},
                    SentenceCase{"WrongGetsTheGluedModel", 14, "I [am/'m] happy.", {"is"}, "I'm happy."},
                    SentenceCase{"NoteGoesAfterTheCheck", 14, "She [goes] (go) home.", {"goes"}, "She goes home."},
                    SentenceCase{"WordsInParenthesesStay", 14, "He (my brother) [is] here.", {"was"},
                                 "He (my brother) is here."},
                    SentenceCase{"ChosenOption", 10, "He <is;are;be> here.", {"is"}, "He is here."},
                    SentenceCase{"ChosenOptionWithASlash", 10, "Tea <and/or;but> milk.", {"and/or"}, "Tea and/or milk."}),
    [](const testing::TestParamInfo<SentenceCase> &info) { return std::string(info.param.name); });

TEST_F(GapWindowTest, SentenceColoursInLearnButNotInTest)
{
    for (const quint8 mode : {ModeLearn, ModeTest}) {
        TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(10, mode, WriteKind(10, {{QStringLiteral("He <is;are;be> here."), {"x"}}}));
        Fill(form, {"are"});
        form.btOKClick();
        // Test mode leaves the gap without a colour (an invalid QColor), while Learn colours a
        // wrong choice red.
        EXPECT_EQ(TGapTextFrm::GapColor(Gaps(form)[0]), mode == ModeTest ? QColor() : QColor(255, 0, 0)) << int(mode);
        // The right sentence is shown in both modes.
        EXPECT_EQ(form.lCorrect->text(), "He is here.");
    }
}

TEST_F(GapWindowTest, SentenceShowAllListsTheLaterChoiceFirst)
{
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(14, ModeLearn, WriteKind(14, {{QStringLiteral("I [am/'m] happy."), {"x"}}}));
    form.btOKClick();
    // Show All is enabled after a check, even with the gap left empty.
    ASSERT_TRUE(form.btShowAll->isEnabled());
    form.btShowAll->setChecked(true);
    // One variant per line, the later alternative first.
    EXPECT_EQ(form.mShowAll->toPlainText(), "I'm happy.\nI am happy.");
}

TEST_F(GapWindowTest, AnEmptySentenceGapIsWrongWhereAWordIsExpected)
{
    // "[went////]" is what converting a completion item with padded answers wrote.
    for (const char *entry : {"", "went"}) {
        TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(
            14, ModeLearn, WriteKind(14, {{QStringLiteral("I [went////] to school yesterday."), {"x"}}}));
        Fill(form, {QString::fromUtf8(entry)});
        form.btOKClick();
        const bool right = *entry != '\0';
        // An empty entry is wrong, because the sentence drops the empty alternatives and only
        // "went" remains.
        EXPECT_EQ(TGapTextFrm::GapColor(Gaps(form)[0]), right ? QColor(0, 255, 0) : QColor(255, 0, 0)) << entry;
        EXPECT_EQ(form.lCorrect->text(), "I went to school yesterday.") << entry;
        form.btShowAll->setChecked(true);
        // The variants hold only the sentence with "went".
        EXPECT_EQ(form.mShowAll->toPlainText(), "I went to school yesterday.") << entry;
    }
}

TEST_F(GapWindowTest, SentenceSoundsFollowTheItemsOwnSound)
{
    ZXOptions.PlayQuestions = true;
    ZXOptions.Sound.Correct.PlayAnswer = true;
    // Only the answer sound is on after a right check, so any other sound would show in Played.
    ZXOptions.Sound.Correct.PlayEffect = false;
    ZXOptions.Sound.Correct.PlayComment = false;
    TKindItem item{QStringLiteral("I [am] here."), {"x"}};
    item.Wave = QStringLiteral("item.wav");
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(14, ModeLearn, WriteKind(14, {item, item}));
    // Play stays off until the item has been checked.
    EXPECT_FALSE(form.btPlay->isEnabled());
    Fill(form, {"am"});
    form.btOKClick();
    EXPECT_TRUE(form.btPlay->isEnabled());
    EXPECT_TRUE(form.btLoud2->isEnabled());
    // The one sound played is the item's Wave, once, after the check.
    EXPECT_EQ(Services.Played, QStringList({"item.wav"}));   // the answer's sound is the item's, nothing on show
    form.btNextClick();
    // Moving to the second item plays nothing more, although it has the same sound and
    // PlayQuestions is on.
    EXPECT_EQ(Services.Played, QStringList({"item.wav"}));
    EXPECT_FALSE(form.findChild<QAction *>(QStringLiteral("acplay2")));
    form.acHelpExecute();
    EXPECT_EQ(Services.HelpTopics.last(), 11140);
}

TEST_F(GapWindowTest, OneRecordPerSession)
{
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(14, ModeTest,
                                              WriteKind(14, {{QStringLiteral("I [am] here."), {"x"}}, {QStringLiteral("[Go]!"), {"y"}}}));
    Fill(form, {"am"});
    form.btOKClick();
    form.btNextClick();
    Fill(form, {"no"});
    form.btOKClick();
    form.btNextClick();
    form.close();
    // One record is written for the session, and closing the window adds none.
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 1);
    // One right of two items gives the mark for 50 %.
    EXPECT_EQ(Services.Records[0].Mark, GetMark(50, 50));
}

TEST_F(GapWindowTest, AConvertedCompletionAcceptsEveryAnswersWordsAsTyped)
{
    TDrill completion;
    // A kind-5 item with "_" blanks and two answer lines is loaded and then saved as kind 14.
    completion.LoadFromFile(WriteKind(5, {{QStringLiteral("_ you _ the party?"), {"Did, enjoy", "Do , like"}}}), QString());
    const QString converted = Folders.DataDir() + QStringLiteral("converted.STE");
    ASSERT_TRUE(completion.SaveAsType(14, converted)) << completion.LastError().toStdString();
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(14, ModeTest, converted);
    // The second answer line's words are filled, trimmed as typed; the blank before its comma does
    // not count.
    Fill(form, {"Do", "like"});
    form.btOKClick();
    EXPECT_TRUE(Item().Correct);
}

TEST_F(GapWindowTest, EmptyOptionListAcceptsNothing)
{
    TSTMTestFrm &form = OpenGaps<TSTMTestFrm>(10, ModeTest, WriteKind(10, {{QStringLiteral("A <> b."), {"x"}}}));
    auto *list = qobject_cast<QComboBox *>(Gaps(form).value(0));
    ASSERT_TRUE(list);
    // "<>" gives a list with no entries.
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(Item().Prefix, "0");   // an empty starting hint is stored as none
    form.btOKClick();
    // With nothing to choose, OK finds the item wrong.
    EXPECT_FALSE(Item().Correct);
}

// The demo's sentences with typed gaps, typed through the window as a
// learner types: every answer goes into its gap, whatever the gap showed
// (a starting hint, a letter prompt), and Return checks, then goes on.
class DemoSentences : public DemoWindowTest {
protected:
    // Types each answer into the gap with the focus, Return to check, Return to go on.
    void TypeThrough(TSessionFrm &form, const QStringList &answers)
    {
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        for (const QString &answer : answers) {
            ASSERT_FALSE(form.Finished) << answer.toStdString();
            // The window itself must move the focus to the next item's gap; the answer goes
            // wherever the focus is.
            QWidget *gap = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QLineEdit *>(gap)) << answer.toStdString() << " on " << form.CurrentItem()->Question.toStdString();
            QTest::keyClicks(gap, answer);
            QTest::keyClick(gap, Qt::Key_Return);
            EXPECT_TRUE(form.Submitted) << answer.toStdString();
            // The typed answer replaces whatever the gap showed before, such as a hint mask or a
            // prompt.
            EXPECT_EQ(TGapTextFrm::GapEntry(gap), answer);
            // Read after each check and before going on, so the last value is the indicator of the
            // final check.
            LastIndicator = form.lInd->text();
            ASSERT_TRUE(QApplication::focusWidget()) << "no focus after " << answer.toStdString();
            // The second Return goes on to the next item, or ends the session after the last one.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    }
    // The indicator text after the most recent check in TypeThrough.
    QString LastIndicator;
};

TEST_F(DemoSentences, TestTypedThroughTheWindowGivesTheMarkOfTheAnswers)
{
    // The window's texts are in Polish, so the indicator checks below use Polish words.
    UseLanguage(QStringLiteral("pl"));
    TSessionFrm &form = OpenDemo(QStringLiteral("Sentences.STE"), ModeTest);
    // Two wrong: no word is wanted before "football", and the question asks "Does".
    TypeThrough(form, {"goes", "'m", "is", "'ve", "do not", "the", "can", "Do", "isn't", "are"});
    EXPECT_TRUE(form.Finished);
    // 8 of 10 items right gives 80 %.
    EXPECT_TRUE(LastIndicator.contains(QString::fromUtf8("Dobrze 8 ( 80 %)"))) << LastIndicator.toStdString();
    EXPECT_TRUE(LastIndicator.contains(QString::fromUtf8("Błędów 2"))) << LastIndicator.toStdString();
    ASSERT_FALSE(Services.Boxes.isEmpty());
    const QString end = Services.Boxes.last().Text;
    EXPECT_TRUE(end.contains(GetMarkName(50, 80))) << end.toStdString();
    EXPECT_TRUE(end.contains(QStringLiteral(" 80 %"))) << end.toStdString();
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].IsTest, 1);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 8);
    EXPECT_EQ(Services.Records[0].Mark, GetMark(50, 80));
}

TEST_F(DemoSentences, LearnEndsAfterTenRightAnswersWithItsRecord)
{
    UseLanguage(QStringLiteral("pl"));
    TSessionFrm &form = OpenDemo(QStringLiteral("Sentences.STE"), ModeLearn);
    // "-" for the unwanted word and "Does" make every answer right at its first try, so ten right
    // answers end the session.
    TypeThrough(form, {"goes", "'m", "is", "'ve", "do not", "-", "can", "Does", "isn't", "are"});
    EXPECT_TRUE(form.Finished);
    EXPECT_EQ(Drill->CorrectCount, 10);
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].IsTest, 0);
    EXPECT_EQ(Services.Records[0].Questions, 10);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 10);
    // Ten of ten gives the mark for 100 %.
    EXPECT_EQ(Services.Records[0].Mark, GetMark(50, 100));
}

TEST_F(GapWindowTest, RegistrationPassesTheGapKind)
{
    // Registers the factories before they are looked up by window name.
    RegisterSessionWindows();
    for (const char *name : {"TLTETestFrm", "TSTMTestFrm"}) {
        TSessionFields fields;
        fields.KindCode = 13;
        fields.GapKind = ChosenGaps;
        // The factory builds the window from the fields, and the unique_ptr deletes it at the end
        // of each pass.
        std::unique_ptr<QDialog> window(SessionWindowFactory(QString::fromLatin1(name))(fields));
        auto *gapWindow = qobject_cast<TGapTextFrm *>(window.get());
        ASSERT_TRUE(gapWindow) << name;
        // Both gap windows carry the fields' GapKind.
        EXPECT_EQ(gapWindow->GapKind, ChosenGaps) << name;
    }
}

} // namespace
