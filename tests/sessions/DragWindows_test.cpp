// The gap text and picture windows answered by dragging words, driven
// offscreen through the words' own mouse events.
#include "tests/sessions/WindowFixture.h"

#include "sessions/LTDTest.h"
#include "sessions/PMDTest.h"
#include "sessions/PictureBox.h"
#include "sessions/SkinButton.h"
#include "sessions/WordTile.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

namespace {

// Fixture helpers that call a drag window's word handlers directly with tile-relative points.
class DragWindowTest : public WindowTest {
protected:
    TWordTile *Tile(TWordDragFrm &form, const QString &caption, int skip = 0)
    {
        // Among tiles with the wanted caption, skip chooses a later one: skip-- runs only once the
        // caption matches, so a skip of 1 returns the second matching tile. If no tile matches, a
        // failure is recorded and null is returned.
        for (const QString &name : form.lWRDCtrls)
            if (TWordTile *t = form.WordButton(name); t && t->Caption() == caption && skip-- == 0) return t;
        ADD_FAILURE() << "no word " << caption.toStdString();
        return nullptr;
    }
    // Presses the word 3 pixels into it, moves it to topLeft and lets go.
    void DragTo(TWordDragFrm &form, TWordTile *tile, const QPoint &topLeft)
    {
        ASSERT_TRUE(tile);
        const QPoint press(3, 3);
        // The move offset is relative to the tile, so topLeft minus its position plus the press
        // point puts its corner at topLeft: a tile at (100,290) sent to (300,300) moves by
        // (203,13).
        form.WordMouseDown(tile, Qt::LeftButton, press);
        form.WordMouseMove(tile, topLeft - tile->pos() + press);
        form.WordMouseUp(tile, Qt::LeftButton, press);
    }
    // Drops the word with the release point in the middle of the control.
    void DropOn(TWordDragFrm &form, TWordTile *tile, const QString &control)
    {
        ASSERT_TRUE(tile);
        QWidget *target = form.ItemControl(control);
        ASSERT_TRUE(target) << control.toStdString();
        form.WordMouseDown(tile, Qt::LeftButton, QPoint(3, 3));
        // The release point is in tile coordinates: the target's centre in its parent's
        // coordinates minus the tile's position, which lines up when tile and target share a
        // parent.
        form.WordMouseUp(tile, Qt::LeftButton, target->geometry().center() - tile->pos());
    }
    // The text field of chunk n, named QItem plus the chunk's index; null when that chunk is no
    // gap.
    QLabel *Field(TLTDTestFrm &form, int n) { return qobject_cast<QLabel *>(form.ItemControl(QStringLiteral("QItem%1").arg(n))); }
};

// ---------------------------------------------------------------- gap text

TEST_F(DragWindowTest, GapTextIsCutIntoPiecesGapsAndFrames)
{
    // "I [go], home" is cut into four chunks; the gap chunk gets both a hidden QItem label and a
    // shape frame, which is why ListBox2 has one more entry than ListBox1.
    TLTDTestFrm &form = OpenWindow<TLTDTestFrm>(15, ModeLearn, WriteKind(15, {{QStringLiteral("I [go], home")}}));
    EXPECT_EQ(form.ListBox1, (QStringList{"Text:I ", "Item:go", "Text: , ", "Text:home"}));
    EXPECT_EQ(form.ListBox2, (QStringList{"QText0", "QItem1", "shape1", "QText2", "QText3"}));
    EXPECT_EQ(form.GapFiller, "__");
    ASSERT_EQ(form.lWRDCtrls.size(), 1);
    EXPECT_EQ(form.WordButton(form.lWRDCtrls[0])->Caption(), "go");
    EXPECT_EQ(form.WordButton(form.lWRDCtrls[0])->y(), 292);
    // The hidden field keeps its place in the line: the frame stands on it.
    EXPECT_EQ(form.ItemControl("QText0")->pos(), QPoint(24, 53));
    EXPECT_EQ(form.ItemControl("shape1")->pos(), Field(form, 1)->pos());
    EXPECT_EQ(Field(form, 1)->x(), 24 + form.ItemControl("QText0")->width());
    EXPECT_FALSE(Field(form, 1)->isVisible());
    EXPECT_TRUE(Field(form, 1)->toolTip().isEmpty());   // the alternatives are no tip
    // The hint button starts disabled and the typed-answer box hidden in this kind.
    EXPECT_FALSE(form.btHint->isEnabled());
    EXPECT_FALSE(form.answer->isVisible());
    // Each action must exist on ActionList1, found by its object name.
    for (const char *name : {"actDictionary", "actInstructions", "actHint", "actPlay", "actGrammar", "acEsc"})
        EXPECT_TRUE(form.ActionList1->findChild<QAction *>(QLatin1String(name))) << name;
}

TEST_F(DragWindowTest, EmptyGapsGiveNoWordAndAnUnclosedGapOne)
{
    // Of the four gaps, the empty one and the blank one yield no word, "{be}is/'s" yields "is",
    // and the unclosed gap at the end still yields "go".
    TLTDTestFrm &form = OpenWindow<TLTDTestFrm>(
        15, ModeLearn, WriteKind(15, {{QStringLiteral("a [] b [ ] c [{be}is/'s] d [go")}}));
    QStringList captions;
    for (const QString &name : form.lWRDCtrls) captions << form.WordButton(name)->Caption();
    // Sorted so the check does not depend on tile order.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"go", "is"}));
}

TEST_F(DragWindowTest, WordsMoveBetweenGapsAndBackToThePool)
{
    TLTDTestFrm &form = OpenWindow<TLTDTestFrm>(15, ModeLearn, WriteKind(15, {{QStringLiteral("I [go] home [by bus].")}}));
    TWordTile *go = Tile(form, "go");
    TWordTile *bus = Tile(form, "by bus");
    const QPoint busStart = bus->pos();

    // A drop on a free frame records "frame=tile name" in lCon, writes the word into the hidden
    // field, widens the frame to the tile and seats the tile one pixel below the frame's top.
    DropOn(form, go, "shape1");
    EXPECT_EQ(form.lCon.Items, QStringList{"shape1=" + go->objectName()});
    EXPECT_EQ(Field(form, 1)->text(), "go");
    EXPECT_EQ(form.ItemControl("shape1")->width(), go->width());
    EXPECT_EQ(go->pos(), form.ItemControl("shape1")->pos() + QPoint(0, 1));

    DropOn(form, go, "shape1");    // its own frame: back on it, the link as it was
    EXPECT_EQ(go->pos(), form.ItemControl("shape1")->pos() + QPoint(0, 1));
    EXPECT_EQ(form.lCon.Items, QStringList{"shape1=" + go->objectName()});

    DropOn(form, bus, "shape1");   // taken: back to its start
    EXPECT_EQ(bus->pos(), busStart);
    EXPECT_EQ(form.lCon.Items.size(), 1);

    DropOn(form, go, "shape4");    // moves its link
    EXPECT_EQ(form.lCon.Items, QStringList{"shape4=" + go->objectName()});
    // The gap it left shows the filler again.
    EXPECT_EQ(Field(form, 1)->text(), form.GapFiller);

    DragTo(form, go, QPoint(300, 300));   // in the pool: stays there, link gone
    EXPECT_EQ(go->pos(), QPoint(300, 300));
    EXPECT_TRUE(form.lCon.Items.isEmpty());
    EXPECT_EQ(Field(form, 4)->text(), form.GapFiller);

    DragTo(form, bus, QPoint(400, 200));  // open ground from the pool: stays where let go
    EXPECT_EQ(bus->pos(), QPoint(400, 200));
    EXPECT_TRUE(form.lCon.Items.isEmpty());
}

TEST_F(DragWindowTest, MovesKeepInsideTheTextAreaOneCorrectionAtATime)
{
    TLTDTestFrm &form = OpenWindow<TLTDTestFrm>(15, ModeLearn, WriteKind(15, {{QStringLiteral("[go]")}}));
    TWordTile *go = Tile(form, "go");
    const int top = go->y();
    // When a move leaves the area on the left, only x is corrected, to 24, and y keeps its old
    // row. Only a move whose x stays inside has its y clamped, here to 57 at the top.
    form.WordMouseDown(go, Qt::LeftButton, QPoint(3, 3));
    form.WordMouseMove(go, QPoint(3 - go->x() + 10, 3 - 100));   // far left and up
    EXPECT_EQ(go->pos(), QPoint(24, top));
    form.WordMouseMove(go, QPoint(3, 3 - 250));   // still too far left: only the left is set
    EXPECT_EQ(go->pos(), QPoint(24, top));
    form.WordMouseMove(go, QPoint(3 + 10, 3 - 250));
    EXPECT_EQ(go->pos(), QPoint(24, 57));
}

TEST_F(DragWindowTest, GapCheckTakesAlternativesAndIgnoresCase)
{
    TLTDTestFrm &form = OpenWindow<TLTDTestFrm>(
        15, ModeLearn, WriteKind(15, {{QStringLiteral("[Go/went] and [go] and [ stay ]")}}));
    // The cases are crossed: "go" fills the gap whose first alternative is "Go" and "Go" fills the
    // gap of "go", and "stay" meets the padded " stay "; all three count as right.
    DropOn(form, Tile(form, "go"), "shape0");
    DropOn(form, Tile(form, "Go"), "shape3");
    DropOn(form, Tile(form, "stay"), "shape6");
    QTest::keyClick(&form, Qt::Key_Return);   // OK by its key
    // CorrectCount counts items, so one item with all three gaps right adds exactly 1.
    EXPECT_EQ(Drill->CorrectCount, 1);
    EXPECT_EQ(form.WrongGaps, 0);
    for (const QString &name : form.lWRDCtrls) EXPECT_FALSE(form.WordButton(name)->isVisible());
    EXPECT_TRUE(Field(form, 0)->isVisible());
    EXPECT_FALSE(form.ItemControl("shape0")->isVisible());
    // After the check the tiles hide, each field shows where its frame was, and a right field is
    // styled lime.
    EXPECT_TRUE(Field(form, 0)->styleSheet().contains("lime"));
}

TEST_F(DragWindowTest, WrongGapShowsItsFirstAlternativeInRed)
{
    TLTDTestFrm &form =
        OpenWindow<TLTDTestFrm>(15, ModeLearn, WriteKind(15, {{QStringLiteral("I [go/walk] [home]")}}));
    DropOn(form, Tile(form, "home"), "shape1");
    // One wrong word and one empty gap: both count, so WrongGaps is 2 and the item earns no
    // credit.
    form.btOKClick();
    EXPECT_EQ(Drill->CorrectCount, 0);
    EXPECT_EQ(form.WrongGaps, 2);
    EXPECT_EQ(Field(form, 1)->text(), "go");
    EXPECT_TRUE(Field(form, 1)->styleSheet().contains("red"));
    // The red field is sized to its new word through GapWidth.
    EXPECT_EQ(Field(form, 1)->width(), form.GapWidth("go"));
    EXPECT_EQ(Field(form, 3)->text(), "home");   // the empty gap shows its word too
}

// After the check each gap shows its word whole, on the line of the text
// around it, and the comment stands clear of the buttons.
TEST_F(DragWindowTest, CheckedWordsAreWholeAndOnTheirLine)
{
    TLTDTestFrm &form = OpenWindow<TLTDTestFrm>(
        15, ModeLearn,
        WriteKind(15, {{QStringLiteral("I [watched] TV and went for a [long walk], then I [listened] to music.")}}));
    // Frames are picked by name rather than by chunk index, since the indices depend on how the
    // text is cut.
    const QStringList frames = form.ListBox2.filter(QRegularExpression("^shape"));
    ASSERT_EQ(frames.size(), 3);
    DropOn(form, Tile(form, "watched"), frames[0]);
    DropOn(form, Tile(form, "listened"), frames[1]);   // wrong: shows "long walk" in red
    form.btOKClick();
    ASSERT_TRUE(form.Submitted);
    int fields = 0;
    // Every QItem field is checked against the entry just before it in ListBox2, which must be its
    // text label.
    for (qsizetype i = 0; i < form.ListBox2.size(); ++i) {
        if (!form.ListBox2[i].startsWith("QItem")) continue;
        auto *field = qobject_cast<QLabel *>(form.ItemControl(form.ListBox2[i]));
        ASSERT_TRUE(field);
        SCOPED_TRACE(field->text().toStdString());
        ++fields;
        EXPECT_TRUE(field->isVisible());
        // The whole word must fit the field's content width, so no letters are clipped.
        EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(field->text()), field->contentsRect().width());
        // The text label before it stands on the same line.
        QWidget *before = form.ItemControl(form.ListBox2[i - 1]);
        ASSERT_TRUE(before && form.ListBox2[i - 1].startsWith("QText"));
        EXPECT_EQ(field->y(), before->y());
        // The centres may differ by one pixel at most, which keeps the field on the line of its
        // text.
        EXPECT_NEAR(field->geometry().center().y(), before->geometry().center().y(), 1);
    }
    EXPECT_EQ(fields, 3);
    // The comment must end above the instructions button and be at least one text line tall.
    EXPECT_LT(form.lbComment->geometry().bottom(), form.btInstructions->y());
    EXPECT_GE(form.lbComment->height(), QFontMetrics(form.lbComment->font()).height());
}

