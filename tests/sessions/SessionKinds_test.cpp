#include "tests/sessions/DemoWindowFixture.h"

#include "core/hmsg.h"
#include "core/ui/WindowPlacement.h"
#include "sessions/GapTextFrame.h"
#include "sessions/MLTTest.h"
#include "sessions/SkinButton.h"
#include "tests/common/EventWait.h"
#include "tests/common/ModalScript.h"
#include "tests/sessions/ChoiceTyping.h"
#include "tests/sessions/TabChain.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWindow>

#include <algorithm>

// Every kind of exercise in every mode, on the demo exercises, as a learner
// meets it: the window's title, where typing goes whenever an item is
// shown, and what a message box over the window leaves in view.
namespace {

struct KindCase {
    int kind;
    const char *file;   // a demo exercise of that kind
    const char *language;
};
void PrintTo(const KindCase &c, std::ostream *os) { *os << c.kind << " " << c.file << " " << c.language; }

const quint8 Modes[] = {ModeTest, ModeLearn, ModeView};

const char *ModeName(quint8 mode) { return mode == ModeTest ? "TEST" : mode == ModeLearn ? "LEARN" : "VIEW"; }

// A control the learner types into, or chooses from with the keys.
bool TakesTyping(const QWidget *w)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) return !edit->isReadOnly();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(w)) return !memo->isReadOnly();
    return qobject_cast<const QComboBox *>(w) != nullptr;
}

bool ShownAndEnabled(const QWidget *w, const QWidget &window) { return w->isVisibleTo(&window) && w->isEnabled(); }

class SessionKindTest : public DemoWindowTest, public testing::WithParamInterface<KindCase> {
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        UseLanguage(QString::fromLatin1(GetParam().language));
    }

    TSessionFrm &Open(quint8 mode)
    {
        TSessionFrm &form = OpenDemo(QString::fromLatin1(GetParam().file), mode);
        EXPECT_EQ(form.KindCode, GetParam().kind);
        return form;
    }

    // Where the keyboard is right after an item is shown: in the item's
    // first gap, whatever it shows (a letter prompt or letters a starting
    // hint revealed stay in it until the first key), in the answer, on OK or
    // Next; or, where there is nothing to type and nothing to press yet (the
    // choice windows before a choice), on the window itself. Never on a
    // button that leaves.
    void ExpectFocusOnTheItem(TSessionFrm &form, int shown)
    {
        SCOPED_TRACE(testing::Message() << "item " << shown);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), &form);
        const std::string name = focus->objectName().toStdString();
        EXPECT_NE(focus, form.btClose) << name;
        EXPECT_NE(focus, form.btExit) << name;
        if (auto *gaps = dynamic_cast<TGapTextFrm *>(&form)) {
            QWidget *first = gaps->FindControl(gaps->FirstGapName);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(focus, first) << name << " on \"" << form.CurrentItem()->Question.toStdString() << "\"";
            return;
        }
        if (TakesTyping(focus) || focus == form.btOK || focus == form.btNext) {
            EXPECT_TRUE(ShownAndEnabled(focus, form)) << name;
            return;
        }
        EXPECT_EQ(focus, &form) << name;
        // Only where nothing takes typing and neither OK nor Next can be pressed.
        for (QWidget *w : form.findChildren<QWidget *>())
            EXPECT_FALSE(TakesTyping(w) && ShownAndEnabled(w, form)) << w->objectName().toStdString();
        EXPECT_FALSE(ShownAndEnabled(form.btOK, form));
        EXPECT_FALSE(ShownAndEnabled(form.btNext, form));
    }
};

TEST_P(SessionKindTest, TheTitleIsTheKindsCaptionWithTheExercisesTitle)
{
    const int kind = GetParam().kind;
    // The word drills show their caption alone when viewed.
    const bool wordDrill = kind == 2 || kind == 3 || kind == 4 || kind == 17;
    for (quint8 mode : Modes) {
        SCOPED_TRACE(ModeName(mode));
        TSessionFrm &form = Open(mode);
        QString description;
        GetDrillDescription(TSessionFrm::LanguageNumber(), description);
        const QString caption = FileTypeNames[kind];
        ASSERT_FALSE(caption.isEmpty());
        const QString expected = mode == ModeView && wordDrill ? caption : caption + QStringLiteral(" - ") + description;
        EXPECT_EQ(form.windowTitle(), expected);
        // What the window system shows: never the bare name of the application.
        ASSERT_NE(form.windowHandle(), nullptr);
        EXPECT_EQ(form.windowHandle()->title(), expected);
        EXPECT_NE(form.windowHandle()->title(), QCoreApplication::applicationName());
        Window.reset();
    }
}

