/*
 * Implements the picture-and-word window. BuildItem clears the previous item's zones and links,
 * loads up to five pictures, and puts a named drop zone under each used one. It then shuffles the
 * expected words into the tile pool. Dragging is kept inside three fixed frames, and a dropped
 * tile is centred on its target and speaks its word. The zone names tie links to positions:
 * IsCorrectAnswer counts wrong positions and then colours the placed tiles, and AnswerText lists
 * the words by position.
 */
#include "sessions/PMDTest.h"

#include "core/cfg.h"
#include "core/struct.h"
#include "core/tools.h"
#include "sessions/PictureBox.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"
#include "sessions/WordTile.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

namespace {

// Position k's zone is named "shape" + k, for "shape0" to "shape4". CheckGaps, ColorGaps and
// AnswerText find a zone's link by that name.
const QString ZonePrefix = QStringLiteral("shape");

// Centred on a control, two pixels below its top.
void CentreOn(TWordTile &tile, const QWidget &control)
{
    // With a control at x 24 and width 100, a tile 60 wide goes to x 44.
    tile.move(control.x() + (control.width() - tile.width()) / 2, control.y() + 2);
}

} // namespace

TPictureWord SplitPictureWord(const QString &answer)
{
    const qsizetype semicolon = answer.indexOf(u';');
    // "cat.bmp; cat" gives picture "cat.bmp" and word "cat". Without ";", both come from the whole
    // text, and only the word is cut to 100 characters.
    if (semicolon < 0) return {TrimBlanks(answer), TrimBlanks(answer.left(100))};
    return {TrimBlanks(answer.left(semicolon)), TrimBlanks(answer.mid(semicolon + 1, 100))};
}

TPMDTestFrm::TPMDTestFrm(QWidget *parent) : TWordDragFrm(parent)
{
    setObjectName(QStringLiteral("PMDTestFrm"));

    TFramePlaces p;
    p.Exit = QPoint(512, 436);   // inside the window's rounded bottom
    PlaceFrameControls(*this, p);
    // The mark bar stands right of the fifth picture's zone, not over it.
    TestPanel->setGeometry(614, p.TestPanel.y(), 20, TestPanel->height());
    // The progress bar is centred again in the narrowed panel.
    TestProgress->move((TestPanel->width() - TestProgress->width()) / 2, TestProgress->y());
    PlaceButtonRow(p, {btInstructions, btHelp, btHint, btDictionary, btPlay},
                   {lbInstructions, lbHelp, lbHint, lbDictionary, lbPlay}, {38, 120, 202, 284, 366});
    btGrammar->hide();
    lbGrammar->hide();

    // Five boxes of 100 by 100 that shrink large pictures and draw no dark area.
    const QPoint places[Positions] = {{24, 57}, {146, 58}, {268, 57}, {390, 57}, {512, 57}};
    for (int n = 0; n < Positions; ++n) {
        Img[n] = new TPictureBox(QStringLiteral("Img%1").arg(n + 1), true, MainIMG);
        Img[n]->SetFilled(false);
        Img[n]->setGeometry(places[n].x(), places[n].y(), 100, 100);
    }
    // The bounds a dragged word stays in; the later lies above the earlier.
    PMDShape1 = new TShapeFrame(QStringLiteral("PMDShape1"), true, MainIMG);
    PMDShape1->setGeometry(28, 164, 470, 137);
    PMDShape2 = new TShapeFrame(QStringLiteral("PMDShape2"), true, MainIMG);
    PMDShape2->setGeometry(16, 165, 597, 39);
    PMDShape3 = new TShapeFrame(QStringLiteral("PMDShape3"), true, MainIMG);
    PMDShape3->setGeometry(85, 165, 478, 93);
    FormCreate();
}

QStringList TPMDTestFrm::SkinBitmaps() const
{
    // Only the first ten skin bitmaps are kept, and the grammar one goes too, since the window
    // hides that button.
    QStringList list = TSessionFrm::SkinBitmaps().mid(0, 10);
    list.removeOne(QStringLiteral("btGrammar.bmp"));
    return list;
}

void TPMDTestFrm::FormShown()
{
    // ShowNextHint plays sounds through btPlayClick. The hint therefore works only outside test
    // mode, with hints on and sound on.
    btHint->setEnabled(Mode != ModeTest && ZXOptions.Hints && ZXOptions.Sound.SoundOn);
    lTestPercent->hide();
}

void TPMDTestFrm::FreeItemControls()
{
    FreeNamedControls(ListBox2);
    ListBox2.clear();
}

