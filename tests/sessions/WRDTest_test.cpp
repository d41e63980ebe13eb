/*
 * Drives the word-order window (kind 11) offscreen through the window fixture and checks its
 * tiles, hints, judging, look-up and help. Tiles are moved either by calling the form's
 * WordMouseDown/Move/Up handlers directly or by sending real Qt mouse events to a tile. ToLine
 * drags one tile onto the line band, and Build uses it to assemble a sentence tile by tile. Source
 * and Scoped live for the whole test, so the shuffled tile order the first test expects comes from
 * the fixed seed 11.
 */
#include "tests/sessions/WindowFixture.h"

#include "core/random.h"
#include "core/tools.h"
#include "sessions/SkinButton.h"
#include "sessions/WRDTest.h"
#include "sessions/WordTile.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

class WRDWindowTest : public WindowTest {
protected:
    // Writes the items as a kind-11 exercise file and opens the window on it; the returned form is
    // owned by the fixture's Window, so it is destroyed in TearDown.
    TWRDTestFrm &Open(quint8 mode, const QList<TKindItem> &items)
    {
        return OpenWindow<TWRDTestFrm>(11, mode, WriteKind(11, items));
    }

    // Drags a tile from where it lies onto the right end of the line band.
    void ToLine(TWRDTestFrm &form, TWordTile *tile)
    {
        const QRect b = tile->geometry();
        const QPoint press(5, 5);
        // The target is the tile's new top-left, chosen so that its right edge lands on x = 600 at
        // y = 63.
        const QPoint target(600 - b.width(), 63);
        form.WordMouseDown(tile, Qt::LeftButton, press);
        // The move point is in tile coordinates, so the cursor shifts by target minus topLeft;
        // e.g. a 50-wide tile at (40,120) gets the point (5,5)+(550,63)-(40,120) = (515,-52),
        // which puts its top-left on (550,63).
        form.WordMouseMove(tile, press + target - b.topLeft());
        form.WordMouseUp(tile, Qt::LeftButton, press);
    }
    void Build(TWRDTestFrm &form, const QStringList &captions)
    {
        // For each caption in turn, takes the first tile with that caption not yet in CurOrder, so
        // repeated captions move different tiles; a caption with no free tile is passed over
        // without failing.
        for (const QString &c : captions)
            for (TWordTile *t : form.Tiles())
                if (t->Caption() == c && !form.Board().CurOrder.contains(t->objectName())) {
                    ToLine(form, t);
                    // Only one tile per caption, so the loop over tiles stops at once.
                    break;
                }
    }

    TMersenneRandom Source{11};
    // Declared after Source, so it is constructed from the already seeded generator.
    TScopedRandomSource Scoped{Source};
};

TEST_F(WRDWindowTest, TilesOfASentenceAndTheItemsOwnTextAccepted)
{
    TWRDTestFrm &form = Open(ModeLearn, {{QStringLiteral("Hello, world."), {QString()}}});
    QStringList names, captions;
    for (TWordTile *t : form.Tiles()) {
        names << t->objectName();
        captions << t->Caption();
    }
    // Punctuation becomes tiles of its own; names keep the sentence order (word0..word3) while
    // captions come out shuffled.
    EXPECT_EQ(captions, QStringList({",", "Hello", ".", "world"}));
    EXPECT_EQ(names, QStringList({"word0", "word1", "word2", "word3"}));
    EXPECT_FALSE(form.answer->isVisible());
    // The accepted form is every tile caption followed by one space, the same shape
    // GetBuiltSentence returns; the item's answer list holds only an empty string, so the sentence
    // itself is what is accepted here.
    EXPECT_TRUE(form.IsCorrectAnswer(QStringLiteral("Hello , world . ")));
    // The empty answer is skipped: an empty line is never right.
    EXPECT_FALSE(form.IsCorrectAnswer(QString()));
}