TEST_P(SessionKindTest, TheFocusIsOnTheItemWheneverOneIsShown)
{
    for (quint8 mode : Modes) {
        SCOPED_TRACE(ModeName(mode));
        TSessionFrm &form = Open(mode);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        auto *choice = dynamic_cast<TMLTTestFrm *>(&form);
        for (int shown = 1; shown <= 8 && !form.Finished && form.isVisible(); ++shown) {
            ExpectFocusOnTheItem(form, shown);
            if (choice)
                choice->MLTAns1Click(1);
            else
                form.btOKClick();
            EXPECT_NE(QApplication::focusWidget(), form.btClose) << "after the check";
            form.btNextClick();
        }
        Window.reset();
    }
}

// Tab goes as the screen shows the window: into the item's answer or gaps
// first, in their order, then over the buttons row by row from the top,
// each row from the left, and on round again; no button is left out, and
// Shift+Tab goes the same way back. Each mode shows buttons of its own.
TEST_P(SessionKindTest, TabFollowsTheScreensOrder)
{
    for (quint8 mode : Modes) {
        TSessionFrm &form = Open(mode);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        enum Stage { Answering, Checked, AllAnswersShown };
        for (const Stage stage : {Answering, Checked, AllAnswersShown}) {
            SCOPED_TRACE(testing::Message() << ModeName(mode)
                                            << (stage == Answering ? " before the check"
                                                : stage == Checked ? " after the check"
                                                                   : " with every answer shown"));
            if (stage == Checked) {
                if (auto *choice = dynamic_cast<TMLTTestFrm *>(&form))
                    choice->MLTAns1Click(1);
                else
                    form.btOKClick();
            }
            if (stage == AllAnswersShown) {
                if (!ShownAndEnabled(form.btShowAll, form)) continue;
                form.btShowAll->click();
                ASSERT_TRUE(form.pnShowAll->isVisibleTo(&form));
            }
            // The item's own controls, read-only once checked or not.
            QList<QWidget *> item;
            if (auto *gaps = dynamic_cast<TGapTextFrm *>(&form)) {
                for (QWidget *w : gaps->ItemControls())
                    if (!qobject_cast<QLabel *>(w)) item << w;
            } else if (ShownAndEnabled(form.answer, form) && (form.answer->focusPolicy() & Qt::TabFocus)) {
                item << form.answer;
            }
            QList<QWidget *> buttons;
            for (TSkinButton *b : form.findChildren<TSkinButton *>())
                if (ShownAndEnabled(b, form) && (b->focusPolicy() & Qt::TabFocus)) buttons << b;
            // The list of every answer is read with the keys too: they scroll it.
            if (stage == AllAnswersShown) buttons << form.mShowAll;
            ExpectTabFollowsTheScreen(form, *form.MainIMG, item, buttons);
        }
        Window.reset();
    }
}

// The gaps chosen from lists are answered by typing alone: the right word
// typed into each gap and Return take it, in the first gap too, which has
// the keys when the item is shown; Return again goes on to the next gap,
// and from the last one checks the item, which is then right. However a
// list orders its choices, a word is taken before a longer one that begins
// with it ("big" before "bigger", "go" before "going").
class ChosenGapKindTest : public SessionKindTest {};

