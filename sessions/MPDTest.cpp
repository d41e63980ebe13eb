/*
 * Builds the picture variant of the multiple-choice window. The base choice window is made with
 * this window's own coordinates, and a 200 by 200 box is added that shows each picture at its own
 * size. Every item first goes through the base ShowItem, then its PictureFile goes to the box. The
 * grammar bitmap is left out of the skins, and the choice area takes in the picture box.
 */
#include "sessions/MPDTest.h"

#include "sessions/PictureBox.h"
#include "core/struct.h"

#include <QLabel>

namespace {

TMLTTestFrm::TChoiceLayout PictureLayout()
{
    TMLTTestFrm::TChoiceLayout l;
    l.Client = QSize(641, 481);
    l.Info = QRect(112, 20, 421, 13);
    l.Question = QRect(40, 56, 545, 22);
    l.FirstAnswer = QPoint(291, 91);
    l.FirstBadge = QPoint(252, 91);
    l.AnswerWidth = 250;
    l.ButtonLefts = {26, 137, 236, 335, 434};
    l.Next = QPoint(544, 346);
    l.SoundPanel = QPoint(557, 81);
    l.Grammar = false;
    l.ActionPrefix = QStringLiteral("acans");
    return l;
}

} // namespace

TMPDTestFrm::TMPDTestFrm(QWidget *parent) : TMLTTestFrm(PictureLayout(), parent)
{
    MPDImg = new TPictureBox(QStringLiteral("MPDImg"), false, MainIMG);
    MPDImg->setGeometry(30, 82, 200, 200);
    FormCreate();
    LoadAnswerSkins();
}

QStringList TMPDTestFrm::SkinBitmaps() const
{
    QStringList list = TMLTTestFrm::SkinBitmaps();
    list.removeOne(QStringLiteral("btGrammar.bmp"));
    return list;
}

// QRect's "|" gives the smallest rectangle holding both, so the area also covers any gap between
// the choices and the box.
QRect TMPDTestFrm::ChoiceArea() const { return TMLTTestFrm::ChoiceArea() | MPDImg->geometry(); }

QStringList TMPDTestFrm::AnswerSkins() const
{
    return {QStringLiteral("MPDAnswer.bmp"), QStringLiteral("MLTAnswer.bmp")};
}

void TMPDTestFrm::ShowItem(TQuestionItem &item)
{
    TMLTTestFrm::ShowItem(item);
    LoadPicture(item.PictureFile);
}

// A name that finds no readable file makes the box's LoadPicture return false without a throw; the
// catch handles only what the box throws.
void TMPDTestFrm::LoadPicture(const QString &PictureName)
{
    try {
        MPDImg->LoadPicture(PictureName);
    } catch (...) {
        // The previous picture stays.
    }
}
