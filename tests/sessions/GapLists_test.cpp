#include "tests/sessions/WindowFixture.h"
#include "tests/common/EventWait.h"

#include "core/random.h"
#include "sessions/LTETest.h"
#include "sessions/STMTest.h"
#include "tests/sessions/ChoiceTyping.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The gaps of the sentence and long-text windows under the mouse and Esc, as
// a learner meets them: a click anywhere on a list gap opens its list, Esc
// closes an open list and otherwise asks to close the window.
namespace {

struct GapKeyCase {
    const char *name;
    quint8 kind;
    const char *text;
};
void PrintTo(const GapKeyCase &c, std::ostream *os) { *os << c.name; }

class GapListTest : public WindowTest, public testing::WithParamInterface<GapKeyCase> {
protected:
    TGapTextFrm &OpenCase()
    {
        const GapKeyCase &c = GetParam();
        TGapTextFrm *form = c.kind == 10 || c.kind == 14 ? static_cast<TGapTextFrm *>(new TSTMTestFrm)
                                                         : static_cast<TGapTextFrm *>(new TLTETestFrm);
        Window.reset(form);
        form->SetOpenerFields(true, c.kind, ModeLearn, WriteKind(c.kind, {{QString::fromLatin1(c.text), {"a"}}}));
        form->GapKind = c.kind == 10 || c.kind == 13 ? ChosenGaps : TypedGaps;
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        // The instructions box of the first activation.
        EXPECT_TRUE(WaitFor([form] { return form->Activated(); }));
        DeliverPostedEvents();
        Services.Boxes.clear();
        Services.QuestionAnswer = 4;   // No: the session goes on
        return *form;
    }

    static QWidget *FirstGap(const TGapTextFrm &form)
    {
        for (QWidget *w : form.ItemControls())
            if (!qobject_cast<QLabel *>(w)) return w;
        return nullptr;
    }

    // A click as the display delivers it: once a list has opened, the
    // release goes to the open list, which holds the mouse.
    static void Click(QWidget *widget, const QPoint &at)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QWidget *grab = QApplication::activePopupWidget();
        QWidget *target = grab ? grab : widget;
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(widget->mapToGlobal(at)));
        DeliverPostedEvents();
    }

    // Esc as the display delivers it: to an open list, which holds the
    // keyboard, else to the window's focus widget.
    void Escape() { Key(Qt::Key_Escape); }

    // A key as the display delivers it.
    void Key(Qt::Key key)
    {
        QWidget *focus = WhereKeysGo(*Window);
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, key);
        DeliverPostedEvents();
    }

    // Letters typed one by one, each to where the keys are when it comes.
    void Type(const QString &text)
    {
        for (const QChar ch : text) {
            QWidget *focus = WhereKeysGo(*Window);
            ASSERT_TRUE(focus);
            QTest::keyClicks(focus, QString(ch));
            DeliverPostedEvents();
        }
    }
};

class ChosenGapTest : public GapListTest {};