TEST_P(ChosenGapKindTest, TypedChoicesAnswerTheItemRight)
{
    const TKeyboardSearchWaits waits;
    for (int draw = 0; draw < 3; ++draw) {
        for (quint8 mode : {ModeTest, ModeLearn}) {
            SCOPED_TRACE(testing::Message() << ModeName(mode) << ", draw " << draw);
            TFixedDraw fixed(draw);
            const TScopedRandomSource source(fixed);
            TSessionFrm &form = Open(mode);
            form.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            ASSERT_TRUE(WaitFor([&form] { return form.Activated(); }));   // past the instructions
            DeliverPostedEvents();
            auto &gaps = dynamic_cast<TGapTextFrm &>(form);
            for (QWidget *w : gaps.ItemControls()) {
                auto *list = qobject_cast<QComboBox *>(w);
                if (!list) continue;
                const QString right = list->property("Hint").toString();
                SCOPED_TRACE(list->objectName().toStdString() + " " + right.toStdString());
                ASSERT_EQ(form.focusWidget(), list);   // its open list, if any, has the keys meanwhile
                for (const QChar ch : right) {
                    ASSERT_TRUE(WhereKeysGo(form));
                    QTest::keyClicks(WhereKeysGo(form), QString(ch));
                    DeliverPostedEvents();
                }
                for (int enter = 0; enter < 2; ++enter) {
                    ASSERT_TRUE(WhereKeysGo(form));
                    QTest::keyClick(WhereKeysGo(form), Qt::Key_Return);
                    DeliverPostedEvents();
                    if (enter == 0) {
                        EXPECT_EQ(TGapTextFrm::GapEntry(list), right);
                    }
                }
            }
            EXPECT_TRUE(form.Submitted);
            ASSERT_NE(form.CurrentItem(), nullptr);
            EXPECT_TRUE(form.CurrentItem()->Correct);
            Window.reset();
        }
    }
}

// Return and keypad Enter on a button the learner tabbed to press that
// button, whatever the window does with Enter elsewhere.
TEST_P(SessionKindTest, EnterPressesTheFocusedLeavingButton)
{
    for (Qt::KeyboardModifier keypad : {Qt::NoModifier, Qt::KeypadModifier}) {
        SCOPED_TRACE(keypad == Qt::NoModifier ? "Return" : "keypad Enter");
        TSessionFrm &form = Open(ModeTest);
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        TSkinButton *leave = form.btExit->isVisibleTo(&form) ? form.btExit : form.btClose;
        ASSERT_TRUE(leave->isVisibleTo(&form) && leave->isEnabled());
        leave->setFocus(Qt::TabFocusReason);
        QTest::keyClick(leave, keypad == Qt::NoModifier ? Qt::Key_Return : Qt::Key_Enter, keypad);
        EXPECT_FALSE(form.isVisible()) << leave->objectName().toStdString();
        Window.reset();
    }
}

