/*
 * The single-sentence gap window, built on the gap text frame with word-only alternatives, gap
 * hints and no colours in TEST. CheckAnswer does the work after OK: it judges the gaps, strips the
 * notes written after them, builds the accepted sentence from the filled text, shows the model
 * line, reflows the gaps and only then scores the item and plays its sound. The serial taken at
 * its start keeps that sound to the item that was checked. The show-all list is built from the
 * question's own text through SentenceVariants.
 */
#include "sessions/STMTest.h"

#include "core/cfg.h"
#include "core/struct.h"
#include "core/tools.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {

// The session's gap switches: hints inside the gaps, no colouring in a test, alternatives per word
// only, and the default text of the tick box that stops the hint message from coming back.
const TGapTextFrm::TGapSwitches SentenceSwitches{.GapHints = true,
                                                 .ColorsInTest = false,
                                                 .WordAlternativesOnly = true,
                                                 .HintAgainDefault = QStringLiteral("Do not show his message again")};

} // namespace

TSTMTestFrm::TSTMTestFrm(QWidget *parent) : TGapTextFrm(SentenceSwitches, parent)
{
    setObjectName(QStringLiteral("STMTestFrm"));
    // The gaps occupy this rectangle of the picture; the model line and the show-all panel are
    // placed below it.
    PlaceControls(QRect(29, 64, 501, 93));

    lbCorrect = MakeLabel(QStringLiteral("lbCorrect"), QStringLiteral("Correct answer"), MainIMG);
    lbCorrect->setGeometry(30, 171, 200, 14);
    lbCorrect->setFont(ArialBold(11));
    lbCorrect->setStyleSheet(QStringLiteral("color: navy"));
    // The model line is top-left aligned so that a long sentence wraps downward inside its
    // 85-pixel box.
    lCorrect->setGeometry(32, 196, 497, 85);
    lCorrect->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btShowAll->setGeometry(25, 282, 512, 18);
    pnShowAll->setGeometry(31, 298, 500, 119);
    mShowAll->setGeometry(2, 2, 496, 115);
    QFont showAll = font();
    showAll.setPixelSize(13);
    showAll.setBold(true);
    mShowAll->setFont(showAll);

    // A hidden edit that takes no input; AfterGapCheck only ever asks it for the focus.
    Edit1 = new QLineEdit(MainIMG);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(24, 244, 121, 21);
    Edit1->hide();

    AddRecordingKeys(true, true, false);   // no key plays the recording with the model
    AddGrammarKey();

    FormCreate();
}

// Only kinds 10 and 14 have help topics; any other kind gives 0.
int TSTMTestFrm::HelpNumber() const
{
    switch (KindCode) {
    case 10: return 11150;
    case 14: return 11140;
    default: return 0;
    }
}

void TSTMTestFrm::ShowItem(TQuestionItem &item)
{
    // The Hint button is set again for each item: it is off in TEST and when hints are switched
    // off in the options.
    btHint->setEnabled(Mode != ModeTest && ZXOptions.Hints);
    ShowGapItem(item);
}

void TSTMTestFrm::EnableAfterOK()
{
    const TQuestionItem *item = CurrentItem();
    // The sound and recording buttons are tied to the question's wave file here, not to the first
    // answer's as in the base.
    const bool sound = item && !item->WaveFile.isEmpty();
    for (QWidget *b : {btPlay, btRec, btLoud1, btLoud2}) b->setEnabled(sound);
    if (Mode != ModeTest) btShowAll->setEnabled(true);
}

void TSTMTestFrm::AfterGapCheck()
{
    // Asked for the focus, which a hidden edit never takes: the focus stays
    // where it was, normally in the last gap, where Enter now means Next.
    if (Edit1->isVisible()) Edit1->setFocus();
}

void TSTMTestFrm::RemoveGapHints()
{
    // A copy of the pieces taken before the notes go, so that afterwards only the pieces the
    // removal changed are touched.
    QList<TGapPiece> pieces = Pieces();
    const QList<TGapPiece> before = pieces;
    ::RemoveGapHints(pieces);
    // The words close up where a note was.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces[i].Text != before[i].Text)
            while (pieces[i].Text.contains(QStringLiteral("  "))) pieces[i].Text.replace(QStringLiteral("  "), QStringLiteral(" "));
    WritePieces(pieces);
}

QString TSTMTestFrm::GetCorrectAnswer() { return SentenceText(GetCorrectText()); }

void TSTMTestFrm::ShowCorrectAnswer()
{
    // The accepted sentence is shown with its first character in upper case; a wrong sentence
    // shows the model built from the correct text.
    lCorrect->setText(AcceptedAnswer.isEmpty() ? GetCorrectAnswer() : UpperFirstChar(AcceptedAnswer));
}

void TSTMTestFrm::CheckAnswer(QString)
{
    // The serial is taken before anything can start a wait, so the item sound plays only if no
    // Next or later item has taken over.
    const quint64 serial = ItemSerial();
    int wrong = 0;
    const bool right = CheckGaps(wrong);
    AcceptedAnswer.clear();
    // The notes go before the filled text is read, so the accepted sentence carries none of them.
    RemoveGapHints();
    if (right) AcceptedAnswer = SentenceText(GetFilledText());
    ShowCorrectAnswer();
    repaint();
    // A failing reflow is ignored so that the answer is still scored and its sound still played.
    try {
        ReflowGaps();   // the labels have lost their notes
    } catch (...) {
    }
    repaint();
    // Scoring comes after the sentence and the layout are shown, because the feedback may wait on
    // sounds.
    if (right)
        AnswerRight();
    else
        AnswerWrong();
    PlayItemSoundInView(serial);
}

QStringList TSTMTestFrm::ShowAllList() const
{
    const TQuestionItem *item = CurrentItem();
    // With no current item the list is empty.
    return item ? SentenceVariants(item->Question, GapKind) : QStringList();
}