TEST_P(ChosenGapTest, AClickOnTheFieldOrTheArrowOpensTheListAndEscClosesItFirst)
{
    TGapTextFrm &form = OpenCase();
    auto *list = qobject_cast<QComboBox *>(FirstGap(form));
    ASSERT_TRUE(list);
    struct Spot {
        const char *where;
        QWidget *widget;
        QPoint at;
    };
    const QList<Spot> spots{{"field", list->lineEdit(), list->lineEdit()->rect().center()},
                            {"field's left end", list->lineEdit(), QPoint(2, list->lineEdit()->height() / 2)},
                            {"arrow", list, QPoint(list->width() - 6, list->height() / 2)}};
    for (const Spot &spot : spots) {
        SCOPED_TRACE(spot.where);
        Click(spot.widget, spot.at);
        EXPECT_TRUE(list->view()->isVisible());
        Escape();
        EXPECT_FALSE(list->view()->isVisible());
        EXPECT_TRUE(Services.QuestionBoxes().isEmpty()) << "Esc on an open list asked to close the window";
        EXPECT_TRUE(form.isVisible());
    }
    // With no list open Esc asks, and No keeps the session.
    list->setFocus();
    Escape();
    EXPECT_EQ(Services.QuestionBoxes().size(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(list->view()->isVisible());
}

// One way by keyboard on every list gap: Down or Alt+Down opens a closed
// list without choosing, and steps an open one; Return or Tab takes the
// highlighted entry; Esc leaves the gap as it was.
TEST_P(ChosenGapTest, TheKeysOpenStepTakeAndLeaveTheList)
{
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Step down{Qt::Key_Down, {}}, altDown{Qt::Key_Down, Qt::AltModifier}, up{Qt::Key_Up, {}},
        enter{Qt::Key_Return, {}}, tab{Qt::Key_Tab, {}}, esc{Qt::Key_Escape, {}};
    struct Script {
        const char *name;
        QList<Step> steps;
        int chosen;   // the row the gap shows, -1 for none
        bool open;
    };
    const QList<Script> scripts{
        {"Down opens", {down}, -1, true},
        {"Up opens", {up}, -1, true},
        {"Alt+Down opens", {altDown}, -1, true},
        {"Down steps, Return takes", {down, down, down, enter}, 1, false},
        {"Alt+Down steps an open list", {altDown, down, altDown, enter}, 1, false},
        {"Tab takes the highlighted entry", {down, down, tab}, 0, false},
        {"Tab with nothing highlighted takes nothing", {down, tab}, -1, false},
        {"Esc leaves the gap empty", {down, down, esc}, -1, false},
        {"Esc leaves the choice made", {down, down, enter, down, down, esc}, 0, false},
    };
    for (const Script &script : scripts) {
        SCOPED_TRACE(script.name);
        TGapTextFrm &form = OpenCase();
        auto *list = qobject_cast<QComboBox *>(FirstGap(form));
        ASSERT_TRUE(list);
        list->setFocus(Qt::OtherFocusReason);   // as the item is shown: closed
        ASSERT_FALSE(list->view()->isVisible());
        for (const Step &step : script.steps) {
            QWidget *popup = QApplication::activePopupWidget();
            QWidget *focus = popup ? popup->focusWidget() : form.focusWidget();
            ASSERT_TRUE(focus);
            QTest::keyClick(focus, step.key, step.mods);
            DeliverPostedEvents();
        }
        EXPECT_EQ(list->view()->isVisible(), script.open);
        if (script.steps.last().key == Qt::Key_Tab) {
            EXPECT_FALSE(list->hasFocus()) << "Tab stayed in the gap";
        }
        EXPECT_EQ(TGapTextFrm::GapEntry(list), script.chosen < 0 ? QString() : list->itemText(script.chosen));
        EXPECT_TRUE(Services.QuestionBoxes().isEmpty()) << "a key in the list asked to close the window";
        if (list->view()->isVisible()) list->hidePopup();
        Window.reset();
    }
}

// Letters typed into a list gap highlight the choice they spell, and Return
// takes it: in a closed list, as the first gap is when the item is shown
// with the keys in it, as in one that Tab or Shift+Tab opened. A whole
// choice comes before a longer one that begins with it, wherever the list
// puts the two ("go" before "gone"). A checked list takes no letters.
TEST_P(ChosenGapTest, TypedLettersChooseTheChoiceTheySpell)
{
    const TKeyboardSearchWaits waits;
    enum Way { AsShown, TabbedIn, BacktabbedIn };
    for (int draw = 0; draw < 3; ++draw) {
        for (Way way : {AsShown, TabbedIn, BacktabbedIn}) {
            SCOPED_TRACE(testing::Message() << "draw " << draw << ", "
                                            << (way == AsShown ? "as shown" : way == TabbedIn ? "Tab" : "Shift+Tab"));
            TFixedDraw fixed(draw);
            const TScopedRandomSource source(fixed);
            TGapTextFrm &form = OpenCase();
            auto *list = qobject_cast<QComboBox *>(FirstGap(form));
            ASSERT_TRUE(list);
            ASSERT_TRUE(list->hasFocus());
            ASSERT_FALSE(list->view()->isVisible());
            if (way != AsShown) {
                QTest::keyClick(list, way == TabbedIn ? Qt::Key_Backtab : Qt::Key_Tab,
                                way == TabbedIn ? Qt::ShiftModifier : Qt::NoModifier);
                ASSERT_NE(form.focusWidget(), list);
                QTest::keyClick(form.focusWidget(), way == TabbedIn ? Qt::Key_Tab : Qt::Key_Backtab,
                                way == TabbedIn ? Qt::NoModifier : Qt::ShiftModifier);
                DeliverPostedEvents();
                ASSERT_TRUE(list->view()->isVisible());
            }
            QStringList choices;
            for (int i = 0; i < list->count(); ++i) choices << list->itemText(i);
            for (const QString &choice : choices) {
                Type(choice);
                EXPECT_TRUE(list->view()->isVisible()) << choice.toStdString();
                Key(Qt::Key_Return);
                EXPECT_EQ(TGapTextFrm::GapEntry(list), choice) << "in " << choices.join(u';').toStdString();
                EXPECT_TRUE(list->hasFocus());
            }
            EXPECT_TRUE(Services.QuestionBoxes().isEmpty());
            if (way == AsShown && draw == 0) {
                const QString chosen = TGapTextFrm::GapEntry(list);
                form.btOKClick();
                list->setFocus();
                Type(choices.first() == chosen ? choices.last() : choices.first());
                EXPECT_FALSE(list->view()->isVisible());
                EXPECT_EQ(TGapTextFrm::GapEntry(list), chosen) << "a checked list changed";
            }
            Window.reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ChosenGapTest,
                         ::testing::Values(GapKeyCase{"STM", 10, "He <is;are;be> here."},
                                           GapKeyCase{"LTM", 13, "We <went;go;gone> home and <ate;eat> soup."}),
                         [](const testing::TestParamInfo<GapKeyCase> &info) { return std::string(info.param.name); });

class TypedGapTest : public GapListTest {};

TEST_P(TypedGapTest, EscInAGapAsksToClose)
{
    TGapTextFrm &form = OpenCase();
    auto *gap = qobject_cast<QLineEdit *>(FirstGap(form));
    ASSERT_TRUE(gap);
    gap->setFocus();
    QTest::keyClicks(gap, QStringLiteral("x"));
    Escape();
    EXPECT_EQ(Services.QuestionBoxes().size(), 1);
    EXPECT_TRUE(form.isVisible());
    // The key after the answered No goes where the focus is, once.
    EXPECT_EQ(gap->text(), "x");
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedGapTest,
                         ::testing::Values(GapKeyCase{"STE", 14, "He [is] here."},
                                           GapKeyCase{"LTE", 12, "We [went] home and [ate] soup."}),
                         [](const testing::TestParamInfo<GapKeyCase> &info) { return std::string(info.param.name); });

} // namespace