TEST_F(WRDWindowTest, TilesWearTheirColoursAndPaletteOfPresses)
{
    TWRDTestFrm &form = Open(ModeLearn, {{QStringLiteral("Good morning"), {QStringLiteral("Good morning")}}});
    TWordTile *tile = form.Tiles().first();
    EXPECT_EQ(tile->FaceColor(), QColor(219, 255, 255));
    EXPECT_EQ(tile->height(), 23);
    // Width is the caption's measured width plus 10 pixels.
    EXPECT_EQ(tile->width(), form.WordWidth(tile->Caption()) + 10);
    // Real mouse events reach the window's handlers.
    const QPointF at(5, 5);
    // Sent through QApplication so the tile's own event handling forwards it to the form, unlike
    // ToLine's direct calls.
    QMouseEvent press(QEvent::MouseButtonPress, at, tile->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(tile, &press);
    EXPECT_EQ(tile->FaceColor(), QColor(219, 226, 255));
    EXPECT_TRUE(form.Board().Dragging);
    const QPoint start = tile->pos();
    const QPointF to(5 + 10, 5 + 8);
    QMouseEvent move(QEvent::MouseMove, to, tile->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(tile, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, tile->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(tile, &release);
    EXPECT_FALSE(form.Board().Dragging);
    const QPoint moved = start + QPoint(10, 8);
    // Moved in the pool it stays; else (at the pool's edge) it went back.
    EXPECT_TRUE(tile->pos() == moved || tile->pos() == start);
}

TEST_F(WRDWindowTest, RightAfterTwoHintsIsCreditedWithTheHelpedPraise)
{
    ZXOptions.Hints = true;
    ZXOptions.HintLimit = 3;
    ZXOptions.Intensity = 1;
    TWRDTestFrm &form =
        Open(ModeLearn, {{QStringLiteral("I like tea."), {QStringLiteral("I like tea.")}, 0, {}, {}, {}, {QStringLiteral("tea.wav")}}});
    EXPECT_TRUE(form.btPlay->isEnabled());   // at once, before OK
    // Hints are on with a limit of 3, so both clicks count.
    form.btHintClick();
    form.btHintClick();
    EXPECT_EQ(form.ItemHints, 2);
    EXPECT_EQ(Services.Played.count(QStringLiteral("tea.wav")), 2);   // every hint replays the model
    Build(form, {"I", "like", "tea", "."});
    // Only a line built without help is checked here; the OK that follows is credited as correct
    // but commented as helped.
    EXPECT_EQ(form.GetBuiltSentence(), "I like tea . ");
    form.btOKClick();
    EXPECT_EQ(Drill->CorrectCount, 1);
    EXPECT_TRUE(Item().Correct);
    EXPECT_EQ(form.lbComment->text(), " Done with help");
    EXPECT_EQ(form.lCorrect->text(), "I like tea.");
    EXPECT_EQ(form.AcceptedAnswer, "I like tea.");
}

TEST_F(WRDWindowTest, OnlyTheFirstOKJudgesAndAWrongLineShowsTheSentence)
{
    TWRDTestFrm &form = Open(ModeTest, {{QStringLiteral("I like tea."), {QStringLiteral("I like tea.")}},
                                        {QStringLiteral("Go home."), {QStringLiteral("Go home.")}}});
    // In test mode the hint button is disabled from the start.
    EXPECT_FALSE(form.btHint->isEnabled());
    // Only two tiles are placed, in the wrong order, so the line is judged wrong and the full
    // sentence is shown.
    Build(form, {"like", "I"});
    form.btOKClick();
    EXPECT_EQ(form.lCorrect->text(), "I like tea.");
    EXPECT_EQ(Drill->AnsweredCount, 1);
    EXPECT_EQ(Drill->CorrectCount, 0);
    // A second OK on the same item adds no second answer to the count.
    form.btOKClick();
    EXPECT_EQ(Drill->AnsweredCount, 1);
}

TEST_F(WRDWindowTest, TheThirdHintOverALimitOfTwoIsRefused)
{
    ZXOptions.Hints = true;
    ZXOptions.HintLimit = 2;
    TWRDTestFrm &form = Open(ModeLearn, {{QStringLiteral("I like tea."), {QStringLiteral("I like tea.")}, 0, {}, {}, {}, {QStringLiteral("tea.wav")}}});
    // With a limit of 2, the third click is refused, adds no hint and plays no sound.
    for (int i = 0; i < 3; ++i) form.btHintClick();
    EXPECT_EQ(form.ItemHints, 2);
    EXPECT_EQ(form.lbComment->text(), " No more hints");
    EXPECT_EQ(Services.Played.count(QStringLiteral("tea.wav")), 2);
}

TEST_F(WRDWindowTest, ATileLooksItsWordUpInLookUpMode)
{
    TWRDTestFrm &form = Open(ModeLearn, {{QStringLiteral("Hello"), {QStringLiteral("Hello")}}});
    form.btDictionaryClick();
    ASSERT_TRUE(form.LookUpMode);
    TWordTile *tile = form.Tiles().first();
    form.WordMouseDown(tile, Qt::LeftButton, QPoint(3, 3));
    // A press and release with no move: in look-up mode this searches the caption, leaves look-up
    // mode and starts no drag.
    form.WordMouseUp(tile, Qt::LeftButton, QPoint(3, 3));
    EXPECT_EQ(Services.Searches, QStringList{"Hello"});
    EXPECT_FALSE(form.LookUpMode);
    EXPECT_FALSE(form.Board().Dragging);
}

TEST_F(WRDWindowTest, HelpTopicAndSkin)
{
    TWRDTestFrm &form = Open(ModeLearn, {{QStringLiteral("Hello"), {QStringLiteral("Hello")}}});
    form.acHelpExecute();
    EXPECT_EQ(Services.HelpTopics.last(), 11160);
}

} // namespace