TEST_F(DragWindowTest, GapTestSessionLeavesTheWordsAndWritesOneRecord)
{
    TLTDTestFrm &form = OpenWindow<TLTDTestFrm>(
        15, ModeTest, WriteKind(15, {{QStringLiteral("I [go].")}, {QStringLiteral("We [run].")}}));
    // In TEST mode the test panel starts hidden.
    EXPECT_FALSE(form.TestPanel->isVisible());
    DropOn(form, Tile(form, "go"), "shape1");
    form.btOKClick();
    // Unlike LEARN, TEST leaves the tiles showing after OK and keeps the fields hidden.
    EXPECT_TRUE(Tile(form, "go")->isVisible());
    EXPECT_FALSE(Field(form, 1)->isVisible());
    form.btNextClick();
    form.btOKClick();   // an empty gap is wrong
    form.btNextClick();
    EXPECT_TRUE(form.Finished);
    ASSERT_FALSE(Services.Boxes.isEmpty());
    // One item right out of two gives the 50 % shown at the end of the summary box.
    EXPECT_TRUE(Services.Boxes.last().Text.endsWith(QStringLiteral(" % dobrych:  50 %")));
    // The whole session writes a single record, holding the one correct answer.
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 1);
}

TEST_F(DragWindowTest, ReleaseAfterALookUpPressChangesNothing)
{
    TLTDTestFrm &form = OpenWindow<TLTDTestFrm>(15, ModeLearn, WriteKind(15, {{QStringLiteral("I [go].")}}));
    TWordTile *go = Tile(form, "go");
    const QPoint start = go->pos();
    // The dictionary button arms look-up mode. The next press on a word searches for it and leaves
    // the mode, and the release after it must neither move the word nor link it to the gap under
    // it.
    form.btDictionaryClick();
    ASSERT_TRUE(form.LookUpMode);
    form.WordMouseDown(go, Qt::LeftButton, QPoint(3, 3));
    EXPECT_EQ(Services.Searches, QStringList{"go"});
    EXPECT_FALSE(form.LookUpMode);
    form.WordMouseUp(go, Qt::LeftButton, form.ItemControl("shape1")->geometry().center() - go->pos());
    EXPECT_EQ(go->pos(), start);
    EXPECT_TRUE(form.lCon.Items.isEmpty());
}