// The caption "Enter" under OK holds: Enter on the window where no control
// takes it checks the item, and on the focused Next goes on.
TEST_P(SessionKindTest, EnterPressesOKThenNext)
{
    TSessionFrm &form = Open(ModeLearn);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    if (!form.lbOK->isVisibleTo(&form)) GTEST_SKIP() << "no OK: the answer buttons check";
    ASSERT_EQ(form.lbOK->text(), "Enter");
    auto target = [&form]() -> QWidget * {
        QWidget *focus = QApplication::focusWidget();
        return qobject_cast<QAbstractButton *>(focus) ? focus : &form;
    };
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_TRUE(form.Submitted);
    QTest::keyClick(target(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(form.Finished || !form.Submitted) << target()->objectName().toStdString();
}

// A pictured button tells in its tooltip what it does, in the interface
// language: the language file's hint, or else its caption under it.
TEST_P(SessionKindTest, PicturedButtonsTellWhatTheyDo)
{
    TSessionFrm &form = Open(ModeLearn);
    ASSERT_TRUE(form.btInstructions->HasBitmap());
    EXPECT_EQ(form.btInstructions->toolTip(), form.lbInstructions->text());
    EXPECT_EQ(form.btInstructions->toolTip(),
              QString::fromLatin1(GetParam().language) == "pl" ? QStringLiteral("Polecenie") : QStringLiteral("Instructions"));
    for (TSkinButton *b : {form.btHelp, form.btDictionary, form.btPlay, form.btOK, form.btExit}) {
        if (!b->isVisibleTo(&form) || !b->HasBitmap() || b->CaptionOnFace()) continue;
        EXPECT_GT(b->toolTip().size(), 1) << b->objectName().toStdString();
    }
}

// The kinds with answer buttons.
class ChoiceKindTest : public SessionKindTest {};

// Both kinds of box a session opens over the window, the program's real
// ones: the instructions (OK) and the close question (Yes and No).
TEST_P(ChoiceKindTest, AMessageBoxOverTheChoicesLeavesTheirTextsInView)
{
    // The boxes the sessions open, shown for real.
    struct TRealBoxes : TFakeSessionServices {
        int MessageBox(const QString &caption, const QString &sound, const QString &text, int icon,
                       int buttons) override
        {
            return TSessionServices::MessageBox(caption, sound, text, icon, buttons);
        }
    } boxes;
    TSessionFrm &form = Open(ModeLearn);
    auto &choice = dynamic_cast<TMLTTestFrm &>(form);
    // Where the program opens it: centred on the screen.
    PlaceOver(&form, nullptr);
    // The first activation's instructions, answered by the fake boxes.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Services.Boxes.isEmpty(); }));
    SetSessionServices(&boxes);
    for (int box = 0; box < 2; ++box) {
        SCOPED_TRACE(box == 0 ? "instructions" : "close question");
        QStringList before;
        for (TAnswerButton *b : choice.MLTAns) before << b->text();
        bool checked = false;
        ModalScript script([&](QDialog *dialog) {
            checked = true;
            const QRect over = dialog->frameGeometry();
            for (TAnswerButton *b : choice.MLTAns) {
                if (!b->isVisible()) continue;
                const QRect drawn =
                    QFontMetrics(b->font()).boundingRect(b->CaptionRect(), Qt::AlignCenter | Qt::TextSingleLine, b->text());
                const QRect onScreen(b->mapToGlobal(drawn.topLeft()), drawn.size());
                EXPECT_FALSE(over.intersects(onScreen))
                    << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" lies under the box";
            }
            EXPECT_FALSE(over.intersects(QRect(form.lQuestion->mapToGlobal(QPoint(0, 0)), form.lQuestion->size())))
                << "the question lies under the box";
            dialog->done(0);
        });
        if (box == 0)
            form.btInstructionsClick();
        else
            EXPECT_FALSE(form.FormCloseQuery());   // closed without an answer: the session goes on
        EXPECT_TRUE(checked);
        QStringList after;
        for (TAnswerButton *b : choice.MLTAns) after << b->text();
        EXPECT_EQ(after, before);
    }
    SetSessionServices(&Services);
}

std::string CaseName(const testing::TestParamInfo<KindCase> &info)
{
    std::string name = info.param.file;
    for (char &ch : name)
        if (ch == '.') ch = '_';
    return name + "_" + info.param.language;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, SessionKindTest,
    ::testing::Values(KindCase{0, "BeVerb.MLT", "pl"}, KindCase{1, "Shapes.MPD", "en"},
                      KindCase{2, "Home.DIC", "pl"}, KindCase{3, "Food.DEP", "en"},
                      KindCase{4, "Colours.WPD", "pl"}, KindCase{5, "PastSimple.FIL", "en"},
                      KindCase{6, "Requests.PHR", "pl"}, KindCase{7, "GivenWords.FIX", "en"},
                      KindCase{8, "Questions.QUE", "pl"}, KindCase{9, "Everyday.TRA", "en"},
                      KindCase{10, "Sentences.STM", "pl"}, KindCase{11, "WordOrder.WRD", "en"},
                      KindCase{12, "Holidays.LTE", "pl"}, KindCase{13, "Town.LTM", "en"},
                      KindCase{14, "Sentences.STE", "pl"}, KindCase{15, "Weekend.LTD", "en"},
                      KindCase{16, "ColourWords.PMD", "pl"}, KindCase{17, "Synonyms.DEE", "en"},
                      KindCase{18, "Greetings.PHR", "pl"}, KindCase{19, "Travel.TRA", "en"},
                      KindCase{20, "Animals.STD", "pl"}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(Demo, ChosenGapKindTest,
                         ::testing::Values(KindCase{10, "Sentences.STM", "pl"}, KindCase{13, "Town.LTM", "en"}), CaseName);

INSTANTIATE_TEST_SUITE_P(Demo, ChoiceKindTest,
                         ::testing::Values(KindCase{0, "BeVerb.MLT", "pl"}, KindCase{1, "Shapes.MPD", "en"}), CaseName);

} // namespace
