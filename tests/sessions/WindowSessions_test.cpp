/*
 * Runs one full session per window class. Each case gives the kind code, the mode and a factory,
 * because some classes serve several kinds. The test writes three items whose right answer is the
 * second entry, selected by CCount 1, and answers through Answer. That helper reads the current
 * item from the fixture and either clicks a choice button or types into the answer field and
 * presses OK. The fake Services then show which sounds were played, the statistics records and the
 * message boxes.
 */
#include "tests/sessions/WindowFixture.h"

#include "sessions/DICTest.h"
#include "sessions/MLTTest.h"
#include "sessions/MPDTest.h"
#include "sessions/PHRTest.h"
#include "sessions/WPDTest.h"

#include <QLabel>
#include <QPlainTextEdit>

// A whole session in each window: right, wrong, right, then the end message
// and exactly one statistics record.
namespace {

// The factory is needed because a class can serve more than one kind: the DIC window serves kinds
// 2 and 17, and the PHR window serves kinds 6 and 9.
struct SessionCase {
    const char *name;
    quint8 kind;
    quint8 mode;
    std::function<TSessionFrm *()> make;
};
void PrintTo(const SessionCase &c, std::ostream *os) { *os << c.name; }

class WindowSessionTest : public WindowTest, public testing::WithParamInterface<SessionCase> {
protected:
    void Answer(TSessionFrm &form, bool right)
    {
        const TQuestionItem &q = Item();
        // The right text is the answer at index CCount; the wrong one is a fixed word.
        const QString text = right ? q.Answers[q.CCount].Answer : QStringLiteral("nothing");
        if (auto *choice = dynamic_cast<TMLTTestFrm *>(&form)) {
            for (int n = 1; n <= ChoiceButtonCount; ++n)
                if (choice->Board().Button(n).Caption == text || (!right && choice->Board().Button(n).Shown &&
                                                                   choice->Board().Button(n).Caption != q.Answers[q.CCount].Answer)) {
                    choice->MLTAns1Click(n);
                    return;
                }
            ADD_FAILURE() << "no button to choose";
            return;
        }
        form.answer->setPlainText(text);
        form.btOKClick();
    }
};

TEST_P(WindowSessionTest, RunsToTheEndWithOneRecord)
{
    const SessionCase &c = GetParam();
    ZXOptions.Intensity = 1;
    ZXOptions.Sound.Correct.PlayAnswer = true;
    // For kinds 6 and 8 the prefix is part of the item and of the right answer, e.g. "We one".
    const QString prefix = c.kind == 6 || c.kind == 8 ? QStringLiteral("We") : QString();
    QList<TKindItem> items;
    for (const char *word : {"one", "two", "three"}) {
        const QString w = QString::fromLatin1(word);
        const QString right = prefix.isEmpty() ? w : prefix + u' ' + w;
        // Answers {"zzz", right} with CCount 1 make the second answer the right one, and the
        // sounds line up so that the right answer carries the word's .wav file.
        items << TKindItem{QStringLiteral("Q ") + w, {QStringLiteral("zzz"), right}, 1, prefix, {}, {},
                           {QString(), w + QStringLiteral(".wav")}};
    }
    auto *raw = c.make();
    Window.reset(raw);
    raw->FeedbackOn = true;
    raw->KindCode = c.kind;
    raw->Mode = c.mode;
    raw->ExerciseFile = WriteKind(c.kind, items);
    raw->show();

    Answer(*raw, true);
    EXPECT_EQ(Drill->CorrectCount, 1);
    EXPECT_TRUE(Services.Played.contains(QStringLiteral("one.wav")));   // the right answer's sound
    raw->btNextClick();
    Answer(*raw, false);
    raw->btNextClick();
    // LEARN brings the wrong item back until it is learned.
    for (int i = 0; raw->isVisible() && i < 5; ++i) {
        Answer(*raw, true);
        raw->btNextClick();
    }
    EXPECT_FALSE(raw->isVisible());
    ASSERT_EQ(Services.Records.size(), 1);
    const TStatItem &r = Services.Records[0];
    EXPECT_EQ(r.IsTest, c.mode == ModeTest ? 1 : 0);
    EXPECT_EQ(r.Questions, 3);
    // TEST counts the single wrong answer, leaving 2 of 3; LEARN expects all 3 once the missed
    // item has been repeated.
    EXPECT_EQ(r.CorrectAnswers, c.mode == ModeTest ? 2 : 3);
    ASSERT_FALSE(Services.Boxes.isEmpty());
    EXPECT_EQ(Services.Boxes.last().Icon, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowSessionTest,
    testing::Values(SessionCase{"MLT", 0, ModeTest, [] { return new TMLTTestFrm; }},
                    SessionCase{"MPD", 1, ModeLearn, [] { return new TMPDTestFrm; }},
                    SessionCase{"DIC", 2, ModeTest, [] { return new TDICTestFrm; }},
                    SessionCase{"DEE", 17, ModeLearn, [] { return new TDICTestFrm; }},
                    SessionCase{"WPD", 4, ModeTest, [] { return new TWPDTestFrm; }},
                    SessionCase{"PHR", 6, ModeTest, [] { return new TPHRTestFrm; }},
                    SessionCase{"TRA", 9, ModeLearn, [] { return new TPHRTestFrm; }}),
    [](const testing::TestParamInfo<SessionCase> &info) { return std::string(info.param.name); });

}  // namespace