// ---------------------------------------------------------------- pictures

const QList<TKindItem> Pictures{
    {QStringLiteral("Shapes"),
     {QStringLiteral("circle.jpg;circle"), QStringLiteral("star.jpg; star"), QStringLiteral("house.jpg;house")},
     0,
     {},
     {},
     QStringLiteral("item.wav"),
     {QStringLiteral("circle.wav"), QStringLiteral("star.wav"), QString()}},
    {QStringLiteral("Cats"), {QStringLiteral("a.jpg;Cat"), QStringLiteral("b.jpg;cat")}},
    {QStringLiteral("Stars"), {QStringLiteral("a.jpg;star"), QStringLiteral("b.jpg;star")}, 0, {}, {}, {},
     {QStringLiteral("one.wav"), QStringLiteral("two.wav")}}};

TEST_F(DragWindowTest, PicturesGetZonesAndOnlyAnsweredPositionsAreJudged)
{
    // Only the answer sound is on for right answers, so Played lists just the answers' sound
    // files.
    ZXOptions.Sound.Correct.PlayAnswer = true;
    ZXOptions.Sound.Correct.PlayComment = false;
    ZXOptions.Sound.Correct.PlayEffect = false;
    TPMDTestFrm &form = OpenWindow<TPMDTestFrm>(16, ModeLearn, WriteKind(16, {Pictures[0]}));
    // Three pictures give three zones, shape0 to shape2.
    EXPECT_EQ(form.ListBox2, (QStringList{"shape0", "shape1", "shape2"}));
    EXPECT_EQ(form.ItemControl("shape1")->geometry(), QRect(146, 170, 100, 27));
    // The word comes from "star.jpg; star" with the space after ';' dropped.
    EXPECT_EQ(form.ExpectedWord[1], "star");   // even with no picture found
    // A picture box beyond the item's three shows no picture.
    EXPECT_TRUE(form.Img[3]->Picture().isNull());
    EXPECT_TRUE(form.Img[0]->toolTip().isEmpty());
    EXPECT_EQ(form.lWRDCtrls.size(), 3);

    TWordTile *star = Tile(form, "star");
    Services.Played.clear();
    DropOn(form, star, "shape1");
    // The tile is centred in the 100-wide zone and set 2 px below its top of 170: a 60-wide tile
    // lands at (166,172).
    EXPECT_EQ(star->pos(), QPoint(146 + (100 - star->width()) / 2, 172));
    EXPECT_EQ(Services.Played, QStringList{"star.wav"});   // every drop speaks the word
    DropOn(form, Tile(form, "circle"), "shape0");
    DropOn(form, Tile(form, "house"), "shape2");
    Services.Played.clear();
    // On OK only answers that have a sound file play, in zone order; house has an empty one, so
    // two files play.
    form.btOKClick();
    EXPECT_EQ(Drill->CorrectCount, 1);
    EXPECT_EQ(Services.Played, (QStringList{"circle.wav", "star.wav"}));   // every answer's sound
    EXPECT_FALSE(star->isEnabled());
    // A judged tile is disabled, and a right one gets face 0x00FF00, against the 0x0000FF of a
    // wrong one.
    EXPECT_EQ(star->Colors().Face, 0x00FF00u);
}

