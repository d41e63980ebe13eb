/*
 * The vocabulary window's layout, answer check, model answer and letter hints. The small-window
 * constructor fixes the sizes and then calls FormCreate. The shaped constructor builds the labels
 * that both window sizes share, and it does not call FormCreate. An answer is judged by
 * IsAcceptedAnswer with the rule from the virtual Rule(), so a derived window can change what is
 * accepted. Once a hint reveals the whole answer, the answer is shown and played, and the field is
 * emptied.
 */
#include "sessions/DICTest.h"

#include "core/struct.h"
#include "sessions/QuestionGaps.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

// FormCreate runs last, after every size and place is set.
TDICTestFrm::TDICTestFrm(QWidget *parent) : TDICTestFrm(TShape::Small, parent)
{
    setFixedSize(570, 434);
    PlaceSmallTypedWindow(*this, lbQuestion, lbAnswer, lbCorrect);
    btShowAll->setGeometry(25, 214, 400, 18);
    pnShowAll->setGeometry(31, 232, 390, 100);
    mShowAll->setGeometry(2, 2, 386, 96);
    FormCreate();
}

TDICTestFrm::TDICTestFrm(TShape shape, QWidget *parent) : TSessionFrm(shape, parent)
{
    lbQuestion = MakeLabel(QStringLiteral("lbQuestion"), QStringLiteral("Question"), MainIMG);
    lbAnswer = MakeLabel(QStringLiteral("lbAnswer"), QStringLiteral("Your answer:"), MainIMG);
    lbCorrect = MakeLabel(QStringLiteral("lbCorrect"), QStringLiteral("Correct answer"), MainIMG);
    StyleWordDrill(*this, {lbQuestion, lbAnswer, lbCorrect});
    btGrammar->hide();
    lbGrammar->hide();

    AddRecordingKeys(true, true, true);
}

// With no current item nothing is accepted.
bool TDICTestFrm::IsCorrectAnswer(const QString &Text)
{
    const TQuestionItem *item = CurrentItem();
    return item && IsAcceptedAnswer(*item, Text, Rule());
}

QString TDICTestFrm::GetCorrectAnswer()
{
    const TQuestionItem *item = CurrentItem();
    return item ? ModelAnswer(*item) : QString();
}

void TDICTestFrm::ShowCorrectAnswer()
{
    TSessionFrm::ShowCorrectAnswer();
    // This must follow the base call, because the gaps are filled from the text that call has just
    // put into lCorrect.
    lQuestion->setText(FillQuestionGaps(lQuestion->text(), lCorrect->text()));
}

QString TDICTestFrm::FillQuestionGaps(const QString &Question, const QString &Answer) const
{
    // The exercise header's WordField2 decides whether the question's gaps are filled; otherwise
    // the question is returned unchanged.
    return FillsQuestionGaps(Drill->Header.WordField2) ? FillGaps(Question, Answer) : Question;
}

void TDICTestFrm::ShowNextHint()
{
    const TQuestionItem *item = CurrentItem();
    if (!item) return;
    // The hint is worked out from what the learner has typed so far. When no hint is left, the
    // full answer goes to lCorrect, is played, and the field is cleared.
    const TLetterHint hint = NextLetterHint(*item, answer->toPlainText());
    if (hint.Exhausted) {
        lCorrect->setText(hint.Answer);
        btPlayClick();
        HintsExhausted = true;
        answer->clear();
    } else {
        answer->setPlainText(hint.Memo);
    }
}

// Exercise kinds 3 and 17 get help page 11030, the same page as the given-word window; all other
// kinds get 11020.
int TDICTestFrm::SetHelpContext() const { return KindCode == 3 || KindCode == 17 ? 11030 : 11020; }

void TDICTestFrm::FormShown()
{
    // The grammar button and its label are hidden again on every show, not only at construction.
    btGrammar->hide();
    lbGrammar->hide();
}

// Viewing shows the plain caption, without the exercise's title.
bool TDICTestFrm::CaptionTakesTitle(quint8 mode) const { return mode != ModeView; }

bool TDICTestFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Clipboard keys in the answer field are swallowed.
    if (watched == answer && IsBlockedClipboardKey(event)) return true;
    // A right-button press on the answer neither looks a word up nor ends the look-up.
    if (watched == answer->viewport() && event->type() == QEvent::MouseButtonPress && LookUpMode &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
        return true;
    // All other events go to the session window's filter.
    return TSessionFrm::eventFilter(watched, event);
}
