/*
 * Builds the picture-word window on the vocabulary window: its controls are laid out around a
 * picture box, each item's picture is loaded once the item is ready, and after an answer has been
 * judged the question's gaps are filled with the accepted answer or, after a wrong one, the
 * correct answer. The window deletes the recording when it is destroyed.
 */
#include "sessions/WPDTest.h"

#include "core/struct.h"
#include "sessions/PictureBox.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

TWPDTestFrm::TWPDTestFrm(QWidget *parent) : TDICTestFrm(TShape::Large, parent)
{
    setFixedSize(641, 481);
    TFramePlaces p;
    PlaceFrameControls(*this, p);
    PlaceButtonRow(p, {btInstructions, btHelp, btHint, btDictionary, btPlay},
                   {lbInstructions, lbHelp, lbHint, lbDictionary, lbPlay}, {38, 137, 236, 335, 434});
    WPDImg = new TPictureBox(QStringLiteral("WPDImg"), true, MainIMG);
    WPDImg->setGeometry(30, 82, 200, 200);
    lbQuestion->setGeometry(250, 62, 200, 16);
    lQuestion->setGeometry(250, 82, 259, 44);
    lbAnswer->setGeometry(250, 136, 200, 16);
    answer->setGeometry(248, 156, 264, 30);
    lbCorrect->setGeometry(250, 196, 200, 16);
    lCorrect->setGeometry(250, 216, 261, 44);
    btShowAll->setGeometry(25, 290, 512, 18);
    pnShowAll->setGeometry(250, 40, 290, 240);
    mShowAll->setGeometry(2, 2, 286, 236);
    FormCreate();
}

TWPDTestFrm::~TWPDTestFrm()
{
    // Any exception is swallowed here, since one escaping a destructor would end the program.
    try {
        SessionServices().DeleteRecording();
    } catch (...) {
    }
}

QStringList TWPDTestFrm::SkinBitmaps() const
{
    QStringList list = TDICTestFrm::SkinBitmaps();
    // This window's button row has no grammar button, so its bitmap is dropped from the inherited
    // list.
    list.removeOne(QStringLiteral("btGrammar.bmp"));
    return list;
}

void TWPDTestFrm::LoadPicture(const QString &PictureName)
{
    try {
        WPDImg->LoadPicture(PictureName);
    } catch (...) {
        // The previous picture stays.
    }
}

void TWPDTestFrm::ItemReady()
{
    // Without a current item the previous picture stays on show.
    if (const TQuestionItem *item = CurrentItem()) LoadPicture(item->PictureFile);
}

// Calls the session frame's version directly, so any override in TDICTestFrm is passed over.
void TWPDTestFrm::ShowCorrectAnswer() { TSessionFrm::ShowCorrectAnswer(); }

void TWPDTestFrm::CheckAnswer(QString Text)
{
    // Taken before judging, so a change of item during the feedback can be told apart from the
    // judged one.
    const quint64 serial = ItemSerial();
    TDICTestFrm::CheckAnswer(Text);
    // The gaps are filled once the feedback has ended, and only in the item
    // that was judged: Next, or a later item shown inside the feedback's
    // waits, leaves the question on show alone.
    if (AbortQueue || serial != ItemSerial() || !CurrentItem()) return;
    // An empty AcceptedAnswer marks a wrong answer; the correct answer then fills the gaps.
    const QString filled = AcceptedAnswer.isEmpty() ? GetCorrectAnswer() : AcceptedAnswer;
    lQuestion->setText(FillQuestionGaps(lQuestion->text(), filled));
}