// The mark bar of TEST and its panel lie clear of every picture and zone,
// the fifth's too, so that words dropped there touch nothing.
TEST_F(DragWindowTest, TheMarkBarLiesClearOfThePicturesAndTheirZones)
{
    TPMDTestFrm &form = OpenWindow<TPMDTestFrm>(
        16, ModeTest,
        WriteKind(16, {{QStringLiteral("Five"),
                        {QStringLiteral("a.jpg;one"), QStringLiteral("b.jpg;two"), QStringLiteral("c.jpg;three"),
                         QStringLiteral("d.jpg;four"), QStringLiteral("e.jpg;five")}}}));
    ASSERT_EQ(form.ListBox2.size(), 5);
    ASSERT_TRUE(form.TestProgress->isVisible());
    // The bar is mapped into window coordinates; the panel's geometry is taken as it stands, in
    // its parent's coordinates.
    const QRect bar(form.TestProgress->mapTo(&form, QPoint(0, 0)), form.TestProgress->size());
    const QRect panel = form.TestPanel->geometry();
    QList<QWidget *> taken;
    for (const QString &zone : form.ListBox2) taken << form.ItemControl(zone);
    for (TPictureBox *picture : form.Img) taken << picture;
    for (QWidget *w : taken) {
        ASSERT_TRUE(w);
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        EXPECT_FALSE(bar.intersects(r)) << w->objectName().toStdString();
        EXPECT_FALSE(panel.intersects(r)) << w->objectName().toStdString();
    }
    // The panel must also lie wholly inside the window.
    EXPECT_TRUE(QRect(QPoint(0, 0), form.size()).contains(panel));
}