// For a picture at y 57 and 100 high, the zone goes 12 pixels below, at y 169, 27 high and as wide
// as the picture. Its name goes to ListBox2 so that the next build frees it.
void TPMDTestFrm::BuildItem(const QString &, int)
{
    FreeItemControls();
    lCon.Clear();
    const TQuestionItem *item = CurrentItem();
    QStringList words;
    for (int k = 0; k < Positions; ++k) {
        // A position counts as used only when the item has an answer with that index; later
        // answers are ignored.
        const bool used = item && k < item->Answers.Count();
        Used[k] = used;
        ExpectedWord[k].clear();
        // A position without a picture of its own shows nothing.
        if (!used || !Img[k]->LoadPicture(SplitPictureWord(item->Answers[k].Answer).Picture)) Img[k]->Clear();
        if (!used) continue;
        const TPictureWord pw = SplitPictureWord(item->Answers[k].Answer);
        ExpectedWord[k] = pw.Word;
        words << pw.Word;
        auto *zone = new TShapeFrame(ZonePrefix + QString::number(k), false, MainIMG);
        zone->setGeometry(Img[k]->x(), Img[k]->y() + Img[k]->height() + 12, Img[k]->width(), 27);
        zone->show();
        ListBox2 << zone->objectName();
    }
    ShuffleWords(words);
    BuildWordPool(words);
}

void TPMDTestFrm::ShowItem(TQuestionItem &item)
{
    BuildItem(item.Question, GapKind);
    lbComment->clear();
}

QPoint TPMDTestFrm::MovedPlace(const TWordTile &tile, const QPoint &wanted) const
{
    const QList<QRect> frames = {PMDShape1->geometry(), PMDShape2->geometry(), PMDShape3->geometry()};
    // The move is taken only when MoveInsideFrames accepts the tile's new rectangle against the
    // three frames. Otherwise the tile keeps its current place.
    return MoveInsideFrames(QRect(wanted, tile.size()), frames) ? wanted : tile.pos();
}

void TPMDTestFrm::LinkMade(TWordTile &tile, QWidget &target) { CentreOn(tile, target); }

void TPMDTestFrm::ReleasedOnOther(TWordTile &tile, QWidget &control) { CentreOn(tile, control); }

void TPMDTestFrm::AfterRelease(TWordTile &tile)
{
    const TQuestionItem *item = CurrentItem();
    if (!item) return;
    // Every answer whose word equals the tile's caption and has a sound plays it, so a word given
    // twice plays twice.
    for (int i = 0; i < Positions && i < item->Answers.Count(); ++i) {
        const TAnswerItem &a = item->Answers[i];
        if (SplitPictureWord(a.Answer).Word == tile.Caption() && !a.WaveFile.isEmpty())
            SessionServices().PlayWave(a.WaveFile);
    }
}

bool TPMDTestFrm::CheckGaps()
{
    WrongPositions = 0;
    for (int k = 0; k < Positions; ++k) {
        if (!Used[k]) continue;
        const int link = lCon.FindLinkByGap(ZonePrefix + QString::number(k));
        const TWordTile *tile = link < 0 ? nullptr : WordButton(lCon.Word(link));
        // A used position with no linked tile or the wrong word is counted as wrong.
        if (!tile || tile->Caption() != ExpectedWord[k]) ++WrongPositions;
    }
    return WrongPositions == 0;
}

void TPMDTestFrm::ColorGaps()
{
    // Nothing is coloured before submission. Afterwards each placed tile is disabled and coloured
    // by whether its word matches the position.
    if (!Submitted) return;
    for (int k = 0; k < Positions; ++k) {
        const int link = lCon.FindLinkByGap(ZonePrefix + QString::number(k));
        TWordTile *tile = link < 0 ? nullptr : WordButton(lCon.Word(link));
        if (!tile) continue;
        tile->setEnabled(false);
        TTileColors colors = tile->Colors();
        colors.Face = colors.Hot = tile->Caption() != ExpectedWord[k] ? 0x0000FF : 0x00FF00;
        tile->SetColors(colors);
    }
}

bool TPMDTestFrm::IsCorrectAnswer(const QString &)
{
    // The typed text is not read; the answer is judged only from the links.
    const bool right = CheckGaps();
    ColorGaps();
    return right;
}

QString TPMDTestFrm::AnswerText() const
{
    QStringList placed;
    for (int k = 0; k < Positions; ++k) {
        const int link = lCon.FindLinkByGap(ZonePrefix + QString::number(k));
        const TWordTile *tile = link < 0 ? nullptr : WordButton(lCon.Word(link));
        // Each of the five positions adds an entry, empty when no tile is there, so an empty zone
        // between two words leaves two blanks.
        placed << (tile ? tile->Caption() : QString());
    }
    return placed.join(u' ');
}

QStringList TPMDTestFrm::FeedbackAnswerSounds(const TQuestionItem &item, bool right) const
{
    QStringList sounds;
    // Only a right answer gets sounds: every answer's sound name, in order, including empty ones.
    if (right)
        for (const TAnswerItem &a : item.Answers) sounds << a.WaveFile;
    return sounds;
}

void TPMDTestFrm::btPlayClick()
{
    const TQuestionItem *item = CurrentItem();
    if (!item || Closing()) return;
    // The serial taken before the queue plays shows whether another item came on meanwhile.
    // CurrentItem is read again afterwards before the item's own sound plays.
    const quint64 serial = ItemSerial();
    for (const TAnswerItem &a : item->Answers)
        if (!a.WaveFile.isEmpty()) SoundQueue << a.WaveFile;
    PlaySoundQueue();
    // Only while the item is still on show and the window open.
    if (serial != ItemSerial() || Closing()) return;
    item = CurrentItem();
    if (item && !item->WaveFile.isEmpty()) SessionServices().PlayWave(item->WaveFile);
}