TEST_F(DragWindowTest, PictureWordsCompareExactlyAndAWrongAnswerSpeaksNoAnswer)
{
    ZXOptions.Sound.Wrong.PlayAnswer = true;
    ZXOptions.Sound.Wrong.PlayComment = false;
    ZXOptions.Sound.Wrong.PlayEffect = false;
    TPMDTestFrm &form = OpenWindow<TPMDTestFrm>(16, ModeTest, WriteKind(16, {Pictures[1]}));
    // Each word goes to the zone expecting the other case, so under exact comparison both
    // positions are wrong.
    DropOn(form, Tile(form, "cat"), "shape0");
    DropOn(form, Tile(form, "Cat"), "shape1");
    Services.Played.clear();
    form.btOKClick();
    EXPECT_EQ(form.WrongPositions, 2);
    // Only the answer sound is on for wrong answers, yet nothing plays, because a wrong answer
    // speaks no answer.
    EXPECT_TRUE(Services.Played.isEmpty());
    EXPECT_EQ(Tile(form, "cat")->Colors().Face, 0x0000FFu);   // red in TEST too
    form.btNextClick();
    // Next ends this one-item TEST session and writes its record.
    EXPECT_EQ(Services.Records.size(), 1);
}

TEST_F(DragWindowTest, OneWordOnTwoAnswersIsRightInEitherZone)
{
    TPMDTestFrm &form = OpenWindow<TPMDTestFrm>(16, ModeLearn, WriteKind(16, {Pictures[2]}));
    Services.Played.clear();
    // The second star tile goes first; one drop plays both sounds, since both answers share the
    // word star.
    DropOn(form, Tile(form, "star", 1), "shape0");
    EXPECT_EQ(Services.Played, (QStringList{"one.wav", "two.wav"}));
    DropOn(form, Tile(form, "star", 0), "shape1");
    form.btOKClick();
    // Each star tile counts as right in either zone.
    EXPECT_EQ(Drill->CorrectCount, 1);
}

TEST_F(DragWindowTest, WordOnOpenGroundIsCentredOnTheFrameAndKeepsItsLink)
{
    TPMDTestFrm &form = OpenWindow<TPMDTestFrm>(16, ModeLearn, WriteKind(16, {Pictures[0]}));
    TWordTile *circle = Tile(form, "circle");
    DropOn(form, circle, "shape0");
    const QString link = "shape0=" + circle->objectName();
    DragTo(form, circle, QPoint(450, 197));
    // A linked word dropped on open ground is centred in a frame 478 wide starting at x 85, at y
    // 167: a 60-wide tile lands at x 294.
    EXPECT_EQ(circle->pos(), QPoint(85 + (478 - circle->width()) / 2, 167));
    EXPECT_EQ(form.lCon.Items, QStringList{link});
    // A move that would leave every frame changes nothing.
    const QPoint before = circle->pos();
    form.WordMouseDown(circle, Qt::LeftButton, QPoint(3, 3));
    form.WordMouseMove(circle, QPoint(3, 3 - 150));
    EXPECT_EQ(circle->pos(), before);
    form.WordMouseUp(circle, Qt::LeftButton, QPoint(3, 3));
    // Dropped on the taken zone of another word: back to its start.
    TWordTile *star = Tile(form, "star");
    DropOn(form, star, "shape1");
    const QPoint starPlace = star->pos();
    DropOn(form, Tile(form, "house"), "shape1");
    EXPECT_EQ(star->pos(), starPlace);
    EXPECT_EQ(form.lCon.Items.size(), 2);
}

TEST_F(DragWindowTest, NextDuringPlaySkipsTheItemsOwnSound)
{
    ZXOptions.PlayQuestions = false;
    TPMDTestFrm &form = OpenWindow<TPMDTestFrm>(16, ModeLearn, WriteKind(16, {Pictures[0], Pictures[2]}));
    // Each sound lasts 20 ms, so the hook can press Next while the first sound is still playing.
    Services.SoundMs = 20;
    const quint64 serial = form.ItemSerial();
    Services.OnPlay = [&](const QString &name) {
        // Pressing Next while circle.wav plays moves to the next item, so the rest of the first
        // item's sounds never play.
        if (name == "circle.wav") form.btNextClick();
    };
    Services.Played.clear();
    form.btPlayClick();
    Services.OnPlay = nullptr;
    // A changed serial shows that Next took effect during playback.
    EXPECT_NE(form.ItemSerial(), serial);
    EXPECT_EQ(Services.Played, QStringList{"circle.wav"});
}

TEST_F(DragWindowTest, PlayAndHintPlayAllAnswersThenTheItem)
{
    ZXOptions.SoundFirst = true;
    ZXOptions.PlayQuestions = false;
    TPMDTestFrm &form = OpenWindow<TPMDTestFrm>(16, ModeLearn, WriteKind(16, {Pictures[0]}));
    EXPECT_TRUE(form.btHint->isEnabled());
    Services.Played.clear();
    form.btHintClick();
    form.btHintClick();
    // With SoundFirst set, each hint plays the answers' sounds first and the item's own sound
    // last; two hints repeat the sequence, and ItemHints counts 2.
    EXPECT_EQ(Services.Played, (QStringList{"circle.wav", "star.wav", "item.wav", "circle.wav", "star.wav", "item.wav"}));
    EXPECT_EQ(form.ItemHints, 2);
    // Credit after hints.
    DropOn(form, Tile(form, "circle"), "shape0");
    DropOn(form, Tile(form, "star"), "shape1");
    DropOn(form, Tile(form, "house"), "shape2");
    form.btOKClick();
    // Hints taken before answering do not stop the item from being credited.
    EXPECT_EQ(Drill->CorrectCount, 1);
}

}  // namespace
